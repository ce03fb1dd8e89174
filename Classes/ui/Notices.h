// The popups most screens show: a notice window in the system skin with a
// centred text and one OK button, or OK and cancel. The window removes itself
// once closed, after its callback, so the caller keeps at most a field that
// the callback clears.
//
//     addNotice(*_content, createMessageNotice("チケットが足りません。", [this] { _notice = nullptr; }));
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Geometry.h"
#include "ui/NoticeWindow.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"

// How a notice looks; the defaults are those of the game's messages.
struct NoticeLook {
    hz::Size size{240, 240};
    hz::Vec2 textOffset{0, 30};
    float fontSize = 24;
    TextStyle text{};
    bool dim = true;
    float seconds = 0.05f;
    // The sheet of the answer buttons; screens shown before the archives are
    // downloaded take the package's copy.
    const char* buttonSheet = skin::kRaceWindows;
};

// One OK button; `onClosed` runs when the window has shrunk away. The button
// plays no sound: callers that want one play it in `onClosed`.
NoticeWindow* createMessageNotice(std::string_view text, std::function<void()> onClosed = nullptr,
                                  const NoticeLook& look = {});

// OK ("hiba_01") and cancel ("hiba_10") side by side; `onAnswer` gets true
// for OK once the window has shrunk away.
inline constexpr NoticeLook kChoiceLook{{300, 240}, {0, 30}, 24, {}, true, 0.05f};
NoticeWindow* createChoiceNotice(std::string_view text, std::function<void(bool yes)> onAnswer,
                                 const NoticeLook& look = kChoiceLook);

// Adds `window` to `parent` at `z` and opens it; returns it (null stays null).
NoticeWindow* addNotice(hz::Node& parent, NoticeWindow* window, int z = kNoticeOrder);

// Said after a grant that is saved on the device when the service could not
// be told: the next save that reaches it takes it.
inline constexpr const char* kServiceSaveLaterText = "通信できなかったため\nサーバーへの保存は\n次の通信で行います。";

// Messages told one after another: each opens in `parent` once the one before
// has closed ("hiba_01" as it closes), and `then` runs after the last, at
// once when there are none. The screen that holds it keeps its taps back
// while `isOpen`.
class NoticeQueue {
public:
    void tell(hz::Node& parent, std::vector<std::string> texts, std::function<void()> then = nullptr);
    bool isOpen() const { return _open != nullptr; }
    NoticeWindow* getOpen() const { return _open; }

private:
    void next();

    hz::Node* _parent = nullptr;
    std::deque<std::string> _texts;
    std::function<void()> _then;
    NoticeWindow* _open = nullptr;  // a child of the parent while open
};
