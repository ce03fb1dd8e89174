// Text input boxes: focus by tap and its loss, typing through the one door,
// the maximum length in characters, numeric boxes, the delegate's calls and
// their order, disabled boxes, and boxes that leave while they have the focus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/NineSliceSprite.h"
#include "support/EngineFixture.h"
#include "text/Label.h"
#include "widgets/TextInput.h"
#include "widgets/TextInputBox.h"

namespace hz {
namespace {

using test::EngineFixture;

// Drives text boxes the way a player and the host would: taps come from the fixture, typed text
// and keys through TextInput's static functions. The fixture puts one box in a running scene and
// records what it causes in two lists, the delegate's calls and the keyboard handler's shown or
// hidden flags. Tests clear the calls once the set-up steps have left theirs, so that a check sees
// just the calls of the step it is about.
constexpr const char* kFont = "/usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf";

// Puts the different calls in one list, so a comparison checks their order as well as their
// number. "changed" carries the whole text after the change, not the piece typed.
struct Recorder : TextInputBoxDelegate {
    void editBoxEditingDidBegin(TextInputBox*) override { calls.push_back("began"); }
    void editBoxEditingDidEnd(TextInputBox*) override { calls.push_back("ended"); }
    void editBoxTextChanged(TextInputBox*, const std::string& text) override { calls.push_back("changed " + text); }
    void editBoxReturn(TextInputBox*) override { calls.push_back("return"); }
    std::vector<std::string> calls;
};

// A 270 x 32 box centred at (160, 284): it covers x 25–295, y 268–300.
class TextInputBoxTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = runScene();
        // The handler is global and captures this fixture, so it must not outlive the test.
        TextInput::setKeyboardHandler([this](bool shown) { keyboard.push_back(shown); });
        box = makeBox(Vec2(160, 284));
    }
    void TearDown() override {
        // Cleared before the engine goes down, so that a box still holding the focus cannot reach
        // the fixture through it.
        TextInput::setKeyboardHandler(nullptr);
        EngineFixture::TearDown();
    }
    // Places the box by its centre: at (160, 100) it covers y 84–116, clear of the first box.
    // Boxes made here share one delegate, so their calls land in the same list.
    TextInputBox* makeBox(Vec2 at) {
        TextInputBox* b = TextInputBox::create(Size(270, 32), NineSliceSprite::create());
        b->setPosition(at);
        b->setFont(kFont, 12);
        b->setPlaceholder("プレイヤー名入力");
        b->setPlaceholderFont(kFont, 6);
        b->setDelegate(&delegate);
        scene->addChild(b);
        return b;
    }
    // Finds a direct child label of the first box by its exact text, hidden ones included, so
    // callers check isVisible themselves. Returns null when no label matches.
    Label* labelShowing(const std::string& text) {
        for (Node* child : box->getChildren())
            if (auto* label = dynamic_cast<Label*>(child); label && label->getString() == text) return label;
        return nullptr;
    }

    Scene* scene = nullptr;
    TextInputBox* box = nullptr;
    Recorder delegate;
    std::vector<bool> keyboard;
};

TEST_F(TextInputBoxTest, ATapGivesTheFocusAndATouchElsewhereTakesItAway) {
    EXPECT_FALSE(TextInput::insertText("a")) << "no box has the focus";
    tap(100, 290);
    EXPECT_TRUE(box->isEditing());
    EXPECT_EQ(TextInput::focused(), box);
    tap(100, 290);  // a second tap keeps it
    tap(100, 400);
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(TextInput::focused(), nullptr);
    // A single "began" shows that the second tap did not start the editing again.
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false})) << "the host's text input follows the focus";

    TextInputBox* other = makeBox(Vec2(160, 100));
    box->beginEditing();
    // One touch both takes the focus from the first box, which it misses, and gives it to the
    // second; losing the one must not undo the other.
    tap(160, 100);
    EXPECT_EQ(TextInput::focused(), other) << "one box at a time";
    EXPECT_FALSE(box->isEditing());
}

TEST_F(TextInputBoxTest, TypedTextReachesTheFocusedBoxAndTheDelegate) {
    box->beginEditing();
    EXPECT_TRUE(TextInput::insertText("ab"));
    EXPECT_TRUE(TextInput::insertText("日本"));
    // The newline and the tab are dropped from the piece and the rest goes in as one change, "cd".
    EXPECT_TRUE(TextInput::insertText("c\nd\t"));  // one line: control characters go
    EXPECT_EQ(box->getText(), "ab日本cd");
    EXPECT_TRUE(TextInput::deleteBackward());
    EXPECT_TRUE(TextInput::deleteBackward());
    EXPECT_EQ(box->getText(), "ab日本") << "Backspace takes one character, not one byte";
    EXPECT_TRUE(TextInput::pressReturn());
    EXPECT_FALSE(box->isEditing());
    // Return is reported before the end of editing that it brings about.
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"began", "changed ab", "changed ab日本", "changed ab日本cd",
                                                        "changed ab日本c", "changed ab日本", "return", "ended"}));

    delegate.calls.clear();
    box->setText("set");
    EXPECT_EQ(box->getText(), "set");
    EXPECT_TRUE(delegate.calls.empty()) << "setText tells nobody";
}

TEST_F(TextInputBoxTest, ThePlaceholderShowsOnlyWhileTheBoxIsEmpty) {
    ASSERT_NE(labelShowing("プレイヤー名入力"), nullptr);
    EXPECT_TRUE(labelShowing("プレイヤー名入力")->isVisible());
    box->setText("ひばり");
    // The placeholder's label is hidden, not removed or emptied: the lookup by its text must still
    // find it here.
    EXPECT_FALSE(labelShowing("プレイヤー名入力")->isVisible());
    ASSERT_NE(labelShowing("ひばり"), nullptr);
    EXPECT_TRUE(labelShowing("ひばり")->isVisible());
}

TEST_F(TextInputBoxTest, TheMaximumLengthCountsCharacters) {
    struct Case {
        const char* name;
        std::vector<std::string> typed;
        std::string kept;
    };
    const Case cases[] = {
        {"a 20-character paste keeps 13", {"あいうえおかきくけこさしすせそたちつてと"}, "あいうえおかきくけこさしす"},
        {"ASCII", {"abcdefghijklmnopqrst"}, "abcdefghijklm"},
        {"four-byte characters", {"😀😀😀😀😀😀😀😀😀😀😀😀😀😀"}, "😀😀😀😀😀😀😀😀😀😀😀😀😀"},
        {"typing on at the limit", {"abcdefghijkl", "mn", "o"}, "abcdefghijklm"},
    };
    // Set once for all cases; emptying the box between them leaves the limit in place.
    box->setMaxLength(13);
    for (const Case& c : cases) {
        box->setText("");
        box->beginEditing();
        // Drops the "began" of this round, so that the count below holds changes only.
        delegate.calls.clear();
        for (const std::string& text : c.typed) TextInput::insertText(text);
        EXPECT_EQ(box->getText(), c.kept) << c.name;
        // One piece gives one change. In the last case "abcdefghijkl" fills 12 places, "mn" adds
        // only its m, and "o" finds the box full and is not reported: two changes for three
        // pieces.
        EXPECT_EQ(delegate.calls.size(), 1 + (c.typed.size() > 1 ? 1 : 0)) << c.name << ": a full box changes no more";
        box->endEditing();
    }
    box->setText("あいうえおかきくけこさしすせそ");
    // The 15 characters given are cut to the first 13.
    EXPECT_EQ(box->getText(), "あいうえおかきくけこさしす") << "setText is held to it too";
}

TEST_F(TextInputBoxTest, ADelegateMayCutTheTextWhileItIsTold) {
    // The name screen keeps 12 of the 13 characters the box lets in.
    struct Cutter : TextInputBoxDelegate {
        void editBoxTextChanged(TextInputBox* b, const std::string& text) override {
            seen.push_back(text);
            // Works in bytes: these kana take 3 bytes each in UTF-8, so 13 characters are 39 bytes
            // and the cut at 36 leaves 12 without splitting one.
            if (text.size() >= 13 * 3) b->setText(text.substr(0, 12 * 3));
        }
        std::vector<std::string> seen;
    } cutter;
    box->setDelegate(&cutter);
    box->setMaxLength(13);
    box->beginEditing();
    TextInput::insertText("あいうえおかきくけこさしすせそたちつてと");
    EXPECT_EQ(box->getText(), "あいうえおかきくけこさし");
    // One entry only: the box had cut the 20 characters to 13 before telling, and the setText
    // inside the call does not tell the delegate again, which would otherwise nest the calls.
    EXPECT_EQ(cutter.seen, (std::vector<std::string>{"あいうえおかきくけこさしす"}));
}

TEST_F(TextInputBoxTest, ANumericBoxKeepsDigitsOnly) {
    box->setInputMode(TextInputBox::InputMode::Numeric);
    box->setReturnKey(TextInputBox::ReturnKey::Go);
    box->beginEditing();
    TextInput::insertText("12a３-4 ５");
    // The full-width ３ and ５ are kept as the ASCII digits 3 and 5; the letter, the hyphen and the
    // space are dropped.
    EXPECT_EQ(box->getText(), "12345");
    delegate.calls.clear();
    TextInput::insertText("abc");
    EXPECT_TRUE(delegate.calls.empty()) << "nothing taken, nothing changed";
    // Unlike the maximum length, the digit rule applies to typing and not to setText.
    box->setText("招待ID入力済みです");
    EXPECT_EQ(box->getText(), "招待ID入力済みです") << "the program may show what it likes";
}

TEST_F(TextInputBoxTest, ADisabledBoxTakesNoFocusAndNoText) {
    box->setEnabled(false);
    tap(100, 290);
    EXPECT_FALSE(box->isEditing());
    box->beginEditing();
    EXPECT_FALSE(box->isEditing());
    // Called on the box itself, since TextInput already refuses text when no box has the focus.
    box->insertText("a");
    EXPECT_EQ(box->getText(), "");

    box->setEnabled(true);
    tap(100, 290);
    ASSERT_TRUE(box->isEditing());
    // Disabling a box in the middle of editing ends the editing and tells the delegate, unlike
    // leaving the scene, which is silent.
    box->setEnabled(false);
    EXPECT_FALSE(box->isEditing());
    EXPECT_FALSE(TextInput::insertText("a"));
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(TextInputBoxTest, ABoxThatLeavesLetsGoOfTheFocusQuietly) {
    box->beginEditing();
    delegate.calls.clear();
    box->removeFromParent();
    EXPECT_EQ(TextInput::focused(), nullptr);
    EXPECT_FALSE(TextInput::insertText("a"));
    EXPECT_TRUE(delegate.calls.empty());
    // The host still has to hide its keyboard, so the handler is told even though the delegate is
    // not.
    EXPECT_EQ(keyboard.back(), false);

    TextInputBox* held = makeBox(Vec2(160, 100));
    // Keeps the box alive past its removal, so that leaving the scene and being destroyed happen
    // as two separate steps.
    Handle<TextInputBox> keep(held);
    held->beginEditing();
    held->removeFromParent();
    keep = nullptr;  // gone for good
    AutoreleasePool::drain();
    // TextInput must hold no pointer to the destroyed box, or this call would reach freed memory.
    EXPECT_FALSE(TextInput::insertText("a"));
    tap(160, 100);  // its listeners went with it
}

}  // namespace
}  // namespace hz
