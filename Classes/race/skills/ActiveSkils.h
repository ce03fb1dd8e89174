// The active skills of the cards: fired by a tap on the racer's face once its
// gauge is full, each shows the card's cut-in and then works.
//
// The timed types (1 to 12) share one life: the effect is applied when the
// cut-in ends, held for the skill's time and undone when the time runs out.
// What a type changes is a row of a table; a range-bound type switches its
// change off and on as the lead changes. Types 13 to 15 act once.
#pragma once

#include <string>

#include "race/skills/SkilManager.h"

class SkilCutIn;

// What one timed type changes in the skill status.
struct TimedSkilKind {
    int type = 0;
    // The factors: each multiplied in by its share of the record value.
    float SkilManager::SkilStatus::*byValue[3] = {};
    // Fixed factors (the constant 1.5 of the unrivalled run).
    float SkilManager::SkilStatus::*byConstant = nullptr;
    float constant = 1.0f;
    // Multiplied by (2 - value), held above 0.
    float SkilManager::SkilStatus::*byTwoMinus = nullptr;
    // A flag set while the effect is applied.
    bool SkilManager::SkilStatus::*flag = nullptr;
    // Applied only while the lead is inside the record's range.
    bool rangeBound = false;
    // Face taps are off while it runs.
    bool locksFaces = false;
    // The effect under the racer: file, animation, loops; a chain of three.
    const char* effectFile = nullptr;
    const char* effectAnimation = nullptr;
    bool chained = false;
};

// The row of `type` (1 to 12), or null.
const TimedSkilKind* timedSkilKind(int type);
// The animation data that a skill of `type` (1 to 15) plays under its
// racer, or null.
const char* activeSkilEffectFile(int type);
// The (2 - value) factor of the all-ability skills, held above 0 so that it
// can always be divided back out.
float twoMinusFactor(float value);

class TimedSkil : public SkilObject {
public:
    static TimedSkil* create(const TimedSkilKind& kind, Character* racer, hz::Node* layer);
    bool init(const TimedSkilKind& kind, Character* racer, hz::Node* layer);

    int update(float dt) override;
    void efficacy_action() override;
    void startSkilAction() override;
    void endSkilAction() override;

    const TimedSkilKind& kind() const { return *_kind; }
    bool isApplied() const { return _applied; }
    // A flag type (the exchange of sprint and climb, the item pull): the flag
    // is wanted from the end of the cut-in to the end of the skill and set
    // while it is applied (for the exchange, while the lead is in range).
    bool wantExchange() const { return _wantExchange; }
    bool isExchangeApplied() const { return _kind->flag && _applied; }
    SkilCutIn* getEffectCutIn() const { return _effectCutIn.get(); }

private:
    void apply();
    void undo();
    void showEffect(const char* animation, int loops, bool withOrder);
    void nextChainStep(const char* animation, int loops);

    const TimedSkilKind* _kind = nullptr;
    float _skilValue = 1.0f;
    int _efficacyRange = 0;
    bool _applied = false;
    bool _wantExchange = false;
    // The factor of (2 - value) that was multiplied in.
    float _twoMinus = 1.0f;
    // Shown under the racer's sprite; held, since an effect that cannot play
    // takes itself away at once.
    hz::Handle<SkilCutIn> _effectCutIn;
};

// Type 13: heals the racers in range once, after the cut-in and a pre-heal.
class StaminaRecovery : public SkilObject {
public:
    static StaminaRecovery* create(Character* racer, hz::Node* layer);
    bool init(Character* racer, hz::Node* layer) override;
    int update(float dt) override;
    void efficacy_action() override;
    void startSkilAction() override;
    // The heal animation on one racer.
    static void recivert_effect(Character* racer, const std::string& file, const std::string& animation);
};

// Types 14 and 15: act in the pass the cut-in ends.
class ImmediateSkil : public SkilObject {
public:
    int update(float dt) override;
    void startSkilAction() override;

protected:
    void showEffect(const char* file, const char* animation);
    hz::Handle<SkilCutIn> _effectCutIn;
};

class SkilSkilGaugeIncrease : public ImmediateSkil {
public:
    static SkilSkilGaugeIncrease* create(Character* racer, hz::Node* layer);
    void efficacy_action() override;
};

class SkilBarricadeConversion : public ImmediateSkil {
public:
    static SkilBarricadeConversion* create(Character* racer, hz::Node* layer);
    void efficacy_action() override;
};
