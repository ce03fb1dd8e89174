/*
 * Gives effects their shared life: init marks them as existing and schedules updates, and an
 * update that finds the mark cleared detaches them.
 */
#include "ui/Effect.h"

bool Effect::init() {
    if (!Layer::init()) return false;
    _isExist = true;
    setLocalZOrder(kDrawOrder);
    scheduleUpdate();
    return true;
}

void Effect::update(float) {
    if (_isExist || !getParent()) return;
    // Leaving the parent may drop the last other reference; this one keeps the object alive until
    // the function returns.
    hz::Handle<Effect> keep(this);
    removeAllChildren();
    removeFromParent();
}

void Effect::update(float, hz::Vec2) {}

void Effect::pauseWithChildren() {
    for (const auto& child : getChildren()) child->pause();
    Layer::pause();
}

void Effect::resumeWithChildren() {
    for (const auto& child : getChildren()) child->resume();
    Layer::resume();
}
