// Reactions in a race: a short speech balloon of the lead racer when
// something happens (the lead changes, a skill fires, an item is picked up, a
// rival is met, the goal area begins). A reaction that shows for the first
// time is unlocked in the player's per-character records and marked new.
// One per race: made by the race scene, released when it goes.
#pragma once

#include "core/Object.h"
#include "data/master/ReactionInfo.h"
#include "race/RaceRules.h"
#include "scene/Scene.h"

class Character;
class ReactionInfo;
namespace hz {
class Sprite;
}

class ReactionManager : public hz::Layer {
public:
    static constexpr int kDrawOrder = 409900;
    static constexpr int kCooldownPasses = 300;

    static ReactionManager* getInstance();
    static ReactionManager* peekInstance();
    static void releaseInstance();
    static ReactionManager* create();
    bool init() override;

    // Tries to show one reaction of `type` for the current lead; `kind` and
    // `x` say what happened (the trigger table of the reactions).
    bool checkReaction(int kind, int type, float x, const DrawSource& draw = gameDraws());
    bool isReaction(int kind, ReactionInfo* reaction, float x, Character* racer);
    bool isSpecialReaction(int kind, ReactionInfo* reaction, float x, Character* racer);
    void update(float dt) override;

    hz::Sprite* getBalloon() const { return _balloon.get(); }
    float getBalloonFrames() const { return _balloonFrames; }
    float getCooldownFrames() const { return _cooldownFrames; }
    const hz::HandleVector<ReactionInfo>& getReactions() const { return _reactions; }
    void setReactions(hz::HandleVector<ReactionInfo> reactions) { _reactions = std::move(reactions); }
    std::string describeClass() const override { return "ReactionManager"; }

private:
    hz::Handle<hz::Sprite> _balloon;
    float _balloonFrames = 0;
    float _cooldownFrames = 0;
    hz::HandleVector<ReactionInfo> _reactions;
};
