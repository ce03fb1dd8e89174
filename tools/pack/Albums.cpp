/*
 * Draws the pictures of the albums and items named in the master data and hands them over for
 * packing. packAlbums() is the entry: it needs the "albums" folder and the "json" archive, and
 * turns a PackError into an entry in the list of faults. buildAlbums() reads the sources, checking
 * scenes against scenery and runner parts. Plan then chooses a scene and cast for each album and
 * collects whole sheets as SVG, which Painter writes. Rendering happens only after all sheets are
 * planned, so a mistake in the data costs no drawing time.
 */
#include "Albums.h"

#include <fmt/format.h>
#include <glib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <tuple>

#include "ContactSheet.h"
#include "MasterDataJson.h"
#include "MasterDataSources.h"
#include "People.h"
#include "PeopleSources.h"

namespace pack {
namespace fs = std::filesystem;

namespace {

using people::escape;
using people::num;
using people::Person;
using people::Picture;

// A scene is drawn in the space of one album picture; an item in one cell.
constexpr double kSceneWidth = 456, kSceneHeight = 256;
// Being a double, it makes the divisions of whole pixel sizes by it exact: a cell 64 wide gives a
// scale of 0.5, not 0.
constexpr double kItemSide = 128;

constexpr const char* kAlbumRows = "json/datas/json_bond_album_datas.json";
constexpr const char* kItemRows = "json/datas/json_item_datas.json";

// The album list finds the icon of album n by pattern: 45 to a sheet, 5 across.
constexpr const char* kIconSheet = "album/icon_album_{:03}.png";
// The numbers hang together: 5 columns of 200 make the sheet's width of 1000, and 45 / 5 = 9 rows
// of 112 make its height of 1008.
constexpr int kIconsPerSheet = 45, kIconColumns = 5, kIconWidth = 200, kIconHeight = 112;
constexpr int kIconSheetWidth = 1000, kIconSheetHeight = 1008;
constexpr double kIconInset = 5;
// The black-many bonus pictures, where the race cuts them and what each is worth.
constexpr const char* kBonusSheet = "album/album_00_001.png";
constexpr int kBonusSheetWidth = 1024, kBonusSheetHeight = 768;
// Only the corner is kept, as each picture takes the full size of a scene, 456 x 256.
struct BonusCut {
    int x, y, worth;
};
// The order matters: the n-th name under "bonus" in scenes.json fills the n-th cut. The pictures
// stay apart, since one at x = 0 ends at 456 and its neighbour starts at 464.
constexpr BonusCut kBonusCuts[] = {{464, 256, 10}, {0, 512, 20}, {464, 512, 30}};
// Loaded before every race and never cut: a small picture of an album.
constexpr const char* kPreloaded = "album/album_01_001.png";
constexpr int kPreloadedSide = 128;
// Album sheets are at least this big, item sheets at least this wide.
constexpr int kSheetSide = 1024;

constexpr const char* kInk = "#3b2a45";
// The ring round an album's icon: school albums gold, pairs pink, a solo
// album its person's school colour.
constexpr const char* kSchoolRing = "#f2b630";
constexpr const char* kPairRing = "#ff7fa6";
constexpr const char* kBonusPlate = "#ffd43b";

// Takes the length of the first character from its leading UTF-8 byte. A kana starting with 0xE3
// lies between 0xe0 and 0xf0, so three bytes are returned; cutting after one would leave invalid
// text in the SVG.
std::string firstCharacter(const std::string& text) {
    if (text.empty()) return "?";
    const unsigned char c = static_cast<unsigned char>(text[0]);
    return text.substr(0, c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4);
}

// ---- props.svg --------------------------------------------------------------

// The scenery: copied whole into every picture, its pieces placed by <use>.
using Props = PieceLibrary;
Props readProps(const fs::path& svg) { return readPieceLibrary(svg); }

// ---- scenes.json ------------------------------------------------------------

struct Placement {
    // Exactly one of `part` and `runner` is filled by readRules(), and place() looks at `part`
    // first.
    std::string part;    // a piece of props.svg, or
    std::string runner;  // a part of the runner; "emblem" and "pattern" of the first person's school
    double x = 0, y = 0, scale = 1, rotate = 0, opacity = 1;
    // Mirrors the piece about its own origin, so its x stays where it is.
    bool flip = false;
    std::string colour;  // "kit", "kit2" or "#rrggbb"; empty: the first person's school colour
};

// A place for one person in a scene. Slots are matched to the cast by index, so their order in
// scenes.json decides who stands where.
struct Slot {
    int person = 0;  // 0: the album's own
    // `ground` is the height of the person's feet. It also decides the depth: the person with the
    // larger value is drawn later, in front.
    double x = 0, ground = 0, scale = 1;
    // Which entry is used depends on the person's id, so one person keeps the same pose and face
    // for a given slot.
    std::vector<std::string> poses, faces;
    bool mirror = false;
    // Where the slot stands in scenes.json, kept for the message when its fixed person turns out
    // to have no row.
    std::string where;
};

struct Scene {
    std::string key, where;
    // Sought in an album's name and explanation. A scene without words can only be chosen through
    // the lists in Rules.
    std::vector<std::string> words;
    std::vector<Placement> back, front;
    std::vector<Slot> slots;
};

struct Rules {
    std::vector<Scene> scenes;
    std::string school;
    std::vector<std::string> solo, pairs, bonus;

    // Returns a reference into `scenes`, good as long as the rules live and the vector is not
    // changed.
    const Scene& scene(const std::string& key) const {
        for (const Scene& s : scenes)
            if (s.key == key) return s;
        throw PackError("no scene " + key);  // keys are checked on reading
    }
};

// Takes the list by value, so the names passed in stay as they are in their source.
std::vector<std::string> withExtras(std::vector<std::string> names, std::initializer_list<const char*> extras) {
    names.insert(names.end(), extras.begin(), extras.end());
    return names;
}

// Checks each name against the scenery, the runner parts and the scene keys while reading, so that
// the drawing code can look them up without checks of its own.
Rules readRules(const fs::path& json, const Props& props, const people::RunnerParts& parts) {
    static const std::vector<std::string> poses = withExtras(people::poseNames(), {"stand", "slow", "fast", "jump"});
    static const std::vector<std::string> faces = withExtras(people::faceNames(), {"tired"});
    const picojson::value root = md::readSource(json);
    const md::Node top(root, json.string());
    Rules rules;

    auto placement = [&](const md::Node& node) {
        Placement p;
        if (node.has("runner")) {
            p.runner = node.text("runner");
            // A part may exist only per school: "emblem" passes when "emblem-1" is there, and
            // place() later picks the piece of the first person's own school.
            if (!parts.has(p.runner) && !parts.has(p.runner + "-1"))
                node.fail("runner", fmt::format("names \"{}\", but {} has no such part", p.runner,
                                                parts.file.filename().string()));
        } else {
            p.part = node.text("part");
            if (!props.ids.contains(p.part))
                node.fail("part", fmt::format("names \"{}\", but {} has no such piece", p.part,
                                              props.file.filename().string()));
        }
        p.x = node.number("x", -1000, 1000, 0);
        p.y = node.number("y", -1000, 1000, 0);
        // The lower bound keeps the scale above zero, so a piece cannot vanish and a flip has
        // something to negate.
        p.scale = node.number("scale", 0.01, 20, 1);
        p.rotate = node.number("rotate", -360, 360, 0);
        p.opacity = node.number("opacity", 0, 1, 1);
        p.flip = node.flag("flip", false);
        p.colour = node.text("colour", "");
        if (!p.colour.empty() && p.colour != "kit" && p.colour != "kit2") {
            std::optional<std::string> colour = people::parseColour(p.colour);
            // The next line reads the optional's value, so this relies on fail() leaving the
            // function.
            if (!colour) node.fail("colour", "must be \"kit\", \"kit2\" or a colour \"#rrggbb\"");
            p.colour = *colour;
        }
        return p;
    };
    auto oneOf = [](const md::Node& node, const std::string& key, const std::vector<std::string>& names) {
        std::vector<std::string> chosen = node.texts(key);
        // The drawing code takes the person's number modulo the size of this list, so an empty one
        // would mean a division by zero.
        if (chosen.empty()) node.fail(key, "must name at least one");
        for (const std::string& name : chosen)
            if (std::find(names.begin(), names.end(), name) == names.end())
                node.fail(key, fmt::format("names \"{}\", not one of {}", name, fmt::join(names, ", ")));
        return chosen;
    };

    for (const md::Node& node : top.list("scenes")) {
        Scene scene;
        scene.where = node.where();
        scene.key = node.text("key");
        if (scene.key.empty()) node.fail("key", "must name the scene");
        // Compares with the scenes read so far; this one joins the list only at the end of the
        // round. With two scenes of one key, scene() would return just the first.
        for (const Scene& other : rules.scenes)
            if (other.key == scene.key) node.fail("key", fmt::format("\"{}\" appears twice", scene.key));
        if (node.has("words")) scene.words = node.texts("words");
        // std::string::find() finds an empty text at position 0 of any string, so such a word
        // would match in sceneOf() without any likeness.
        for (const std::string& word : scene.words)
            if (word.empty()) node.fail("words", "holds an empty word, which every album has");
        const std::vector<std::string> pieces = node.texts("pieces");
        // A short form for scenery placed at the origin in its natural size. These pieces go in
        // before those of "back" and so lie behind them.
        for (const std::string& piece : pieces) {
            if (!props.ids.contains(piece))
                node.fail("pieces",
                          fmt::format("names \"{}\", but {} has no such piece", piece, props.file.filename().string()));
            Placement p;
            p.part = piece;
            scene.back.push_back(p);
        }
        if (node.has("back"))
            for (const md::Node& n : node.list("back")) scene.back.push_back(placement(n));
        if (node.has("front"))
            for (const md::Node& n : node.list("front")) scene.front.push_back(placement(n));
        for (const md::Node& n : node.list("people")) {
            Slot slot;
            slot.where = n.where();
            slot.person = n.integer("person", 0, 999, 0);
            slot.x = n.number("x", -1000, 1000);
            slot.ground = n.number("ground", -1000, 1000);
            slot.scale = n.number("scale", 0.05, 4, 1);
            slot.poses = oneOf(n, "poses", poses);
            slot.faces = oneOf(n, "faces", faces);
            slot.mirror = n.flag("mirror", false);
            scene.slots.push_back(std::move(slot));
        }
        if (scene.slots.empty()) node.fail("people", "must place at least one person");
        rules.scenes.push_back(std::move(scene));
    }
    // Can only be used after the loop above, when all the scenes have been read.
    auto known = [&](const std::string& key, const std::string& name) {
        for (const Scene& s : rules.scenes)
            if (s.key == name) return;
        top.fail(key, fmt::format("names \"{}\", which no scene has", name));
    };
    rules.school = top.text("school");
    known("school", rules.school);
    const std::pair<const char*, std::vector<std::string>*> lists[] = {
        {"solo", &rules.solo}, {"pairs", &rules.pairs}, {"bonus", &rules.bonus}};
    for (auto [key, list] : lists) {
        *list = top.texts(key);
        if (list->empty()) top.fail(key, "must name at least one scene");
        for (const std::string& name : *list) known(key, name);
    }
    // bonusSheet() indexes this list by the number of the cut, so a shorter one would be read past
    // its end.
    if (rules.bonus.size() != std::size(kBonusCuts))
        top.fail("bonus", fmt::format("must name the {} bonus pictures, +10, +20 and +30", std::size(kBonusCuts)));
    return rules;
}

// ---- the master data --------------------------------------------------------

picojson::array rowsOf(const MasterFiles& files, const std::string& entry) {
    // Three things end in a PackError here: a missing entry, text that is not JSON, and JSON that
    // is not an array.
    auto found = files.find(entry);
    if (found == files.end()) throw PackError(fmt::format("master data: no {} to draw the pictures of", entry));
    picojson::value value;
    const std::string error = picojson::parse(value, found->second);
    if (!error.empty() || !value.is<picojson::array>())
        throw PackError(fmt::format("master data: {} is not a list of rows", entry));
    return value.get<picojson::array>();
}

// Width and height start at 1, so no cut is empty. The name stays blank for the caller to fill in.
Cut rectangle(const md::Node& node, const char* x, const char* y, const char* w, const char* h) {
    return {"", node.integer(x, 0, 16384), node.integer(y, 0, 16384), node.integer(w, 1, 16384),
            node.integer(h, 1, 16384)};
}

struct AlbumRow {
    // `first` and `second` are ids of people. A `second` of 0 means that the album shows one
    // person only.
    int id = 0, type = 0, first = 0, second = 0;
    std::string file, name, explanation;
    Cut cut;
};

struct ItemRow {
    // With a `target` of 1, `value` may be the id of the person whose notebook the item is;
    // itemSheets() checks whether there is such a person.
    int id = 0, target = 0, value = 0;
    std::string file, name;
    Cut cut;
};

std::vector<AlbumRow> readAlbums(const MasterFiles& files) {
    std::vector<AlbumRow> albums;
    const picojson::array rows = rowsOf(files, kAlbumRows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The position in the list goes into the node, so a message can name the row at fault.
        const md::Node node(rows[i], kAlbumRows, fmt::format("[{}]", i));
        AlbumRow a;
        a.id = node.integer("id", 1, 99999);
        a.type = node.integer("album_type", 0, 99);
        a.first = node.integer("property_ch_index", 0, 999);
        a.second = node.integer("combination_ch_index", 0, 999);
        a.file = node.text("fileName");
        a.name = node.text("name");
        a.explanation = node.text("explanation");
        a.cut = rectangle(node, "src_x", "src_y", "src_w", "src_h");
        // The number is padded to two digits and grows beyond them as needed: album_07, album_123.
        a.cut.name = fmt::format("album_{:02}", a.id);
        albums.push_back(std::move(a));
    }
    // From here on the order comes from the ids, not from that of the rows, so moving rows around
    // in the master data leaves the sheets the same.
    std::sort(albums.begin(), albums.end(), [](const AlbumRow& a, const AlbumRow& b) { return a.id < b.id; });
    return albums;
}

std::vector<ItemRow> readItems(const MasterFiles& files) {
    std::vector<ItemRow> items;
    const picojson::array rows = rowsOf(files, kItemRows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const md::Node node(rows[i], kItemRows, fmt::format("[{}]", i));
        ItemRow item;
        item.id = node.integer("id", 1, 99999);
        item.target = node.integer("item_target_type", 0, 999);
        item.value = node.integer("value", -1000000, 1000000);
        item.file = node.text("img_name");
        item.name = node.text("name");
        item.cut = rectangle(node, "src_x", "src_y", "src_w", "src_h");
        item.cut.name = fmt::format("item_{:02}", item.id);
        items.push_back(std::move(item));
    }
    // As with the albums, sorting makes the drawing order within a sheet independent of the rows'
    // order.
    std::sort(items.begin(), items.end(), [](const ItemRow& a, const ItemRow& b) { return a.id < b.id; });
    return items;
}

// The comparisons are strict, so cuts that merely touch are apart: one from 0 with width 100 and
// one starting at 100 give 100 < 100, which is false.
bool overlap(const Cut& a, const Cut& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// ---- drawing ----------------------------------------------------------------

// The ids every picture defines beside the scenery's.
constexpr const char* kClips =
    R"~(<clipPath id="_scene"><rect width="456" height="256"/></clipPath>)~"
    R"~(<clipPath id="_icon"><rect x="5" y="5" width="190" height="102" rx="10"/></clipPath>)~"
    R"~(<clipPath id="_window"><circle cx="66" cy="57.7" r="31"/></clipPath>)~";

// Turns scenes, icons and items into SVG text without changing any state. It keeps references to
// the parts and the scenery, so both have to outlive it.
class Painter {
public:
    Painter(const people::RunnerParts& parts, const people::LookSources& looks, const Props& props)
        : _artist(parts, looks), _parts(parts), _props(props) {}

    // The viewBox equals the size, so one unit in `body` is one pixel of the sheet. Styles and
    // markup go in as arguments, not as part of the format, so braces in the CSS are not taken for
    // fields.
    std::string document(int width, int height, const std::string& body) const {
        return fmt::format(
            R"~(<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{1}" viewBox="0 0 {0} {1}"><style>{2}{3}</style><defs>{4}{5}</defs>{6}</svg>)~",
            width, height, _parts.style, _props.style, _props.defs, kClips, body);
    }

    // `scene` with `cast` in its slots (null: nobody there), its top left at
    // (x, y), `sx` by `sy` times its own size, cut to its edges.
    std::string scene(const Scene& scene, const std::vector<const Person*>& cast, double x, double y, double sx,
                      double sy) const {
        // The first person actually present lends the scene its school and colour. A cast may
        // begin with nobody, as the slots of a bonus picture do unless they fix a person.
        const Person* lead = nullptr;
        for (const Person* p : cast) {
            if (p) {
                lead = p;
                break;
            }
        }
        // SVG draws in document order, so the order of the appends sets the layers: back scenery,
        // people, front scenery.
        std::string inner;
        for (const Placement& p : scene.back) inner += place(p, cast, lead);
        struct Drawn {
            double ground;
            std::string markup;
        };
        std::vector<Drawn> drawn;
        // Bounded by both lists. A cast longer than the slots is allowed, and its extra people are
        // not drawn.
        for (std::size_t i = 0; i < scene.slots.size() && i < cast.size(); ++i) {
            const Slot& slot = scene.slots[i];
            const Person* who = cast[i];
            if (!who) continue;
            // Chooses pose and face by id: person 4 gives n = 3, so with two poses the second is
            // taken, 3 % 2 = 1. The same data yields the same picture on each run.
            const std::size_t n = static_cast<std::size_t>(who->id - 1);
            std::string markup =
                fmt::format(R"~(<ellipse cx="{}" cy="{}" rx="{}" ry="{}" fill="{}" opacity="0.2"/>)~", num(slot.x),
                            num(slot.ground - 2 * slot.scale), num(58 * slot.scale), num(10 * slot.scale), kInk);
            // Appended after the shadow ellipse, so the runner stands on the shadow and not under
            // it.
            markup += _artist.runner(*who, slot.poses[n % slot.poses.size()], slot.faces[n % slot.faces.size()], slot.x,
                                     slot.ground, slot.scale, slot.mirror);
            drawn.push_back({slot.ground, std::move(markup)});
        }
        // The farther person first, so that the nearer one stands in front.
        std::stable_sort(drawn.begin(), drawn.end(),
                         [](const Drawn& a, const Drawn& b) { return a.ground < b.ground; });
        for (const Drawn& d : drawn) inner += d.markup;
        for (const Placement& p : scene.front) inner += place(p, cast, lead);
        // The clip sits on the inner group, so it is measured in scene units and scaled along with
        // the picture. The colour on the outer group is inherited by pieces that set none of their
        // own.
        return fmt::format(
            R"~(<g transform="translate({} {}) scale({} {})" color="{}"><g clip-path="url(#_scene)">{}</g></g>)~",
            num(x), num(y), num(sx), num(sy), lead ? lead->colours.at("kit") : kInk, inner);
    }

    // An album's list icon, its top left at (x, y): the scene reduced in a ringed frame.
    std::string icon(const Scene& s, const std::vector<const Person*>& cast, const std::string& ring, double x,
                     double y) const {
        // (200 - 10) / 456 is about 0.417, which makes the scene 106.7 high. Centred, it starts at
        // 2.7 and ends at 109.3, so it covers the clip's range from 5 to 107 without a gap.
        const double scale = (kIconWidth - 2 * kIconInset) / kSceneWidth;
        const double top = (kIconHeight - kSceneHeight * scale) / 2;
        return fmt::format(
            R"~(<g transform="translate({} {})"><rect x="2.5" y="2.5" width="195" height="107" rx="14" fill="#ffffff"/>)~"
            R"~(<g clip-path="url(#_icon)">{}</g>)~"
            R"~(<rect x="6.5" y="6.5" width="187" height="99" rx="9" fill="none" stroke="{}" stroke-width="3.5"/>)~"
            R"~(<rect x="2.5" y="2.5" width="195" height="107" rx="14" fill="none" stroke="{}" stroke-width="5"/></g>)~",
            num(x), num(y), scene(s, cast, kIconInset, top, scale, scale), ring, kInk);
    }

    // A person's practice notebook in a 128 x 128 cell at (x, y), `sx` by `sy` its size.
    std::string notebook(const Person& person, double x, double y, double sx, double sy) const {
        // The window's centre and its radius of 31 are repeated in the "_window" clip and in the
        // circle below. They have to change together.
        constexpr double kHead = 0.36;                    // the runner's size in the window
        constexpr double kWindowX = 66, kWindowY = 57.7;  // the window of the cover, as props.svg draws it
        // The head a little below the window's middle, so that the hair shows whole.
        const double ground = kWindowY + 4 + (_parts.ground.y - _parts.head.y) * kHead;
        return fmt::format(
            R"~(<g transform="translate({} {}) scale({} {})"><use href="#notebook" transform="translate(66 64) scale(1.05)" color="{}"/>)~"
            R"~(<circle cx="{}" cy="{}" r="31" fill="{}"/><g clip-path="url(#_window)">{}</g>)~"
            R"~(<g transform="translate(66 101.8) scale(0.34)">{}</g></g>)~",
            num(x), num(y), num(sx), num(sy), person.colours.at("kit"), num(kWindowX), num(kWindowY),
            person.colours.at("kit-light"), _artist.runner(person, "stand", "smile", kWindowX, ground, kHead),
            _artist.part(fmt::format("emblem-{}", person.school), person));
    }

    // An item drawn as a piece of props.svg; without one, a tag with the
    // first letter of its name.
    std::string article(const std::string& piece, const std::string& name, double x, double y, double sx,
                        double sy) const {
        std::string inner;
        // A piece missing from the scenery is not a fault, since a new item can then be packed
        // before it has a drawing.
        if (_props.ids.contains(piece)) {
            inner = fmt::format(R"~(<use href="#{}" transform="translate(64 64)"/>)~", piece);
        } else {
            // The name comes from the master data, so its first character is escaped: a "<" would
            // break the markup.
            inner = fmt::format(
                R"~(<use href="#article-tag" transform="translate(64 64)"/><text class="sign" x="62" y="88" font-size="40">{}</text>)~",
                escape(firstCharacter(name)));
        }
        return fmt::format(R"~(<g transform="translate({} {}) scale({} {})">{}</g>)~", num(x), num(y), num(sx), num(sy),
                           inner);
    }

private:
    // Writes one piece of scenery or runner part with its transform, colour and opacity, or
    // nothing when a runner part has no person to belong to.
    std::string place(const Placement& p, const std::vector<const Person*>& cast, const Person* lead) const {
        std::string transform = fmt::format("translate({} {})", num(p.x), num(p.y));
        // SVG applies the list from right to left: the piece is scaled, then turned about its own
        // origin, then moved. Putting the translation last would turn it about the scene's corner.
        if (p.rotate != 0) transform += fmt::format(" rotate({})", num(p.rotate));
        transform += p.flip ? fmt::format(" scale({} {})", num(-p.scale), num(p.scale))
                            : fmt::format(" scale({})", num(p.scale));
        std::string attributes = fmt::format(R"~( transform="{}")~", transform);
        std::string colour = p.colour;
        if (colour == "kit" || colour == "kit2") {
            // "kit2" falls back to the first person when the cast has no second one, so a pair's
            // scene can also serve a solo album.
            const Person* who = colour == "kit2" && cast.size() > 1 && cast[1] ? cast[1] : lead;
            // With nobody in the cast the attribute is left out and the piece takes the colour set
            // on the whole scene.
            colour = who ? who->colours.at("kit") : "";
        }
        if (!colour.empty()) attributes += fmt::format(R"~( color="{}")~", colour);
        if (p.opacity < 1) attributes += fmt::format(R"~( opacity="{}")~", num(p.opacity));
        if (!p.part.empty()) return fmt::format(R"~(<use href="#{}"{}/>)~", p.part, attributes);
        // Runner parts are drawn in a person's look, so a scene without people leaves them out.
        if (!lead) return "";
        // For "emblem" and a person of school 3 this is "emblem-3". Parts that do not differ by
        // school have no such variant and go by their plain name.
        const std::string ofSchool = fmt::format("{}-{}", p.runner, lead->school);
        return fmt::format(R"~(<g{}>{}</g>)~", attributes,
                           _artist.part(_parts.has(ofSchool) ? ofSchool : p.runner, *lead));
    }

    people::Artist _artist;
    const people::RunnerParts& _parts;
    const Props& _props;
};

// Every picture of the albums and items, planned once each.
class Plan {
public:
    Plan(const fs::path& content, const MasterFiles& master, const people::RunnerParts& parts,
         const people::LookSources& looks, const Props& props, const Rules& rules)
        : _rules(rules), _painter(parts, looks, props) {
        // The people are resolved first, because the check below and the casts both look them up
        // in _people.
        const people::MasterRows rows = people::readMasterRows(master);
        _people = people::resolvePeople(parts, looks, rows);
        // castFor() fetches fixed people with at(), so a slot naming an unknown person has to be
        // caught here, where the message can still point to the slot.
        for (const Scene& scene : rules.scenes)
            for (const Slot& slot : scene.slots)
                if (slot.person != 0 && !_people.contains(slot.person))
                    throw PackError(fmt::format("{}: {}: \"person\" {} has no row in the master data",
                                                (content / "albums" / "scenes.json").string(), slot.where,
                                                slot.person));
        _albums = readAlbums(master);
        _items = readItems(master);
        // The article an item id stands for, by its key in the sources.
        const md::Sources sources = md::readSources(content);
        // Turns the table of the sources round, from key to id into id to key. Should two keys
        // share an id, the later one stays.
        for (const auto& [key, id] : sources.itemIds) _keys[id] = key;
    }

    // Meant to be called once: the sheets are moved out at the end, while _owners keeps its
    // claims.
    std::vector<Picture> pictures() {
        albumSheets();
        iconSheets();
        bonusSheet();
        preloaded();
        itemSheets();
        return std::move(_pictures);
    }

private:
    // The pointer leads into a std::map, whose elements stay in place, so it holds as long as this
    // Plan does.
    const Person* person(int id, const std::string& by) const {
        auto found = _people.find(id);
        if (found == _people.end())
            throw PackError(fmt::format("master data: {} is of person {}, who has no row", by, id));
        return &found->second;
    }

    // The scene of an album: by its type, else by the words of its name.
    const Scene& sceneOf(const AlbumRow& album) const {
        // School and solo albums are settled by type alone; the words are searched only for the
        // other types.
        if (album.type == 1) return _rules.scene(_rules.school);
        if (album.type == 3)
            return _rules.scene(
                _rules.solo[static_cast<std::size_t>(std::max(album.first - 1, 0)) % _rules.solo.size()]);
        // The line break keeps a word from matching across the seam between the end of the name
        // and the start of the explanation.
        const std::string words = album.name + "\n" + album.explanation;
        // The first match wins, so with two fitting scenes the order in scenes.json decides.
        for (const Scene& scene : _rules.scenes)
            for (const std::string& word : scene.words)
                if (words.find(word) != std::string::npos) return scene;
        // Spreads the remaining albums over the pair scenes in turn: with 4 scenes, album 6 takes
        // index 5 % 4 = 1. Ids start at 1, so the subtraction cannot go below zero.
        return _rules.scene(_rules.pairs[static_cast<std::size_t>(album.id - 1) % _rules.pairs.size()]);
    }

    std::vector<const Person*> castOf(const AlbumRow& album) const {
        const std::string by = fmt::format("album {}", album.id);
        // The first person is required and an unknown one throws. The second may be missing, but
        // if one is given, it has to be known too.
        return {person(album.first, by), album.second != 0 ? person(album.second, by) : nullptr};
    }

    // A slot with a fixed person takes that person whatever the album.
    std::vector<const Person*> castFor(const Scene& scene, std::vector<const Person*> cast) const {
        // Lengthens the cast to one entry per slot and does not shorten it. A second person
        // without a slot is not drawn but can still lend the "kit2" colour.
        cast.resize(std::max(cast.size(), scene.slots.size()), nullptr);
        for (std::size_t i = 0; i < scene.slots.size(); ++i)
            if (scene.slots[i].person) cast[i] = &_people.at(scene.slots[i].person);
        return cast;
    }

    // Keeps two kinds of pictures from writing to the same file. It has to be called for a path
    // before its sheet is built.
    void claim(const std::string& path, const std::string& by) {
        if (path.empty() || path.front() == '/' || path.find("..") != std::string::npos || !path.ends_with(".png"))
            throw PackError(fmt::format("master data: {} names the picture \"{}\", not a .png path", by, path));
        // The first claim is stored and later ones are compared with it. The same purpose may
        // claim a path again, since many albums share one sheet.
        auto [at, fresh] = _owners.emplace(path, by);
        if (!fresh && at->second != by)
            throw PackError(fmt::format("master data: {} and {} both name \"{}\"", at->second, by, path));
    }

    // Cuts of one sheet may not share pixels.
    static void checkApart(const std::string& path, const std::vector<Cut>& cuts, const char* what) {
        // Compares each pair once, with j below i. The cost grows with the square of the cuts,
        // which matters only within one sheet.
        for (std::size_t i = 0; i < cuts.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (overlap(cuts[i], cuts[j]))
                    throw PackError(
                        fmt::format("master data: {} {} and {} overlap on {}", what, cuts[j].name, cuts[i].name, path));
    }

    // Begins with the least size and grows to hold the cuts: one at x = 900 with a width of 456
    // raises a width of 1024 to 1356.
    static std::pair<int, int> extent(const std::vector<Cut>& cuts, int width, int height) {
        for (const Cut& cut : cuts) {
            width = std::max(width, cut.x + cut.width);
            height = std::max(height, cut.y + cut.height);
        }
        return {width, height};
    }

    void albumSheets() {
        // Grouped by path, since a sheet is rendered as one picture. The map also puts the sheets
        // in the order of their paths.
        std::map<std::string, std::vector<const AlbumRow*>> sheets;
        for (const AlbumRow& album : _albums) {
            claim(album.file, "the album pictures");
            sheets[album.file].push_back(&album);
        }
        for (const auto& [path, albums] : sheets) {
            Picture picture{path, 0, 0, {}, {}, {}};
            std::string body;
            for (const AlbumRow* album : albums) {
                const Scene& scene = sceneOf(*album);
                picture.cuts.push_back(album->cut);
                // The scene is stretched to the cut separately in each direction: a cut of 912 x
                // 256 is drawn at 2 by 1.
                body += _painter.scene(scene, castFor(scene, castOf(*album)), album->cut.x, album->cut.y,
                                       album->cut.width / kSceneWidth, album->cut.height / kSceneHeight);
            }
            checkApart(path, picture.cuts, "albums");
            // The size is known only once all cuts of the sheet are collected.
            std::tie(picture.width, picture.height) = extent(picture.cuts, kSheetSide, kSheetSide);
            picture.svg = _painter.document(picture.width, picture.height, body);
            _pictures.push_back(std::move(picture));
        }
    }

    void iconSheets() {
        std::map<int, std::vector<const AlbumRow*>> sheets;
        // Sheets count from 1: album 45 gives 44 / 45 + 1 = 1 and album 46 opens sheet 2.
        for (const AlbumRow& album : _albums) sheets[(album.id - 1) / kIconsPerSheet + 1].push_back(&album);
        for (const auto& [number, albums] : sheets) {
            const std::string path = fmt::format(kIconSheet, number);
            claim(path, "the album icons");
            Picture picture{path, kIconSheetWidth, kIconSheetHeight, {}, {}, {}};
            std::string body;
            for (const AlbumRow* album : albums) {
                // The cell follows from the id and not from the place in the list, so a missing id
                // leaves its cell empty and does not move the others.
                const int cell = (album->id - 1) % kIconsPerSheet;
                // Album 8 has cell 7: column 7 % 5 = 2 and row 7 / 5 = 1, so its icon starts at
                // (400, 112).
                const int x = cell % kIconColumns * kIconWidth, y = cell / kIconColumns * kIconHeight;
                picture.cuts.push_back({fmt::format("icon_{:02}", album->id), x, y, kIconWidth, kIconHeight});
                const Scene& scene = sceneOf(*album);
                const std::vector<const Person*> cast = castFor(scene, castOf(*album));
                // front() is not null here: castOf() puts the required first person there, and
                // castFor() replaces it at most with another known person.
                const std::string ring = album->type == 1   ? kSchoolRing
                                         : album->type == 3 ? cast.front()->colours.at("kit")
                                                            : kPairRing;
                body += _painter.icon(scene, cast, ring, x, y);
            }
            picture.svg = _painter.document(picture.width, picture.height, body);
            _pictures.push_back(std::move(picture));
        }
    }

    void bonusSheet() {
        claim(kBonusSheet, "the black-many bonus");
        Picture picture{kBonusSheet, kBonusSheetWidth, kBonusSheetHeight, {}, {}, {}};
        std::string body;
        for (std::size_t i = 0; i < std::size(kBonusCuts); ++i) {
            // The worth both names the cut and is printed on the plate. The plate is 104 wide and
            // starts 116 from the right edge, which leaves a margin of 12 like the one above it;
            // its text is set 64 from that edge, at the plate's middle.
            const BonusCut& cut = kBonusCuts[i];
            picture.cuts.push_back(
                {fmt::format("bonus_{}", cut.worth), cut.x, cut.y, int(kSceneWidth), int(kSceneHeight)});
            const Scene& scene = _rules.scene(_rules.bonus[i]);
            // There is no album behind these pictures, so the cast starts empty and only slots
            // with a fixed person are filled.
            body += _painter.scene(scene, castFor(scene, {}), cut.x, cut.y, 1, 1);
            // What the picture is worth, on a plate in its top right corner.
            body += fmt::format(
                R"~(<rect x="{}" y="{}" width="104" height="50" rx="25" fill="{}" class="ink" style="stroke-width: 5"/>)~"
                R"~(<text x="{}" y="{}" font-size="36" class="cap">+{}</text>)~",
                cut.x + kSceneWidth - 116, cut.y + 12, kBonusPlate, cut.x + kSceneWidth - 64, cut.y + 50, cut.worth);
        }
        picture.svg = _painter.document(picture.width, picture.height, body);
        _pictures.push_back(std::move(picture));
    }

    void preloaded() {
        claim(kPreloaded, "the race's preloaded picture");
        Picture picture{kPreloaded, kPreloadedSide, kPreloadedSide, {}, {}, {}};
        // Scaled by 128 / 56, about 2.29, so that 56 units of the piece fill the square; it is
        // centred and set 2 lower.
        picture.svg = _painter.document(
            picture.width, picture.height,
            fmt::format(R"~(<use href="#album-book" transform="translate({0} {1}) scale({2})"/>)~",
                        num(kPreloadedSide / 2.0), num(kPreloadedSide / 2.0 + 2), num(kPreloadedSide / 56.0)));
        _pictures.push_back(std::move(picture));
    }

    void itemSheets() {
        // Works like the album sheets, except that the drawing depends on the item and not on a
        // scene.
        std::map<std::string, std::vector<const ItemRow*>> sheets;
        for (const ItemRow& item : _items) {
            claim(item.file, "the item pictures");
            sheets[item.file].push_back(&item);
        }
        for (const auto& [path, items] : sheets) {
            Picture picture{path, 0, 0, {}, {}, {}};
            std::string body;
            for (const ItemRow* item : items) {
                const Cut& cut = item->cut;
                picture.cuts.push_back(cut);
                // Dividing by the double keeps fractions, so a cut smaller than 128 is scaled down
                // and not reduced to 0.
                const double sx = cut.width / kItemSide, sy = cut.height / kItemSide;
                auto key = _keys.find(item->id);
                auto owner = _people.find(item->value);
                // A notebook needs all three: no key of its own in the sources, a target of 1 and
                // a value that is a known person. An item with a key is drawn as its article even
                // if the rest fits.
                if (key == _keys.end() && item->target == 1 && owner != _people.end()) {
                    body += _painter.notebook(owner->second, cut.x, cut.y, sx, sy);
                } else {
                    // Without a key the name is empty, so article() falls back to the tag with the
                    // first letter of the item's name.
                    const std::string piece = key == _keys.end() ? "" : "article-" + key->second;
                    body += _painter.article(piece, item->name, cut.x, cut.y, sx, sy);
                }
            }
            checkApart(path, picture.cuts, "items");
            // No least height is asked for, so the sheet ends at its lowest cut, while its width
            // is at least 1024.
            std::tie(picture.width, picture.height) = extent(picture.cuts, kSheetSide, 0);
            picture.svg = _painter.document(picture.width, picture.height, body);
            _pictures.push_back(std::move(picture));
        }
    }

    // Refers to the caller's rules, which have to outlive the plan, as do the parts and props that
    // the painter refers to.
    const Rules& _rules;
    // Casts hold pointers into this map, so nothing may be erased from it while sheets are being
    // planned.
    std::map<int, Person> _people;
    Painter _painter;
    std::vector<AlbumRow> _albums;
    std::vector<ItemRow> _items;
    std::map<int, std::string> _keys;            // item id to its key in the sources
    // Shared by all kinds of sheets, so an item that names an album's picture is found out as
    // well.
    std::map<std::string, std::string> _owners;  // picture to what it is for
    std::vector<Picture> _pictures;
};

}  // namespace

// Throws a PackError at the first mistake in the sources or the master data, before anything is
// rendered. The result is sorted by path.
std::vector<Picture> buildAlbums(const fs::path& content, const MasterFiles& master, unsigned jobs) {
    // The parts come first because both the looks and the rules are read against them.
    const people::RunnerParts parts = people::readRunnerParts(content / "people" / "runner.svg");
    const people::LookSources looks = people::readLooks(content / "people" / "people.json", parts);
    const Props props = readProps(content / "albums" / "props.svg");
    const Rules rules = readRules(content / "albums" / "scenes.json", props, parts);
    // The plan is a temporary that refers to the locals above. The pictures are moved out of it by
    // value, so nothing of it is needed afterwards.
    std::vector<Picture> pictures = Plan(content, master, parts, looks, props, rules).pictures();
    renderPictures(pictures, jobs);
    // Puts the three kinds of sheets into one order that depends only on their paths, not on the
    // steps of the plan.
    std::sort(pictures.begin(), pictures.end(), [](const Picture& a, const Picture& b) { return a.path < b.path; });
    return pictures;
}

void packAlbums(const fs::path& content, unsigned jobs, std::map<std::string, std::string>& outputs,
                std::map<std::string, ArchiveEntries>& archives, std::vector<std::string>& faults) {
    std::error_code error;
    // A content folder without albums is not a fault. The error code keeps a path that cannot be
    // read from throwing here.
    if (!fs::is_directory(content / "albums", error)) return;
    auto json = archives.find("json");
    if (json == archives.end()) return;  // the master data's own fault says why
    std::vector<Picture> pictures;
    try {
        // Only a PackError becomes a fault for the caller's list; other exceptions pass through.
        pictures = buildAlbums(content, json->second, jobs);
    } catch (const PackError& fault) {
        faults.push_back(fault.what());
        return;
    }
    // Reached only with all pictures built, so after a fault above, `outputs` and `archives` are
    // as they were.
    placePictures(pictures, "the albums and items", jobs, outputs, archives, faults);
}

}  // namespace pack
