/*
 * Loads the presents waiting on the service, lists them and claims them one request at a time.
 * listen() routes the backend's answers by request type: a load fills _presents, while the answer
 * to a claim goes to onReported() or onRefused(), and both return to reportNext() for the next
 * entry of _reportQueue. Once the queue is empty, reportNext() asks for the player's data to be
 * saved on the service if anything was granted, and finishClaim() leads to tellResults(). The
 * flags and _refusedCount collect what went wrong on the way, so that the player hears it once,
 * after the reward summary.
 */
#include "scenes/rewards/PresentBoxScene.h"

#include <fmt/format.h>

#include "core/Log.h"
#include "data/backend/PendingClaims.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/master/CharacterParameter.h"
#include "data/master/ItemInfo.h"
#include "data/master/JsonParse.h"
#include "data/master/PresentInfo.h"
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
// The list shows four 64-point rows at a time.
constexpr hz::Size kListSize{208, 256}, kCellSize{208, 64};
constexpr int kListOrder = 5;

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

ZUZAzuvaveManager& backend() { return *ZUZAzuvaveManager::getInstance(); }
}  // namespace

PresentBoxScene* PresentBoxScene::create(Callback onClose) { return hz::create<PresentBoxScene>(std::move(onClose)); }

PresentBoxScene::~PresentBoxScene() {
    // The callbacks hold a plain pointer to this scene, so they are removed with it, but only
    // while they are the ones set by listen().
    if (_listening) backend().clearCallbacks();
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
        *_menu, skin::kFrames, skin::kReceiveAll, [this](hz::Node*) { claimAll(); }, hz::Vec2(160, centre.y - 170))
        ->setTag(kReceiveAllTag);

    // fillRow() and claimable() look up items and characters here, so the masters are loaded
    // before the first present arrives.
    _masters = PresentMasters::load();
    _list = InfoTable::createWithSize(hz::Vec2(56, centre.y - 104), kListSize, kCellSize, InfoTable::kVertical, false,
                                      false);
    _list->setCallback_cellMax([this] { return int(_presents.size()); });
    _list->setCallback_cellData([this](hz::TableViewCell* cell, int index) { fillRow(cell, index); });
    _list->reloadTable(true);
    _content->addChild(_list, kListOrder);
    updateAllReciptRewardButton();

    // The callbacks have to be in place before the request goes out, or its answer would find no
    // listener.
    listen(true);
    // Without a save on the service there is nothing to ask for.
    if (!backend().connect_load_presentDatas()) {
        listen(false);
        showNothing();
    }
    return true;
}

void PresentBoxScene::showNothing() {
    // Called after a successful load as well as when none could start: the notice appears only for
    // an empty box, while the list is redrawn in both cases.
    if (_presents.empty()) _notices.tell(*_content, {kNothingText});
    _list->reloadTable(true);
}

hz::MenuItem* PresentBoxScene::getReceiveAllButton() const {
    return _menu ? dynamic_cast<hz::MenuItem*>(_menu->getChildByTag(kReceiveAllTag)) : nullptr;
}

void PresentBoxScene::listen(bool on) {
    // Keeps the flag in step with the callbacks, which the destructor relies on. They are set
    // nowhere else in this class.
    _listening = on;
    if (!on) return backend().clearCallbacks();
    backend().setCallbacks(
        [this](int request) {
            switch (request) {
                case ZUZAzuvaveManager::load_present_datas:
                    return onLoaded();
                case ZUZAzuvaveManager::save_present_data:
                    return onReported();
                case ZUZAzuvaveManager::save_user_data:
                    return finishClaim();
                default:
                    return;
            }
        },
        [this](int request) { onRefused(request); });
}

void PresentBoxScene::onRefused(int request) {
    switch (request) {
        case ZUZAzuvaveManager::load_present_datas: {
            listen(false);
            // The handle keeps the scene alive until the backend has run the reset callback, which
            // uses its notices and list.
            hz::Handle<PresentBoxScene> self(this);
            backend().reset([self] {
                self->_notices.tell(*self->_content, {kNotLoadedText});
                self->_list->reloadTable(true);
            });
            return;
        }
        case ZUZAzuvaveManager::save_present_data:
            // Gone, or taken by another device that listed it too: nothing is
            // granted, and it leaves the box.
            if (_claim) PendingClaims::dropRefused(*_claim);
            if (_reporting) _presents.eraseObject(_reporting);
            ++_refusedCount;
            // claimAll() sets the counter to 0 before its answers arrive, so the test keeps it
            // from going negative.
            if (_pendingCount > 0) --_pendingCount;
            _list->reloadTable(false);
            updateAllReciptRewardButton();
            // One refusal does not end a batch; the next present is still reported.
            return reportNext();
        case ZUZAzuvaveManager::save_user_data:
            // The grants are saved on the device; the next save takes them.
            _serviceLater = true;
            return finishClaim();
        default:
            return;
    }
}

// ---- loading ---------------------------------------------------------------------

void PresentBoxScene::onLoaded() {
    listen(false);
    // The answer is parsed before backend().reset() is called below. Rows that parseMapData()
    // turns down are left out, and an empty answer leaves the box empty.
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
    addPictureSized(*cell, skin::kFrames, skin::kListRow, hz::Vec2(kCellSize.width / 2, kCellSize.height / 2),
                    kCellSize);
    TextStyle left;
    left.alignment = hz::TextHAlignment::Left;
    hz::Label* message =
        addLabel(*cell, present->getMessage(), kRowFontSize, hz::Vec2(50, 48), left, hz::Vec2(0, 0.5f));
    // size() counts bytes, and a kana takes three in UTF-8: five make 15 and keep the full width,
    // six make 18 and are narrowed.
    if (present->getMessage().size() > kWideMessageBytes) message->setScaleX(kNarrowScale);
    addPictureSized(*cell, "hz_sys_07.png", kIconFrame, kIconAt, kFrameSize);

    // Stays empty when the masters do not know the item or character. The row then shows the
    // number alone, without icon or unit.
    std::string picture;
    hz::Rect cut;
    const char* unit = "枚";
    switch (present->getItemType()) {
        case PresentClaim::kSilver:
            picture = skin::kSystemPlates, cut = skin::kSilverCoinIcon;
            break;
        case PresentClaim::kTicket:
            picture = "hz_sys_03.png", cut = kTicketIcon;
            break;
        case PresentClaim::kItem:
            unit = "個";
            if (ItemInfo* item = _masters.itemAt(present->getItemId()))
                picture = item->getImgName(), cut = item->getSrc();
            break;
        case PresentClaim::kCharacter:
            unit = "人";
            if (CharacterParameter* card = _masters.cardAt(present->getItemId()))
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
    // Anchored at its lower right corner, so the units line up from row to row. 300 coins give
    // five spaces, 300 and 枚.
    addLabel(*cell, fmt::format("{:8d}{}", present->getNumber(), unit), kRowFontSize, hz::Vec2(137, 7), left,
             hz::Vec2(1, 0));

    if (present->getIsReceived()) {
        addPictureSized(*cell, "hz_sys_03.png", kReceivedStamp, hz::Vec2(176, 33), kStampSize);
        return;
    }
    // The button's callback owns a handle, so the present outlives its removal from _presents for
    // as long as the button exists.
    hz::Handle<PresentInfo> carried(present);
    ScrollMenu* menu = ScrollMenu::createWithArray({createButton(
        skin::kFrames, kReceive, [this, carried](hz::Node*) { claimOne(carried.get()); }, hz::Vec2(176, 18))});
    menu->setName("menu");
    menu->setPosition(0, 0);
    cell->addChild(menu);
}

// ---- claims ----------------------------------------------------------------------

bool PresentBoxScene::claimable(const PresentInfo& present) const {
    // Without its ids a claim could not be sent.
    if (present.getObjectId().empty() || present.getUserDataId().empty()) return false;
    // An item or character must be known to the masters before it is claimed. An unknown type is
    // refused here, although fillRow() draws it with the gold coin.
    switch (present.getItemType()) {
        case PresentClaim::kGold:
        case PresentClaim::kSilver:
        case PresentClaim::kTicket:
            return true;
        case PresentClaim::kItem:
            return _masters.itemAt(present.getItemId()) != nullptr;
        case PresentClaim::kCharacter:
            return _masters.cardAt(present.getItemId()) != nullptr;
        default:
            return false;
    }
}

bool PresentBoxScene::busy() const {
    // _reporting and the queue cover the moments between two requests of a batch, when
    // getIsConnect() alone might be false and a second claim could mix with the first.
    return _reporting || !_reportQueue.empty() || _messageWindow || _notices.isOpen() || backend().getIsConnect();
}

void PresentBoxScene::claimOne(PresentInfo* present) {
    if (!present || present->getIsReceived() || busy()) return;
    playYesSound();
    if (!claimable(*present)) return;
    // A single claim is a batch of one, so reportNext() and the answers need no separate path for
    // it.
    _reportQueue.pushBack(present);
    listen(true);
    reportNext();
}

void PresentBoxScene::claimAll() {
    if (_messageWindow || _notices.isOpen() || _presents.empty()) return;
    playYesSound();
    // Tested after the sound, so a tap during a running claim is heard but starts nothing.
    if (busy()) return;
    for (PresentInfo* present : _presents)
        if (!present->getIsReceived() && claimable(*present)) _reportQueue.pushBack(present);
    // Turns the button off for the whole batch at once, without waiting for the answers.
    _pendingCount = 0;
    updateAllReciptRewardButton();
    listen(true);
    reportNext();
}

void PresentBoxScene::reportNext() {
    // Runs until one claim is on its way, then returns, and the answer calls it again. With A, B
    // and C queued, A is sent and its answer starts B; if B cannot be kept on the device, the loop
    // goes straight on to C.
    while (!_reportQueue.empty()) {
        // The handle holds the present while its queue entry is erased.
        hz::Handle<PresentInfo> present(_reportQueue.at(0));
        _reportQueue.erase(0);
        _reporting = nullptr;
        _claim = PresentClaim::claim(*present);
        // A claim that cannot be kept on the device is not sent.
        if (!_claim) {
            _notSaved = true;
            continue;
        }
        // Set before sending, because onReported() and onRefused() find the present through it.
        _reporting = present.get();
        if (PresentClaim::send(*_claim)) return;
        // Kept, it goes again when the home screen opens next.
        hz::log("presents", "the claim of present {} could not be sent", present->getObjectId());
        ++_refusedCount;
    }
    // Cleared before the final save, so that from here on no present counts as being reported and
    // busy() rests on the request itself.
    _reporting = nullptr;
    _claim.reset();
    // The grants are saved on the device already; when the service cannot
    // be asked now, its next save takes them.
    if (_grantedAny && backend().connect_save_user_data()) return;
    if (_grantedAny) _serviceLater = true;
    finishClaim();
}

void PresentBoxScene::onReported() {
    if (_reporting && _claim && !reciptReward(_reporting, *_claim, backend().getSuccessData())) _notSaved = true;
    reportNext();
}

bool PresentBoxScene::reciptReward(PresentInfo* present, const Claim& claim, const std::string& answer) {
    // A present marked as received is not granted a second time.
    if (!present || present->getIsReceived()) return false;
    // Granting comes before the totals and the mark. If it fails, nothing is counted and the
    // present keeps its button.
    if (!PresentClaim::grant(claim, answer)) return false;
    // The summary counts the gift that the claim and the service's answer describe, not the row as
    // it was listed.
    const PresentClaim::Gift gift = PresentClaim::giftOf(claim, answer);
    switch (gift.itemType) {
        case PresentClaim::kGold:
            _totals.gold += gift.number;
            break;
        case PresentClaim::kSilver:
            _totals.silver += gift.number;
            break;
        case PresentClaim::kTicket:
            _totals.tickets += gift.number;
            break;
        case PresentClaim::kItem:
            if (_masters.itemAt(gift.itemId)) _totals.items += gift.number;
            break;
        case PresentClaim::kCharacter:
            if (_masters.cardAt(gift.itemId)) _totals.characters += 1;
            break;
        default:
            break;
    }
    present->setIsReceived(true);
    // Makes reportNext() ask for one save on the service after the whole batch, not one for each
    // present.
    _grantedAny = true;
    if (_pendingCount > 0) --_pendingCount;
    _list->reloadTable(false);
    updateAllReciptRewardButton();
    return true;
}

void PresentBoxScene::finishClaim() {
    // Listening ends before the backend is reset, and the handle below keeps the scene alive until
    // the results are told.
    listen(false);
    hz::Handle<PresentBoxScene> self(this);
    backend().resetThen([self] { self->tellResults(); });
}

void PresentBoxScene::tellResults() {
    // Three refusals still give one text: the count only decides whether the notice is added. The
    // flags and the count are then reset, so the next claim starts without old results.
    if (_refusedCount > 0) _afterSummary.emplace_back(kRefusedText);
    if (_notSaved) _afterSummary.emplace_back(kRewardNotSavedText);
    if (_serviceLater) _afterSummary.emplace_back(kServiceSaveLaterText);
    _grantedAny = _notSaved = _serviceLater = false;
    _refusedCount = 0;
    openReciptMessageWin();
    // Without a summary window there is no closing callback to tell the notices, so they are told
    // here. std::exchange empties the list, so that none is repeated after the next claim.
    if (!_messageWindow) _notices.tell(*_content, std::exchange(_afterSummary, {}));
}

void PresentBoxScene::updateAllReciptRewardButton() { setButtonUsable(getReceiveAllButton(), _pendingCount > 0); }

void PresentBoxScene::openReciptMessageWin() {
    if (_messageWindow) return;
    _messageWindow = showRewardNotice(*_content, _totals, _list, _menu.get(), [this] {
        _messageWindow = nullptr;
        _notices.tell(*_content, std::exchange(_afterSummary, {}));
    });
}

void PresentBoxScene::close() {
    // A running batch has to finish first, since the rest of its queue exists only in this scene.
    if (busy()) return;
    playCloseSound();
    // Copied first, because the callback may release this scene, and _onClose with it, while it is
    // still running.
    if (Callback close = _onClose) close();
}
