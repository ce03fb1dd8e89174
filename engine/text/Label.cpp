/*
 * Turns a string into placed glyph images and draws them in tinted layers. Setters that change the
 * shape of the text run relayout(), which decodes, measures, breaks and aligns it and stores the
 * images in the label's own space; colours and the shadow are read only when drawing, so changing
 * them costs no layout. The stored page numbers and uv belong to one atlas, so fetchAtlas() has to
 * be followed by relayout(). Each line remembers its range in the image lists, which lets draw()
 * skip lines off the window.
 */
#include "text/Label.h"

#include <utf8.h>

#include <algorithm>
#include <cmath>

#include "graphics/Renderer.h"
#include "scene/Director.h"
#include "text/FontAtlas.h"
#include "text/LineBreaker.h"

namespace hz {
namespace {

// The characters to lay out: invalid UTF-8 and control characters other
// than newlines and tabs are dropped.
std::u32string decode(std::string_view text) {
    std::u32string chars = utf8::utf8to32(utf8::replace_invalid(text, U'\ufffd'));
    std::erase_if(chars,
                  [](char32_t c) { return (c < 0x20 && c != U'\n' && c != U'\t') || c == 0x7f || c == U'\ufffd'; });
    return chars;
}

// Scales one 8-bit channel by another, where 255 leaves it unchanged: 128 by 128 gives 16384 / 255
// = 64, rounded down.
std::uint8_t multiply(unsigned a, unsigned b) { return static_cast<std::uint8_t>(a * b / 255); }

}  // namespace

Label* Label::createWithTTF(std::string_view text, std::string_view fontFile, float fontSize, Size dimensions,
                            TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return hz::create<Label>(text, fontFile, fontSize, dimensions, hAlignment, vAlignment);
}

bool Label::init(std::string_view text, std::string_view fontFile, float fontSize, Size dimensions,
                 TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _text = text;
    _fontFile = fontFile;
    // Converting a float outside int's range is undefined, so NaN, infinities and magnitudes of a
    // million or more become 0 before the cast; 23.9 becomes 23.
    _fontSize = std::isfinite(fontSize) && std::fabs(fontSize) < 1e6f ? int(fontSize) : 0;
    _dimensions = Size(std::max(dimensions.width, 0.0f), std::max(dimensions.height, 0.0f));
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    fetchAtlas();
    relayout();
    return true;
}

void Label::setString(std::string_view text) {
    if (text == _text) return;
    _text = text;
    relayout();
}

void Label::enableOutline(Color4B color, int width) {
    // The colour is stored before the width is compared, since a new colour alone needs no layout.
    // A new width needs another atlas, whose outline images are rendered for that width, and it
    // moves the text too, which is inset by it.
    _outlineColor = color;
    width = std::max(width, 0);
    if (width == _outlineWidth) return;
    _outlineWidth = width;
    fetchAtlas();
    relayout();
}

void Label::enableShadow(Color4B color, Vec2 offset) {
    _shadow = true;
    _shadowColor = color;
    _shadowOffset = offset;
}

void Label::setAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (hAlignment == _hAlignment && vAlignment == _vAlignment) return;
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    relayout();
}

void Label::setDimensions(float width, float height) {
    Size dimensions(std::max(width, 0.0f), std::max(height, 0.0f));
    if (dimensions == _dimensions) return;
    _dimensions = dimensions;
    relayout();
}

void Label::setMaxLineWidth(float width) {
    width = std::max(width, 0.0f);
    if (width == _maxLineWidth) return;
    _maxLineWidth = width;
    relayout();
}

void Label::setLineHeight(float height) {
    height = std::max(height, 0.0f);
    if (height == _lineHeight) return;
    _lineHeight = height;
    relayout();
}

float Label::getLineHeight() const {
    if (_lineHeight > 0) return _lineHeight;
    return _atlas ? _atlas->getLineHeight() : 0;
}

void Label::purgeFontCache() { FontCache::purge(); }

void Label::fetchAtlas() {
    _atlas = FontCache::getAtlas(_fontFile, _fontSize, _outlineWidth);
    // Noted even when no atlas came back, so that draw() asks again for a missing font only after
    // the cache's next purge or drop, not every frame.
    _atlasGeneration = FontCache::generation();
}

void Label::relayout() {
    ++_layoutCount;
    _fills.clear();
    _outlines.clear();
    _lines.clear();
    // Without an atlas nothing can be measured: the box keeps the fixed dimensions, the lists stay
    // empty and draw() returns early.
    if (!_atlas) {
        setContentSize(_dimensions);
        return;
    }
    FontAtlas& atlas = *_atlas;
    const std::u32string chars = decode(_text);
    std::vector<float> advances(chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i) advances[i] = chars[i] == U'\n' ? 0 : atlas.glyph(chars[i]).advance;

    // The outline's ink stays inside the box: the text is inset by its width.
    const float inset = float(_outlineWidth);
    const float limit = _dimensions.width > 0 ? _dimensions.width : _maxLineWidth;
    // breakLines() takes 0 as no wrapping, so a limit narrower than the two insets is held at 1
    // instead. With a limit of 200 and an outline of 2, lines wrap at 196.
    const float wrapWidth = limit > 0 ? std::max(limit - 2 * inset, 1.0f) : 0;
    const std::vector<TextLine> lines = breakLines(chars, advances, wrapWidth);

    const float lineHeight = getLineHeight();
    const float textHeight = float(lines.size()) * lineHeight;
    float widest = 0;
    for (const TextLine& line : lines) widest = std::max(widest, line.width);
    Size size(_dimensions.width > 0 ? _dimensions.width : (lines.empty() ? 0 : widest + 2 * inset),
              _dimensions.height > 0 ? _dimensions.height : (lines.empty() ? 0 : textHeight + 2 * inset));
    setContentSize(size);

    float blockTop = size.height - inset;
    // With y up, a box 100 high and 40 of text give a top of 70, so the block fills 70 down to 30.
    // Text taller than the box sticks out equally at both ends.
    if (_vAlignment == TextVAlignment::Center) blockTop = (size.height + textHeight) / 2;
    if (_vAlignment == TextVAlignment::Bottom) blockTop = inset + textHeight;
    // Glyphs sit in the middle of their line's height.
    const float ascender = atlas.getAscender(), descender = atlas.getDescender();
    // For a line height of 30, an ascender of 20 and a descender of -5, 5 is spare: half of it and
    // the ascender come off the top, so a block top of 70 puts the baseline at 47.5.
    const float firstBaseline = blockTop - (lineHeight - (ascender - descender)) / 2 - ascender;

    const auto place = [](std::vector<PlacedImage>& images, const GlyphImage& image, Vec2 pen) {
        if (image.empty()) return;
        images.push_back({Rect(image.box.origin + pen, image.box.size),
                          {image.uv[0], image.uv[1], image.uv[2], image.uv[3]},
                          image.page,
                          image.colour});
    };
    _lines.reserve(lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const TextLine& line = lines[k];
        float x = inset;
        if (_hAlignment == TextHAlignment::Center) x = (size.width - line.width) / 2;
        if (_hAlignment == TextHAlignment::Right) x = size.width - inset - line.width;
        const float baseline = firstBaseline - float(k) * lineHeight;
        // Image counts are noted before and after the line's glyphs are placed, because a glyph
        // without an image adds nothing and character positions cannot serve as indexes into the
        // lists.
        LineSpan span{
            Rect(x - inset, baseline + descender - inset, line.width + 2 * inset, ascender - descender + 2 * inset),
            std::uint32_t(_fills.size()), 0, std::uint32_t(_outlines.size()), 0};
        Vec2 pen(x, baseline);
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Glyph& glyph = atlas.glyph(chars[i]);
            place(_fills, glyph.fill, pen);
            place(_outlines, glyph.outline, pen);
            pen.x += glyph.advance;
        }
        span.fillEnd = std::uint32_t(_fills.size());
        span.outlineEnd = std::uint32_t(_outlines.size());
        _lines.push_back(span);
    }
}

std::pair<std::size_t, std::size_t> Label::linesOnScreen(const glm::mat4& m) const {
    // Only a flat transform maps straight onto the window; a tilted layer
    // shows everything.
    const bool flat = m[0][2] == 0 && m[1][2] == 0 && m[3][2] == 0 && m[0][3] == 0 && m[1][3] == 0 && m[3][3] == 1;
    if (!flat) return {0, _lines.size()};
    const Size window = Director::get().getWinSize();
    // Glyphs may reach a little past the font's ascender and descender.
    const float margin =
        getLineHeight() + float(_outlineWidth) + std::fabs(_shadowOffset.x) + std::fabs(_shadowOffset.y);
    std::size_t first = _lines.size(), end = 0;
    for (std::size_t k = 0; k < _lines.size(); ++k) {
        const Rect& b = _lines[k].bounds;
        const float xs[2] = {b.minX() - margin, b.maxX() + margin};
        const float ys[2] = {b.minY() - margin, b.maxY() + margin};
        // Under a rotation any corner can be the outermost, so all four are transformed before
        // their bounding box is taken.
        float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
        for (float x : xs) {
            for (float y : ys) {
                const float wx = m[0][0] * x + m[1][0] * y + m[3][0];
                const float wy = m[0][1] * x + m[1][1] * y + m[3][1];
                minX = std::min(minX, wx), maxX = std::max(maxX, wx);
                minY = std::min(minY, wy), maxY = std::max(maxY, wy);
            }
        }
        if (maxX < 0 || minX > window.width || maxY < 0 || minY > window.height) continue;
        first = std::min(first, k);
        end = k + 1;
    }
    // With no line in view, first is still the line count and end is 0; the max() turns that into
    // an empty range, which draw() tests for. Lines between two visible ones are included, so the
    // range has no holes.
    return {first, std::max(first, end)};
}

void Label::drawImages(Renderer& renderer, const glm::mat4& transform, const std::vector<PlacedImage>& images,
                       std::size_t begin, std::size_t end, Vec2 offset, Color4B color, Color4B pictureColor) const {
    static std::vector<Quad> quads;  // reused by every label; drawing is single-threaded
    const std::size_t pages = _atlas->getPageCount();
    // Quads are gathered page by page because one draw call uses one texture: glyphs spread over
    // two pages cost two calls per layer.
    for (std::size_t page = 0; page < pages; ++page) {
        quads.clear();
        for (std::size_t i = begin; i < end; ++i) {
            const PlacedImage& image = images[i];
            if (image.page != page) continue;
            Quad& quad = quads.emplace_back();
            Renderer::makeQuad(quad, transform, Rect(image.box.origin + offset, image.box.size), image.uv[0],
                               image.uv[1], image.uv[2], image.uv[3], image.colour ? pictureColor : color);
        }
        if (!quads.empty()) renderer.drawQuads(_atlas->getPage(page), BlendMode::Normal, quads.data(), quads.size());
    }
}

void Label::draw(Renderer& renderer, const glm::mat4& transform) {
    if (_atlasGeneration != FontCache::generation()) {
        // The font cache was purged: take fresh glyphs from a fresh atlas.
        fetchAtlas();
        relayout();
    }
    if (!_atlas || _lines.empty() || _displayedOpacity == 0) return;
    const auto [first, end] = linesOnScreen(transform);
    if (first == end) return;

    const auto tint = [&](Color4B c) {
        return Color4B(multiply(c.r, _displayedColor.r), multiply(c.g, _displayedColor.g),
                       multiply(c.b, _displayedColor.b), multiply(c.a, _displayedOpacity));
    };
    // relayout() appends images line by line, so everything from the first line's begin to the
    // last line's end is one unbroken run. The early return above guarantees that line end - 1
    // exists.
    const LineSpan &top = _lines[first], &bottom = _lines[end - 1];
    const auto drawFills = [&](Vec2 offset, Color4B color, Color4B pictureColor) {
        drawImages(renderer, transform, _fills, top.fillBegin, bottom.fillEnd, offset, color, pictureColor);
    };
    const auto drawOutlines = [&](Vec2 offset, Color4B color) {
        drawImages(renderer, transform, _outlines, top.outlineBegin, bottom.outlineEnd, offset, color, color);
    };
    const bool outlined = _outlineWidth > 0;
    // The shadow is the shape of the outline where there is one; a colour
    // picture's shadow is its shape in the shadow's colour, near enough.
    if (_shadow && outlined) drawOutlines(_shadowOffset, tint(_shadowColor));
    if (_shadow && !outlined) drawFills(_shadowOffset, tint(_shadowColor), tint(_shadowColor));
    if (outlined) drawOutlines(Vec2(), tint(_outlineColor));
    // Layers go back to front, so the fill comes last. White leaves an emoji its own colours while
    // the text's alpha still fades it; tint() applies the node's colour to it as to the rest.
    drawFills(Vec2(), tint(_textColor), tint(Color4B(255, 255, 255, _textColor.a)));
}

}  // namespace hz
