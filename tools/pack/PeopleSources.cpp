/*
 * Reads and checks what the people are drawn from: the SVG parts library, the JSON of looks and
 * the rows of the master data. readRunnerParts has to run first, because readLooks checks the part
 * names of the looks against its result; readMasterRows stands alone. The SVG text goes through
 * GMarkup and then through a small tag scanner that keeps byte offsets, so that parts can be
 * copied out exactly as written. Bad input ends in an error that names the file and, where it can,
 * the line or row.
 */
#include "PeopleSources.h"

#include <fmt/format.h>
#include <glib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>
#include <set>

#include "MasterDataJson.h"
#include "Sheet.h"

namespace pack::people {
namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& path) {
    // Binary mode keeps the bytes as they are in the file, so offsets and line counts match it.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw PackError(fmt::format("{}: cannot read", path.string()));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// GMarkup checks that the file is well-formed XML and says where it is not.
void checkWellFormed(const std::string& text, const std::string& file) {
    // A parser without callbacks collects nothing; only the verdict is wanted. end_parse is needed
    // as well, since a text that stops inside an element is noticed only there. It is skipped when
    // the first call has failed.
    GMarkupParser parser{};
    GMarkupParseContext* context =
        g_markup_parse_context_new(&parser, G_MARKUP_PREFIX_ERROR_POSITION, nullptr, nullptr);
    GError* error = nullptr;
    bool ok = g_markup_parse_context_parse(context, text.data(), static_cast<gssize>(text.size()), &error) &&
              g_markup_parse_context_end_parse(context, &error);
    g_markup_parse_context_free(context);
    if (!ok) {
        // The message belongs to `error`, so it is copied before that is freed.
        std::string message = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        throw PackError(fmt::format("{}: does not parse: {}", file, message));
    }
}

int lineAt(const std::string& text, std::size_t offset) {
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

struct Attribute {
    std::string name, value;
    // Including the space lets the span be cut out without leaving a gap: `g id="a" fill="b"`
    // without its id becomes `g fill="b"`.
    std::size_t begin = 0, end = 0;  // the attribute's span in the text, leading space included
};

struct Tag {
    std::string name;
    std::vector<Attribute> attributes;
    std::size_t begin = 0, end = 0;  // '<' to just past '>'
    bool closing = false, empty = false;

    // The pointer leads into this tag's own list and lasts as long as the tag stays where it is.
    const Attribute* find(const std::string& key) const {
        for (const Attribute& a : attributes)
            if (a.name == key) return &a;
        return nullptr;
    }
};

// The tags of a well-formed file in order, comments and declarations skipped.
// Enough XML for the parts library, which GMarkup has already checked.
std::vector<Tag> scanTags(const std::string& text) {
    // The text must have passed checkWellFormed. The searches below take it for granted that a tag
    // has its end, and an attribute its equals sign and both quotes.
    std::vector<Tag> tags;
    std::size_t at = 0;
    while ((at = text.find('<', at)) != std::string::npos) {
        // Tested before the other declarations, because a comment may hold whole tags and ends
        // only at its own closing mark, not at the first '>'.
        if (text.compare(at, 4, "<!--") == 0) {
            at = text.find("-->", at);
            if (at == std::string::npos) break;
            at += 3;
            continue;
        }
        if (text.compare(at, 2, "<?") == 0 || text.compare(at, 2, "<!") == 0) {
            at = text.find('>', at);
            if (at == std::string::npos) break;
            ++at;
            continue;
        }
        Tag tag;
        tag.begin = at;
        std::size_t p = at + 1;
        if (text[p] == '/') {
            tag.closing = true;
            ++p;
        }
        std::size_t nameEnd = text.find_first_of(" \t\r\n/>", p);
        tag.name = text.substr(p, nameEnd - p);
        p = nameEnd;
        while (p < text.size()) {
            // Remembered before the spaces are skipped; this becomes the start of the attribute's
            // span.
            std::size_t spaceStart = p;
            while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
            if (text[p] == '>') {
                ++p;
                break;
            }
            if (text[p] == '/') {
                // An empty element has no closing tag to come, so readRunnerParts must not put it
                // on its stack.
                tag.empty = true;
                p = text.find('>', p) + 1;
                break;
            }
            Attribute a;
            a.begin = spaceStart;
            // XML allows spaces around the equals sign, so the name is trimmed at its end and the
            // quote is looked for from the sign on.
            std::size_t eq = text.find('=', p);
            a.name = text.substr(p, eq - p);
            while (!a.name.empty() && std::isspace(static_cast<unsigned char>(a.name.back()))) a.name.pop_back();
            std::size_t quote = text.find_first_of("\"'", eq);
            // The value ends at the same kind of quote that opened it, so the other kind may stand
            // inside. Entities are left as written.
            std::size_t close = text.find(text[quote], quote + 1);
            a.value = text.substr(quote + 1, close - quote - 1);
            p = close + 1;
            a.end = p;
            tag.attributes.push_back(std::move(a));
        }
        tag.end = p;
        // Going on after the whole tag keeps its attribute values from being searched for tags.
        at = p;
        tags.push_back(std::move(tag));
    }
    return tags;
}

// Takes two numbers parted by spaces or commas: "12,34" and "12 34" both give {12, 34}. With "12"
// alone the second round finds no digits and throws. from_chars does not depend on the locale, so
// the decimal mark is a point everywhere.
Point parsePoint(const std::string& file, const std::string& what, const std::string& text) {
    double values[2];
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (double& v : values) {
        while (p < end && (*p == ' ' || *p == ',')) ++p;
        auto [next, error] = std::from_chars(p, end, v);
        if (error != std::errc()) throw PackError(fmt::format("{}: {}=\"{}\" is not two numbers", file, what, text));
        p = next;
    }
    return {values[0], values[1]};
}

std::string lower(std::string text) {
    // tolower is undefined for negative values, which a plain char can have, hence the cast.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// Takes the six-digit form only, so "#fff" gives nothing. The result is in lower case, "#FFcc00"
// becoming "#ffcc00", so that equal colours are equal strings; the palette check and recolouring
// by colour rest on that.
std::optional<std::string> parseColour(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    for (std::size_t i = 1; i < 7; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    return lower(text);
}

// Throws instead of returning an empty part, so readRunnerParts can also use it as a plain test of
// presence. The reference points into this library.
const Part& RunnerParts::part(const std::string& id) const {
    auto found = parts.find(id);
    if (found == parts.end()) throw PackError(fmt::format("{}: no part \"{}\"", file.string(), id));
    return found->second;
}

// Walks the tags once with a stack of the open elements. A part is recognised at its opening tag
// but stored at its closing tag, when its full span in the text is known.
RunnerParts readRunnerParts(const fs::path& svg) {
    const std::string file = svg.string();
    const std::string text = readText(svg);
    checkWellFormed(text, file);
    const std::vector<Tag> tags = scanTags(text);

    RunnerParts library;
    library.file = svg;
    struct Open {
        const Tag* tag;
        bool part;  // a group directly inside <defs>
    };
    // The stack points into `tags`, which is const and does not move while the walk lasts.
    std::vector<Open> stack;
    int defsDepth = -1;  // depth of the open <defs>, -1 outside
    bool inPalette = false;
    for (const Tag& tag : tags) {
        if (tag.closing) {
            if (stack.empty()) break;
            Open open = stack.back();
            stack.pop_back();
            // The text of every style element is joined in file order.
            if (open.tag->name == "style") library.style += text.substr(open.tag->end, tag.begin - open.tag->end);
            if (open.tag->name == "defs") defsDepth = -1;
            if (open.part) {
                // Cannot be null: `part` is set only after the opening tag was found to have an
                // id.
                const Attribute* id = open.tag->find("id");
                if (id->value == "palette") inPalette = false;
                Part part;
                const std::string where = fmt::format("{}:{}", file, lineAt(text, open.tag->begin));
                // The group as written, less its id: a picture may hold many copies.
                part.markup =
                    text.substr(open.tag->begin, id->begin - open.tag->begin) + text.substr(id->end, tag.end - id->end);
                if (const Attribute* a = open.tag->find("data-pivot"))
                    part.pivot = parsePoint(where, a->name, a->value);
                if (const Attribute* a = open.tag->find("data-band")) part.band = parsePoint(where, a->name, a->value);
                // emplace leaves an existing entry alone and reports it, so a repeated id stops
                // the reading instead of replacing the first part.
                if (!library.parts.emplace(id->value, std::move(part)).second)
                    throw PackError(fmt::format("{}:{}: part \"{}\" appears twice", file, lineAt(text, open.tag->begin),
                                                id->value));
            }
            continue;
        }
        // Only the outermost element counts; the values on a nested svg are ignored.
        if (stack.empty() && tag.name == "svg") {
            if (const Attribute* a = tag.find("data-ground")) library.ground = parsePoint(file, a->name, a->value);
            if (const Attribute* a = tag.find("data-head")) library.head = parsePoint(file, a->name, a->value);
            if (const Attribute* a = tag.find("data-eye")) library.eye = parsePoint(file, a->name, a->value);
            if (const Attribute* a = tag.find("data-brow")) library.brow = parsePoint(file, a->name, a->value);
        }
        // Looked at before the palette group itself switches the flag on, so only tags inside the
        // group count as swatches.
        if (inPalette) {
            const Attribute* role = tag.find("data-role");
            const Attribute* fill = tag.find("fill");
            if (role) {
                std::optional<std::string> colour = fill ? parseColour(fill->value) : std::nullopt;
                if (!colour)
                    throw PackError(fmt::format("{}:{}: the swatch of role \"{}\" needs a fill \"#rrggbb\"", file,
                                                lineAt(text, tag.begin), role->value));
                // Person::recolour goes from a library colour to a person's colour. If hair and
                // shoe had the same colour here, it could hold only one answer for both, so
                // colours must differ between roles.
                for (const auto& [other, used] : library.roles)
                    if (used == *colour)
                        throw PackError(fmt::format("{}:{}: roles \"{}\" and \"{}\" share the colour {}", file,
                                                    lineAt(text, tag.begin), other, role->value, *colour));
                library.roles[role->value] = *colour;
            }
        }
        bool part = false;
        // The depth of <defs> is taken before it is pushed. In svg, defs, g it is 1, and the group
        // is met with 2 elements open, which is 1 + 1. A group inside that group meets 3 and stays
        // part of its parent's markup.
        if (defsDepth >= 0 && static_cast<int>(stack.size()) == defsDepth + 1 && tag.name == "g") {
            const Attribute* id = tag.find("id");
            if (!id || id->value.empty())
                throw PackError(fmt::format("{}:{}: a group in <defs> has no id", file, lineAt(text, tag.begin)));
            // A self-closed group has no closing tag at which it could be stored, so it does not
            // become a part.
            part = !tag.empty;
            if (id->value == "palette") inPalette = true;
        }
        if (tag.name == "defs" && !tag.empty) defsDepth = static_cast<int>(stack.size());
        if (!tag.empty) stack.push_back({&tag, part});
    }
    if (library.roles.empty()) throw PackError(fmt::format("{}: no palette group with data-role swatches", file));
    // Checked at loading, so that a missing swatch or part is reported before any picture is
    // drawn.
    for (const char* role : {"skin", "skin-shade", "hair", "hair-shade", "hair-shine", "eye", "cheek", "mouth", "kit",
                             "kit-shade", "kit-light", "shorts", "bib", "band", "accent", "shoe"}) {
        if (!library.roles.contains(role))
            throw PackError(fmt::format("{}: the palette has no swatch of role \"{}\"", file, role));
    }
    // Holds no hair styles: which of those are needed depends on the people, and readLooks checks
    // them.
    for (const char* id :
         {"head",       "cheeks",     "torso",      "bib",         "shorts",       "shoe",        "hand",
          "fist",       "wave-marks", "sweat",      "speed-lines", "emblem-1",     "emblem-2",    "emblem-3",
          "pattern-1",  "pattern-2",  "pattern-3",  "star",        "sparkle",      "burst",       "band-headband",
          "band-plain", "eye-shut",   "eye-tired",  "brow-set",    "brow-worried", "mouth-smile", "mouth-grin",
          "mouth-set",  "mouth-open", "mouth-shout"}) {
        library.part(id);
    }
    return library;
}

// The poses a card may name in the JSON; readLooks refuses others. "stand" and the run frames,
// which Artist::runner also takes, are not among them.
const std::vector<std::string>& poseNames() {
    static const std::vector<std::string> names = {"wave", "cheer", "fist", "run", "hop", "hips", "point", "shy"};
    return names;
}

// Likewise for faces: "tired" can be drawn but not given to a card.
const std::vector<std::string>& faceNames() {
    static const std::vector<std::string> names = {"smile", "joy", "wink", "set", "dare", "shout"};
    return names;
}

LookSources readLooks(const fs::path& json, const RunnerParts& parts) {
    const picojson::value root = md::readSource(json);
    const md::Node top(root, json.string());
    LookSources looks;
    looks.file = json;

    // Reads the value after the check, so it relies on node.fail not returning.
    auto colour = [](const md::Node& node, const std::string& key) {
        std::optional<std::string> c = parseColour(node.text(key));
        if (!c) node.fail(key, "must be a colour \"#rrggbb\"");
        return *c;
    };
    // Looks up the prefixed name but returns the bare one: "bob" is checked as "hair-bob" and
    // stored as "bob". Whoever uses it has to add the prefix again.
    auto partName = [&](const md::Node& node, const std::string& key, const std::string& prefix) {
        std::string name = node.text(key);
        if (!parts.has(prefix + name))
            node.fail(key, fmt::format("names \"{}\", but {} has no part \"{}{}\"", name,
                                       parts.file.filename().string(), prefix, name));
        return name;
    };
    auto oneOf = [](const md::Node& node, const std::string& key, const std::vector<std::string>& names) {
        std::string name = node.text(key);
        if (std::find(names.begin(), names.end(), name) == names.end())
            node.fail(key, fmt::format("is \"{}\", not one of {}", name, fmt::join(names, ", ")));
        return name;
    };

    for (const md::Node& node : top.list("schools")) {
        int id = node.integer("id", 1, 99);
        if (!looks.schools.emplace(id, SchoolKit{colour(node, "kit"), colour(node, "shorts")}).second)
            node.fail("id", fmt::format("{} appears twice", id));
    }
    if (looks.schools.empty()) top.fail("schools", "must give the kit of every school");
    for (const md::Node& node : top.list("rarities")) {
        int rarity = node.integer("rarity", 1, 5);
        RarityStyle style;
        // The frame is either the word "rainbow" or a colour, and code that uses it must test for
        // the word first.
        style.frame = node.text("frame");
        if (style.frame != "rainbow") style.frame = colour(node, "frame");
        style.back = colour(node, "back");
        style.rays = node.flag("rays");
        style.sparkles = node.integer("sparkles", 0, 12);
        if (!looks.rarities.emplace(rarity, style).second) node.fail("rarity", fmt::format("{} appears twice", rarity));
    }
    // With the range check above, this makes the table complete for 1 to 5, the same range
    // readMasterRows allows for a card.
    for (int rarity = 1; rarity <= 5; ++rarity)
        if (!looks.rarities.contains(rarity)) top.fail("rarities", fmt::format("has no entry for rarity {}", rarity));
    // Kept in file order, so moving an entry changes the look found at a given index.
    for (const md::Node& node : top.list("cards"))
        looks.cards.push_back({oneOf(node, "pose", poseNames()), oneOf(node, "face", faceNames())});
    if (looks.cards.empty()) top.fail("cards", "must hold at least one look");
    looks.balloons = top.texts("balloons");
    if (looks.balloons.size() != 2) top.fail("balloons", "must hold the words of reaction types 1 and 2");
    const md::Node captions = top.child("captions");
    looks.skillCaption = captions.text("skill");
    looks.rivalCaption = captions.text("rival");

    const std::set<std::string> bands = {"headband", "plain", "none"};
    const std::set<std::string> extras = {"freckles", "glasses", "ribbon", "clip"};
    for (const md::Node& node : top.list("people")) {
        Look look;
        look.person = node.integer("id", 1, 999);
        look.hair = partName(node, "hair", "hair-");
        look.eyes = partName(node, "eyes", "eye-");
        look.brows = partName(node, "brows", "brow-");
        look.mouth = partName(node, "mouth", "mouth-");
        look.band = node.text("band");
        if (!bands.contains(look.band)) node.fail("band", "must be \"headband\", \"plain\" or \"none\"");
        look.extras = node.texts("extras");
        for (const std::string& extra : look.extras)
            if (!extras.contains(extra))
                node.fail("extras", fmt::format("names \"{}\", not one of freckles, glasses, ribbon, clip", extra));
        look.hairColour = colour(node, "hair_colour");
        look.skin = colour(node, "skin");
        look.eyeColour = colour(node, "eye_colour");
        look.cheek = colour(node, "cheek");
        look.accent = colour(node, "accent");
        // "kit" is kept as a word, since the entry does not say which school the person belongs
        // to.
        look.bandColour = node.text("band_colour");
        if (look.bandColour != "kit") look.bandColour = colour(node, "band_colour");
        look.shout = node.text("shout");
        if (look.shout.empty()) node.fail("shout", "must say something");
        if (!looks.people.emplace(look.person, look).second)
            node.fail("id", fmt::format("{} appears twice", look.person));
    }
    return looks;
}

namespace {

// Entries are found by their exact name. picojson reports failure through the returned text, empty
// meaning success; well-formed JSON that is not an array is refused too.
picojson::array rowsOf(const MasterFiles& files, const std::string& entry) {
    auto found = files.find(entry);
    if (found == files.end()) throw PackError(fmt::format("master data: no {} to draw the people from", entry));
    picojson::value value;
    std::string error = picojson::parse(value, found->second);
    if (!error.empty() || !value.is<picojson::array>())
        throw PackError(fmt::format("master data: {} is not a list of rows", entry));
    return value.get<picojson::array>();
}

}  // namespace

MasterRows readMasterRows(const MasterFiles& files) {
    MasterRows rows;
    const std::string cards = "json/datas/json_character_datas.json";
    const picojson::array cardRows = rowsOf(files, cards);
    for (std::size_t i = 0; i < cardRows.size(); ++i) {
        // The row number goes into the node so that an error can say which row it is about.
        const md::Node node(cardRows[i], cards, fmt::format("[{}]", i));
        CardRow card;
        card.id = node.integer("id", 1, 99999);
        card.person = node.integer("name_index", 1, 999);
        card.school = node.integer("school_index", 1, 99);
        card.rarity = node.integer("rare", 1, 5);
        card.run = node.text("img_name");
        card.stand = node.text("stand_img_name");
        card.face = node.text("face_img_name");
        // 0 to 63 covers 8 columns by 8 rows: by the rule of FaceCell, 63 is column 7, row 7.
        card.faceIndex = node.integer("face_img_index", 0, 63);
        card.homeFace = node.text("face_home_img_name");
        card.cutIn = node.text("ktin_img_name");
        rows.cards.push_back(std::move(card));
    }
    // Puts the cards in id order whatever the order of the file. "First card" and "n-th card" of a
    // person are to be understood in this order.
    std::sort(rows.cards.begin(), rows.cards.end(), [](const CardRow& a, const CardRow& b) { return a.id < b.id; });

    const std::string people = "json/datas/json_character_common_datas.json";
    const picojson::array personRows = rowsOf(files, people);
    for (std::size_t i = 0; i < personRows.size(); ++i) {
        const md::Node node(personRows[i], people, fmt::format("[{}]", i));
        PersonRow person;
        person.id = node.integer("id", 1, 999);
        person.name = node.text("name");
        // Keys are matched letter for letter, so this one has to stay spelled as it is in the
        // data.
        person.raceFace = node.text("rece_icon_name");
        // A later row with the same id replaces the earlier one, unlike in readLooks, where a
        // repeated id is an error.
        rows.people[person.id] = std::move(person);
    }

    const std::string reactions = "json/datas/json_reaction_datas.json";
    const picojson::array reactionRows = rowsOf(files, reactions);
    for (std::size_t i = 0; i < reactionRows.size(); ++i) {
        const md::Node node(reactionRows[i], reactions, fmt::format("[{}]", i));
        rows.reactions.push_back({node.integer("reaction_type", 0, 99), node.integer("serif_img_index", 0, 11)});
    }
    return rows;
}

}  // namespace pack::people
