#include "scenes/home/CampaignScene.h"

#include <fmt/format.h>

#include "BuildSettings.h"
#include "data/backend/NativeLauncher.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/master/CampaignDatas.h"
#include "data/master/JsonParse.h"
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
constexpr std::size_t kShortestId = 4;      // bytes
constexpr std::size_t kShortestAnswer = 3;  // an answer of 2 bytes or less lists nothing
constexpr int kCardEvery = 10;              // the owner's reward is card 201 every tenth use
constexpr int kRewardCard = 201;
constexpr int kOwnerGold = 30;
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
    closeButton->getParent()->setLocalZOrder(kMenuOrder);

    _ownId = hz::KeyValueStore::get().getStringForKey(ZUZAzuvaveManager::kInviteIdKey);
    if (_ownId.empty()) _ownId = kNoIdText;
    addLabel(*_content, _ownId, 28, hz::Vec2(160, centre.y - 80));

    _inputBox = addInputBox(*_content, {200, 32}, hz::Vec2(162, centre.y + 30), "招待IDの入力", this);
    _inputBox->setInputMode(hz::TextInputBox::InputMode::Numeric);

    _menu = addMenu(*_content, kMenuOrder);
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
            hz::Director::get().performInGameThread([id = _ownId] { NativeLauncher::pasteText_clipboard(id); });
        },
        hz::Vec2(160, centre.y - 114))
        ->setTag(kCopyTag);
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
    if (_listening) backend().setConnectFinishCallback(nullptr);
}

std::string CampaignScene::twitterText() const {
    return fmt::format(kShareHead, _ownId, build_settings::kStoreLink) + "\n#ヒバころ #ヒバリ坂";
}

std::string CampaignScene::facebookText() const { return fmt::format(kShareHead, _ownId, build_settings::kStoreLink); }

void CampaignScene::close() {
    if (Callback done = _closeCallback) done();
}

bool CampaignScene::busy() const { return _messageWindow || backend().getIsConnect(); }

void CampaignScene::listen(bool on) {
    _listening = on;
    backend().setConnectFinishCallback(
        on ? ZUZAzuvaveManager::ConnectFinishCallback([this](int request) { onRequestFinished(request); }) : nullptr);
}

void CampaignScene::decide() {
    if (busy()) return;
    const std::string typed = _inputBox->getText();
    if (typed.size() < kShortestId) return;
    playYesSound();
    _inputBox->setEnabled(false);
    if (user().getInviteCnt() >= 1) return openMsgWindow(kOnceText);
    if (typed == _ownId) return openMsgWindow(kOwnIdText);
    _campaign = nullptr;
    listen(true);
    backend().connect_search_campaignID(typed);
}

void CampaignScene::onRequestFinished(int request) {
    auto end = [this](const char* message) {
        listen(false);
        if (message) openMsgWindow(message);
        backend().reset();
    };
    switch (request) {
        case ZUZAzuvaveManager::search_campaign_id: {
            const std::string answer = backend().getSuccessData();
            if (answer.size() < kShortestAnswer) return end(kInvalidText);
            for (const auto& [index, row] : JsonParse::campaignDatas_jsonParser(answer)) {
                if (CampaignDatas* record = CampaignDatas::parseJSON(row)) {
                    _campaign = record;
                    break;
                }
            }
            if (!_campaign) return end(kInvalidText);
            if (_campaign->getCampaignCnt() >= kMostUses) return end(kUsedUpText);
            _useNumber = _campaign->getCampaignCnt() + 1;
            user().addGoldCoin(kInviteeGold);
            user().addInviteCnt(1);
            Global::getInstance()->localSave_user_datas();
            const bool card = _useNumber % kCardEvery == 0;
            backend().connect_savePresentData("", _campaign->getUserDataId(), card ? 5 : 1, card ? kRewardCard : 0,
                                              card ? 1 : kOwnerGold, false,
                                              fmt::format("招待キャンペーン{}人目報酬", _useNumber));
            return;
        }
        case ZUZAzuvaveManager::save_present_data:
            if (_campaign)
                backend().connect_save_campaignID(_campaign->getObjectId(), _campaign->getCampaignId(), _useNumber,
                                                  _campaign->getUserDataId());
            return;
        case ZUZAzuvaveManager::save_campaign_id:
            _campaign = nullptr;
            backend().connect_save_user_data();
            return;
        case ZUZAzuvaveManager::save_user_data:
            listen(false);
            openMsgWindow(kGrantedText);
            _inputBox->setText(kEnteredText);
            if (hz::Node* decide = _menu->getChildByTag(kDecideTag)) decide->setVisible(false);
            backend().reset();
            return;
        default:
            return end(nullptr);
    }
}

void CampaignScene::openMsgWindow(const std::string& text) {
    _messageWindow = createMessageNotice(text, [this] {
        _messageWindow = nullptr;
        _inputBox->setEnabled(true);
    });
    addNotice(*_content, _messageWindow, kNoticeOrder);
}
