// A decoded picture in memory: tightly packed RGBA, 8 bits a channel, top row
// first, straight (not premultiplied) alpha. Decoding touches no GL and no
// shared state, so a worker thread may decode while the game thread draws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hz {

class Image {
public:
    // PNG, or any other format SDL_image reads. On damaged or unknown data
    // the image stays empty, `why` tells the reason and false is returned.
    bool decode(const std::uint8_t* data, std::size_t size, std::string& why);
    bool decode(const std::vector<std::uint8_t>& bytes, std::string& why) {
        return decode(bytes.data(), bytes.size(), why);
    }

    // Frees what decoding kept for the calling thread. A thread of our own
    // that decoded calls it before it ends.
    static void releaseThreadState();

    int width() const { return _width; }
    int height() const { return _height; }
    bool empty() const { return _pixels.empty(); }
    const std::vector<std::uint8_t>& pixels() const { return _pixels; }

private:
    int _width = 0, _height = 0;
    std::vector<std::uint8_t> _pixels;
};

}  // namespace hz
