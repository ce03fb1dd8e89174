/*
 * Shows the player's own invite id with share and copy buttons, and takes a friend's id through a
 * chain of backend requests. decide() checks the entry and starts the search; its answer leads to
 * claim(), the answer to that to grant(), and the last request saves the user data. The answers
 * arrive through callbacks that listen() sets on the shared backend client. A chain that stops or
 * completes goes through end(), which lets go of the callbacks and shows a message. busy() holds
 * back the buttons while a message is open or a request runs.
 */
#include "scenes/home/CampaignScene.h"

#include <fmt/format.h>

#include "BuildSettings.h"
#include "data/backend/NativeLauncher.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/master/CampaignDatas.h"
#include "data/master/JsonParse.h"
#include "data/player/InviteClaim.h"
#include "data/player/ServiceReward.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "files/KeyValueStore.h"
#include "scene/Director.h"
#include "ui/Notices.h"
#include "ui/ScreenParts.h"

namespace {
constexpr const char* kSheet = "hz_sys_03.png";
constexpr hz::Rect kBoard{0, 0, 472, 624};
constexpr hz::Rect kTitleCaption{376, 105, 344, 48};  // hz_sys_04.png
constexpr hz::Rect kBand{0, 624, 672, 168};
constexpr hz::Rect kTwitter{759, 320, 80, 80}, kFacebook{680, 320, 80, 80}, kCopy{472, 248, 328, 72},
    kDecide{800, 248, 152, 72};
enum Tag { kTwitterTag = 0, kFacebookTag = 1, kCopyTag = 2, kDecideTag = 3 };
constexpr int kMenuOrder = 800000;
// Compared with the byte length of the typed text; a shorter entry is ignored without sound or
// message.
constexpr std::size_t kShortestId = 4;  // bytes
constexpr const char* kShareHead =
    "『ヒバリ坂』が、シンプル操作でハマれるランゲームになって登場！自分だけのオリジナルチームを作って1位を目指そう！！"
    "\n"
    "招待ID：{}\n{}";

ZUZAzuvaveManager& backend() { return *ZUZAzuvaveManager::getInstance(); }
UserParameter& user() { return *Global::getInstance()->getUserParam(); }
}  // namespace

CampaignScene* CampaignScene::create(Callback closeCallback) {
    return hz::create<CampaignScene>(std::move(closeCallback));
}

bool CampaignScene::init(Callback closeCallback) {
    if (!Layer::init()) return false;
    _closeCallback = std::move(closeCallback);
    _content = addSlideInContent(*this, kDrawOrder);
    scheduleUpdate();
    const hz::Vec2 centre = screenCentre();
    const float bottom = visibleOrigin().y;
    addPanel(*_content, {320, 408});
    addPicture(*_content, kSheet, kBoard, centre);
    addTitle(*_content, kTitleCaption);
    addPicture(*_content, kSheet, kBand, hz::Vec2(160, bottom + 28), 0.5f, 1);
    hz::MenuItemSprite* closeButton = addCloseButton(
        *_content,
        [this] {
            if (busy()) return;
            close();
        },
        hz::Vec2(300, centre.y + 204));
    // The order is set on the button's parent, which puts that node level with the screen's main
    // menu.
    closeButton->getParent()->setLocalZOrder(kMenuOrder);

    _ownId = hz::KeyValueStore::get().getStringForKey(ZUZAzuvaveManager::kInviteIdKey);
    if (_ownId.empty()) _ownId = kNoIdText;
    addLabel(*_content, _ownId, 28, hz::Vec2(160, centre.y - 80));

    _inputBox = addInputBox(*_content, {200, 32}, hz::Vec2(162, centre.y + 30), "招待IDの入力", this);
    _inputBox->setInputMode(hz::TextInputBox::InputMode::Numeric);

    _menu = addMenu(*_content, kMenuOrder);
    // Both share buttons get a copy of this function, so it may go out of scope when init()
    // returns.
    auto share = [this](bool twitter) {
        if (busy()) return;
        playYesSound();
        if (twitter)
            NativeLauncher::openTwitter(twitterText(), false);
        else
            NativeLauncher::openFaceBook(facebookText(), false);
    };
    addButton(
        *_menu, kSheet, kTwitter, [share](hz::Node*) { share(true); }, hz::Vec2(35, bottom + 35))
        ->setTag(kTwitterTag);
    addButton(
        *_menu, kSheet, kFacebook, [share](hz::Node*) { share(false); }, hz::Vec2(200, bottom + 35))
        ->setTag(kFacebookTag);
    addButton(
        *_menu, kSheet, kCopy,
        [this](hz::Node*) {
            if (busy()) return;
            playYesSound();
            // The id is copied into the queued task, which therefore does not need this screen to
            // be alive when it runs.
            hz::Director::get().performInGameThread([id = _ownId] { NativeLauncher::pasteText_clipboard(id); });
        },
        hz::Vec2(160, centre.y - 114))
        ->setTag(kCopyTag);
    // With an invite already counted the decide button is not made at all, so a search for
    // kDecideTag finds nothing.
    if (user().getInviteCnt() > 0) {
        _inputBox->setText(kEnteredText);
        _inputBox->setEnabled(false);
    } else {
        addButton(
            *_menu, kSheet, kDecide, [this](hz::Node*) { decide(); }, hz::Vec2(160, centre.y - 5))
            ->setTag(kDecideTag);
    }
    return true;
}

CampaignScene::~CampaignScene() {
    if (_inputBox) _inputBox->setDelegate(nullptr);
    // The client is shared: only callbacks set by this screen are cleared, and they must go
    // because they capture `this`.
    if (_listening) backend().clearCallbacks();
}

std::string CampaignScene::twitterText() const {
    return fmt::format(kShareHead, _ownId, build_settings::kStoreLink) + "\n#ヒバころ #ヒバリ坂";
}

std::string CampaignScene::facebookText() const { return fmt::format(kShareHead, _ownId, build_settings::kStoreLink); }

void CampaignScene::close() {
    // Runs a local copy, since the callback may destroy this screen and with it the member.
    if (Callback done = _closeCallback) done();
}

bool CampaignScene::busy() const { return _messageWindow || backend().getIsConnect(); }

void CampaignScene::listen(bool on) {
    // The flag tells the destructor whether the client still holds callbacks that point to this
    // screen.
    _listening = on;
    if (!on) return backend().clearCallbacks();
    backend().setCallbacks([this](int request) { onRequestFinished(request); },
                           [this](int request) { onRequestRefused(request); });
}

void CampaignScene::decide() {
    if (busy()) return;
    const std::string typed = _inputBox->getText();
    if (typed.size() < kShortestId) return;
    playYesSound();
    // From here on each path ends in openMsgWindow(), directly or through end(), and closing that
    // message enables the box again.
    _inputBox->setEnabled(false);
    // Entered already, or entered and still to be granted after a restart.
    if (user().getInviteCnt() >= 1 || !Claims::pending(InviteClaim::kKind).empty()) return openMsgWindow(kOnceText);
    if (typed == _ownId) return openMsgWindow(kOwnIdText);
    // The callbacks are in place before the request goes out, so its answer finds them. A request
    // that returns false is ended here.
    listen(true);
    if (!backend().connect_search_campaignID(typed)) end(kInvalidText);
}

void CampaignScene::end(const std::string& text) {
    // The callbacks go first, so reset() cannot call back into this screen. The message opens
    // before reset(), so busy() stays true throughout.
    listen(false);
    openMsgWindow(text);
    backend().reset();
}

void CampaignScene::onRequestFinished(int request) {
    // Each answer starts the next step: search, then claim, then the save of the user data.
    switch (request) {
        case ZUZAzuvaveManager::search_campaign_id: {
            // The first row that makes a record; later rows are passed over.
            for (const auto& [index, row] : JsonParse::campaignDatas_jsonParser(backend().getSuccessData()))
                if (hz::Handle<CampaignDatas> invite = CampaignDatas::parseJSON(row)) return claim(*invite);
            // Also reached when the answer holds no rows at all.
            return end(kInvalidText);
        }
        case ZUZAzuvaveManager::save_campaign_id:
            return grant();
        default:
            // The service has the player's data with the reward (or has it
            // at the next save, when this one could not go).
            return end(kGrantedText);
    }
}

void CampaignScene::onRequestRefused(int request) {
    switch (request) {
        case ZUZAzuvaveManager::search_campaign_id:
            return end(backend().refusalText(kInvalidText));
        case ZUZAzuvaveManager::save_campaign_id: {
            // Refused: the invite is not redeemed, and nothing is granted.
            const bool usedUp = backend().getErrorStatus().code == "409";
            // A claim left in the store would make decide() answer kOnceText at the next try,
            // although nothing was granted.
            if (_claim) Claims::drop(_claim->id);
            _claim.reset();
            return end(backend().refusalText(usedUp ? kUsedUpText : kInvalidText));
        }
        default:
            // The coins are granted and saved here; the service has them at the next save.
            return end(kGrantedText);
    }
}

void CampaignScene::claim(const CampaignDatas& invite) {
    // An id with 29 uses goes on; one with 30 is refused here, before a claim is made.
    if (invite.getCampaignCnt() >= kMostUses) return end(kUsedUpText);
    Claim claim = InviteClaim::make(invite);
    // The claim is kept before it is sent, so that it can still be found as pending if the app
    // stops in between.
    if (!Claims::keep(claim)) return end(kClaimNotKeptText);
    _claim = claim;
    if (!InviteClaim::send(claim)) {
        Claims::drop(claim.id);
        _claim.reset();
        end(kInvalidText);
    }
}

void CampaignScene::grant() {
    const bool granted = _claim && InviteClaim::grant(*_claim, backend().getSuccessData());
    // Clears the member alone; this function makes no call that drops the claim from the store.
    _claim.reset();
    if (!granted) return end(kClaimKeptText);
    showEntered();
    // When the save starts, its answer reaches the default branch of either handler, and both show
    // kGrantedText.
    if (!backend().connect_save_user_data()) end(kGrantedText);
}

// Entered once: nothing more can be sent from this screen.
void CampaignScene::showEntered() {
    _inputBox->setText(kEnteredText);
    if (hz::Node* decide = _menu->getChildByTag(kDecideTag)) decide->setVisible(false);
}

void CampaignScene::openMsgWindow(const std::string& text) {
    // busy() tests this handle, so clearing it on closing frees the buttons again.
    _messageWindow = createMessageNotice(text, [this] {
        _messageWindow = nullptr;
        _inputBox->setEnabled(true);
    });
    addNotice(*_content, _messageWindow, kNoticeOrder);
}
