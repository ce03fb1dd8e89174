// The window in which the player shows a race's score off: a Twitter and a
// Facebook button, or a tap on either plate, hand a ready text with the score
// and the store link to the activity's share, which counts one share for the
// missions. It stays open after a share; its close button runs the opener's
// callback.
#pragma once

#include <functional>
#include <string>

#include "core/Object.h"
#include "input/TouchDispatcher.h"
#include "scene/Scene.h"

namespace hz {
class Sprite;
}

class PrideContributionWindow : public hz::Layer {
public:
    using Callback = std::function<void()>;
    static PrideContributionWindow* create(Callback closeCallback, int score);
    ~PrideContributionWindow() override;
    bool onTouchBegan(hz::Touch* touch);
    void onTouchMoved(hz::Touch* touch);
    void onTouchEnded(hz::Touch* touch);
    void onTouchCancelled(hz::Touch*) {}
    bool init(Callback closeCallback, int score);

    // Counts each share in place of the activity's own count and save (the
    // race's result keeps its statistics apart until it saves them).
    void setShareCounter(Callback counter) { _shareCounter = std::move(counter); }

    static std::string twitterText(int score);
    static std::string facebookText(int score);
    hz::Sprite* getFacebookPlate() const { return _facebookPlate.get(); }
    hz::Sprite* getTwitterPlate() const { return _twitterPlate.get(); }
    std::string describeClass() const override { return "PrideContributionWindow"; }

private:
    void share(bool twitter);
    Callback _closeCallback;
    Callback _shareCounter;
    int _score = 0;
    hz::Handle<hz::Sprite> _facebookPlate;
    hz::Handle<hz::Sprite> _twitterPlate;
    hz::TouchListener* _touchListener = nullptr;
};
