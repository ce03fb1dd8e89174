// (Being built: no reaction shows until this lands.)
#include "race/course/ReactionManager.h"

#include "data/master/ReactionInfo.h"
#include "graphics/Sprite.h"

namespace {
ReactionManager*& slot() {
    static ReactionManager* instance = nullptr;
    return instance;
}
}  // namespace

ReactionManager* ReactionManager::getInstance() {
    if (!slot()) {
        slot() = create();
        if (slot()) slot()->retain();
    }
    return slot();
}
ReactionManager* ReactionManager::peekInstance() { return slot(); }
void ReactionManager::releaseInstance() {
    if (ReactionManager* old = std::exchange(slot(), nullptr)) {
        old->removeAllChildren();
        old->release();
    }
}
ReactionManager* ReactionManager::create() { return hz::create<ReactionManager>(); }
bool ReactionManager::init() { return Layer::init(); }
bool ReactionManager::checkReaction(int, int, float, const DrawSource&) { return false; }
bool ReactionManager::isReaction(int, ReactionInfo*, float, Character*) { return false; }
bool ReactionManager::isSpecialReaction(int, ReactionInfo*, float, Character*) { return false; }
void ReactionManager::update(float) {}
