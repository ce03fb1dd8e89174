#include "graphics/Texture.h"

#include <GLES2/gl2.h>

#include <atomic>

namespace hz {
namespace {
std::atomic<std::size_t> gLiveBytes{0};
}

Texture* Texture::createWithPixels(const std::uint8_t* rgba, int width, int height) {
    return hz::create<Texture>(rgba, width, height);
}

bool Texture::init(const std::uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return false;
    glGenTextures(1, &_name);
    glBindTexture(GL_TEXTURE_2D, _name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    _width = width;
    _height = height;
    gLiveBytes += byteSize();
    return true;
}

Texture::~Texture() {
    if (_name) glDeleteTextures(1, &_name);
    gLiveBytes -= byteSize();
}

std::size_t Texture::liveBytes() { return gLiveBytes.load(); }

}  // namespace hz
