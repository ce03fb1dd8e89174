/*
 * Draws the race's backgrounds: for each theme three road pieces, a side picture and a foreground
 * layer. packStage is the way in; buildStage reads the pieces and themes, checks them against the
 * stage sources, lets a Painter compose one SVG document per picture, and compares the paths with
 * the names in the master data. Rendering starts after these checks have passed. Faults travel as
 * PackError up to packStage, which turns them into an entry in the fault list and leaves the
 * outputs alone.
 */
#include "Stage.h"

#include <fmt/format.h>
#include <glib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

#include "ContactSheet.h"
#include "MasterDataJson.h"
#include "MasterDataSources.h"
#include "People.h"
#include "PeopleSources.h"

namespace pack {
namespace fs = std::filesystem;

namespace {

using people::num;
using people::Picture;

// The race shows a road piece squeezed to 240 x 480 and each strip column
// at 128 x 480; everything repeats every 512 rows of the picture.
constexpr int kRoadSide = 512;
// Side and layer pictures hold two such columns and are 256 wide.
constexpr int kColumn = 128;
// Repeats are counted against this height, so changing it changes which "every" values are
// accepted and whether the checkers and kerbs still meet at the seam.
constexpr int kHeight = 512;
// The kerbs down both sides of a road piece, the same on every ground so
// that a flat piece meets a climb without a jog.
constexpr double kKerb = 28, kKerbBlock = 64, kKerbLine = 6;
// The goal area's checkers: twice as wide as tall, square once squeezed.
constexpr double kCheckWidth = 64, kCheckHeight = 32;

// Besides drawing lines, this is the colour the climb and the kerb blocks are darkened towards,
// and the one a strip without colours falls back to.
constexpr const char* kInk = "#3b2a45";
constexpr const char* kWhite = "#ffffff";
// These words do several jobs: values of "on" in themes.json, the word filled into the road's
// path, the name of the picture's cut, and the cases told apart in Painter::road. They have to
// change together.
constexpr const char* kGrounds[] = {"flat", "climb", "goal"};
// Entries of the "json" archive; each must be there and hold a list of rows with a name.
constexpr const char* kNameTables[] = {"json/names/json_bg_road_names.json", "json/names/json_bg_side_names.json",
                                       "json/names/json_bg_layer_names.json"};

// ---- colours ----------------------------------------------------------------

struct Rgb {
    // Channels from 0 to 255, kept as doubles so that mix rounds once, at the end.
    double r = 0, g = 0, b = 0;
};

// Expects "#rrggbb" and reads the pairs at 1, 3 and 5, so "#3b2a45" gives 59, 42 and 69.
Rgb rgbOf(const std::string& hex) {
    auto channel = [&](std::size_t at) { return double(std::stoi(hex.substr(at, 2), nullptr, 16)); };
    return {channel(1), channel(3), channel(5)};
}

// `from` moved the share `t` of the way to `to`.
std::string mix(const std::string& from, const std::string& to, double t) {
    // White moved 0.2 of the way to the ink: red 255 - 0.2 * 196 = 215.8, rounded to 216, and
    // likewise 212 and 218, which gives "#d8d4da". The clamp keeps each channel to two hex digits.
    const Rgb a = rgbOf(from), b = rgbOf(to);
    auto at = [&](double x, double y) { return std::clamp(int(std::lround(x + (y - x) * t)), 0, 255); };
    return fmt::format("#{:02x}{:02x}{:02x}", at(a.r, b.r), at(a.g, b.g), at(a.b, b.b));
}

// ---- pieces.svg -------------------------------------------------------------

// The drawings: copied whole into every picture, placed by <use>.
using Pieces = PieceLibrary;
Pieces readPieces(const fs::path& svg) { return readPieceLibrary(svg); }

// ---- themes.json ------------------------------------------------------------

// A drawing repeated down a picture: at `at`, `at` + `every`, ... (every
// divides 512, so the picture tiles), in the colours in turn.
struct Strip {
    // An id from the piece library, without the '#'.
    std::string piece;
    // Both in rows of the picture; the defaults draw the piece once, from the top.
    int every = kHeight, at = 0;
    // Offset from the left of the column or road piece. In the right column it counts from the
    // outer right edge, because that column is mirrored.
    double x = 0;
    // Empty means the colour the caller of Painter::strip passes as its fallback.
    std::vector<std::string> colours;
    bool left = true, right = true;                          // side and foreground strips: which columns
    std::set<std::string> grounds{"flat", "climb", "goal"};  // road strips: which pieces
};

struct Theme {
    int id = 0;
    // The entry's place in themes.json, kept for a fault found after the file has been read.
    std::string where;
    // The road's own colour, the kerb's colour and the colour of the goal's checkers.
    std::string surface, edge, goal;
    std::vector<Strip> road;
    std::string ground;  // behind the side strips
    // The layer has no colour behind it, so its picture stays transparent between the pieces.
    std::vector<Strip> side, layer;
};

// The road pieces' built-in drawings: the climb's steps and chevrons.
constexpr const char* kSteps = "climb-steps";
constexpr const char* kChevron = "climb-chevron";

struct Themes {
    // Share of the way from the road's colour to the ink on a climb; readThemes sets it from the
    // file.
    double climbShade = 0.2;
    std::vector<Theme> themes;
};

// Taking the value out of the optional relies on fail not returning.
std::string colourOf(const md::Node& node, const std::string& key) {
    std::optional<std::string> colour = people::parseColour(node.text(key));
    if (!colour) node.fail(key, "must be a colour \"#rrggbb\"");
    return *colour;
}

// The flag decides which key is looked at: "on" for road strips, "columns" for side and layer
// strips.
Strip readStrip(const md::Node& node, const Pieces& pieces, bool road) {
    Strip s;
    s.piece = node.text("piece");
    if (!pieces.ids.contains(s.piece))
        node.fail("piece",
                  fmt::format("names \"{}\", but {} has no such piece", s.piece, pieces.file.filename().string()));
    s.every = node.integer("every", 1, kHeight, kHeight);
    // With 64 there are 8 repeats and the next picture continues the pattern; 100 would leave 12
    // rows over and show a jump at the seam.
    if (kHeight % s.every != 0) node.fail("every", fmt::format("must divide {}, so that the picture tiles", kHeight));
    s.at = node.integer("at", 0, kHeight - 1, 0);
    // A negative value is allowed, so a piece can begin outside the picture's left edge.
    s.x = node.number("x", -kRoadSide, kRoadSide, 0);
    if (node.has("colours")) {
        for (const std::string& text : node.texts("colours")) {
            std::optional<std::string> colour = people::parseColour(text);
            if (!colour) node.fail("colours", fmt::format("holds \"{}\", not a colour \"#rrggbb\"", text));
            s.colours.push_back(*colour);
        }
    }
    if (road) {
        if (node.has("on")) {
            // The default holds all three grounds, so it has to be emptied before the listed ones
            // are added.
            s.grounds.clear();
            for (const std::string& ground : node.texts("on")) {
                if (std::find(std::begin(kGrounds), std::end(kGrounds), ground) == std::end(kGrounds))
                    node.fail("on", fmt::format("names \"{}\", not flat, climb or goal", ground));
                s.grounds.insert(ground);
            }
        }
    } else {
        const std::string columns = node.text("columns", "both");
        if (columns != "both" && columns != "left" && columns != "right")
            node.fail("columns", "must be \"both\", \"left\" or \"right\"");
        s.left = columns != "right";
        s.right = columns != "left";
    }
    return s;
}

Themes readThemes(const fs::path& json, const Pieces& pieces) {
    // Checked up front because no theme has to name these two, and a <use> of an unknown id would
    // draw nothing without an error.
    for (const char* id : {kSteps, kChevron})
        if (!pieces.ids.contains(id))
            throw PackError(fmt::format("{}: the climb needs the piece \"{}\"", pieces.file.string(), id));
    const picojson::value root = md::readSource(json);
    const md::Node top(root, json.string());
    Themes themes;
    themes.climbShade = top.number("climb_shade", 0.05, 0.8);
    // A part without "strips" is in order and gives an empty list.
    auto strips = [&](const md::Node& node, bool road) {
        std::vector<Strip> list;
        if (node.has("strips"))
            for (const md::Node& n : node.list("strips")) list.push_back(readStrip(n, pieces, road));
        return list;
    };
    for (const md::Node& node : top.list("themes")) {
        Theme t;
        t.where = node.where();
        t.id = node.integer("id", 1, 99);
        // Ids must differ because buildStage looks themes up by id, where a second one would
        // replace the first.
        for (const Theme& other : themes.themes)
            if (other.id == t.id) node.fail("id", fmt::format("{} appears twice", t.id));
        const md::Node road = node.child("road");
        t.surface = colourOf(road, "surface");
        t.edge = colourOf(road, "edge");
        t.goal = colourOf(road, "goal");
        t.road = strips(road, true);
        const md::Node side = node.child("side");
        t.ground = colourOf(side, "ground");
        t.side = strips(side, false);
        t.layer = strips(node.child("layer"), false);
        themes.themes.push_back(std::move(t));
    }
    if (themes.themes.empty()) top.fail("themes", "must hold at least one theme");
    return themes;
}

// ---- drawing ----------------------------------------------------------------

class Painter {
public:
    Painter(const Pieces& pieces, double climbShade) : _pieces(pieces), _climbShade(climbShade) {}

    // Paints from back to front: surface, checkers, the theme's strips, the climb's steps and
    // chevrons, and the kerbs last, so that they cover whatever reaches the edges.
    std::string road(const Theme& t, const std::string& ground) const {
        // The goal area is checkered in the goal colour and the road's own, paled.
        const std::string surface = ground == "climb"  ? mix(t.surface, kInk, _climbShade)
                                    : ground == "goal" ? mix(t.surface, kWhite, 0.7)
                                                       : t.surface;
        std::string body = fmt::format(R"~(<rect width="{0}" height="{0}" fill="{1}"/>)~", kRoadSide, surface);
        if (ground == "goal") body += checkers(t.goal);
        for (const Strip& s : t.road)
            if (s.grounds.contains(ground)) body += strip(s, kInk);
        if (ground == "climb") {
            // The steps repeat at 32, 96 and so on to 480, in ink as they have no colours. The
            // chevrons stand at 128 and 384, in the road's colour moved 0.45 of the way to white.
            // The last three values are not read by strip.
            Strip steps{kSteps, 64, 32, 0, {}, true, true, {}};
            Strip chevrons{kChevron, 256, 128, 0, {mix(t.surface, kWhite, 0.45)}, true, true, {}};
            body += strip(steps, kInk) + strip(chevrons, kWhite);
        }
        // The right kerb is the left one mirrored by x to 512 - x: the blocks at 0 to 28 land at
        // 484 to 512, with the ink line just inside them.
        body += kerb(t.edge) +
                fmt::format(R"~(<g transform="translate({} 0) scale(-1 1)">{}</g>)~", kRoadSide, kerb(t.edge));
        return document(kRoadSide, kHeight, body);
    }

    // Two columns: the left one with the road at its right, the right one
    // its mirror image, its strips half a repeat further down.
    std::string strips(const std::vector<Strip>& list, const std::string& ground) const {
        std::string left, right;
        // An empty colour leaves out the backing rectangle, as the layer needs.
        if (!ground.empty()) {
            left = fmt::format(R"~(<rect width="{}" height="{}" fill="{}"/>)~", kColumn, kHeight, ground);
            right = left;
        }
        for (const Strip& s : list) {
            if (s.left) left += strip(s, kInk);
            if (s.right) {
                Strip shifted = s;
                // The remainder keeps the start inside the picture: with every 512 and at 400 the
                // right copy starts at 656 - 512 = 144.
                shifted.at = (s.at + s.every / 2) % kHeight;
                right += strip(shifted, kInk);
            }
        }
        // Mirroring sends x to 256 - x, which places the second column at 128 to 256. The clip
        // sits inside the mirrored group and so works in the column's own coordinates; a piece
        // wider than its column is cut off instead of running into the other one.
        const std::string body =
            fmt::format(R"~(<g clip-path="url(#_column)">{}</g>)~"
                        R"~(<g transform="translate({} 0) scale(-1 1)"><g clip-path="url(#_column)">{}</g></g>)~",
                        left, 2 * kColumn, right);
        return document(2 * kColumn, kHeight, body);
    }

private:
    // Every repeat of the strip, and its copies a picture above and below, so
    // that what crosses the bottom edge comes back in at the top.
    std::string strip(const Strip& s, const char* fallback) const {
        std::string out;
        const int count = kHeight / s.every;
        for (int k = 0; k < count; ++k) {
            // The colour follows the repeat and not the wrapped copy, so both halves of a piece
            // crossing the seam match. For a piece 64 rows tall at 480, the copy at -32 supplies
            // the 32 rows missing at the top. The drawing picks the colour up where it uses
            // currentColor.
            const std::string colour = s.colours.empty() ? fallback : s.colours[std::size_t(k) % s.colours.size()];
            for (int wrap = -1; wrap <= 1; ++wrap)
                out += fmt::format(R"~(<use href="#{}" transform="translate({} {})" color="{}"/>)~", s.piece, num(s.x),
                                   s.at + k * s.every + wrap * kHeight, colour);
        }
        return out;
    }

    // Draws 17 rows, from y = -16 to 528. Row 0 shows its lower half and row 16 its upper half;
    // both are even and fill the same columns, so they join into one full row where the picture
    // repeats.
    static std::string checkers(const std::string& colour) {
        std::string out;
        // Half a row up, so that the top and bottom rows fall inside one row of checks.
        for (int row = 0; row <= int(kHeight / kCheckHeight); ++row)
            for (int column = row % 2; column < int(kRoadSide / kCheckWidth); column += 2)
                out += fmt::format(R"~(<rect x="{}" y="{}" width="{}" height="{}" fill="{}"/>)~",
                                   num(column * kCheckWidth), num((row - 0.5) * kCheckHeight), num(kCheckWidth),
                                   num(kCheckHeight), colour);
        return out;
    }

    // The left kerb: blocks of the edge colour and a shade of it, an ink line
    // on the road side.
    static std::string kerb(const std::string& edge) {
        // The shaded blocks 1, 3, 5 and 7 begin at 32, 160, 288 and 416. The first and last 32
        // rows keep the plain edge colour and make one 64-row block across the seam.
        std::string out = fmt::format(R"~(<rect width="{}" height="{}" fill="{}"/>)~", num(kKerb), kHeight, edge);
        const std::string shade = mix(edge, kInk, 0.18);
        // Half a block down, so that the top and bottom rows fall inside one block.
        for (int block = 1; block < int(kHeight / kKerbBlock); block += 2)
            out += fmt::format(R"~(<rect y="{}" width="{}" height="{}" fill="{}"/>)~", num((block - 0.5) * kKerbBlock),
                               num(kKerb), num(kKerbBlock), shade);
        out += fmt::format(R"~(<rect x="{}" width="{}" height="{}" fill="{}"/>)~", num(kKerb), num(kKerbLine), kHeight,
                           kInk);
        return out;
    }

    // The viewBox equals the size, so one unit is one pixel. "_column" cannot clash with a piece,
    // since readPieceLibrary refuses ids that start with an underscore.
    std::string document(int width, int height, const std::string& body) const {
        return fmt::format(
            R"~(<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{1}" viewBox="0 0 {0} {1}">)~"
            R"~(<style>{2}</style><defs>{3}<clipPath id="_column"><rect width="{4}" height="{1}"/></clipPath></defs>)~"
            R"~({5}</svg>)~",
            width, height, _pieces.style, _pieces.defs, kColumn, body);
    }

    // Held by reference, so the pieces must outlive the painter.
    const Pieces& _pieces;
    double _climbShade;
};

// The names the background tables of the master data give.
std::vector<std::pair<std::string, std::string>> namesOf(const MasterFiles& master) {
    std::vector<std::pair<std::string, std::string>> names;  // where, name
    for (const char* entry : kNameTables) {
        auto found = master.find(entry);
        if (found == master.end()) throw PackError(fmt::format("master data: no {} to draw the road from", entry));
        picojson::value value;
        // picojson returns an empty string on success and the message otherwise.
        const std::string error = picojson::parse(value, found->second);
        if (!error.empty() || !value.is<picojson::array>())
            throw PackError(fmt::format("master data: {} is not a list of rows", entry));
        const picojson::array& rows = value.get<picojson::array>();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const md::Node node(rows[i], entry, fmt::format("[{}]", i));
            names.emplace_back(node.where(), node.text("name"));
        }
    }
    return names;
}

}  // namespace

// Stops at the first fault by throwing PackError; until the end the pictures exist solely as SVG
// text.
std::vector<Picture> buildStage(const fs::path& content, const MasterFiles& master, unsigned jobs) {
    const Pieces pieces = readPieces(content / "stage" / "pieces.svg");
    const fs::path themesFile = content / "stage" / "themes.json";
    const Themes themes = readThemes(themesFile, pieces);
    const md::StageSources stage = md::readSources(content).stage;

    // The pointers aim into themes.themes, which must not grow or move from here on.
    std::map<int, const Theme*> byId;
    for (const Theme& t : themes.themes) byId[t.id] = &t;
    // The two loops demand that both lists hold the same ids. The lookup with at() further down
    // therefore finds a theme for each source.
    std::set<int> listed;
    for (const md::ThemeSource& source : stage.themes) {
        listed.insert(source.id);
        if (!byId.contains(source.id))
            throw PackError(fmt::format("{}: no theme {} ({}), which the stage objects' backgrounds list",
                                        themesFile.string(), source.id, source.name));
    }
    for (const Theme& t : themes.themes)
        if (!listed.contains(t.id))
            throw PackError(fmt::format("{}: {}: theme {} is not among the stage objects' backgrounds",
                                        themesFile.string(), t.where, t.id));

    const Painter painter(pieces, themes.climbShade);
    std::vector<Picture> pictures;
    std::set<std::string> made;
    // Guards the path, which comes from a pattern in the sources: it has to be relative, stay
    // below its folder and end in .png. A pattern that yields the same path for two themes is
    // caught by the set.
    auto add = [&](std::string path, int width, std::vector<Cut> cuts, std::string svg) {
        if (path.empty() || path.front() == '/' || path.find("..") != std::string::npos || !path.ends_with(".png"))
            throw PackError(fmt::format("{}: the background \"{}\" is not a .png path", themesFile.string(), path));
        // The path is copied into the set here, before it is moved into the picture.
        if (!made.insert(path).second)
            throw PackError(fmt::format("{}: \"{}\" is named for two backgrounds", themesFile.string(), path));
        pictures.push_back({std::move(path), width, kHeight, std::move(cuts), std::move(svg), {}});
    };
    for (const md::ThemeSource& source : stage.themes) {
        const Theme& t = *byId.at(source.id);
        for (const char* ground : kGrounds)
            add(md::fill(stage.road, {{"theme", t.id}}, {{"ground", ground}}), kRoadSide,
                {{ground, 0, 0, kRoadSide, kHeight}}, painter.road(t, ground));
        const std::vector<Cut> columns = {{"left", 0, 0, kColumn, kHeight}, {"right", kColumn, 0, kColumn, kHeight}};
        add(md::fill(stage.side, {{"theme", t.id}}), 2 * kColumn, columns, painter.strips(t.side, t.ground));
        add(md::fill(stage.layer, {{"theme", t.id}}), 2 * kColumn, columns, painter.strips(t.layer, ""));
    }
    // Works in one direction: a name in the master data without a picture is a fault, while a
    // picture that no table names passes.
    for (const auto& [where, name] : namesOf(master))
        if (!made.contains(name))
            throw PackError(fmt::format("{}: names \"{}\", which no theme of {} draws", where, name,
                                        themesFile.filename().string()));

    renderPictures(pictures, jobs);
    // Paths are unique, so the result has one fixed order whatever the order of the themes.
    std::sort(pictures.begin(), pictures.end(), [](const Picture& a, const Picture& b) { return a.path < b.path; });
    return pictures;
}

void packStage(const fs::path& content, unsigned jobs, std::map<std::string, std::string>& outputs,
               std::map<std::string, ArchiveEntries>& archives, std::vector<std::string>& faults) {
    // With an error code, a missing folder reads as false instead of throwing; content without a
    // stage folder is no fault.
    std::error_code error;
    if (!fs::is_directory(content / "stage", error)) return;
    auto json = archives.find("json");
    if (json == archives.end()) return;  // the master data's own fault says why
    std::vector<Picture> pictures;
    // The pictures are built in a local list, so a fault on the way adds one message and leaves
    // outputs and archives untouched. Exceptions of other kinds pass through.
    try {
        pictures = buildStage(content, json->second, jobs);
    } catch (const PackError& fault) {
        faults.push_back(fault.what());
        return;
    }
    placePictures(pictures, "the road", jobs, outputs, archives, faults);
}

}  // namespace pack
