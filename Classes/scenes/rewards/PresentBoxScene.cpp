#include "scenes/rewards/PresentBoxScene.h"

#include <fmt/format.h>

#include "data/backend/ZUZAzuvaveManager.h"
#include "data/master/CharacterParameter.h"
#include "data/master/ItemInfo.h"
#include "data/master/JsonParse.h"
#include "data/master/PresentInfo.h"
#include "data/player/Grants.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "input/Menu.h"
#include "text/Label.h"
#include "ui/InfoTable.h"
#include "ui/Notices.h"
#include "ui/RewardTotals.h"
#include "ui/ScreenParts.h"
#include "ui/ScrollMenu.h"
#include "ui/Skin.h"

namespace {
constexpr hz::Rect kCaption{776, 200, 168, 56};  // "プレゼント" (hz_sys_04.png)
constexpr hz::Size kPanelSize{280, 408};
constexpr hz::Rect kReceiveAll{0, 488, 272, 104};  // hz_sys_11.png
constexpr hz::Size kListSize{208, 256}, kCellSize{208, 64};
constexpr int kListOrder = 5;

constexpr hz::Rect kRowBackground{0, 592, 416, 128};    // hz_sys_11.png
constexpr hz::Rect kIconFrame{256, 264, 104, 104};      // hz_sys_07.png
constexpr hz::Rect kTicketIcon{600, 416, 80, 72};       // hz_sys_03.png
constexpr hz::Rect kReceive{272, 408, 128, 56};         // hz_sys_11.png
constexpr hz::Rect kReceivedStamp{472, 512, 104, 112};  // hz_sys_03.png
constexpr hz::Vec2 kIconAt{27, 32};
constexpr hz::Size kFrameSize{44, 44}, kIconSize{40, 40}, kStampSize{52, 56};
constexpr float kRowFontSize = 24;
// Longer messages are drawn narrower to fit the row.
constexpr std::size_t kWideMessageBytes = 17;
constexpr float kNarrowScale = 0.4f;

constexpr const char* kNothingText = "受け取れるプレゼントは\n届いていません。";

ZUZAzuvaveManager& backend() { return *ZUZAzuvaveManager::getInstance(); }
UserParameter& user() { return *Global::getInstance()->getUserParam(); }
std::string master(const char* entry) { return JsonParse::loadZipJsonFile(entry, JsonParse::kMasterArchive); }

template <typename Record>
hz::HandleVector<Record> masterList(const RowTable& rows) {
    hz::HandleVector<Record> list;
    for (const auto& [id, row] : rows)
        if (Record* record = Record::parseMapData(row)) list.pushBack(record);
    return list;
}

// The record at `position + 1` of a master list, or null.
template <typename Record>
Record* atPosition(const hz::HandleVector<Record>& list, int itemId) {
    return itemId >= 1 && std::size_t(itemId) <= list.size() ? list.at(std::size_t(itemId - 1)) : nullptr;
}
}  // namespace

PresentBoxScene* PresentBoxScene::create(Callback onClose) { return hz::create<PresentBoxScene>(std::move(onClose)); }

PresentBoxScene::~PresentBoxScene() {
    if (_listening) backend().setConnectFinishCallback(nullptr);
}

bool PresentBoxScene::init(Callback onClose) {
    if (!Layer::init()) return false;
    _onClose = std::move(onClose);
    _content = addSlideInContent(*this, kSubScreenOrder);
    const hz::Vec2 centre = screenCentre();
    addPanel(*_content, kPanelSize);
    addTitle(*_content, kCaption);
    _menu = addMenu(*_content, 1);
    addButton(
        *_menu, skin::kSkin2, skin::kCloseCross, [this](hz::Node*) { close(); }, centre + hz::Vec2(138, 206));
    addButton(
        *_menu, skin::kFrames, kReceiveAll, [this](hz::Node*) { claimAll(); }, hz::Vec2(160, centre.y - 170))
        ->setTag(kReceiveAllTag);

    _itemMasters = masterList<ItemInfo>(JsonParse::item_jsonParser(master("json/datas/json_item_datas.json")));
    _characterMasters =
        masterList<CharacterParameter>(JsonParse::character_jsonParser(master("json/datas/json_character_datas.json")));

    _list = InfoTable::createWithSize(hz::Vec2(56, centre.y - 104), kListSize, kCellSize, InfoTable::kVertical, false,
                                      false);
    _list->setCallback_cellMax([this] { return int(_presents.size()); });
    _list->setCallback_cellData([this](hz::TableViewCell* cell, int index) { fillRow(cell, index); });
    _list->reloadTable(true);
    _content->addChild(_list, kListOrder);
    updateAllReciptRewardButton();

    listen(true);
    // Without a save on the service there is nothing to ask for.
    if (!backend().connect_load_presentDatas()) {
        listen(false);
        showNothing();
    }
    return true;
}

void PresentBoxScene::showNothing() {
    if (_presents.empty()) addNotice(*_content, createMessageNotice(kNothingText));
    _list->reloadTable(true);
}

hz::MenuItem* PresentBoxScene::getReceiveAllButton() const {
    return _menu ? dynamic_cast<hz::MenuItem*>(_menu->getChildByTag(kReceiveAllTag)) : nullptr;
}

void PresentBoxScene::listen(bool on) {
    _listening = on;
    backend().setConnectFinishCallback(on ? ZUZAzuvaveManager::ConnectFinishCallback([this](int request) {
        switch (request) {
            case ZUZAzuvaveManager::load_present_datas:
                return onLoaded();
            case ZUZAzuvaveManager::save_present_data:
                // A refused claim (a present the service no longer holds)
                // answers nothing and grants nothing.
                if (_reporting && !backend().getSuccessData().empty()) granted(*_reporting);
                return reportNext();
            case ZUZAzuvaveManager::save_user_data:
                return finishClaim();
            default:
                return;
        }
    })
                                          : nullptr);
}

// ---- loading ---------------------------------------------------------------------

void PresentBoxScene::onLoaded() {
    listen(false);
    const std::string& answer = backend().getSuccessData();
    if (!answer.empty())
        for (const auto& [index, row] : JsonParse::presentDatas_jsonParser(answer))
            if (PresentInfo* present = PresentInfo::parseMapData(row)) _presents.pushBack(present);
    _pendingCount = int(_presents.size());
    updateAllReciptRewardButton();
    hz::Handle<PresentBoxScene> self(this);
    backend().reset([self] { self->showNothing(); });
}

// ---- one row ---------------------------------------------------------------------

void PresentBoxScene::fillRow(hz::TableViewCell* cell, int index) {
    if (index < 0 || std::size_t(index) >= _presents.size()) return;
    PresentInfo* present = _presents.at(std::size_t(index));
    addPictureSized(*cell, skin::kFrames, kRowBackground, hz::Vec2(kCellSize.width / 2, kCellSize.height / 2),
                    kCellSize);
    TextStyle left;
    left.alignment = hz::TextHAlignment::Left;
    hz::Label* message =
        addLabel(*cell, present->getMessage(), kRowFontSize, hz::Vec2(50, 48), left, hz::Vec2(0, 0.5f));
    if (present->getMessage().size() > kWideMessageBytes) message->setScaleX(kNarrowScale);
    addPictureSized(*cell, "hz_sys_07.png", kIconFrame, kIconAt, kFrameSize);

    std::string picture;
    hz::Rect cut;
    const char* unit = "枚";
    switch (present->getItemType()) {
        case kSilver:
            picture = skin::kSystemPlates, cut = skin::kSilverCoinIcon;
            break;
        case kTicket:
            picture = "hz_sys_03.png", cut = kTicketIcon;
            break;
        case kItem:
            unit = "個";
            if (ItemInfo* item = itemAt(present->getItemId())) picture = item->getImgName(), cut = item->getSrc();
            break;
        case kCharacter:
            unit = "人";
            if (CharacterParameter* card = cardAt(present->getItemId()))
                picture = card->getFaceImgName(), cut = card->getFaceIconRect();
            break;
        default:
            picture = skin::kSystemPlates, cut = skin::kGoldCoinIcon;
            break;
    }
    if (picture.empty())
        unit = "";
    else
        addPictureSized(*cell, picture, cut, kIconAt, kIconSize);
    addLabel(*cell, fmt::format("{:8d}{}", present->getNumber(), unit), kRowFontSize, hz::Vec2(137, 7), left,
             hz::Vec2(1, 0));

    if (present->getIsReceived()) {
        addPictureSized(*cell, "hz_sys_03.png", kReceivedStamp, hz::Vec2(176, 33), kStampSize);
        return;
    }
    hz::Handle<PresentInfo> carried(present);
    ScrollMenu* menu = ScrollMenu::createWithArray({createButton(
        skin::kFrames, kReceive, [this, carried](hz::Node*) { claimOne(carried.get()); }, hz::Vec2(176, 18))});
    menu->setName("menu");
    menu->setPosition(0, 0);
    cell->addChild(menu);
}

ItemInfo* PresentBoxScene::itemAt(int itemId) const { return atPosition(_itemMasters, itemId); }

CharacterParameter* PresentBoxScene::cardAt(int itemId) const { return atPosition(_characterMasters, itemId); }

// ---- claims ----------------------------------------------------------------------

bool PresentBoxScene::claimable(const PresentInfo& present) const {
    switch (present.getItemType()) {
        case kGold:
        case kSilver:
        case kTicket:
            return true;
        case kItem:
            return itemAt(present.getItemId()) != nullptr;
        case kCharacter:
            return cardAt(present.getItemId()) != nullptr;
        default:
            return false;
    }
}

bool PresentBoxScene::reciptReward(PresentInfo* present) {
    if (!present || !claimable(*present)) return false;
    const int number = present->getNumber();
    switch (present->getItemType()) {
        case kGold:
            user().addGoldCoin(number);
            _totals.gold += number;
            break;
        case kSilver:
            user().addSilverCoind(number);
            _totals.silver += number;
            break;
        case kTicket:
            user().addTicket(number);
            _totals.tickets += number;
            break;
        case kItem:
            grants::grantItem(user(), itemAt(present->getItemId())->getItemID(), number, grants::Unknown::Drop);
            _totals.items += number;
            break;
        case kCharacter:
            grants::grantCard(user(), int(cardAt(present->getItemId())->getCh_ID()), number, grants::Unknown::Drop);
            _totals.characters += 1;
            break;
    }
    if (_pendingCount > 0) --_pendingCount;
    return true;
}

void PresentBoxScene::claimOne(PresentInfo* present) {
    if (!present || present->getIsReceived() || _reporting || !_reportQueue.empty() || _messageWindow) return;
    playYesSound();
    if (!claimable(*present)) return;
    _reportQueue.pushBack(present);
    reportNext();
}

void PresentBoxScene::claimAll() {
    if (_messageWindow || _presents.empty()) return;
    playYesSound();
    if (_reporting || !_reportQueue.empty()) return;
    for (PresentInfo* present : _presents)
        if (!present->getIsReceived() && claimable(*present)) _reportQueue.pushBack(present);
    _pendingCount = 0;
    updateAllReciptRewardButton();
    reportNext();
}

void PresentBoxScene::reportNext() {
    listen(true);
    while (!_reportQueue.empty()) {
        _reporting = _reportQueue.at(0);
        _reportQueue.erase(0);
        // A present that cannot be reported stays in the box, unclaimed.
        if (report(*_reporting)) return;
    }
    if (!_reporting) return listen(false);  // a claim of nothing
    // What was granted is saved on the device already; when the service
    // cannot be asked now, the next save there takes it.
    if (!backend().connect_save_user_data()) {
        listen(false);
        _reporting = nullptr;
        openReciptMessageWin();
    }
}

bool PresentBoxScene::report(PresentInfo& present) {
    return backend().connect_savePresentData(present.getObjectId(), present.getUserDataId(), present.getItemType(),
                                             present.getItemId(), present.getNumber(), true, present.getMessage());
}

// The service has the present as received: now it is the player's.
void PresentBoxScene::granted(PresentInfo& present) {
    if (present.getIsReceived() || !reciptReward(&present)) return;
    present.setIsReceived(true);
    Global& global = *Global::getInstance();
    global.localSave_user_characters();
    global.localSave_user_items();
    global.localSave_user_datas();
    _list->reloadTable(false);
    updateAllReciptRewardButton();
}

void PresentBoxScene::finishClaim() {
    listen(false);
    hz::Handle<PresentBoxScene> self(this);
    backend().reset([self] {
        self->_reporting = nullptr;
        self->openReciptMessageWin();
    });
}

void PresentBoxScene::updateAllReciptRewardButton() { setButtonUsable(getReceiveAllButton(), _pendingCount > 0); }

void PresentBoxScene::openReciptMessageWin() {
    if (_messageWindow) return;
    _messageWindow = showRewardNotice(*_content, _totals, _list, _menu.get(), [this] { _messageWindow = nullptr; });
}

void PresentBoxScene::close() {
    if (_messageWindow || _reporting || backend().getIsConnect()) return;
    playCloseSound();
    if (Callback close = _onClose) close();
}
