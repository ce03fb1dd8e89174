#include "graphics/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <limits>
#include <memory>
#include <mutex>

namespace hz {
namespace {

// Pictures beyond this are refused rather than handed to the GPU.
constexpr int kMaxSide = 8192;

void initDecoders() {
    // SDL_image starts its decoders lazily and without a lock; starting them
    // once up front keeps workers from racing over that.
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG | IMG_INIT_WEBP); });
}

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

}  // namespace

bool Image::decode(const std::uint8_t* data, std::size_t size, std::string& why) {
    _width = _height = 0;
    _pixels.clear();
    if (!data || size == 0) {
        why = "the file is empty";
        return false;
    }
    if (size > std::size_t(std::numeric_limits<int>::max())) {
        why = "the file is too large";
        return false;
    }
    initDecoders();
    SDL_RWops* source = SDL_RWFromConstMem(data, int(size));
    SurfacePtr loaded(source ? IMG_Load_RW(source, 1) : nullptr);
    if (!loaded) {
        why = std::string("not a picture: ") + IMG_GetError();
        return false;
    }
    if (loaded->w <= 0 || loaded->h <= 0 || loaded->w > kMaxSide || loaded->h > kMaxSide) {
        why = "the picture is " + std::to_string(loaded->w) + " x " + std::to_string(loaded->h) + " pixels";
        return false;
    }
    // RGBA32 is the byte order R, G, B, A on any machine.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba || SDL_LockSurface(rgba.get()) != 0) {
        why = std::string("cannot convert the picture: ") + SDL_GetError();
        return false;
    }
    const std::size_t row = std::size_t(rgba->w) * 4;
    _pixels.resize(row * std::size_t(rgba->h));
    const auto* from = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) std::memcpy(_pixels.data() + row * std::size_t(y), from + rgba->pitch * y, row);
    SDL_UnlockSurface(rgba.get());
    _width = rgba->w;
    _height = rgba->h;
    return true;
}

void Image::releaseThreadState() {
    // SDL keeps each thread's error text until told; only its own threads are told.
    SDL_TLSCleanup();
}

}  // namespace hz
