// A text in a TrueType font: laid out into lines (explicit newlines, and
// wrapping at a maximum width), aligned within its box, coloured, outlined and
// shadowed, and drawn from the font's shared glyph atlas in one or a few draw
// calls however long it is. Like sprites, labels are anchored at their centre;
// the content size is the measured size of the text, or the fixed dimensions
// when there are any.
//
// A label whose font is missing or damaged is still a node: it keeps its text
// and draws nothing (the font is reported once as a missing asset).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scene/Node.h"

namespace hz {

class FontAtlas;

enum class TextHAlignment : std::uint8_t { Left, Center, Right };
enum class TextVAlignment : std::uint8_t { Top, Center, Bottom };

class Label : public Node {
public:
    // `fontSize` is truncated to whole pixels. With a dimension width the
    // text wraps at it; with a height the lines are placed vertically in it.
    static Label* createWithTTF(std::string_view text, std::string_view fontFile, float fontSize,
                                Size dimensions = Size(0, 0), TextHAlignment hAlignment = TextHAlignment::Left,
                                TextVAlignment vAlignment = TextVAlignment::Top);
    bool init(std::string_view text, std::string_view fontFile, float fontSize, Size dimensions,
              TextHAlignment hAlignment, TextVAlignment vAlignment);

    // Setting the text it already shows does nothing at all.
    void setString(std::string_view text);
    const std::string& getString() const { return _text; }
    int getLineCount() const { return int(_lines.size()); }

    // Multiplied with the node's colour and opacity.
    void setTextColor(Color4B color) { _textColor = color; }
    Color4B getTextColor() const { return _textColor; }
    // An outline `width` pixels wide drawn around each glyph. A width of 0
    // keeps the colour for later and draws no outline.
    void enableOutline(Color4B color, int width = 0);
    Color4B getOutlineColor() const { return _outlineColor; }
    int getOutlineWidth() const { return _outlineWidth; }
    // A sharp copy of the text (and outline) behind it, moved by `offset`
    // in the label's space: (2, -2) is right and down.
    void enableShadow(Color4B color = Color4B(0, 0, 0, 255), Vec2 offset = Vec2(2, -2));
    void disableShadow() { _shadow = false; }

    // The alignment of the lines within the box; kept when the text changes.
    void setAlignment(TextHAlignment hAlignment);
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }
    void setVerticalAlignment(TextVAlignment vAlignment) { setAlignment(_hAlignment, vAlignment); }
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }

    // A fixed box; 0 in either direction measures the text in that direction.
    void setDimensions(float width, float height);
    Size getDimensions() const { return _dimensions; }
    // Wraps lines at `width` while leaving the measured size; a dimension
    // width, when set, wraps instead. 0 wraps only at newlines.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return _maxLineWidth; }
    // Baseline to baseline; 0 returns to the font's own.
    void setLineHeight(float height);
    float getLineHeight() const;

    // Drops every glyph atlas and font; labels alive rebuild what they need.
    static void purgeFontCache();

    // Layouts done so far, to show that unchanged settings rebuild nothing.
    std::uint64_t getLayoutCount() const { return _layoutCount; }

    void draw(Renderer& renderer, const glm::mat4& transform) override;
    std::string describeClass() const override { return "Label"; }
    void describe(Description& description) const override { description.text = _text; }

private:
    // A glyph image placed in the label's space.
    struct PlacedImage {
        Rect box;
        float uv[4];
        std::uint16_t page;
        bool colour;  // keeps its own colours where the text is tinted
    };
    // Where a line's ink lies and its images in each layer, so that lines
    // off the screen can be skipped.
    struct LineSpan {
        Rect bounds;
        std::uint32_t fillBegin, fillEnd, outlineBegin, outlineEnd;
    };

    void fetchAtlas();
    void relayout();
    // The lines [first, end) that may show under `transform`.
    std::pair<std::size_t, std::size_t> linesOnScreen(const glm::mat4& transform) const;
    // Coverage images take `color`, colour images `pictureColor`.
    void drawImages(Renderer& renderer, const glm::mat4& transform, const std::vector<PlacedImage>& images,
                    std::size_t begin, std::size_t end, Vec2 offset, Color4B color, Color4B pictureColor) const;

    std::string _text;
    std::string _fontFile;
    int _fontSize = 0;
    Size _dimensions;
    float _maxLineWidth = 0;
    float _lineHeight = 0;  // 0: the font's
    TextHAlignment _hAlignment = TextHAlignment::Left;
    TextVAlignment _vAlignment = TextVAlignment::Top;

    Color4B _textColor;
    Color4B _outlineColor{0, 0, 0, 255};
    int _outlineWidth = 0;
    bool _shadow = false;
    Color4B _shadowColor{0, 0, 0, 255};
    Vec2 _shadowOffset{2, -2};

    Handle<FontAtlas> _atlas;
    std::uint32_t _atlasGeneration = 0;
    std::vector<PlacedImage> _fills, _outlines;
    std::vector<LineSpan> _lines;
    std::uint64_t _layoutCount = 0;
};

}  // namespace hz
