// Glyphs of one TrueType font at one pixel size, rendered on demand into a few
// shared texture pages, so that every label of that font and size draws from
// the same textures and thousands of lines need no texture of their own.
// An atlas with an outline width also keeps each glyph's outline (the glyph
// grown by that many pixels) beside its fill, on the same pages.
//
// The font cache hands out one atlas per font, size and outline width. Its
// purge drops them all; labels notice and fetch fresh ones. Both belong to
// the game thread, which owns the GL context.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/Geometry.h"
#include "core/Object.h"
#include "files/FileUtils.h"

struct FT_FaceRec_;
struct FT_StrokerRec_;

namespace hz {

class Texture;
struct FreeTypeLibrary;

// One rendered image of a glyph. `box` is in pixels from the pen on the
// baseline, y up; `uv` is left, bottom, right, top on page `page`.
struct GlyphImage {
    static constexpr std::uint16_t kNoPage = 0xffff;
    std::uint16_t page = kNoPage;
    Rect box;
    float uv[4] = {};
    bool empty() const { return page == kNoPage; }
};

struct Glyph {
    float advance = 0;
    GlyphImage fill, outline;
};

class FontAtlas : public Object {
public:
    bool init(std::shared_ptr<FreeTypeLibrary> library, std::shared_ptr<const Bytes> fontData, int pixelSize,
              int outlineWidth);
    ~FontAtlas() override;

    // The glyph for `c`, rendered on first use. A character the font lacks
    // has no images and no advance, except that a missing ☓ is drawn as ×.
    const Glyph& glyph(char32_t c);

    int getPixelSize() const { return _pixelSize; }
    int getOutlineWidth() const { return _outlineWidth; }
    // Distances from the baseline in pixels, y up (the descender is negative).
    float getAscender() const { return _ascender; }
    float getDescender() const { return _descender; }
    // Baseline to baseline, as the font advises.
    float getLineHeight() const { return _lineHeight; }

    Texture* getPage(std::size_t index) const { return _pages.at(index); }
    std::size_t getPageCount() const { return _pages.size(); }

private:
    Glyph render(char32_t c);
    // Copies an 8-bit coverage bitmap onto a page; empty when it has no pixels
    // or cannot fit on any page.
    GlyphImage place(const unsigned char* coverage, int width, int height, int pitch, int left, int top);
    bool addPage(int minimumSide);

    std::shared_ptr<FreeTypeLibrary> _library;
    std::shared_ptr<const Bytes> _fontData;  // FreeType reads the face from it
    FT_FaceRec_* _face = nullptr;
    FT_StrokerRec_* _stroker = nullptr;
    int _pixelSize = 0, _outlineWidth = 0;
    float _ascender = 0, _descender = 0, _lineHeight = 0;

    std::unordered_map<char32_t, Glyph> _glyphs;
    HandleVector<Texture> _pages;
    // Shelf packing on the last page: glyphs fill rows left to right.
    int _pageSide = 0, _shelfX = 0, _shelfY = 0, _shelfHeight = 0;
};

class FontCache {
public:
    // The shared atlas of the font found as `fontFile` along the search paths,
    // or null when the font is missing or damaged (reported once).
    static FontAtlas* getAtlas(std::string_view fontFile, int pixelSize, int outlineWidth);
    // Drops every atlas and font; labels alive rebuild from fresh ones.
    static void purge();
    // Changes with every purge.
    static std::uint32_t generation();
};

}  // namespace hz
