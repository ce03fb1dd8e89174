// The one door through which typed text reaches the game. The window's event
// loop and playtest hand committed text (never an input method's unfinished
// composition), Backspace and Return to it, and the text input box that has
// the focus takes them. At most one box has the focus.
#pragma once

#include <functional>
#include <string_view>

namespace hz {

class TextInputBox;

class TextInput {
public:
    // The box that has the focus, or null.
    static TextInputBox* focused();
    // Each is false, doing nothing, when no box has the focus.
    static bool insertText(std::string_view utf8);
    static bool deleteBackward();
    static bool pressReturn();

    // Told true when a box takes the focus and false when the last one lets
    // go of it: the host starts and stops the platform's text input there.
    static void setKeyboardHandler(std::function<void(bool shown)> handler);

private:
    friend class TextInputBox;
    static void setFocused(TextInputBox* box);
};

}  // namespace hz
