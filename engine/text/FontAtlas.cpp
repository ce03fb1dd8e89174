#include "text/FontAtlas.h"

#include <GLES2/gl2.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <future>
#include <optional>

#include "core/BackgroundWork.h"
#include "core/Log.h"
#include "core/MissingAssets.h"
#include "graphics/Texture.h"

namespace hz {

// The FreeType instance, shared by the cache and every atlas made from it.
struct FreeTypeLibrary {
    FT_Library library = nullptr;
    FreeTypeLibrary() {
        // FreeType returns zero for success; after a failure the null library makes
        // FontAtlas::init() refuse.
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

// A colour emoji's em, in the own font's pixel size: a little smaller than
// the strike's, so that the picture stays within the line like a kana.
constexpr float kColourEmSize = 0.9f;

int nextPowerOfTwo(int n) {
    int side = 1;
    while (side < n) side *= 2;
    return side;
}

}  // namespace

// Opens the own font and lays out the chain. On a false return, whatever was already made stays in
// the members and the destructor frees it.
bool FontAtlas::init(std::shared_ptr<FreeTypeLibrary> library, std::shared_ptr<const Bytes> fontData, int pixelSize,
                     int outlineWidth, const std::vector<ChainFace>& chain) {
    if (!library || !library->library || !fontData || pixelSize < 1 || outlineWidth < 0) return false;
    _library = std::move(library);
    // FT_New_Memory_Face does not copy the bytes, so they are held as long as the face.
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
    // Unhinted, so that the cap height is not rounded to whole pixels; sizeToOwn() matches the
    // other faces to it.
    if (!FT_Load_Char(_face, 'H', FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP))
        _capHeight = float(_face->glyph->metrics.horiBearingY) / 64;
    if (outlineWidth > 0) {
        if (FT_Stroker_New(_library->library, &_stroker)) {
            _stroker = nullptr;
            return false;
        }
        // The radius is in 64ths of a pixel, so an outline of 2 is passed as 128.
        FT_Stroker_Set(_stroker, FT_Fixed(outlineWidth) * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    }
    // The own font is asked first unless the chain places it.
    const bool placed = std::any_of(chain.begin(), chain.end(), [](const ChainFace& f) { return f.files.empty(); });
    // An entry with no file stands for the own font; with no ranges either, it is asked for every
    // character.
    if (!placed) _chain.emplace_back().file.clear();
    for (const ChainFace& link : chain) {
        Face& face = _chain.emplace_back();
        face.serves = link.serves;
        if (!link.files.empty()) face.file = link.files.front();
    }
    // Own-font entries borrow _face and count as opened, so open() never tries to load them.
    for (Face& face : _chain) {
        if (!face.file.empty()) continue;
        face.face = _face;
        face.opened = true;
    }
    // Small sizes start on a small page; later pages grow.
    _pageSide = pixelSize + 2 * outlineWidth <= 32 ? 256 : 512;
    return true;
}

// Own-font entries share _face, which must be freed only once. The members go after this body, so
// the library is still there for these calls.
FontAtlas::~FontAtlas() {
    if (_stroker) FT_Stroker_Done(_stroker);
    for (Face& face : _chain)
        if (face.face && face.face != _face) FT_Done_Face(face.face);
    if (_face) FT_Done_Face(_face);
}

// A character that no face has is stored as an empty glyph, so the chain is not searched for it
// again.
const Glyph& FontAtlas::glyph(char32_t c) {
    auto found = _glyphs.find(c);
    if (found != _glyphs.end()) return found->second;
    return _glyphs.emplace(c, render(c)).first->second;
}

FT_FaceRec_* FontAtlas::open(Face& face) {
    if (face.opened) return face.face;
    face.opened = true;
    FT_Face opened = nullptr;
    if (FT_New_Face(_library->library, face.file.c_str(), 0, &opened)) return nullptr;
    if (FT_IS_SCALABLE(opened) && sizeToOwn(opened)) {
        face.face = opened;
    } else if (!FT_IS_SCALABLE(opened) && FT_HAS_COLOR(opened) && opened->num_fixed_sizes > 0) {
        // Colour bitmaps come in fixed sizes: take the largest and scale it.
        int largest = 0;
        for (int i = 1; i < opened->num_fixed_sizes; ++i)
            if (opened->available_sizes[i].y_ppem > opened->available_sizes[largest].y_ppem) largest = i;
        if (!FT_Select_Size(opened, largest) && opened->size->metrics.y_ppem > 0) {
            face.face = opened;
            face.colour = true;
            // At pixel size 40, a strike of 120 pixels per em gets the scale 0.9 * 40 / 120 = 0.3.
            face.bitmapScale = kColourEmSize * float(_pixelSize) / float(opened->size->metrics.y_ppem);
        }
    }
    if (!face.face) {
        log("text", "the font {} cannot stand in for missing characters", face.file);
        FT_Done_Face(opened);
    }
    return face.face;
}

bool FontAtlas::sizeToOwn(FT_FaceRec_* face) const {
    // The same cap height as the own font, so that Latin letters from
    // another face stand as tall as the own font's would.
    float size = float(_pixelSize);
    // Without scaling the bearing is in font units, so dividing it by units_per_EM gives the cap
    // height as a share of the em.
    if (_capHeight > 0 && !FT_Load_Char(face, 'H', FT_LOAD_NO_SCALE) && face->glyph->metrics.horiBearingY > 0) {
        const float cap = float(face->glyph->metrics.horiBearingY) / float(face->units_per_EM);
        // With an own cap height of 14 at size 20, a face whose capitals are 0.8 em high gets 14 /
        // 0.8 = 17.5. The limits, here 15 and 30, keep an odd 'H' from making the face tiny or
        // huge.
        size = std::clamp(_capHeight / cap, 0.75f * size, 1.5f * size);
    }
    // At 72 dpi a point is a pixel, and the size is passed in 64ths, so 17.5 goes in exactly, as
    // 1120.
    return !FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(size * 64)), 72, 72);
}

Glyph FontAtlas::render(char32_t c) {
    for (Face& face : _chain) {
        const bool served =
            face.serves.empty() || std::any_of(face.serves.begin(), face.serves.end(),
                                               [c](CharRange r) { return r.first <= c && c <= r.last; });
        if (!served) continue;
        FT_Face opened = open(face);
        if (!opened) continue;
        FT_UInt index = FT_Get_Char_Index(opened, c);
        // Index 0 means that the face lacks the character. Only the own font may then draw a
        // similar one instead.
        if (opened == _face)
            for (const Fallback& fallback : kFallbacks)
                if (!index && c == fallback.wanted) index = FT_Get_Char_Index(_face, fallback.drawn);
        if (!index) continue;
        return face.colour ? renderColour(face, index) : renderOutline(opened, index);
    }
    return {};
}

Glyph FontAtlas::renderOutline(FT_FaceRec_* face, unsigned index) {
    Glyph glyph;
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP)) return glyph;
    FT_GlyphSlot slot = face->glyph;
    glyph.advance = float(slot->advance.x) / 64;

    // The outline has to come first: FT_Render_Glyph below turns the slot into a bitmap, which
    // leaves no curves to stroke.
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
            // Both conversions replace the glyph they are given, so this frees whichever one is
            // current.
            FT_Done_Glyph(outline);
        }
    }
    if (!FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) && slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
        glyph.fill = place(slot->bitmap.buffer, int(slot->bitmap.width), int(slot->bitmap.rows), slot->bitmap.pitch,
                           slot->bitmap_left, slot->bitmap_top);
    return glyph;
}

// Scales a fixed-size colour bitmap to the atlas's size. There are no curves for the stroker here,
// so the outline is grown from the scaled alpha.
Glyph FontAtlas::renderColour(const Face& face, unsigned index) {
    Glyph glyph;
    if (FT_Load_Glyph(face.face, index, FT_LOAD_COLOR)) return glyph;
    FT_GlyphSlot slot = face.face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_BGRA || bitmap.width == 0 || bitmap.rows == 0) return glyph;
    const float scale = face.bitmapScale;
    glyph.advance = std::round(float(slot->advance.x) / 64 * scale);

    // Each pixel is the mean of the block of the strike's pixels under it,
    // in premultiplied colour (as FreeType gives it), then made straight.
    const int sourceWidth = int(bitmap.width), sourceHeight = int(bitmap.rows);
    const int width = std::max(1, int(std::lround(float(sourceWidth) * scale)));
    const int height = std::max(1, int(std::lround(float(sourceHeight) * scale)));
    std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        // Source rows under row y: 100 rows drawn as 30 give row 1 the rows 3 to 5. When
        // enlarging, the block could come out empty, so it has at least one row.
        const int y0 = y * sourceHeight / height, y1 = std::max(y0 + 1, (y + 1) * sourceHeight / height);
        for (int x = 0; x < width; ++x) {
            const int x0 = x * sourceWidth / width, x1 = std::max(x0 + 1, (x + 1) * sourceWidth / width);
            // Summed in the source's order of blue, green, red, alpha; the write below reverses
            // the first three.
            unsigned sum[4] = {};
            for (int sy = y0; sy < y1; ++sy) {
                const int row = bitmap.pitch >= 0 ? sy : sourceHeight - 1 - sy;
                const unsigned char* bgra = bitmap.buffer + std::ptrdiff_t(row) * std::abs(bitmap.pitch) + x0 * 4;
                for (int sx = x0; sx < x1; ++sx, bgra += 4)
                    for (int k = 0; k < 4; ++k) sum[k] += bgra[k];
            }
            std::uint8_t* out = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            const unsigned count = unsigned((y1 - y0) * (x1 - x0));
            // Alpha is averaged over the block, but colour is divided by the alpha sum: an opaque
            // red pixel beside a clear one gives alpha 127 and still full red.
            out[3] = static_cast<std::uint8_t>(sum[3] / count);
            // Transparent pixels stay white, like the page around them.
            for (int k = 0; k < 3; ++k)
                out[2 - k] = sum[3] ? static_cast<std::uint8_t>(std::min(255u, sum[k] * 255 / sum[3])) : 255;
        }
    }
    const int left = int(std::lround(float(slot->bitmap_left) * scale));
    const int top = int(std::lround(float(slot->bitmap_top) * scale));
    glyph.fill = place(rgba.data(), width, height, width * 4, left, top, true);

    if (_outlineWidth > 0) {
        // The outline of a picture is its shape grown by the outline width.
        const int w = _outlineWidth, grownWidth = width + 2 * w, grownHeight = height + 2 * w;
        std::vector<std::uint8_t> coverage(std::size_t(grownWidth) * std::size_t(grownHeight));
        for (int y = 0; y < grownHeight; ++y) {
            for (int x = 0; x < grownWidth; ++x) {
                std::uint8_t most = 0;
                // Takes the strongest alpha within a disc of radius w. With w = 2 the offset (2,
                // 0) counts, since 4 is not above 4, but (2, 1) does not, since 5 is.
                for (int dy = -w; dy <= w; ++dy) {
                    const int sy = y - w + dy;
                    if (sy < 0 || sy >= height) continue;
                    for (int dx = -w; dx <= w; ++dx) {
                        const int sx = x - w + dx;
                        if (sx < 0 || sx >= width || dx * dx + dy * dy > w * w) continue;
                        most = std::max(most, rgba[(std::size_t(sy) * std::size_t(width) + std::size_t(sx)) * 4 + 3]);
                    }
                }
                coverage[std::size_t(y) * std::size_t(grownWidth) + std::size_t(x)] = most;
            }
        }
        // Shifted by w to the left and up, so that the fill sits in the middle of its outline.
        glyph.outline = place(coverage.data(), grownWidth, grownHeight, grownWidth, left - w, top + w);
    }
    return glyph;
}

// Starts a new page with an empty shelf. The side doubles up to 1024, but a larger glyph can force
// more: a cell of 1500 gets a page of 2048, and the next page is back at 1024 unless its glyph
// needs more. False when the side would pass 4096, the page number would reach kNoPage, or the
// texture cannot be made.
bool FontAtlas::addPage(int minimumSide) {
    if (!_pages.empty()) _pageSide = std::min(_pageSide * 2, kUsualPageSide);
    _pageSide = std::max(_pageSide, nextPowerOfTwo(minimumSide));
    if (_pageSide > kLargestPageSide || _pages.size() >= GlyphImage::kNoPage) return false;
    // White everywhere, so that filtering at glyph edges blends towards the
    // glyph's colour rather than towards black.
    std::vector<std::uint8_t> pixels(std::size_t(_pageSide) * std::size_t(_pageSide) * 4);
    // Alpha keeps the zero it was created with, so an empty page is transparent.
    for (std::size_t i = 0; i < pixels.size(); i += 4) pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
    Texture* page = Texture::createWithPixels(pixels.data(), _pageSide, _pageSide, Texture::Packing::Alone);
    if (!page) return false;
    _pages.pushBack(page);
    _shelfX = _shelfY = _shelfHeight = 0;
    return true;
}

// Packs one picture into the last page and returns where it lies. Cells fill a shelf from left to
// right, and the next shelf starts below the tallest cell of the one before. Earlier pages are not
// revisited, so gaps left there stay empty. The input has one byte of coverage per pixel, or four
// of RGBA when colour is set. With no pixels, as for a space, or no room, the image comes back as
// it was created.
GlyphImage FontAtlas::place(const unsigned char* pixels, int width, int height, int pitch, int left, int top,
                            bool colour) {
    GlyphImage image;
    if (!pixels || width <= 0 || height <= 0) return image;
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
    // A 20 x 30 glyph takes a 22 x 32 cell: on a new page it lands at (1, 1) and the next cell
    // starts at 22.
    const int x = _shelfX + kPadding, y = _shelfY + kPadding;
    _shelfX += cellWidth;
    _shelfHeight = std::max(_shelfHeight, cellHeight);

    // A plain glyph stays white and carries its coverage as alpha; a colour one overwrites all
    // four channels.
    std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4, 255);
    for (int row = 0; row < height; ++row) {
        // A negative pitch stores the rows from the bottom up.
        const unsigned char* source =
            pitch >= 0 ? pixels + std::ptrdiff_t(row) * pitch : pixels + std::ptrdiff_t(height - 1 - row) * -pitch;
        std::uint8_t* target = &rgba[std::size_t(row) * std::size_t(width) * 4];
        if (colour)
            std::copy(source, source + std::ptrdiff_t(width) * 4, target);
        else
            for (int column = 0; column < width; ++column) target[column * 4 + 3] = source[column];
    }
    Texture* page = _pages.back();
    glBindTexture(GL_TEXTURE_2D, page->getName());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    Texture::noteChanged();

    const float side = float(_pageSide);
    image.page = static_cast<std::uint16_t>(_pages.size() - 1);
    image.colour = colour;
    // The box is measured from the glyph's origin with y upwards, so its lower edge is top -
    // height. Texture rows run downwards, hence uv[1] is the glyph's bottom edge and uv[3] its
    // top.
    image.box = Rect(float(left), float(top - height), float(width), float(height));
    image.uv[0] = float(x) / side;
    image.uv[1] = float(y + height) / side;
    image.uv[2] = float(x + width) / side;
    image.uv[3] = float(y) / side;
    return image;
}

// ---- the cache ------------------------------------------------------------------

namespace {

// What FontCache keeps between calls. The generation goes up whenever the atlases are dropped, so
// a caller can tell that an atlas pointer it kept is out of date.
struct CacheState {
    std::shared_ptr<FreeTypeLibrary> library;
    std::unordered_map<std::string, std::shared_ptr<const Bytes>> fonts;         // by full path
    std::unordered_map<std::string, std::future<std::optional<Bytes>>> reading;  // by full path
    std::unordered_map<std::string, Handle<FontAtlas>> atlases;                  // by full path, size and outline
    std::unordered_map<std::string, std::string> unusable;                       // font names that failed, and why
    std::uint32_t generation = 0;
    std::vector<ChainFace> chain = FontCache::defaultChain();
    // The chain with the file that is installed of each face, once looked up.
    std::optional<std::vector<ChainFace>> installed;
};

// Never destroyed: atlases hold GL textures, which must not outlive the
// context at exit.
CacheState& cache() {
    static CacheState& state = *new CacheState;
    return state;
}

// Returns the file's bytes, shared by every size and outline of the font, or null if they cannot
// be read. A preload still running is waited for; a future gives its result only once, so its
// entry is removed.
std::shared_ptr<const Bytes> fontData(const std::string& fullPath) {
    CacheState& state = cache();
    auto found = state.fonts.find(fullPath);
    if (found != state.fonts.end()) return found->second;
    std::optional<Bytes> bytes;
    if (auto read = state.reading.find(fullPath); read != state.reading.end()) {
        bytes = read->second.get();
        state.reading.erase(read);
    } else {
        bytes = FileUtils::get().getDataFromFile(fullPath);
    }
    if (!bytes) return nullptr;
    auto data = std::make_shared<const Bytes>(std::move(*bytes));
    state.fonts.emplace(fullPath, data);
    return data;
}

// Looks on the disk once and keeps the answer until purge(). A face keeps its first file that
// exists and drops out if it has none; the own font's empty entry stays to mark its place.
const std::vector<ChainFace>& installedChain() {
    CacheState& state = cache();
    if (state.installed) return *state.installed;
    std::vector<ChainFace>& installed = state.installed.emplace();
    for (const ChainFace& face : state.chain) {
        if (face.files.empty()) {
            installed.push_back(face);
            continue;
        }
        const auto file = std::find_if(face.files.begin(), face.files.end(), [](const std::string& path) {
            std::error_code error;
            return std::filesystem::is_regular_file(path, error);
        });
        if (file != face.files.end()) installed.push_back({{*file}, face.serves});
    }
    return installed;
}

// Characters that the Latin face draws in place of the own font's: Latin
// letters with their accents, digits and punctuation. × and ÷ stay the own
// font's, which draws ☓ as its ×.
constexpr CharRange kLatin[] = {{0x20, 0x7e}, {0xa0, 0xd6}, {0xd8, 0xf6}, {0xf8, 0x24f}, {0x1e00, 0x1eff}};
// The emoji face has digits and # for its keycaps: it draws only pictures.
constexpr CharRange kPictures[] = {{0xa9, 0xa9}, {0xae, 0xae}, {0x2000, 0x10ffff}};

}  // namespace

// The order decides who draws: 'A' comes from the first face if it is installed, 0xd7 lies outside
// that face's ranges and goes to the own font, and a picture the own font lacks goes on to the
// emoji face. The last face is asked for whatever is left.
std::vector<ChainFace> FontCache::defaultChain() {
    const std::string fonts = "/usr/share/fonts/truetype/";
    return {
        {{fonts + "quicksand/Quicksand-Medium.ttf"}, {std::begin(kLatin), std::end(kLatin)}},
        {{}, {}},
        {{fonts + "noto/NotoColorEmoji.ttf", fonts + "ancient-scripts/Symbola_hint.ttf"},
         {std::begin(kPictures), std::end(kPictures)}},
        {{fonts + "dejavu/DejaVuSans.ttf"}, {}},
    };
}

// Existing atlases were built with the old chain, so they have to go; purge() leaves the chain
// itself alone.
void FontCache::setChain(std::vector<ChainFace> chain) {
    cache().chain = std::move(chain);
    purge();
}

const std::vector<ChainFace>& FontCache::getChain() { return cache().chain; }

// Makes the atlas on first use and returns null on failure. The atlas leaves the cache at purge(),
// dropAtlases() or setChain().
FontAtlas* FontCache::getAtlas(std::string_view fontFile, int pixelSize, int outlineWidth) {
    if (pixelSize < 1 || pixelSize > kLargestPixelSize || outlineWidth < 0 || outlineWidth > kLargestPixelSize) {
        log("text", "no font size {} with outline {} for {}", pixelSize, outlineWidth, fontFile);
        return nullptr;
    }
    CacheState& state = cache();
    const auto fail = [&](std::string why) -> FontAtlas* {
        MissingAssets::report(fontFile, why);  // logs the first time only
        // Kept by font name alone, so a failure at one size refuses every size until purge().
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
    FontAtlas* atlas =
        data ? hz::create<FontAtlas>(state.library, data, pixelSize, outlineWidth, installedChain()) : nullptr;
    if (!atlas) {
        state.fonts.erase(fullPath);
        return fail(data ? "not a usable TrueType font" : "font cannot be read");
    }
    state.atlases.emplace(std::move(key), atlas);
    return atlas;
}

// Starts reading a font on another thread, so that a later getAtlas() waits less. The task touches
// none of the cache's maps; fontData() collects its result. A font that is not found, already
// loaded or being read is skipped.
void FontCache::preload(std::string_view fontFile) {
    CacheState& state = cache();
    std::string fullPath = FileUtils::get().fullPathForFilename(fontFile);
    if (fullPath.empty() || state.fonts.contains(fullPath) || state.reading.contains(fullPath)) return;
    // Counted before the task starts, so that its end() cannot come before this begin().
    BackgroundWork::begin();
    state.reading.emplace(fullPath, std::async(std::launch::async, [fullPath] {
                              std::optional<Bytes> bytes = FileUtils::get().getDataFromFile(fullPath);
                              BackgroundWork::end();
                              return bytes;
                          }));
}

// Empties everything but the chain. Reads still under way are waited for first, so none runs on
// after its entry is gone.
void FontCache::purge() {
    CacheState& state = cache();
    for (auto& [path, read] : state.reading) read.wait();
    state.reading.clear();
    state.atlases.clear();
    state.fonts.clear();
    state.unusable.clear();
    state.installed.reset();
    state.library.reset();
    ++state.generation;
}

// Lighter than purge(): the font bytes, the noted failures and the installed chain stay, so
// atlases can be rebuilt without reading a loaded font again.
void FontCache::dropAtlases() {
    cache().atlases.clear();
    ++cache().generation;
}

std::uint32_t FontCache::generation() { return cache().generation; }

}  // namespace hz
