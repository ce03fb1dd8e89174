/*
 * Passes text, delete and return to the single focused box, or returns false when there is none.
 * Each call holds the box in a Handle, since handling the input may drop the focus or the box's
 * last other owner.
 */
#include "widgets/TextInput.h"

#include <utility>

#include "core/Object.h"
#include "widgets/TextInputBox.h"

namespace hz {
namespace {
TextInputBox* gFocused = nullptr;  // borrowed: a box lets go of the focus before it goes
std::function<void(bool)> gKeyboard;
}  // namespace

TextInputBox* TextInput::focused() { return gFocused; }

bool TextInput::insertText(std::string_view utf8) {
    if (!gFocused) return false;
    Handle<TextInputBox> box(gFocused);
    box->insertText(utf8);
    return true;
}

bool TextInput::deleteBackward() {
    if (!gFocused) return false;
    Handle<TextInputBox> box(gFocused);
    box->deleteBackward();
    return true;
}

bool TextInput::pressReturn() {
    if (!gFocused) return false;
    Handle<TextInputBox> box(gFocused);
    box->pressReturn();
    return true;
}

void TextInput::setKeyboardHandler(std::function<void(bool)> handler) { gKeyboard = std::move(handler); }

void TextInput::setFocused(TextInputBox* box) {
    bool wasShown = gFocused != nullptr;
    gFocused = box;
    bool shown = box != nullptr;
    // Moving the focus straight from one box to another calls nothing; gFocused is already updated
    // when the handler runs.
    if (shown != wasShown && gKeyboard) gKeyboard(shown);
}

}  // namespace hz
