// A picture uploaded to the GPU. The texture cache owns loaded textures under
// their keys; sprites hold the ones they draw, so a texture removed from the
// cache lives on while something still shows it.
//
// A texture may also be made from a PNG file's bytes before they are decoded:
// its size is read from the file's header at once, the pixels are decoded on
// a pool of threads, and the first draw waits for them. Loading many sheets
// in a row then costs no more than the slowest of them, not their sum.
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
    // From tightly packed RGBA pixels, top row first.
    static Texture* createWithPixels(const std::uint8_t* rgba, int width, int height);
    // From the bytes of a PNG file, decoded in the background; null when the
    // bytes are no PNG with a sensible size. `key` names it in reports.
    static Texture* createFromPNGBytes(std::vector<std::uint8_t> bytes, std::string key);
    // The width and height in a PNG file's header; false for anything else.
    static bool readPNGSize(const std::vector<std::uint8_t>& bytes, int& width, int& height);
    ~Texture() override;

    // The GL texture; 0 for a picture that could not be decoded. Waits for a
    // background decode and uploads it on first use (game thread only).
    unsigned getName() const;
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

    bool init(const std::uint8_t* rgba, int width, int height);
    bool init(std::vector<std::uint8_t> pngBytes, std::string key);

    struct Pending;

private:
    bool upload(const std::uint8_t* rgba, int width, int height) const;
    // Uploads the finished decode; false when it has not finished.
    bool finishPending(bool wait) const;

    mutable std::shared_ptr<Pending> _pending;
    mutable unsigned _name = 0;
    int _width = 0, _height = 0;
    std::string _key;
};

}  // namespace hz
