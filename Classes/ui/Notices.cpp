/*
 * Assembles ready-made notices from NoticeWindow and shows queued messages one at a time. Both
 * kinds of notice start from createTextNotice and report through the close-finish callback, so the
 * caller hears of a tap once the window has shrunk. The queue builds on this: the closing of one
 * message opens the next.
 */
#include "ui/Notices.h"

#include <memory>
#include <utility>

#include "data/save/Global.h"
#include "ui/Skin.h"

namespace {
constexpr float kButtonScale = 0.5f;
constexpr float kButtonLift = 20;  // above the window's bottom edge, as a finish button

NoticeWindow* createTextNotice(std::string_view text, const NoticeLook& look) {
    NoticeWindow* window = NoticeWindow::createWithSystemWindow(look.size, nullptr, nullptr, look.dim, look.seconds);
    if (!window) return nullptr;
    window->setText(look.textOffset, text, look.fontSize, look.text.outline, look.text.text, look.text.alignment);
    window->setIsAutoFinish(true);
    return window;
}
}  // namespace

NoticeWindow* createMessageNotice(std::string_view text, std::function<void()> onClosed, const NoticeLook& look) {
    NoticeWindow* window = createTextNotice(text, look);
    if (!window) return nullptr;
    window->setFinishBtn(loadImage(look.buttonSheet), skin::kOkButton);
    window->setWinCloseFinishCallback(std::move(onClosed));
    return window;
}

NoticeWindow* createChoiceNotice(std::string_view text, std::function<void(bool yes)> onAnswer,
                                 const NoticeLook& look) {
    NoticeWindow* window = createTextNotice(text, look);
    if (!window) return nullptr;
    // The answer is kept until the window has closed.
    auto answer = std::make_shared<bool>(false);
    hz::Texture* buttons = loadImage(look.buttonSheet);
    const float y = -look.size.height / 2 + skin::kOkButton.size.height * kButtonScale / 2 + kButtonLift;
    // A quarter of the width to each side: 75 for a window 300 wide.
    const float x = look.size.width / 4;
    const hz::Size ok(skin::kOkButton.size.width * kButtonScale, skin::kOkButton.size.height * kButtonScale);
    const hz::Size cancel(skin::kCancelButton.size.width * kButtonScale,
                          skin::kCancelButton.size.height * kButtonScale);
    window->setMenuSprite(hz::Vec2(-x, y), ok, buttons, skin::kOkButton, [window, answer](hz::Node*) {
        // A tap on the other button while the window shrinks would otherwise change the answer
        // before it is reported: OK followed by cancel would come out as false.
        if (window->getWinStatusMode() == kWindowClosing) return;
        playYesSound();
        *answer = true;
        window->windowClose();
    });
    window->setMenuSprite(hz::Vec2(x, y), cancel, buttons, skin::kCancelButton, [window, answer](hz::Node*) {
        if (window->getWinStatusMode() == kWindowClosing) return;
        playCloseSound();
        *answer = false;
        window->windowClose();
    });
    window->setWinCloseFinishCallback([answer, onAnswer = std::move(onAnswer)] {
        if (onAnswer) onAnswer(*answer);
    });
    return window;
}

NoticeWindow* addNotice(hz::Node& parent, NoticeWindow* window, int z) {
    if (!window) return nullptr;
    parent.addChild(window, z);
    window->windowOpen();
    return window;
}

// New texts join those still waiting, but `then` replaces an earlier one, which is dropped without
// running. While a message is open nothing else happens here, as its closing calls next. The queue
// and the parent are held by plain pointers and must outlive the open message.
void NoticeQueue::tell(hz::Node& parent, std::vector<std::string> texts, std::function<void()> then) {
    _parent = &parent;
    _texts.insert(_texts.end(), std::make_move_iterator(texts.begin()), std::make_move_iterator(texts.end()));
    _then = std::move(then);
    if (!_open) next();
}

void NoticeQueue::next() {
    // A text whose window could not be created is skipped.
    while (!_texts.empty()) {
        const std::string text = std::move(_texts.front());
        _texts.pop_front();
        // The callback clears _open before calling next, which sets it again if a text is waiting;
        // after the last one it stays null and isOpen turns false.
        _open = addNotice(*_parent, createMessageNotice(text, [this] {
            _open = nullptr;
            playYesSound();
            next();
        }));
        if (_open) return;
    }
    // Emptied before the call, so that `then` runs once and may itself call tell with a new
    // `then`.
    if (std::function<void()> then = std::exchange(_then, nullptr)) then();
}
