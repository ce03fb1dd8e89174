// The window in which the player shows a race's score off: a Twitter and a
// Facebook button hand a ready text with the score and the store link to the
// activity's share, which counts one share for the missions. It stays open
// after a share; its close button runs the opener's callback.
#pragma once

#include <functional>
#include <string>

#include "scene/Scene.h"

class PrideContributionWindow : public hz::Layer {
public:
    using Callback = std::function<void()>;
    static PrideContributionWindow* create(Callback closeCallback, int score);
    bool init(Callback closeCallback, int score);

    static std::string twitterText(int score);
    static std::string facebookText(int score);
    std::string describeClass() const override { return "PrideContributionWindow"; }

private:
    void share(bool twitter);
    Callback _closeCallback;
    int _score = 0;
};
