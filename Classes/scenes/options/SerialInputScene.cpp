#include "scenes/options/SerialInputScene.h"

#include "data/backend/ZUZAzuvaveManager.h"
#include "data/master/JsonParse.h"
#include "data/master/serialDatas.h"
#include "data/player/Grants.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "ui/Notices.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"

namespace {
constexpr hz::Rect kTitleCaption{0, 56, 376, 48};      // "シリアルコード入力" (hz_sys_04.png)
constexpr hz::Rect kDecideCaption{424, 408, 256, 36};  // "コードを送信"
constexpr hz::Rect kField{0, 960, 512, 64};            // hz_sys_01.png
constexpr const char* kExplanation =
    "シリアルコードを入力することで、\nプレゼントアイテムを\n手に入れることが出来ます。";
constexpr hz::Size kBoxSize{246, 32};
constexpr std::size_t kShortestCode = 4;    // bytes
constexpr std::size_t kShortestAnswer = 3;  // an answer shorter than this is no record

ZUZAzuvaveManager& backend() { return *ZUZAzuvaveManager::getInstance(); }
}  // namespace

SerialInputScene* SerialInputScene::create(Callback closeCallback) {
    return hz::create<SerialInputScene>(std::move(closeCallback));
}

bool SerialInputScene::init(Callback closeCallback) {
    if (!Layer::init()) return false;
    _closeCallback = std::move(closeCallback);
    _content = addSubScreenFrame(*this, kTitleCaption, [this] {
        if (busy()) return;
        if (Callback close = _closeCallback) close();
    });
    const hz::Vec2 centre = screenCentre();
    TextStyle left;
    left.alignment = hz::TextHAlignment::Left;
    addLabel(*_content, kExplanation, 28, centre + hz::Vec2(0, 100), left);
    addLabel(*_content, "シリアルコード", 20, hz::Vec2(20, centre.y + 24), {}, hz::Vec2(0, 0.5f));
    addPicture(*_content, skin::kSkin1, kField, centre);

    _codeBox = addInputBox(*_content, kBoxSize, hz::Vec2(162, centre.y), "シリアルコード入力", this);

    hz::Menu* menu = addMenu(*_content);
    menu->addChild(createStandardButton(
        kDecideCaption, [this](hz::Node*) { decide(); }, centre - hz::Vec2(0, 100)));
    return true;
}

SerialInputScene::~SerialInputScene() {
    if (_codeBox) _codeBox->setDelegate(nullptr);
    if (_listening) backend().setConnectFinishCallback(nullptr);
}

bool SerialInputScene::busy() const { return _messageWindow || backend().getIsConnect(); }

void SerialInputScene::decide() {
    if (busy()) return;
    const std::string code = _codeBox->getText();
    if (code.size() < kShortestCode) return;
    playYesSound();
    _listening = true;
    backend().setConnectFinishCallback([this](int request) { onRequestFinished(request); });
    backend().connect_search_serialCode(code);
}

void SerialInputScene::onRequestFinished(int request) {
    const std::string answer = backend().getSuccessData();
    auto end = [this](const std::string& message) {
        _listening = false;
        backend().setConnectFinishCallback(nullptr);
        showMessage(message);
        backend().reset();
    };
    if (answer.size() < kShortestAnswer) return end(kInvalidText);
    if (request == ZUZAzuvaveManager::search_serial_code) {
        _serial = nullptr;
        for (const auto& [index, row] : JsonParse::serialDatas_jsonParser(answer)) {
            if (serialDatas* record = serialDatas::parseJSON(row)) {
                _serial = record;
                break;
            }
        }
        if (!_serial) return end(kInvalidText);
        const std::string refusal = getRewardItem(_serial);
        if (!refusal.empty()) return end(refusal);
        Global* global = Global::getInstance();
        global->localSave_user_items();
        global->localSave_user_characters();
        global->localSave_user_datas();
        backend().connect_save_user_data();
        return;
    }
    if (request == ZUZAzuvaveManager::save_user_data && _serial) {
        hz::Handle<serialDatas> serial = std::move(_serial);
        backend().connect_save_serial_code(serial->getObjectId(), serial->getSerialKey(), serial->getSerialType(),
                                           serial->getItemId(), serial->getItemType(), serial->getNumber());
        return;
    }
    end(kGrantedText);
}

std::string SerialInputScene::getRewardItem(serialDatas* serial) {
    if (!serial->getAvailable()) return kUsedText;
    UserParameter* user = Global::getInstance()->getUserParam();
    if (serial->getSerialType() != 0 && user->searchReceiptSerialTypes(serial->getSerialType())) return kReceivedText;
    const int n = serial->getNumber(), id = serial->getItemId();
    switch (serial->getItemType()) {
        case 1:
            user->addGoldCoin(n);
            break;
        case 2:
            user->addSilverCoind(n);
            break;
        case 3:
            user->addTicket(n);
            break;
        case 4:
            grants::grantItem(*user, id, n, grants::Unknown::KeepUnlinked);
            break;
        case 5:
            grants::grantCard(*user, id, n, grants::Unknown::KeepUnlinked);
            break;
        default:
            break;
    }
    user->addReceiptSerialType(serial->getSerialType());
    return "";
}

void SerialInputScene::showMessage(const std::string& text) {
    _codeBox->setEnabled(false);
    _messageWindow = createMessageNotice(text, [this] {
        _messageWindow = nullptr;
        _codeBox->setEnabled(true);
    });
    addNotice(*_content, _messageWindow, kNoticeOrder);
}
