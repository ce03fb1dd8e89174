// One course step: the speed, the objects, the distance, the background, the
// course-type changes, the chain, the middle result and the goal.
#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "animation/ActionGroups.h"
#include "animation/Actions.h"
#include "animation/LookAtCamera.h"
#include "data/master/StageChip.h"
#include "data/player/MissionManager.h"
#include "data/player/UserParameter.h"
#include "data/player/UserStageInfo.h"
#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "race/course/StageManager.h"
#include "race/course/StageObject.h"
#include "race/racers/Character.h"
#include "race/racers/CharacterManager.h"
#include "race/racers/RacerSprites.h"
#include "race/racers/RivalCharacter.h"
#include "race/skills/SkilManager.h"
#include "scene/Director.h"
#include "scenes/tutorial/TutorialManager.h"
#include "text/Label.h"
#include "ui/AudioManager.h"
#include "ui/CountDown.h"
#include "ui/ScreenParts.h"
#include "ui/SimpleToast.h"
#include "ui/SkilCutIn.h"

namespace {

constexpr const char* kRaceSheet1 = "system/obj_race_01.png";
constexpr const char* kRaceSheet2 = "system/obj_race_02.png";
constexpr float kToastSeconds = 1.0f;
// At this rate the camera needs about 190 steps to go from 0 to the climb's centre, as 5.7e-08 /
// 3.0e-10 = 190.
constexpr float kCameraStep = 3.0e-10f;
constexpr float kClimbCentreY = 5.7e-08f;
constexpr float kBackgroundBottom = 960;
constexpr float kBackgroundWrap = 1440;
constexpr hz::Rect kFlatBanner{320, 864, 328, 104};
constexpr hz::Rect kClimbBanner{0, 864, 320, 104};
constexpr hz::Rect kChainBannerEven{0, 560, 640, 80};
constexpr hz::Rect kChainBannerOdd{0, 640, 640, 80};
constexpr hz::Rect kChainWord{0, 720, 192, 80};
constexpr float kChainScale = 0.1875f;
constexpr hz::Rect kFullStamina{584, 944, 272, 80};
constexpr int kMiddleRankOrder = 800000;
constexpr hz::Color4B kOrange{255, 150, 0, 255};

bool mainTutorial() { return TutorialManager::getInstance()->getIsMainTutorial(); }
void playSE(const char* name) { AudioManager::getInstance()->playSE(name, false, 1.0f, 0.0f, 1.0f); }

// The counts stand to the right of the chain word, which ends at x = 192: a count of 3 is cut at
// 320 and 64 wide, a count of 4 at 384 and 176 wide. The count must be at least 1, since 0 would
// cut into the word.
hz::Rect chainCount(int count) { return {192.0f + 64.0f * float(count - 1), 720, count >= 4 ? 176.0f : 64.0f, 80}; }

// The background sprites in the order the course made them: three rows of a
// road and two sides, then three rows of two foreground strips.
enum class Strip { Road, Side, Foreground };
// The kind follows from the index alone, so the order of _background must not change: 0, 3 and 6
// are roads, the others below 9 are sides, and 9 onwards is foreground.
Strip stripOf(std::size_t i) { return i < 9 ? (i % 3 == 0 ? Strip::Road : Strip::Side) : Strip::Foreground; }

}  // namespace

// Runs one step, and the order matters. The speed is set first because objects, distance and
// background all move by it. Objects move before the distance grows, as their drops are matched
// against the distance at the start of the step. The rank is refreshed before the middle result
// and the goal, which both use it.
void StageManager::update(float dt, hz::Node* stageLayer) {
    if (!_course) return;
    update_speed(dt);
    update_stageObjects(dt, stageLayer);
    // The sum is cut to a whole number each step, so 100 at speed 6.7 becomes 106 and the fraction
    // is not carried over. During the standing start the distance stays where it is while the
    // scenery moves.
    if (!_interval) _distance = int(float(_distance) + _speed.speed);
    const unsigned c = getStageChipIndex();
    update_stageBgChip(c);
    StageChip* chip = getStageChipInfo(long(c));
    if (chip) update_stageCource(chip->getCourseIndex());
    StageChip* next = getStageChipInfo(long(c) + 1);
    // update_stageCource has just brought _courseType up to date, so a difference here means that
    // the very next chip starts another type. The flag limits the notice to one for each change,
    // and update_stageCource clears it when the change happens.
    if (!_goalArea && !_nextCourseToastShown && next && next->getCourseIndex() != _courseType && _frontLayer) {
        Character* lead = CharacterManager::getInstance()->getPlayer();
        CharacterSprite* body = lead ? lead->getCharacterSprite() : nullptr;
        hz::Vec2 at = body ? body->getPosition() - hz::Vec2(40, 0) : hz::Vec2(120, 380);
        // Each type has its own column of 64 on the sheet: type 1 is cut at x = 896.
        showToast(at, kRaceSheet1, {832.0f + 64.0f * float(next->getCourseIndex() % 3), 688, 64, 256}, {32, 128},
                  {0, 2});
        _nextCourseToastShown = true;
    }
    update_stageCamera();
    update_stageStatus();
    update_characterRank();
    const int middle = _course->getStageMiddleResult();
    // The stages follow one another: first the rival's notice at half the middle distance, then
    // the middle result, and only after that the goal. With the middle at 5000 the notice comes
    // from 2500 on. Each step does at most one of them, so if the distance passes two marks at
    // once, the second waits for the next step.
    if (_beforeMiddle) {
        if (_distance >= middle / 2 && !_rivalNoticeShown) {
            if (_currentRank <= 14) {
                if (RivalCharacter* rival = getMiddleRivalCharacter()) {
                    _rivalEntry = true;
                    SkilManager::getInstance()->playSkil_rivalAdventNotice(rival);
                }
            }
            // Set even when the rank is below 14 or no rival was found, so the notice is decided
            // once and a later gain in rank does not bring it up.
            _rivalNoticeShown = true;
        } else if (_distance >= middle) {
            _beforeMiddle = false;
            entryMiddleResultRank();
        }
    } else if (unsigned(_distance) >= _course->getStageRoadMax() && !_goal) {
        reachGoal();
    }
}

// Picks one of the rivals whose drop is above 0, or null when there is none. The draw is cut to 0
// to 999, stretched by 14.5 and wrapped to the list: a draw of 123 with five candidates gives
// 1783, and 1783 % 5 picks index 3.
RivalCharacter* StageManager::getMiddleRivalCharacter(const DrawSource& draw) {
    std::vector<RivalCharacter*> candidates;
    for (long i = 0; i < _course->getStageRivalCharacterLength(); ++i) {
        auto* rival = _course->getStageRivalCharacters<RivalCharacter>(i);
        if (rival->getDrop() > 0) candidates.push_back(rival);
    }
    if (candidates.empty()) return nullptr;
    return candidates[std::size_t(int(float(draw() % 1000) * 14.5f) % int(candidates.size()))];
}

// ---- the player's speed ------------------------------------------------------------------

void StageManager::update_speed(float) {
    // The speed moves by one step per call and the elapsed time is not used, so the rate of calls
    // sets how fast it changes. Without a player or its parameters the last speed stays.
    Character* lead = CharacterManager::getInstance()->getPlayer();
    if (!lead || !lead->getChParam()) return;
    CharacterSprite* body = lead->getCharacterSprite();
    SkilManager* skills = SkilManager::getInstance();
    if (_speedMeter) {
        if (_goalArea || skills->getSkilMoveType() == 1) {
            _speedMeter->setTimer(99);
            _speedMeter->setVisible(false);
        } else {
            _speedMeter->setVisible(true);
            if (body) _speedMeter->update(body->getPosition(), _speed.speed, _speed.secondTarget);
        }
    }
    // The standing start holds the speed at 6 with no acceleration, so the scenery runs on while
    // update keeps the distance still. Setting the targets as well lets the race start from a
    // settled state.
    if (_interval) {
        _speed.acceleration = 0;
        _speed.speed = _speed.target = _speed.secondTarget = 6.0f;
        return;
    }
    // Past the goal everyone's scenery runs at the fixed 6, whatever the racer or the chain would
    // give.
    float target = _goal ? 6.0f : lead->getMoveSpeed(_roadType != kRoadFlat ? 1 : 0) * _chain.factor;
    SkilManager::SkilStatus status = skills->getSkilStatus();
    race_rules::stepSpeed(_speed, target, lead->getChParam()->getAcceleration(), lead->getChParam()->getDeceleration(),
                          status.accelerationRevision, status.decelerationRevision);
    if (!body) return;
    // The effect starts when the target speed has been reached, the speed has settled and the
    // racer stands exactly at y = 380. Clearing reached allows one start for each time the target
    // is reached, and the pointer test prevents a second effect while one is running.
    if (!_goalArea && _speed.reached && _speed.acceleration == 0 && _frontLayer && body->getPositionY() == 380 &&
        !_topSpeedEffect) {
        _speed.reached = false;
        SkilCutIn* effect = SkilCutIn::create(body->getPositionX(), body->getPositionY() - 40, "eff_10_01", "roop_1",
                                              false, nullptr, 1);
        _frontLayer->addChild(effect);
        _topSpeedEffect = effect;
    }
    if (_topSpeedEffect) {
        if (_topSpeedEffect->getIsExist()) {
            _topSpeedEffect->update(0, {body->getPositionX(), body->getPositionY() - 40});
        } else {
            // The layer holds the effect, so it is taken off there and the pointer cleared in the
            // same step. Otherwise the next step would use an effect that may be gone, and no new
            // one could start.
            _topSpeedEffect->removeFromParent();
            _topSpeedEffect = nullptr;
        }
    }
}

// ---- the objects ----------------------------------------------------------------------------

void StageManager::takeNewObjects() {
    // _knownObjects is the length of the course's list at the last call, and only the entries
    // beyond it are sorted in. This relies on the course adding objects at the end.
    const long known = long(_knownObjects);
    if (_course->getStageObjectLength() == known) return;
    std::vector<StageObject*> waiting;
    for (long i = known; i < _course->getStageObjectLength(); ++i) {
        auto* object = _course->getStageObject<StageObject>(i);
        if (object->getObjSprite())
            _onScreen.push_back(object);
        else
            waiting.push_back(object);
    }
    _knownObjects = std::size_t(_course->getStageObjectLength());
    if (waiting.empty()) return;
    // Objects still waiting join the queue in drop order, after the cursor.
    _dropQueue.insert(_dropQueue.end(), waiting.begin(), waiting.end());
    // Only the part from the cursor on is sorted. Sorting the entries already handled along with
    // it could move them behind the cursor, or put new ones before it, where they would not be
    // looked at. Objects with the same y keep the course's order.
    std::stable_sort(_dropQueue.begin() + long(_dropCursor), _dropQueue.end(),
                     [](StageObject* a, StageObject* b) { return a->getDropPos().y < b->getDropPos().y; });
}

void StageManager::update_stageObjects(float dt, hz::Node* stageLayer) {
    takeNewObjects();
    const float s = _speed.speed;
    // The movement is split into parts of at most 1 unit: a speed of 6.7 gives 7 parts of about
    // 0.957. A speed of 0 or less returns before the division.
    const int n = int(std::ceil(s));
    if (n <= 0) return;
    const float step = s / float(n);
    // During the standing start and after the goal no new objects appear, but those on screen
    // still move.
    const bool drops = !_interval && !_goal;
    for (int i = 0; i < n; ++i) {
        for (std::size_t k = 0; k < _onScreen.size();) {
            StageObject* object = _onScreen[k];
            // An object leaves the list once its update reports false and its sprite is gone.
            // After the erase k already points at the next object, so it is not raised.
            if (!object->update(dt, step) && !object->getObjSprite()) {
                _onScreen.erase(_onScreen.begin() + long(k));
                continue;
            }
            ++k;
        }
        if (!drops) continue;
        // Each part stands for one whole distance. At 100 and speed 6.7 the parts give 100, 100,
        // 101 and so on to 105, and the next step starts at 106, so no distance is left out. An
        // object made in an early part still moves with the remaining ones.
        const float at = float(int(std::floor(step * float(i))) + _distance);
        while (_dropCursor < _dropQueue.size() && _dropQueue[_dropCursor]->getDropPos().y <= at) {
            StageObject* object = _dropQueue[_dropCursor++];
            // The cursor has already moved on, so an entry is considered once. One whose y lies
            // below the current distance, because it joined late or is not a whole number, is
            // passed over without a sprite.
            if (object->getDropPos().y != at || object->getObjSprite() || !object->getIsExist()) continue;
            if (hz::Sprite* sprite = object->createObjectSprite()) {
                if (stageLayer) stageLayer->addChild(sprite);
                _onScreen.push_back(object);
                ++_createStageObjectNum;
            }
        }
    }
}

// ---- the background, the course type and the camera -------------------------------------------

void StageManager::update_stageBgChip(unsigned c) {
    const long last = std::max(0L, _course->getStageChipLength() - 1);
    for (std::size_t i = 0; i < _background.size(); ++i) {
        hz::Sprite* sprite = _background[i];
        if (!sprite) continue;
        const Strip strip = stripOf(i);
        // The foreground runs 1 unit per step slower than the road, which sets the layers apart in
        // depth. Steps and positions are cut to whole numbers, so strips of one kind move by the
        // same amount.
        float step = strip == Strip::Foreground ? _speed.speed - 1.0f : _speed.speed;
        int y = int(step) + int(sprite->getPositionY());
        if (float(y) > kBackgroundBottom) {
            // A strip that wraps round takes its picture from the chip ahead, so the new scenery
            // is in place before the racers get there. On the last chip the index stays on it, and
            // the standing start keeps to the current chip.
            StageChip* chip = getStageChipInfo(_interval ? long(c) : std::min(long(c) + 1, last));
            if (chip) {
                const std::string& file = strip == Strip::Road   ? chip->getBgRoadFileName()
                                          : strip == Strip::Side ? chip->getBgSideFileName()
                                                                 : chip->getBgLayerFileName();
                if (file.size() > 3) {
                    // The cut is kept and set again so that the new picture shows the same area of
                    // its sheet as the old one. A file name of three characters or fewer leaves
                    // the old picture in place.
                    hz::Rect cut = sprite->getTextureRect();
                    if (hz::Texture* texture = loadImage(file)) {
                        if (texture != sprite->getTexture()) sprite->setTexture(texture);
                        sprite->setTextureRect(cut);
                    }
                }
            }
            // The overshoot is kept, so the gap to the other strips stays the same: 963 becomes
            // -477, not a fixed start value.
            y = int(float(y) - kBackgroundWrap);
        }
        sprite->setPositionY(float(y));
    }
}

// Runs each step but acts only when the type changes to one from 0 to 2. The goal's type 2 leaves
// _roadType alone, so the goal area keeps the road, the camera and the speed of the course before
// it.
void StageManager::update_stageCource(unsigned k) {
    if (k == 1) _roadType = kRoadClimb;
    if (k == 0) _roadType = kRoadFlat;
    if (k > 2 || k == _courseType) return;
    TutorialManager* tutorial = TutorialManager::getInstance();
    if (tutorial->isSelectedTutorial(14)) tutorial->nextMainScene();
    Character* lead = CharacterManager::getInstance()->getPlayer();
    if (lead && lead->getSuitableRevision(k) < 1.0f) showUnsuitedEffect();
    if (!_courseLayers.empty()) {
        StageCourseLayerInfo& current = _courseLayers[std::size_t(_blinkingLayer) % _courseLayers.size()];
        // The old action has to be stopped before blinkCourseLayer replaces _blinkAction. Blinking
        // may have left the bar hidden, so it is shown again. After the last layer the index goes
        // back to 0.
        if (_blinkAction && current.bar) current.bar->stopAction(_blinkAction);
        if (current.bar) current.bar->setVisible(true);
        _blinkingLayer = (_blinkingLayer + 1) % int(_courseLayers.size());
        blinkCourseLayer();
    }
    if (k == 2) {
        // Set ahead of the call so that setup_goalArea already runs under the new type.
        _courseType = k;
        setup_goalArea();
    } else {
        showToast(screenCentre(), kRaceSheet2, k % 2 == 0 ? kFlatBanner : kClimbBanner, {164, 52}, {0, 2});
    }
    _nextCourseToastShown = false;
    _courseType = k;
}

void StageManager::showUnsuitedEffect() {
    Character* lead = CharacterManager::getInstance()->getPlayer();
    CharacterSprite* body = lead ? lead->getCharacterSprite() : nullptr;
    if (!body || !_frontLayer) return;
    _frontLayer->addChild(
        SkilCutIn::create(body->getPositionX(), body->getPositionY() - 40, "eff_17_01", "roop_1", false, nullptr, 1));
}

// Moves the centre by one small step per call, towards the climb's height on a climbing road and
// back to 0 on a flat one, so the view tilts gradually when the road changes.
void StageManager::update_stageCamera() {
    if (!_camera) return;
    glm::vec3 centre = _camera->getCenter();
    const float target = _roadType == kRoadClimb ? kClimbCentreY : 0.0f;
    if (centre.y < target)
        centre.y += kCameraStep;
    else if (centre.y > target)
        centre.y -= kCameraStep;
    else
        return;
    _camera->setCenter(centre);
}

void StageManager::showToast(hz::Vec2 at, const char* image, hz::Rect cut, hz::Size size, hz::Vec2 towards) {
    if (!_frontLayer) return;
    SimpleToast* toast = SimpleToast::create(kToastSeconds);
    toast->setSprite(at, size, image, cut);
    _frontLayer->addChild(toast);
    toast->startAnimation(towards);
}

// ---- the chain combo ---------------------------------------------------------------------------

void StageManager::updateRunChainCombo(int suitableNo) {
    TutorialManager* tutorial = TutorialManager::getInstance();
    // In the main tutorial the chain works in lesson 20 alone, and there it also runs during the
    // standing start.
    const bool tutorialChain = tutorial->isSelectedTutorial(20);
    if (tutorial->getIsMainTutorial() && !tutorialChain) return;
    Character* lead = CharacterManager::getInstance()->getPlayer();
    if (!lead || !lead->getChParam() || !lead->card()) return;
    // Comes before the test for the standing start, so an unsuited racer gets the effect then too,
    // although the chain itself does not change.
    if (lead->getSuitableRevision(_courseType) < 1.0f) showUnsuitedEffect();
    if (_interval && !tutorialChain) return;
    race_rules::ChainOutcome outcome =
        race_rules::chainRotation(_chain, _speed.acceleration, lead->stamina(), int(_courseType), suitableNo);
    if (_chain.count > 0 && outcome.refresh && tutorial->getIsMainTutorial()) tutorial->addChainValue(_chain.count);
    // A rise in the chain gets a toast, and the best chain kept by the missions is raised if this
    // one is longer. The fixed display at the top is redrawn on refresh instead, which also covers
    // a chain that has ended.
    if (outcome.rose && _frontLayer) {
        ++_gains.chainCount;
        CharacterSprite* body = lead->getCharacterSprite();
        SimpleToast* toast = SimpleToast::create(kToastSeconds);
        hz::Vec2 at(160, (body ? body->getPositionY() : 380) + 50);
        toast->setSprite(at, {120, 15}, kRaceSheet2, _chain.chainedType % 2 == 0 ? kChainBannerEven : kChainBannerOdd);
        hz::Sprite* word = createPicture(kRaceSheet2, kChainWord);
        word->setScale(0.25f);
        word->setPosition(at.x - 14, at.y);
        toast->addChild(word, 1);
        hz::Sprite* count = createPicture(kRaceSheet2, chainCount(_chain.count));
        count->setScale(0.25f);
        count->setPosition(at.x + 24, at.y);
        toast->addChild(count, 1);
        _frontLayer->addChild(toast);
        toast->startAnimation({0, 30});
        if (MissionManager* missions = Global::getInstance()->getUserParam()->getMissionManager())
            missions->setBestChainComboContinuation(std::max(missions->getBestChainComboContinuation(), _chain.count));
    }
    if (outcome.refresh) updateChainComboStatus();
}

void StageManager::updateChainComboStatus() {
    // The sprites come from createStageStatus, so until it has made them there is nothing to
    // update.
    if (!_chainSprites[0] || !_chainSprites[1] || !_chainSprites[2]) return;
    if (_chain.count == 0) {
        for (auto& sprite : _chainSprites) sprite->setVisible(false);
        return;
    }
    const float top = visibleOrigin().y + visibleSize().height;
    _chainSprites[0]->setTextureRect(_chain.chainedType % 2 == 0 ? kChainBannerEven : kChainBannerOdd);
    _chainSprites[0]->setPosition(270, top - 25);
    _chainSprites[1]->setTextureRect(kChainWord);
    _chainSprites[2]->setTextureRect(chainCount(_chain.count));
    // The word and the count are centred as a pair on x = 270. For a count of 2 the widths are 36
    // and 12, so the pair starts at 246, with the word centred at 264 and the count at 288. A
    // count of 4 is 33 wide and moves the start to 235.5.
    const float wordW = kChainWord.size.width * kChainScale;
    const float countW = chainCount(_chain.count).size.width * kChainScale;
    const float left = 270 - (wordW + countW) / 2;
    _chainSprites[1]->setPosition(left + wordW / 2, top - 38);
    _chainSprites[2]->setPosition(left + wordW + countW / 2, top - 38);
    for (auto& sprite : _chainSprites) sprite->setVisible(true);
}

// ---- the middle result and the goal -------------------------------------------------------------

void StageManager::entryMiddleResultRank() {
    // The rank is stored on its own because _currentRank goes on changing until the goal.
    _middleResultRank = _currentRank;
    if (_frontLayer) {
        hz::Label* label = hz::Label::createWithTTF(fmt::format("中間{:2d}位", _middleResultRank), kGameFont, 36);
        label->setTextColor(kOrange);
        label->enableOutline({0, 0, 0, 255}, 2);
        label->enableShadow();
        label->setAlignment(hz::TextHAlignment::Center);
        label->setPosition(160, 364);
        label->setOpacity(0);
        label->setScale(0.5f);
        const float top = visibleOrigin().y + visibleSize().height;
        // The label fades in for half a second, stays for two, then shrinks and moves to the top
        // within another half. No step removes it, so it remains there as the record of the middle
        // rank.
        label->runAction(hz::Sequence::create(
            {hz::FadeIn::create(0.5f), hz::DelayTime::create(2.0f),
             hz::Spawn::create({hz::ScaleTo::create(0.5f, 0.25f), hz::MoveTo::create(0.5f, {235, top - 10})})}));
        _frontLayer->addChild(label, kMiddleRankOrder);
        _middleRankLabel = label;
    }
    CharacterManager* team = CharacterManager::getInstance();
    if (_middleResultRank == 1) {
        // First place at the middle refills the stamina of the whole team, not just of the leading
        // racer.
        team->getPlayerTeam([](Character* racer, unsigned) { racer->refillStamina(); });
        playSE("hiba_19");
        Character* lead = team->getPlayer();
        CharacterSprite* body = lead ? lead->getCharacterSprite() : nullptr;
        showToast(body ? body->getPosition() : hz::Vec2(160, 380), kRaceSheet1, kFullStamina, {136, 40}, {0, 30});
    }
    std::vector<RivalCharacter*> rivals;
    for (long i = 0; i < _course->getStageRivalCharacterLength(); ++i) {
        auto* rival = _course->getStageRivalCharacters<RivalCharacter>(i);
        // Each rival's goal interval is counted from the distance reached now, and the second
        // value grows by 20 per rival: 0, 20, 40.
        rival->changeInterval(rival->getGoalInterval() + _distance, 20 * int(i));
        rivals.push_back(rival);
    }
    // Sorting comes after the intervals have changed. The three rivals with the largest get the
    // flag, or all of them when there are fewer; ties keep the course's order.
    std::stable_sort(rivals.begin(), rivals.end(),
                     [](RivalCharacter* a, RivalCharacter* b) { return a->getGoalInterval() > b->getGoalInterval(); });
    for (std::size_t i = 0; i < rivals.size() && i < 3; ++i) rivals[i]->setIsMoveRevDisable(true);
}

void StageManager::reachGoal() {
    // Set first, because it stops update from calling this again, freezes the rank, holds the
    // target speed at 6 and ends the dropping of objects.
    _goal = true;
    playSE("hiba_17");
    Character* lead = CharacterManager::getInstance()->getPlayer();
    CharacterSprite* body = lead ? lead->getCharacterSprite() : nullptr;
    if (_currentRank <= 3) {
        if (_frontLayer) {
            _frontLayer->addChild(SkilCutIn::create(160, 284, "eff_14_01", "eff_14_01_a", false, nullptr, 1));
            // The callbacks take the layer and not this object. The layer itself runs the actions,
            // so it still exists when they add the second and third effects after 3 and 6 seconds.
            hz::Node* front = _frontLayer;
            auto later = [front](float delay, const char* animation) {
                return hz::Sequence::create(
                    {hz::DelayTime::create(delay), hz::CallFunc::create([front, animation] {
                         front->addChild(SkilCutIn::create(160, 284, "eff_14_01", animation, false, nullptr, 1));
                     })});
            };
            _frontLayer->runAction(later(3.0f, "eff_14_01_b"));
            _frontLayer->runAction(later(6.0f, "eff_14_01_c"));
        }
        if (body) body->changeAnimation(CharacterSprite::kGoalRun);
    } else if (body) {
        body->changeAnimation(CharacterSprite::kSlowRun);
    }
}

// ---- the standing start ---------------------------------------------------------------------

void StageManager::startAction(hz::Node* layer) {
    if (!layer) return;
    // Set before the tutorial's return, so the main tutorial also begins in the standing start,
    // but without a count-down to end it here.
    _interval = true;
    if (mainTutorial()) return;
    CountDown* countDown = CountDown::create({160, 284}, 160.0f, 5, 8.0f);
    layer->addChild(countDown);
    countDown->startAnimation([this] {
        // The count-down lives in the race's layer: it ends only while this race runs.
        if (StageManager::peekInstance() != this) return;
        for (long i = 0; _course && i < _course->getStageRivalCharacterLength(); ++i)
            if (CharacterSprite* body = _course->getStageRivalCharacters<RivalCharacter>(i)->getCharacterSprite())
                body->resetBaseMoveSpeed();
        resetStageChip();
        _interval = false;
        Stage_Bring_Sth_Item* handOver = Global::getInstance()->getStageBringSthItem();
        // The gold boost is used after the standing start has ended, and both flags are then
        // cleared so that they do not carry over into another race.
        if (handOver->isGoldBoost)
            SkilManager::getInstance()->playSkil_kiraRina(CharacterManager::getInstance()->getPlayer());
        handOver->isSilverBoost = false;
        handOver->isGoldBoost = false;
    });
}
