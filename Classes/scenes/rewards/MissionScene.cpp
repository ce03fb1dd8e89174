/*
 * Builds the two-tab mission list, pays the rewards of cleared missions and reports the result.
 * init() pairs the master rows with the player's records and sorts them into two vectors; the
 * InfoTable then draws whichever vector _selectedTab picks, through loadMissionDatas() and
 * fillRow(). Both claim paths take a grants::Snapshot, change balances and receipts in memory, and
 * hand the snapshot to saveClaims(), which writes to the device before it contacts the backend.
 * The answer ends in openReciptMessageWin(). held() keeps claims and closing out while a window, a
 * notice or a request is open, and _pendingCount decides whether the receive-all button can be
 * used.
 */
#include "scenes/rewards/MissionScene.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "animation/Actions.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/master/JsonParse.h"
#include "data/master/MissionInfo.h"
#include "data/player/Grants.h"
#include "data/player/MissionManager.h"
#include "data/player/UserMissionInfo.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "files/FileUtils.h"
#include "graphics/Sprite.h"
#include "input/Menu.h"
#include "scenes/tutorial/TutorialManager.h"
#include "text/Label.h"
#include "ui/InfoTable.h"
#include "ui/Notices.h"
#include "ui/ScreenParts.h"
#include "ui/ScrollMenu.h"
#include "ui/Skin.h"

namespace {
constexpr const char* kMissionData = "json/datas/json_mission_datas.json";
constexpr hz::Rect kCaption{512, 0, 224, 56};  // "ミッション" (hz_sys_04.png)
constexpr hz::Size kPanelSize{280, 408};
// Three 64-point cells fill the 192-point list exactly, which kRowsShown, kRowHeight and kPage in
// the header assume when the arrows work out a page. Change these sizes together.
constexpr hz::Size kListSize{208, 192}, kCellSize{208, 64};
constexpr int kListOrder = 5, kArrowOrder = 7;
// Z-orders that selectTab() swaps. Both are below kListOrder and kArrowOrder, so the list and the
// arrows stay in front of either tab.
constexpr int kFrontTab = 2, kBackTab = 1;

// Header, body and bottom of the two tabs (hz_sys_11.png).
constexpr hz::Rect kTabCuts[2][3] = {
    {{480, 200, 480, 72}, {480, 272, 480, 96}, {480, 368, 480, 32}},
    {{480, 400, 480, 72}, {480, 472, 480, 96}, {480, 568, 480, 32}},
};
constexpr hz::Size kTabBodySize{240, 220};
constexpr float kHeaderLift = 128, kBottomDrop = 118;
// Each tab takes taps on its half of the header: 120 points from x 40 and 160.
constexpr float kTabStripX = 40, kTabStripWidth = 120;

constexpr hz::Rect kLowerArrow{592, 400, 64, 80}, kUpperArrow{656, 400, 64, 80};  // hz_sys_01.png
constexpr float kArrowDistance = 105;

constexpr hz::Rect kReceive{272, 408, 128, 56};         // hz_sys_11.png
constexpr hz::Rect kReceivedStamp{472, 512, 104, 112};  // hz_sys_03.png
constexpr hz::Size kRewardIconSize{18, 18}, kStampSize{52, 56};
constexpr float kTextSize = 18, kRewardSize = 24;
// Both limits are compared with size(), so they measure the stored length of a text, not its drawn
// width.
constexpr std::size_t kWideName = 17, kLongExplanation = 16;
constexpr float kExplanationWidth = 190, kTightLineHeight = 18;
constexpr hz::Color4B kRed{255, 0, 0, 255};

ZUZAzuvaveManager& backend() { return *ZUZAzuvaveManager::getInstance(); }
UserParameter& user() { return *Global::getInstance()->getUserParam(); }
}  // namespace

MissionScene* MissionScene::create(Callback onClose) { return hz::create<MissionScene>(std::move(onClose)); }

// The backend's callbacks hold a plain pointer to this scene and must not outlive it. _listening
// limits the clearing to callbacks set here, so those of another user of the shared backend stay
// in place.
MissionScene::~MissionScene() {
    removeTouchListener(_touchListener);
    if (_listening) backend().clearCallbacks();
}

bool MissionScene::init(Callback onClose) {
    if (!Layer::init()) return false;
    _onClose = std::move(onClose);
    _touchListener = addTouchListener(*this);

    _content = addSlideInContent(*this, kSubScreenOrder);
    const hz::Vec2 centre = screenCentre();
    addPanel(*_content, kPanelSize);
    addTitle(*_content, kCaption);
    _menu = addMenu(*_content, 1);
    addButton(
        *_menu, skin::kSkin2, skin::kCloseCross, [this](hz::Node*) { close(); }, centre + hz::Vec2(138, 206));
    addButton(
        *_menu, skin::kFrames, skin::kReceiveAll, [this](hz::Node*) { claimAll(); }, hz::Vec2(160, centre.y - 170))
        ->setTag(kReceiveAllTag);
    addTab(kActive, kFrontTab);
    addTab(kReceived, kBackTab);

    Global::getInstance()->localLoad_user_missions();
    hz::HandleVector<MissionInfo> missions;
    for (const auto& [id, row] :
         JsonParse::mission_jsonParser(JsonParse::loadZipJsonFile(kMissionData, JsonParse::kMasterArchive)))
        if (MissionInfo* mission = MissionInfo::parseMapData(row)) missions.pushBack(mission);
    // Without master rows the scene still opens, but with no list, arrows or tutorial. _list stays
    // null then, which is why selectTab(), scrollBy() and claimAll() test it.
    if (missions.empty()) {
        updateAllReciptRewardButton();
        return true;
    }

    MissionManager* statistics = user().getMissionManager();
    int cleared = 0;
    for (MissionInfo* mission : missions) {
        UserMissionInfo* record = user().searchUserMissionInfo(mission->getMissionID());
        // A mission met for the first time gets a record with the next running number: 13 when
        // there are 12 already. The new record is in memory only until a claim or close() saves
        // it.
        if (!record) {
            record = UserMissionInfo::create();
            record->setUserRecordID(int(user().getUserMissionsInfo().size()) + 1);
            record->setMissionID(mission->getMissionID());
            user().addUserMission(record);
        }
        // Set at each opening, for old records too, because claimOne() reaches the reward through
        // record->getMissionInfo().
        record->setMissionInfo(mission);
        if (record->getReceipt()) {
            _receivedMissions.pushBack(mission);
            ++cleared;
            continue;
        }
        // A clear once recorded stays. The stored flag is tested first, so the statistics are
        // asked only about missions not yet cleared and cannot undo one; without statistics,
        // nothing new becomes cleared.
        const bool done = record->getIsCleard() || (statistics && statistics->isMissionCleared(record));
        record->setIsCleard(done);
        // Clears with and without a receipt enter the total, but only those without are pending.
        // With 2 taken, 3 cleared and 5 open missions, cleared ends at 5 and _pendingCount at 3.
        if (done) ++_pendingCount, ++cleared;
        _activeMissions.pushBack(mission);
    }
    if (statistics) {
        statistics->setMissionClearTotal(cleared);
        Global::getInstance()->localSave_mission_manager();
    }
    updateAllReciptRewardButton();
    _selectedTab = kActive;

    _list = InfoTable::createWithSize(hz::Vec2(56, centre.y - 96), kListSize, kCellSize, InfoTable::kVertical, false,
                                      false);
    // The table gets its row count and row contents through these callbacks, so switching tabs
    // takes no more than a new _selectedTab and a reload.
    _list->setCallback_cellMax([this] { return int(loadMissionDatas().size()); });
    _list->setCallback_cellData([this](hz::TableViewCell* cell, int index) { fillRow(cell, index); });
    _list->reloadTable(true);
    _content->addChild(_list, kListOrder);
    addArrows();
    hz::FileUtils::get().removeFullPathCache(kMissionData);

    TutorialManager* tutorial = TutorialManager::getInstance();
    if (tutorial->isSubTutorial_Mission()) tutorial->adoptBy(*_content);
    return true;
}

hz::MenuItem* MissionScene::getReceiveAllButton() const {
    return _menu ? dynamic_cast<hz::MenuItem*>(_menu->getChildByTag(kReceiveAllTag)) : nullptr;
}

hz::HandleVector<MissionInfo> MissionScene::loadMissionDatas() const {
    // A mission claimed during this visit stays in _activeMissions and is drawn there with its
    // stamp. It changes tabs when init() next sorts the missions.
    return _selectedTab == kReceived ? _receivedMissions : _activeMissions;
}

// ---- tabs ----------------------------------------------------------------------------

void MissionScene::addTab(Tab tab, int z) {
    _tabs[tab] = ::addTab(*_content, skin::kFrames, kTabCuts[tab], screenCentre(), kHeaderLift, kTabBodySize,
                          kBottomDrop, tab, z);
}

bool MissionScene::onTouchBegan(hz::Touch* touch) {
    Global::getInstance()->setTouchBeganPos(touch->getLocation());
    Global::getInstance()->setTouchPos(touch->getLocation());
    // A window or a notice blocks the tabs. A running request does not, as changing tabs touches
    // neither balances nor receipts.
    if (_messageWindow || _notices.isOpen()) return true;
    // The strips are in the content layer's coordinates, and that layer slides in, so the touch is
    // converted before it is compared.
    const hz::Vec2 at = _content->convertToNodeSpace(touch->getLocation());
    for (Tab tab : {kActive, kReceived}) {
        // The header supplies only the vertical range. Its width is replaced because each tab's
        // picture spans both halves: x runs from 40 to 160 for kActive and from 160 to 280 for
        // kReceived, so a touch at x 200 selects kReceived.
        hz::Rect strip = _tabs[tab].header->getBoundingBox();
        strip.origin.x = kTabStripX + kTabStripWidth * float(tab);
        strip.size.width = kTabStripWidth;
        if (!strip.contains(at)) continue;
        selectTab(tab);
        break;
    }
    return true;
}

void MissionScene::onTouchMoved(hz::Touch* touch) { Global::getInstance()->setTouchPos(touch->getLocation()); }

void MissionScene::onTouchEnded(hz::Touch* touch) { Global::getInstance()->setTouchPos(touch->getLocation()); }

void MissionScene::selectTab(Tab tab) {
    playYesSound();
    _selectedTab = tab;
    if (_list) _list->reloadTable(true);
    for (Tab each : {kActive, kReceived}) _tabs[each].setZOrder(each == tab ? kFrontTab : kBackTab);
}

// ---- arrows ----------------------------------------------------------------------------

float MissionScene::lowerArrowTarget(float y) {
    if (y + kPage > 0) return y;
    // Offsets are negative towards the top and 0 at the lower end, so going down adds. The result
    // is a whole page: from -400, trunc gives -2 and the target is -192; from -192 the target is
    // 0.
    return (std::trunc(y / kPage) + 1) * kPage;
}

float MissionScene::upperArrowTarget(float y, int rows) {
    // The offset that shows the first row: 10 rows give (3 - 10) * 64 = -448. Three rows or fewer
    // fit without scrolling and give 0.
    const float top = rows < kRowsShown ? 0 : float(kRowsShown - rows) * kRowHeight;
    // One page back, stopped at the top. With 10 rows, -192 leads to -384; the next step would be
    // -576, and max() holds it at -448.
    return std::max((std::trunc(y / kPage) - 1) * kPage, top);
}

void MissionScene::addArrows() {
    const hz::Vec2 centre = screenCentre();
    _arrowMenu = addMenu(*_content, kArrowOrder);
    for (bool down : {true, false}) {
        hz::MenuItemSprite* arrow = addButton(
            *_arrowMenu, skin::kSkin1, down ? kLowerArrow : kUpperArrow, [this, down](hz::Node*) { scrollBy(down); },
            centre + hz::Vec2(0, down ? -kArrowDistance : kArrowDistance));
        arrow->setRotation(270);
        arrow->runAction(hz::RepeatForever::create(
            hz::Sequence::create({hz::ScaleTo::create(0.5f, 0.4f), hz::ScaleTo::create(0.5f, 0.5f)})));
    }
}

void MissionScene::scrollBy(bool down) {
    if (_messageWindow || _notices.isOpen() || !_list || !_list->getTableView()) return;
    playYesSound();
    hz::TableView* table = _list->getTableView();
    const float y = table->getContentOffset().y;
    // Only the upper end depends on the number of rows, so the selected tab's count is passed
    // there; the lower end is 0 for both tabs.
    const float target = down ? lowerArrowTarget(y) : upperArrowTarget(y, int(loadMissionDatas().size()));
    table->setContentOffset(hz::Vec2(0, target), false);
}

// ---- one row ---------------------------------------------------------------------------

void MissionScene::fillRow(hz::TableViewCell* cell, int index) {
    const hz::HandleVector<MissionInfo> missions = loadMissionDatas();
    if (index < 0 || std::size_t(index) >= missions.size()) return;
    MissionInfo* mission = missions.at(std::size_t(index));
    addPictureSized(*cell, skin::kFrames, skin::kListRow, hz::Vec2(kCellSize.width / 2, kCellSize.height / 2),
                    kCellSize);
    TextStyle name;
    name.text = kRed;
    name.alignment = hz::TextHAlignment::Left;
    hz::Label* title = addLabel(*cell, mission->getMissionName(), kTextSize, hz::Vec2(10, 52), name, hz::Vec2(0, 0.5f));
    if (mission->getMissionName().size() > kWideName) title->setScaleX(0.4f);
    TextStyle left;
    left.alignment = hz::TextHAlignment::Left;
    hz::Label* explanation =
        addLabel(*cell, mission->getMissionExplanation(), kTextSize, hz::Vec2(10, 48), left, hz::Vec2(0, 1));
    explanation->setMaxLineWidth(kExplanationWidth);
    if (mission->getMissionExplanation().size() > kLongExplanation) explanation->setLineHeight(kTightLineHeight);

    addLabel(*cell, fmt::format("報酬：  {:6d}枚", mission->getRewardNumber()), kRewardSize, hz::Vec2(15, 12), left,
             hz::Vec2(0, 0));
    // A kind other than silver or tickets is drawn with the gold coin.
    const bool silver = mission->getRewardType() == kSilver, tickets = mission->getRewardType() == kTickets;
    addPictureSized(*cell, tickets ? skin::kSkin1 : skin::kSystemPlates,
                    tickets  ? skin::kTicketIcon
                    : silver ? skin::kSilverCoinIcon
                             : skin::kGoldCoinIcon,
                    hz::Vec2(65, 18), kRewardIconSize);

    UserMissionInfo* record = user().searchUserMissionInfo(mission->getMissionID());
    if (!record) return;
    if (record->getReceipt()) {
        addPictureSized(*cell, "hz_sys_03.png", kReceivedStamp, hz::Vec2(176, 33), kStampSize);
    } else if (record->getIsCleard()) {
        // The button's callback owns a handle, so the record lives at least as long as the button
        // that would claim it.
        hz::Handle<UserMissionInfo> carried(record);
        ScrollMenu* menu = ScrollMenu::createWithArray({createButton(
            skin::kFrames, kReceive, [this, carried](hz::Node*) { claimOne(carried.get()); }, hz::Vec2(176, 18))});
        menu->setName("menu");
        menu->setPosition(0, 0);
        cell->addChild(menu);
    }
}

// ---- claims ----------------------------------------------------------------------------

bool MissionScene::reciptReward(MissionInfo* mission) {
    // Changes balances and totals in memory only. The caller sets the receipt and calls
    // saveClaims(). After a false result the receipt must stay unset, because nothing was paid.
    if (!mission) return false;
    const int number = mission->getRewardNumber();
    switch (mission->getRewardType()) {
        case kGold:
            user().addGoldCoin(number);
            _totals.gold += number;
            return true;
        case kSilver:
            user().addSilverCoind(number);
            _totals.silver += number;
            return true;
        case kTickets:
            user().addTicket(number);
            _totals.tickets += number;
            return true;
        default:
            return false;
    }
}

void MissionScene::claimOne(UserMissionInfo* record) {
    // The row draws its button only for a cleared, untaken reward, but the record is tested again
    // here, since it may have changed after the row was drawn.
    if (!record || held() || record->getReceipt() || !record->getIsCleard()) return;
    playYesSound();
    // Must be taken before reciptReward() changes a balance, as this is the state a failed save
    // returns to.
    grants::Snapshot before(user());
    if (reciptReward(record->getMissionInfo())) {
        record->setReceipt(true);
        if (_pendingCount > 0) --_pendingCount;
        saveClaims(before);
    }
    _list->reloadTable(false);
    updateAllReciptRewardButton();
}

void MissionScene::claimAll() {
    if (held() || _activeMissions.empty()) return;
    playYesSound();
    // One snapshot covers the whole batch, so its rewards are kept or taken back together, with a
    // single save and a single request.
    grants::Snapshot before(user());
    for (MissionInfo* mission : _activeMissions) {
        UserMissionInfo* record = user().searchUserMissionInfo(mission->getMissionID());
        // A reward taken already, by its own button or an earlier visit, is not paid again.
        if (!record || record->getReceipt() || !record->getIsCleard() || !reciptReward(mission)) continue;
        record->setReceipt(true);
        if (_pendingCount > 0) --_pendingCount;
    }
    saveClaims(before);
    if (_list) _list->reloadTable(false);
    updateAllReciptRewardButton();
}

bool MissionScene::held() const { return _messageWindow || _notices.isOpen() || backend().getIsConnect(); }

// The rewards and their receipts land on the device as one set, so that a
// reward taken stays taken whatever the service says; then the player's data
// goes to the service. A set that cannot be saved is taken back.
void MissionScene::saveClaims(grants::Snapshot& before) {
    if (!before.save({SaveBlock::ud, SaveBlock::um})) {
        _totals.clear();
        // The callers have already lowered the counter for rewards that are now undone, so it is
        // counted afresh from the records. The totals are emptied for the same reason.
        _pendingCount = countPending();
        _notices.tell(*_content, {kRewardNotSavedText});
        return;
    }
    // Set before the request starts, so that the destructor clears the callbacks if the scene goes
    // away while an answer is due.
    _listening = true;
    // Both answers end here. A refusal does not undo the claim, which is already on the device; it
    // only adds the notice that the service will be told later.
    auto told = [this](bool reached) {
        _listening = false;
        backend().clearCallbacks();
        // The handle keeps the scene alive until the backend has run the reset callback.
        hz::Handle<MissionScene> self(this);
        backend().reset([self, reached] { self->openReciptMessageWin(!reached); });
    };
    backend().setCallbacks([told](int) { told(true); }, [told](int) { told(false); });
    // False means that no request started and no answer will come, so the listening is undone and
    // the result shown at once.
    if (!backend().connect_save_user_data()) {
        _listening = false;
        backend().clearCallbacks();
        openReciptMessageWin(true);
    }
}

void MissionScene::updateAllReciptRewardButton() { setButtonUsable(getReceiveAllButton(), _pendingCount > 0); }

int MissionScene::countPending() const {
    int pending = 0;
    for (MissionInfo* mission : _activeMissions) {
        UserMissionInfo* record = user().searchUserMissionInfo(mission->getMissionID());
        if (record && record->getIsCleard() && !record->getReceipt()) ++pending;
    }
    return pending;
}

// The rewards are shown first and the service notice second, from the window's closing callback.
// When showRewardNotice() gives no window, that callback cannot run, so the notice is told
// directly.
void MissionScene::openReciptMessageWin(bool serviceLater) {
    if (_messageWindow) return;
    std::vector<std::string> later;
    if (serviceLater) later.emplace_back(kServiceSaveLaterText);
    _messageWindow = showRewardNotice(*_content, _totals, _list, _menu.get(), [this, later] {
        _messageWindow = nullptr;
        _notices.tell(*_content, later);
    });
    if (!_messageWindow) _notices.tell(*_content, std::move(later));
}

void MissionScene::close() {
    if (held()) return;
    playCloseSound();
    // Keeps the records that init() created or newly marked as cleared, which no claim may have
    // saved during this visit.
    Global::getInstance()->localSave_user_missions();
    // The callback is copied first, because it may release this scene, and _onClose with it, while
    // it is still running.
    if (Callback close = _onClose) close();
}
