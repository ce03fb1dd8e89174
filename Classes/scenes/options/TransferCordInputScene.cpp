/*
 * Replaces this device's account with another one through a chain of service requests. decide()
 * keeps the current account keys and starts the search; the answers arrive in finished() or
 * refused(), which choose the next step: searched(), load() once the player has closed the found
 * notice, the renewal of the code, then the title. Two key sets, _ownKeys and _foundKeys, are
 * written to the device in turn, so each write() has to come before the request that relies on it.
 * Endings with a message go through endWith().
 */
#include "scenes/options/TransferCordInputScene.h"

#include "data/backend/CredentialStore.h"
#include "data/backend/NativeLauncher.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "files/KeyValueStore.h"
#include "scene/Director.h"
#include "scenes/startup/TitleScene.h"
#include "scenes/tutorial/TutorialManager.h"
#include "ui/Notices.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"

namespace {
constexpr hz::Rect kTitleCaption{376, 56, 312, 48};    // "引き継ぎコード入力" (hz_sys_04.png)
constexpr hz::Rect kDecideCaption{184, 408, 240, 36};  // "引き継ぎを決定"
constexpr hz::Rect kField{0, 960, 512, 64};            // hz_sys_01.png
constexpr const char* kExplanation =
    "引き継ぎコードを入力することで、\nほかの端末からゲームデータを\n引き継いで遊ぶことができます。";
constexpr hz::Size kBoxSize{246, 32};
constexpr std::size_t kShortest = 4;  // bytes, for both texts and for a found account's answer
constexpr float kSceneFade = 0.5f;

// The account keys of the key-value store, beside the credentials.
constexpr const char* kAccountKeys[] = {ZUZAzuvaveManager::kUserObjectIdKey, ZUZAzuvaveManager::kDataObjectIdKey,
                                        ZUZAzuvaveManager::kPasswordExpiryKey, ZUZAzuvaveManager::kInviteIdKey,
                                        ZUZAzuvaveManager::kInviteObjectIdKey};

ZUZAzuvaveManager& backend() { return *ZUZAzuvaveManager::getInstance(); }
}  // namespace

TransferCordInputScene::AccountKeys TransferCordInputScene::AccountKeys::read() {
    AccountKeys keys{
        CredentialStore::get(CredentialStore::kUserId), CredentialStore::get(CredentialStore::kPassword), {}};
    // The values follow the order of kAccountKeys, and write() pairs them by index, so both have
    // to walk the same array.
    for (const char* key : kAccountKeys) keys.values.push_back(hz::KeyValueStore::get().getStringForKey(key));
    return keys;
}

// An empty value removes its key instead of storing an empty text. Writing the set of a device
// that had no account therefore clears what the found account left behind.
void TransferCordInputScene::AccountKeys::write() const {
    auto credential = [](std::string_view key, const std::string& value) {
        if (value.empty())
            CredentialStore::remove(key);
        else
            CredentialStore::set(key, value);
    };
    credential(CredentialStore::kUserId, userId);
    credential(CredentialStore::kPassword, password);
    hz::KeyValueStore& store = hz::KeyValueStore::get();
    for (std::size_t i = 0; i < std::size(kAccountKeys); ++i) {
        // A set that read() did not fill has no values; the index check then leads to deleting all
        // five keys instead of reading past the end.
        if (i < values.size() && !values[i].empty())
            store.setStringForKey(kAccountKeys[i], values[i]);
        else
            store.deleteValueForKey(kAccountKeys[i]);
    }
}

TransferCordInputScene* TransferCordInputScene::create(Callback closeCallback) {
    return hz::create<TransferCordInputScene>(std::move(closeCallback));
}

bool TransferCordInputScene::init(Callback closeCallback) {
    if (!Layer::init()) return false;
    _closeCallback = std::move(closeCallback);
    _content = addSubScreenFrame(*this, kTitleCaption, [this] {
        if (_noticeWindow || backend().getIsConnect()) return;
        // The local copy keeps the function alive while it runs, even if it destroys this screen
        // and the member with it.
        if (Callback close = _closeCallback) close();
    });
    const hz::Vec2 centre = screenCentre();
    TextStyle left;
    left.alignment = hz::TextHAlignment::Left;
    addLabel(*_content, kExplanation, 28, centre + hz::Vec2(0, 120), left);
    addLabel(*_content, "ユーザーID", 20, hz::Vec2(20, centre.y + 58), {}, hz::Vec2(0, 0.5f));
    _userIdBox = addBox("ユーザーID入力", 34);
    addLabel(*_content, "引き継ぎコード", 20, hz::Vec2(20, centre.y - 10), {}, hz::Vec2(0, 0.5f));
    _codeBox = addBox("引き継ぎコード入力", -34);
    hz::Menu* menu = addMenu(*_content);
    menu->addChild(createStandardButton(
        kDecideCaption, [this](hz::Node*) { decide(); }, centre - hz::Vec2(0, 100)));
    return true;
}

// The boxes and the client can call back into this screen, so both links are cut here. The
// client's callbacks are cleared only while _listening is set, as otherwise they may belong to
// another screen. The null checks cover an init() that ended before the boxes were made.
TransferCordInputScene::~TransferCordInputScene() {
    if (_userIdBox) _userIdBox->setDelegate(nullptr);
    if (_codeBox) _codeBox->setDelegate(nullptr);
    if (_listening) backend().clearCallbacks();
}

hz::TextInputBox* TransferCordInputScene::addBox(const char* placeholder, float lift) {
    const hz::Vec2 at = screenCentre() + hz::Vec2(0, lift);
    addPicture(*_content, skin::kSkin1, kField, at);
    return addInputBox(*_content, kBoxSize, at + hz::Vec2(2, 0), placeholder, this);
}

void TransferCordInputScene::setBoxesEnabled(bool enabled) {
    _userIdBox->setEnabled(enabled);
    _codeBox->setEnabled(enabled);
}

void TransferCordInputScene::listen(bool on) {
    _listening = on;
    if (!on) return backend().clearCallbacks();
    backend().setCallbacks([this](int request) { finished(request); }, [this](int request) { refused(request); });
}

void TransferCordInputScene::decide() {
    if (_noticeWindow) return;
    const std::string id = _userIdBox->getText(), code = _codeBox->getText();
    if (id.size() < kShortest || code.size() < kShortest || backend().getIsConnect()) return;
    playYesSound();
    // Read before the search, since a search that succeeds replaces the stored keys.
    _ownKeys = AccountKeys::read();
    listen(true);
    if (!backend().connect_search_user_status(id, code)) return endWith(kFailedText);
    setBoxesEnabled(false);
}

void TransferCordInputScene::tell(const char* text, std::function<void()> then) {
    setBoxesEnabled(false);
    _noticeWindow = createMessageNotice(text, [this, then = std::move(then)] {
        playYesSound();
        // Cleared before `then` runs, because `then` may open another notice and store it in the
        // same member. The boxes are enabled before it too, as load() disables them again.
        _noticeWindow = nullptr;
        setBoxesEnabled(true);
        if (then) then();
    });
    addNotice(*_content, _noticeWindow, kNoticeOrder);
}

void TransferCordInputScene::endWith(const char* text, std::function<void()> then) {
    listen(false);
    tell(text, std::move(then));
    backend().reset();
}

void TransferCordInputScene::searched() {
    // A search can succeed and still bring no account; an answer under four bytes counts as that,
    // and the device's own keys go back.
    if (backend().getSuccessData().size() < kShortest) {
        _ownKeys.write();
        return endWith(kFailedText);
    }
    // The client has stored the found account's keys; the code typed is its password.
    CredentialStore::set(CredentialStore::kPassword, _codeBox->getText());
    // Read after the typed code is stored, so that the found set carries it as its password.
    _foundKeys = AccountKeys::read();
    // Until its data is here, this device is still its own account (also
    // after a kill while the player reads the notice).
    _ownKeys.write();
    endWith(kFoundText, [this] { load(); });
}

void TransferCordInputScene::load() {
    _foundKeys.write();
    listen(true);
    // A request that cannot start is told as having no data, while one the service refuses gets
    // kLoadRefusedText in refused().
    if (!backend().connect_load_user_data()) return stopWithOwnAccount(kNoDataText);
    setBoxesEnabled(false);
}

void TransferCordInputScene::stopWithOwnAccount(const char* text) {
    _ownKeys.write();
    // Kept for later: the login's answer arrives in finished() or refused(), and both tell this
    // text.
    _stopText = text;
    // The activity holds the found account's session: log in as this
    // device's own account again, or go on with none.
    listen(true);
    if (backend().connect_user_login()) return;
    // With no login under way, the found account's session must not stay in use, so it is dropped
    // and the notice comes at once.
    NativeLauncher::forgetSession();
    endWith(text);
}

void TransferCordInputScene::finished(int request) {
    switch (request) {
        case ZUZAzuvaveManager::search_user_status:
            return searched();
        case ZUZAzuvaveManager::load_user_data:
            // The found account's data is this device's now.
            hz::KeyValueStore::get().setBoolForKey(TutorialManager::kTutorialStartFlag, false);
            // Once started, the renewal ends in the default case below or in that of refused(). If
            // it cannot start, the game goes to the title with the code as typed.
            if (!backend().connect_update_user_status(true)) {
                listen(false);
                backend().reset();
                restartAtTitle();
            }
            return;
        case ZUZAzuvaveManager::user_login:
            return endWith(_stopText);
        // The renewal's answer, the one remaining request made here. The title waits for the
        // reset's callback, which captures nothing and so does not depend on this screen.
        default:
            listen(false);
            backend().reset([] { restartAtTitle(); });
            return;
    }
}

void TransferCordInputScene::refused(int request) {
    switch (request) {
        case ZUZAzuvaveManager::search_user_status:
            // A wrong id or code, or too many tries: nothing was stored.
            return endWith(backend().getErrorStatus().code == "429" ? ZUZAzuvaveManager::kTooManyTriesText
                                                                    : kFailedText);
        case ZUZAzuvaveManager::load_user_data:
            return stopWithOwnAccount(kLoadRefusedText);
        case ZUZAzuvaveManager::user_login:
            NativeLauncher::forgetSession();
            return endWith(_stopText);
        // The own keys are not put back here, because by now the device holds the found account's
        // data.
        default:
            // The data is here and the code typed still opens the account.
            return endWith(kRenewRefusedText, [] { restartAtTitle(); });
    }
}

void TransferCordInputScene::restartAtTitle() {
    ZUZAzuvaveManager::getInstance()->removeFromParent();
    hz::Director::get().performInGameThread(
        [] { hz::Director::get().replaceScene(TitleScene::createScene(), hz::Transition::fade(kSceneFade)); });
}
