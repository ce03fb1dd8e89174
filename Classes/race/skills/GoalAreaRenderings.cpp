/*
 * Plays the bonus scenes of the goal area and applies what they give to the runners. Each
 * presentation builds its own layer in init, is then driven by update once per pass, and reports
 * its state through _skilMoveType, where -1 means finished. SkilRenderingGoalArea goes from
 * face-off to meters, coins, black-many bonus and exit, turning estimated passes to the goal into
 * bar lengths. Bonuses reach the race through the shared SkilManager status or the ace's stamina,
 * so the status must be written before the bars are measured again. Callbacks carry a token
 * instead of a bare pointer, because a presentation can be gone when they run.
 */
#include "race/skills/GoalAreaRenderings.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "animation/ActionGroups.h"
#include "animation/Actions.h"
#include "animation/KeyframePlayer.h"
#include "data/master/CharacterParameter.h"
#include "data/master/StageInfo.h"
#include "data/player/CharacterUserParameter.h"
#include "files/FileUtils.h"
#include "graphics/Sprite.h"
#include "race/course/StageManager.h"
#include "race/racers/Character.h"
#include "race/racers/CharacterManager.h"
#include "race/racers/RacerSprites.h"
#include "race/racers/RivalCharacter.h"
#include "scene/Director.h"
#include "text/Label.h"
#include "ui/AudioManager.h"
#include "ui/BondAlbumBonus.h"
#include "ui/NumberSprite.h"
#include "ui/ScreenParts.h"
#include "ui/SkilCutIn.h"

namespace {

using Status = SkilManager::SkilStatus;
constexpr const char* kStatusSheet = "system/win_sta_01.png";
constexpr const char* kRaceSheet1 = "system/obj_race_01.png";
constexpr const char* kRaceSheet2 = "system/obj_race_02.png";
constexpr int kDimTag = 111192;
constexpr int kFaceOffOrder = 1000100;
constexpr int kNumberTag = 1522;
constexpr hz::Rect kMeter{0, 415, 512, 70};
// Bars are measured in texture units from 0 to 512 but drawn 250 wide, so a bar of 256 units
// covers 125 on screen.
constexpr float kMeterScaleX = 250.0f / 512.0f;

SkilManager* manager() { return SkilManager::getInstance(); }
float middleY() { return hz::Director::get().getWinSize().height / 2; }

// With no stage or no stage info the length is 0. A rival then counts as one pass from the goal,
// and memberPasses computes no stamina factor.
float roadLength() {
    StageManager* stage = StageManager::peekInstance();
    return stage && stage->getStageInfo() ? float(stage->getStageInfo()->getStageRoadMax()) : 0.0f;
}

// Inserts the suffix before the last ".png", so "a.png" becomes "a_reaction.png". A name without
// that ending comes back unchanged.
std::string reactionPicture(const std::string& image) {
    std::string name = image;
    std::size_t png = name.rfind(".png");
    if (png != std::string::npos) name.replace(png, 4, "_reaction.png");
    return name;
}

// The black-many cut-in; when it ends `then` runs (at once when it cannot play).
SkilCutIn* blackManyCutIn(hz::Node& layer, std::function<void()> then) {
    SkilCutIn* cutIn = SkilCutIn::create(160, middleY(), "eff_13_01", "eff_13_01_a", true, std::move(then), 1);
    layer.addChild(cutIn);
    return cutIn;
}

// The three album entries must be in place before startAnimation. Callers check getIsExist on the
// result, since a bonus that has nothing to play is already over when it is handed back.
BondAlbumBonus* blackManyBonus(bool show) {
    BondAlbumBonus* bonus = BondAlbumBonus::create(160, 240, false);
    bonus->entryBondAlbum("album/album_00_001.png", {464, 256, 456, 256}, 10);
    bonus->entryBondAlbum("album/album_00_001.png", {0, 512, 456, 256}, 20);
    bonus->entryBondAlbum("album/album_00_001.png", {464, 512, 456, 256}, 30);
    hz::FileUtils::get().removeFullPathCache("json/datas/json_bond_album_datas.json");
    bonus->startAnimation(0, show);
    return bonus;
}

}  // namespace

// Counts by stepping instead of dividing, so the truncated step is what matters: from 0 with a
// step of 3.7 on a road of 10 the distance goes 3, 6, 9, 12, which is 4 passes.
int rivalPassesToGoal(float distanceCovered, float stepPerPass, float roadLength) {
    // A rival whose step truncates to nothing still arrives one unit a pass.
    const int step = std::max(1, int(stepPerPass));
    float d = distanceCovered;
    int n = 0;
    // The body runs before the test, so a rival already at or past the goal still counts one pass.
    do {
        d += float(step);
        ++n;
    } while (d < roadLength);
    return n;
}

// Replays the player's run pass by pass: the speed eases towards the target, stamina is spent, and
// distance grows until the road ends. Works only on the copied values in GoalRun, so it changes
// nothing in the race.
GoalRunResult simulateGoalRun(const GoalRun& run) {
    float speed = run.speed;
    float step = 0;
    if (speed != run.target) {
        float w = run.target > speed ? run.stepUp : run.stepDown;
        // The speed gap is spread over w x 60 passes. From 2 to 5 with a stepUp of 0.5, that is 3
        // / 30 = 0.1 a pass.
        step = w * 60 != 0 ? (run.target - speed) / (w * 60) : 0;
        // An ease that cannot be taken is taken at once, as in the race.
        if (w * 60 == 0) speed = run.target;
    }
    float s = run.stamina;
    long dist = run.distance;
    int n = 0;
    do {
        speed += step;
        // The ease ends once the speed is within 1 of the target and then jumps to it. In the
        // example of 2 to 5 this happens at about 4, after roughly 20 passes instead of 30.
        if (step != 0 && ((step > 0 && speed >= run.target - 1.0f) || (step < 0 && speed <= run.target + 1.0f))) {
            speed = run.target;
            step = 0;
        }
        // The higher or lower rising cost applies only while step is still positive, so the pass
        // that reaches the target already pays the cruising cost. The last deduction can leave the
        // stamina below zero, which memberPasses treats as nothing left.
        if (s > 0) s -= step > 0 ? run.useRising : run.usePerPass;
        // Distance advances in whole units and by at least 1, so a speed below 1 or a negative one
        // still gets to the goal.
        dist += std::max(1L, long(speed));
        // The cap of 1000000 passes bounds the loop when the road is very long compared with the
        // speed.
        ++n;
    } while (float(dist) < run.roadLength && n < 1000000);
    return {n, s};
}

// Finds the front runner of each rival team on the course and returns up to three. Unused slots
// are null and come first, so callers must check each entry.
std::array<RivalCharacter*, 3> leadingRivals(bool markedOnly) {
    std::array<RivalCharacter*, 3> slots{};
    StageManager* stage = StageManager::peekInstance();
    StageInfo* course = stage ? stage->getStageInfo() : nullptr;
    if (!course) return slots;
    std::vector<RivalCharacter*> leaders;
    for (long i = 0; i < course->getStageRivalCharacterLength(); ++i) {
        auto* rival = course->getStageRivalCharacters<RivalCharacter>(i);
        if (!rival->getCharacterSprite() || rival->getTeamPositionNo() != 0) continue;
        // A leader without a drop still qualifies when the runner directly behind it has one;
        // nobody further back is looked at.
        if (markedOnly && rival->getDrop() <= 0) {
            auto* behind = dynamic_cast<RivalCharacter*>(rival->getBackCharacter());
            if (!behind || behind->getDrop() <= 0) continue;
        }
        leaders.push_back(rival);
    }
    // A stable sort keeps rivals with equal y in course order, so the choice does not vary between
    // calls.
    std::stable_sort(leaders.begin(), leaders.end(), [](RivalCharacter* a, RivalCharacter* b) {
        return a->getCharacterSprite()->getPositionY() < b->getCharacterSprite()->getPositionY();
    });
    // The three smallest y, from the largest of them to the smallest.
    const std::size_t taken = std::min<std::size_t>(3, leaders.size());
    // Fills from the back of the array. With two leaders at y 10 and y 20 the result is null, 20,
    // 10.
    for (std::size_t i = 0; i < taken; ++i) slots[3 - taken + i] = leaders[taken - 1 - i];
    return slots;
}

// ---- the measures ----------------------------------------------------------------------

float SkilRenderingGoalArea::getGoalMemberSpeedR(RivalCharacter* rival) {
    // A missing rival measures 0, the same as an empty bar, so the meters need no special case.
    if (!rival) return 0;
    StageManager* stage = StageManager::peekInstance();
    float step = rival->getMoveSpeed(stage && stage->getStageRoadType() != 0 ? 1 : 0);
    int n = rivalPassesToGoal(float(rival->getDistanceCovered()), step, roadLength());
    // The result is not clamped: 600 passes give 128, while more than 2400 passes exceed the meter
    // width of 512.
    return float(n) / kLongestPasses * kMeterWidth;
}

float SkilRenderingGoalArea::getMemberSpeedR(RivalCharacter* rival) {
    if (!rival) return 0;
    // Undoes the scaling of getGoalMemberSpeedR to get the pass count back, then inverts it so
    // that a faster rival has a longer bar: 600 passes give 1800 / 2400 x 512 = 384.
    float n = getGoalMemberSpeedR(rival) / kMeterWidth * kLongestPasses;
    return std::clamp((kLongestPasses - n) / kLongestPasses, 0.0f, 1.0f) * kMeterWidth;
}

// Estimates the player racer's passes to the goal and, on the way, turns leftover stamina into a
// speed factor. staminaFactor is read and written: it must hold the factor now contained in the
// shared status, and must not be 0. Gives -1, with the status untouched, when the stage, card or
// user data is missing.
int SkilRenderingGoalArea::memberPasses(Character* racer, float& staminaFactor, bool keep) {
    StageManager* stage = StageManager::peekInstance();
    CharacterParameter* card = racer ? racer->getChParam() : nullptr;
    CharacterUserParameter* owned = racer ? racer->card() : nullptr;
    if (!stage || !card || !owned) return -1;
    Status status = manager()->getSkilStatus();
    // Takes the earlier stamina factor out before a new one goes in; otherwise repeated measuring
    // would compound it. With a revision of 1.2 and a factor of 1.2 the base is 1.0, while coin
    // and black-many factors multiplied in since then stay in the base.
    const float base = status.moveSpeedRevision / staminaFactor;
    const unsigned climbing = stage->getStageRoadType() != 0 ? 1 : 0;
    const float moveSpeed = racer->getMoveSpeed(climbing);
    GoalRun run;
    run.speed = stage->getStageSpeed().speed;
    run.target = moveSpeed * stage->getRunChainStatus().factor;
    run.moveSpeed = moveSpeed;
    run.stepUp = (10 - card->getAcceleration()) * status.accelerationRevision;
    run.stepDown = card->getDeceleration() * status.decelerationRevision;
    const int type = int(stage->getStageCourseType());
    run.usePerPass = race_rules::staminaUse(type, false, card->getSpStaminaDecAcc(), card->getSpStaminaDecTravel(),
                                            card->getClStaminaDecAcc(), card->getClStaminaDecTravel(),
                                            status.staminaConsumptionRevision);
    run.useRising = race_rules::staminaUse(type, true, card->getSpStaminaDecAcc(), card->getSpStaminaDecTravel(),
                                           card->getClStaminaDecAcc(), card->getClStaminaDecTravel(),
                                           status.staminaConsumptionRevision);
    run.stamina = owned->getDrawStamina();
    run.distance = stage->getDistance();
    run.roadLength = roadLength();
    GoalRunResult result = simulateGoalRun(run);
    int n = result.passes;
    bool newFactor = false;
    // Only stamina left at the goal raises the factor. With 50 left, a move speed of 4 and a road
    // of 1000 it is (200 + 1000) / 1000 = 1.2. Otherwise the incoming factor stays, and the status
    // written below equals the one that was read.
    if (result.staminaLeft > 0 && run.roadLength > 0) {
        staminaFactor = (result.staminaLeft * moveSpeed + run.roadLength) / run.roadLength;
        newFactor = true;
    }
    status.moveSpeedRevision = base * staminaFactor;
    // Must be stored before getMoveSpeed is asked again below, so that the second reading is taken
    // under the new factor.
    manager()->setSkilStatus(status);
    if (newFactor) {
        float faster = racer->getMoveSpeed(climbing);
        // Replaces the simulated count by a plain division at the new speed, leaving out the chain
        // factor and the ease. With 900 units to go at 4.8 a pass this is 187.5, rounded up to
        // 188.
        if (faster > 0) n = int(std::ceil((run.roadLength - float(run.distance)) / faster));
    }
    // For a pure query the base is written back. This restores the status exactly only when the
    // caller passed in a factor of 1, as getGoalMemberSpeed does.
    if (!keep) {
        status.moveSpeedRevision = base;
        manager()->setSkilStatus(status);
    }
    return n;
}

// Not a plain getter: it updates _staminaFactor and leaves the new move factor in the shared
// status. Repeated calls are fine because memberPasses first divides the old factor out.
float SkilRenderingGoalArea::getMemberSpeed(Character* racer) {
    int n = memberPasses(racer, _staminaFactor, true);
    if (n < 0) return 0;
    return std::clamp((kLongestPasses - float(n)) / kLongestPasses, 0.0f, 1.0f) * kMeterWidth;
}

// Uses a local factor of 1 instead of _staminaFactor and asks memberPasses to put the status back,
// so the race is not affected.
float SkilRenderingGoalArea::getGoalMemberSpeed(Character* racer) {
    float factor = 1.0f;
    int n = memberPasses(racer, factor, false);
    if (n < 0) return 0;
    return float(n) / kLongestPasses * kMeterWidth;
}

// ---- the face-off and the meters --------------------------------------------------------------

SkilRenderingGoalArea* SkilRenderingGoalArea::create(Character* ace, hz::Node* layer) {
    return hz::create<SkilRenderingGoalArea>(ace, layer);
}

// Prepares the four cut-ins and faces first and attaches them only when the ace and three rivals
// all have a card. A missing racer is not a failure: init still succeeds and the presentation ends
// on its first update.
bool SkilRenderingGoalArea::init(Character* ace, hz::Node* parent) {
    hz::Layer* own = hz::Layer::create();
    if (!SkilObject::init(ace, own)) return false;
    _introClosed = false;
    if (parent) parent->addChild(own);
    own->addChild(hz::ColorLayer::create({0, 0, 0, 150}), 0, kDimTag);
    _skilMoveType = 0;
    _ace = ace;
    _rivals = leadingRivals(true);
    const float H = middleY();
    // The cut-ins start in the screen corners and slide to the centres of their quarters. With a
    // half height of 240 the ace goes from (0, 480) by (80, -120) to (80, 360).
    const hz::Vec2 corners[4] = {{0, 2 * H}, {0, 0}, {320, 2 * H}, {320, 0}};
    const hz::Vec2 shifts[4] = {{80, -H / 2}, {80, H / 2}, {-80, -H / 2}, {-80, H / 2}};
    const hz::Vec2 reactions[4] = {{80, H}, {80, 0}, {240, H}, {240, 0}};
    // This order fixes the quarters: ace top left, then the rivals bottom left, top right and
    // bottom right. Rows and bars later use the same indices.
    Character* racers[4] = {ace, _rivals[0], _rivals[1], _rivals[2]};
    bool complete = true;
    for (int i = 0; i < 4; ++i) {
        CharacterParameter* card = racers[i] ? racers[i]->getChParam() : nullptr;
        if (!card) {
            complete = false;
            continue;
        }
        const std::string file = card->getKtinImgName();
        SkilCutIn* cutIn = SkilCutIn::create(corners[i].x, corners[i].y, file, file + "_a", false, nullptr, 1);
        cutIn->setPlayerScale(0.5f, H / 480);
        cutIn->runAction(hz::Sequence::create(
            {hz::MoveBy::create(0.2f, shifts[i]), hz::DelayTime::create(0.3f), hz::FadeOut::create(0.2f)}));
        _introCutIns[std::size_t(i)] = cutIn;
        hz::Sprite* face = createPicture(reactionPicture(card->getImgName()), {768, 0, 256, 256});
        face->setScale(0.5f);
        face->setPosition(reactions[i]);
        _reactionSprites[std::size_t(i)] = face;
    }
    _introCountdown = 36;
    if (!complete) {
        // update turns this 1 into -1, and the non-zero value also keeps it from opening the
        // meters.
        _skilMoveType = 1;
        return true;
    }
    for (auto& cutIn : _introCutIns) own->addChild(cutIn);
    hz::Sprite* across = createPicture(kRaceSheet2, {640, 0, 384, 112});
    across->setScale(320.0f / 384.0f);
    hz::Sprite* down = createPicture(kRaceSheet2, {640, 0, 384, 112});
    down->setScale(2 * H / 384.0f, 160.0f / 112.0f);
    down->setRotation(90);
    _bands = {across, down};
    for (auto& band : _bands) {
        band->setPosition(160, H);
        own->addChild(band, kFaceOffOrder);
    }
    _centreMark = createPicture(kRaceSheet1, {48, 928, 104, 64});
    _centreMark->setScale(0.5f);
    _centreMark->setPosition(160, H);
    own->addChild(_centreMark, kFaceOffOrder);
    for (auto& face : _reactionSprites) own->addChild(face, kFaceOffOrder);
    AudioManager::getInstance()->playSE("hiba_06", false, 1.0f, 0.0f, 1.0f);
    _albumBonus = nullptr;
    _phase = 0;
    StageManager* stage = StageManager::peekInstance();
    // Read once here, so a black-many item gained during the face-off does not add the cut-in.
    _hasBlackMany = stage && stage->getGainItems().blackMany > 0;
    return true;
}

// The layer was added to the parent in init and has to be taken off again, or it would stay on
// screen after the presentation.
SkilRenderingGoalArea::~SkilRenderingGoalArea() {
    if (_layer) _layer->removeFromParent();
}

// Clears the face-off and opens the meters. The flag is set first, as update must do this only
// once: speedMeter_setup builds new rows on each call.
void SkilRenderingGoalArea::closeFaceOff() {
    _introClosed = true;
    for (auto& cutIn : _introCutIns)
        if (cutIn) cutIn->removeFromParent(), cutIn = nullptr;
    for (auto& face : _reactionSprites)
        if (face) face->removeFromParent(), face = nullptr;
    for (auto& band : _bands)
        if (band) band->removeFromParent(), band = nullptr;
    if (_centreMark) _centreMark->removeFromParent(), _centreMark = nullptr;
    _phase = 1;
    speedMeter_setup();
}

// Phases: 0 face-off, 1 meters and coins, 2 black-many bonus playing, 3 waiting for the bars, 4
// leaving after that bonus, 10 over or leaving without it.
int SkilRenderingGoalArea::update(float) {
    if (!_isExist) return _skilMoveType;
    // Tested before the decrement, so a countdown of 36 lets the face-off close on the 37th update
    // at the earliest.
    const bool countedOut = _introCountdown < 1;
    if (_introCountdown > 0) --_introCountdown;
    bool faceOffDone = false;
    // One ended or missing cut-in is enough; the four were started together.
    for (auto& cutIn : _introCutIns) faceOffDone = faceOffDone || !cutIn || !cutIn->getIsExist();
    if (countedOut && faceOffDone && !_introClosed && _skilMoveType == 0) {
        closeFaceOff();
        return _skilMoveType;
    }
    if ((_phase == 1 || _phase == 2) && _albumBonus && !_albumBonus->getIsExist()) {
        _albumBonus->removeFromParent();
        _albumBonus = nullptr;
        // The black-many factor was stored when the bonus began, but the bars learn of it only
        // now, so they start to grow after the animation.
        recomputeTargets();
        sparkle(0.25f, nullptr);
        ++_phase;
        _closingCountdown = 60;
    }
    // Sixty further updates pass before the rows leave, which gives the bars time to move towards
    // their new lengths.
    if (_phase == 3 && _closingCountdown-- < 1) {
        _phase = 4;
        endMove();
    }
    if (_phase >= 1 && _phase <= 4) {
        for (std::size_t i = 0; i < 4; ++i) {
            if (!_barSprites[i]) break;
            float& w = _barWidths[i];
            const float target = _barTargets[i];
            // Moves one texture unit per update and snaps within the last unit, so a bar never
            // swings around a fractional target: from 100 to 103.5 it goes 101, 102, 103, 103.5.
            w = std::abs(target - w) <= 1 ? target : w + (target > w ? 1.0f : -1.0f);
            _barSprites[i]->setTextureRect({0, 347, w, 70});
        }
    }
    // The end state 1 lasts until this point and is then reported as -1, with the layer emptied in
    // the same pass.
    if (_skilMoveType == 1) {
        _skilMoveType = -1;
        if (_layer) _layer->removeAllChildren();
    }
    return _skilMoveType;
}

// Measuring the ace also rewrites the move factor, through getMemberSpeed. Call this after a bonus
// has been stored in the status, not before.
void SkilRenderingGoalArea::recomputeTargets() {
    _barTargets[0] = getMemberSpeed(_ace);
    for (std::size_t i = 0; i < 3; ++i) _barTargets[i + 1] = getMemberSpeedR(_rivals[i]);
}

// Builds one row per racer off to the right, slides them in one after another and lets the last
// drawn row start the coin chain. Needs _ace and _rivals from init.
void SkilRenderingGoalArea::speedMeter_setup() {
    _barWidths.fill(0);
    _barTargets.fill(0);
    _coinStep = 0;
    _closingCountdown = 0;
    const float top = visibleOrigin().y + visibleSize().height;
    Character* racers[4] = {_ace, _rivals[0], _rivals[1], _rivals[2]};
    int rows = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        hz::Layer* row = hz::Layer::create();
        _rowLayers[i] = row;
        _layer->addChild(row);
        Character* racer = racers[i];
        CharacterParameter* card = racer ? racer->getChParam() : nullptr;
        if (!card) continue;
        const float y = top - 30 - 60 * float(i);
        hz::Sprite* face = hz::Sprite::createFromZipAsync(card->getHomeFaceImgName(), card->getFaceIconRect());
        face->setScale(60.0f / 128.0f);
        face->setPosition(30, y);
        row->addChild(face);
        hz::Label* level = hz::Label::createWithTTF(fmt::format("Lv.{}", racer->getLevel()), kGameFont, 64);
        level->setTextColor({0, 0, 0, 255});
        level->enableOutline({255, 255, 255, 255}, 2);
        level->setScale(0.5f);
        level->setPosition(62, 28);
        face->addChild(level);
        hz::Label* name = hz::Label::createWithTTF(racer->getCharacterName(), kGameFont, 28);
        name->setTextColor({0, 0, 0, 255});
        name->enableOutline({255, 255, 255, 255}, 2);
        name->setScale(0.5f);
        name->setAnchorPoint({0, 0.5f});
        name->setPosition(60, y + 16);
        row->addChild(name);
        hz::Sprite* meter = createPicture(kStatusSheet, kMeter);
        meter->setScale(kMeterScaleX, 0.5f);
        meter->setAnchorPoint({0, 0.5f});
        meter->setPosition(60, y);
        row->addChild(meter);
        // For the ace this first measurement already applies the stamina factor to the race.
        float width = i == 0 ? getMemberSpeed(_ace) : getMemberSpeedR(_rivals[i - 1]);
        hz::Sprite* bar = createPicture(kStatusSheet, {0, 347, width, 70});
        bar->setScale(kMeterScaleX, 0.5f);
        bar->setAnchorPoint({0, 0.5f});
        bar->setPosition(60, y);
        row->addChild(bar);
        _barSprites[i] = bar;
        // Width and target start equal, so the bars stand still until a bonus changes the target.
        _barWidths[i] = _barTargets[i] = width;
        rows = int(i) + 1;
    }
    const Token& self = token();
    for (std::size_t i = 0; i < 4; ++i) {
        std::vector<hz::Action*> steps{hz::DelayTime::create(0.1f + 0.3f * float(i)), hz::MoveTo::create(0.4f, {0, 0})};
        // With no row drawn, row 0 still carries the callback; otherwise the chain would never
        // start and the presentation would not end. With four rows the last one arrives after 0.1
        // + 0.9 + 0.4 = 1.4 seconds.
        if (int(i) == std::max(rows, 1) - 1)
            steps.push_back(hz::CallFunc::create([self] {
                hz::Director::get().performInGameThread([self] {
                    // The token is looked up only when the queued call runs, since the
                    // presentation may have been destroyed after the row's action finished.
                    if (auto* presentation = live<SkilRenderingGoalArea>(self)) presentation->coinChain(0);
                });
            }));
        _rowLayers[i]->setPosition(320, 0);
        _rowLayers[i]->runAction(hz::Sequence::create(steps));
    }
}

// Runs the first bonus that applies and returns; that bonus's sparkle calls back with the next
// step. With no silver and 2 gold, step 0 is skipped, step 1 plays, and the later call with 2 goes
// straight to the black-many cut-in. With nothing left the rows leave.
void SkilRenderingGoalArea::coinChain(int from) {
    for (int step = from; step <= 1; ++step)
        if (coinRevision(step)) return;
    if (cutInBlackMany()) return;
    _phase = 10;
    endMove();
}

void SkilRenderingGoalArea::sparkle(float scale, std::function<void()> then) {
    hz::KeyframePlayer* player = hz::KeyframePlayer::create();
    const bool plays = player->setData("eff_07_02") && player->play("start_1", 1);
    if (!plays || !_barSprites[0]) {
        // The chain depends on this callback, so it is queued even when there is no animation to
        // wait for.
        if (then) hz::Director::get().performInGameThread(then);
        return;
    }
    player->setScale(scale);
    // Centres the effect on the filled part of the ace's bar: a width of 256 gives 62.5 to the
    // right of the bar's left edge.
    player->setPosition(_barSprites[0]->getPositionX() + _barWidths[0] * 0.5f * kMeterScaleX,
                        _barSprites[0]->getPositionY());
    // Without a follow-up the player removes itself at the end; with one it stays in the row until
    // the layer is cleared.
    const bool removeAtEnd = !then;
    const Token& self = token();
    player->setEndCallback([self, then, removeAtEnd](hz::KeyframePlayer& done) {
        // The handle keeps the player alive until the queued call has run, even if its row has let
        // go of it by then.
        hz::Handle<hz::KeyframePlayer> keep(&done);
        hz::Director::get().performInGameThread([self, then, removeAtEnd, keep] {
            if (removeAtEnd) keep->removeFromParent();
            if (then && live<SkilRenderingGoalArea>(self)) then();
        });
    });
    if (_rowLayers[0]) _rowLayers[0]->addChild(player);
}

// Shows one kind of coin, step 0 silver and step 1 gold, and multiplies its factor into the race's
// move factor. False means nothing was shown or changed, so coinChain must go on by itself.
bool SkilRenderingGoalArea::coinRevision(int step) {
    if (step >= 2) return false;
    _coinStep = step;
    StageManager* stage = StageManager::peekInstance();
    STAGE_GAIN_ITEM_STATUS gains = stage ? stage->getGainItems() : STAGE_GAIN_ITEM_STATUS();
    const int count = step == 0 ? gains.silverCoin : gains.goldCoin;
    if (count <= 0) return false;
    // Silver adds one percent a coin, so 5 coins give 1.05. Gold multiplies the count itself by
    // 1.2, so 1 coin gives 1.2 and 2 give 2.4.
    const float factor = step == 0 ? 1.0f + 0.01f * float(count) : float(count) * 1.2f;
    // The gold count is drawn where the silver one stood, so the earlier number has to go first.
    _layer->removeChildByTag(kNumberTag);
    const float H = middleY();
    const int z = _ace && _ace->getCharacterSprite() ? _ace->getCharacterSprite()->getLocalZOrder() - 1 : 0;
    hz::Sprite* icon =
        createPicture("hz_sys_07.png", step == 0 ? hz::Rect(0, 368, 136, 136) : hz::Rect(136, 368, 136, 136));
    icon->setScale(0.5f);
    icon->setPosition(80, H - 80);
    _layer->addChild(icon, z);
    hz::Sprite* cross = createPicture(kRaceSheet2, {800, 112, 80, 112});
    cross->setScale(0.5f);
    cross->setRotation(45);
    cross->setPosition(160, H - 80);
    _layer->addChild(cross, z);
    NumberSprite* number = NumberSprite::create(20);
    number->setSprite({250, H - 80}, {0.5f, 0.5f}, loadImage(kRaceSheet2), {0, 112, 80, 112}, count, 0, true);
    _layer->addChild(number, z, kNumberTag);
    Status status = manager()->getSkilStatus();
    status.moveSpeedRevision *= factor;
    manager()->setSkilStatus(status);
    AudioManager::getInstance()->playSE("hiba_20", false, 1.0f, 0.0f, 1.0f);
    // Comes after the status is stored, so the new targets include this bonus; update then moves
    // the bars while the sparkle plays.
    recomputeTargets();
    const Token& self = token();
    sparkle(0.5f, [self, step] {
        if (auto* presentation = live<SkilRenderingGoalArea>(self)) presentation->coinChain(step + 1);
    });
    return true;
}

// True means the cut-in has taken over and its callback will continue, so the caller must not end
// the presentation itself.
bool SkilRenderingGoalArea::cutInBlackMany() {
    if (!_hasBlackMany) return false;
    const Token& self = token();
    blackManyCutIn(*_layer, [self] {
        if (auto* presentation = live<SkilRenderingGoalArea>(self)) presentation->renderingBlackMany();
    });
    return true;
}

// Runs when the cut-in ends. A bonus that cannot play gives no factor and sends the rows out at
// once.
void SkilRenderingGoalArea::renderingBlackMany() {
    BondAlbumBonus* bonus = blackManyBonus(false);
    if (!bonus->getIsExist()) {
        _phase = 10;
        endMove();
        return;
    }
    AudioManager::getInstance()->playSE("hiba_20", false, 1.0f, 0.0f, 1.0f);
    _layer->addChild(bonus);
    _albumBonus = bonus;
    if (_ace) {
        Status status = manager()->getSkilStatus();
        status.moveSpeedRevision *= 1.2f;
        manager()->setSkilStatus(status);
    }
    // Goes from 1 to 2; update waits for the bonus to end before it moves on to 3.
    ++_phase;
}

// Slides the rows out to the left in the order they came in. The end state is set when the fourth
// row has left, so the layer is not emptied while rows are still moving.
void SkilRenderingGoalArea::endMove() {
    const Token& self = token();
    for (std::size_t i = 0; i < 4; ++i) {
        if (!_rowLayers[i]) continue;
        std::vector<hz::Action*> steps{hz::DelayTime::create(0.1f + 0.3f * float(i)),
                                       hz::MoveTo::create(0.4f, {-320, 0})};
        if (i == 3)
            steps.push_back(hz::CallFunc::create([self] {
                auto* presentation = live<SkilRenderingGoalArea>(self);
                if (!presentation) return;
                presentation->_phase = 10;
                presentation->_skilMoveType = 1;
            }));
        _rowLayers[i]->runAction(hz::Sequence::create(steps));
    }
    // Without a fourth row no callback would come, so the end is set directly.
    if (!_rowLayers[3]) {
        _phase = 10;
        _skilMoveType = 1;
    }
}

// Only the album bonus is paused here; the phase counters stop only if update is not called.
void SkilRenderingGoalArea::pause() {
    if (_albumBonus) _albumBonus->pause();
}

void SkilRenderingGoalArea::resume() {
    if (_albumBonus) _albumBonus->resume();
}

// ---- the single combat ----------------------------------------------------------------------

SkilRenderingSingleCombat* SkilRenderingSingleCombat::create(Character* racer, Character* second, hz::Node* layer) {
    auto* presentation = new SkilRenderingSingleCombat();
    // Ownership passes to the autorelease pool only after init succeeds; before that, a failed
    // object has to be deleted by hand.
    if (!presentation->init(racer, second, layer)) {
        delete presentation;
        return nullptr;
    }
    presentation->autorelease();
    return presentation;
}

bool SkilRenderingSingleCombat::init(Character* racer, Character*, hz::Node* parent) {
    hz::Layer* own = hz::Layer::create();
    if (!SkilObject::init(racer, own)) return false;
    if (parent) parent->addChild(own);
    _skilMoveType = 0;
    StageManager* stage = StageManager::peekInstance();
    _hasBlackMany = stage && stage->getGainItems().blackMany > 0;
    // Set before the cut-in starts, because a cut-in that cannot play runs its callback at once,
    // and that callback may already move the phase to 2.
    _phase = 1;
    // Without a black-many item there is nothing to show, and the presentation is finished before
    // its first update.
    if (!cutInBlackMany()) _skilMoveType = -1;
    return true;
}

bool SkilRenderingSingleCombat::cutInBlackMany() {
    if (!_hasBlackMany) return false;
    const Token& token = this->token();
    blackManyCutIn(*_layer, [token] {
        auto* self = live<SkilRenderingSingleCombat>(token);
        if (!self) return;
        // Unlike the goal area, this scene passes true to the bonus and multiplies no move factor
        // here.
        BondAlbumBonus* bonus = blackManyBonus(true);
        if (!bonus->getIsExist()) {
            self->_skilMoveType = 1;
            return;
        }
        AudioManager::getInstance()->playSE("hiba_20", false, 1.0f, 0.0f, 1.0f);
        self->_layer->addChild(bonus);
        self->_albumBonus = bonus;
        self->_phase = 2;
    });
    return true;
}

// Waits for the bonus in phase 2 and then ends. The internal state 1 becomes -1 before the return,
// so the caller sees only 0 while it runs and -1 afterwards.
int SkilRenderingSingleCombat::update(float) {
    if (_phase == 2 && _albumBonus && !_albumBonus->getIsExist()) {
        _albumBonus->removeFromParent();
        _albumBonus = nullptr;
        _phase = 3;
        _skilMoveType = 1;
    }
    if (_skilMoveType == 1) _skilMoveType = -1;
    return _skilMoveType;
}

// ---- the ace's bonus ------------------------------------------------------------------------

SkilRenderingAce* SkilRenderingAce::create(Character* ace, hz::Node* layer) {
    return hz::create<SkilRenderingAce>(ace, layer);
}

int SkilRenderingAce::bonusTotal(int silver, int gold, int albums) {
    // Each part is held at 0 or more, so a negative count cannot lower the others. 30 silver, 2
    // gold and albums worth 45 give 30 + 200 + 45 = 275.
    return std::max(0, silver) + kGoldWorth * std::max(0, gold) + std::max(0, albums);
}

// Starts the album animation and remembers the albums' value; the stamina itself is not touched
// until finish. A null ace is refused before a layer is made.
bool SkilRenderingAce::init(Character* ace, hz::Node* layer) {
    if (!ace) return false;
    hz::Layer* own = hz::Layer::create();
    if (layer) layer->addChild(own);
    if (!SkilObject::init(ace, own)) return false;
    _skilMoveType = 0;
    BondAlbumBonus* bonus = BondAlbumBonus::create(160, 240, false);
    // The albums have to be entered before the animation starts, and the total is kept because
    // finish needs it after the bonus is gone.
    if (ace->getChParam()) _albumTotal = bonus->entryRacerAlbums(*ace);
    bonus->startAnimation(ace->getTeamNo(), true);
    // A bonus that is already over is not kept, so the empty handle makes the first update finish
    // and the stamina is still granted.
    if (bonus->getIsExist()) {
        own->addChild(bonus);
        _albumBonus = bonus;
    }
    return true;
}

SkilRenderingAce::~SkilRenderingAce() {
    if (_layer) _layer->removeFromParent();
}

// Pays out the bonus and closes the presentation. Coins are counted now, not in init, so those
// gained during the animation are included.
void SkilRenderingAce::finish() {
    StageManager* stage = StageManager::peekInstance();
    STAGE_GAIN_ITEM_STATUS gains = stage ? stage->getGainItems() : STAGE_GAIN_ITEM_STATUS();
    _bonusTotal = bonusTotal(gains.silverCoin, gains.goldCoin, _albumTotal);
    if (CharacterUserParameter* owned = _currentCharacter ? _currentCharacter->getCharacterUserParameter() : nullptr) {
        const float stamina = owned->getDrawStamina() + float(_bonusTotal);
        // The maximum is raised first, so the stamina set next does not stand above it: 80 of 100
        // plus 50 makes both 130.
        if (stamina > owned->getDrawStaminaMax()) owned->setDrawStaminaMax(stamina);
        owned->setDrawStamina(stamina);
    }
    if (_layer) _layer->removeAllChildren();
    _albumBonus = nullptr;
    _skilMoveType = -1;
    // Makes later updates return early, which keeps the bonus from being paid a second time.
    _isExist = false;
}

int SkilRenderingAce::update(float) {
    if (!_isExist) return -1;
    // A presentation that cannot play (nothing to show, no data) ends at once.
    if (!_albumBonus || !_albumBonus->getIsExist()) finish();
    return _skilMoveType;
}

void SkilRenderingAce::pause() {
    if (_albumBonus) _albumBonus->pause();
}

void SkilRenderingAce::resume() {
    if (_albumBonus) _albumBonus->resume();
}

// ---- the ace assist's coin count --------------------------------------------------------------

SkilRenderingAceAssist* SkilRenderingAceAssist::create(Character* assist, hz::Node* layer) {
    return hz::create<SkilRenderingAceAssist>(assist, layer);
}

// Stops the player's team and puts up the band and the assist's cut-in. The coin panels follow
// from update. Without a card there is no cut-in, and the first update goes straight to the
// panels.
bool SkilRenderingAceAssist::init(Character* assist, hz::Node* layer) {
    if (!assist) return false;
    hz::Layer* own = hz::Layer::create();
    if (layer) layer->addChild(own);
    if (!SkilObject::init(assist, own)) return false;
    _skilMoveType = 0;
    _phase = 1;
    if (CharacterManager* team = CharacterManager::peekInstance()) {
        team->onPause();
        // Remembers that the pause is ours, so that it is lifted exactly when one was set.
        _teamPaused = true;
    }
    hz::Sprite* band = createPicture(kRaceSheet2, {640, 0, 384, 112});
    band->setScale(320.0f / 384.0f, 0.75f);
    band->setPosition(160, middleY());
    own->addChild(band);
    _band = band;
    if (CharacterParameter* card = assist->getChParam()) {
        const std::string file = card->getKtinImgName();
        _cutIn = SkilCutIn::create(160, middleY(), file, file + "_a", false, nullptr, 1);
        own->addChild(_cutIn);
    }
    return true;
}

// Covers a presentation destroyed before finish ran; without this the team would stay paused.
// After finish the flag is clear, provided a team was resumed there or none was paused.
SkilRenderingAceAssist::~SkilRenderingAceAssist() {
    if (_teamPaused)
        if (CharacterManager* team = CharacterManager::peekInstance()) team->onResume();
    if (_layer) _layer->removeFromParent();
}

// Step 0 shows silver and step 1 gold. False means there is no such coin and nothing was drawn, so
// nextPanel moves on without waiting.
bool SkilRenderingAceAssist::showPanel(int step) {
    StageManager* stage = StageManager::peekInstance();
    STAGE_GAIN_ITEM_STATUS gains = stage ? stage->getGainItems() : STAGE_GAIN_ITEM_STATUS();
    const int count = step == 0 ? gains.silverCoin : gains.goldCoin;
    if (count <= 0 || !_layer) return false;
    _layer->removeChildByTag(kNumberTag);
    const float H = middleY();
    hz::Sprite* icon =
        createPicture("hz_sys_07.png", step == 0 ? hz::Rect(0, 368, 136, 136) : hz::Rect(136, 368, 136, 136));
    icon->setScale(0.5f);
    icon->setPosition(80, H - 80);
    icon->setTag(kNumberTag);
    _layer->addChild(icon);
    NumberSprite* number = NumberSprite::create(20);
    number->setSprite({250, H - 80}, {0.5f, 0.5f}, loadImage(kRaceSheet2), {0, 112, 80, 112}, count, 0, true);
    _layer->addChild(number, 0, kNumberTag + 1 + step);
    hz::KeyframePlayer* sparkle = hz::KeyframePlayer::create();
    // The sparkle is decoration only: if its data cannot be played, the panel still shows and
    // counts as shown.
    if (sparkle->setData("eff_07_02") && sparkle->play("start_1", 1)) {
        sparkle->setScale(0.5f);
        sparkle->setPosition(80, H - 80);
        _layer->addChild(sparkle);
    }
    AudioManager::getInstance()->playSE("hiba_20", false, 1.0f, 0.0f, 1.0f);
    return true;
}

// Advances to the next panel that has something to show, skipping empty ones within the same call.
// Phase 2 maps to step 0 and phase 3 to step 1; reaching 4 finishes. With no coins one call goes
// from 1 to the end.
void SkilRenderingAceAssist::nextPanel() {
    while (_phase < 4) {
        ++_phase;
        if (_phase == 4) break;
        if (showPanel(_phase - 2)) {
            _panelPasses = kPanelPasses;
            return;
        }
    }
    finish();
}

// Clears the scene and lets the team run again. The flag is reset afterwards so that the
// destructor does not resume a second time.
void SkilRenderingAceAssist::finish() {
    _phase = 4;
    if (_layer) _layer->removeAllChildren();
    _band = nullptr;
    dropCutIn();
    if (_teamPaused) {
        if (CharacterManager* team = CharacterManager::peekInstance()) team->onResume();
        _teamPaused = false;
    }
    _skilMoveType = -1;
    _isExist = false;
}

// Phase 1 waits for the cut-in, phases 2 and 3 count down their panel. A panel set to 60 passes is
// replaced on the 60th update after it appeared.
int SkilRenderingAceAssist::update(float) {
    if (!_isExist) return -1;
    if (_phase == 1) {
        // The cut-in ends by itself; one that cannot load has ended at once.
        if (_cutIn && _cutIn->getIsExist()) return _skilMoveType;
        dropCutIn();
        nextPanel();
    } else if (_phase < 4 && --_panelPasses <= 0) {
        nextPanel();
    }
    return _skilMoveType;
}

// Affects only the cut-in; the panel countdown lives in update and is not stopped here.
void SkilRenderingAceAssist::pause() {
    if (_cutIn) _cutIn->pause();
}

void SkilRenderingAceAssist::resume() {
    if (_cutIn) _cutIn->resume();
}
