// Glyphs of one TrueType font at one pixel size, rendered on demand into a few
// shared texture pages, so that every label of that font and size draws from
// the same textures and thousands of lines need no texture of their own.
// An atlas with an outline width also keeps each glyph's outline (the glyph
// grown by that many pixels) beside its fill, on the same pages.
//
// A character is drawn by the first face of the chain that serves and has
// it: the label's own font stands in the chain beside faces of the system
// (Latin letters in a face that suits the rounded lettering, emoji in colour,
// symbols), each sized to sit on the own font's baseline and cap height.
// A face of the chain that is not installed is left out quietly.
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
// baseline, y up; `uv` is left, bottom, right, top on page `page`. A colour
// image (an emoji) keeps its own colours; the others are coverage in white,
// to be tinted.
struct GlyphImage {
    static constexpr std::uint16_t kNoPage = 0xffff;
    std::uint16_t page = kNoPage;
    bool colour = false;
    Rect box;
    float uv[4] = {};
    bool empty() const { return page == kNoPage; }
};

// Characters `first` to `last`, both included.
struct CharRange {
    char32_t first, last;
};

// One face of the glyph chain. `files` are the places where it may be
// installed, tried in order; none is the label's own font. `serves` limits
// the characters it draws (empty: all it has).
struct ChainFace {
    std::vector<std::string> files;
    std::vector<CharRange> serves;
};

struct Glyph {
    float advance = 0;
    GlyphImage fill, outline;
};

class FontAtlas : public Object {
public:
    // `chain` lists the faces in the order they are asked for a character;
    // its files are installed ones.
    bool init(std::shared_ptr<FreeTypeLibrary> library, std::shared_ptr<const Bytes> fontData, int pixelSize,
              int outlineWidth, const std::vector<ChainFace>& chain);
    ~FontAtlas() override;

    // The glyph for `c`, rendered on first use. A character that no face of
    // the chain has takes no room and draws nothing, except that a ☓ the own
    // font lacks is drawn as its ×.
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
    // A face of the chain, opened when first asked for a character.
    struct Face {
        std::string file;  // empty: the own font
        std::vector<CharRange> serves;
        FT_FaceRec_* face = nullptr;
        bool opened = false;
        // Colour bitmaps of one fixed size, scaled by `bitmapScale` when drawn.
        bool colour = false;
        float bitmapScale = 1;
    };

    FT_FaceRec_* open(Face& face);
    bool sizeToOwn(FT_FaceRec_* face) const;
    Glyph render(char32_t c);
    Glyph renderOutline(FT_FaceRec_* face, unsigned index);
    Glyph renderColour(const Face& face, unsigned index);
    // Copies a bitmap onto a page: 8-bit coverage, or 4 channels (RGBA)
    // when `colour`. Empty when it has no pixels or cannot fit on any page.
    GlyphImage place(const unsigned char* pixels, int width, int height, int pitch, int left, int top,
                     bool colour = false);
    bool addPage(int minimumSide);

    std::shared_ptr<FreeTypeLibrary> _library;
    std::shared_ptr<const Bytes> _fontData;  // FreeType reads the face from it
    FT_FaceRec_* _face = nullptr;
    std::vector<Face> _chain;
    float _capHeight = 0;  // of the own font, in pixels; 0 when it has no H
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
    // Starts reading the font found as `fontFile` on a thread of its own, so
    // that the first label in it does not read the file on the game thread.
    static void preload(std::string_view fontFile);
    // Drops every atlas and font; labels alive rebuild from fresh ones.
    static void purge();
    // Drops every atlas and its glyph pages but keeps the fonts as read, so
    // that the labels that rebuild only draw their glyphs again.
    static void dropAtlases();
    // Changes with every purge and every drop.
    static std::uint32_t generation();

    // The faces asked for each character, the own font among them. Setting
    // a chain purges the cache.
    static void setChain(std::vector<ChainFace> chain);
    static const std::vector<ChainFace>& getChain();
    // Latin letters in a rounded face, then the own font, emoji in colour
    // (else in black and white) and a face with most symbols.
    static std::vector<ChainFace> defaultChain();
};

}  // namespace hz
