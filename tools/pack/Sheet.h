// One picture sheet of the content: an SVG whose width and height are the
// sheet's size in pixels and whose cuts are groups <g id="NAME"
// data-cut="x y w h"> (pixels, origin top left). Reading a sheet checks it;
// rendering gives the whole sheet as a PNG on a transparent background.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pack {

// A fault in the content; its message names the file and, where it applies, the cut.
class PackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Cut {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
};

struct Sheet {
    std::filesystem::path source;
    int width = 0, height = 0;
    std::vector<Cut> cuts;
    // Other places that carry the same picture, from the root's
    // data-also="package system ...": "package" or an archive name.
    std::vector<std::string> alsoIn;
};

struct RenderedSheet {
    Sheet sheet;
    std::string png;  // the encoded file
};

// Reads and checks `svg` (it parses; its size is a whole number of pixels;
// every cut has a unique id and lies inside the sheet) and renders it.
// Throws PackError on any fault.
RenderedSheet renderSheet(const std::filesystem::path& svg);

// SVG markup drawn at `width` x `height` pixels on a transparent background,
// as PNG. Throws PackError naming `name`.
std::string renderSvg(std::string_view svg, int width, int height, const std::string& name);
// A library of drawings for pictures made by rule: one SVG whose pieces are
// the elements with an id inside its one <defs>, and the text of its <style>s.
struct PieceLibrary {
    std::filesystem::path file;
    std::string style, defs;  // the text of its <style>s and of the inside of its <defs>
    std::set<std::string> ids;
};
// Reads and checks a library (it parses, one <defs>, no id twice). Throws PackError.
PieceLibrary readPieceLibrary(const std::filesystem::path& svg);

// A cairo surface encoded as PNG. Throws PackError naming `name`.
std::string encodePng(cairo_surface_t* surface, const std::string& name);

}  // namespace pack
