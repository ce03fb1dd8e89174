/*
 * Shows the running event, but builds the page only after the server's clock confirms that the
 * event is open. init sets up the back button and backdrop, takes the shared backend client as a
 * child and sends a request; its answer leads to createInfo, a failure to openCancelWindow.
 * createInfo finds or creates the player's progress record and puts it in the shared hand-over
 * item, which the entry scene reads next. blocked holds back the buttons while a window is up or
 * the scene is leaving, and the ways out go through leave, which detaches the client before the
 * scene changes.
 */
#include "race/tournament/EventScene.h"

#include <fmt/format.h>

#include "data/backend/ZUZAzuvaveManager.h"
#include "data/master/CharacterParameter.h"
#include "data/master/EventRewardInfo.h"
#include "data/master/ItemInfo.h"
#include "data/master/JsonParse.h"
#include "data/master/StageInfo.h"
#include "data/player/UserParameter.h"
#include "data/player/UserStageInfo.h"
#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "input/MenuItem.h"
#include "race/tournament/CourseView.h"
#include "race/tournament/EventRewards.h"
#include "race/tournament/TounamentParticipationScene.h"
#include "scenes/home/HomeScene.h"
#include "ui/InfoTable.h"
#include "ui/MessageWindow.h"
#include "ui/Notices.h"
#include "ui/ScreenParts.h"
#include "ui/ScrollMenu.h"
#include "ui/Skin.h"
#include "ui/UserStatusWindow.h"
#include "widgets/TableView.h"

namespace {
// Higher than the status bar at 900000 and the reward window at 900030, so the client lies over
// both.
constexpr int kBackendOrder = 1100000;
constexpr int kEventCourse = 1;
float top() { return visibleOrigin().y + visibleSize().height; }
float bottom() { return visibleOrigin().y; }
Stage_Bring_Sth_Item& handOver() { return *Global::getInstance()->getStageBringSthItem(); }
ZUZAzuvaveManager& backend() { return *ZUZAzuvaveManager::getInstance(); }
}  // namespace

hz::Scene* EventScene::createScene() { return hz::sceneWith(&EventScene::create); }

EventScene* EventScene::create() { return hz::create<EventScene>(); }

// The client is shared and its callbacks capture this, so the scene lets go of it here too, for
// the case where it is destroyed without passing through leave.
EventScene::~EventScene() { backend().leaveScreen(*this); }

// Reads three numbers and ignores the rest of the text, with no time zone conversion. Month 04 and
// day 09 come out as 4月9日, without leading zeros; a text with fewer than three numbers gives a
// dash.
std::string EventScene::dayText(const std::string& dateTime) {
    int year = 0, month = 0, day = 0;
    if (std::sscanf(dateTime.c_str(), "%d-%d-%d", &year, &month, &day) != 3) return "-";
    return fmt::format("{}月{}日", month, day);
}

bool EventScene::isHeld(const StageInfo& course, int now) {
    return now >= course.getStartTimeLong() && now <= course.getEndTimeLong();
}

bool EventScene::init() {
    if (!Layer::init()) return false;
    // The way back comes first: whatever cannot be built, it can always be taken.
    _menu = addMenu(*this, 2);
    addButton(*_menu, skin::kSkin1, skin::kBackButton,
              [this](hz::Node*) {
                  if (blocked()) return;
                  playCloseSound();
                  handOver().userStageInfo = nullptr;
                  leave(&HomeScene::createScene);
              },
              {28, top() - 80});
    // Without a backdrop the scene stays up with its back button alone, and no request is sent.
    if (!course_view::addAceBackdrop(*this)) return true;
    ZUZAzuvaveManager& client = backend();
    // The client is one shared node that may still hang under an earlier screen, so it is taken
    // off there before it is added here.
    client.removeFromParent();
    addChild(&client, kBackendOrder);
    // Set before the request goes out, so that an early answer finds them.
    client.setCallbacks(
        [this](int) {
            backend().reset();
            createInfo();
        },
        [this](int) {
            backend().reset();
            openCancelWindow();
        });
    // A request that could not be started ends in the same notice as one that failed.
    if (!client.connect_load_appState()) openCancelWindow();
    return true;
}

// The checks stand before anything is built, so an event that is not open leaves neither a new
// progress record nor half a page behind.
void EventScene::createInfo() {
    backend().clearCallbacks();
    const RowTable rows = JsonParse::stageData_jsonParser(
        JsonParse::loadZipJsonFile("json/datas/json_event_stage_datas.json", JsonParse::kMasterArchive));
    auto row = rows.find(kEventCourse);
    // An absent row gives a null course, which the check below turns into the notice before
    // anything reads it.
    hz::Handle<StageInfo> course = row == rows.end() ? nullptr : StageInfo::parseMapData(row->second);
    const std::string& serverTime = backend().getNewDateTime();
    if (!course || serverTime.empty() || !isHeld(*course, Global::convertDateTimeFromTimeStamp(serverTime, true))) {
        openCancelWindow();
        return;
    }
    UserParameter& user = *Global::getInstance()->getUserParam();
    // Progress is looked up by stage index, so a later visit reuses the record and its best rank.
    UserStageInfo* progress = user.searchUserEventStageInfo(int(course->getStageIndex()));
    if (!progress) {
        progress = UserStageInfo::create();
        progress->setStageIndex(int(course->getStageIndex()));
        // The ID follows the number of records held before this one is added: with 3 in the list
        // it is 10004.
        progress->setUserRecordID(int(user.getUserStagesInfo().size()) + 10001);
        progress->setIsEventStage(true);
        user.addUserStageInfo(progress);
    }
    // Old and new records alike get the course just parsed, because the entry scene reads the
    // course through the record.
    progress->setStageInfo(course);
    handOver().userStageInfo = progress;
    _shown = true;

    _statusBar = UserStatusWindow::create([this] { _menu->setEnabled(false); }, [this] { _menu->setEnabled(true); });
    if (_statusBar) {
        _statusBar->createLevelAndCoinStatusBar({160, top() - 22});
        addChild(_statusBar, 900000);
    }
    hz::Sprite* panel = addPicture(*this, skin::kSkin1, skin::kBottomPlate, {160, bottom() - 20});
    // Anchored at its foot, so the vertical stretch grows upward from just below the screen's
    // edge.
    panel->setAnchorPoint({0.5f, 0});
    panel->setScale(0.5f, 170.0f / 128.0f);
    addPicture(*this, "hz_sys_03.png", {0, 792, 608, 48}, {160, top() - 116});
    hz::Sprite* rewards = addPicture(*this, "hz_sys_03.png", {0, 810, 608, 60}, {160, top() - 116});
    rewards->setAnchorPoint({0.5f, 1});
    rewards->setScale(0.5f, 2.5f);
    addPicture(*this, "hz_sys_03.png", {0, 960, 608, 48}, {160, top() - 284})->setAnchorPoint({0.5f, 0});
    addPicture(*this, "hz_sys_03.png", {472, 104, 456, 144}, {160, top() - 80});
    addPicture(*this, skin::kCaptions, {352, 152, 320, 48}, {160, top() - 80});
    TextStyle left;
    left.alignment = hz::TextHAlignment::Left;
    addLabel(*this,
             fmt::format("{}〜{}までに､ミッション\nコースで落し物を拾いましょう!!", dayText(course->getStartTime()),
                         dayText(course->getEndTime())),
             28, {14, top() - 132}, left, {0, 0.5f});
    // A rank of 0 or below is printed as a dash, so a fresh record does not claim a place.
    const int best = progress->getBestRank();
    addLabel(*this,
             fmt::format("ミッションコース　{}大会\n最高順位 {}位", course->getStageTounamentName(),
                         best > 0 ? std::to_string(best) : "-"),
             28, {10, bottom() + 168}, left, {0, 0.5f});
    // A value of 1500 in the course data is shown as 1.5km.
    addLabel(*this, fmt::format("走行距離{:.1f}km", float(course->getStageRoadMax()) / 1000.0f), 28,
             {10, bottom() + 116}, left, {0, 0.5f});
    _courseLayer = hz::Layer::create();
    update_courseLayer(course);
    addChild(_courseLayer);

    // The rewards with the player's progress towards each.
    _masters = event_rewards::Masters::read();
    // With incomplete master data the table is left out and _rewardTable stays null; the Start
    // button below is still added.
    if (_masters.complete()) {
        const int rewards = int(_masters.rewards.size());
        _rewardTable =
            InfoTable::createWithSize({8, top() - 277}, {304, 120}, {304, 40}, InfoTable::kVertical, false, false);
        _rewardTable->setBounceable(event_rewards::bounces(rewards));
        // The count is captured by value, because the callback is used after this method's locals
        // are gone.
        _rewardTable->setCallback_cellMax([rewards] { return event_rewards::cellCount(rewards); });
        _rewardTable->setCallback_cellData([this](hz::TableViewCell* cell, int index) { fillCell(cell, index); });
        _rewardTable->reloadTable(true);
        addChild(_rewardTable);
    }
    addButton(*_menu, "hz_sys_05.png", {0, 592, 256, 104},
              [this](hz::Node*) {
                  if (blocked()) return;
                  playYesSound();
                  // The hand-over item stays filled here, unlike on the way home, since the entry
                  // scene takes its course from it.
                  leave(&TounamentParticipationScene::createScene);
              },
              {160, bottom() + 34});
}

void EventScene::update_courseLayer(StageInfo* course) { course_view::update_courseLayer(_courseLayer, course); }

CharacterParameter* EventScene::searchChParam(int id) const { return _masters.searchChParam(id); }

ItemInfo* EventScene::searchItemInfo(int id) const { return _masters.searchItemInfo(id); }

// An index past the rewards gets the bare strip and nothing else, so the table may hold more rows
// than there are rewards.
void EventScene::fillCell(hz::TableViewCell* cell, int index) {
    addPictureSized(*cell, "hz_sys_03.png", {0, 840, 608, 120}, {0, 2}, {304, 40})->setAnchorPoint({0, 0});
    if (index < 0 || std::size_t(index) >= _masters.rewards.size()) return;
    EventRewardInfo* reward = _masters.rewards.at(std::size_t(index));
    // The button first: a row then draws in few batches.
    ScrollMenu* menu = ScrollMenu::create();
    menu->setName("menu");
    menu->setPosition(0, 0);
    cell->addChild(menu);
    hz::MenuItemSprite* button = createButton(
        skin::kSkin2, {808, 608, 216, 88},
        [this](hz::Node* sender) {
            // The reward travels on the button as its user object, so the handler needs no row
            // index, and a button without one does nothing.
            auto* shown = dynamic_cast<EventRewardInfo*>(sender->getUserObject());
            if (!shown || blocked()) return;
            playYesSound();
            openRewardWindow(shown->getRewardItemName(), shown->getRewardItemSrc(), shown->getName());
        },
        {248, 18}, 0.35f);
    button->setUserObject(reward);
    menu->addChild(button);
    // An unknown card or item costs the row its picture, not the row itself; the count is still
    // written.
    if (CharacterParameter* card = searchChParam(reward->getTargetChIndex()))
        addPictureSized(*cell, card->getHomeFaceImgName(), card->getHomeFaceIconRect(), {44, 18}, {30, 30});
    if (ItemInfo* item = searchItemInfo(reward->getTargetItemIndex()))
        addPictureSized(*cell, item->getImgName(), item->getSrc(), {92, 18}, {36, 36});
    TextStyle right;
    right.alignment = hz::TextHAlignment::Right;
    addLabel(
        *cell,
        fmt::format("{}/{}", event_rewards::held(*Global::getInstance()->getUserParam(), reward->getTargetItemIndex()),
                    reward->getRequiredNumber()),
        28, {177, 18}, right, {1, 0.5f});
}

// Holds one window at a time. While _rewardWindow is set, blocked stops the scene's own actions
// and the list is switched off; both end in the close callback.
void EventScene::openRewardWindow(const std::string& imagePath, hz::Rect sourceRect, const std::string& caption) {
    if (_rewardWindow) return;
    MessageWindow* window =
        MessageWindow::createWithWindow(screenCentre(), {296, 296}, 0.1f, imagePath, sourceRect, 4, true);
    // Nothing has been locked yet, so the list stays usable when no window could be made.
    if (!window) return;
    window->setMenuSprite2({120, 120}, {40, 48}, skin::kSkin2, skin::kCloseCross, [this](hz::Node*) {
        // The window stays in _rewardWindow until its closing has finished, so the flag is what
        // stops a second tap from starting the close again.
        if (!_rewardWindow || _rewardClosing) return;
        _rewardClosing = true;
        _rewardWindow->windowClose([this] {
            // Taken down from its own button: kept until the next frame.
            hz::Handle<MessageWindow> shown = std::move(_rewardWindow);
            _rewardWindow = nullptr;
            _rewardClosing = false;
            if (shown) shown->removeFromParentAndCleanup(true);
            hz::Director::get().performInGameThread([shown] {});
            setListTouchable(true);
            playYesSound();
        });
    });
    if (!caption.empty()) window->setText({0, -124}, caption, 14, hz::TextHAlignment::Center);
    _rewardWindow = window;
    addChild(window, kRewardWindowOrder);
    window->windowOpen();
    setListTouchable(false);
}

// The table is checked because it is missing when the reward data was incomplete.
void EventScene::setListTouchable(bool touchable) {
    if (_menu) _menu->setEnabled(touchable);
    if (_rewardTable) _rewardTable->setTouchable(touchable);
}

// Reached when the request does not start, when it fails and when the event is not open; the first
// notice stays and further calls do nothing.
void EventScene::openCancelWindow() {
    if (_cancelWindow) return;
    _cancelWindow = addNotice(*this, createMessageNotice("現在イベントは開催していません。", [this] {
        playYesSound();
        _cancelWindow = nullptr;
        handOver().userStageInfo = nullptr;
        leave(&HomeScene::createScene);
    }));
}

// _leaving covers the time between the tap and the change of scene, when the buttons are still
// there to be hit.
bool EventScene::blocked() const { return _leaving || _cancelWindow || _rewardWindow; }

// The callbacks are dropped before the client is released, so a late answer cannot call into a
// scene on its way out. The change itself is queued, as the button that asked for it is still
// running its handler; the queued lambda holds next alone and not this.
void EventScene::leave(hz::Scene* (*next)()) {
    if (_leaving) return;
    _leaving = true;
    backend().clearCallbacks();
    backend().leaveScreen(*this);
    hz::Director::get().performInGameThread(
        [next] { hz::Director::get().replaceScene(next(), hz::Transition::fade(0.5f)); });
}
