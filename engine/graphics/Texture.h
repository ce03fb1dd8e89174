// A picture uploaded to the GPU. The texture cache owns loaded textures under
// their keys; sprites hold the ones they draw, so a texture removed from the
// cache lives on while something still shows it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "core/Object.h"

namespace hz {

class Texture : public Object {
public:
    // From tightly packed RGBA pixels, top row first.
    static Texture* createWithPixels(const std::uint8_t* rgba, int width, int height);
    ~Texture() override;

    unsigned getName() const { return _name; }
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    // One pixel is one point before scaling.
    Size getContentSize() const { return Size(float(_width), float(_height)); }
    std::size_t byteSize() const { return std::size_t(_width) * std::size_t(_height) * 4; }

    const std::string& getKey() const { return _key; }
    void setKey(std::string key) { _key = std::move(key); }

    // Bytes of all textures alive, for the statistics.
    static std::size_t liveBytes();

    bool init(const std::uint8_t* rgba, int width, int height);

private:
    unsigned _name = 0;
    int _width = 0, _height = 0;
    std::string _key;
};

}  // namespace hz
