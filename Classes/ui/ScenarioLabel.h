// A label that types its text out: every `dispCycle` frames it shows
// `dispSpeed` more characters, until all are shown. A tap shows the rest at
// once (the label listens to every touch, and lets it go on to what lies
// below). With a cycle or a speed of 0 the whole text shows at once.
//
// `dispIndex` is the number of characters shown; setting it, or clearing
// the all-shown flag, types on from there.
#pragma once

#include <string>
#include <string_view>

#include "text/Label.h"

namespace hz {
class TouchListener;
}

class ScenarioLabel : public hz::Label {
public:
    static ScenarioLabel* create(std::string_view text, std::string_view fontFile, float fontSize);
    bool init(std::string_view text, std::string_view fontFile, float fontSize);
    ~ScenarioLabel() override;

    // A new text to type out from its first character.
    void setScenarioText(std::string_view text);
    const std::string& getScenarioText() const { return _fullText; }

    virtual int getDispCycle() const { return _dispCycle; }
    virtual void setDispCycle(int frames) { _dispCycle = frames; }
    virtual int getDispSpeed() const { return _dispSpeed; }
    virtual void setDispSpeed(int characters) { _dispSpeed = characters; }
    virtual bool getIsAllCharDispayed() const { return _allShown; }
    virtual void setIsAllCharDispayed(bool shown);
    virtual int getDispIndex() const { return _dispIndex; }
    virtual void setDispIndex(int characters);

    // No typing: index, cycle and speed 0, the whole text shown.
    void resetOption();
    // Stops listening to touches (the destructor does it too).
    void EventRelease();

    void update(float dt) override;
    std::string describeClass() const override { return "ScenarioLabel"; }

private:
    void show(int characters);
    int characterCount() const;

    std::string _fullText;
    int _dispCycle = 0;
    int _dispSpeed = 0;
    bool _allShown = true;
    int _dispIndex = 0;
    int _frames = 0;
    hz::Handle<hz::TouchListener> _listener;
};
