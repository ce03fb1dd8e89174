/*
 * Shows the two-button pause menu and swaps it for a yes-or-no window while a retire is being
 * confirmed. _confirmWindow doubles as the state: set means the question is open, null means the
 * menu is in use, and opening and closing both test it first. Resuming only runs the caller's
 * callback; the layer does not remove itself. Retiring detaches the backend manager at once and
 * leaves the scene change to queued functions.
 */
#include "race/windows/Pause.h"

#include "animation/KeyframeLibrary.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "input/Menu.h"
#include "race/windows/QuestionWindow.h"
#include "scenes/home/HomeScene.h"
#include "ui/MessageWindow.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"

namespace {

constexpr hz::Rect kTitle{592, 128, 432, 80};
constexpr hz::Rect kResume{592, 368, 400, 160};
constexpr hz::Rect kRetire{592, 528, 400, 160};
constexpr hz::Rect kQuestionTitle{592, 0, 432, 64};
constexpr const char* kRetireQuestion =
    "リタイアすると\n取得したアイテムは\n失われてしまいます。\n本当にリタイアしますか？";

// The y of the screen's top edge; the title and buttons hang from it at fixed distances, whatever
// the screen's height.
float visibleTop() { return visibleOrigin().y + visibleSize().height; }

}  // namespace

Pause* Pause::create(std::function<void()> closeAction) { return hz::create<Pause>(std::move(closeAction)); }

bool Pause::init(std::function<void()> closeAction) {
    if (!Layer::init()) return false;
    addPicture(*this, skin::kRaceWindows, kTitle, {160, visibleTop() - 50});
    _closeAction = std::move(closeAction);
    hz::Texture* sheet = loadImage(skin::kRaceWindows);
    hz::MenuItemSprite* resume = Global::createMenuItem(sheet, kResume,
                                                        [this](hz::Node*) {
                                                            // Calling an empty std::function throws, so without
                                                            // a callback a tap does nothing.
                                                            if (_closeAction) _closeAction();
                                                        },
                                                        {0.5f, 0.5f}, {160, visibleTop() - 130});
    hz::MenuItemSprite* retire = Global::createMenuItem(sheet, kRetire, [this](hz::Node*) { openRetireQuestion(); },
                                                        {0.5f, 0.5f}, {160, visibleTop() - 220});
    _menu = hz::Menu::create({resume, retire});
    // With the menu at the origin, the item positions above count from the layer's own corner.
    _menu->setPosition(0, 0);
    addChild(_menu);
    return true;
}

void Pause::openRetireQuestion() {
    if (_confirmWindow) return;
    playYesSound();
    _menu->setVisible(false);
    MessageWindow* question = createQuestionWindow(
        kQuestionTitle, {2, 60}, kRetireQuestion, [this] { retire(); }, [this] { closeRetireQuestion(); });
    _confirmWindow = question;
    addChild(question);
    question->windowOpen();
}

void Pause::closeRetireQuestion() {
    if (!_confirmWindow) return;
    playYesSound();
    _menu->setVisible(true);
    // Emptying the member first makes a second cancel during the closing animation do nothing. The
    // local handle, copied into the callback, keeps the window alive until it is removed.
    hz::Handle<MessageWindow> closing = _confirmWindow;
    _confirmWindow = nullptr;
    closing->windowClose([closing] { closing->removeFromParent(); });
}

void Pause::retire() {
    playYesSound();
    // Nothing of the race is saved: its gains go with the race scene.
    hz::Director::get().performInGameThread([] { hz::KeyframeLibrary::get().removeAllData(); });
    ZUZAzuvaveManager* backend = ZUZAzuvaveManager::getInstance();
    // Detached without cleanup, so that the shared manager does not go down with the race scene.
    if (backend->getParent()) backend->removeFromParentAndCleanup(false);
    hz::Director::get().performInGameThread([] { HomeScene::goHome(); });
}
