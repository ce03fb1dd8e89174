/*
 * Runs the screens after a race as a chain of phases: goal and rank, score and experience, gains,
 * event rewards, save. changeScene picks a setup step and a per-frame step, and update runs the
 * setup once and the other on each frame. The score phase first snapshots the player; from then on
 * experience, coins, cards, items and albums change in memory, and the save phase writes them in
 * one go or rolls them back. Shares are the exception and are written at once. Whichever way the
 * save ends, endScene closes the result a single time and leads home.
 */
#include "race/result/GoalResult.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "BuildSettings.h"
#include "animation/ActionGroups.h"
#include "animation/Actions.h"
#include "animation/Animate.h"
#include "animation/AnimationCache.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/master/BondAlbum.h"
#include "data/master/CharacterParameter.h"
#include "data/master/ItemInfo.h"
#include "data/master/JsonParse.h"
#include "data/master/StageInfo.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/Grants.h"
#include "data/player/MissionManager.h"
#include "data/player/UserBondAlbum.h"
#include "data/player/UserItem.h"
#include "data/player/UserParameter.h"
#include "data/player/UserStageInfo.h"
#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "input/MenuItem.h"
#include "race/TestRun.h"
#include "race/course/StageManager.h"
#include "race/racers/Character.h"
#include "race/racers/CharacterManager.h"
#include "race/racers/RacerSprites.h"
#include "race/racers/RivalCharacter.h"
#include "race/result/PrideContributionWindow.h"
#include "race/result/StageRecordWindow.h"
#include "race/skills/SkilManager.h"
#include "race/tournament/EventRewardExchange.h"
#include "scenes/home/HomeScene.h"
#include "scenes/tutorial/TutorialManager.h"
#include "services/FoxPlugin.h"
#include "services/NendInterstitialModule.h"
#include "team/cards/CharacterSelectScene.h"
#include "team/cards/LevelUpWindow.h"
#include "team/collection/AlbumViewerScene.h"
#include "team/gacha/LimitBreakManager.h"
#include "ui/AudioManager.h"
#include "ui/ItemViewer.h"
#include "ui/Notices.h"
#include "ui/NumberSprite.h"
#include "ui/ScreenParts.h"
#include "ui/ServiceSave.h"
#include "ui/Skin.h"

namespace {

constexpr const char* kResultSheet = "hz_sys_07.png";
constexpr const char* kGoalSheet = "system/obj_race_02.png";
constexpr hz::Rect kGoalPicture{336, 225, 264, 112};
constexpr hz::Rect kRankSuffix{880, 112, 80, 112};
constexpr int kPictureOrder = 900001;
constexpr int kRankFrames = 135;
constexpr hz::Rect kRecordButton{0, 264, 232, 104}, kShareButton{0, 160, 232, 104}, kNextButton{240, 160, 232, 104};
constexpr hz::Rect kScoreTitle{0, 0, 472, 80}, kGainsTitle{736, 64, 288, 56};
constexpr hz::Rect kScoreDigit{384, 368, 64, 72}, kScoreUnit{960, 440, 64, 72}, kRowPlate{0, 512, 536, 232};
constexpr hz::Rect kIconFrame{256, 264, 104, 104}, kNewBadge{280, 368, 80, 32};
constexpr hz::Rect kGaugeFrame{800, 144, 64, 160}, kGaugeBar{864, 160, 32, 144}, kLevelBadge{800, 304, 96, 96};
constexpr int kWindowOrder = 900030;
// Counting numbers of the score panel take this many frames.
constexpr float kCountFrames = 30;
// The gains' icons: what a tap on one opens, by its tag.
enum IconKind { kAlbumIcon = 1, kCardIcon = 2, kItemIcon = 3 };
constexpr hz::Size kIconSize{60, 60}, kAlbumSize{80, 44};
constexpr int kViewerOrder = 2;
constexpr int kNoticeQueueTag = 2, kNoticeQueueOrder = 3;
constexpr hz::Color3B kGrey{128, 128, 128}, kWhite{255, 255, 255};
// The icons of a row of gains, albums or cards and items alike.
constexpr int kIconsPerRow = 4;

void playSE(const char* name) { AudioManager::getInstance()->playSE(name, false, 1.0f, 0.0f, 1.0f); }
UserParameter& user() { return *Global::getInstance()->getUserParam(); }
// Gives a borrowed pointer that may be null, so the callers test it before use.
UserStageInfo* handedCourse() { return Global::getInstance()->getStageBringSthItem()->userStageInfo.get(); }
float cy() { return hz::Director::get().getWinSize().height / 2; }
// Takes a sub-screen down from inside its own callback: it is kept until the
// next frame, so that the callback that runs now outlives it.
void removeLater(hz::Node& parent, hz::Handle<hz::Layer>& field) {
    // Emptying the field at once lets windowOpen report false straight away, while the local
    // handle, copied into the queued task, keeps the screen alive.
    hz::Handle<hz::Layer> screen = std::move(field);
    field = nullptr;
    if (!screen) return;
    parent.removeChild(screen);
    hz::Director::get().performInGameThread([screen] {});
}

hz::ColorLayer* addFadingDim(hz::Node& parent) {
    hz::ColorLayer* dim = hz::ColorLayer::create({0, 0, 0, 0});
    dim->runAction(hz::FadeTo::create(0.4f, 128));
    parent.addChild(dim);
    return dim;
}

// A row of the score panel that counts up from 0 to `value`.
NumberSprite* addCount(hz::Node& parent, int value, const char* unit, hz::Vec2 at, bool right) {
    NumberSprite* count = NumberSprite::create(kCountFrames);
    count->setLabel(at, right ? hz::TextHAlignment::Right : hz::TextHAlignment::Left, 28, value, 0, unit);
    parent.addChild(count);
    return count;
}

// A picture as a button of its own, scaled to fill `size`.
hz::MenuItemSprite* addIconButton(hz::Menu& menu, std::string_view path, hz::Rect cut, hz::Vec2 at, hz::Size size,
                                  hz::MenuItem::Callback callback) {
    hz::MenuItemSprite* button = addButton(menu, path, cut, std::move(callback), at, 1.0f);
    // A cut without width or height would divide by zero, so such a picture keeps its scale. A cut
    // 240 wide on a 60 wide button gets the x scale 0.25.
    if (cut.size.width > 0 && cut.size.height > 0) {
        button->setScaleX(size.width / cut.size.width);
        button->setScaleY(size.height / cut.size.height);
    }
    return button;
}

// Master rows of one file, by id.
template <class Record>
std::map<int, hz::Handle<Record>> readMasters(const char* file, RowTable (*parse)(const std::string&)) {
    std::map<int, hz::Handle<Record>> rows;
    // A row that does not parse is left out, so a lookup by id must be ready to find nothing.
    for (const auto& [id, row] : parse(JsonParse::loadZipJsonFile(file, JsonParse::kMasterArchive)))
        if (Record* record = Record::parseMapData(row)) rows.emplace(id, record);
    return rows;
}

}  // namespace

GoalResult* GoalResult::create() { return hz::create<GoalResult>(); }

GoalResult::~GoalResult() {
    _setupStep = nullptr;
    _updateStep = nullptr;
    ZUZAzuvaveManager* backend = ZUZAzuvaveManager::getInstance();
    // A save that answers after the race has gone calls nothing of it.
    if (_saving && !_ended) backend->clearCallbacks();
}

bool GoalResult::init() {
    if (!Layer::init()) return false;
    setLocalZOrder(kOrder);
    // This merely arms the first phase; its setup runs in the first update.
    changeScene(0);
    return true;
}

void GoalResult::update(float dt) {
    if (Step setup = _setupStep) {
        // Cleared before the call, because a setup may call changeScene itself and arm the next
        // one. Clearing it afterwards would wipe that out and the chain would stop.
        _setupStep = nullptr;
        (this->*setup)();
    }
    // Read after the setup has run, so if the setup moved on to another phase, that phase's step
    // is the one called here.
    if (UpdateStep step = _updateStep) (this->*step)(dt);
}

void GoalResult::changeScene(int phase) {
    _phase = phase;
    switch (phase) {
        case 0:
            _setupStep = &GoalResult::setup_goalRendering, _updateStep = &GoalResult::update_goalRendering;
            break;
        case 1:
            _setupStep = &GoalResult::setup_score, _updateStep = &GoalResult::update_score;
            break;
        case 2:
            _setupStep = &GoalResult::setup_gainItem, _updateStep = &GoalResult::update_gainItem;
            break;
        case 3:
            _setupStep = &GoalResult::setup_missionRecipt, _updateStep = &GoalResult::update_missionRecipt;
            break;
        case 4:
            _setupStep = &GoalResult::setup_connect, _updateStep = &GoalResult::update_connect;
            break;
        default:
            endScene();
            break;
    }
}

bool GoalResult::windowOpen() const {
    // The buttons ask this before they act. A running save counts as open, which blocks them until
    // the result closes.
    return _window || _viewer || _saving || (_limitBreak && _limitBreak->getIsAction());
}

// Changes the colour and nothing else: a grey menu still takes taps, and it is the windowOpen test
// in the callbacks that turns them away.
void GoalResult::tintMenu(hz::Menu* menu, bool grey) {
    if (!menu) return;
    for (const hz::Handle<hz::Node>& child : menu->getChildren())
        if (auto* item = dynamic_cast<hz::MenuItemSprite*>(child.get()))
            if (item->getNormalImage()) item->getNormalImage()->setColor(grey ? kGrey : kWhite);
}

// ---- phase 0: the goal and the rank ------------------------------------------------

void GoalResult::setup_goalRendering() {
    // The interstitial is prepared while the goal is shown, to be ready when endScene displays it.
    hz::Director::get().performInGameThread([] {
        hz::NendInterstitialModule::createNADInterstitial(build_settings::kAdApiKey, build_settings::kAdSpotId);
    });
    StageInfo* course = StageManager::getInstance()->getStageInfo();
    // The index is padded to two places with a space, so 3 is sent as " 3"; without a course it is
    // " 0".
    hz::FoxPlugin::addParameter("ClearStage", fmt::format("{:2d}", course ? int(course->getStageIndex()) : 0));
    hz::FoxPlugin::sendLtv(5830);
    hz::Sprite* goal = createPicture(kGoalSheet, kGoalPicture);
    goal->setPosition(160, 414);
    goal->setScale(6.0f);
    // The picture shrinks from 6 to 0.5 while it hops, rests a quarter of a second and then brings
    // in the rank. Until that call sets _waiting, update_goalRendering does nothing.
    goal->runAction(hz::Sequence::create(
        {hz::Spawn::create({hz::JumpTo::create(0.5f, goal->getPosition(), 60, 1), hz::ScaleTo::create(0.5f, 0.5f)}),
         hz::DelayTime::create(0.25f), hz::CallFunc::create([this] {
             _waiting = true;
             setup_goalRenderingRank();
         })}));
    addChild(goal, kPictureOrder);
}

void GoalResult::setup_goalRenderingRank() {
    // At least 1, since the logarithm below has no finite value for 0.
    const int rank = std::max(1, StageManager::getInstance()->getCurrentRank());
    // Rank 12 gives 1.08 + 1, cut to 2 digits; rank 100 gives 3.
    const int digits = int(std::log10(double(rank)) + 1);
    _countdown = kRankFrames;
    // Five copies of the rank lie on top of each other. The first is the faintest, opacity 51, and
    // starts last, after 0.25 s; the fifth is opaque and starts after 0.05 s, so the faint ones
    // trail behind it.
    for (int i = 0; i < 5; ++i) {
        auto place = [&](hz::Rect cut, float x) {
            hz::Sprite* sprite = createPicture(kGoalSheet, cut);
            sprite->setScale(5.0f);
            sprite->setAnchorPoint({0.5f, 0});
            sprite->setOpacity(std::uint8_t((51 * i + 51) % 256));
            sprite->setPosition(x, 284);
            setScaleFade(float(5 - i) * 0.05f, sprite);
            addChild(sprite, kPictureOrder);
        };
        // The row shifts with its length to stay near the middle. Rank 12 puts the suffix at 160 +
        // 32 = 192, the 2 at 136 and the 1 at 96; digits are 40 apart, the width of an 80 wide cut
        // at half scale.
        place(kRankSuffix, 160.0f + 16.0f * float(digits));
        for (int j = 0, power = 1; j < digits; ++j, power *= 10) {
            // Takes the digits from the right: for 12, j = 0 gives 12 % 10 = 2 and j = 1 gives (12
            // % 100) / 10 = 1. The digit also picks the column of the sheet.
            const int digit = (rank % (power * 10)) / power;
            place({80.0f * float(digit), 112, 80, 112}, 160.0f + 16.0f * float(digits - 1) - 40.0f * float(j + 1));
        }
    }
}

void GoalResult::setScaleFade(float delay, hz::Sprite* sprite) {
    if (!sprite) return;
    sprite->runAction(hz::Sequence::create({hz::DelayTime::create(delay), hz::ScaleTo::create(0.4f, 0.5f)}));
}

void GoalResult::update_goalRendering(float) {
    if (!_waiting) return;
    // The test uses the value before the decrement, so a count of 135 holds the rank for 135
    // updates and the next one moves on.
    if (_countdown-- > 0) return;
    _countdown = 0;
    _waiting = false;
    removeAllChildren();
    changeScene(1);
}

// ---- phase 1: score, experience, level-up ------------------------------------------

void GoalResult::setup_score() {
    TutorialManager* tutorial = TutorialManager::getInstance();
    // At this step the tutorial takes over and no panel is built. The setup is not run again, and
    // update_score stays idle because its labels do not exist.
    if (tutorial->getIsMainTutorial() && tutorial->isSelectedTutorial(20)) {
        tutorial->nextMainScene();
        return;
    }
    UserParameter& player = user();
    // Must come before anything below touches the player, or a failed save would roll back to
    // figures that already contain part of this race.
    keepBefore();
    MissionManager* missions = player.getMissionManager();
    // A separate copy of the statistics as they stood before the race's figures, used by
    // countShare to save a share on its own.
    if (missions) _deviceStatistics = MissionManager::parseMap(missions->createMap());
    StageManager* stage = StageManager::getInstance();
    const STAGE_GAIN_ITEM_STATUS gains = stage->getGainItems();
    const SkilManager::SkilStatus skills = SkilManager::getInstance()->getSkilStatus();
    _score = result_rules::scoreOf(stage->getMiddleResultRank(), stage->getCurrentRank(), gains, skills.scoreRevision);
    // The final silver goes back to the stage because the gains phase reads the gains again and
    // pays out from there. The local copy above still holds the old amount.
    stage->setGainItem_silverCoin(_score.finalSilver);

    playSE("hiba_17");
    addFadingDim(*this);
    _waiting = false;

    // The statistics of the race; they are saved with the rest of the result.
    if (missions) {
        if (gains.goldCoin >= 1) missions->addPickUpGoldCoinTotal(gains.goldCoin);
        if (gains.kiraRinaCd >= 1) missions->addPickUpKiraRinaCDTotal(gains.kiraRinaCd);
        if (gains.blackMany >= 1) missions->addPickUpBlackManyTotal(1);
        // Best values keep the larger of old and new, while totals add up: a best of 300 stays 300
        // after a race with 250, and the total grows by 250.
        missions->setBestPickUpSilverCoinTotal(std::max(missions->getBestPickUpSilverCoinTotal(), _score.finalSilver));
        missions->addPickUpSilverCoinTotal(_score.finalSilver);
        missions->setBestResultScore(std::max(missions->getBestResultScore(), _score.score));
        missions->setBestAbilityUpSkillUseCnt(
            std::max(missions->getBestAbilityUpSkillUseCnt(), skills.abilityUpSkillUseCnt));
        missions->setBestSpecialSkillUseCnt(std::max(missions->getBestSpecialSkillUseCnt(), skills.specialSkillUseCnt));
        missions->setBestRecoverySkillUseCnt(
            std::max(missions->getBestRecoverySkillUseCnt(), skills.recoverySkillUseCnt));
    }

    UserStageInfo* record = handedCourse();
    // The panel is built before the record is raised, so its best score row shows the best before
    // this race.
    buildScorePanel(record ? record->getBestScore() : 0, stage->getMiddleResultRank(), stage->getCurrentRank());
    if (record) record->setBestScore(std::max(record->getBestScore(), _score.score));

    const float c = cy();
    if (Character* runner = CharacterManager::getInstance()->getPlayer()) {
        if (hz::Sprite* drawn = runner->getCharacterSprite()) {
            // A copy is drawn from the runner's texture and cut, which leaves the racer itself in
            // its place on the course.
            hz::Sprite* copy = hz::Sprite::createWithTexture(drawn->getTexture(), drawn->getTextureRect());
            copy->setScale(drawn->getScale());
            copy->setPosition(220, c - 70);
            CharacterParameter* card = runner->getChParam();
            // The id is padded with spaces to four places: id 12 at rank 3 or better gives
            // "CH_RUN_  12_4", otherwise the name ends in 1. When the cache has no such animation
            // the copy stands still.
            const std::string name =
                fmt::format("CH_RUN_{:4d}_{}", card ? int(card->getCh_ID()) : 0, stage->getCurrentRank() <= 3 ? 4 : 1);
            if (hz::Animation* run = hz::AnimationCache::get().getAnimation(name))
                copy->runAction(hz::RepeatForever::create(hz::Animate::create(run)));
            addChild(copy);
        }
    }

    addPicture(*this, skin::kSkin1, kGaugeFrame, {115, c - 35})->setRotation(90);
    _gauge = addPicture(*this, skin::kSkin1, kGaugeBar, {75, c - 35});
    _gauge->setRotation(90);
    // Anchored at its lower edge before the turn, the bar grows from one end when its y scale
    // changes, instead of from the middle.
    _gauge->setAnchorPoint({_gauge->getAnchorPoint().x, 0});
    addPicture(*this, skin::kSkin1, kLevelBadge, {64, c - 35});

    StageInfo* course = stage->getStageInfo();
    _expCounter = player.getUserExp();
    _shownLevel = player.getUserLevel();
    // The bar measures from the total needed for the shown level, over the amount this level
    // takes.
    _levelBase = UserParameter::getUserLevelUpExpTotal(_shownLevel);
    _levelStep = UserParameter::getUserLevelUpExp(_shownLevel);
    // Without a course nothing is gained, and the target equals the present experience.
    const int gained = course ? result_rules::experienceOf(course->getStageRoadMax(), course->getExpMoDulus()) : 0;
    _targetExp = _expCounter + gained;
    _targetLevel = UserParameter::getUserLevelFormExp(_targetExp);
    // With 150 experience, a base of 100 and a step of 200 this is 50 / 200, or 25 %. The bar's
    // full length is scale 0.5, so it starts at 0.125. The lower limit of 1 keeps a zero step from
    // dividing by zero.
    const int percent = int(float(std::max(0, _expCounter - _levelBase)) / float(std::max(1, _levelStep)) * 100);
    _gauge->setScaleY(std::min(0.5f, float(percent) / 200.0f));
    const int oldLevel = player.getUserLevel();
    _window = nullptr;
    if (oldLevel < _targetLevel) openLevelUpWindow(oldLevel);
    // The player gets the final experience and level at once, and update_score just animates
    // towards them. Leaving the panel before the bar has arrived loses nothing.
    player.setUserExp(_targetExp);
    player.setUserLevel(_targetLevel);
    player.setPartyCost(UserParameter::getUserPartyCost(_targetLevel));
    _levelLabel = addLabel(*this, fmt::format("{}", _shownLevel), 28, {64, c - 35});
    _percentLabel = addLabel(*this, fmt::format("{}%", percent), 28, {115, c - 35});
    buildScoreButtons();
    // Starts on the gains' tables while the player looks at the score, so the next phase has less
    // to load at once.
    readGainMastersAhead();
}

void GoalResult::buildScorePanel(int bestBefore, int middleRank, int finalRank) {
    const float c = cy();
    addPanel(*this, {280, 376}, {160, c});
    addPicture(*this, kResultSheet, kScoreTitle, {160, c + 148});
    NumberSprite* digits = NumberSprite::create(kCountFrames);
    digits->setSprite({229, c + 138}, {0.5f, 0}, loadImage(kResultSheet), kScoreDigit, _score.score, 0, true);
    addChild(digits);
    addPicture(*this, kResultSheet, kScoreUnit, {259, c + 138})->setAnchorPoint({0.5f, 0});
    addPicture(*this, kResultSheet, kRowPlate, {160, c + 68});
    addCount(*this, bestBefore, "点", {150, c + 99}, false);
    addCount(*this, middleRank, "位", {180, c + 76}, true);
    addCount(*this, _score.middlePoints, "点", {291, c + 76}, true);
    addCount(*this, finalRank, "位", {180, c + 53}, true);
    addCount(*this, _score.finalPoints, "点", {291, c + 53}, true);
    // The cap applies to the shown count: 12000 coins read as 9999, and the score keeps its full
    // amount.
    addCount(*this, std::min(_score.finalSilver, 9999), "枚", {196, c + 32}, true);
    addCount(*this, _score.coinPoints, "点", {291, c + 32}, true);
    addCount(*this, _score.score, "点", {291, c + 7}, true);
}

void GoalResult::openLevelUpWindow(int oldLevel) {
    UserParameter& player = user();
    hz::FoxPlugin::addParameter("user_level", fmt::format("{}", _targetLevel));
    hz::FoxPlugin::sendLtv(5833);
    LevelUpWindow* window = LevelUpWindow::create([this] { removeLater(*this, _window); });
    if (window) {
        window->setUserLevelUp(oldLevel, _targetLevel, UserParameter::getUserPartyCost(oldLevel),
                               UserParameter::getUserPartyCost(_targetLevel), player.getUserTicket());
        _window = window;
        addChild(window, kWindowOrder);
    }
    // Tickets are raised to 5 and never lowered: 3 becomes 5, 7 stays 7. This comes after the
    // window has been given the count from before, and happens even if no window could be made.
    if (player.getUserTicket() < 5) player.setUserTicket(5);
}

void GoalResult::countShare() {
    // The share is saved at once, but on the statistics as the device holds
    // them: the race's own figures land only with the rest of the result.
    UserParameter& player = user();
    // The handle keeps the live statistics alive while the player's own reference points to the
    // device copy.
    hz::Handle<MissionManager> live = player.getMissionManager();
    if (!live) return;
    live->addPrideContribution(1);
    // Counted so that setup_connect can add the shares back after a rollback.
    ++_shares;
    if (!_deviceStatistics) return;
    _deviceStatistics->addPrideContribution(1);
    // The save writes whatever statistics the player holds, so the copy is put in for the call and
    // the live ones go back right after it. Left in place, the copy would lose the race's figures.
    player.setMissionManager(_deviceStatistics.get());
    Global::getInstance()->localSave_mission_manager();
    player.setMissionManager(live.get());
}

void GoalResult::buildScoreButtons() {
    const float c = cy();
    _phaseMenu = addMenu(*this, 1);
    auto open = [this](bool share) {
        if (windowOpen()) return;
        playYesSound();
        // Both windows share this callback: it takes the window down and gives the menu its colour
        // back.
        auto closed = [this] {
            removeLater(*this, _window);
            tintMenu(_phaseMenu, false);
        };
        if (share) {
            PrideContributionWindow* window = PrideContributionWindow::create(closed, _score.score);
            if (window) window->setShareCounter([this] { countShare(); });
            _window = window;
        } else {
            _window = StageRecordWindow::create(closed);
        }
        // If the window could not be made, the menu stays white and usable.
        if (!_window) return;
        tintMenu(_phaseMenu, true);
        addChild(_window, kWindowOrder);
    };
    addButton(*_phaseMenu, kResultSheet, kRecordButton, [open](hz::Node*) { open(false); }, {100, c - 90});
    addButton(*_phaseMenu, kResultSheet, kShareButton, [open](hz::Node*) { open(true); }, {100, c - 150});
    addButton(*_phaseMenu, kResultSheet, kNextButton,
              [this](hz::Node*) {
                  if (windowOpen()) return;
                  playYesSound();
                  removeAllChildren();
                  // These point at children that were just removed, and update_score and
                  // setup_connect test such pointers before using them.
                  _levelLabel = nullptr, _percentLabel = nullptr, _gauge = nullptr, _phaseMenu = nullptr;
                  changeScene(2);
              },
              {220, c - 150});
}

void GoalResult::update_score(float) {
    if (!_levelLabel || !_percentLabel || !_gauge) return;
    // One point of experience is counted per frame until the target is reached.
    if (_expCounter++ >= _targetExp) return;
    const int progress = std::max(0, _expCounter - _levelBase);
    const float share = float(progress) / float(std::max(1, _levelStep));
    _percentLabel->setString(fmt::format("{}%", std::min(100, int(share * 100))));
    _gauge->setScaleY(std::min(0.5f, share * 0.5f));
    // With a base of 100 and a step of 50, a count of 150 fills the bar: the level goes up, the
    // base becomes 150 and the bar starts again at 0. One level at most is passed per frame, which
    // is enough as the count rises by one.
    if (progress >= _levelStep) {
        playSE("hiba_15");
        ++_shownLevel;
        _levelBase += _levelStep;
        _levelStep = UserParameter::getUserLevelUpExp(_shownLevel);
        _levelLabel->setString(fmt::format("{}", _shownLevel));
        _percentLabel->setString("0%");
        _gauge->setScaleY(0);
    }
}

// ---- phase 2: what was gained -------------------------------------------------------

void GoalResult::setup_gainItem() {
    UserParameter& player = user();
    StageManager* stage = StageManager::getInstance();
    const STAGE_GAIN_ITEM_STATUS gains = stage->getGainItems();
    addFadingDim(*this);
    _waiting = false;
    // Coins are paid in memory here and reach the device with the save. The silver is the final
    // amount set in the score phase.
    player.addGoldCoin(gains.goldCoin);
    player.addSilverCoind(gains.silverCoin);
    // Reads at once whatever the read-ahead has not finished, since the albums are needed right
    // below.
    readGainMasters(3);
    const auto& albums = _gainMasters.albums;

    // The rival cards: a 6 % chance a rival that can drop one; a course whose
    // rivals drop nothing owes nothing.
    std::vector<std::pair<int, float>> rivals;
    StageInfo* course = stage->getStageInfo();
    if (course)
        for (long i = 0; i < course->getStageRivalCharacterLength(); ++i)
            if (auto* rival = course->getStageRivalCharacters<RivalCharacter>(i))
                if (rival->getChParam()) rivals.emplace_back(int(rival->getChParam()->getCh_ID()), rival->getDrop());
    // The two ranks decide how many cards are owed. The random source is passed in, so the rule
    // itself holds no generator.
    _drawnCards =
        result_rules::drawCards(result_rules::cardsOwed(stage->getMiddleResultRank(), stage->getCurrentRank()), rivals,
                                [] { return lrand48(); });

    const int icons = int(_drawnCards.size() + gains.items.size());
    std::vector<int> knownAlbums;
    // Ids unknown to the album table are dropped. Repeated ids stay, because each pick-up counts
    // as a level of its own.
    for (int id : gains.bondsAlbumIds)
        if (albums.count(id)) knownAlbums.push_back(id);
    // Rounds up: four albums make (4 + 3) / 4 = 1 row, five make 2.
    const int albumRows = (int(knownAlbums.size()) + kIconsPerRow - 1) / kIconsPerRow;
    const int rows = albumRows + (icons > 0 ? icons / kIconsPerRow + 1 : 0);
    const float c = cy();
    const float panelHeight = rows <= 1 ? 260 : 400;
    const float half = (panelHeight - 24) / 2;
    // With nothing to show, the save starts within this same update. The phase stays at 2, whose
    // per-frame step is empty, so nothing interferes with it.
    if (knownAlbums.empty() && icons == 0) {
        removeAllChildren();
        addDimLayer(*this);
        setup_connect();
        return;
    }
    addPanel(*this, {280, panelHeight - 24}, {160, c});
    addPicture(*this, kResultSheet, kScoreTitle, {160, c + half - 40});
    addPicture(*this, kResultSheet, kGainsTitle, {160, c + half - 40});
    // Up to three rows lift the first one so that the block stays centred: one row starts at c,
    // two at c + 45, three at c + 90.
    const float baseY = c + 45.0f * float(std::min(rows, 3) - 1);
    _iconMenu = addMenu(*this, 1);
    auto badge = [this](hz::Vec2 at) { addPicture(*this, kResultSheet, kNewBadge, at + hz::Vec2(0, 26), 0.5f, 2); };

    // Albums, in rows of four: each one granted, the fifth and later too.
    std::vector<int> newAlbums;
    auto isNew = [](const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    auto openIcon = [this](hz::Node* icon) { openViewer(icon); };
    for (std::size_t j = 0; j < knownAlbums.size(); ++j) {
        const int id = knownAlbums[j];
        BondAlbum* master = albums.at(id).get();
        const hz::Vec2 at = result_rules::albumPlace(int(j), int(knownAlbums.size()), baseY);
        hz::MenuItemSprite* icon =
            addIconButton(*_iconMenu, master->getFilePath(), master->getSrc(), at, kAlbumSize, openIcon);
        icon->setTag(kAlbumIcon);
        // The tag and this object belong together: openViewer casts the object according to the
        // tag.
        icon->setUserObject(master);
        if (UserBondAlbum* owned = player.searchUserBondAlbum(id)) {
            // A false answer means the level could not be raised, and the pick-up is turned into
            // silver instead.
            if (!owned->addLevel(1)) {
                player.addSilverCoind(owned->getChangeSilverCoinValue());
                notices().entryBreakAlbum(owned);
            } else {
                notices().entryLimitAlbum(owned);
                if (MissionManager* missions = player.getMissionManager())
                    missions->setBestAlbumLevel(std::max(missions->getBestAlbumLevel(), owned->getLevel()));
            }
            // When the same album is picked up twice in a race, the first makes it and the second
            // finds it owned and raises its level. This gives the second icon its badge as well.
            if (isNew(newAlbums, id)) badge(at);
        } else {
            UserBondAlbum* album = UserBondAlbum::create();
            album->setAlbumID(id);
            album->setLevel(1);
            // Taken from the count before the album is added: with four owned, the new record gets
            // 5.
            album->setUserRecordID(int(player.getUserBondAlbums().size()) + 1);
            player.addUserBandAlbum(album);
            newAlbums.push_back(id);
            badge(at);
        }
    }
    _shownAlbums = int(knownAlbums.size());

    const float rowY = knownAlbums.empty() ? baseY : baseY - 60.0f * float(albumRows - 1) - 90.0f;
    addGainedIcons(icons, rowY);

    _phaseMenu = addMenu(*this, 3);
    addButton(*_phaseMenu, kResultSheet, kNextButton, [this](hz::Node*) { leaveGains(); }, {160, c - half + 50});
    if (!knownAlbums.empty()) TutorialManager::getInstance()->isSubTutorial_Bond_Album();
}

void GoalResult::addGainedIcons(int icons, float rowY) {
    UserParameter& player = user();
    const STAGE_GAIN_ITEM_STATUS gains = StageManager::getInstance()->getGainItems();
    readGainMasters(3);
    const auto& cards = _gainMasters.cards;
    const auto& items = _gainMasters.items;
    auto badge = [this](hz::Vec2 at) { addPicture(*this, kResultSheet, kNewBadge, at + hz::Vec2(0, 26), 0.5f, 2); };
    auto itemAt = gains.items.begin();
    for (int i = 0; i < icons; ++i) {
        // Centres each row on 160 by its own length. With six icons, the fifth and sixth share the
        // second row at 127.5 and 192.5, and that row lies 90 lower; a full row starts at 62.5.
        const hz::Vec2 at(160.0f - 32.5f * float(std::min(icons - 1 - (i / 4) * 4, 3)) + 65.0f * float(i % 4),
                          rowY - 90.0f * float(i / 4));
        hz::MenuItemSprite* frame = addIconButton(*_iconMenu, kResultSheet, kIconFrame, at, kIconSize,
                                                  [this](hz::Node* icon) { openViewer(icon); });
        // The drawn cards fill the first places and the items follow, so the index alone tells
        // which kind an icon is.
        if (i < int(_drawnCards.size())) {
            const int id = _drawnCards[std::size_t(i)];
            auto found = cards.find(id);
            // The frame is already on the screen and stays empty. It has no object attached, so
            // openViewer ignores a tap on it.
            if (found == cards.end()) continue;
            CharacterParameter* master = found->second.get();
            _cardMasters.pushBack(master);
            addPictureSized(*this, master->getFaceImgName(), master->getFaceIconRect(), at, kIconSize, 1);
            CharacterUserParameter* owned = player.searchUserCharacter_chID(id);
            // A card drawn twice is new once: the second breaks its limit.
            const bool drawnNew = owned == nullptr;
            if (owned) {
                // When the limit cannot be raised further, the card is paid out in silver and a
                // different notice is queued.
                if (!owned->addChLevelLimit(1, master->getRare())) {
                    player.addSilverCoind(CharacterUserParameter::getChangeSilverCoinValue(master));
                    notices().entryBreakCharacter(owned);
                } else {
                    notices().entryLimitCharacter(owned);
                }
            } else {
                grants::grantCard(player, id, 1, grants::Unknown::Drop);
                // Looked up again because the pointer was null before the grant, and the icon
                // needs the new record for its viewer.
                owned = player.searchUserCharacter_chID(id);
            }
            frame->setTag(kCardIcon);
            frame->setUserObject(owned);
            if (drawnNew) badge(at);
        } else {
            // The iterator moves on before the lookup, so an unknown id uses up its own place and
            // the items after it stay in step with their icons.
            const int id = (itemAt++)->first;
            auto found = items.find(id);
            if (found == items.end()) continue;
            ItemInfo* master = found->second.get();
            _itemMasters.pushBack(master);
            addPictureSized(*this, master->getImgName(), master->getSrc(), at, kIconSize, 1);
            // Asked before the grant; afterwards the item would count as owned every time and no
            // badge would appear.
            const bool owned = player.searchUserItem(id) != nullptr;
            // One of each item picked up, however many times.
            grants::grantItem(player, id, 1, grants::Unknown::Drop);
            frame->setTag(kItemIcon);
            frame->setUserObject(master);
            if (!owned) badge(at);
        }
    }
}

void GoalResult::readGainMasters(int count) {
    // The count is how many of the three tables should be read in total, not how many more. With
    // one read, 3 reads the cards and the items; with all read, any call does nothing.
    for (; _gainMasters.read < std::min(count, 3); ++_gainMasters.read) {
        switch (_gainMasters.read) {
            case 0:
                _gainMasters.albums =
                    readMasters<BondAlbum>("json/datas/json_bond_album_datas.json", JsonParse::bondAlbum_jsonParser);
                break;
            case 1:
                _gainMasters.cards = readMasters<CharacterParameter>("json/datas/json_character_datas.json",
                                                                     JsonParse::character_jsonParser);
                break;
            default:
                _gainMasters.items =
                    readMasters<ItemInfo>("json/datas/json_item_datas.json", JsonParse::item_jsonParser);
                break;
        }
    }
}

void GoalResult::readGainMastersAhead() {
    if (_gainMasters.read >= 3) return;
    // Each task reads one table and queues the next, which spreads the loading out. The handle
    // keeps this object alive until the task runs, and _ended stops the chain. If the gains phase
    // has read everything meanwhile, the next call ends at the test above.
    hz::Handle<GoalResult> self(this);
    hz::Director::get().performInGameThread([self] {
        if (self->_ended) return;
        self->readGainMasters(self->_gainMasters.read + 1);
        self->readGainMastersAhead();
    });
}

LimitBreakManager& GoalResult::notices() {
    // Made on first use, so a null field means that no notice was queued; leaveGains relies on
    // that. The empty callback is replaced there.
    if (!_limitBreak) _limitBreak = LimitBreakManager::create([] {});
    return *_limitBreak;
}

// Finds cards among those drawn in this result, and gives null for any other id.
CharacterParameter* GoalResult::searchChParam(int id) const {
    for (CharacterParameter* card : _cardMasters)
        if (int(card->getCh_ID()) == id) return card;
    return nullptr;
}

ItemInfo* GoalResult::searchItemInfo(int id) const {
    for (ItemInfo* item : _itemMasters)
        if (item->getItemID() == id) return item;
    return nullptr;
}

void GoalResult::openViewer(hz::Node* icon) {
    // An icon without an object, an open viewer, a running save or a notice on show each make the
    // tap do nothing.
    if (!icon || !icon->getUserObject() || _viewer || _saving || (_limitBreak && _limitBreak->getIsAction())) return;
    playYesSound();
    auto closed = [this] {
        removeLater(*this, _viewer);
        if (_phaseMenu) _phaseMenu->setVisible(true);
    };
    hz::Layer* page = nullptr;
    switch (icon->getTag()) {
        case kAlbumIcon:
            // The card table is parsed at the first album opened and kept for the later ones.
            if (_cardRows.empty())
                _cardRows = JsonParse::character_jsonParser(
                    JsonParse::loadZipJsonFile("json/datas/json_character_datas.json", JsonParse::kMasterArchive));
            page = AlbumViewerScene::create(closed, static_cast<BondAlbum*>(icon->getUserObject()), _cardRows);
            break;
        case kCardIcon:
            page = CharacterSelectScene::create(
                static_cast<CharacterUserParameter*>(icon->getUserObject())->getUserRecordID(), closed, false, true);
            break;
        case kItemIcon:
            page = ItemViewer::create(
                static_cast<ItemInfo*>(icon->getUserObject()), [closed](bool) { closed(); }, false);
            break;
        default:
            break;
    }
    // If no page could be made, the gains stay as they are with their menu visible.
    if (!page) return;
    _viewer = page;
    addChild(page, kViewerOrder);
    if (_phaseMenu) _phaseMenu->setVisible(false);
}

void GoalResult::update_gainItem(float) {}

void GoalResult::leaveGains() {
    if (windowOpen()) return;
    playYesSound();
    // Keeps a second tap from starting the notices or the save again.
    _phaseMenu->setEnabled(false);
    tintMenu(_phaseMenu, true);
    if (hz::Handle<LimitBreakManager> queue = _limitBreak) {
        queue->setTag(kNoticeQueueTag);
        queue->setFinishCallback([this] {
            // Inside the last notice's close: the queue goes on the next frame.
            hz::Handle<hz::Layer> done = _limitBreak.get();
            _limitBreak = nullptr;
            removeLater(*this, done);
            hz::Handle<GoalResult> self(this);
            hz::Director::get().performInGameThread([self] { self->afterGains(); });
        });
        addChild(queue, kNoticeQueueOrder);
        // A false answer means there is nothing to play. The queue is taken out again and the
        // result goes straight on.
        if (queue->startAction()) return;
        queue->removeFromParent();
        _limitBreak = nullptr;
    }
    afterGains();
}

void GoalResult::afterGains() {
    UserStageInfo* record = handedCourse();
    // Event courses clear the screen for the reward exchange. Otherwise the gains stay visible
    // behind the save.
    if (record && record->getIsEventStage()) {
        removeAllChildren();
        _phaseMenu = nullptr;
        changeScene(3);
    } else {
        changeScene(4);
    }
}

// ---- phase 3: event rewards ----------------------------------------------------------

void GoalResult::setup_missionRecipt() {
    // The exchange leads on to the save when it finishes; if it cannot be made, the save is armed
    // directly so the chain does not stop here.
    if (EventRewardExchange* exchange = EventRewardExchange::create(handedCourse(), [this] { changeScene(4); }))
        addChild(exchange);
    else
        changeScene(4);
}

void GoalResult::update_missionRecipt(float) {}

// ---- phase 4: the save ------------------------------------------------------------------

void GoalResult::setup_connect() {
    // The save can be entered from the empty gains phase as well as from phase 4. The flag is not
    // reset afterwards, so it runs once per result.
    if (_saving) return;
    _saving = true;
    if (_phaseMenu) _phaseMenu->setEnabled(false);
    if (UserStageInfo* record = handedCourse()) {
        record->setIsCleard(true);
        record->setIsPlayed(true);
        const int rank = StageManager::getInstance()->getCurrentRank();
        // A best rank of 0 means none yet and has to be replaced outright, as the minimum would
        // keep it at 0. After that the smaller rank wins: 3 stays 3 after a fifth place.
        record->setBestRank(record->getBestRank() == 0 ? rank : std::min(record->getBestRank(), rank));
    }
    // All of the race's blocks land together, or none does and memory goes
    // back to what the device holds.
    const std::initializer_list<SaveBlock> blocks{SaveBlock::usi, SaveBlock::ui,   SaveBlock::umm, SaveBlock::uc,
                                                  SaveBlock::ud,  SaveBlock::uccp, SaveBlock::uba};
    // Runs after the course's marks above are set, so they are written along with the rest.
    const bool saved = _before ? _before->save(blocks) : Global::getInstance()->localSave_blocks(blocks);
    if (!saved && _before) restoreBefore();
    _before.reset();
    if (!saved) {
        // The shares of this result stand on the device already.
        if (MissionManager* missions = user().getMissionManager()) missions->addPrideContribution(_shares);
        addNotice(*this, createMessageNotice("結果を保存できませんでした。\nホームに戻ります。", [this] {
            playYesSound();
            endScene();
        }));
        return;
    }
    ZUZAzuvaveManager* backend = ZUZAzuvaveManager::getInstance();
    // These callbacks hold a plain pointer to this object, so endScene and the destructor clear
    // them before it can go.
    backend->setCallbacks(
        [this](int) { saveFinished(); },
        [this](int) {
            // The device holds the result; the service keeps its older copy until the next save.
            ZUZAzuvaveManager::getInstance()->reset();
            addNotice(*this, createMessageNotice("結果は端末に保存しました。\nサーバーへの保存は\n次の通信で行います。",
                                                 [this] {
                                                     playYesSound();
                                                     endScene();
                                                 }));
        });
    // Offline, the device's save stands: the player may go on without the service.
    backend->setErrorWayOn(ServiceSave::kGoOnText, [this] { endScene(); });
    // When no request could be started no answer will come, so the result is closed from here as
    // if the save had finished.
    if (!backend->connect_save_user_data()) saveFinished();
}

void GoalResult::update_connect(float) {}

void GoalResult::keepBefore() {
    UserParameter& player = user();
    _before = std::make_unique<grants::Snapshot>(player);
    _albumsBefore = player.getUserBondAlbums();
    _albumLevelsBefore.clear();
    // The list shares its albums with the player, and a gain raises a level in place. Keeping the
    // list alone would not bring the old levels back, so they are stored beside it in the same
    // order.
    for (UserBondAlbum* album : _albumsBefore) _albumLevelsBefore.push_back(album->getLevel());
    if (UserStageInfo* record = handedCourse())
        _courseBefore = {record->getIsPlayed(), record->getIsCleard(), record->getBestRank(), record->getBestScore()};
}

// What the grants' snapshot does not cover: the albums and the course's marks.
void GoalResult::restoreBefore() {
    UserParameter& player = user();
    // Putting the old list back drops the albums added in this race; the loop below then undoes
    // the raised levels of those that were there before.
    player.getUserBondAlbums() = _albumsBefore;
    for (std::size_t i = 0; i < _albumsBefore.size(); ++i) _albumsBefore[i]->setLevel(_albumLevelsBefore[i]);
    if (UserStageInfo* record = handedCourse()) {
        record->setIsPlayed(_courseBefore.played);
        record->setIsCleard(_courseBefore.cleared);
        record->setBestRank(_courseBefore.bestRank);
        record->setBestScore(_courseBefore.bestScore);
    }
}

void GoalResult::saveFinished() {
    ZUZAzuvaveManager::getInstance()->reset([this] { endScene(); });
}

void GoalResult::endScene() {
    // Several ways lead here, among them the notices, the offline choice and the finished save.
    // The flag lets the first one through and ignores the rest.
    if (_ended) return;
    _ended = true;
    ZUZAzuvaveManager* backend = ZUZAzuvaveManager::getInstance();
    backend->clearCallbacks();
    // Lies above the pictures and windows of the result, whose orders are around 900000.
    addChild(hz::ColorLayer::create({0, 0, 0, 255}), 1000000);
    hz::Director::get().performInGameThread([] { hz::NendInterstitialModule::showNADInterstitialView(); });
    if (backend->getParent()) backend->removeFromParentAndCleanup(true);
    // The caches are emptied a piece a frame under the black cover before
    // the home screen's pictures load.
    hz::Director::get().performInGameThread([] { TestRun::purgeCaches([] { HomeScene::goHome(); }); });
}
