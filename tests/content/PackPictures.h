// What the content tests share: the content folder of the sources, and a
// decoded picture to measure the pack's output with.
#pragma once

#include <cairo.h>
#include <picojson.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "MasterData.h"

namespace pack::test {

inline const std::filesystem::path kContent =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "content";

struct Box {
    int x, y, w, h;
};

// A decoded picture; pixels are premultiplied ARGB.
class Image {
public:
    explicit Image(const std::string& png) {
        struct Reader {
            const std::string* bytes;
            std::size_t at = 0;
        } reader{&png};
        auto read = [](void* closure, unsigned char* data, unsigned int length) {
            auto* r = static_cast<Reader*>(closure);
            if (r->bytes->size() - r->at < length) return CAIRO_STATUS_READ_ERROR;
            std::copy_n(r->bytes->data() + r->at, length, data);
            r->at += length;
            return CAIRO_STATUS_SUCCESS;
        };
        _surface.reset(cairo_image_surface_create_from_png_stream(read, &reader));
    }
    bool ok() const { return cairo_surface_status(_surface.get()) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(_surface.get()); }
    int height() const { return cairo_image_surface_get_height(_surface.get()); }
    bool holds(const Box& b) const { return b.x >= 0 && b.y >= 0 && b.x + b.w <= width() && b.y + b.h <= height(); }
    std::uint32_t pixel(int x, int y) const {
        const unsigned char* row =
            cairo_image_surface_get_data(_surface.get()) + y * cairo_image_surface_get_stride(_surface.get());
        return reinterpret_cast<const std::uint32_t*>(row)[x];
    }
    // The share of the box's pixels that are more than half opaque.
    double coverage(const Box& b) const {
        int solid = 0, seen = 0;
        for (int y = b.y; y < b.y + b.h; y += 2) {
            for (int x = b.x; x < b.x + b.w; x += 2) {
                solid += (pixel(x, y) >> 24) > 128 ? 1 : 0;
                ++seen;
            }
        }
        return double(solid) / seen;
    }
    // How far apart two boxes of one size look: the mean difference of their
    // channels (0 to 255), from every `step`-th pixel of every `step`-th row.
    double difference(const Box& a, const Image& other, const Box& b, int step = 1) const {
        double sum = 0;
        int seen = 0;
        for (int y = 0; y < a.h; y += step) {
            for (int x = 0; x < a.w; x += step) {
                const std::uint32_t p = pixel(a.x + x, a.y + y), q = other.pixel(b.x + x, b.y + y);
                for (int shift = 0; shift < 32; shift += 8)
                    sum += std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff));
                ++seen;
            }
        }
        return sum / (seen * 4.0);
    }

private:
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> _surface{nullptr, cairo_surface_destroy};
};

inline picojson::array rows(const MasterFiles& files, const std::string& entry) {
    picojson::value value;
    picojson::parse(value, files.at(entry));
    return value.get<picojson::array>();
}

inline int integer(const picojson::value& row, const char* key) { return int(row.get(key).get<double>()); }
inline std::string text(const picojson::value& row, const char* key) { return row.get(key).get<std::string>(); }
inline Box rectangle(const picojson::value& row) {
    return {integer(row, "src_x"), integer(row, "src_y"), integer(row, "src_w"), integer(row, "src_h")};
}

}  // namespace pack::test
