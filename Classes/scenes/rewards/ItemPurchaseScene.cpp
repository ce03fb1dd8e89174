/*
 * Sells the offers of a catalogue file for gold coins, on one tab for silver coins and one for
 * tickets. _selectedTab picks the offers, both for drawing rows and for taps. A tap on a row opens
 * a dialog in rowTapped(); answered() passes a yes on to buy(), which changes the player's data,
 * saves it on the device, then asks the service to save it too and ends in a notice. held() is the
 * shared gate: tabs, rows and buttons do nothing while a dialog, page, notice or request is
 * active.
 */
#include "scenes/rewards/ItemPurchaseScene.h"

#include <fmt/format.h>

#include <algorithm>

#include "data/backend/ZUZAzuvaveManager.h"
#include "data/master/JsonParse.h"
#include "data/master/StoreInfo.h"
#include "data/player/Grants.h"
#include "data/player/MissionManager.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "files/FileUtils.h"
#include "graphics/Sprite.h"
#include "input/Menu.h"
#include "scenes/account/LawNotationScene.h"
#include "ui/InfoTable.h"
#include "ui/Notices.h"
#include "ui/PurchaseConfirmationScene.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"

namespace {
constexpr const char* kCatalogue = "json/datas/json_store_datas_android.json";
constexpr hz::Size kPanelSize{280, 408};
constexpr hz::Rect kLegalNotices{0, 408, 272, 80};  // hz_sys_11.png
constexpr hz::Size kListSize{230, 240}, kCellSize{230, 48};
constexpr int kListOrder = 5;
constexpr int kFrontTab = 3, kBackTab = 2;

// Header, body and bottom of the silver-coin and the ticket tab (hz_sys_11.png).
constexpr hz::Rect kTabCuts[2][3] = {
    {{480, 0, 480, 72}, {480, 72, 480, 96}, {480, 168, 480, 32}},
    {{0, 200, 480, 72}, {0, 272, 480, 96}, {0, 368, 480, 32}},
};
constexpr hz::Size kTabBodySize{240, 243};
constexpr float kHeaderLift = 139.5f, kBottomDrop = 129.5f;
// Where each tab's header takes a tap: a strip 60 points wide.
constexpr float kTabStripX[2] = {130, 190};
// The strips run from 130 to 190 and from 190 to 250, side by side on the header.
constexpr float kTabStripWidth = 60;

constexpr hz::Rect kRowBackground = skin::kWideButton;
constexpr hz::Size kGoodsIconSize{30, 30};
constexpr float kRowFontSize = 28;

ZUZAzuvaveManager& backend() { return *ZUZAzuvaveManager::getInstance(); }
UserParameter& user() { return *Global::getInstance()->getUserParam(); }
// Index into kTabCuts, kTabStripX and _tabs, which share this order; every value but kTickets
// gives 0.
int tabIndex(int tab) { return tab == ItemPurchaseScene::kTickets ? 1 : 0; }
}  // namespace

ItemPurchaseScene* ItemPurchaseScene::create(Callback onClose, ITEM_PURCHASE_MODE_TYPE mode) {
    return hz::create<ItemPurchaseScene>(std::move(onClose), mode);
}

ItemPurchaseScene::~ItemPurchaseScene() {
    removeTouchListener(_touchListener);
    // Cleared only while an answer to this screen's save is awaited, so that callbacks set by
    // others are left alone.
    if (_listening) backend().clearCallbacks();
}

bool ItemPurchaseScene::init(Callback onClose, ITEM_PURCHASE_MODE_TYPE) {
    if (!Layer::init()) return false;
    _onClose = std::move(onClose);
    _touchListener = addTouchListener(*this);

    _content = addSlideInContent(*this, kSubScreenOrder);
    const hz::Vec2 centre = screenCentre();
    addPanel(*_content, kPanelSize);
    addTab(kSilverCoins, kFrontTab);
    addTab(kTickets, kBackTab);
    hz::Menu* menu = addMenu(*_content, 1);
    addButton(
        *menu, skin::kSkin2, skin::kCloseCross, [this](hz::Node*) { close(); }, centre + hz::Vec2(128, 206));
    addButton(
        *menu, skin::kFrames, kLegalNotices, [this](hz::Node*) { openLegalNotices(); }, hz::Vec2(160, centre.y - 170));

    const RowTable rows =
        JsonParse::store_jsonParser(JsonParse::loadZipJsonFile(kCatalogue, JsonParse::kMasterArchive));
    for (const auto& [id, row] : rows) {
        StoreInfo* offer = StoreInfo::parseMapData(row);
        if (!offer) continue;
        // An offer of any other type goes into neither list and is not shown.
        if (offer->getItemType() == kSilverCoins) _silverOffers.pushBack(offer);
        if (offer->getItemType() == kTickets) _ticketOffers.pushBack(offer);
    }
    // Without rows the screen opens without making a list, which is why selectTab() checks _list.
    // The later uses in rowTapped() and answered() are reached only from a tap on a row.
    if (rows.empty()) return true;

    _selectedTab = kSilverCoins;
    _list = InfoTable::createWithSize(hz::Vec2(45, centre.y - 121.5f), kListSize, kCellSize, InfoTable::kVertical,
                                      false, false);
    _list->setCallback_cellMax([this] { return int(loadStoreLsit().size()); });
    _list->setCallback_cellData([this](hz::TableViewCell* cell, int index) { fillRow(cell, index); });
    _list->setCallback_cellTap([this](hz::Vec2, hz::TableViewCell*, int index) { rowTapped(index); });
    _list->reloadTable(true);
    _content->addChild(_list, kListOrder);
    hz::FileUtils::get().removeFullPathCache(kCatalogue);
    return true;
}

void ItemPurchaseScene::addTab(Tab tab, int z) {
    // The leading :: calls the free function; without it the name would mean this member.
    _tabs[tabIndex(tab)] = ::addTab(*_content, skin::kFrames, kTabCuts[tabIndex(tab)], screenCentre(), kHeaderLift,
                                    kTabBodySize, kBottomDrop, tab, z);
}

hz::HandleVector<StoreInfo> ItemPurchaseScene::loadStoreLsit() const {
    return _selectedTab == kTickets ? _ticketOffers : _silverOffers;
}

bool ItemPurchaseScene::held() const {
    return _dialog || _lawNotation || _notices.isOpen() || backend().getIsConnect();
}

// ---- tabs --------------------------------------------------------------------------

bool ItemPurchaseScene::onTouchBegan(hz::Touch* touch) {
    Global::getInstance()->setTouchBeganPos(touch->getLocation());
    Global::getInstance()->setTouchPos(touch->getLocation());
    return true;
}

void ItemPurchaseScene::onTouchMoved(hz::Touch* touch) { Global::getInstance()->setTouchPos(touch->getLocation()); }

void ItemPurchaseScene::onTouchEnded(hz::Touch* touch) {
    Global::getInstance()->setTouchPos(touch->getLocation());
    if (held()) return;
    const hz::Vec2 at = _content->convertToNodeSpace(touch->getLocation());
    for (Tab tab : {kSilverCoins, kTickets}) {
        // Both headers span the same place, so only the height and the vertical position come from
        // the picture; the sideways range comes from the tab's strip.
        hz::Rect strip = _tabs[tabIndex(tab)].header->getBoundingBox();
        strip.origin.x = kTabStripX[tabIndex(tab)];
        strip.size.width = kTabStripWidth;
        if (!strip.contains(at)) continue;
        selectTab(tab);
        return;
    }
}

void ItemPurchaseScene::selectTab(Tab tab) {
    // Set before the reload, which asks for the rows of the selected tab.
    _selectedTab = tab;
    if (_list) _list->reloadTable(true);
    playYesSound();
    // The chosen tab is drawn over the other; the list, at kListOrder 5, stays above both.
    for (Tab each : {kSilverCoins, kTickets}) _tabs[tabIndex(each)].setZOrder(each == tab ? kFrontTab : kBackTab);
}

// ---- one row -----------------------------------------------------------------------

void ItemPurchaseScene::fillRow(hz::TableViewCell* cell, int index) {
    const hz::HandleVector<StoreInfo> offers = loadStoreLsit();
    if (index < 0 || std::size_t(index) >= offers.size()) return;
    StoreInfo* offer = offers.at(std::size_t(index));
    addPictureSized(*cell, skin::kSkin1, kRowBackground, hz::Vec2(kCellSize.width / 2, kCellSize.height / 2),
                    kCellSize);
    const bool tickets = offer->getItemType() == kTickets;
    addPictureSized(*cell, tickets ? skin::kSkin1 : skin::kSystemPlates,
                    tickets ? skin::kTicketIcon : skin::kSilverCoinIcon, hz::Vec2(20, 26), kGoodsIconSize);
    TextStyle left;
    left.alignment = hz::TextHAlignment::Left;
    addLabel(*cell, fmt::format("{}枚", offer->getValue()), kRowFontSize, hz::Vec2(40, 24), left, hz::Vec2(0, 0.5f));
    TextStyle right;
    right.alignment = hz::TextHAlignment::Right;
    const std::string price = fmt::format("{}枚", offer->getPrice());
    addLabel(*cell, price, kRowFontSize, hz::Vec2(210, 24), right, hz::Vec2(1, 0.5f));
    // size() counts bytes, and the unit after the number takes three in UTF-8: "100枚" has 6, which
    // puts the coin at 147, and "1000枚" has 7, which puts it at 140. It moves 7 left for each
    // digit to stay beside the right-aligned price.
    addPicture(*cell, skin::kSystemPlates, skin::kGoldCoinIcon, hz::Vec2(189 - 7 * float(price.size()), 26));
}

// ---- buying ------------------------------------------------------------------------

void ItemPurchaseScene::rowTapped(int index) {
    const hz::HandleVector<StoreInfo> offers = loadStoreLsit();
    if (held() || index < 0 || std::size_t(index) >= offers.size()) return;
    playYesSound();
    _buying = offers.at(std::size_t(index));
    // The cap is for the text only; buy() uses the offer's real amounts.
    const int shown = std::min(_buying->getValue(), kMostShown);
    _dialog = PurchaseConfirmationScene::create(
        [this](PurchaseConfirmationScene*, PurchaseConfirmationScene::BTN_ACTION_TYPE answer) {
            answered(answer == PurchaseConfirmationScene::BTN_ACTION_YES);
        });
    if (!_dialog) return;
    // The dialog covers the list: the question says the price again.
    _dialog->setTitleText(fmt::format("{}{}枚を\n購入しますか？\n（ゴールドコイン{}枚）",
                                      _buying->getItemType() == kTickets ? "チケット" : "シルバーコイン", shown,
                                      std::min(_buying->getPrice(), kMostShown)));
    _dialog->setPossesionText(PurchaseConfirmationScene::kGoldCoins,
                              fmt::format("{}", std::min(user().getAllGoldCoin(), kMostShown)));
    _content->addChild(_dialog, kNoticeOrder);
    _list->setTouchable(false);
}

void ItemPurchaseScene::answered(bool yes) {
    playYesSound();
    _list->setTouchable(true);
    // Done before _buying is emptied below, as buy() works on that offer.
    if (yes && _buying) buy(*_buying);
    _buying = nullptr;
    // Moving the dialog out empties the member, so that held() no longer counts it, while the
    // local handle keeps the dialog alive until it has been removed.
    if (hz::Handle<PurchaseConfirmationScene> dialog = std::move(_dialog)) dialog->removeFromParent();
}

void ItemPurchaseScene::buy(StoreInfo& offer) {
    // Taken before the first change, since it has to hold the state from before the payment.
    grants::Snapshot before(user());
    // A payment that fails ends here, before anything is granted or counted.
    if (!user().consumerGoldCoin(offer.getPrice())) return openNotice(kTooFewCoinsText);
    if (offer.getItemType() == kTickets)
        user().addTicket(offer.getValue());
    else
        user().addSilverCoind(offer.getValue());
    // Counted before the save below, which would otherwise miss it. An offer priced 50 adds 50.
    if (MissionManager* missions = user().getMissionManager()) missions->addGoldCoinUseTotal(offer.getPrice());
    // Paid and granted in one set, or neither.
    if (!before.save({SaveBlock::ud, SaveBlock::umm})) return openNotice(kNotSavedText);
    _listening = true;
    // One handler serves both answers: a refusal only adds a second text, since the device already
    // has the purchase.
    auto told = [this](bool reached) {
        _listening = false;
        backend().clearCallbacks();
        // Keeps the screen alive until the reset calls back and the notice is opened on it.
        hz::Handle<ItemPurchaseScene> self(this);
        backend().reset([self, reached] { self->openNotice(kBoughtText, !reached); });
    };
    backend().setCallbacks([told](int) { told(true); }, [told](int) { told(false); });
    // The purchase is saved on the device already; when the service cannot
    // be asked now, its next save takes it.
    if (!backend().connect_save_user_data()) {
        // No answer will come, so the listening ends here instead of in `told`.
        _listening = false;
        backend().clearCallbacks();
        openNotice(kBoughtText, true);
    }
}

void ItemPurchaseScene::openNotice(const char* text, bool serviceLater) {
    std::vector<std::string> texts{text};
    if (serviceLater) texts.emplace_back(kServiceSaveLaterText);
    _notices.tell(*_content, std::move(texts));
}

void ItemPurchaseScene::openLegalNotices() {
    if (held()) return;
    playYesSound();
    _lawNotation = LawNotationScene::create([this] {
        // Emptying _lawNotation is what lets held() accept taps again; the local handle keeps the
        // page until it is off the screen.
        if (hz::Handle<LawNotationScene> page = std::move(_lawNotation)) page->removeFromParent();
    });
    if (_lawNotation) _content->addChild(_lawNotation, kSubScreenOrder);
}

void ItemPurchaseScene::close() {
    if (held()) return;
    playCloseSound();
    if (Callback close = _onClose) close();
}
