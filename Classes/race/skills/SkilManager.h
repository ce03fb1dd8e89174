// The race's skills: the record of the effects in force (SkilStatus), the
// base of every skill and presentation (SkilObject), and the singleton that
// runs them (SkilManager).
//
// Every skill effect reaches the race through SkilStatus: its factors are
// multiplied in when an effect starts and divided back out when it ends, so
// that overlapping effects combine; its flags are shared by whatever sets
// them. A reader copies the record out, a writer copies it out, changes it and
// writes it back within one call.
//
// A skill's state (its move type): -1 idle or done, 0 a cut-in plays (the
// race stands), 1 an effect runs, 2 passive for the whole race (ace skills).
// The manager reports 0 for a pass when any skill does, otherwise the last
// state that is not -1.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "core/Object.h"
#include "scene/Scene.h"
#include "ui/SkilCutIn.h"

class Character;
class RivalCharacter;
class SkilCutIn;
class SkilParameter;
namespace hz {
class Sprite;
}

class SkilObject : public hz::Object {
public:
    static SkilObject* create(Character* racer);
    virtual bool init(Character* racer, hz::Node* layer);
    ~SkilObject() override;

    bool getIsExist() const { return _isExist; }
    void setIsExist(bool exist) { _isExist = exist; }
    int getTimer() const { return _timer; }
    void setTimer(int timer) { _timer = timer; }
    // Borrowed: the racer outlives its skills within a race.
    Character* getCurrentCharacter() const { return _currentCharacter; }
    void setCurrentCharacter(Character* racer) { _currentCharacter = racer; }
    int getSkilMoveType() const { return _skilMoveType; }
    void setSkilMoveType(int state) { _skilMoveType = state; }
    hz::Node* getLayer() const { return _layer.get(); }
    void setLayer(hz::Node* layer) { _layer = layer; }
    float getSkilActivationTimerRevision() const { return _skilActivationTimerRevision; }
    void setSkilActivationTimerRevision(float factor) { _skilActivationTimerRevision = factor; }
    int getActivationTimer() const { return _activationTimer; }
    SkilCutIn* getCutIn() const { return _cutIn.get(); }
    bool isInAction() const { return _inAction; }
    float getAppliedValue() const { return _appliedValue; }
    void setAppliedValue(float value) { _appliedValue = value; }

    // One pass; answers the state. The base: once the cut-in has ended the
    // effect is applied (efficacy_action) and the state becomes 1; in state 1
    // the timer counts down and the pass that finds it below 1 ends the effect
    // (endSkilAction), state -1. The time meter follows the racer.
    virtual int update(float dt);
    // The card's cut-in (its file, animation + "_b"), dimmed, played once, kept.
    virtual void createCutIn();
    virtual void efficacy_action() {}
    // The gauge is full and the skill is not in action.
    virtual bool isActivation();
    // Gauge 0, in action, and one more use of its category in SkilStatus.
    virtual void startSkilAction();
    virtual void endSkilAction() { _inAction = false; }
    virtual void pause() {}
    virtual void resume() {}

    // Fills the gauge by the lead's speed while the course runs (not standing,
    // not in the goal area), up to the necessary distance.
    void update_skilActivationTimer();
    // Adds straight to the gauge, without a cap (the next fill caps it).
    void addSkilActivationTimer(int units);
    // The meter of the effect time above the racer, hidden until shown.
    void createTimeMeter();

    // The racer's active-skill record, or null.
    SkilParameter* skilRecord() const;

    // What the callbacks of the skill's nodes hold instead of the skill: it
    // reads null once the skill is gone, and it keeps nothing alive.
    using Token = std::shared_ptr<SkilObject*>;
    const Token& token() const { return _token; }
    // The skill of `token` while it still runs in this race, else null.
    template <class T>
    static T* live(const Token& token);

protected:
    // Makes the cut-in and shows it on the layer: the race stands while it
    // plays (state 0).
    void playCutIn();
    // Removes and forgets the cut-in.
    void dropCutIn();
    void placeTimeMeter();
    void hideTimeMeter();

    bool _isExist = true;
    int _timer = 0;
    Character* _currentCharacter = nullptr;
    int _skilMoveType = -1;
    hz::Handle<hz::Node> _layer;
    float _skilActivationTimerRevision = 1.0f;
    hz::Handle<hz::Sprite> _timeMeterBack;
    hz::Handle<hz::Sprite> _timeMeterFront;
    int _timerTotal = 0;
    int _activationTimer = 0;
    hz::Handle<SkilCutIn> _cutIn;
    float _appliedValue = 1.0f;
    bool _inAction = false;
    Token _token = std::make_shared<SkilObject*>(this);
};

class SkilManager : public hz::Layer {
public:
    static constexpr int kDrawOrder = 900000;

    struct SkilStatus {
        bool isEffectHidden = false;
        int specialSkillUseCnt = 0;
        int abilityUpSkillUseCnt = 0;
        int recoverySkillUseCnt = 0;
        bool isSkilActivationEnable = true;
        float placementCoinRevision = 1.0f;
        float acquisitionCoinRevision = 1.0f;
        int gameOverEvasionCount = 0;
        float spiritRevision = 1.0f;
        float accelerationRevision = 1.0f;
        float decelerationRevision = 1.0f;
        float staminaConsumptionRevision = 1.0f;
        float moveSpeedRevision = 1.0f;
        float sprintRevision = 1.0f;
        float climberRevision = 1.0f;
        float staminaRecoveryRevision = 1.0f;
        float scoreRevision = 1.0f;
        float kiraRinaTimeUp = 0;
        bool isParamExchange = false;
        bool isRivalRepel = false;
        bool isItemAbsorption = false;
        bool isInvincible = false;
        bool isStaminaConsumption = true;
    };

    // Made on first use; released when the race scene goes.
    static SkilManager* getInstance();
    // The instance when one exists; never makes one.
    static SkilManager* peekInstance();
    static void releaseInstance();
    static SkilManager* create();
    bool init() override;
    ~SkilManager() override;

    // The racer's active skill by the efficacy type of its record, or null
    // (no racer, card, record, or a type outside 1 to 15).
    SkilObject* setSkil(Character* racer);
    // The ace skill by its type (1 to 14), or null.
    SkilObject* setAceSkil(Character* racer);

    // The race's presentations; each joins the running list.
    SkilObject* playSkil_kiraRina(Character* racer);
    SkilObject* playSkil_recoveryGameOver(Character* racer);
    SkilObject* playSkil_rivalAdventNotice(RivalCharacter* rival);
    SkilObject* playSkil_bondAlbumRendering(Character* racer);
    SkilObject* playSkil_goalAreaRendering(Character* ace);
    SkilObject* playSkil_goalAreaRenderingSingleCombat(Character* racer, Character* second);
    // The ace's bonus and the ace assist's coin count; no step of the race
    // starts them.
    SkilObject* playSkil_goalAreaRenderingAce(Character* ace);
    SkilObject* playSkil_goalAreaRenderingAceAssist(Character* assist);

    // Joins `skill` to the running list (held), under the lock.
    SkilObject* entry(SkilObject* skill);

    void update(float dt) override;
    int getSkilMoveType() const { return _skilMoveType; }
    void setSkilMoveType(int state) { _skilMoveType = state; }

    void onPause();
    void onResume();

    SkilStatus getSkilStatus() const { return _status; }
    void setSkilStatus(const SkilStatus& status) { _status = status; }

    // The range codes and the motion conditions of the skill records.
    // `usePlace`: the racer's place in its line, else its party slot.
    static bool isCheckEfficacyRange(int range, Character* racer, int usePlace);
    bool isCheckMotionCondition(int condition);

    const hz::HandleVector<SkilObject>& getSkils() const { return _skils; }
    std::string describeClass() const override { return "SkilManager"; }

private:
    static std::mutex& listLock();

    hz::HandleVector<SkilObject> _skils;
    int _skilMoveType = -1;
    SkilStatus _status;
};

template <class T>
T* SkilObject::live(const Token& token) {
    SkilManager* skills = SkilManager::peekInstance();
    SkilObject* skill = token ? *token : nullptr;
    return skill && skills && skills->getSkils().contains(skill) ? static_cast<T*>(skill) : nullptr;
}

// The use category of an efficacy type: counts one use in SkilStatus.
void countSkilUse(SkilManager::SkilStatus& status, int efficacyType);
// A range code against a racer's place (or party slot), terrain and school.
bool efficacyRangeHolds(int range, int place, int suitableNo, unsigned school);
