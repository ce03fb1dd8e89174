#include "text/FontAtlas.h"

#include <GLES2/gl2.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>

#include "core/Log.h"
#include "core/MissingAssets.h"
#include "graphics/Texture.h"

namespace hz {

// The FreeType instance, shared by the cache and every atlas made from it.
struct FreeTypeLibrary {
    FT_Library library = nullptr;
    FreeTypeLibrary() {
        if (FT_Init_FreeType(&library)) library = nullptr;
    }
    ~FreeTypeLibrary() {
        if (library) FT_Done_FreeType(library);
    }
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
};

namespace {

constexpr int kLargestPixelSize = 1024;
constexpr int kPadding = 1;  // transparent texels around each glyph, against bleeding
constexpr int kUsualPageSide = 1024;
constexpr int kLargestPageSide = 4096;

// A character missing from a font and the one drawn in its place.
struct Fallback {
    char32_t wanted, drawn;
};
constexpr Fallback kFallbacks[] = {{U'\u2613', U'\u00d7'}};  // ☓ → ×

int nextPowerOfTwo(int n) {
    int side = 1;
    while (side < n) side *= 2;
    return side;
}

}  // namespace

bool FontAtlas::init(std::shared_ptr<FreeTypeLibrary> library, std::shared_ptr<const Bytes> fontData, int pixelSize,
                     int outlineWidth) {
    if (!library || !library->library || !fontData || pixelSize < 1 || outlineWidth < 0) return false;
    _library = std::move(library);
    _fontData = std::move(fontData);
    _pixelSize = pixelSize;
    _outlineWidth = outlineWidth;
    if (FT_New_Memory_Face(_library->library, _fontData->data(), FT_Long(_fontData->size()), 0, &_face)) {
        _face = nullptr;
        return false;
    }
    if (!FT_IS_SCALABLE(_face) || FT_Set_Pixel_Sizes(_face, 0, FT_UInt(pixelSize))) return false;
    const FT_Size_Metrics& metrics = _face->size->metrics;
    _ascender = float(metrics.ascender) / 64;
    _descender = float(metrics.descender) / 64;
    _lineHeight = float(metrics.height) / 64;
    if (outlineWidth > 0) {
        if (FT_Stroker_New(_library->library, &_stroker)) {
            _stroker = nullptr;
            return false;
        }
        FT_Stroker_Set(_stroker, FT_Fixed(outlineWidth) * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    }
    // Small sizes start on a small page; later pages grow.
    _pageSide = pixelSize + 2 * outlineWidth <= 32 ? 256 : 512;
    return true;
}

FontAtlas::~FontAtlas() {
    if (_stroker) FT_Stroker_Done(_stroker);
    if (_face) FT_Done_Face(_face);
}

const Glyph& FontAtlas::glyph(char32_t c) {
    auto found = _glyphs.find(c);
    if (found != _glyphs.end()) return found->second;
    return _glyphs.emplace(c, render(c)).first->second;
}

Glyph FontAtlas::render(char32_t c) {
    Glyph glyph;
    FT_UInt index = FT_Get_Char_Index(_face, c);
    for (const Fallback& fallback : kFallbacks)
        if (!index && c == fallback.wanted) index = FT_Get_Char_Index(_face, fallback.drawn);
    if (!index || FT_Load_Glyph(_face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP)) return glyph;
    FT_GlyphSlot slot = _face->glyph;
    glyph.advance = float(slot->advance.x) / 64;

    if (_stroker && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Glyph outline = nullptr;
        if (!FT_Get_Glyph(slot, &outline)) {
            // The outer border, filled, is the glyph grown by the outline width.
            if (!FT_Glyph_StrokeBorder(&outline, _stroker, false, true) &&
                !FT_Glyph_To_Bitmap(&outline, FT_RENDER_MODE_NORMAL, nullptr, true)) {
                auto* bitmap = reinterpret_cast<FT_BitmapGlyph>(outline);
                if (bitmap->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
                    glyph.outline = place(bitmap->bitmap.buffer, int(bitmap->bitmap.width), int(bitmap->bitmap.rows),
                                          bitmap->bitmap.pitch, bitmap->left, bitmap->top);
            }
            FT_Done_Glyph(outline);
        }
    }
    if (!FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) && slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
        glyph.fill = place(slot->bitmap.buffer, int(slot->bitmap.width), int(slot->bitmap.rows), slot->bitmap.pitch,
                           slot->bitmap_left, slot->bitmap_top);
    return glyph;
}

bool FontAtlas::addPage(int minimumSide) {
    if (!_pages.empty()) _pageSide = std::min(_pageSide * 2, kUsualPageSide);
    _pageSide = std::max(_pageSide, nextPowerOfTwo(minimumSide));
    if (_pageSide > kLargestPageSide || _pages.size() >= GlyphImage::kNoPage) return false;
    // White everywhere, so that filtering at glyph edges blends towards the
    // glyph's colour rather than towards black.
    std::vector<std::uint8_t> pixels(std::size_t(_pageSide) * std::size_t(_pageSide) * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
    Texture* page = Texture::createWithPixels(pixels.data(), _pageSide, _pageSide);
    if (!page) return false;
    _pages.pushBack(page);
    _shelfX = _shelfY = _shelfHeight = 0;
    return true;
}

GlyphImage FontAtlas::place(const unsigned char* coverage, int width, int height, int pitch, int left, int top) {
    GlyphImage image;
    if (!coverage || width <= 0 || height <= 0) return image;
    const int cellWidth = width + 2 * kPadding, cellHeight = height + 2 * kPadding;
    if (!_pages.empty() && _shelfX + cellWidth > _pageSide) {
        _shelfX = 0;
        _shelfY += _shelfHeight;
        _shelfHeight = 0;
    }
    if (_pages.empty() || _shelfY + cellHeight > _pageSide || cellWidth > _pageSide) {
        if (!addPage(std::max(cellWidth, cellHeight))) {
            log("text", "no atlas room for a glyph of {} x {} pixels", width, height);
            return image;
        }
    }
    const int x = _shelfX + kPadding, y = _shelfY + kPadding;
    _shelfX += cellWidth;
    _shelfHeight = std::max(_shelfHeight, cellHeight);

    std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4, 255);
    for (int row = 0; row < height; ++row) {
        // A negative pitch stores the rows from the bottom up.
        const unsigned char* source =
            pitch >= 0 ? coverage + std::ptrdiff_t(row) * pitch : coverage + std::ptrdiff_t(height - 1 - row) * -pitch;
        std::uint8_t* target = &rgba[std::size_t(row) * std::size_t(width) * 4];
        for (int column = 0; column < width; ++column) target[column * 4 + 3] = source[column];
    }
    Texture* page = _pages.back();
    glBindTexture(GL_TEXTURE_2D, page->getName());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());

    const float side = float(_pageSide);
    image.page = static_cast<std::uint16_t>(_pages.size() - 1);
    image.box = Rect(float(left), float(top - height), float(width), float(height));
    image.uv[0] = float(x) / side;
    image.uv[1] = float(y + height) / side;
    image.uv[2] = float(x + width) / side;
    image.uv[3] = float(y) / side;
    return image;
}

// ---- the cache ------------------------------------------------------------------

namespace {

struct CacheState {
    std::shared_ptr<FreeTypeLibrary> library;
    std::unordered_map<std::string, std::shared_ptr<const Bytes>> fonts;  // by full path
    std::unordered_map<std::string, Handle<FontAtlas>> atlases;           // by full path, size and outline
    std::unordered_map<std::string, std::string> unusable;                // font names that failed, and why
    std::uint32_t generation = 0;
};

// Never destroyed: atlases hold GL textures, which must not outlive the
// context at exit.
CacheState& cache() {
    static CacheState& state = *new CacheState;
    return state;
}

std::shared_ptr<const Bytes> fontData(const std::string& fullPath) {
    CacheState& state = cache();
    auto found = state.fonts.find(fullPath);
    if (found != state.fonts.end()) return found->second;
    std::optional<Bytes> bytes = FileUtils::get().getDataFromFile(fullPath);
    if (!bytes) return nullptr;
    auto data = std::make_shared<const Bytes>(std::move(*bytes));
    state.fonts.emplace(fullPath, data);
    return data;
}

}  // namespace

FontAtlas* FontCache::getAtlas(std::string_view fontFile, int pixelSize, int outlineWidth) {
    if (pixelSize < 1 || pixelSize > kLargestPixelSize || outlineWidth < 0 || outlineWidth > kLargestPixelSize) {
        log("text", "no font size {} with outline {} for {}", pixelSize, outlineWidth, fontFile);
        return nullptr;
    }
    CacheState& state = cache();
    const auto fail = [&](std::string why) -> FontAtlas* {
        MissingAssets::report(fontFile, why);  // logs the first time only
        state.unusable.emplace(fontFile, std::move(why));
        return nullptr;
    };
    if (auto known = state.unusable.find(std::string(fontFile)); known != state.unusable.end())
        return fail(known->second);
    std::string fullPath = FileUtils::get().fullPathForFilename(fontFile);
    if (fullPath.empty()) return fail("font not found");
    std::string key = fmt::format("{}|{}|{}", fullPath, pixelSize, outlineWidth);
    auto found = state.atlases.find(key);
    if (found != state.atlases.end()) return found->second;

    if (!state.library) state.library = std::make_shared<FreeTypeLibrary>();
    std::shared_ptr<const Bytes> data = fontData(fullPath);
    FontAtlas* atlas = data ? hz::create<FontAtlas>(state.library, data, pixelSize, outlineWidth) : nullptr;
    if (!atlas) {
        state.fonts.erase(fullPath);
        return fail(data ? "not a usable TrueType font" : "font cannot be read");
    }
    state.atlases.emplace(std::move(key), atlas);
    return atlas;
}

void FontCache::purge() {
    CacheState& state = cache();
    state.atlases.clear();
    state.fonts.clear();
    state.unusable.clear();
    state.library.reset();
    ++state.generation;
}

std::uint32_t FontCache::generation() { return cache().generation; }

}  // namespace hz
