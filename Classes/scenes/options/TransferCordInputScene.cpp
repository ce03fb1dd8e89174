#include "scenes/options/TransferCordInputScene.h"

#include "data/backend/CredentialStore.h"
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

ZUZAzuvaveManager& backend() { return *ZUZAzuvaveManager::getInstance(); }
}  // namespace

TransferCordInputScene* TransferCordInputScene::create(Callback closeCallback) {
    return hz::create<TransferCordInputScene>(std::move(closeCallback));
}

bool TransferCordInputScene::init(Callback closeCallback) {
    if (!Layer::init()) return false;
    _closeCallback = std::move(closeCallback);
    _content = addSubScreenFrame(*this, kTitleCaption, [this] {
        if (_noticeWindow || backend().getIsConnect()) return;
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

TransferCordInputScene::~TransferCordInputScene() {
    if (_userIdBox) _userIdBox->setDelegate(nullptr);
    if (_codeBox) _codeBox->setDelegate(nullptr);
    if (_listening) backend().setConnectFinishCallback(nullptr);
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

void TransferCordInputScene::listen(std::function<void(int)> step) {
    _listening = static_cast<bool>(step);
    backend().setConnectFinishCallback(std::move(step));
}

void TransferCordInputScene::decide() {
    if (_noticeWindow) return;
    const std::string id = _userIdBox->getText(), code = _codeBox->getText();
    if (id.size() < kShortest || code.size() < kShortest || backend().getIsConnect()) return;
    playYesSound();
    listen([this](int) { searched(); });
    backend().connect_search_user_status(id, code);
    setBoxesEnabled(false);
}

void TransferCordInputScene::searched() {
    listen(nullptr);
    const bool found = backend().getSuccessData().size() >= kShortest;
    if (found) CredentialStore::set(CredentialStore::kPassword, _codeBox->getText());
    _noticeWindow = createMessageNotice(found ? kFoundText : kFailedText, [this, found] {
        playYesSound();
        _noticeWindow = nullptr;
        setBoxesEnabled(true);
        if (!found) return;
        hz::KeyValueStore::get().setBoolForKey(TutorialManager::kTutorialStartFlag, false);
        listen([this](int request) { finished(request); });
        if (!backend().connect_load_user_data()) listen(nullptr);  // no save data to bring: the screen stays
    });
    addNotice(*_content, _noticeWindow, kNoticeOrder);
    backend().reset();
}

void TransferCordInputScene::finished(int request) {
    if (request == ZUZAzuvaveManager::load_user_data) {
        backend().connect_update_user_status(true);
        return;
    }
    listen(nullptr);
    backend().reset([] {
        ZUZAzuvaveManager::getInstance()->removeFromParent();
        hz::Director::get().performInGameThread(
            [] { hz::Director::get().replaceScene(TitleScene::createScene(), hz::Transition::fade(kSceneFade)); });
    });
}
