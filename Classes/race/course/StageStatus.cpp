// The status display of the race (the frame, the distance as text and as a
// gauge, the course map, the rank, the pick-up counters, the chain display,
// the game speed and the speed meter) and the set-up of the goal area.
#include <fmt/format.h>
#include <algorithm>

#include "animation/ActionGroups.h"
#include "animation/Actions.h"
#include "data/master/StageChip.h"
#include "data/player/CharacterUserParameter.h"
#include "graphics/Sprite.h"
#include "race/course/ReactionManager.h"
#include "race/course/StageManager.h"
#include "race/racers/Character.h"
#include "race/racers/CharacterManager.h"
#include "race/racers/RacerSprites.h"
#include "race/racers/RivalCharacter.h"
#include "scenes/tutorial/TutorialManager.h"
#include "text/Label.h"
#include "ui/AudioManager.h"
#include "ui/ScreenParts.h"
#include "ui/SimpleToast.h"

namespace {

constexpr const char* kStatusSheet = "system/win_sta_01.png";
constexpr const char* kRaceSheet2 = "system/obj_race_02.png";
// The goal marker is drawn above the middle marker, and both above the frame, bars and icons, so a
// marker on the edge of a bar is not hidden by a piece added after it.
constexpr int kStatusOrder = 800000;
constexpr int kMiddleMarkOrder = 800001;
constexpr int kGoalMarkOrder = 800002;
constexpr int kSpeedMeterOrder = 406000;
constexpr hz::Rect kMarker{208, 112, 88, 8};
constexpr hz::Rect kBars[3] = {{96, 112, 40, 96}, {48, 112, 40, 96}, {96, 112, 40, 96}};
constexpr hz::Rect kIcons[3] = {{222, 65, 40, 45}, {178, 65, 40, 45}, {132, 65, 40, 45}};
constexpr float kCounterIconX[4] = {224, 352, 416, 288};
constexpr hz::Rect kGoalAreaBanner{0, 336, 640, 112};
constexpr float kGaugeTop = 67.5f;

float visibleTop() { return visibleOrigin().y + visibleSize().height; }

// Once added, the sprite belongs to ui. Callers that keep the returned pointer, as for the gauge
// fills and the course bars, hold it without owning it and rely on ui outliving their use of it.
hz::Sprite* piece(hz::Node& ui, hz::Rect cut, hz::Vec2 scale, hz::Vec2 at, int z = kStatusOrder) {
    hz::Sprite* sprite = createPicture(kStatusSheet, cut);
    sprite->setScale(scale.x, scale.y);
    sprite->setPosition(at);
    ui.addChild(sprite, z);
    return sprite;
}

// Text is made at the full font size and shown at half scale, so a size of 30 appears as 15. Code
// that places a label by its content width has to allow for that scale.
hz::Label* statusLabel(hz::Node& ui, const std::string& text, float size, hz::Vec2 at, hz::TextHAlignment align,
                       bool shadow, hz::Vec2 anchor = {0.5f, 0.5f}) {
    hz::Label* label = hz::Label::createWithTTF(text, kGameFont, size);
    label->setAlignment(align);
    label->enableOutline({0, 0, 0, 255}, 2);
    if (shadow) label->enableShadow();
    label->setScale(0.5f);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    ui.addChild(label, kStatusOrder);
    return label;
}

}  // namespace

// Builds the display under ui and keeps the pieces that later steps change. A null ui builds
// nothing. Without a course the frame, gauge, speed meter and labels are still made, but the map,
// markers, counter icons and chain sprites are not, and the result is false.
bool StageManager::createStageStatus(hz::Node* ui) {
    if (!ui) return false;
    const float top = visibleTop();
    piece(*ui, {96, 272, 160, 32}, {0.5f, 0.5f}, {90, top - 16});
    piece(*ui, {0, 231, 205, 21}, {0.390244f, 0.5f}, {91, top - 30});
    piece(*ui, {128, 32, 93, 32}, {0.5f, 0.5f}, {28, top - 57});
    piece(*ui, {128, 0, 80, 32}, {0.5f, 0.5f}, {28, top - 340});
    const float g = top - 198.5f;
    // The map's frame uses the centre cut to a whole number while the gauge's frame keeps the
    // half: with top at 568, g is 369.5 and G is 369.
    const float G = float(int(g));
    piece(*ui, {48, 0, 29, 20}, {0.5f, 1.0f}, {42, g + 125});
    piece(*ui, {48, 20, 29, 56}, {0.5f, 4.107143f}, {42, g});
    piece(*ui, {48, 76, 29, 20}, {0.5f, 1.0f}, {42, g - 125});
    const hz::Rect fills[3] = {{96, 0, 17, 20}, {96, 20, 17, 56}, {96, 76, 17, 20}};
    // The fills start with a vertical scale of 0 and so show nothing until update_stageStatus
    // gives them a height and a place.
    for (int i = 0; i < 3; ++i) _gaugeFill[std::size_t(i)] = piece(*ui, fills[i], {0.5f, 0}, {42, g + 133});
    piece(*ui, {144, 112, 52, 20}, {0.571429f, 1.0f}, {20, G + 125});
    piece(*ui, {144, 132, 52, 56}, {0.571429f, 230.0f / 56.0f}, {20, G});
    piece(*ui, {144, 188, 52, 20}, {0.571429f, 1.0f}, {20, G - 125});
    _speedMeter = SpeedMeter::create();
    ui->addChild(_speedMeter, kSpeedMeterOrder);
    if (!_course) {
        addStatusLabels(*ui);
        return false;
    }

    // The course map: one bar per run of chips of one course type.
    float y = top - 66.5f;
    _courseLayers.clear();
    int lastNonGoal = 0;
    const long chips = _course->getStageChipLength();
    // Each pass takes one whole run of equal types and i jumps by its length: types 0 0 0 1 1 2
    // give layers of 3, 2 and 1 chips. The run holds at least the chip at i, so the walk moves on
    // each time.
    for (long i = 0; i < chips;) {
        const int type = int(_course->getStageChip(i)->getCourseIndex());
        long length = 0;
        while (i + length < chips && int(_course->getStageChip(i + length)->getCourseIndex()) == type) ++length;
        // The marker is placed before the run's height is taken off y, which puts it on the upper
        // edge of the goal's bar. The goal run borrows the bar of the last other type, so
        // lastNonGoal has to be up to date before barType is chosen.
        if (type == 2)
            piece(*ui, kMarker, {0.5f, 0.5f}, {20, y}, kGoalMarkOrder);
        else
            lastNonGoal = type;
        const float h = race_rules::courseBarScale(chips, length);
        const float H = 96.0f * h;
        const int barType = type == 2 ? lastNonGoal : std::clamp(type, 0, 1);
        hz::Sprite* bar = piece(*ui, kBars[barType], {0.6f, h}, {20, y - H / 2});
        // An icon 45 high at scale 0.5 needs 22.5, so shorter bars shrink theirs to fit. With h at
        // 0.2 the bar is 19.2 high and the icon 9.
        const float iconScale = H < 22.5f ? std::min(0.6f, h) : 0.5f;
        hz::Sprite* icon = piece(*ui, kIcons[std::clamp(type, 0, 2)], {iconScale, iconScale}, {20, y - H / 2});
        y -= H;
        _courseLayers.push_back({bar, icon, type, float(length) * kChipLength});
        i += length;
    }
    if (!_courseLayers.empty()) {
        // Taking the first run's type here keeps update_stageCource from treating the start of the
        // race as a change of course, with a toast and a move to the next bar.
        _courseType = unsigned(_courseLayers[0].courseType);
        _blinkingLayer = 0;
        blinkCourseLayer();
    }
    // The whole road spans 270 units of the map, so a middle result at 5000 of 10000 lies 135
    // below the start. The lower bound of 1 prevents a division by zero.
    const float roadMax = float(std::max(1u, _course->getStageRoadMax()));
    piece(*ui, kMarker, {0.5f, 0.5f}, {20, top - 66.5f - 270.0f / roadMax * float(_course->getStageMiddleResult())},
          kMiddleMarkOrder);
    for (std::size_t i = 0; i < 4; ++i)
        _counterIcons[i] = piece(*ui, {kCounterIconX[i], 0, 64, 64}, {0.5f, 0.5f}, {16, top - 370 - 32 * float(i)});
    _counterIcons[3]->setVisible(false);
    for (auto& sprite : _chainSprites) {
        sprite = createPicture(kRaceSheet2, {0, 0, 0, 0});
        sprite->setScale(0.1875f);
        sprite->setVisible(false);
        ui->addChild(sprite, kStatusOrder);
    }
    addStatusLabels(*ui);
    return true;
}

// The labels come after the pictures of the same drawing order, so that the
// display draws its sheet and its font in two runs rather than many.
void StageManager::addStatusLabels(hz::Node& ui) {
    const float top = visibleTop();
    _distanceLabel = statusLabel(ui, "  0m", 30, {0, top - 44}, hz::TextHAlignment::Center, true);
    // At half scale with a centred anchor, a quarter of the content width is half the width shown,
    // so the left edge stays at 51: a width of 60 gives x = 66 and shows 30 units, from 51 to 81.
    _distanceLabel->setPositionX(_distanceLabel->getContentSize().width * 0.25f + 51);
    _rankSuffixLabel = statusLabel(ui, "位", 40, {182, top - 30}, hz::TextHAlignment::Center, true);
    _rankLabel = statusLabel(ui, "1", 68, {160, top - 28}, hz::TextHAlignment::Right, true, {1, 0.5f});
    for (std::size_t i = 0; i < 4; ++i)
        _counterLabels[i] =
            statusLabel(ui, "  0", 28, {50, top - 370 - 32 * float(i)}, hz::TextHAlignment::Center, false);
    _counterLabels[3]->setVisible(false);
    refreshCounters();
    _gameSpeedLabel =
        statusLabel(ui, "x1", 68, {5, visibleOrigin().y + 20}, hz::TextHAlignment::Right, true, {0, 0.5f});
    _gameSpeedLabel->setTextColor({255, 0, 0, 255});
    _gameSpeedLabel->setVisible(false);
}

// Blinks about once a second without end. The action is kept so that update_stageCource can stop
// it on this bar before the next one starts.
void StageManager::blinkCourseLayer() {
    if (_courseLayers.empty()) return;
    hz::Sprite* bar = _courseLayers[std::size_t(_blinkingLayer)].bar;
    if (!bar) return;
    _blinkAction = hz::RepeatForever::create(hz::Blink::create(10.0f, 10));
    bar->runAction(_blinkAction);
}

bool StageManager::update_stageStatus() {
    if (!_course || !_gaugeFill[0] || !_gaugeFill[1] || !_gaugeFill[2] || !_distanceLabel) return false;
    race_rules::GaugeFill fill = race_rules::progressGauge(_distance, _course->getStageRoadMax());
    const float T = visibleTop() - kGaugeTop;
    // The column hangs from T, with m as the centre of its middle part. For a cap of 20 and a
    // middle of 56, m is T - 48, the caps are centred at T - 10 and T - 86, and the column ends at
    // T - 96.
    const float m = T - (fill.cap + fill.middle * 0.5f);
    _gaugeFill[0]->setScaleY(fill.cap / 20);
    _gaugeFill[0]->setPositionY(m + fill.middle * 0.5f + fill.cap * 0.5f);
    _gaugeFill[1]->setScaleY(fill.middle / 56);
    _gaugeFill[1]->setPositionY(m);
    _gaugeFill[2]->setScaleY(fill.cap / 20);
    _gaugeFill[2]->setPositionY(m - fill.middle * 0.5f - fill.cap * 0.5f);
    const std::string text = race_rules::distanceText(_distance);
    if (_distanceLabel->getString() != text) {
        _distanceLabel->setString(text);
        _distanceLabel->setPositionX(_distanceLabel->getContentSize().width * 0.25f + 51);
    }
    return true;
}

// After the goal the rank is frozen, on the label and in _currentRank alike. The middle result and
// the goal both read _currentRank, so this has to run before them in a step.
void StageManager::update_characterRank() {
    if (_goal || !_rankLabel || !_rankSuffixLabel) return;
    int rank =
        TutorialManager::getInstance()->getIsMainTutorial() ? 1 : CharacterManager::getInstance()->getPlayerRank();
    setLabel(_rankLabel, fmt::format("{}", rank));
    _rankSuffixLabel->setPositionX(rank <= 9 ? 185.0f : 205.0f);
    _currentRank = rank;
}

void StageManager::changeGameSpeed(int speed) { setLabel(_gameSpeedLabel, fmt::format("x{}", speed)); }

// Needs a course, which update has checked before it gets here through update_stageCource.
// _goalArea then keeps the speed meter hidden and stops the notices of the next course type.
void StageManager::setup_goalArea() {
    TutorialManager::getInstance()->isSubTutorial_Goal_Area();
    _goalAreaStartWave = _distance;
    _goalArea = true;
    for (std::size_t i = 0; i < 4; ++i) {
        if (_counterLabels[i]) _counterLabels[i]->setVisible(false);
        if (_counterIcons[i]) _counterIcons[i]->setVisible(false);
    }
    if (_gameSpeedLabel) _gameSpeedLabel->setVisible(true);
    AudioManager::getInstance()->stopBGM();
    AudioManager::getInstance()->playBGM("BGM03", true);
    showToast(screenCentre(), kRaceSheet2, kGoalAreaBanner, {320, 52}, {0, 2});
    CharacterManager* team = CharacterManager::getInstance();
    team->setTouchable(false);
    team->setSlideTouch(false);
    team->closedFaceIcon();
    // The first two party members trade places: member 1 goes to position 0 and becomes the
    // player's character, while member 0 goes to position 1.
    Character* assist = team->getPlayerTeamPartyCharacter(1);
    if (assist) {
        assist->changePosition(0);
        assist->setChMBasePosition(160, assist->getChMBasePosition().y);
        assist->setIsGoalAreaRendition(true);
    }
    if (Character* ace = team->getPlayerTeamPartyCharacter(0)) {
        ace->changePosition(1);
        // The link is cut on both sides, so that neither racer still refers to the other, before
        // the one behind is tagged as withdrawn and its drawn stamina emptied.
        if (Character* behind = ace->getBackCharacter()) {
            ace->setBackCharacter(nullptr);
            behind->setFrontCharacter(nullptr);
            behind->setTeamPositionNo(0);
            behind->setTag(Character::kWithdrawnTag);
            if (CharacterUserParameter* owned = behind->card()) owned->setDrawStamina(0);
        }
    }
    team->setPlayer(assist);
    if (ReactionManager* reactions = ReactionManager::peekInstance()) {
        reactions->checkReaction(3, 3, 0);
        reactions->checkReaction(4, 3, 0);
    }
    for (long i = 0; i < _course->getStageRivalCharacterLength(); ++i) {
        auto* rival = _course->getStageRivalCharacters<RivalCharacter>(i);
        // The cast gives null both when nobody is behind and when the one behind is no
        // RivalCharacter, so one test covers both cases.
        auto* behind = dynamic_cast<RivalCharacter*>(rival->getBackCharacter());
        if (rival->getCharacterSprite() && rival->getTeamPositionNo() == 0 && behind && behind->getDrop() > 0)
            rival->goalArea();
    }
}
