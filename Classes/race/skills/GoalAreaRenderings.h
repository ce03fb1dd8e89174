// The presentations of the goal area, run at the hand-over from the ace
// assist to the ace: the split-screen face-off of the ace against the three
// leading rivals with speed meters and the coin and black-many bonuses
// (SkilRenderingGoalArea), or only the black-many bonus (SkilRenderingSingleCombat).
// Their changes of the move factor stay for the rest of the race.
#pragma once

#include <array>

#include "race/skills/SkilManager.h"

class BondAlbumBonus;
class RivalCharacter;
namespace hz {
class Sprite;
class Layer;
}  // namespace hz

// The passes a rival needs to the goal: its per-pass speed on the current
// road type, counted as at least 1, from its distance covered.
int rivalPassesToGoal(float distanceCovered, float stepPerPass, float roadLength);

// What the player racer's run to the goal is simulated from.
struct GoalRun {
    float speed = 0;       // the course speed now
    float target = 0;      // the racer's move speed x the chain factor
    float moveSpeed = 0;   // the racer's move speed
    float stepUp = 0;      // (10 - card acceleration) x acceleration factor
    float stepDown = 0;    // card deceleration x deceleration factor
    float usePerPass = 0;  // stamina use per pass while cruising
    float useRising = 0;   // while accelerating
    float stamina = 0;
    int distance = 0;
    float roadLength = 0;
};
struct GoalRunResult {
    int passes = 0;
    float staminaLeft = 0;
};
GoalRunResult simulateGoalRun(const GoalRun& run);

class SkilRenderingGoalArea : public SkilObject {
public:
    static constexpr float kLongestPasses = 2400;
    static constexpr float kMeterWidth = 512;

    static SkilRenderingGoalArea* create(Character* ace, hz::Node* layer);
    bool init(Character* ace, hz::Node* layer) override;
    ~SkilRenderingGoalArea() override;
    int update(float dt) override;
    void pause() override;
    void resume() override;

    // The bar lengths: clamp((2400 - n) / 2400, 0, 1) x 512 for n passes.
    float getMemberSpeed(Character* racer);
    static float getMemberSpeedR(RivalCharacter* rival);
    // n / 2400 x 512, leaving the status as it was.
    static float getGoalMemberSpeed(Character* racer);
    static float getGoalMemberSpeedR(RivalCharacter* rival);

    int getPhase() const { return _phase; }
    float getStaminaFactor() const { return _staminaFactor; }

private:
    // The passes, and writes the move factor from the stamina left.
    static int memberPasses(Character* racer, float& staminaFactor, bool keep);
    void speedMeter_setup();
    bool coinRevision(int step);
    bool cutInBlackMany();
    void renderingBlackMany();
    void endMove();
    void coinChain(int from);
    void sparkle(float scale, std::function<void()> then);
    void recomputeTargets();
    void closeFaceOff();

    std::array<hz::Handle<SkilCutIn>, 4> _introCutIns;
    std::array<hz::Handle<hz::Sprite>, 4> _reactionSprites;
    hz::Handle<hz::Sprite> _centreMark;
    std::array<hz::Handle<hz::Sprite>, 2> _bands;
    hz::Handle<BondAlbumBonus> _albumBonus;
    int _phase = 0;
    Character* _ace = nullptr;
    std::array<RivalCharacter*, 3> _rivals{};
    bool _hasBlackMany = false;
    bool _introClosed = false;
    int _introCountdown = 36;
    std::array<hz::Handle<hz::Layer>, 4> _rowLayers;
    std::array<hz::Handle<hz::Sprite>, 4> _barSprites;
    std::array<float, 4> _barWidths{};
    std::array<float, 4> _barTargets{};
    float _staminaFactor = 1.0f;
    int _coinStep = 0;
    int _closingCountdown = 0;
};

class SkilRenderingSingleCombat : public SkilObject {
public:
    static SkilRenderingSingleCombat* create(Character* racer, Character* second, hz::Node* layer);
    bool init(Character* racer, Character* second, hz::Node* layer);
    int update(float dt) override;

private:
    bool cutInBlackMany();
    bool _hasBlackMany = false;
    hz::Handle<BondAlbumBonus> _albumBonus;
    int _phase = 0;
};

// The three rival leaders with the smallest body-sprite y, the last lowest;
// `markedOnly` keeps only those (or whose runner behind) can be won.
std::array<RivalCharacter*, 3> leadingRivals(bool markedOnly);

// The ace's bonus at the end of the race: the albums that pair the ace with
// the racers behind it, shown with the bond-album presentation; when that
// ends, the race's silver coins, 100 for each gold coin and the albums'
// values go to the ace's stamina, raising its maximum when they pass it.
class SkilRenderingAce : public SkilObject {
public:
    static constexpr int kGoldWorth = 100;
    static SkilRenderingAce* create(Character* ace, hz::Node* layer);
    bool init(Character* ace, hz::Node* layer) override;
    ~SkilRenderingAce() override;
    int update(float dt) override;
    void pause() override;
    void resume() override;
    // What the bonus adds: silver + 100 x gold + the albums' values.
    static int bonusTotal(int silver, int gold, int albums);
    int getBonusTotal() const { return _bonusTotal; }

private:
    void finish();
    hz::Handle<BondAlbumBonus> _albumBonus;
    int _albumTotal = 0;
    int _bonusTotal = 0;
};

// The ace assist's count of the race's coins: its cut-in over a band, then
// the silver and the gold coins, each on a panel with the heal sparkle. The
// player's team stands still while it runs.
class SkilRenderingAceAssist : public SkilObject {
public:
    static constexpr int kPanelPasses = 60;
    static SkilRenderingAceAssist* create(Character* assist, hz::Node* layer);
    bool init(Character* assist, hz::Node* layer) override;
    ~SkilRenderingAceAssist() override;
    int update(float dt) override;
    void pause() override;
    void resume() override;
    // 1 the cut-in, 2 the silver coins, 3 the gold coins, 4 done.
    int getPhase() const { return _phase; }

private:
    void nextPanel();
    bool showPanel(int step);
    void finish();
    hz::Handle<hz::Sprite> _band;
    int _phase = 0;
    int _panelPasses = 0;
    bool _teamPaused = false;
};
