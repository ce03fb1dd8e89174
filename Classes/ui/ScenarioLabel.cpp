/*
 * Types a text out by giving the base label a growing front part of `_fullText`. update() counts
 * frames and moves `_dispIndex` on, while a tap jumps to the end; both set the string through
 * show(). `_allShown` stops the typing.
 */
#include "ui/ScenarioLabel.h"

#include <algorithm>

#include "data/save/Global.h"
#include "input/TouchDispatcher.h"
#include "scene/Director.h"
#include "text/FontAtlas.h"  // the label's atlas, released here

ScenarioLabel* ScenarioLabel::create(std::string_view text, std::string_view fontFile, float fontSize) {
    return hz::create<ScenarioLabel>(text, fontFile, fontSize);
}

bool ScenarioLabel::init(std::string_view text, std::string_view fontFile, float fontSize) {
    if (!Label::init("", fontFile, fontSize, hz::Size(0, 0), hz::TextHAlignment::Left, hz::TextVAlignment::Top))
        return false;
    _listener = hz::TouchListener::create();
    // Accepts the touch, so that its end reaches the handler below.
    _listener->onTouchBegan = [](hz::Touch*) { return true; };
    _listener->onTouchEnded = [this](hz::Touch*) {
        if (!_allShown) setIsAllCharDispayed(true);
    };
    hz::Director::get().getTouchDispatcher().addListenerWithSceneGraphPriority(_listener, this);
    // The cycle and the speed are still 0 here, so the first text appears whole. To type a text
    // out, set both and then call setScenarioText(), which checks them only at that moment.
    setScenarioText(text);
    scheduleUpdate();
    return true;
}

ScenarioLabel::~ScenarioLabel() { EventRelease(); }

void ScenarioLabel::EventRelease() {
    // The listener's lambda uses `this`, so it must go before the label does. A second call finds
    // no listener and does nothing.
    if (_listener) hz::Director::get().getTouchDispatcher().removeListener(_listener);
    _listener = nullptr;
}

int ScenarioLabel::characterCount() const { return Global::utf8len(_fullText); }

void ScenarioLabel::setScenarioText(std::string_view text) {
    _fullText = text;
    _frames = 0;
    _allShown = _dispCycle <= 0 || _dispSpeed <= 0;
    show(_allShown ? characterCount() : 0);
}

void ScenarioLabel::setIsAllCharDispayed(bool shown) {
    _allShown = shown;
    // Clearing the flag leaves the string alone, and update() types on from `_dispIndex`.
    if (shown) show(characterCount());
}

void ScenarioLabel::setDispIndex(int characters) {
    show(std::clamp(characters, 0, characterCount()));
    _allShown = _dispIndex >= characterCount();
}

void ScenarioLabel::resetOption() {
    _dispCycle = 0;
    _dispSpeed = 0;
    _frames = 0;
    setIsAllCharDispayed(true);
    // Has to come last: the call above sets the index to the full count.
    _dispIndex = 0;
}

void ScenarioLabel::show(int characters) {
    _dispIndex = characters;
    const int total = characterCount();
    if (characters >= total) {
        setString(_fullText);
        return;
    }
    // substr() counts bytes, not characters: two kana take six bytes in UTF-8, and a cut inside a
    // character would leave broken text.
    const int end = Global::subBytesCnt_utf8(_fullText, characters + 1);
    setString(std::string_view(_fullText).substr(0, static_cast<std::size_t>(end)));
}

void ScenarioLabel::update(float) {
    if (_allShown || _dispCycle <= 0 || _dispSpeed <= 0) return;
    // With a cycle of 3 and a speed of 2, a text of five characters shows 2 at frame 3, 4 at frame
    // 6 and 5 at frame 9, where the min() below stops it.
    if (++_frames < _dispCycle) return;
    _frames = 0;
    const int next = std::min(_dispIndex + _dispSpeed, characterCount());
    show(next);
    if (next >= characterCount()) _allShown = true;
}
