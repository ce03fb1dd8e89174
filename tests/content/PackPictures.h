// What the content tests share: the content folder of the sources, and a
// decoded picture to measure the pack's output with.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>
#include <picojson.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "MasterData.h"
#include "Sheet.h"

namespace pack::test {

inline const std::filesystem::path kContent = std::filesystem::path(HZ_SOURCE_DIR) / "content";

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

// Sources of the content with one text changed, which the pack must refuse,
// naming the file and the entry: each case works on a fresh copy of one
// source folder, beside links to the other folders the pack reads.
class BadSources : public ::testing::Test {
protected:
    struct Case {
        const char* file;  // in the copied folder
        std::string from, to;
        std::vector<std::string> said;  // words the refusal must hold
    };

    BadSources(const char* folder, std::initializer_list<const char*> files,
               std::initializer_list<const char*> linked = {})
        : _folder(folder), _files(files), _linked(linked) {}

    // Runs `build` on the content folder of each case; it must throw PackError.
    void expectRefused(std::span<const Case> cases, const std::function<void(const std::filesystem::path&)>& build) {
        namespace fs = std::filesystem;
        const fs::path root = fs::temp_directory_path() / ("bad_sources_" + std::to_string(::getpid()));
        for (const Case& c : cases) {
            fs::remove_all(root);
            fs::create_directories(root / _folder);
            for (const char* name : _files)
                fs::copy_file(kContent / _folder / name, root / _folder / name, fs::copy_options::overwrite_existing);
            for (const char* folder : _linked) fs::create_directory_symlink(kContent / folder, root / folder);
            const fs::path path = root / _folder / c.file;
            std::string text;
            {
                std::ifstream in(path, std::ios::binary);
                text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            const std::size_t at = text.find(c.from);
            ASSERT_NE(at, std::string::npos) << c.from;
            text.replace(at, c.from.size(), c.to);
            std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
            try {
                build(root);
                ADD_FAILURE() << c.file << ": \"" << c.to << "\" was taken";
            } catch (const PackError& error) {
                for (const std::string& word : c.said)
                    EXPECT_NE(std::string(error.what()).find(word), std::string::npos) << error.what();
            }
        }
        fs::remove_all(root);
    }

private:
    const char* _folder;
    std::vector<const char*> _files, _linked;
};

}  // namespace pack::test
