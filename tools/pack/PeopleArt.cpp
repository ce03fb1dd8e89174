/*
 * Writes the SVG text of the people's pictures; rendering it is left to others. resolvePeople
 * joins rows, looks and school kits into persons with their colours. A pose is a set of joint
 * points and a face a set of library part names, and figure turns the two into one runner in the
 * library's own cell, which figureAt scales and places. The picture methods lay such runners and
 * decorations into a Doc, clip each cell, record the cuts and wrap the whole with document.
 */
#include "PeopleArt.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace pack::people {

// Six significant digits and no trailing zeros. Tiny values become a plain 0, so that rounding
// residue from a cosine is not printed as 6.12323e-17, nor a small negative as "-0".
std::string num(double v) {
    if (std::abs(v) < 0.0005) v = 0;
    return fmt::format("{:.6g}", v);
}

// Apply it once: a second pass would escape the ampersands of the first. Going byte by byte suits
// UTF-8, because the four characters are ASCII and do not occur inside longer sequences.
std::string escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

namespace {

// Several literal strings further down repeat this colour as #3b2a45, so a change here has to be
// made there too.
constexpr const char* kInk = "#3b2a45";
constexpr const char* kWhite = "#ffffff";
constexpr const char* kStarYellow = "#ffe14d";
// The colours of the rarest frame, round the card.
constexpr const char* kRainbow[] = {"#ff6b6b", "#ffb84d", "#ffe14d", "#6bdc7a", "#5ab8ff", "#a98bff", "#ff7ad9"};

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// Expects "#rrggbb" and reads two digits at offsets 1, 3 and 5. A shorter form such as "#abc"
// makes the standard library throw.
Rgb toRgb(const std::string& hex) {
    auto at = [&](std::size_t i) { return std::stoi(hex.substr(i, 2), nullptr, 16); };
    return {at(1), at(3), at(5)};
}

// t runs from 0, all a, to 1, all b, and has to stay in that range to keep two digits per channel.
// mix("#000000", "#ffffff", 0.25) rounds 63.75 to 64 and gives "#404040".
std::string mix(const std::string& a, const std::string& b, double t) {
    Rgb x = toRgb(a), y = toRgb(b);
    auto blend = [t](int p, int q) { return static_cast<int>(std::lround(p + (q - p) * t)); };
    return fmt::format("#{:02x}{:02x}{:02x}", blend(x.r, y.r), blend(x.g, y.g), blend(x.b, y.b));
}

// The cast is needed because isxdigit is undefined for the negative values a plain char can hold.
bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Swaps every "#rrggbb" of `map` in `markup`; other colours stay.
std::string recolour(const std::string& markup, const std::map<std::string, std::string>& map) {
    std::string out;
    out.reserve(markup.size());
    for (std::size_t i = 0; i < markup.size(); ++i) {
        // Takes exactly six hex digits. An eight-digit colour fails the last test and passes
        // through unchanged. The length test comes first, so that the iterators stay inside the
        // text.
        if (markup[i] == '#' && i + 7 <= markup.size() &&
            std::all_of(markup.begin() + i + 1, markup.begin() + i + 7, isHex) &&
            (i + 7 == markup.size() || !isHex(markup[i + 7]))) {
            std::string key = markup.substr(i, 7);
            // The lookup is in lower case, so the keys of `map` have to be lower case for a colour
            // to be found.
            for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            auto found = map.find(key);
            if (found != map.end()) {
                out += found->second;
                // These six and the loop's own step skip the seven characters. The replacement is
                // not scanned again, so when red maps to blue and blue to green, a red part ends
                // up blue.
                i += 6;
                continue;
            }
        }
        out += markup[i];
    }
    return out;
}

// The characters of a UTF-8 text, each as its own string.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The first byte tells the length: "ー" begins with 0xe3, which is below 0xf0, and takes
        // three bytes. The text has to be valid UTF-8, and a combining mark counts as a character
        // of its own.
        std::size_t length = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
        out.push_back(text.substr(i, length));
        i += length;
    }
    return out;
}

// Text written top to bottom, one character under the next, centred on x
// and on the span [top, top + height). Long marks turn to run downwards;
// small kana sit in the upper right of their square.
std::string verticalText(const std::string& text, double x, double top, double height, double size,
                         const std::string& cls) {
    static const std::vector<std::string> turned = {"ー", "〜", "～", "…", "―"};
    static const std::vector<std::string> small = {"ぁ", "ぃ", "ぅ", "ぇ", "ぉ", "っ", "ゃ", "ゅ", "ょ",
                                                   "ァ", "ィ", "ゥ", "ェ", "ォ", "ッ", "ャ", "ュ", "ョ"};
    const std::vector<std::string> glyphs = characters(text);
    // Each character takes its size plus 4%. Five at size 34 have a step of 35.36 and fill 176.8;
    // in a span of 212 that starts at 12, the column begins at 12 + 17.6 = 29.6. A text too long
    // for the span runs over equally at both ends.
    const double step = size * 1.04;
    const double y0 = top + (height - step * static_cast<double>(glyphs.size())) / 2;
    std::string out;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const std::string& g = glyphs[i];
        const double centre = y0 + step * (static_cast<double>(i) + 0.5);
        // SVG places text by its baseline, so the baseline goes 0.36 of the size below the centre
        // for the glyph to look centred.
        const double baseline = centre + size * 0.36;
        // A long mark turns about the centre of its square and not about its baseline, which keeps
        // it in the column.
        if (std::find(turned.begin(), turned.end(), g) != turned.end()) {
            out +=
                fmt::format(R"~(<text x="{}" y="{}" font-size="{}" class="{}" transform="rotate(90 {} {})">{}</text>)~",
                            num(x), num(baseline), num(size), cls, num(x), num(centre), escape(g));
        } else if (std::find(small.begin(), small.end(), g) != small.end()) {
            out += fmt::format(R"~(<text x="{}" y="{}" font-size="{}" class="{}">{}</text>)~", num(x + size * 0.14),
                               num(baseline - size * 0.14), num(size), cls, escape(g));
        } else {
            out += fmt::format(R"~(<text x="{}" y="{}" font-size="{}" class="{}">{}</text>)~", num(x), num(baseline),
                               num(size), cls, escape(g));
        }
    }
    return out;
}

// Definitions and body of one picture; clip paths get ids unique in it.
struct Doc {
    std::string defs, body;
    // Clips and gradients draw on the same counter, so the ids of a picture may run clip0, grad1,
    // clip2, and none comes twice.
    int next = 0;

    // Adds the definition to defs and returns the bare id, which clipped() turns into a reference.
    // Coordinates are those of the whole picture.
    std::string clipRect(double x, double y, double w, double h, double r = 0) {
        std::string id = fmt::format("clip{}", next++);
        defs += fmt::format(R"~(<clipPath id="{}"><rect x="{}" y="{}" width="{}" height="{}" rx="{}"/></clipPath>)~",
                            id, num(x), num(y), num(w), num(h), num(r));
        return id;
    }
    std::string clipCircle(double cx, double cy, double r) {
        std::string id = fmt::format("clip{}", next++);
        defs += fmt::format(R"~(<clipPath id="{}"><circle cx="{}" cy="{}" r="{}"/></clipPath>)~", id, num(cx), num(cy),
                            num(r));
        return id;
    }
    // A gradient along x1 y1 x2 y2 (fractions of the shape's box) through `colours`.
    std::string gradient(const std::vector<std::string>& colours, double x1, double y1, double x2, double y2) {
        // The id comes back bare, so a caller has to wrap it as url(#id) before using it as a fill
        // or stroke.
        std::string id = fmt::format("grad{}", next++);
        defs += fmt::format(R"~(<linearGradient id="{}" x1="{}" y1="{}" x2="{}" y2="{}">)~", id, num(x1), num(y1),
                            num(x2), num(y2));
        for (std::size_t i = 0; i < colours.size(); ++i) {
            // Spreads the colours evenly: three lie at 0, 0.5 and 1. A single colour is handled
            // apart, as it would divide by zero.
            double at = colours.size() == 1 ? 0 : static_cast<double>(i) / static_cast<double>(colours.size() - 1);
            defs += fmt::format(R"~(<stop offset="{}" stop-color="{}"/>)~", num(at), colours[i]);
        }
        defs += "</linearGradient>";
        return id;
    }
};

// The clip applies outside any transform within `content`, so the content must already be placed
// in the picture's coordinates.
std::string clipped(const std::string& id, const std::string& content) {
    return fmt::format(R"~(<g clip-path="url(#{})">{}</g>)~", id, content);
}

// Scaling happens about the content's own origin, which lands on (x, y). A part drawn round its
// origin therefore ends up centred there.
std::string placed(double x, double y, double scale, const std::string& content) {
    return fmt::format(R"~(<g transform="translate({} {}) scale({})">{}</g>)~", num(x), num(y), num(scale), content);
}

// Wedges of light from (cx, cy), every other one of `count` filled.
std::string rays(double cx, double cy, double reach, int count, const std::vector<std::string>& colours,
                 double opacity) {
    std::string out;
    // A full turn holds 2 * count wedges, half of them left open. With a count of 18 each is 10
    // degrees wide and a new one starts every 20.
    const double wedge = 2 * std::numbers::pi / (2.0 * count);
    for (int i = 0; i < count; ++i) {
        // Angle -90 degrees points straight up, since y grows downwards, so the first wedge has an
        // edge there.
        double a = 2 * wedge * i - std::numbers::pi / 2;
        out += fmt::format(R"~(<path d="M{} {} L{} {} L{} {} Z" fill="{}" fill-opacity="{}"/>)~", num(cx), num(cy),
                           num(cx + reach * std::cos(a)), num(cy + reach * std::sin(a)),
                           num(cx + reach * std::cos(a + wedge)), num(cy + reach * std::sin(a + wedge)),
                           colours[static_cast<std::size_t>(i) % colours.size()], num(opacity));
    }
    return out;
}

}  // namespace

// ---- people -----------------------------------------------------------------

std::map<int, Person> resolvePeople(const RunnerParts& parts, const LookSources& looks, const MasterRows& rows) {
    std::map<int, Person> people;
    for (const auto& [id, row] : rows.people) {
        // Stands for a person who has no card, so looks.schools must hold at least one school. For
        // the others the first card in row order decides, whatever later cards say.
        int school = looks.schools.begin()->first;
        for (const CardRow& card : rows.cards) {
            if (card.person == id) {
                school = card.school;
                break;
            }
        }
        people.emplace(id, resolvePerson(parts, looks, row, school));
    }
    return people;
}

// Fills two maps: `colours` leads from a role such as "hair" to the person's colour, `recolour`
// from the colour drawn in the library to that same colour. A missing look or kit throws
// PackError, naming the person.
Person resolvePerson(const RunnerParts& parts, const LookSources& looks, const PersonRow& row, int school) {
    auto look = looks.people.find(row.id);
    if (look == looks.people.end())
        throw PackError(fmt::format("{}: no look for person {} ({})", looks.file.string(), row.id, row.name));
    auto kit = looks.schools.find(school);
    if (kit == looks.schools.end())
        throw PackError(
            fmt::format("{}: no kit for school {} of person {} ({})", looks.file.string(), school, row.id, row.name));
    Person person;
    person.id = row.id;
    person.name = row.name;
    person.school = school;
    person.look = look->second;
    const Look& l = person.look;
    std::map<std::string, std::string>& c = person.colours;
    c = parts.roles;  // what people.json leaves alone keeps the library's colour
    c["skin"] = l.skin;
    // Shades and highlights are mixed from the base colour, so a look gives one colour each for
    // skin and hair, and a school one for its kit.
    c["skin-shade"] = mix(l.skin, "#c98a6a", 0.3);
    c["hair"] = l.hairColour;
    c["hair-shade"] = mix(l.hairColour, kInk, 0.45);
    c["hair-shine"] = mix(l.hairColour, kWhite, 0.35);
    c["eye"] = l.eyeColour;
    c["cheek"] = l.cheek;
    c["kit"] = kit->second.kit;
    c["kit-shade"] = mix(kit->second.kit, kInk, 0.25);
    c["kit-light"] = mix(kit->second.kit, kWhite, 0.62);
    c["shorts"] = kit->second.shorts;
    // "kit" is a keyword here and not a colour; such a band follows the school.
    c["band"] = l.bandColour == "kit" ? kit->second.kit : l.bandColour;
    c["accent"] = l.accent;
    // Comes last because it copies the final colours. Library colours are the keys, so if two
    // roles were drawn in the same colour they would share one entry and the later role would win.
    for (const auto& [role, drawn] : parts.roles) person.recolour[drawn] = c[role];
    return person;
}

// ---- poses and faces --------------------------------------------------------

// Where the limbs go, in the library's cell: index 0 is the limb on the left
// of the picture. A limb runs from the body out, through a bend or not.
struct Artist::Pose {
    // The first point lies at the shoulder or hip, the last at the hand or foot. figure calls
    // back() on each list, so none may be empty.
    std::vector<Point> arm[2], leg[2];
    bool fist[2] = {false, false};
    bool wave[2] = {false, false};
    double foot[2] = {1, 1};  // the near foot is drawn larger
    double dy = 0;            // the whole body, up is negative
    // headDy adds to dy for the head and hair, down being positive. tilt is in degrees, clockwise
    // when positive.
    double headDy = 0, tilt = 0;
    double swing = 0;  // degrees the hair behind swings
    bool speedLines = false, sweat = false;
    // How far the speed lines have run in this frame; figure wraps the value at 27.
    double linesDy = 0;
};

// Holds full part names such as "eye-shut", ready for part(). Index 0 is the eye on the left of
// the picture.
struct Artist::Face {
    std::string eye[2], brows, mouth;
    bool sweat = false;
};

namespace {

// The cell is symmetric about x = 128: the shoulder at 98 is mirrored to 256 - 98 = 158, where the
// other shoulder is.
constexpr double kMirror = 256;      // x of a point seen in a mirror: kMirror - x
// Compared with the hand's y in the pose, before dy moves the body. The waving hand at 134 counts
// as raised, the crouching one at 146 does not.
constexpr double kRaisedHand = 140;  // a hand above this is raised over the head's side

// The pose seen in a mirror: left and right swap sides.
template <typename P>
P mirrored(const P& pose) {
    // The copy carries over what has no side, such as dy, headDy and sweat. The loop reads from
    // `pose`, because swapping within `out` would overwrite side 0 before side 1 is taken from it.
    P out = pose;
    for (int side = 0; side < 2; ++side) {
        out.arm[side] = pose.arm[1 - side];
        out.leg[side] = pose.leg[1 - side];
        out.fist[side] = pose.fist[1 - side];
        out.wave[side] = pose.wave[1 - side];
        out.foot[side] = pose.foot[1 - side];
        for (Point& p : out.arm[side]) p.x = kMirror - p.x;
        for (Point& p : out.leg[side]) p.x = kMirror - p.x;
    }
    // Angles change sign in a mirror: a lean to the left becomes one to the right.
    out.tilt = -pose.tilt;
    out.swing = -pose.swing;
    return out;
}

// The neutral pose, which stillPose also uses as its starting point. Both hands end at y 192, well
// below the raised limit, so both arms are drawn before the head. Like its neighbours, the helper
// takes the pose as a type parameter and so does not name Artist::Pose.
template <typename P>
P standing() {
    P p;
    p.leg[0] = {{114, 194}, {110, 226}};
    p.leg[1] = {{142, 194}, {146, 226}};
    p.arm[0] = {{98, 162}, {88, 192}};
    p.arm[1] = {{158, 162}, {168, 192}};
    return p;
}

// The four frames of a run cycle from its first two: the third and fourth
// are the first two in a mirror.
template <typename P>
std::vector<P> cycle(const P& first, const P& second) {
    // Mirroring swaps the foot sizes too, so the near leg changes side halfway through the cycle,
    // and the hair swings the other way.
    return {first, second, mirrored(first), mirrored(second)};
}

// The values are the rows of the run sheet and the indexes of kRowNames and kRowFaces, so all
// three have to keep the same order.
enum Row { kSlow = 0, kFast = 1, kNormal = 2, kGoal = 3 };

// Gives the four frames of one row. In the running rows `a` is the stride and `b` the moment when
// the legs pass, and cycle adds their mirror images. The default branch serves kGoal and would
// serve any other number as well.
template <typename P>
std::vector<P> runCycle(int row) {
    P a, b;
    switch (row) {
        case kSlow:
            a.leg[0] = {{113, 194}, {110, 227}};
            a.leg[1] = {{143, 194}, {148, 221}};
            // Size stands in for depth: the foot at 1.06 seems near, the one at 0.92 further off.
            a.foot[0] = 1.06, a.foot[1] = 0.92;
            a.arm[0] = {{98, 162}, {92, 178}, {90, 192}};
            a.arm[1] = {{158, 162}, {166, 176}, {168, 190}};
            a.headDy = 6, a.tilt = -3, a.swing = 3, a.sweat = true;
            b.leg[0] = {{114, 194}, {113, 227}};
            b.leg[1] = {{142, 194}, {144, 225}};
            b.foot[1] = 0.98;
            b.arm[0] = {{98, 162}, {90, 192}};
            b.arm[1] = {{158, 162}, {168, 192}};
            b.headDy = 5, b.dy = -1, b.sweat = true;
            return cycle(a, b);
        case kFast:
            a.leg[0] = {{112, 194}, {106, 212}, {100, 228}};
            a.leg[1] = {{144, 194}, {156, 200}, {166, 204}};
            a.foot[0] = 1.18, a.foot[1] = 0.72;
            a.arm[0] = {{98, 160}, {82, 176}, {72, 188}};
            // This hand ends at y 132, above the raised limit, so figure draws the arm over the
            // head. The stride of the slow row stays below it.
            a.arm[1] = {{158, 162}, {178, 152}, {184, 132}};
            a.fist[0] = a.fist[1] = true;
            a.swing = 12, a.speedLines = true;
            b.leg[0] = {{114, 194}, {110, 224}};
            b.leg[1] = {{142, 194}, {148, 216}};
            b.foot[1] = 0.9;
            b.arm[0] = {{98, 160}, {78, 168}};
            b.arm[1] = {{158, 160}, {178, 168}};
            b.fist[0] = b.fist[1] = true;
            b.dy = -6, b.speedLines = true;
            {
                std::vector<P> frames = cycle(a, b);
                // Set after the mirroring, because the lines run on through all four frames. The
                // values 0, 9, 18 and 27 come out of figure as shifts of -9, 0, 9 and -9.
                for (std::size_t k = 0; k < frames.size(); ++k) frames[k].linesDy = 9.0 * static_cast<double>(k);
                return frames;
            }
        case kNormal:
            a.leg[0] = {{112, 194}, {108, 212}, {104, 226}};
            a.leg[1] = {{144, 194}, {152, 204}, {160, 212}};
            a.foot[0] = 1.1, a.foot[1] = 0.8;
            a.arm[0] = {{98, 160}, {86, 172}, {78, 180}};
            a.arm[1] = {{158, 162}, {172, 158}, {178, 146}};
            // Half the swing of the fast row, with open hands and no speed lines, which sets the
            // ordinary pace between slow and fast.
            a.swing = 6;
            b.leg[0] = {{114, 194}, {112, 226}};
            b.leg[1] = {{142, 194}, {146, 220}};
            b.foot[1] = 0.92;
            b.arm[0] = {{98, 160}, {82, 174}};
            b.arm[1] = {{158, 160}, {176, 174}};
            b.dy = -4;
            return cycle(a, b);
        default: {
            // After the goal: crouch, jump with both arms up, the top, the landing.
            std::vector<P> frames(4);
            // The jump is spelled out frame by frame, as its second half is no mirror of the
            // first. dy goes 4, -12, -16, -6: down, up, the top and falling. runner takes frame 2,
            // the top, for its "jump" pose.
            frames[0].leg[0] = {{114, 196}, {106, 226}};
            frames[0].leg[1] = {{142, 196}, {150, 226}};
            frames[0].arm[0] = {{98, 162}, {78, 166}, {74, 146}};
            frames[0].arm[1] = {{158, 162}, {178, 166}, {182, 146}};
            frames[0].dy = 4;
            frames[1].leg[0] = {{114, 194}, {108, 216}};
            frames[1].leg[1] = {{142, 194}, {148, 216}};
            frames[1].arm[0] = {{98, 160}, {66, 118}};
            frames[1].arm[1] = {{158, 160}, {190, 118}};
            frames[1].foot[0] = frames[1].foot[1] = 0.95;
            frames[1].dy = -12, frames[1].swing = 6;
            frames[2].leg[0] = {{114, 194}, {104, 214}};
            frames[2].leg[1] = {{142, 194}, {152, 214}};
            frames[2].arm[0] = {{98, 160}, {58, 108}};
            frames[2].arm[1] = {{158, 160}, {198, 108}};
            frames[2].foot[0] = frames[2].foot[1] = 0.95;
            frames[2].dy = -16, frames[2].swing = 10;
            frames[3].leg[0] = {{114, 194}, {110, 222}};
            frames[3].leg[1] = {{142, 194}, {146, 222}};
            frames[3].arm[0] = {{98, 160}, {70, 130}};
            frames[3].arm[1] = {{158, 160}, {186, 130}};
            frames[3].dy = -6, frames[3].swing = -4;
            return frames;
        }
    }
}

// Each branch changes what differs from standing. A name that matches no branch gives the plain
// standing pose and no error, so a misspelt pose shows up in the picture alone.
template <typename P>
P stillPose(const std::string& name) {
    P p = standing<P>();
    if (name == "wave") {
        p.arm[0] = {{98, 162}, {84, 194}};
        p.arm[1] = {{158, 160}, {200, 134}};
        p.wave[1] = true;
    } else if (name == "cheer") {
        p.arm[0] = {{98, 160}, {66, 124}};
        p.arm[1] = {{158, 160}, {190, 124}};
    } else if (name == "fist") {
        p.arm[0] = {{98, 162}, {78, 178}, {96, 192}};
        p.arm[1] = {{158, 162}, {194, 150}, {204, 122}};
        p.fist[0] = p.fist[1] = true;
    } else if (name == "run") {
        // Replaces the whole pose, not only the limbs, so swing and foot sizes come from the run
        // as well.
        p = runCycle<P>(kNormal)[0];
    } else if (name == "hop") {
        p.leg[0] = {{114, 194}, {114, 226}};
        // The lifted leg ends at y 204, against 226 for the other, and its smaller foot makes it
        // the far leg.
        p.leg[1] = {{144, 194}, {164, 204}};
        p.foot[1] = 0.85;
        p.arm[0] = {{98, 160}, {66, 150}};
        p.arm[1] = {{158, 160}, {190, 150}};
        p.swing = 8;
    } else if (name == "hips") {
        p.arm[0] = {{98, 162}, {76, 180}, {100, 192}};
        p.arm[1] = {{158, 162}, {180, 180}, {156, 192}};
        p.fist[0] = p.fist[1] = true;
    } else if (name == "point") {
        p.arm[0] = {{98, 162}, {76, 180}, {100, 192}};
        p.arm[1] = {{158, 160}, {186, 150}, {212, 146}};
        p.fist[0] = p.fist[1] = true;
    } else if (name == "shy") {
        // The hands meet in front of the body, at x 120 and 136, eight to each side of the middle.
        p.arm[0] = {{98, 162}, {104, 184}, {120, 192}};
        p.arm[1] = {{158, 162}, {152, 184}, {136, 192}};
        p.tilt = 6;
    }
    return p;
}

}  // namespace

// Starts from the person's own eyes, brows and mouth and replaces what an expression changes.
// "smile" matches no branch, like an unknown name, so it gives the person's resting face.
Artist::Face Artist::face(const Person& person, const std::string& name) const {
    const Look& l = person.look;
    Face f;
    f.eye[0] = f.eye[1] = "eye-" + l.eyes;
    f.brows = "brow-" + l.brows;
    f.mouth = "mouth-" + l.mouth;
    if (name == "joy") {
        f.eye[0] = f.eye[1] = "eye-shut";
        f.mouth = "mouth-grin";
    } else if (name == "wink") {
        // Just the eye on the left of the picture closes; the other stays the person's own.
        f.eye[0] = "eye-shut";
        f.mouth = "mouth-smile";
    } else if (name == "set") {
        f.brows = "brow-set";
        f.mouth = "mouth-set";
    } else if (name == "dare") {
        f.brows = "brow-set";
        f.mouth = "mouth-toothy";
    } else if (name == "shout") {
        f.brows = "brow-set";
        f.mouth = "mouth-shout";
    } else if (name == "tired") {
        f.eye[0] = f.eye[1] = "eye-tired";
        f.brows = "brow-worried";
        f.mouth = "mouth-open";
        f.sweat = true;
    }
    return f;
}

// The id shifts the starting point, so that different people do not all begin with the same look.
// With four looks, person 1 starts at look 0 and person 2 at look 1, and variant 3 of person 2
// wraps to (3 + 2 - 1) % 4 = 0. Ids have to be 1 or more, and the list of looks must not be empty.
const CardLook& Artist::cardLook(const Person& person, int variant) const {
    const std::size_t count = _looks.cards.size();
    return _looks.cards[static_cast<std::size_t>(variant + person.id - 1) % count];
}

// ---- the runner -------------------------------------------------------------

Artist::Artist(const RunnerParts& parts, const LookSources& looks) : _parts(parts), _looks(looks) {}

// Drawn parts have to come through here, because this is where the library's colours give way to
// the person's.
std::string Artist::part(const std::string& id, const Person& person) const {
    return recolour(_parts.part(id).markup, person.recolour);
}

// Size and view box are equal, so one unit is one pixel and the cuts match the drawing. The
// library's style goes into each picture because the markup refers to classes such as limb and
// say.
std::string Artist::document(int width, int height, const std::string& defs, const std::string& body) const {
    return fmt::format(
        R"~(<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{1}" viewBox="0 0 {0} {1}"><style>{2}</style><defs>{3}</defs>{4}</svg>)~",
        width, height, _parts.style, defs, body);
}

// Later parts cover earlier ones. The hair goes over eyes and mouth, the brows over the hair so
// that a fringe does not hide them, and glasses, band, ribbon and clip on top.
std::string Artist::head(const Person& person, const Face& f, const Pose& pose) const {
    const Look& l = person.look;
    const Point h = _parts.head;
    std::string out = part("head", person) + part("cheeks", person);
    if (std::find(l.extras.begin(), l.extras.end(), "freckles") != l.extras.end()) out += part("freckles", person);
    for (int side = 0; side < 2; ++side) {
        const double sign = side == 0 ? -1 : 1;
        // One drawing serves both eyes. On the left it moves to h.x - eye.x unflipped; on the
        // right it moves to h.x + eye.x with a scale of -1, its mirror image. The brows work in
        // the same way.
        out += fmt::format(R"~(<g transform="translate({} {}) scale({} 1)">{}</g>)~", num(h.x + sign * _parts.eye.x),
                           num(h.y + _parts.eye.y), num(-sign), part(f.eye[side], person));
    }
    out += part(f.mouth, person);
    const std::string hair = "hair-" + l.hair;
    out += part(hair, person);
    for (int side = 0; side < 2; ++side) {
        const double sign = side == 0 ? -1 : 1;
        out += fmt::format(R"~(<g transform="translate({} {}) scale({} 1)">{}</g>)~", num(h.x + sign * _parts.brow.x),
                           num(h.y + _parts.brow.y), num(-sign), part(f.brows, person));
    }
    auto has = [&](const char* extra) { return std::find(l.extras.begin(), l.extras.end(), extra) != l.extras.end(); };
    if (has("glasses")) out += part("glasses", person);
    if (l.band != "none") {
        // A hair part can say how far a headband must move to sit right on it; without that the
        // default Point is used.
        const Point shift = _parts.part(hair).band.value_or(Point{});
        out += fmt::format(R"~(<g transform="translate({} {})">{}</g>)~", num(shift.x), num(shift.y),
                           part("band-" + l.band, person));
    }
    if (has("ribbon")) out += part("ribbon", person);
    if (has("clip")) out += part("clip", person);
    // Face and pose can each ask for sweat, and a tired face on a slow run asks twice, but it is
    // drawn once.
    if (f.sweat || pose.sweat) out += part("sweat", person);
    return out;
}

// Paints from back to front in the library's cell: hair behind, legs, clothes, lowered arms, head,
// raised arms, speed lines. The caller does the scaling, so the numbers here are the same for each
// picture.
std::string Artist::figure(const Person& person, const Pose& pose, const Face& f) const {
    const std::string& kit = person.colours.at("kit");
    const std::string& skin = person.colours.at("skin");
    auto path = [](const std::vector<Point>& points) {
        std::string d;
        // Two points give "M98 162 L88 192".
        for (std::size_t i = 0; i < points.size(); ++i)
            d += fmt::format("{}{} {}", i == 0 ? "M" : " L", num(points[i].x), num(points[i].y));
        return d;
    };
    // Strokes the same path twice, a wide line first and a narrower coloured one over it, which
    // leaves an outline. Widths of 20 and 10 leave 5 on each side.
    auto limb = [&](const std::vector<Point>& points, double ink, double fill, const std::string& colour) {
        const std::string d = path(points);
        return fmt::format(
            R"~(<path d="{0}" class="limb" style="stroke-width: {1}"/><path d="{0}" class="limb" style="stroke-width: {2}; stroke: {3}"/>)~",
            d, num(ink), num(fill), colour);
    };
    // The head tilts about a point 52 below its own reference point, not about that point itself.
    // The hair behind gets the same transform, or it would come away from the head.
    const std::string headTransform = fmt::format("translate(0 {}) rotate({} {} {})", num(pose.headDy), num(pose.tilt),
                                                  num(_parts.head.x), num(_parts.head.y + 52));

    std::string out = fmt::format(R"~(<g transform="translate(0 {})">)~", num(pose.dy));
    const std::string back = "hair-" + person.look.hair + "-back";
    // Not every hair style needs a part behind the head. Where there is one, the swing lies inside
    // the head's transform and so adds to the tilt; without a pivot of its own it turns about the
    // head point.
    if (_parts.has(back)) {
        const Point pivot = _parts.part(back).pivot.value_or(_parts.head);
        out += fmt::format(R"~(<g transform="{}"><g transform="rotate({} {} {})">{}</g></g>)~", headTransform,
                           num(pose.swing), num(pivot.x), num(pivot.y), part(back, person));
    }
    // The far leg first, so that the near one passes in front of it.
    const int nearLeg = pose.foot[0] >= pose.foot[1] ? 0 : 1;
    // With equal foot sizes leg 0 counts as the near one, so leg 1 is drawn first.
    for (int side : {1 - nearLeg, nearLeg}) {
        const std::vector<Point>& leg = pose.leg[side];
        const double scale = pose.foot[side];
        // The leg thickens by the square root of the scale, while the shoe takes the whole of it.
        // For a foot at 1.18 the outline is 22 * 1.086, about 23.9, so the leg does not swell as
        // much as the shoe.
        out += limb(leg, 22 * std::sqrt(scale), 12 * std::sqrt(scale), skin);
        const Point end = leg.back();
        out += fmt::format(R"~(<g transform="translate({} {}) scale({})">{}</g>)~", num(end.x + (side == 0 ? -4 : 4)),
                           num(end.y + 4), num(scale), part("shoe", person));
    }
    out += part("shorts", person);
    out += part("torso", person) + part("bib", person);
    out += fmt::format(R"~(<text x="128" y="180" font-size="16" class="num">{}</text>)~", person.id);
    // Sleeves over the shirt, so that they come out of it at the shoulder; a
    // hand raised past the shoulders goes over the hair as well.
    auto arm = [&](int side) {
        const Point end = pose.arm[side].back();
        // Hands and wave marks are drawn once in the library and flipped for the limb on the left.
        const std::string mirror = side == 0 ? " scale(-1 1)" : "";
        std::string drawn = limb(pose.arm[side], 20, 10, kit);
        drawn += fmt::format(R"~(<g transform="translate({} {}){}">{}</g>)~", num(end.x), num(end.y), mirror,
                             part(pose.fist[side] ? "fist" : "hand", person));
        if (pose.wave[side])
            drawn += fmt::format(R"~(<g transform="translate({} {}){}">{}</g>)~", num(end.x), num(end.y), mirror,
                                 part("wave-marks", person));
        return drawn;
    };
    auto raised = [&](int side) { return pose.arm[side].back().y < kRaisedHand; };
    for (int side = 0; side < 2; ++side)
        if (!raised(side)) out += arm(side);
    out += fmt::format(R"~(<g transform="{}">{}</g>)~", headTransform, head(person, f, pose));
    for (int side = 0; side < 2; ++side)
        if (raised(side)) out += arm(side);
    if (pose.speedLines) {
        // Wraps linesDy so that the shift stays from -9 up to, but not including, 18, however far
        // the lines have run.
        const double dy = std::fmod(pose.linesDy, 27.0) - 9;
        out += fmt::format(R"~(<g transform="translate(0 {})">{}</g>)~", num(dy), part("speed-lines", person));
    }
    out += "</g>";
    return out;
}

// Puts the library's ground point at (x, ground) by subtracting its scaled position. With a ground
// point at x 128, a scale of 0.7 and x = 96, the shift is 96 - 89.6 = 6.4.
std::string Artist::figureAt(const Person& person, const Pose& pose, const Face& f, double x, double ground,
                             double scale) const {
    return fmt::format(R"~(<g transform="translate({} {}) scale({})">{}</g>)~", num(x - _parts.ground.x * scale),
                       num(ground - _parts.ground.y * scale), num(scale), figure(person, pose, f));
}

std::string Artist::runner(const Person& person, const std::string& pose, const std::string& faceName, double x,
                           double ground, double scale, bool mirror) const {
    // Three names pick a frame from the run cycles; all others go to stillPose.
    Pose p = pose == "slow"   ? runCycle<Pose>(kSlow)[0]
             : pose == "fast" ? runCycle<Pose>(kFast)[0]
             : pose == "jump" ? runCycle<Pose>(kGoal)[2]
                              : stillPose<Pose>(pose);
    // Flips the joints and not the finished drawing, so the number on the bib still reads the
    // right way and a wink stays on the same side.
    if (mirror) p = mirrored(p);
    return figureAt(person, p, face(person, faceName), x, ground, scale);
}

// ---- the pictures -----------------------------------------------------------

namespace {

constexpr int kFrame = 192;         // a run frame
constexpr double kRunScale = 0.70;  // the runner in a run frame
// Leaves 6 pixels of the 192 below the ground point.
constexpr double kRunGround = 186;  // where her feet stand in the frame
constexpr const char* kRowNames[] = {"slow", "fast", "normal", "goal"};
// In Row order. "smile" leaves the person's own face, so the normal run shows her resting look.
constexpr const char* kRowFaces[] = {"tired", "set", "smile", "joy"};

std::string stars(const std::string& starPart, int count, double cx, double cy, double spacing, double scale,
                  double stroke) {
    std::string out;
    // Centres the row on cx: three stars 64 apart round 256 start at 256 - 64 = 192. A count of 0
    // draws nothing.
    const double first = cx - spacing * (count - 1) / 2.0;
    for (int i = 0; i < count; ++i) {
        // Dividing the stroke by the scale cancels the group's scaling, so the outline comes out
        // `stroke` wide at any size.
        out += fmt::format(
            R"~(<g transform="translate({} {}) scale({})" fill="{}" stroke="{}" stroke-width="{}" stroke-linejoin="round">{}</g>)~",
            num(first + spacing * i), num(cy), num(scale), kStarYellow, kInk, num(stroke / scale), starPart);
    }
    return out;
}

}  // namespace

Picture Artist::runSheet(const std::string& path, const Person& person) const {
    Picture picture{path, 4 * kFrame, 4 * kFrame, {}, {}, {}};
    Doc doc;
    for (int row = 0; row < 4; ++row) {
        const std::vector<Pose> frames = runCycle<Pose>(row);
        const Face f = face(person, kRowFaces[row]);
        for (int k = 0; k < 4; ++k) {
            const int x = k * kFrame, y = row * kFrame;
            // The cuts are named by row and frame: "fast_2" is the square at x 384, y 192.
            picture.cuts.push_back({fmt::format("{}_{}", kRowNames[row], k), x, y, kFrame, kFrame});
            // The clip keeps hair, hands and speed lines out of the neighbouring frames.
            doc.body += clipped(
                doc.clipRect(x, y, kFrame, kFrame),
                figureAt(person, frames[static_cast<std::size_t>(k)], f, x + kFrame / 2.0, y + kRunGround, kRunScale));
        }
    }
    picture.svg = document(picture.width, picture.height, doc.defs, doc.body);
    return picture;
}

Picture Artist::reactionSheet(const std::string& path, const Person& person, const std::map<int, int>& balloons) const {
    Picture picture{path, 1024, 256, {}, {}, {}};
    Doc doc;
    for (const auto& [cell, type] : balloons) {
        // Balloons stand in columns 64 wide from the left. The face-off begins at 768 = 12 * 64,
        // so cells 0 to 11 are free for balloons, and a higher one would lie under it.
        const int x = 64 * cell;
        picture.cuts.push_back({fmt::format("balloon_{}", cell), x, 0, 64, 256});
        const bool special = type == 3;
        // Type 3 says the person's own shout, types 1 and 2 take entries 0 and 1 of the shared
        // balloons, and any other type gets a lone exclamation mark.
        const std::string words = special                  ? person.look.shout
                                  : type >= 1 && type <= 2 ? _looks.balloons[static_cast<std::size_t>(type - 1)]
                                                           : std::string("！");
        const std::size_t length = characters(words).size();
        // Longer words shrink to stay within the span of 212: five characters at 34 take 176.8,
        // six at 30 take 187.2, seven at 26 take 189.3. The size does not fall further after that.
        const double size = length <= 5 ? 34 : length == 6 ? 30 : 26;
        std::string balloon = fmt::format(
            R"~(<path d="M14 8 H50 Q58 8 58 16 V150 L64 164 L58 174 V220 Q58 228 50 228 H14 Q6 228 6 220 V16 Q6 8 14 8 Z" fill="{}" class="thin"/>)~",
            special ? "#fff4b8" : kWhite);
        if (special) balloon += placed(52, 16, 0.22, part("sparkle", person));
        balloon += verticalText(words, 32, 12, 212, size, "say");
        // The balloon is drawn in a cell of its own that starts at 0 and is then moved by x, while
        // the clip is given in sheet coordinates.
        doc.body += clipped(doc.clipRect(x, 0, 64, 256), placed(x, 0, 1, balloon));
    }
    // The face-off: the runner set on winning, over a burst of her colours.
    const Cut faceOff{"face_off", 768, 0, 256, 256};
    picture.cuts.push_back(faceOff);
    std::string content = placed(896, 128, 1.02, part("burst", person));
    // Sets the height by the head and not by the feet. Adding the scaled distance from head to
    // ground puts the head point at y 140 whatever the scale, and the clip cuts what falls below
    // the cell.
    content += figureAt(person, stillPose<Pose>("fist"), face(person, "shout"), 896,
                        140 + (_parts.ground.y - _parts.head.y) * 1.3, 1.3);
    doc.body += clipped(doc.clipRect(faceOff.x, faceOff.y, faceOff.width, faceOff.height), content);
    picture.svg = document(picture.width, picture.height, doc.defs, doc.body);
    return picture;
}

Picture Artist::stand(const std::string& path, const Person& person, int rarity, int variant) const {
    Picture picture{path, 512, 1024, {{"stand", 0, 0, 512, 1024}}, {}, {}};
    // rarity is the key of the style and also the number of stars below; at() throws for a rarity
    // that has no style.
    const RarityStyle& style = _looks.rarities.at(rarity);
    const CardLook& look = cardLook(person, variant);
    const std::string& kitLight = person.colours.at("kit-light");
    // "rainbow" is a keyword in the style's frame field and no colour, so it has to be replaced
    // before it reaches the SVG.
    const bool rainbow = style.frame == "rainbow";
    Doc doc;
    // Runs from top to bottom, from the rarity's own colour into the light tone of the person's
    // kit.
    const std::string back = doc.gradient({style.back, mix(style.back, kitLight, 0.35), kitLight}, 0, 0, 0, 1);
    // Holds a ready paint value, either a gradient reference or a plain colour, so the frame and
    // the ribbon can use it without asking which.
    const std::string frame =
        rainbow ? "url(#" + doc.gradient({std::begin(kRainbow), std::end(kRainbow)}, 0, 0, 1, 1) + ")" : style.frame;
    const std::string card = doc.clipRect(10, 10, 492, 1004, 40);
    std::string inside = fmt::format(R"~(<rect x="10" y="10" width="492" height="1004" fill="url(#{})"/>)~", back);
    if (style.rays) {
        std::vector<std::string> colours = rainbow ? std::vector<std::string>(std::begin(kRainbow), std::end(kRainbow))
                                                   : std::vector<std::string>{style.frame};
        // The reach of 900 goes well past the farthest corner of the card, about 600 away, so no
        // wedge ends in view. The card's clip trims them.
        inside += rays(256, 560, 900, 18, colours, rainbow ? 0.22 : 0.2);
    }
    // The school's motif, scattered over the backdrop.
    const std::string motif = part(fmt::format("pattern-{}", person.school), person);
    for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Odd rows move by 75, half the spacing of 150, like bricks in a wall. The last term
            // pulls a row 0, 20 or 40 to the left depending on the variant, so that two cards of
            // one person differ.
            const double x = 40 + 150 * col + (row % 2) * 75 - 20 * ((variant + row) % 3);
            const double y = 60 + 140 * row;
            // The remainder by 5 gives turns of -18, -9, 0, 9 or 18 degrees. No random numbers are
            // used, so the same input draws the same card.
            inside += fmt::format(
                R"~(<g transform="translate({} {}) scale(0.9) rotate({})" fill-opacity="0.45" stroke-opacity="0.45">{}</g>)~",
                num(x), num(y), (row * 4 + col + variant) % 5 * 9 - 18, motif);
        }
    }
    inside += R"~(<ellipse cx="256" cy="911" rx="156" ry="24" fill="#3b2a45" fill-opacity="0.18"/>)~";
    inside += figureAt(person, stillPose<Pose>(look.pose), face(person, look.face), 256, 908, 2.6);
    // Sparkles round the runner on the rarest cards.
    static const Point kSparkles[] = {{84, 420},  {436, 380}, {70, 690},  {452, 640},
                                      {120, 250}, {400, 230}, {446, 840}, {74, 860}};
    for (int i = 0; i < style.sparkles; ++i) {
        // The variant shifts the first place used, and more than eight sparkles start again from
        // the beginning of the list. The sizes go through 0.55, 0.67 and 0.79.
        const Point at = kSparkles[static_cast<std::size_t>(i + variant) % std::size(kSparkles)];
        inside += placed(at.x, at.y, 0.55 + 0.12 * ((i + variant) % 3), part("sparkle", person));
    }
    // The lines of the frame are added after this and outside the clip, since the coloured one
    // reaches from 2 to 18 and the clip begins at 10. Inside it, half the stroke would be lost.
    doc.body += clipped(card, inside);
    // The frame, in the rarity's colour between two ink lines.
    doc.body += fmt::format(
        R"~(<rect x="10" y="10" width="492" height="1004" rx="40" fill="none" stroke="{}" stroke-width="16"/>)~",
        frame);
    doc.body +=
        R"~(<rect x="3" y="3" width="506" height="1018" rx="47" fill="none" stroke="#3b2a45" stroke-width="6"/>)~";
    doc.body +=
        R"~(<rect x="18" y="18" width="476" height="988" rx="32" fill="none" stroke="#3b2a45" stroke-width="3"/>)~";
    // The name on a plate just above the runner's head, the school's emblem
    // at its left end. The rows above it stay plain: the home screen lays its
    // status bars and buttons over the top of the picture.
    doc.body +=
        R"~(<rect x="112" y="286" width="318" height="64" rx="32" fill="#ffffff" class="ink" style="stroke-width: 5"/>)~";
    doc.body += fmt::format(R"~(<text x="280" y="332" font-size="38" class="say">{}</text>)~", escape(person.name));
    doc.body += placed(84, 318, 1.45, part(fmt::format("emblem-{}", person.school), person));
    // The rarity: as many stars on a ribbon at the foot.
    const double plate = 64.0 * rarity + 40;
    // The ribbon grows with the stars, 64 for each and 40 to spare: a rarity of 3 gives 232, from
    // x 140 to 372.
    doc.body += fmt::format(
        R"~(<rect x="{}" y="934" width="{}" height="64" rx="32" fill="{}" class="ink" style="stroke-width: 5"/>)~",
        num(256 - plate / 2), num(plate), rainbow ? frame : style.frame);
    doc.body += stars(part("star", person), rarity, 256, 968, 64, 1.45, 4);
    picture.svg = document(picture.width, picture.height, doc.defs, doc.body);
    return picture;
}

Picture Artist::faceSheet(const std::string& path, const std::vector<FaceCell>& cells) const {
    int rows = 1;
    // The highest index sets the height: index 17 gives 17 / 8 + 1 = 3 rows, 384 pixels. An empty
    // list keeps one row, and unused cells stay blank.
    for (const FaceCell& cell : cells) rows = std::max(rows, cell.index / 8 + 1);
    Picture picture{path, 1024, 128 * rows, {}, {}, {}};
    Doc doc;
    std::string rainbow;
    for (const FaceCell& cell : cells) {
        const Person& person = *cell.person;
        // Eight cells to a row: index 17 lands in column 1 of row 2, at x 128, y 256.
        const int x = (cell.index % 8) * 128, y = (cell.index / 8) * 128;
        picture.cuts.push_back({fmt::format("card_{:02}", cell.index), x, y, 128, 128});
        const RarityStyle& style = _looks.rarities.at(cell.rarity);
        std::string frame = style.frame;
        if (frame == "rainbow") {
            // Made at the first rainbow card and shared by the rest of the sheet. Its ends are
            // fractions of the shape's box, so each frame still shows the full sweep.
            if (rainbow.empty()) rainbow = doc.gradient({std::begin(kRainbow), std::end(kRainbow)}, 0, 0, 1, 1);
            frame = "url(#" + rainbow + ")";
        }
        const CardLook& look = cardLook(person, cell.variant);
        std::string content = fmt::format(R"~(<rect x="{}" y="{}" width="120" height="120" rx="20" fill="{}"/>)~",
                                          x + 4, y + 4, mix(person.colours.at("kit-light"), style.back, 0.35));
        const double scale = 0.64;
        // Places the runner by her head, as the face-off does, here at y + 68. Each card uses the
        // standing pose, so the heads line up across the sheet while the expressions vary.
        content += clipped(doc.clipRect(x + 4, y + 4, 120, 120, 20),
                           figureAt(person, standing<Pose>(), face(person, look.face), x + 64,
                                    y + 68 + (_parts.ground.y - _parts.head.y) * scale, scale));
        content += fmt::format(
            R"~(<rect x="{}" y="{}" width="120" height="120" rx="20" fill="none" stroke="{}" stroke-width="7"/>)~",
            x + 4, y + 4, frame);
        content += fmt::format(
            R"~(<rect x="{}" y="{}" width="125" height="125" rx="22" fill="none" stroke="#3b2a45" stroke-width="3"/>)~",
            x + 1.5, y + 1.5);
        // The pill behind the stars is 13 wide for each star plus 10: a rarity of 4 gives 62.
        const double pill = 13.0 * cell.rarity + 10;
        content += fmt::format(R"~(<rect x="{}" y="{}" width="{}" height="18" rx="9" fill="#3b2a45"/>)~",
                               num(x + 64 - pill / 2), y + 104, num(pill));
        content += stars(part("star", person), cell.rarity, x + 64, y + 113.5, 13, 0.32, 1.2);
        doc.body += clipped(doc.clipRect(x, y, 128, 128), content);
    }
    picture.svg = document(picture.width, picture.height, doc.defs, doc.body);
    return picture;
}

Picture Artist::homeFaces(const std::string& path, const std::vector<const Person*>& people) const {
    int rows = 1;
    for (const Person* person : people) rows = std::max(rows, (person->id - 1) / 8 + 1);
    Picture picture{path, 1024, 128 * rows, {}, {}, {}};
    Doc doc;
    for (const Person* person : people) {
        // The cell follows from the person's id and not from the place in the list: person 9 has
        // index 8 and sits at x 0, y 128. Ids therefore have to start at 1, and a person who is
        // absent leaves a gap without moving the others.
        const int index = person->id - 1;
        const int x = (index % 8) * 128, y = (index / 8) * 128;
        picture.cuts.push_back({fmt::format("person_{:02}", person->id), x, y, 128, 128});
        std::string content = fmt::format(R"~(<circle cx="{}" cy="{}" r="58" fill="{}"/>)~", x + 64, y + 64,
                                          person->colours.at("kit-light"));
        const double scale = 0.64;
        // The figure is cut to the disc before the ring is drawn over its edge, so the ring covers
        // the seam.
        content += clipped(doc.clipCircle(x + 64, y + 64, 58),
                           figureAt(*person, standing<Pose>(), face(*person, "smile"), x + 64,
                                    y + 62 + (_parts.ground.y - _parts.head.y) * scale, scale));
        content += fmt::format(R"~(<circle cx="{}" cy="{}" r="58" fill="none" stroke="{}" stroke-width="7"/>)~", x + 64,
                               y + 64, person->colours.at("kit"));
        content += fmt::format(R"~(<circle cx="{}" cy="{}" r="61" fill="none" stroke="#3b2a45" stroke-width="4"/>)~",
                               x + 64, y + 64);
        doc.body += clipped(doc.clipRect(x, y, 128, 128), content);
    }
    picture.svg = document(picture.width, picture.height, doc.defs, doc.body);
    return picture;
}

Picture Artist::raceFace(const std::string& path, const Person& person) const {
    // The race shows the left 117 of the 160 pixels (its face column stands
    // 22 points from the screen's edge): the frame closes there, and the
    // stamina gauge is drawn into its well at x 97 to 113. The runner's bib
    // carries the number.
    Picture picture{path, 160, 128, {{"icon", 0, 0, 160, 128}}, {}, {}};
    Doc doc;
    doc.body += fmt::format(
        R"~(<rect x="3" y="5" width="114" height="118" rx="24" fill="{}" class="ink" style="stroke-width: 5"/>)~",
        person.colours.at("kit"));
    doc.body += fmt::format(R"~(<circle cx="48" cy="64" r="42" fill="{}"/>)~", person.colours.at("kit-light"));
    const double scale = 0.6;
    // The runner stands at x 48, left of the plate's middle at 60, to leave room for the well. The
    // well is painted after her, so that no arm or hair covers the place of the gauge.
    doc.body +=
        clipped(doc.clipRect(6, 8, 108, 112, 21), figureAt(person, standing<Pose>(), face(person, "smile"), 48,
                                                           62 + (_parts.ground.y - _parts.head.y) * scale, scale));
    // The well the stamina gauge is drawn in.
    doc.body += R"~(<rect x="93" y="6" width="22" height="88" rx="9" fill="#3b2a45"/>)~";
    picture.svg = document(picture.width, picture.height, doc.defs, doc.body);
    return picture;
}

Picture Artist::badges(const std::string& path, const std::vector<const Person*>& oneOfEachSchool) const {
    Picture picture{path, 512, 128, {{"badge_0", 0, 0, 128, 128}}, {}, {}};
    Doc doc;
    // The plain badge: a gold medal with a star.
    doc.body += R"~(<circle cx="64" cy="64" r="54" fill="#fff6d2" stroke="#f2b630" stroke-width="10"/>)~";
    doc.body += R"~(<circle cx="64" cy="64" r="59" fill="none" stroke="#3b2a45" stroke-width="4"/>)~";
    doc.body += R"~(<circle cx="64" cy="64" r="44" fill="none" stroke="#3b2a45" stroke-width="3"/>)~";
    // part() needs somebody's colours, so the first person lends hers. Without any school the
    // medal has no star.
    if (!oneOfEachSchool.empty()) doc.body += stars(part("star", *oneOfEachSchool.front()), 1, 64, 66, 0, 1.9, 4);
    for (const Person* person : oneOfEachSchool) {
        // School 1 stands at 128, school 3 at 384, and slot 0 belongs to the plain badge. A fourth
        // would end at 640, past the width of 512, so the next line passes over it: no picture, no
        // cut and no fault.
        const int x = 128 * person->school;
        if (x + 128 > picture.width) continue;
        picture.cuts.push_back({fmt::format("badge_{}", person->school), x, 0, 128, 128});
        doc.body += fmt::format(
            R"~(<circle cx="{}" cy="64" r="58" fill="#ffffff" class="ink" style="stroke-width: 4"/>)~", x + 64);
        doc.body += placed(x + 64, 64, 1.5, part(fmt::format("emblem-{}", person->school), *person));
    }
    picture.svg = document(picture.width, picture.height, doc.defs, doc.body);
    return picture;
}

Picture Artist::cutInSheet(const std::string& path, const Person& person) const {
    using namespace cutin;
    // The cells are constants of cutin, and most of the drawing below takes its coordinates from
    // the same constants, so recorded cuts and pictures move together.
    Picture picture{path,       kSheetSide,
                    kSheetSide, {kBust, kRival, kBand, kPanel, kSkill, kName, kRivalCaption, kStreak, kSpark},
                    {},         {}};
    const std::string& kit = person.colours.at("kit");
    const std::string& shade = person.colours.at("kit-shade");
    const std::string& light = person.colours.at("kit-light");
    Doc doc;
    // Each cell is clipped to its cut, so that a wide figure or caption does not show up in the
    // next one.
    auto cell = [&](const Cut& cut, const std::string& content) {
        doc.body += clipped(doc.clipRect(cut.x, cut.y, cut.width, cut.height), content);
    };
    const double bustScale = 2.2;
    const double bustHead = 200;
    // Puts the head point at y 200. That counts from the top of the sheet and not of the cell, so
    // the two bust cells share one height.
    const double bustGround = bustHead + (_parts.ground.y - _parts.head.y) * bustScale;
    cell(kBust, figureAt(person, stillPose<Pose>("fist"), face(person, "shout"), kBust.x + 256, bustGround, bustScale));
    cell(kRival,
         figureAt(person, stillPose<Pose>("point"), face(person, "dare"), kRival.x + 256, bustGround, bustScale));

    // The band: even along x, so that it stretches across any width.
    const double by = kBand.y;
    // The stripes match about the middle of the band: light ones start 30 from either edge, white
    // ones 58, and the ink edges are 10 deep. y follows kBand, but x 0, the width of 640 and the
    // height of 256 are written out and have to agree with it.
    cell(kBand,
         fmt::format(R"~(<rect x="0" y="{0}" width="640" height="256" fill="{1}"/>)~"
                     R"~(<rect x="0" y="{2}" width="640" height="18" fill="{3}"/>)~"
                     R"~(<rect x="0" y="{4}" width="640" height="18" fill="{3}"/>)~"
                     R"~(<rect x="0" y="{5}" width="640" height="6" fill="#ffffff" fill-opacity="0.7"/>)~"
                     R"~(<rect x="0" y="{6}" width="640" height="6" fill="#ffffff" fill-opacity="0.7"/>)~"
                     R"~(<rect x="0" y="{0}" width="640" height="10" fill="#3b2a45"/>)~"
                     R"~(<rect x="0" y="{7}" width="640" height="10" fill="#3b2a45"/>)~",
                     num(by), kit, num(by + 30), light, num(by + 208), num(by + 58), num(by + 192), num(by + 246)));
    // The face-off panel: rays from its centre and the school's emblem faint in it.
    const double pcx = kPanel.x + kPanel.width / 2.0, pcy = kPanel.y + kPanel.height / 2.0;
    // The rays carry the kit colour over a ground of its darker shade, so the gaps between them
    // show as the second colour.
    cell(kPanel, fmt::format(R"~(<rect x="{}" y="{}" width="{}" height="{}" fill="{}"/>)~", kPanel.x, kPanel.y,
                             kPanel.width, kPanel.height, shade) +
                     rays(pcx, pcy, 400, 14, {kit}, 1.0) +
                     fmt::format(R"~(<g fill-opacity="0.3" stroke-opacity="0.3">{}</g>)~",
                                 placed(pcx, pcy, 2.6, part(fmt::format("pattern-{}", person.school), person))));
    // Writes the words twice: first as a shadow in the kit's shade, 4 to the right and 4 down with
    // a wider stroke, then the caption itself over it. The order matters, as the shadow would
    // otherwise cover the letters.
    auto caption = [&](const Cut& cut, const std::string& words, double size) {
        const double x = cut.x + cut.width / 2.0, y = cut.y + cut.height / 2.0 + size * 0.36;
        return fmt::format(
            R"~(<text x="{0}" y="{1}" font-size="{2}" class="cap" style="fill: {3}; stroke: {3}; stroke-width: 12">{4}</text>)~"
            R"~(<text x="{5}" y="{6}" font-size="{2}" class="cap" style="stroke-width: 10">{4}</text>)~",
            num(x + 4), num(y + 4), num(size), shade, escape(words), num(x), num(y));
    };
    // Reckons each character as wide as the font size, which suits Japanese text. Ten characters
    // in 470 come down from 56 to 47; eight would allow 58.75 and stay at 56. The floor of 1 keeps
    // an empty text from dividing by zero.
    auto fit = [](const std::string& words, double size, double width) {
        const double length = static_cast<double>(characters(words).size());
        return std::min(size, width / std::max(1.0, length));
    };
    cell(kSkill, caption(kSkill, _looks.skillCaption, fit(_looks.skillCaption, 56, 470)));
    cell(kName, caption(kName, person.name, fit(person.name, 52, 470)));
    cell(kRivalCaption, caption(kRivalCaption, _looks.rivalCaption, fit(_looks.rivalCaption, 56, 470)));
    // A streak fades in from its left end.
    const std::string fade = fmt::format("grad{}", doc.next++);
    // Written out by hand because Doc::gradient has no way to set a stop's opacity. Its number
    // still comes from doc.next, which keeps the id unique.
    doc.defs += fmt::format(R"~(<linearGradient id="{}"><stop offset="0" stop-color="#ffffff" stop-opacity="0"/>)~"
                            R"~(<stop offset="1" stop-color="#ffffff"/></linearGradient>)~",
                            fade);
    cell(kStreak, fmt::format(R"~(<rect x="{}" y="{}" width="120" height="8" rx="4" fill="url(#{})"/>)~", kStreak.x + 4,
                              kStreak.y + 4, fade));
    cell(kSpark, placed(kSpark.x + 48, kSpark.y + 48, 1.1, part("sparkle", person)));
    picture.svg = document(picture.width, picture.height, doc.defs, doc.body);
    return picture;
}

}  // namespace pack::people
