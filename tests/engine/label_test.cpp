// Labels: where lines break, what size a text measures, that one atlas serves
// every label of a font and size, and what reaches the screen (alignment,
// colour, outline, shadow, long texts), and that a bad font draws nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "core/MissingAssets.h"
#include "files/FileUtils.h"
#include "graphics/GLView.h"
#include "graphics/Renderer.h"
#include "scene/Director.h"
#include "support/EngineFixture.h"
#include "text/FontAtlas.h"
#include "text/Label.h"
#include "text/LineBreaker.h"

namespace hz {
namespace {

namespace fs = std::filesystem;
using test::EngineFixture;

constexpr const char* kFont = "fonts/FOT-PopJoyStd-B.ttf";
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf";

// ---- line breaking, with every character 10 wide ------------------------------

struct BreakCase {
    const char* name;
    std::u32string text;
    float maxWidth;
    std::vector<std::u32string> lines;
};

void PrintTo(const BreakCase& c, std::ostream* out) { *out << c.name; }

class LineBreakTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(LineBreakTest, BreaksWhereTheRulesAllow) {
    const BreakCase& c = GetParam();
    std::vector<float> advances(c.text.size(), 10.0f);
    std::vector<std::u32string> lines;
    for (const TextLine& line : breakLines(c.text, advances, c.maxWidth)) {
        lines.push_back(c.text.substr(line.begin, line.end - line.begin));
        EXPECT_EQ(line.width, 10.0f * float(line.end - line.begin)) << c.name;
        if (c.maxWidth > 0 && line.end - line.begin > 1) {
            EXPECT_LE(line.width, c.maxWidth) << c.name;
        }
    }
    EXPECT_EQ(lines, c.lines) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineBreakTest,
    ::testing::Values(BreakCase{"latin at spaces", U"one two three", 70, {U"one two", U"three"}},
                      BreakCase{"spaces hang past the end", U"aaa   bbb", 30, {U"aaa", U"bbb"}},
                      BreakCase{"a word wider than the line is cut", U"abcdefgh", 30, {U"abc", U"def", U"gh"}},
                      BreakCase{"japanese between any two", U"ひらがなカタカナ", 30, {U"ひらが", U"なカタ", U"カナ"}},
                      BreakCase{"no closing mark starts a line", U"あいう。えお", 30, {U"あい", U"う。え", U"お"}},
                      BreakCase{"no opening mark ends a line", U"あい「う」", 30, {U"あい", U"「う」"}},
                      BreakCase{"no long mark starts a line", U"Go ゴール", 40, {U"Go", U"ゴール"}},
                      BreakCase{"explicit newlines", U"ab\ncd\n\ne", 0, {U"ab", U"cd", U"", U"e"}},
                      BreakCase{"newline resets the width", U"abc\nabc", 30, {U"abc", U"abc"}},
                      BreakCase{"no limit keeps one line", U"あいうえお aiueo", 0, {U"あいうえお aiueo"}},
                      BreakCase{"trailing spaces are not measured", U"ab  ", 0, {U"ab"}},
                      BreakCase{"empty text has no lines", U"", 50, {}}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace_if(
            name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }, '_');
        return name;
    });

// ---- labels --------------------------------------------------------------------

// The frame's pixels and where the ink of one kind lies, in frame pixels.
struct Ink {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1, count = 0;
    bool any() const { return count > 0; }
    float centerX() const { return (minX + maxX) / 2.0f; }
    float centerY() const { return (minY + maxY) / 2.0f; }
};

class Frame {
public:
    Frame() {
        Director::get().render();
        GLView* view = Director::get().getOpenGLView();
        EXPECT_TRUE(view->readFrame(_rgba));
        _width = int(view->getFrameSize().width);
        _height = int(view->getFrameSize().height);
    }
    // `is` takes the colour of a pixel, or its place and colour.
    template <class Predicate>
    Ink find(Predicate is) const {
        Ink ink;
        for (int y = 0; y < _height; ++y) {
            for (int x = 0; x < _width; ++x) {
                const unsigned char* p = &_rgba[(std::size_t(y) * std::size_t(_width) + std::size_t(x)) * 4];
                bool hit;
                if constexpr (std::is_invocable_v<Predicate, int, int, int, int, int>)
                    hit = is(x, y, p[0], p[1], p[2]);
                else
                    hit = is(p[0], p[1], p[2]);
                if (!hit) continue;
                ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
                ++ink.count;
            }
        }
        return ink;
    }
    Ink anyInk() const {
        return find([](int r, int g, int b) { return r + g + b > 60; });
    }
    // The brightest value of one channel (0 red, 1 green, 2 blue) in the frame.
    int brightest(int channel) const {
        int most = 0;
        for (std::size_t i = 0; i < _rgba.size(); i += 4) most = std::max(most, int(_rgba[i + channel]));
        return most;
    }

private:
    std::vector<unsigned char> _rgba;
    int _width = 0, _height = 0;
};

class LabelTest : public EngineFixture {
protected:
    static void SetUpTestSuite() {
        folder = fs::temp_directory_path() / ("hz_label_test_" + std::to_string(::getpid()));
        fs::create_directories(folder / "fonts");
        fs::copy_file(kSystemFont, folder / kFont, fs::copy_options::overwrite_existing);
        std::ofstream(folder / "fonts/damaged.ttf") << "this is no font at all";
    }
    static void TearDownTestSuite() { fs::remove_all(folder); }

    void SetUp() override {
        EngineFixture::SetUp();
        FileUtils::get().setPackagePath(folder.string());
        FileUtils::get().setSearchPaths({});
        scene = runScene();
    }
    void TearDown() override {
        if (!IsSkipped()) FontCache::setChain(FontCache::defaultChain());
        EngineFixture::TearDown();
    }

    Label* addLabel(const std::string& text, float size = 24, Size dimensions = {},
                    TextHAlignment h = TextHAlignment::Left, TextVAlignment v = TextVAlignment::Top) {
        Label* label = Label::createWithTTF(text, kFont, size, dimensions, h, v);
        EXPECT_NE(label, nullptr);
        label->setPosition(160, 284);
        scene->addChild(label);
        return label;
    }
    Size measure(const std::string& text, float size = 24) {
        Label* label = Label::createWithTTF(text, kFont, size);
        return label ? label->getContentSize() : Size();
    }

    static inline fs::path folder;
    Scene* scene = nullptr;
};

TEST_F(LabelTest, ContentSizeIsTheMeasuredText) {
    Label* one = addLabel("Hibari");
    const float lineHeight = one->getLineHeight();
    const Size size = one->getContentSize();
    EXPECT_GE(lineHeight, 24.0f);
    EXPECT_LT(lineHeight, 40.0f);
    EXPECT_EQ(size.height, lineHeight);
    EXPECT_GT(size.width, 40.0f);
    EXPECT_EQ(one->getAnchorPoint(), Vec2(0.5f, 0.5f));

    // The size is truncated to whole pixels.
    EXPECT_EQ(measure("Hibari", 24.9f), size);
    EXPECT_EQ(measure("A\nB\nC").height, 3 * lineHeight);
    EXPECT_EQ(measure("Hibari\nHi").width, size.width);

    Label* spaced = addLabel("A\nB\nC");
    spaced->setLineHeight(26);
    EXPECT_EQ(spaced->getContentSize().height, 78.0f);

    // An outline's ink is measured too.
    Label* outlined = addLabel("Hibari");
    outlined->enableOutline(Color4B(0, 0, 0, 255), 2);
    EXPECT_EQ(outlined->getContentSize(), Size(size.width + 4, size.height + 4));

    Label* boxed = addLabel("Hibari", 24, Size(200, 100));
    EXPECT_EQ(boxed->getContentSize(), Size(200, 100));

    // ☓ is missing from the font and drawn as ×; characters that no face
    // has take no room; broken UTF-8 does no harm.
    EXPECT_EQ(measure("☓").width, measure("×").width);
    EXPECT_GT(measure("☓").width, 0.0f);
    EXPECT_EQ(measure("A\U0010FFFDB").width, measure("AB").width);
    EXPECT_EQ(measure(std::string("A\xff\xfe") + "B").width, measure("AB").width);
    EXPECT_EQ(measure("").width, 0.0f);

    Node::Description description;
    one->describe(description);
    EXPECT_EQ(description.text, "Hibari");
    EXPECT_EQ(one->describeClass(), "Label");
}

TEST_F(LabelTest, WrapsJapaneseAnywhereAndLatinAtSpaces) {
    const float kana = measure("あ").width;
    const float word = measure("ヒバリ坂 ころころ").width;
    ASSERT_GT(kana, 0.0f);

    Label* japanese = addLabel("ヒバリ坂ころころランナーズ");  // 13 characters
    japanese->setMaxLineWidth(5 * kana + 1);
    EXPECT_EQ(japanese->getLineCount(), 3);
    EXPECT_LE(japanese->getContentSize().width, 5 * kana + 1);
    EXPECT_EQ(japanese->getContentSize().height, 3 * japanese->getLineHeight());

    Label* latin = addLabel("hello brave new world");
    const float helloBrave = measure("hello brave").width;
    latin->setMaxLineWidth(helloBrave + 1);
    EXPECT_EQ(latin->getLineCount(), 2);
    EXPECT_EQ(latin->getContentSize().width, std::max(helloBrave, measure("new world").width));

    // A dimension width wraps too, and the box keeps its width.
    Label* boxed = addLabel("ヒバリ坂 ころころ ヒバリ坂", 24, Size(word + 1, 0));
    EXPECT_EQ(boxed->getLineCount(), 2);
    EXPECT_EQ(boxed->getContentSize().width, word + 1);

    Label* lines = addLabel("one\ntwo\n\nfour");
    EXPECT_EQ(lines->getLineCount(), 4);
}

TEST_F(LabelTest, UnchangedSettingsRebuildNothing) {
    Label* label = addLabel("残り 5");
    const auto layouts = label->getLayoutCount();
    label->setString("残り 5");
    label->setTextColor(Color4B(255, 0, 0, 255));
    label->enableOutline(Color4B(0, 0, 255, 255), 0);
    label->enableShadow();
    label->setAlignment(TextHAlignment::Left, TextVAlignment::Top);
    label->setLineHeight(0);
    label->setMaxLineWidth(0);
    label->setDimensions(0, 0);
    Director::get().render();
    EXPECT_EQ(label->getLayoutCount(), layouts);

    label->setString("残り 4");
    EXPECT_EQ(label->getLayoutCount(), layouts + 1);
    EXPECT_EQ(label->getString(), "残り 4");
}

TEST_F(LabelTest, ManyLabelsAndLongTextsDrawInFewCalls) {
    // Every label of one font and size shares an atlas: a screenful draws at once.
    for (int i = 0; i < 40; ++i) {
        Label* label = addLabel("ランナーズ " + std::to_string(i), 20);
        label->setPosition(40 + float(i % 4) * 80, 30 + float(i / 4) * 50);
    }
    Frame();
    EXPECT_LE(Director::get().getRenderer()->drawCallsLastFrame(), 2);
    scene->removeAllChildren();

    // Thousands of lines, of which the last ones are on the screen.
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "第" + std::to_string(i) + "行 ころころランナーズ\n";
    text += "おわり";
    Label* long_ = addLabel(text, 20, Size(), TextHAlignment::Center);
    ASSERT_EQ(long_->getLineCount(), 3001);
    long_->setPosition(160, long_->getContentSize().height / 2);
    const Frame frame;
    EXPECT_LE(Director::get().getRenderer()->drawCallsLastFrame(), 3);
    const Ink ink = frame.anyInk();
    ASSERT_TRUE(ink.any());
    EXPECT_GT(ink.maxY, 1136 - 2 * 40);  // the last line sits at the bottom
    EXPECT_LT(ink.minY, 40);             // and lines above it fill the screen
}

TEST_F(LabelTest, AlignsWithinItsBox) {
    // A 200 x 200 box centred on (160, 284): frame pixels 120..520 by 368..768.
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        float x, y;  // where the ink's centre lies, in frame pixels
    };
    const Case cases[] = {
        {TextHAlignment::Left, TextVAlignment::Top, 120 + 24, 368 + 24},
        {TextHAlignment::Center, TextVAlignment::Center, 320, 568},
        {TextHAlignment::Right, TextVAlignment::Bottom, 520 - 24, 768 - 24},
    };
    for (const Case& c : cases) {
        Label* label = addLabel("x", 24, Size(200, 200), c.h, c.v);
        // The alignment holds when the text changes.
        label->setString("ああ");
        label->setString("あ");
        const Ink ink = Frame().anyInk();
        ASSERT_TRUE(ink.any());
        EXPECT_NEAR(ink.centerX(), c.x, 10) << int(c.h) << int(c.v);
        EXPECT_NEAR(ink.centerY(), c.y, 12) << int(c.h) << int(c.v);
        label->removeFromParent();
    }
}

TEST_F(LabelTest, GlyphsStandUpright) {
    addLabel("T", 48);
    const Frame frame;
    const Ink ink = frame.anyInk();
    ASSERT_TRUE(ink.any());
    // The bar of the T is at its top: the top fifth holds more ink than the bottom fifth.
    const int fifth = (ink.maxY - ink.minY) / 5;
    const auto lit = [](int r, int g, int b) { return r + g + b > 384; };
    const int top =
        frame.find([&](int, int y, int r, int g, int b) { return y < ink.minY + fifth && lit(r, g, b); }).count;
    const int bottom =
        frame.find([&](int, int y, int r, int g, int b) { return y > ink.maxY - fifth && lit(r, g, b); }).count;
    EXPECT_GT(top, 2 * bottom);
}

TEST_F(LabelTest, ColourOutlineAndShadowReachTheScreen) {
    const auto red = [](int r, int g, int b) { return r > 150 && g < 80 && b < 80; };
    const auto green = [](int r, int g, int b) { return g > 150 && r < 80 && b < 80; };
    const auto white = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };

    // Text colour, node colour and opacity multiply.
    Label* label = addLabel("ころころ", 40);
    label->setTextColor(Color4B(0, 0, 255, 255));
    EXPECT_GT(Frame().brightest(2), 200);
    label->setColor(Color3B{255, 255, 0});
    EXPECT_EQ(Frame().brightest(2), 0);
    label->setColor(Color3B::kWhite);
    label->setOpacity(128);
    EXPECT_NEAR(Frame().brightest(2), 128, 8);
    label->removeFromParent();

    // A red outline 4 pixels wide surrounds white glyphs: 8 frame pixels.
    label = addLabel("ころころ", 40);
    label->enableOutline(Color4B(255, 0, 0, 255), 4);
    Frame outlined;
    const Ink fill = outlined.find(white), outline = outlined.find(red);
    ASSERT_TRUE(fill.any() && outline.any());
    EXPECT_NEAR(fill.minX - outline.minX, 8, 2);
    EXPECT_NEAR(outline.maxY - fill.maxY, 8, 2);
    // The colour alone, with width 0, draws no outline.
    label->enableOutline(Color4B(255, 0, 0, 255), 0);
    EXPECT_FALSE(Frame().find(red).any());
    label->removeFromParent();

    // A green shadow at (2, -2) lies right of and below the text: 4 frame pixels.
    label = addLabel("ころころ", 40);
    label->enableShadow(Color4B(0, 255, 0, 255), Vec2(2, -2));
    Frame shadowed;
    const Ink text = shadowed.find(white), shadow = shadowed.find(green);
    ASSERT_TRUE(text.any() && shadow.any());
    EXPECT_NEAR(shadow.maxX - text.maxX, 4, 1);
    EXPECT_NEAR(shadow.maxY - text.maxY, 4, 1);
}

TEST_F(LabelTest, EachCharacterComesFromTheFirstFaceThatHasIt) {
    // The own font's Latin letters are all one width; the Latin face's are not.
    EXPECT_LT(measure("i").width, measure("m").width);
    EXPECT_LT(measure(".").width, measure("0").width);
    for (const char* text : {"é", "É", "ß", "\U0001F600"}) EXPECT_GT(measure(text).width, 0.0f) << text;
    // Japanese stays the own font's.
    EXPECT_EQ(measure("あ").width, 24.0f);

    // An emoji keeps its own colours whatever the text's colour; an outline
    // follows its shape.
    const auto yellow = [](int r, int g, int b) { return r > 200 && g > 150 && b < 90; };
    const auto blue = [](int r, int g, int b) { return b > 200 && r < 60 && g < 60; };
    Label* smile = addLabel("\U0001F600", 40);
    smile->setTextColor(Color4B(40, 40, 40, 255));
    const Ink face = Frame().find(yellow);
    EXPECT_GT(face.count, 100);
    EXPECT_NEAR(face.maxY - face.minY, 2 * 0.9f * 40, 12) << "about the own font's em, drawn at half";
    smile->enableOutline(Color4B(0, 0, 255, 255), 3);
    Frame outlined;
    const Ink ring = outlined.find(blue), inside = outlined.find(yellow);
    ASSERT_TRUE(ring.any() && inside.any());
    EXPECT_NEAR(inside.minX - ring.minX, 6, 2);
    smile->removeFromParent();

    // Faces that are not installed are left out quietly: the own font draws
    // what it has.
    MissingAssets::clear();
    FontCache::setChain({{{"/nonexistent/Rounded.ttf"}, {{0x20, 0x24f}}}, {{}, {}}, {{"/nonexistent/Emoji.ttf"}, {}}});
    EXPECT_EQ(measure("i").width, measure("m").width);
    EXPECT_EQ(measure("é").width, 0.0f);
    EXPECT_EQ(measure("\U0001F600").width, 0.0f);
    EXPECT_GT(measure("A").width, 0.0f);
    EXPECT_TRUE(MissingAssets::list().empty());
    // A face may serve only some characters; the own font is asked first
    // when the chain does not place it.
    FontCache::setChain({{{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}, {{U'é', U'é'}}}});
    EXPECT_GT(measure("é").width, 0.0f);
    EXPECT_EQ(measure("ê").width, 0.0f);
    EXPECT_EQ(measure("i").width, measure("m").width);
}

TEST_F(LabelTest, PurgedFontCacheIsRebuiltByLabelsAlive) {
    // The whole purge, and the drop of the atlases alone (fonts kept).
    for (void (*clear)() : {&Label::purgeFontCache, &FontCache::dropAtlases}) {
        Label* label = addLabel("ヒバリ坂");
        const Size size = label->getContentSize();
        const Ink before = Frame().anyInk();
        const std::uint32_t generation = FontCache::generation();
        clear();
        EXPECT_NE(FontCache::generation(), generation);
        const Ink after = Frame().anyInk();
        EXPECT_EQ(label->getContentSize(), size);
        EXPECT_EQ(after.count, before.count);
        EXPECT_GT(after.count, 0);
        EXPECT_EQ(measure("ヒバリ坂"), size);
        scene->removeAllChildren();
    }
}

TEST_F(LabelTest, MissingOrDamagedFontDrawsNothing) {
    for (const char* font : {"fonts/missing.ttf", "fonts/damaged.ttf"}) {
        Label::purgeFontCache();
        MissingAssets::clear();
        for (int i = 0; i < 2; ++i) {
            Label* label = Label::createWithTTF("ヒバリ坂", font, 24);
            ASSERT_NE(label, nullptr) << font;
            label->setPosition(160, 284);
            label->enableOutline(Color4B(255, 0, 0, 255), 2);
            label->enableShadow();
            label->setString("ころころ");
            scene->addChild(label);
            EXPECT_EQ(label->getString(), "ころころ");
            EXPECT_EQ(label->getContentSize(), Size());
        }
        EXPECT_FALSE(Frame().anyInk().any()) << font;
        EXPECT_EQ(MissingAssets::list(), std::vector<std::string>{font});
        scene->removeAllChildren();
    }
}

}  // namespace
}  // namespace hz
