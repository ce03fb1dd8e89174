// A one-line text field: a background stretched to the box, the text (or,
// while it is empty, a placeholder in its own font, size and colour) on the
// left and clipped to the box, and a blinking caret while it has the focus.
// Anchored at its centre.
//
// A tap on an enabled, visible box gives it the focus (in a scroll view, only
// where the view shows it). A touch that begins anywhere else, Return,
// disabling the box or taking it out of the scene takes the focus away.
// While it has the focus the box takes what is typed through TextInput: a
// numeric box keeps digits only (full-width ones become ASCII), control
// characters are dropped, and a box with a maximum length keeps that many
// characters (code points, not bytes) and cuts the rest.
//
// The delegate hears editing begin and end, every change of the text (from
// typing, never from setText) and Return. A box that leaves the scene lets
// go of the focus without telling it, since its delegate may be leaving too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "scene/Node.h"

namespace hz {

class Label;
class NineSliceSprite;
class Sprite;
class TextInputBox;
class Touch;
class TouchListener;

class TextInputBoxDelegate {
public:
    virtual ~TextInputBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(TextInputBox*) {}
    virtual void editBoxEditingDidEnd(TextInputBox*) {}
    virtual void editBoxTextChanged(TextInputBox*, const std::string& /*text*/) {}
    virtual void editBoxReturn(TextInputBox*) {}
};

class TextInputBox : public Node {
public:
    // What the keyboard's return key says; the box behaves the same for all.
    enum class ReturnKey : std::uint8_t { Default, Done, Send, Search, Go, Next };
    enum class InputMode : std::uint8_t { Any, Numeric };
    // Between the box's edges and the text.
    static constexpr float kPadding = 4;

    // `background` may be null; it is resized to `size` and drawn beneath.
    static TextInputBox* create(Size size, NineSliceSprite* background);
    bool init(Size size, NineSliceSprite* background);
    ~TextInputBox() override;

    void setFont(std::string_view fontFile, float fontSize);
    void setFontColor(Color4B color);
    Color4B getFontColor() const { return _fontColor; }
    void setPlaceholder(std::string_view text);
    const std::string& getPlaceholder() const { return _placeholder; }
    // Until set, the placeholder uses the text's font and size.
    void setPlaceholderFont(std::string_view fontFile, float fontSize);
    void setPlaceholderFontColor(Color4B color);

    void setReturnKey(ReturnKey key) { _returnKey = key; }
    ReturnKey getReturnKey() const { return _returnKey; }
    void setInputMode(InputMode mode) { _inputMode = mode; }
    InputMode getInputMode() const { return _inputMode; }
    // In characters; 0 or less for none.
    void setMaxLength(int characters);
    int getMaxLength() const { return _maxLength; }
    // Borrowed: the delegate outlives the box or clears itself first.
    void setDelegate(TextInputBoxDelegate* delegate) { _delegate = delegate; }
    TextInputBoxDelegate* getDelegate() const { return _delegate; }

    void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }

    // Held to the maximum length; the delegate is not told.
    void setText(std::string_view text);
    const std::string& getText() const { return _text; }

    // Takes the focus (when enabled and in a running scene) or gives it up.
    void beginEditing();
    void endEditing();
    bool isEditing() const;

    // Typing, as TextInput hands it to the box with the focus.
    void insertText(std::string_view utf8);
    void deleteBackward();
    void pressReturn();

    void setContentSize(Size size) override;
    void onExit() override;
    void visit(Renderer& renderer, const glm::mat4& parentTransform, std::uint8_t parentOpacity,
               Color3B parentColor) override;
    std::string describeClass() const override { return "TextInputBox"; }

private:
    bool touchBegan(Touch* touch);
    void touchEnded(Touch* touch);
    bool hits(Vec2 worldPoint) const;
    // Gives up the focus; tells the delegate when `tell` is set.
    void loseFocus(bool tell);
    void rebuildLabels();
    void layout();
    // `text` as this box accepts it: filtered by mode, cut to `room` characters.
    std::string accepted(std::string_view text, long room) const;

    Handle<NineSliceSprite> _background;
    Handle<Label> _textLabel, _placeholderLabel;
    Handle<Sprite> _caret;
    Handle<TouchListener> _listener;
    // Sees where touches begin while the box has the focus.
    Handle<TouchListener> _outsideListener;
    TextInputBoxDelegate* _delegate = nullptr;

    std::string _text, _placeholder;
    std::string _fontFile, _placeholderFontFile;
    float _fontSize = 0, _placeholderFontSize = 0;
    Color4B _fontColor{0, 0, 0, 255};
    Color4B _placeholderColor{166, 166, 166, 255};
    ReturnKey _returnKey = ReturnKey::Default;
    InputMode _inputMode = InputMode::Any;
    int _maxLength = 0;
    bool _enabled = true;
};

}  // namespace hz
