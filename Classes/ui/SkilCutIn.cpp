#include "ui/SkilCutIn.h"

#include <utility>

#include "scene/Director.h"
#include "ui/ScreenParts.h"

SkilCutIn* SkilCutIn::create(float x, float y, const std::string& animationFile, const std::string& animationName,
                             bool dim, EndCallback onEnd, int loops) {
    return hz::create<SkilCutIn>(x, y, animationFile, animationName, dim, std::move(onEnd), loops);
}

bool SkilCutIn::init(float x, float y, const std::string& animationFile, const std::string& animationName, bool dim,
                     EndCallback onEnd, int loops) {
    if (!Effect::init()) return false;
    if (dim) addDimLayer(*this);
    _onEnd = std::move(onEnd);

    _player = hz::KeyframePlayer::create();
    _player->setPosition(x, y);
    _player->setScale(0.5f);
    addChild(_player, getLocalZOrder() + 1);
    _player->setEndCallback([this](hz::KeyframePlayer&) { finish(); });
    // The data set is loaded once and stays for the rest of the run, until a
    // scene change drops all sets. What cannot be played (reported by the
    // player as a missing asset) ends now.
    if (!_player->setData(animationFile) || !_player->play(animationName, loops)) finish();
    return true;
}

SkilCutIn::~SkilCutIn() {
    // Whoever else holds the player must not reach back here.
    if (_player) _player->setEndCallback(nullptr);
}

void SkilCutIn::finish() {
    if (std::exchange(_ended, true)) return;
    setIsExist(false);
    if (_onEnd) hz::Director::get().performInGameThread(_onEnd);
}

void SkilCutIn::update(float, hz::Vec2 point) {
    if (_player) _player->setPosition(point);
}

void SkilCutIn::pause() { pauseWithChildren(); }

void SkilCutIn::resume() { resumeWithChildren(); }

void SkilCutIn::setPlayerScale(float scaleX, float scaleY) {
    if (_player) _player->setScale(scaleX, scaleY);
}

void SkilCutIn::setAnimeBlendFunc(hz::BlendMode blend) {
    if (_player) _player->setBlendMode(blend);
}

hz::Size SkilCutIn::getPlayerContentSize() const { return _player ? _player->getContentSize() : hz::Size(); }
