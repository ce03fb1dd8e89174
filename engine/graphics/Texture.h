// A picture uploaded to the GPU. The texture cache owns loaded textures under
// their keys; sprites hold the ones they draw, so a texture removed from the
// cache lives on while something still shows it.
//
// A texture may also be made from a PNG file's bytes before they are decoded:
// its size is read from the file's header at once, the pixels are decoded on
// a pool of threads, and the first draw waits for them. Loading many sheets
// in a row then costs no more than the slowest of them, not their sum.
//
// Small pictures (at most 64 pixels a side) share atlas pages: each sits in a
// cell of a page with a border of its own edge pixels copied around it, so
// that filtering at its edges samples what a texture of its own would give
// there. Quads of different small pictures then go out in one draw call. The
// renderer moves a quad's texture coordinates into the cell; callers keep
// speaking of the picture as a whole, 0 to 1 across.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "core/Object.h"

namespace hz {

class Texture : public Object {
public:
    enum class Packing : std::uint8_t {
        Shared,  // a small picture goes into an atlas page
        Alone,   // a texture of its own, whatever its size (for pixels written in place)
    };
    // From tightly packed RGBA pixels, top row first.
    static Texture* createWithPixels(const std::uint8_t* rgba, int width, int height,
                                     Packing packing = Packing::Shared);
    // From the bytes of a PNG file, decoded in the background; null when the
    // bytes are no PNG with a sensible size. `key` names it in reports.
    static Texture* createFromPNGBytes(std::vector<std::uint8_t> bytes, std::string key);
    // The width and height in a PNG file's header; false for anything else.
    static bool readPNGSize(const std::vector<std::uint8_t>& bytes, int& width, int& height);
    ~Texture() override;

    // The GL texture; 0 for a picture that could not be decoded. Waits for a
    // background decode and uploads it on first use (game thread only). For
    // a picture in an atlas page, the page's.
    unsigned getName() const;
    // Uploads the picture once its background decode has finished; true
    // when it is on the GPU, so that getName() will not wait. Never waits.
    bool tryUpload() const { return !_pending || finishPending(false); }
    // Where the picture lies in the texture getName() names: coordinates u, v
    // of the picture (0 to 1) are u * scale[0] + offset[0], v * scale[1] +
    // offset[1] there. False for a texture of its own (the identity).
    bool inAtlas() const { return _cell >= 0; }
    const float* atlasScale() const { return _uvScale; }
    const float* atlasOffset() const { return _uvOffset; }
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    // One pixel is one point before scaling.
    Size getContentSize() const { return Size(float(_width), float(_height)); }
    std::size_t byteSize() const { return std::size_t(_width) * std::size_t(_height) * 4; }

    const std::string& getKey() const { return _key; }
    void setKey(std::string key) { _key = std::move(key); }

    // Uploads textures whose background decode has finished, oldest first,
    // up to about `budgetBytes` (at least one when any is ready), so that a
    // screen's pictures go up a few a frame before they are first drawn
    // rather than all in the frame that first shows them. Game thread only.
    static void uploadDecoded(std::size_t budgetBytes);
    // Textures still waiting for their decode or their upload.
    static std::size_t pendingUploads();

    // Bytes of all textures alive, for the statistics.
    static std::size_t liveBytes();
    // Changes whenever a texture is uploaded, changed in place or dropped:
    // a frame drawn with the same generation and the same quads looks the same.
    static std::uint64_t generation();
    // To be called by whoever writes into a texture's pixels directly.
    static void noteChanged();
    // Changes whenever a texture is bound outside the renderer (an upload, a
    // glyph, the view's own frame), which then binds its own again.
    static std::uint64_t bindings();
    static void noteBound();
    // Sets the bound texture to be sampled as every picture is: linearly,
    // clamped at its edges.
    static void sampleAsPictures();

    // Atlas pages alive, for the statistics and tests.
    static std::size_t atlasPages();

    bool init(const std::uint8_t* rgba, int width, int height, Packing packing = Packing::Shared);
    bool init(std::vector<std::uint8_t> pngBytes, std::string key);

    struct Pending;

private:
    bool upload(const std::uint8_t* rgba, int width, int height) const;
    // Uploads the finished decode; false when it has not finished.
    bool finishPending(bool wait) const;

    mutable std::shared_ptr<Pending> _pending;
    mutable unsigned _name = 0;
    Packing _packing = Packing::Shared;
    mutable int _page = -1, _cell = -1;  // the atlas cell, when the picture has one
    mutable float _uvScale[2] = {1, 1}, _uvOffset[2] = {0, 0};
    int _width = 0, _height = 0;
    std::string _key;
};

}  // namespace hz
