// The player's figures after a race: the best score of the course just raced,
// the races played and the gold and silver coins ever picked up. Its close
// button runs the opener's callback.
#pragma once

#include <functional>

#include "scene/Scene.h"

class StageRecordWindow : public hz::Layer {
public:
    using Callback = std::function<void()>;
    static StageRecordWindow* create(Callback closeCallback);
    bool init(Callback closeCallback);
    std::string describeClass() const override { return "StageRecordWindow"; }

private:
    Callback _closeCallback;
};
