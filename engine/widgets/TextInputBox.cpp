/*
 * Edits and draws one line of UTF-8 text. The focus itself is held outside the box, in TextInput,
 * so isEditing is a comparison and not a flag. Typed text is filtered by accepted, appended to
 * _text, laid out and then reported to the delegate, while text set by code goes through setText
 * and is not reported. What shows is derived again in layout, which has to run after a change of
 * text, size, font or focus. Calls to the delegate come last or are followed by a new check,
 * because a delegate may change the box or drop it.
 */
#include "widgets/TextInputBox.h"

#include <utf8.h>

#include <algorithm>
#include <climits>
#include <iterator>

#include "animation/ActionGroups.h"
#include "animation/Actions.h"
#include "graphics/NineSliceSprite.h"
#include "graphics/Renderer.h"
#include "graphics/Sprite.h"
#include "input/TouchDispatcher.h"
#include "scene/Director.h"
#include "text/Label.h"
#include "widgets/ClipRect.h"
#include "widgets/ScrollView.h"
#include "widgets/TextInput.h"

namespace hz {
namespace {

constexpr int kBlinkTag = 0x7e47;
constexpr float kCaretWidth = 2;
constexpr float kBlinkSeconds = 1.0f;
// Before every node listener: a touch elsewhere ends the editing first.
constexpr int kOutsidePriority = -1;

// Puts U+FFFD in place of malformed bytes. The unchecked iteration further down relies on this,
// since it could run past the end of a truncated character.
std::string valid(std::string_view text) { return utf8::replace_invalid(text, U'\ufffd'); }

// Counts code points, so a letter followed by a separate combining accent counts as two.
// utf8::distance throws on malformed input, hence the argument must have been through valid.
long characters(const std::string& text) { return long(utf8::distance(text.begin(), text.end())); }

// The first `count` characters of valid UTF-8.
std::string firstCharacters(const std::string& text, long count) {
    // For "aéb" and a count of 2 this steps over 1 byte, then 2, and copies 3, so a character is
    // not split.
    auto it = text.begin();
    for (long i = 0; i < count && it != text.end(); ++i) utf8::unchecked::next(it);
    return std::string(text.begin(), it);
}

}  // namespace

TextInputBox* TextInputBox::create(Size size, NineSliceSprite* background) {
    return hz::create<TextInputBox>(size, background);
}

bool TextInputBox::init(Size size, NineSliceSprite* background) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    if (background) {
        _background = background;
        background->setAnchorPoint(Vec2(0.5f, 0.5f));
        addChild(background, -1);
    }
    _caret = Sprite::create();
    _caret->setAnchorPoint(Vec2(0, 0.5f));
    _caret->setVisible(false);
    addChild(_caret, 1);

    // The touch is claimed at its start, but the focus is taken only when it ends.
    _listener = TouchListener::create();
    _listener->setSwallowTouches(true);
    _listener->onTouchBegan = [this](Touch* touch) { return touchBegan(touch); };
    _listener->onTouchEnded = [this](Touch* touch) { touchEnded(touch); };
    Director::get().getTouchDispatcher().addListenerWithSceneGraphPriority(_listener, this);

    // Made once here, but registered only between beginEditing and loseFocus.
    _outsideListener = TouchListener::create();
    _outsideListener->onTouchBegan = [this](Touch* touch) {
        if (!hits(touch->getLocation())) {
            // Ending the editing calls the delegate, which may drop the box while its own listener
            // is still running.
            Handle<TextInputBox> keep(this);
            endEditing();
        }
        return false;  // only looks
    };
    setContentSize(size);
    return true;
}

// Clears the focus directly, because loseFocus would take a Handle to a box already being
// destroyed. The outside listener is registered by priority and not by node, so it is removed by
// hand; left behind, it would call into a dead box.
TextInputBox::~TextInputBox() {
    if (TextInput::focused() == this) TextInput::setFocused(nullptr);
    if (_outsideListener) Director::get().getTouchDispatcher().removeListener(_outsideListener);
}

// ---- looks --------------------------------------------------------------------

void TextInputBox::setFont(std::string_view fontFile, float fontSize) {
    _fontFile = fontFile;
    _fontSize = fontSize;
    rebuildLabels();
}

void TextInputBox::setFontColor(Color4B color) {
    _fontColor = color;
    if (_textLabel) _textLabel->setTextColor(color);
    // The caret follows the text's colour but not its alpha.
    _caret->setColor(Color3B{color.r, color.g, color.b});
}

void TextInputBox::setPlaceholder(std::string_view text) {
    _placeholder = valid(text);
    if (_placeholderLabel) _placeholderLabel->setString(_placeholder);
    layout();
}

void TextInputBox::setPlaceholderFont(std::string_view fontFile, float fontSize) {
    _placeholderFontFile = fontFile;
    _placeholderFontSize = fontSize;
    rebuildLabels();
}

void TextInputBox::setPlaceholderFontColor(Color4B color) {
    _placeholderColor = color;
    if (_placeholderLabel) _placeholderLabel->setTextColor(color);
}

// A font change replaces both labels. Until a font file is set there is no text label, and _text
// keeps the string for the label made later.
void TextInputBox::rebuildLabels() {
    if (_textLabel) removeChild(_textLabel);
    if (_placeholderLabel) removeChild(_placeholderLabel);
    _textLabel = _placeholderLabel = nullptr;
    if (!_fontFile.empty()) {
        _textLabel = Label::createWithTTF(_text, _fontFile, _fontSize);
        _textLabel->setAnchorPoint(Vec2(0, 0.5f));
        _textLabel->setTextColor(_fontColor);
        addChild(_textLabel);
    }
    bool ownFont = !_placeholderFontFile.empty();
    std::string_view file = ownFont ? _placeholderFontFile : _fontFile;
    if (!file.empty()) {
        _placeholderLabel = Label::createWithTTF(_placeholder, file, ownFont ? _placeholderFontSize : _fontSize);
        _placeholderLabel->setAnchorPoint(Vec2(0, 0.5f));
        _placeholderLabel->setTextColor(_placeholderColor);
        addChild(_placeholderLabel);
    }
    setFontColor(_fontColor);
    layout();
}

void TextInputBox::setContentSize(Size size) {
    Node::setContentSize(size);
    layout();
}

void TextInputBox::layout() {
    if (!_caret) return;  // still in init
    Size size = getContentSize();
    if (_background) {
        _background->setContentSize(size);
        _background->setPosition(Vec2(size.width / 2, size.height / 2));
    }
    float middle = size.height / 2;
    float textWidth = 0;
    if (_textLabel) {
        _textLabel->setString(_text);
        _textLabel->setVisible(!_text.empty());
        textWidth = _text.empty() ? 0 : _textLabel->getContentSize().width;
    }
    // While editing a text too long for the box, its end stays in sight.
    float room = size.width - 2 * kPadding - kCaretWidth;
    float x = kPadding;
    // A width of 100 leaves room for 100 - 8 - 2 = 90. Text 120 wide gets x = 4 + 90 - 120 = -26,
    // which puts the caret at 94 and its right side at 96, just inside the padding. Without the
    // focus x stays 4 and the start of the text shows.
    if (isEditing() && textWidth > room) x = kPadding + room - textWidth;
    if (_textLabel) _textLabel->setPosition(Vec2(x, middle));
    if (_placeholderLabel) {
        _placeholderLabel->setVisible(_text.empty());
        _placeholderLabel->setPosition(Vec2(kPadding, middle));
    }
    // A height of 30 gives min(26, 22) = 22 with no font size and min(26, 40) = 26 with size 40. A
    // very low box still gets a caret 1 high.
    float caretHeight = std::max(1.0f, std::min(size.height - 4, _fontSize > 0 ? _fontSize : size.height - 8));
    _caret->setTextureRect(Rect(0, 0, kCaretWidth, caretHeight));
    _caret->setPosition(Vec2(x + textWidth, middle));
}

// ---- settings -----------------------------------------------------------------

void TextInputBox::setMaxLength(int characters) {
    _maxLength = std::max(characters, 0);
    // Cuts text that is already there to the new limit. setText copies its argument before it
    // assigns _text, so handing it _text itself works.
    setText(_text);
}

void TextInputBox::setEnabled(bool enabled) {
    _enabled = enabled;
    if (!enabled) loseFocus(true);
}

// Applies validity and length only; the digit and control character filters belong to typing.
void TextInputBox::setText(std::string_view text) {
    std::string value = valid(text);
    if (_maxLength > 0 && characters(value) > _maxLength) value = firstCharacters(value, _maxLength);
    _text = std::move(value);
    layout();
}

// ---- focus --------------------------------------------------------------------

bool TextInputBox::isEditing() const { return TextInput::focused() == this; }

void TextInputBox::beginEditing() {
    if (!_enabled || !isRunning() || isEditing()) return;
    Handle<TextInputBox> keep(this);
    if (TextInputBox* other = TextInput::focused()) {
        Handle<TextInputBox> keepOther(other);
        // The previous box lets go first, so its delegate hears the end before this one's hears
        // the beginning.
        other->loseFocus(true);
        if (!_enabled || !isRunning() || TextInput::focused()) return;  // its delegate changed things
    }
    // From here isEditing is true, which the layout below needs to bring the end of a long text
    // into sight.
    TextInput::setFocused(this);
    Director::get().getTouchDispatcher().addListenerWithFixedPriority(_outsideListener, kOutsidePriority);
    _caret->setVisible(true);
    Action* blink = RepeatForever::create(Blink::create(kBlinkSeconds, 1));
    blink->setTag(kBlinkTag);
    _caret->runAction(blink);
    layout();
    if (_delegate) _delegate->editBoxEditingDidBegin(this);
}

void TextInputBox::endEditing() { loseFocus(true); }

void TextInputBox::loseFocus(bool tell) {
    if (!isEditing()) return;
    Handle<TextInputBox> keep(this);
    // Cleared before the rest, so that layout shows the start of the text again and an endEditing
    // called by the delegate returns at the check above.
    TextInput::setFocused(nullptr);
    Director::get().getTouchDispatcher().removeListener(_outsideListener);
    // Blink switches visibility itself, so it is stopped before the caret is hidden.
    _caret->stopActionByTag(kBlinkTag);
    _caret->setVisible(false);
    layout();
    if (tell && _delegate) _delegate->editBoxEditingDidEnd(this);
}

void TextInputBox::onExit() {
    loseFocus(false);
    Node::onExit();
}

bool TextInputBox::hits(Vec2 worldPoint) const {
    Vec2 p = convertToNodeSpace(worldPoint);
    Size size = getContentSize();
    return p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
}

bool TextInputBox::touchBegan(Touch* touch) {
    Vec2 at = touch->getLocation();
    return _enabled && isRunning() && isVisibleInTree() && hits(at) && ScrollView::isShownAt(*this, at);
}

// A touch dragged off the box before it is lifted does not give it the focus.
void TextInputBox::touchEnded(Touch* touch) {
    if (hits(touch->getLocation())) beginEditing();
}

// ---- typing -------------------------------------------------------------------

std::string TextInputBox::accepted(std::string_view text, long room) const {
    // Room is spent only on characters that are kept: a numeric box with room 2 turns "a1b２3" into
    // "12". Line breaks and tabs fall under the control characters, which keeps the text on one
    // line.
    std::string in = valid(text), out;
    for (auto it = in.begin(); it != in.end() && room > 0;) {
        char32_t c = utf8::unchecked::next(it);
        if (c < 0x20 || c == 0x7f) continue;
        if (_inputMode == InputMode::Numeric) {
            if (c >= U'０' && c <= U'９') c = U'0' + (c - U'０');
            if (c < U'0' || c > U'9') continue;
        }
        utf8::append(c, std::back_inserter(out));
        --room;
    }
    return out;
}

void TextInputBox::insertText(std::string_view utf8) {
    if (!_enabled) return;
    // A full box has room 0, so nothing is added and the delegate is not called.
    long room = _maxLength > 0 ? _maxLength - characters(_text) : LONG_MAX;
    std::string added = accepted(utf8, room);
    if (added.empty()) return;
    _text += added;
    layout();
    Handle<TextInputBox> keep(this);
    std::string now = _text;  // the delegate may set another text
    if (_delegate) _delegate->editBoxTextChanged(this, now);
}

void TextInputBox::deleteBackward() {
    if (!_enabled || _text.empty()) return;
    auto end = _text.end();
    // Steps back over one whole code point, which may be several bytes. This needs _text to be
    // valid and not empty.
    utf8::unchecked::prior(end);
    _text.erase(end, _text.end());
    layout();
    Handle<TextInputBox> keep(this);
    std::string now = _text;
    if (_delegate) _delegate->editBoxTextChanged(this, now);
}

void TextInputBox::pressReturn() {
    // The delegate hears Return before the end of editing, and may drop the box in between. If it
    // has already ended the editing, the call below does nothing.
    Handle<TextInputBox> keep(this);
    if (_delegate) _delegate->editBoxReturn(this);
    endEditing();
}

void TextInputBox::visit(Renderer& renderer, const glm::mat4& parentTransform, std::uint8_t parentOpacity,
                         Color3B parentColor) {
    if (!isVisible()) return;
    // The product takes the box's own coordinates to the renderer's. The early return above comes
    // before the push, so pushes and pops stay paired.
    renderer.pushScissor(clipRectOnScreen(parentTransform * getNodeToParentTransform(), getContentSize()));
    Node::visit(renderer, parentTransform, parentOpacity, parentColor);
    renderer.popScissor();
}

}  // namespace hz
