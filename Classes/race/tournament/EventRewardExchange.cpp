/*
 * Builds the screen on which event items are traded for rewards, then walks the player through
 * what was received. The trade itself is done while the screen is being created; the next button
 * afterwards only shows its results, first the reward windows, then the queued notices, then the
 * finished callback. One index into the received list and a few window handles hold the progress,
 * and busy() reads those handles to keep the two screen buttons from acting while something is
 * open.
 */
#include "race/tournament/EventRewardExchange.h"

#include <fmt/format.h>

#include "data/master/StageInfo.h"
#include "data/player/UserParameter.h"
#include "data/player/UserStageInfo.h"
#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "input/MenuItem.h"
#include "race/result/StageRecordWindow.h"
#include "race/tournament/EventScene.h"
#include "team/gacha/LimitBreakManager.h"
#include "ui/InfoTable.h"
#include "ui/MessageWindow.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"
#include "widgets/TableView.h"

namespace {

constexpr const char* kResultSheet = "hz_sys_07.png";
constexpr const char* kPanels = "hz_sys_03.png";
constexpr hz::Rect kRecordButton{0, 264, 232, 104}, kNextButton{240, 160, 232, 104};
constexpr hz::Rect kWindowTitle{592, 0, 432, 64};
constexpr hz::Rect kRowBackground{0, 840, 608, 120};

float top() { return visibleOrigin().y + visibleSize().height; }
float bottom() { return visibleOrigin().y; }

// A picture of a reward's window: one of an archive ("folder/name.png") or one
// the application carries.
void setWindowPicture(MessageWindow& window, hz::Vec2 at, hz::Size size, const event_rewards::Picture& picture) {
    if (!picture.valid()) return;
    // A slash in the path decides the loader: the coin sheet "system/win_sta_01.png" goes through
    // setSprite, a bare file name through setSprite2.
    if (picture.path.find('/') != std::string::npos)
        window.setSprite(at, size, picture.path, picture.cut);
    else
        window.setSprite2(at, size, picture.path, picture.cut);
}

}  // namespace

EventRewardExchange* EventRewardExchange::create(UserStageInfo* course, Callback finished) {
    return hz::create<EventRewardExchange>(course, std::move(finished));
}

bool EventRewardExchange::init(UserStageInfo* course, Callback finished) {
    if (!Layer::init()) return false;
    // Both members are set before the setup, which reads the course for the period text.
    _course = course;
    _finishedCallback = std::move(finished);
    setup_missionRecipt();
    return true;
}

EventRewardExchange::~EventRewardExchange() {
    // The callback given to the notices captures this screen, and another holder could keep the
    // notices alive longer, so it is cleared here.
    if (_notices) _notices->setFinishCallback(nullptr);
}

// Runs once, from init. The buttons are made before the reward data is read, so the screen can
// still be left when that data is incomplete.
void EventRewardExchange::setup_missionRecipt() {
    addDimLayer(*this);
    const float t = top(), b = bottom();
    addPicture(*this, kPanels, {472, 104, 456, 144}, {160, t - 80});
    addPicture(*this, skin::kCaptions, {352, 152, 320, 48}, {160, t - 80});
    addPicture(*this, kPanels, {0, 792, 608, 48}, {160, t - 136})->setAnchorPoint({0.5f, 0});
    hz::Sprite* panel = addPicture(*this, kPanels, {0, 810, 608, 60}, {160, t - 136});
    panel->setAnchorPoint({0.5f, 1});
    // The anchor is on the top edge, so the stretch grows downwards: 60 high times 2.5 is 150,
    // from t - 136 to t - 286.
    panel->setScale(0.5f, 2.5f);
    addPicture(*this, kPanels, {0, 960, 608, 48}, {160, t - 304})->setAnchorPoint({0.5f, 0});

    // The period as the event's own texts give it, whatever the phone's zone.
    if (StageInfo* stage = _course ? _course->getStageInfo() : nullptr) {
        TextStyle left;
        left.alignment = hz::TextHAlignment::Left;
        addLabel(*this,
                 fmt::format("{}〜{}までに､ミッション\nコースで落し物を拾いましょう!!",
                             EventScene::dayText(stage->getStartTime()), EventScene::dayText(stage->getEndTime())),
                 28, {14, t - 152}, left, {0, 0.5f});
    }

    hz::Sprite* foot = addPicture(*this, skin::kSkin1, skin::kBottomPlate, {160, b + 80}, 0.5f, kFrontOrder);
    foot->setScale(0.5f, 1.5625f);
    addLabel(*this, "イベント開催中！\n現在の獲得情報", 28, {160, b + 120}, {}, {0.5f, 0.5f}, kFrontOrder);
    _menu = addMenu(*this, kFrontOrder);
    addButton(*_menu, kResultSheet, kRecordButton,
              [this](hz::Node*) {
                  if (busy()) return;
                  playYesSound();
                  _recordWindow = StageRecordWindow::create([this] {
                      // Taken down from its own button: kept until the next frame.
                      hz::Handle<hz::Layer> window = std::move(_recordWindow);
                      // Cleared before the window is removed, so busy() lets the buttons work
                      // again and a second call finds nothing to close.
                      _recordWindow = nullptr;
                      if (!window) return;
                      removeChild(window);
                      hz::Director::get().performInGameThread([window] {});
                  });
                  if (_recordWindow) addChild(_recordWindow, kWindowOrder);
              },
              {79.5f, b + 31});
    addButton(*_menu, kResultSheet, kNextButton,
              [this](hz::Node*) {
                  if (busy()) return;
                  playYesSound();
                  openRewardInfoWindow();
              },
              {234, b + 31});

    _masters = event_rewards::Masters::read();
    // Without complete data there is no table, nothing is exchanged and the received list stays
    // empty, so the next button leads straight to finish().
    if (!_masters.complete()) return;
    UserParameter& user = *Global::getInstance()->getUserParam();
    // Counted before the exchange uses the items up: with 12 held and 10 asked the row reads
    // 12/10, although 2 remain afterwards. The counts share the index of the reward list, and
    // fillCell relies on that.
    for (const hz::Handle<EventRewardInfo>& reward : _masters.rewards)
        _heldBefore.push_back(event_rewards::held(user, reward->getTargetItemIndex()));
    const int rewards = int(_masters.rewards.size());
    _table = InfoTable::createWithSize({8, t - 292}, {304, 120}, {304, 40}, InfoTable::kVertical, false, false);
    _table->setBounceable(event_rewards::bounces(rewards));
    _table->setCallback_cellMax([rewards] { return event_rewards::cellCount(rewards); });
    _table->setCallback_cellData([this](hz::TableViewCell* cell, int index) { fillCell(cell, index); });
    // The rows are read through the callbacks above, so those and the held counts have to be in
    // place first.
    _table->reloadTable(true);
    addChild(_table);

    _received = event_rewards::exchange(user, _masters, _notices);
}

void EventRewardExchange::fillCell(hz::TableViewCell* cell, int index) {
    // Drawn before the index test, so the filler rows of a list shorter than three still get their
    // background.
    addPictureSized(*cell, kPanels, kRowBackground, {0, 0}, {304, 40})->setAnchorPoint({0, 0});
    if (index < 0 || std::size_t(index) >= _masters.rewards.size()) return;
    const EventRewardInfo& reward = *_masters.rewards.at(std::size_t(index));
    auto picture = [cell](const event_rewards::Picture& p, hz::Vec2 at) {
        if (p.valid()) addPictureSized(*cell, p.path, p.cut, at, {38, 38});
    };
    picture(_masters.cardFace(reward.getTargetChIndex()), {44, 16});
    picture(_masters.itemPicture(reward.getTargetItemIndex()), {92, 16});
    TextStyle right;
    right.alignment = hz::TextHAlignment::Right;
    addLabel(*cell, fmt::format("{}/{}", _heldBefore.at(std::size_t(index)), reward.getRequiredNumber()), 28, {177, 18},
             right, {1, 0.5f});
    picture(_masters.rewardPicture(reward), {240, 16});
}

// Asked by the record and next buttons. The OK button of a reward window does not ask, since its
// own window makes this true.
bool EventRewardExchange::busy() const {
    return _finished || _rewardWindow || _recordWindow || (_notices && _notices->getIsAction());
}

// Each call takes one step, and the OK button calls it again. With two rewards received, the next
// button shows the first, OK shows the second, and OK once more finds the index at 2 and moves on
// to the notices.
void EventRewardExchange::openRewardInfoWindow() {
    if (_finished) return;
    if (_rewardIndex < _received.size()) {
        const EventRewardInfo& reward = *_received.at(_rewardIndex);
        MessageWindow* window = MessageWindow::createWithWindow({160, top() - 152}, {296, 304}, 0.15f,
                                                                skin::kRaceWindows, skin::kRaceWindow, 10, false);
        window->setMsgText({6, 60}, fmt::format("{}\n{}", reward.getName(), reward.getExplanation()), 12,
                           hz::TextHAlignment::Left);
        window->setMenuSprite({0, -100}, {120, 56}, skin::kRaceWindows, skin::kOkButton, [this](hz::Node*) {
            // A second tap on the same button finds the handle already empty and does not skip a
            // reward.
            if (!_rewardWindow) return;
            playYesSound();
            // Taken down from its own button: kept until the next frame.
            hz::Handle<MessageWindow> shown = std::move(_rewardWindow);
            _rewardWindow = nullptr;
            shown->removeFromParentAndCleanup(true);
            hz::Director::get().performInGameThread([shown] {});
            openRewardInfoWindow();
        });
        window->setSprite2({0, 120}, {216, 32}, kResultSheet, kWindowTitle);
        setWindowPicture(*window, {0, -30}, {40, 40}, _masters.rewardPicture(reward));
        _rewardWindow = window;
        addChild(window, kWindowOrder);
        window->windowOpen([] {});
        // The index names the next reward to show, so it moves on as soon as this window is up.
        ++_rewardIndex;
        return;
    }
    // The notices exist only if the exchange granted a card the player already owned; otherwise
    // the screen finishes at once.
    if (_notices) {
        addChild(_notices, kFrontOrder);
        _notices->setFinishCallback([this] {
            // The queue runs this from its own window: the save starts on the next frame.
            hz::Handle<EventRewardExchange> self(this);
            hz::Director::get().performInGameThread([self] {
                if (self->getParent()) self->finish();
            });
        });
        // True means the notices are running and their callback will finish the screen; false
        // falls through to finish() here.
        if (_notices->startAction()) return;
    }
    finish();
}

void EventRewardExchange::finish() {
    if (_finished) return;
    // Set first, so that a repeated call returns above and the callback runs once.
    _finished = true;
    if (_menu) _menu->setEnabled(false);
    if (_notices) {
        // Cleared before the removal, so taking the notices down cannot lead back into this
        // screen.
        _notices->setFinishCallback(nullptr);
        _notices->removeFromParent();
    }
    // Called through a local copy, because the callback may release this screen and with it the
    // member. Nothing here touches the screen after the call.
    if (Callback finished = _finishedCallback) finished();
}
