/*
 * Shows the courses as buttons on a scrolling map and passes the chosen one to the entry screen
 * through the hand-over record in Global. init builds the back button, the status bar, the map and
 * then the remaining buttons and labels, which selectCourse fills on a tap. Each course button
 * carries its UserStageInfo as user object and its lock state as tag, and showNewestCourse and
 * selectCourse read the course back from there. While a sub-screen is open, setInputsEnabled shuts
 * the inputs and blocked() stops the callbacks. The shared ZUZAzuvaveManager node hangs on this
 * scene while it is shown and is detached in leave or in the destructor.
 */
#include "race/tournament/TounamentSelectScene.h"

#include <fmt/format.h>
#include <algorithm>

#include "animation/ActionGroups.h"
#include "animation/Actions.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/master/JsonParse.h"
#include "data/master/StageInfo.h"
#include "data/player/UserParameter.h"
#include "data/player/UserStageInfo.h"
#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "input/MenuItem.h"
#include "input/TouchDispatcher.h"
#include "race/tournament/CourseView.h"
#include "race/tournament/TounamentInformation.h"
#include "race/tournament/TounamentParticipationScene.h"
#include "scenes/home/HomeScene.h"
#include "scenes/rewards/MissionScene.h"
#include "scenes/tutorial/TutorialManager.h"
#include "ui/AudioManager.h"
#include "ui/ScreenParts.h"
#include "ui/ScrollBarView.h"
#include "ui/Skin.h"
#include "ui/UserStatusWindow.h"
#include "widgets/ScrollView.h"

namespace {
constexpr const char* kMapSheet = "hz_sys_05.png";
// Shifts the map pieces, and is also the point of the view where a chosen course lands. A button
// at (300, 400) asks for the scroll offset (153.5 - 300, 115 - 400) = (-146.5, -285).
constexpr hz::Vec2 kMapOrigin{153.5f, 115};
constexpr hz::Size kMapSize{1024, 1139};
constexpr hz::Color3B kGrey{128, 128, 128}, kWhite{255, 255, 255};
constexpr int kBackendOrder = 1100000;
// Tag of locked courses in the stage menu; the open ones carry 0. It has nothing to do with the
// Tag enum, whose values belong to the buttons of _menu.
constexpr int kLockedTag = 1;
// `cut` is the rectangle within the sheet. `at` is the top left corner of the piece before
// kMapOrigin is added, because createStageMap anchors the pieces at (0, 1).
struct MapPiece {
    const char* sheet;
    hz::Rect cut;
    hz::Vec2 at;
};
constexpr MapPiece kPieces[] = {{kMapSheet, {320, 0, 288, 530}, {0, 264}},
                                {kMapSheet, {610, 0, 414, 410}, {144, 293.5f}},
                                {kMapSheet, {590, 418, 434, 606}, {351, 426}},
                                {kMapSheet, {0, 0, 318, 586}, {568, 466.5f}},
                                {"hz_sys_06.png", {0, 0, 468, 648}, {592.5f, 790.5f}}};

float top() { return visibleOrigin().y + visibleSize().height; }
float bottom() { return visibleOrigin().y; }
// The choice lives in Global and not in this scene, so the next screen can still read it after the
// scene has been replaced.
Stage_Bring_Sth_Item& handOver() { return *Global::getInstance()->getStageBringSthItem(); }
// Takes a sub-screen down from inside its own callback: it is kept until the
// next frame, so that the callback that runs now outlives it.
void removeLater(hz::Node& parent, hz::Handle<hz::Layer>& field) {
    // The local handle takes over the reference, so the field is empty, and blocked() no longer
    // counts it, while the screen itself is still alive.
    hz::Handle<hz::Layer> screen = std::move(field);
    field = nullptr;
    if (!screen) return;
    parent.removeChild(screen);
    // The lambda has no work to do; its copy of the handle is what keeps the screen alive until
    // the queued call is done.
    hz::Director::get().performInGameThread([screen] {});
}
}  // namespace

hz::Scene* TounamentSelectScene::createScene() { return hz::sceneWith(&TounamentSelectScene::create); }

TounamentSelectScene* TounamentSelectScene::create() { return hz::create<TounamentSelectScene>(); }

TounamentSelectScene::~TounamentSelectScene() {
    removeTouchListener(_touchListener);
    // The scroll view holds this scene as its delegate, so the link is cut before the members go
    // and no scroll event can reach a scene that is being destroyed.
    if (_scrollView) _scrollView->setDelegate(nullptr);
    AudioManager::getInstance()->playBGM("HZ_Menu_M1", true);
    ZUZAzuvaveManager* backend = ZUZAzuvaveManager::getInstance();
    // The manager is a shared instance and must not go down with the scene. The parent check
    // leaves it alone when the next scene has already taken it over.
    if (backend->getParent() == this) removeChild(backend, false);
}

bool TounamentSelectScene::init() {
    if (!Layer::init()) return false;
    AudioManager::getInstance()->playBGM("HZ_Map_M2", true);
    _touchListener = addTouchListener(*this);
    // The way back comes first: whatever cannot be built, it can always be taken.
    _menu = addMenu(*this, kMenuOrder);
    addButton(*_menu, skin::kSkin1, skin::kBackButton,
              [this](hz::Node*) {
                  if (blocked() || (_statusBar && _statusBar->getIsAction())) return;
                  playCloseSound();
                  // Going home drops the choice, while the way to the entry screen keeps it.
                  handOver().userStageInfo = nullptr;
                  leave(&HomeScene::createScene);
              },
              {28, top() - 80})
        ->setTag(kBack);
    // Without the backdrop init still succeeds, and the scene opens with the back button alone.
    // The scroll view, the stage menu and the status bar are then null, which is why the shared
    // methods and the back callback test them.
    if (!course_view::addAceBackdrop(*this)) return true;

    // The bar receives both halves of the input lock: the first callback shuts the inputs of the
    // scene, the second opens them again.
    _statusBar = UserStatusWindow::create([this] { setInputsEnabled(false); }, [this] { setInputsEnabled(true); });
    if (_statusBar) {
        _statusBar->createLevelAndCoinStatusBar({160, top() - 22});
        _statusBar->createTicketStatusBar({240, top() - 68}, true, false, false);
        addChild(_statusBar, 900004);
    }
    hz::Sprite* panel = addPicture(*this, skin::kSkin1, skin::kBottomPlate, {160, bottom() - 20});
    panel->setAnchorPoint({0.5f, 0});
    // Anchored at its lower edge, the plate grows upwards: 128 units of picture height become 170,
    // from bottom - 20 to bottom + 150, where the scroll view begins.
    panel->setScale(0.5f, 170.0f / 128.0f);

    _scrollView = hz::ScrollView::create({320, top() - 160}, createStageMap());
    _scrollView->setContainerSize(kMapSize);
    _scrollView->setDirection(hz::ScrollView::Direction::Both);
    _scrollView->setAnchorPoint({0, 0});
    _scrollView->setPosition(0, bottom() + 150);
    _scrollView->setDelegate(this);
    addChild(_scrollView);
    // Needs the buttons made by createStageMap and the offset limits of the scroll view, so it
    // comes after the container size has been set.
    showNewestCourse();
    _horizontalBar = ScrollBarView::create(_scrollView, ScrollBarView::kHorizontalOutside);
    _verticalBar = ScrollBarView::create(_scrollView, ScrollBarView::kVerticalInside);

    addPicture(*this, "ch_sd_001.png", {0, 0, 256, 256}, {256, bottom() + 214});
    hz::MenuItemSprite* missions = addButton(*_menu, kMapSheet, {0, 696, 208, 88},
                                             [this](hz::Node*) {
                                                 if (blocked() || (_statusBar && _statusBar->getIsAction())) return;
                                                 playYesSound();
                                                 _missionLayer = MissionScene::create([this] {
                                                     removeLater(*this, _missionLayer);
                                                     setInputsEnabled(true);
                                                 });
                                                 // The inputs are shut only once the screen exists; a
                                                 // failed creation leaves the map usable.
                                                 if (!_missionLayer) return;
                                                 addChild(_missionLayer, kSubScreenOrder);
                                                 setInputsEnabled(false);
                                             },
                                             {268, top() - 133});
    missions->setTag(kMissions);
    // One pulse lasts a second: half a second down to scale 0.4 and half a second back to 0.5.
    missions->runAction(hz::RepeatForever::create(
        hz::Sequence::create({hz::ScaleTo::create(0.5f, 0.4f), hz::ScaleTo::create(0.5f, 0.5f)})));
    _next = addButton(*_menu, kMapSheet, {0, 592, 256, 104},
                      [this](hz::Node*) {
                          if (blocked() || !handOver().userStageInfo) return;
                          playYesSound();
                          leave(&TounamentParticipationScene::createScene);
                      },
                      {230, bottom() + 34});
    _next->setTag(kNext);
    _next->getNormalImage()->setColor(kGrey);
    // Stays off until selectCourse sees an open course, even when the hand-over record still holds
    // one from before.
    _next->setEnabled(false);

    _info = addButton(*_menu, kMapSheet, {256, 592, 256, 104},
                      [this](hz::Node*) {
                          UserStageInfo* progress = handOver().userStageInfo.get();
                          if (blocked() || _informationLayer || (_statusBar && _statusBar->getIsAction()) ||
                              !progress || !progress->getStageInfo())
                              return;
                          playYesSound();
                          // The character rows are read from the archive at the first opening and
                          // kept in the scene, so later openings skip the parsing.
                          if (_characterRows.empty())
                              _characterRows = JsonParse::character_jsonParser(JsonParse::loadZipJsonFile(
                                  "json/datas/json_character_datas.json", JsonParse::kMasterArchive));
                          _informationLayer = TounamentInformation::create(
                              [this] {
                                  removeLater(*this, _informationLayer);
                                  setInputsEnabled(true);
                              },
                              progress->getStageInfo(), _characterRows);
                          if (!_informationLayer) return;
                          addChild(_informationLayer, 1000122);
                          setInputsEnabled(false);
                      },
                      {90, bottom() + 34});
    _info->setTag(kInfo);
    _info->getNormalImage()->setColor(kGrey);
    _info->setEnabled(false);

    TextStyle left;
    left.alignment = hz::TextHAlignment::Left;
    // Anchored at the lower left, so the three lines that selectCourse writes grow upwards from
    // this point.
    _stageLabel = addLabel(*this, "", 32, {10, bottom() + 145}, left, {0, 0});
    _distanceLabel = addLabel(*this, "走行距離", 32, {10, bottom() + 110}, left, {0, 0});
    _courseLayer = hz::Layer::create();
    addChild(_courseLayer);

    ZUZAzuvaveManager* backend = ZUZAzuvaveManager::getInstance();
    // A node has one parent at a time, and the manager may still hang on the previous scene, so it
    // is taken from there first.
    backend->removeFromParent();
    addChild(backend, kBackendOrder);
    // createStageMap has run by now and may have started its own hint. The flag lets at most one
    // hint start per opening, and the one from the map goes first.
    if (!_tutorialShown && TutorialManager::getInstance()->isSubTutorial_Tounament_Select()) {
        _tutorialShown = true;
        TutorialManager::getInstance()->adoptBy(*this);
    }
    return true;
}

hz::Layer* TounamentSelectScene::createStageMap() {
    hz::Layer* map = hz::Layer::create();
    map->setContentSize(kMapSize);
    for (const MapPiece& piece : kPieces) {
        // The first piece ends up with its top left corner at (0 + 153.5, 264 + 115) = (153.5,
        // 379).
        hz::Sprite* sprite = addPicture(*map, piece.sheet, piece.cut, piece.at + kMapOrigin);
        sprite->setAnchorPoint({0, 1});
    }
    _stageMenu = addMenu(*map, 1);
    bool firstWon = false;
    UserParameter& user = *Global::getInstance()->getUserParam();
    for (const hz::Handle<UserStageInfo>& progress : user.getUserStagesInfo()) {
        const course_view::Button state = course_view::buttonOf(user, *progress);
        if (state == course_view::Button::Hidden) continue;
        const int best = progress->getBestRank();
        // Becomes true as soon as one visible course has best rank 1; hidden courses were skipped
        // above and do not count.
        firstWon = firstWon || best == 1;
        // Ranks 1, 2 and 3 take the cuts at x = 280, 352 and 424. No rank yet, or rank 4 and
        // below, takes the plain one at 208.
        const float x = best >= 1 && best <= 3 ? 208.0f + 72.0f * float(best) : 208.0f;
        hz::MenuItemSprite* button = addButton(
            *_stageMenu, kMapSheet, {x, 696, 72, 72},
            [this](hz::Node* item) { selectCourse(static_cast<hz::MenuItemSprite*>(item)); },
            progress->getStageInfo()->getStagePos() + hz::Vec2(148.5f, 120));
        button->setAnchorPoint({0, 1});
        button->setUserObject(progress.get());
        button->setTag(state == course_view::Button::Locked ? kLockedTag : 0);
        // A locked course is grey and smaller but stays tappable, so that its details can be read.
        if (state == course_view::Button::Locked) {
            button->getNormalImage()->setColor(kGrey);
            button->setScale(0.45f);
        }
    }
    // A course won for the first time brings the hint of the courses it opens.
    if (firstWon && !_tutorialShown && TutorialManager::getInstance()->isSubTutorial_Stage_Up()) {
        _tutorialShown = true;
        TutorialManager::getInstance()->adoptBy(*this);
    }
    _cursor = addPicture(*map, kMapSheet, {0, 784, 152, 132}, {0, 0}, 0.5f, 2);
    _cursor->setAnchorPoint({0.25f, 0.5f});
    // Hidden until the first tap on a course gives it a position.
    _cursor->setVisible(false);
    return map;
}

// The map opens where it always does; a player whose newest open course lies
// outside that view finds it brought into view instead.
void TounamentSelectScene::showNewestCourse() {
    hz::MenuItemSprite* newest = nullptr;
    unsigned newestIndex = 0;
    for (const hz::Handle<hz::Node>& child : _stageMenu->getChildren()) {
        auto* button = dynamic_cast<hz::MenuItemSprite*>(child.get());
        auto* progress = button ? dynamic_cast<UserStageInfo*>(button->getUserObject()) : nullptr;
        StageInfo* course = progress ? progress->getStageInfo() : nullptr;
        // Locked and event courses are no candidates, and hidden ones have no button at all.
        if (!course || button->getTag() == kLockedTag || progress->getIsEventStage()) continue;
        // The first candidate is taken whatever its index, so index 0 works too. After that only a
        // higher index replaces it.
        if (!newest || course->getStageIndex() > newestIndex) newestIndex = course->getStageIndex(), newest = button;
    }
    if (!newest) return;
    const hz::Vec2 offset = _scrollView->getContentOffset();
    const hz::Size view = _scrollView->getViewSize();
    const hz::Rect box = newest->getBoundingBox();
    // Box plus offset gives view coordinates, and the whole button must fit. A box from x = 100 to
    // 136 at offset -120 spans -20 to 16 and counts as outside.
    const bool inView = box.minX() + offset.x >= 0 && box.maxX() + offset.x <= view.width &&
                        box.minY() + offset.y >= 0 && box.maxY() + offset.y <= view.height;
    if (inView) return;
    const hz::Vec2 low = _scrollView->minContainerOffset(), high = _scrollView->maxContainerOffset();
    const hz::Vec2 wanted = kMapOrigin - newest->getPosition();
    // The limits keep the view on the map: a button at x = 100 asks for 53.5, which becomes 0
    // where the upper limit is 0.
    _scrollView->setContentOffset({std::clamp(wanted.x, low.x, high.x), std::clamp(wanted.y, low.y, high.y)});
}

void TounamentSelectScene::selectCourse(hz::MenuItemSprite* button) {
    if (blocked() || !button) return;
    auto* progress = dynamic_cast<UserStageInfo*>(button->getUserObject());
    StageInfo* course = progress ? progress->getStageInfo() : nullptr;
    if (!course || progress->getIsEventStage()) return;
    playYesSound();
    if (_scrollView) _scrollView->setContentOffset(kMapOrigin - button->getPosition(), true);
    const int best = progress->getBestRank();
    // A course without a rank shows "-" in place of a number.
    _stageLabel->setString(fmt::format("消費チケット{}枚\n第{}ステージ {}大会\n最高順位 {}位",
                                       progress->getConsumeTicket(course), course->getStageIndex(),
                                       course->getStageTounamentName(), best > 0 ? std::to_string(best) : "-"));
    // The length is divided by 1000 and shown with one decimal: 1500 reads 1.5km.
    _distanceLabel->setString(fmt::format("走行距離 {:.1f}km", float(course->getStageRoadMax()) / 1000.0f));
    _cursor->setPosition(button->getPosition());
    _cursor->setVisible(true);
    const bool open = button->getTag() != kLockedTag;
    // Next follows the latest tap, so a locked course tapped after an open one turns it off again.
    _next->getNormalImage()->setColor(open ? kWhite : kGrey);
    _next->setEnabled(open);
    if (open) handOver().userStageInfo = progress;
    _info->getNormalImage()->setColor(kWhite);
    _info->setEnabled(true);
    update_courseLayer(course);
}

void TounamentSelectScene::update_courseLayer(StageInfo* course) {
    course_view::update_courseLayer(_courseLayer, course, 288);
}

void TounamentSelectScene::scrollViewDidScroll(hz::ScrollView*) {
    // The delegate is set before the bars are created, and showNewestCourse may scroll in between,
    // so both can still be null here.
    if (_verticalBar) _verticalBar->refresh();
    if (_horizontalBar) _horizontalBar->refresh();
}

bool TounamentSelectScene::onTouchBegan(hz::Touch* touch) {
    // The scene itself does nothing with touches but record them in Global: the start point here,
    // the current point here and in the moved and ended handlers.
    Global::getInstance()->setTouchBeganPos(touch->getLocation());
    Global::getInstance()->setTouchPos(touch->getLocation());
    return true;
}

void TounamentSelectScene::onTouchMoved(hz::Touch* touch) { Global::getInstance()->setTouchPos(touch->getLocation()); }

void TounamentSelectScene::onTouchEnded(hz::Touch* touch) { Global::getInstance()->setTouchPos(touch->getLocation()); }

// _leaving is never reset, so after leave the guarded buttons stay dead until the scene is gone.
// The two layer handles are emptied by removeLater.
bool TounamentSelectScene::blocked() const { return _leaving || _missionLayer || _informationLayer; }

void TounamentSelectScene::setInputsEnabled(bool enabled) {
    if (_scrollView) _scrollView->setTouchEnabled(enabled);
    if (_menu) _menu->setEnabled(enabled);
    if (_stageMenu) _stageMenu->setEnabled(enabled);
    if (_statusBar) _statusBar->setEnableButton(enabled);
}

void TounamentSelectScene::leave(hz::Scene* (*next)()) {
    // Set first, so that a second tap during the fade cannot queue another scene change.
    _leaving = true;
    ZUZAzuvaveManager* backend = ZUZAzuvaveManager::getInstance();
    if (backend->getParent() == this) removeChild(backend, false);
    // The change waits until the button callback has returned. The lambda keeps only the function
    // pointer, and the next scene is not created before it runs.
    hz::Director::get().performInGameThread(
        [next] { hz::Director::get().replaceScene(next(), hz::Transition::fade(0.5f)); });
}
