/*
 * Builds two framed texts from the stored user id and password, and copies one of them when a
 * touch ends on it. init() lays everything out once and registers the touch listener;
 * onTouchEnded() finds the text that was hit, and copy() passes it to the game thread, which fills
 * the clipboard and shows the toast. While a service request runs, taps on the texts and on the
 * close button do nothing.
 */
#include "scenes/options/TransferCordPublishScene.h"

#include "data/backend/CredentialStore.h"
#include "data/backend/NativeLauncher.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "scene/Director.h"
#include "ui/ScreenParts.h"
#include "ui/SimpleToast.h"
#include "ui/Skin.h"

namespace {
constexpr hz::Rect kTitleCaption{0, 104, 376, 48};  // "引き継ぎコード発行" (hz_sys_04.png)
constexpr const char* kExplanation =
    "｢オプション→データ引き継ぎコード入力｣\nにて、｢引き継ぎコード｣と｢ユーザーID｣\nを入力することでゲームデータを引き継"
    "ぐ\n"
    "ことができます。\n\nスクリーンショットを撮るかコピーを\n行い、必ず保存してください。";
constexpr const char* kWarning = "第三者へ教えたり、公開したりしないよう\nお願いします。";
constexpr const char* kHint = "枠内をタップするとコピーできます。";
constexpr hz::Rect kField{0, 960, 512, 64};  // hz_sys_01.png, and its three slices:
constexpr hz::Rect kFieldTop{0, 960, 512, 14}, kFieldMiddle{0, 974, 512, 36}, kFieldBottom{0, 1010, 512, 14};
constexpr float kLineHeight = 26;
constexpr std::size_t kFirstLine = 19, kSecondLine = 18;
}  // namespace

TransferCordPublishScene* TransferCordPublishScene::create(Callback closeCallback) {
    return hz::create<TransferCordPublishScene>(std::move(closeCallback));
}

std::string TransferCordPublishScene::brokenUserId(const std::string& id) {
    std::string broken = id;
    // The later break goes in first, so that the earlier one does not shift its position. An id of
    // 40 characters becomes lines of 19, 18 and 3; one of exactly 37 gets a single break, and one
    // of 19 stays whole.
    if (broken.size() > kFirstLine + kSecondLine) broken.insert(kFirstLine + kSecondLine, "\n");
    if (broken.size() > kFirstLine) broken.insert(kFirstLine, "\n");
    return broken;
}

bool TransferCordPublishScene::init(Callback closeCallback) {
    if (!Layer::init()) return false;
    _closeCallback = std::move(closeCallback);
    _content = addSlideInContent(*this, kSubScreenOrder);
    const float cy = screenCentre().y;
    addPanel(*_content, {320, 408});
    addTitle(*_content, kTitleCaption);
    hz::MenuItemSprite* close = addCloseButton(*_content, [this] {
        if (ZUZAzuvaveManager::getInstance()->getIsConnect()) return;
        if (Callback done = _closeCallback) done();
    });
    // The cast relies on the close button sitting directly in a menu.
    _closeMenu = static_cast<hz::Menu*>(close->getParent());

    addLabel(*_content, kExplanation, 28, hz::Vec2(160, cy + 105));
    TextStyle red;
    red.text = hz::Color4B(255, 0, 0, 255);
    addLabel(*_content, kWarning, 28, hz::Vec2(160, cy + 20), red);

    TextStyle left;
    left.alignment = hz::TextHAlignment::Left;
    addLabel(*_content, "ユーザーID", 20, hz::Vec2(20, cy - 12), {}, hz::Vec2(0, 0.5f));
    // The frame is drawn in three slices so that only the middle grows. At half size the caps are
    // 7 high, while the middle keeps its 36: together they run from cy - 19 to cy - 26, on to cy -
    // 62 and on to cy - 69, with no gap.
    addPicture(*_content, skin::kSkin1, kFieldTop, hz::Vec2(160, cy - 22.5f));
    addPicture(*_content, skin::kSkin1, kFieldMiddle, hz::Vec2(160, cy - 44))->setScale(0.5f, 1.0f);
    addPicture(*_content, skin::kSkin1, kFieldBottom, hz::Vec2(160, cy - 65.5f));
    _userIdLabel = addLabel(*_content, brokenUserId(CredentialStore::get(CredentialStore::kUserId)), 28,
                            hz::Vec2(45, cy - 22), left, hz::Vec2(0, 1));
    _userIdLabel->setLineHeight(kLineHeight);

    addLabel(*_content, "引き継ぎコード", 20, hz::Vec2(20, cy - 82), {}, hz::Vec2(0, 0.5f));
    _codeFrame = addPicture(*_content, skin::kSkin1, kField, hz::Vec2(160, cy - 104));
    _codeLabel = addLabel(*_content, CredentialStore::get(CredentialStore::kPassword), 28, hz::Vec2(45, cy - 94), left,
                          hz::Vec2(0, 1));
    _codeLabel->setLineHeight(kLineHeight);
    addLabel(*_content, kHint, 28, hz::Vec2(160, cy - 172));

    _touchListener = addTouchListener(*this);
    return true;
}

TransferCordPublishScene::~TransferCordPublishScene() { removeTouchListener(_touchListener); }

bool TransferCordPublishScene::onTouchBegan(hz::Touch* touch) {
    Global::getInstance()->setTouchBeganPos(touch->getLocation());
    Global::getInstance()->setTouchPos(touch->getLocation());
    return true;
}

void TransferCordPublishScene::onTouchMoved(hz::Touch* touch) {
    Global::getInstance()->setTouchPos(touch->getLocation());
}

void TransferCordPublishScene::onTouchEnded(hz::Touch* touch) {
    if (ZUZAzuvaveManager::getInstance()->getIsConnect()) return;
    const hz::Vec2 at = touch->getLocation();
    Global::getInstance()->setTouchPos(at);
    // The id comes from the store because its label holds the line breaks of brokenUserId(), which
    // must not reach the clipboard. The code's label holds it unbroken and can be read directly.
    if (_userIdLabel->getBoundingBox().contains(at))
        copy(CredentialStore::get(CredentialStore::kUserId));
    else if (_codeFrame->getBoundingBox().contains(at))
        copy(_codeLabel->getString());
}

void TransferCordPublishScene::copy(const std::string& text) {
    // The handle keeps the screen alive until the function has run, even if it is closed
    // meanwhile. `text` is captured by value, as the reference may name a temporary that is gone
    // by then.
    hz::Handle<TransferCordPublishScene> self(this);
    hz::Director::get().performInGameThread([self, text] {
        NativeLauncher::pasteText_clipboard(text);
        self->pushToast();
    });
}

void TransferCordPublishScene::pushToast() {
    const hz::Vec2 at(160, visibleOrigin().y + 50);
    SimpleToast* toast = SimpleToast::create(0.5f);
    toast->setSprite(at, {256, 32}, skin::kSkin1, kField);
    toast->setText(at, 18, "コピーしました", hz::Color3B::kBlack, hz::Color3B::kWhite);
    _content->addChild(toast, kSubScreenOrder + 1);
    toast->startAnimation({0, 10});
}
