/*
 * Runs the redemption of a typed code as a chain of backend requests. decide starts the search;
 * its answer goes to claim, which keeps a claim and sends it; the answer to that goes to grant,
 * which applies the reward and sends the player's data. The outcomes meet in end, which stops
 * listening, shows a message and resets the client. While a request runs or a message is open,
 * busy holds back both a new code and the closing of the screen.
 */
#include "scenes/options/SerialInputScene.h"

#include "data/backend/ZUZAzuvaveManager.h"
#include "data/master/JsonParse.h"
#include "data/master/serialDatas.h"
#include "data/player/SerialClaim.h"
#include "data/player/ServiceReward.h"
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
constexpr std::size_t kShortestCode = 4;  // bytes

ZUZAzuvaveManager& backend() { return *ZUZAzuvaveManager::getInstance(); }
}  // namespace

SerialInputScene* SerialInputScene::create(Callback closeCallback) {
    return hz::create<SerialInputScene>(std::move(closeCallback));
}

bool SerialInputScene::init(Callback closeCallback) {
    if (!Layer::init()) return false;
    _closeCallback = std::move(closeCallback);
    _content = addSubScreenFrame(*this, kTitleCaption, [this] {
        // Leaving is held back until the player has dismissed the message that tells how the
        // redemption ended.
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
    // The callbacks capture `this`, so they must not outlast the screen. The client is shared, so
    // they are cleared only if this screen set them.
    if (_listening) backend().clearCallbacks();
}

bool SerialInputScene::busy() const { return _messageWindow || backend().getIsConnect(); }

void SerialInputScene::listen(bool on) {
    _listening = on;
    if (!on) return backend().clearCallbacks();
    backend().setCallbacks([this](int request) { onRequestFinished(request); },
                           [this](int request) { onRequestRefused(request); });
}

void SerialInputScene::decide() {
    if (busy()) return;
    const std::string code = _codeBox->getText();
    // Too short a code is ignored without a message: "abc" does nothing, "abcd" is looked up.
    if (code.size() < kShortestCode) return;
    playYesSound();
    _code = code;
    // Listening starts before the request goes out, so that no answer can be missed. When the
    // request returns false, end takes the place of an answer and stops the listening again.
    listen(true);
    if (!backend().connect_search_serialCode(code)) end(kInvalidText);
}

void SerialInputScene::end(const std::string& text) {
    // The callbacks go first, so nothing the reset sets off can reach this screen as a further
    // result. The message opens before the reset, so busy() holds through the window whatever
    // happens to the connection.
    listen(false);
    showMessage(text);
    backend().reset();
}

void SerialInputScene::onRequestFinished(int request) {
    switch (request) {
        case ZUZAzuvaveManager::search_serial_code: {
            // The first row that makes a record; later rows are passed over.
            for (const auto& [index, row] : JsonParse::serialDatas_jsonParser(backend().getSuccessData()))
                if (hz::Handle<serialDatas> record = serialDatas::parseJSON(row)) return claim(*record);
            return end(kInvalidText);
        }
        case ZUZAzuvaveManager::save_serial_code:
            return grant();
        default:
            // The service has the player's data with the reward (or has it
            // at the next save, when this one could not go).
            return end(kGrantedText);
    }
}

void SerialInputScene::onRequestRefused(int request) {
    switch (request) {
        case ZUZAzuvaveManager::search_serial_code:
            return end(backend().refusalText(kInvalidText));
        case ZUZAzuvaveManager::save_serial_code: {
            // Refused: the code is not redeemed, and nothing is granted.
            const bool used = backend().getErrorStatus().code == "409";
            // Both the kept claim and the member go, so neither outlives the refusal.
            if (_claim) Claims::drop(_claim->id);
            _claim.reset();
            return end(backend().refusalText(used ? kUsedText : kInvalidText));
        }
        default:
            // The reward is granted and saved here; the service has it at the next save.
            return end(kGrantedText);
    }
}

// Availability is checked first, so a used code is reported as used even if its type was also
// received. Type 0 skips the receipt check, so holding an earlier reward does not block it; a code
// of type 3 is refused once the player has a receipt for type 3.
std::string SerialInputScene::refusalOf(const serialDatas& serial) {
    if (!serial.getAvailable()) return kUsedText;
    const UserParameter& user = *Global::getInstance()->getUserParam();
    if (serial.getSerialType() != 0 && user.searchReceiptSerialTypes(serial.getSerialType())) return kReceivedText;
    return "";
}

// `serial` is borrowed for this call only; what the later steps need, the typed code and the
// object id, goes into the claim.
void SerialInputScene::claim(const serialDatas& serial) {
    if (std::string refusal = refusalOf(serial); !refusal.empty()) return end(refusal);
    Claim claim = SerialClaim::make(_code, serial.getObjectId());
    // Kept before it is sent: if the game stops after the service has marked the code used, a
    // record of the claim remains. When it cannot be kept, nothing is sent and the code stays
    // unused.
    if (!Claims::keep(claim)) return end(kClaimNotKeptText);
    // Set before sending, because grant and onRequestRefused both work from this member.
    _claim = claim;
    if (!SerialClaim::send(claim)) {
        Claims::drop(claim.id);
        _claim.reset();
        end(kInvalidText);
    }
}

void SerialInputScene::grant() {
    // Without a running claim this is false and no reward is applied.
    const bool granted = _claim && SerialClaim::grant(*_claim, backend().getSuccessData());
    _claim.reset();
    // On failure only the member has been cleared; the kept claim is not dropped here.
    if (!granted) return end(kClaimKeptText);
    // The reward is already granted at this point, so a save that cannot start still ends as
    // granted. If it does start, its answer lands in the default case of onRequestFinished or
    // onRequestRefused, with the same text.
    if (!backend().connect_save_user_data()) end(kGrantedText);
}

void SerialInputScene::showMessage(const std::string& text) {
    _codeBox->setEnabled(false);
    _messageWindow = createMessageNotice(text, [this] {
        // Letting go of the window is what allows busy() to turn false, so that a code can be sent
        // or the screen closed again.
        _messageWindow = nullptr;
        _codeBox->setEnabled(true);
    });
    addNotice(*_content, _messageWindow, kNoticeOrder);
}
