// Derives the master data from the sources: every row the game reads,
// written as the game's readers expect each key (numbers, texts, flags).
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

#include "MasterData.h"
#include "MasterDataJson.h"
#include "MasterDataSources.h"
#include "Sheet.h"

namespace pack {
namespace fs = std::filesystem;
using md::Row;

namespace {

// The three folder prefixes end in a slash because a file name is appended to them directly. The
// same joined string is the key under which a file is collected and later handed out, so a prefix
// and a name must add up to the full entry path.
constexpr const char* kDatas = "json/datas/";
constexpr const char* kNames = "json/names/";
constexpr const char* kStages = "json/stages/";

// The tournament map: course buttons are placed in points of its 1024 x 1139
// layer (y up) at StagePos + (148.5, 120), their upper left corner, and are
// 36 points square; the map's pieces are painted in "world" pixels, twice the
// points with y down. A button centred on world point (wx, wy) so has
// StagePos (wx / 2 - 166.5, 1037 - wy / 2).
constexpr double kMapButtonX = 166.5;
// Both numbers follow from the button's geometry: half of 36 is 18, so the centre lies at 148.5 +
// 18 = 166.5 points right of StagePos and 120 - 18 = 102 points above it, and turning y over gives
// 1139 - 102 = 1037.
constexpr double kMapButtonY = 1037;

// Gives span.first at t = 0 and span.second at t = 1. The span may run downwards, and t is not
// clamped, so a caller that needs a limit applies it to the result, as layRivals does.
double lerp(std::pair<double, double> span, double t) { return span.first + (span.second - span.first) * t; }
// Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int roundi(double v) { return static_cast<int>(std::lround(v)); }

// Coordinates are those of the map's SVG, with y growing downwards; courses() turns them into
// button positions at the very end.
struct Point {
    double x = 0, y = 0;
};

// The road of the map: the path `id` of the SVG, as points along it.
std::vector<Point> readRoad(const fs::path& svg, const std::string& id) {
    std::ifstream in(svg, std::ios::binary);
    if (!in) throw PackError(fmt::format("{}: cannot read the map that the courses are placed on", svg.string()));
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The quotes are part of the marker, so looking for "road" does not stop at an element called
    // "road2". The first match in the text wins.
    const std::string marker = fmt::format("id=\"{}\"", id);
    const std::size_t at = text.find(marker);
    if (at == std::string::npos) throw PackError(fmt::format("{}: no path with id \"{}\"", svg.string(), id));
    // The search for the attribute starts at the tag's opening bracket rather than at the id, so d
    // is found whether it stands before or after the id.
    const std::size_t open = text.rfind('<', at);
    const std::size_t close = text.find('>', at);
    std::size_t d = open == std::string::npos ? std::string::npos : text.find("d=\"", open);
    // The text d=" also occurs inside id=" and at the end of longer attribute names. Requiring
    // white space before the d skips those matches until the attribute itself is found or the tag
    // ends.
    while (d != std::string::npos && d < close && !std::isspace(static_cast<unsigned char>(text[d - 1])))
        d = text.find("d=\"", d + 1);
    if (open == std::string::npos || close == std::string::npos || d == std::string::npos || d > close)
        throw PackError(fmt::format("{}: the path \"{}\" has no d attribute", svg.string(), id));
    const std::size_t start = d + 3;
    const std::string data = text.substr(start, text.find('"', start) - start);

    std::vector<Point> points;
    Point current;
    // Before the first letter the command is 0, which no case below accepts, so path data that
    // begins with a number is refused instead of being read as a line.
    char command = 0;
    std::size_t i = 0;
    auto skip = [&] {
        while (i < data.size() &&
               (data[i] == ' ' || data[i] == ',' || data[i] == '\n' || data[i] == '\t' || data[i] == '\r'))
            ++i;
    };
    // Reads one number and moves i past it. std::stod stops at the first character that cannot
    // belong to the number, so "10-5" yields 10 and then -5 without a separator. Its exceptions,
    // for text that is no number and for one out of range, both become a PackError that quotes the
    // next 20 characters.
    auto number = [&] {
        skip();
        std::size_t used = 0;
        double v = 0;
        try {
            v = std::stod(data.substr(i), &used);
        } catch (const std::exception&) {
            throw PackError(
                fmt::format("{}: path \"{}\": a number is missing near \"{}\"", svg.string(), id, data.substr(i, 20)));
        }
        i += used;
        return v;
    };
    while (true) {
        skip();
        if (i >= data.size()) break;
        // The letter is taken only when one is present; otherwise the previous command stays in
        // force, so "L 1 2 3 4" draws two lines.
        if (std::isalpha(static_cast<unsigned char>(data[i]))) command = data[i++];
        const bool relative = std::islower(static_cast<unsigned char>(command));
        // A lower case command counts from the point where its segment starts. The base is fixed
        // before any number is read, so both control points and the end of a relative curve are
        // measured from the same point, not from one another.
        const Point base = relative ? current : Point{};
        switch (std::toupper(static_cast<unsigned char>(command))) {
            case 'M':
            case 'L': {
                // Each number() call consumes text, so x has to be read before y. The same holds
                // for the three points of a curve.
                Point p{base.x + number(), 0};
                p.y = base.y + number();
                // Only the first M sets a starting point. A later M takes the other branch and is
                // joined to the current point by a straight line, so the road remains one
                // connected run of points.
                if (std::toupper(static_cast<unsigned char>(command)) == 'M' && points.empty()) {
                    points.push_back(p);
                } else {
                    // Counting starts at 1 because the segment's start is already the last point
                    // in the list; starting at 0 would store it twice. Cutting the line into 16
                    // pieces gives alongRoad places to choose from between the two ends.
                    for (int s = 1; s <= 16; ++s) {
                        const double t = s / 16.0;
                        points.push_back({current.x + (p.x - current.x) * t, current.y + (p.y - current.y) * t});
                    }
                }
                current = p;
                // In SVG, further pairs after a move are lines, and they keep the move's relative
                // or absolute form, so the remembered command changes from m to l or from M to L.
                if (std::toupper(static_cast<unsigned char>(command)) == 'M') command = relative ? 'l' : 'L';
                break;
            }
            case 'C': {
                Point c1{base.x + number(), 0};
                c1.y = base.y + number();
                Point c2{base.x + number(), 0};
                c2.y = base.y + number();
                Point p{base.x + number(), 0};
                p.y = base.y + number();
                // Samples the cubic Bézier curve at 64 steps, with weights that add up to 1: at t
                // = 0.5 they are 1/8, 3/8, 3/8 and 1/8. The steps are even in t, not in length,
                // which is why alongRoad measures the distances itself.
                for (int s = 1; s <= 64; ++s) {
                    const double t = s / 64.0, u = 1 - t;
                    points.push_back(
                        {u * u * u * current.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * p.x,
                         u * u * u * current.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * p.y});
                }
                current = p;
                break;
            }
            // Anything else, including the closing Z and the short forms H and V, stops the build,
            // so a map drawn with them has to be converted first.
            default:
                throw PackError(fmt::format("{}: path \"{}\": only M, L and C are understood, not '{}'", svg.string(),
                                            id, command));
        }
    }
    if (points.size() < 2) throw PackError(fmt::format("{}: the path \"{}\" is empty", svg.string(), id));
    return points;
}

// `count` points along the road between shares `from` and `to` of its
// length, as far apart as they can be: each the first point after the last
// that lies at least a spacing away from every point placed, the largest
// spacing with which all of them fit (where the road curls back, even
// spacing by length would make buttons touch).
std::vector<Point> alongRoad(const std::vector<Point>& road, int count, double from, double to) {
    // length[i] is the distance travelled along the road from its start to point i, so the last
    // element is the whole length.
    std::vector<double> length(road.size(), 0);
    for (std::size_t i = 1; i < road.size(); ++i)
        length[i] = length[i - 1] + std::hypot(road[i].x - road[i - 1].x, road[i].y - road[i - 1].y);
    // Narrows the road to the points between the two shares. On a road 2000 long with from = 0.05
    // and to = 0.9, first is the earliest point at 100 or more and last the latest at 1800 or
    // less. The loops stop so that first stays a valid index and last does not fall below it.
    std::size_t first = 0, last = road.size() - 1;
    while (first + 1 < road.size() && length[first] < from * length.back()) ++first;
    while (last > first && length[last] > to * length.back()) --last;
    // Walks the road once for a given spacing and takes each point that is far enough from those
    // already taken, stopping at count. The distance is measured straight across the map rather
    // than along the road, so two bends that pass close to each other do not both get a button.
    auto place = [&](double spacing) {
        std::vector<Point> out{road[first]};
        for (std::size_t i = first + 1; i <= last && static_cast<int>(out.size()) < count; ++i) {
            const bool clear = std::all_of(out.begin(), out.end(), [&](const Point& p) {
                return std::hypot(road[i].x - p.x, road[i].y - p.y) >= spacing;
            });
            if (clear) out.push_back(road[i]);
        }
        return out;
    };
    // Bisects for the spacing: low moves up to a value with which enough points fit, high moves
    // down to one with which they do not. Forty halvings shrink the interval to the road's length
    // divided by 2 to the 40th, far below a pixel.
    double low = 0, high = length.back();
    for (int step = 0; step < 40; ++step) {
        const double mid = (low + high) / 2;
        (static_cast<int>(place(mid).size()) >= count ? low : high) = mid;
    }
    // Places with low, since the last mid tried may have been too wide. If the stretch holds fewer
    // points than asked for even at spacing 0, resize repeats its last point, so callers can index
    // the result up to count - 1.
    std::vector<Point> out = place(low);
    out.resize(static_cast<std::size_t>(count), road[last]);
    return out;
}

// A card while it is being worked out: cards() fills the values, skills() sets the last two fields
// and writes the row, and layRivals() and gacha() later choose among the finished cards. The field
// suitable holds the person's terrain.
struct Card {
    int id = 0, person = 0, version = 0, rarity = 1, school = 1, suitable = 0, cost = 0;
    int stamina = 0, sprint = 0, climber = 0, spirit = 0;
    double acceleration = 0, deceleration = 0;
    int flatTravel = 0, flatAccelerating = 0, climbTravel = 0, climbAccelerating = 0, recovery = 0;
    // 0 means that no skill has been given yet. assign() depends on this, so skill ids must not be
    // 0.
    int skill = 0, ace = 0;
};

// One album before it is written. The type is 3 for a solo album, 1 for a school album and 2 for a
// listed pair; first and second are person ids. The id stays 0 until the whole list stands,
// because it is the album's place in that list.
struct Album {
    int id = 0, type = 0, first = 0, second = 0, bonus = 0;
    std::string name, explanation;
};

// The chips, objects and rivals of one course.
struct CourseFiles {
    // One ground type for each chip from start to goal: 0 flat, 1 climb, 2 goal area.
    std::vector<int> chips;
    // Both are distances along the road in the same unit as md::kChip: the goal line and the
    // halfway mark.
    int road = 0, middle = 0;
    std::vector<Row> objects, rivals;
    // The person behind each row of rivals, in the same order. The album and item drops of the
    // course are derived from this list.
    std::vector<int> rivalPeople;
};

// Collects the rows of each output file in _files, keyed by path, and turns them into text once
// all sections have run. Sections also pass results on through _cards, _albums, _nextAlbum and
// _balance. An object is meant for one build(): a second call would append to the same lists, and
// _balance has been moved out by then.
class Builder {
public:
    // Keeps a reference, so the sources must outlive the builder. _notebooks is indexed by person
    // id and holds the item id of that person's notebook, or 0 for a person without one.
    explicit Builder(const md::Sources& sources) : _s(sources), _notebooks(md::notebookIds(sources)) {}

    // The order matters. skills() needs the cards from cards(); courses() and eventCourse() draw
    // rivals from those cards and drops from the list made by albums(); gacha() looks up cards and
    // their costs. courses() comes before eventCourse() because both advance _nextAlbum, and
    // swapping them would shift the extra album of each course.
    MasterData build() {
        schools();
        people();
        cards();
        skills();
        items();
        albums();
        reactions();
        stage();
        courses();
        eventCourse();
        tutorial();
        gacha();
        missions();
        loginBonus();
        shop();
        tips();
        MasterData data;
        for (const auto& [entry, rows] : _files) data.files[entry] = md::writeRows(rows);
        data.balance = std::move(_balance);
        return data;
    }

private:
    // Creates the file's row list on first use. A section that calls this only inside its loop
    // therefore produces no file when its source is empty. The reference stays valid while other
    // files are added, since std::map does not move its elements.
    std::vector<Row>& file(const std::string& entry) { return _files[entry]; }
    // Each part draws from a generator of its own, made from the seed and a name, so an extra roll
    // in one part does not shift the numbers of another.
    md::Random random(const std::string& stream) const { return md::Random(_s.seed, stream); }

    // Ids count from 1 and must equal the place in the source list plus one. An id of 0, used
    // elsewhere for "none", must not be passed in.
    const md::PersonSource& person(int id) const { return _s.people[static_cast<std::size_t>(id - 1)]; }
    const md::SchoolSource& school(int id) const { return _s.schools[static_cast<std::size_t>(id - 1)]; }

    void schools() {
        for (const md::SchoolSource& s : _s.schools) {
            file(std::string(kNames) + "json_school_names.json")
                .push_back({{"id", s.id},
                            {"bg_img_name", _s.schoolSheet},
                            {"bg_img_src_x", s.stripX},
                            {"emblem_img_name", _s.schoolSheet},
                            {"emblem_img_src_x", s.emblemX},
                            {"emblem_img_src_y", s.emblemY},
                            {"name", s.name}});
        }
    }

    void people() {
        const md::CardRules& rules = _s.cards;
        for (const md::PersonSource& p : _s.people) {
            file(std::string(kDatas) + "json_character_common_datas.json")
                .push_back({{"id", p.id},
                            {"name", p.name},
                            {"rece_icon_name", md::fill(rules.raceFace, {{"person", p.id}})},
                            {"my_item_id", _notebooks[p.id]},
                            {"sp_reaction_anim_flag", p.reactionCondition != 0},
                            {"sp_reaction_condition_type", p.reactionCondition},
                            {"sp_reaction_tgt_id", p.reactionTarget}});
            // Assigned rather than appended, and written even when a person has no lines, because
            // each card names this file in home_serif_json. Both places fill the pattern
            // rules.lines with the person's id and have to stay in step.
            std::vector<Row> lines;
            for (std::size_t i = 0; i < p.lines.size(); ++i)
                lines.push_back({{"id", static_cast<int>(i) + 1}, {"serif", p.lines[i]}});
            _files[std::string(kDatas) + md::fill(rules.lines, {{"person", p.id}})] = std::move(lines);
        }
    }

    void cards() {
        const md::CardRules& rules = _s.cards;
        const int people = static_cast<int>(_s.people.size());
        md::Random rng = random("cards");
        // A factor spread evenly around 1: with rules.jitter at 0.05, a roll of 0 gives 0.95 and a
        // roll of 0.5 gives exactly 1. Each call uses up one number of the stream, so adding,
        // dropping or reordering calls changes the values of the cards that follow.
        auto jitter = [&] { return 1.0 + rules.jitter * (2.0 * rng.real() - 1.0); };
        for (int version = 0; version < rules.versions; ++version) {
            for (int p = 1; p <= people; ++p) {
                const md::PersonSource& who = person(p);
                Card c;
                // Ids run through all people of one version before the next begins: with 30
                // people, person 5 in version 2 gets 2 * 30 + 5 = 65. Since cards are added in
                // this order, a card's index in _cards is its id minus 1, which gacha() uses for
                // direct access.
                c.id = version * people + p;
                c.person = p;
                c.version = version;
                c.rarity = rules.rarityByVersion[static_cast<std::size_t>(version)];
                c.school = who.school;
                c.suitable = who.terrain;
                // Rarities count from 1 and the table from 0. rarityByVersion needs an entry for
                // each version, and rarities a row for each rarity named there.
                const md::RaritySource& r = rules.rarities[static_cast<std::size_t>(c.rarity - 1)];
                // Both rolls are taken before the terrain is looked at, so a card uses up the same
                // two numbers here whichever case follows.
                const double primary = r.primary * who.speed * jitter();
                const double secondary = r.secondary * who.speed * jitter();
                switch (who.terrain) {
                    case md::kFlat:
                        c.sprint = roundi(primary);
                        c.climber = roundi(secondary);
                        break;
                    case md::kClimb:
                        c.sprint = roundi(secondary);
                        c.climber = roundi(primary);
                        break;
                    // Any terrain other than flat or climb counts as an all-rounder: both speeds
                    // start from the primary value, scaled by allRounder, and each gets its own
                    // roll, so the two can differ slightly.
                    default:
                        c.sprint = roundi(r.primary * who.speed * rules.allRounder * jitter());
                        c.climber = roundi(r.primary * who.speed * rules.allRounder * jitter());
                }
                c.stamina = roundi(r.stamina * who.stamina * jitter());
                c.spirit = roundi(r.spirit * who.spirit * jitter());
                // Kept to one decimal: 3.14159 becomes 3.1.
                c.acceleration = std::round(r.acceleration * jitter() * 10) / 10;
                c.deceleration = std::round(r.deceleration * jitter() * 10) / 10;
                c.flatTravel = r.flatTravel;
                c.flatAccelerating = r.flatAccelerating;
                c.climbTravel = r.climbTravel;
                c.climbAccelerating = r.climbAccelerating;
                c.recovery = roundi(r.recovery * who.recovery);
                c.cost = rng.between(r.costLow, r.costHigh);
                _cards.push_back(c);
            }
        }
    }

    // Tells whether a card may carry a skill. The rarity bounds are inclusive; a negative terrain
    // and a school of 0 mean that the skill does not ask for one. Terrain and school are looked up
    // from the person behind the card.
    bool fits(const md::SkillSource& skill, const Card& card) const {
        const md::PersonSource& who = person(card.person);
        return card.rarity >= skill.rarityLow && card.rarity <= skill.rarityHigh &&
               (skill.terrain < 0 || skill.terrain == who.terrain) && (skill.school == 0 || skill.school == who.school);
    }

    // Gives every card one skill of `skills`: first each skill to one card
    // that fits it, then the rest at random among the skills that fit.
    void assign(const std::vector<md::SkillSource>& skills, const char* which, int Card::*slot) {
        // The slot is a pointer to a member of Card, so the same code fills skill and ace. The
        // stream is named after the kind, which keeps the rolls for active skills apart from those
        // for ace skills.
        md::Random rng = random(which);
        // The first pass guarantees that each skill appears on some card. It runs in source order
        // and takes cards away as it goes, so a skill with narrow conditions can find its cards
        // used up by earlier ones; the error then names it. Listing narrow skills first leaves
        // them the widest choice.
        for (const md::SkillSource& skill : skills) {
            std::vector<Card*> free;
            for (Card& card : _cards) {
                if (card.*slot == 0 && fits(skill, card)) free.push_back(&card);
            }
            if (free.empty())
                throw PackError(fmt::format("skills.json: {} skill {} (\"{}\") fits no card that has none yet", which,
                                            skill.id, skill.name));
            free[static_cast<std::size_t>(rng.between(0, static_cast<int>(free.size()) - 1))]->*slot = skill.id;
        }
        // The second pass fills the remaining cards and may repeat skills. A card that no skill
        // fits stops the build, so a finished card does not keep the 0 that marks an empty slot.
        for (Card& card : _cards) {
            if (card.*slot != 0) continue;
            std::vector<int> choice;
            for (const md::SkillSource& skill : skills) {
                if (fits(skill, card)) choice.push_back(skill.id);
            }
            if (choice.empty())
                throw PackError(fmt::format("skills.json: no {} skill fits card {} (rarity {}, person {})", which,
                                            card.id, card.rarity, card.person));
            card.*slot = choice[static_cast<std::size_t>(rng.between(0, static_cast<int>(choice.size()) - 1))];
        }
    }

    void skills() {
        assign(_s.activeSkills, "active", &Card::skill);
        assign(_s.aceSkills, "ace", &Card::ace);
        for (const char* entry : {"json_skil_datas.json", "json_ace_skil_datas.json"}) {
            // The file name decides which list is written, so the two lists share one row layout
            // and must offer the same fields.
            const bool active = std::string(entry) == "json_skil_datas.json";
            for (const md::SkillSource& s : active ? _s.activeSkills : _s.aceSkills) {
                file(std::string(kDatas) + entry)
                    .push_back({{"id", s.id},
                                {"name", s.name},
                                {"explanation", s.explanation},
                                {"efficacy_type", s.type},
                                {"efficacy_range", s.range},
                                {"motion_condition_no", s.condition},
                                {"stamina_consumption", s.usesStamina ? 1 : 0},
                                {"motion_time", s.time},
                                {"value", s.value},
                                {"necessary_distance", s.distance}});
            }
        }
        const md::CardRules& rules = _s.cards;
        // Card rows are written here and not in cards() because they need both skills. Faces are
        // packed onto numbered sheets: with 16 faces to a sheet, card 16 is on sheet 1 at index 15
        // and card 17 on sheet 2 at index 0.
        for (const Card& c : _cards) {
            const int run = c.person;
            file(std::string(kDatas) + "json_character_datas.json")
                .push_back({{"id", c.id},
                            {"name_index", c.person},
                            {"img_name", md::fill(rules.run, {{"person", run}})},
                            {"stand_img_name", md::fill(rules.stand, {{"person", c.person}, {"card", c.id}})},
                            {"face_img_name", md::fill(rules.face, {{"sheet", (c.id - 1) / rules.facesPerSheet + 1}})},
                            {"face_img_index", (c.id - 1) % rules.facesPerSheet},
                            {"face_home_img_name", md::fill(rules.homeFace, {})},
                            {"ktin_img_name", md::fill(rules.cutIn, {{"person", c.person}})},
                            {"school_index", c.school},
                            {"rare", c.rarity},
                            {"cost", c.cost},
                            {"suitable_no", c.suitable},
                            {"ace_skil_index", c.ace},
                            {"skil_index", c.skill},
                            {"stamina", c.stamina},
                            {"sprint", c.sprint},
                            {"climber", c.climber},
                            {"spirit", c.spirit},
                            {"acceleration", c.acceleration},
                            {"deceleration", c.deceleration},
                            {"sp_stamina_dec_travel", c.flatTravel},
                            {"sp_stamina_dec_acc", c.flatAccelerating},
                            {"cl_stamina_dec_travel", c.climbTravel},
                            {"cl_stamina_dec_acc", c.climbAccelerating},
                            {"stamina_recovery", c.recovery},
                            {"home_serif_json", md::fill(rules.lines, {{"person", c.person}})}});
        }
    }

    // A 128 x 128 cell of an item sheet, 8 across and 64 to a sheet.
    Row itemRow(int id, const std::string& name, const std::string& explanation, int efficacy, int target,
                int value) const {
        // Sheets are numbered from 1 and cells from 0, row by row. Item 10 has cell 9, so it is
        // cut out at x = 128, y = 128 of sheet 1; item 65 starts sheet 2 at the upper left corner.
        const int cell = (id - 1) % 64;
        return {{"id", id},
                {"name", name},
                {"explanation", explanation},
                {"img_name", md::fill(_s.items.sheet, {{"sheet", (id - 1) / 64 + 1}})},
                {"src_x", cell % 8 * 128},
                {"src_y", cell / 8 * 128},
                {"src_w", 128},
                {"src_h", 128},
                {"item_efficacy_type", efficacy},
                {"item_target_type", target},
                {"value", value}};
    }

    void items() {
        std::vector<Row>& rows = file(std::string(kDatas) + "json_item_datas.json");
        // Notebooks go in first, in the order of the people, and the other items follow. The drop
        // lists refer to items by id and take that to be the place in this list, so the order of
        // the rows must agree with the ids given out beforehand. The notebook's value is the id of
        // its person.
        for (const md::PersonSource& p : _s.people) {
            if (!p.skillUp) continue;
            rows.push_back(itemRow(
                _notebooks[p.id], md::fill(_s.items.notebookName, {}, {{"short", p.shortName}, {"name", p.name}}),
                md::fill(_s.items.notebookExplanation, {}, {{"short", p.shortName}, {"name", p.name}}), 3, 1, p.id));
        }
        // Ids come from the prepared table by key; at() throws for a key that has none, instead of
        // silently adding an item with id 0.
        for (const md::ItemSource& item : _s.items.others) {
            rows.push_back(
                itemRow(_s.itemIds.at(item.key), item.name, item.explanation, item.efficacy, item.target, item.value));
        }
    }

    // The person a solo album pairs with: the reaction target, or the next
    // person of the same school.
    int partner(const md::PersonSource& p) const {
        if (p.reactionTarget != 0) return p.reactionTarget;
        return schoolmate(p);
    }

    // Walks once round the circle of people, starting after p: for person 4 of 5 it tries 5, 1, 2
    // and 3. Stopping before step n keeps p from being paired with itself. If nobody else is at
    // the school, person 1 is taken, or person 2 for person 1.
    int schoolmate(const md::PersonSource& p) const {
        const int n = static_cast<int>(_s.people.size());
        for (int step = 1; step < n; ++step) {
            const md::PersonSource& other = person((p.id - 1 + step) % n + 1);
            if (other.school == p.school) return other.id;
        }
        return p.id == 1 ? 2 : 1;
    }

    void albums() {
        auto text = [&](const std::string& pattern, const md::PersonSource& p) {
            return md::fill(pattern, {}, {{"short", p.shortName}, {"name", p.name}, {"school", school(p.school).name}});
        };
        // Solo albums have to come first, one for each person in order, so that a solo album's id
        // equals the person's id. albumDrops() relies on this, and also on everything after them
        // being a school or pair album.
        for (const md::PersonSource& p : _s.people)
            _albums.push_back({0, 3, p.id, partner(p), _s.albums.solo.bonus, text(_s.albums.solo.name, p),
                               text(_s.albums.solo.explanation, p)});
        for (const md::PersonSource& p : _s.people)
            _albums.push_back({0, 1, p.id, schoolmate(p), _s.albums.school.bonus, text(_s.albums.school.name, p),
                               text(_s.albums.school.explanation, p)});
        for (const md::AlbumPair& pair : _s.albums.pairs)
            _albums.push_back({0, 2, pair.first, pair.second, pair.text.bonus, pair.text.name, pair.text.explanation});
        // Ids are given out by place once the list is complete, so inserting an album renumbers
        // those behind it.
        for (std::size_t i = 0; i < _albums.size(); ++i) {
            Album& a = _albums[i];
            a.id = static_cast<int>(i) + 1;
            // Eight pictures share a sheet, two across and four down. Album 12 has cell 3 of sheet
            // 2, cut out at x = 512, y = 256. Cells are 512 wide but the picture covers only the
            // left 456.
            const int cell = (a.id - 1) % 8;
            file(std::string(kDatas) + "json_bond_album_datas.json")
                .push_back({{"id", a.id},
                            {"fileName", md::fill(_s.albums.sheet, {{"sheet", (a.id - 1) / 8 + 1}})},
                            {"src_x", cell % 2 * 512},
                            {"src_y", cell / 2 * 256},
                            {"src_w", 456},
                            {"src_h", 256},
                            {"bonus_value", a.bonus},
                            {"property_ch_index", a.first},
                            {"combination_ch_index", a.second},
                            {"name", a.name},
                            {"explanation", a.explanation},
                            {"album_type", a.type}});
        }
    }

    void reactions() {
        for (const md::ReactionSource& r : _s.reactions) {
            // The source gives the chance of showing, the file the chance of not showing. A chance
            // of 30 is written as 70; 10 x 70 = 700 beats the rolls 0 to 699, which leaves 300 of
            // 1000 rolls that show the reaction.
            file(std::string(kDatas) + "json_reaction_datas.json")
                .push_back({{"id", r.id},
                            {"name", r.name},
                            {"explanation", r.explanation},
                            {"picture_book_open", true},
                            {"draw_time", r.seconds},
                            {"serif_img_index", r.cell},
                            // The race shows a reaction unless 10 x incidence > a roll of 0 to 999.
                            {"incidence", 100 - r.chance},
                            {"reaction_type", r.type}});
        }
    }

    static const char* ground(int type) { return type == 0 ? "flat" : type == 1 ? "climb" : "goal"; }
    // Each theme takes three ids in a row, one for each ground type: theme 1 has 1 to 3, and the
    // climb of theme 2 is (2 - 1) * 3 + 1 + 1 = 5. stage() writes the names under these ids and
    // mapRows() refers to them, so both go through this function.
    static int roadName(int theme, int type) { return (theme - 1) * 3 + type + 1; }

    void stage() {
        const md::StageSources& st = _s.stage;
        for (const md::ObjectKind& k : st.kinds) {
            file(std::string(kDatas) + "json_stage_obj_datas.json")
                .push_back({{"id", k.id},
                            {"name", st.sheet},
                            {"draw_w", k.drawW},
                            {"draw_h", k.drawH},
                            {"bbox_w", k.boxW},
                            {"bbox_h", k.boxH},
                            {"item_type", k.itemType},
                            {"anime_pattern", k.frames},
                            {"src_x", k.srcX},
                            {"src_y", k.srcY},
                            {"src_w", k.srcW},
                            {"src_h", k.srcH},
                            {"value", 0}});
        }
        for (const md::ThemeSource& t : st.themes) {
            // The three types are the values that layChips() puts into a course: flat, climb and
            // goal.
            for (int type = 0; type < 3; ++type) {
                file(std::string(kNames) + "json_bg_road_names.json")
                    .push_back({{"id", roadName(t.id, type)},
                                {"name", md::fill(st.road, {{"theme", t.id}}, {{"ground", ground(type)}})}});
            }
            file(std::string(kNames) + "json_bg_side_names.json")
                .push_back({{"id", t.id}, {"name", md::fill(st.side, {{"theme", t.id}})}});
            file(std::string(kNames) + "json_bg_layer_names.json")
                .push_back({{"id", t.id}, {"name", md::fill(st.layer, {{"theme", t.id}})}});
        }
    }

    std::vector<Row> mapRows(const std::vector<int>& chips, int theme) const {
        std::vector<Row> rows;
        for (std::size_t i = 0; i < chips.size(); ++i) {
            // Layer and side change with the theme alone, while the road picture also depends on
            // the chip's ground type.
            rows.push_back({{"id", static_cast<int>(i) + 1},
                            {"cource_index", chips[i]},
                            {"bg_layer_index", theme},
                            {"bg_side_index", theme},
                            {"bg_road_index", roadName(theme, chips[i])}});
        }
        return rows;
    }

    // Flat start, runs of flat and climb sharing `climb`, the goal area.
    std::vector<int> layChips(int count, double climb, std::pair<double, double> runs, md::Random& rng) const {
        const int start = _s.courses.startChips, goal = _s.courses.goalChips;
        std::vector<int> chips(static_cast<std::size_t>(start), 0);
        // The goal and start areas are laid in full even if count is too small for them, so the
        // result can be longer than count. layCourse() prevents that by asking for at least two
        // chips more.
        const int middle = std::max(0, count - start - goal);
        // The start chips are flat, so the first run climbs; beginning with a flat one would
        // merely lengthen the start.
        int type = 1;
        int laid = 0;
        while (laid < middle) {
            const double base = rng.between(runs.first, runs.second);
            // A climbing and a flat run of equal base add up to twice the base, split by climb:
            // with a base of 8 and climb at 0.25 the climb gets 4 chips and the flat 12. Runs are
            // at least 2 chips long, so even a climb of 0 leaves short climbs.
            int run = std::max(2, roundi(base * 2 * (type == 1 ? climb : 1 - climb)));
            // Cuts the last run to the chips that are left, which can make it a single chip, so
            // the middle comes out at its exact length.
            run = std::min(run, middle - laid);
            chips.insert(chips.end(), static_cast<std::size_t>(run), type);
            laid += run;
            type = 1 - type;
        }
        chips.insert(chips.end(), static_cast<std::size_t>(goal), 2);
        return chips;
    }

    int kindOf(int id) const { return _s.stage.kinds[static_cast<std::size_t>(id - 1)].itemType; }

    // Objects along the road before the goal area, by the placing rules; `t`
    // runs from 0 on the first course to 1 on the last.
    std::vector<Row> layObjects(const CourseFiles& course, int courseNumber, double t, md::Random& rng) const {
        const md::Placing& p = _s.stage.placing;
        // Turns the first goal chip into a position on the road, 240 before its edge, where the
        // goal flags will stand. course.chips must already be laid.
        const int goalStart = (static_cast<int>(course.chips.size()) - _s.courses.goalChips) * md::kChip - 240;
        // Keeps 200 clear before the goal flags. Obstacles are shifted by up to 100 past their
        // step, so even the last one stays at least 100 short of the flags.
        const int end = goalStart - 200;
        struct Placed {
            int kind, x, at;
        };
        std::vector<Placed> placed;
        // Lays coins in lines. The gap counts from the start of one line to the start of the next,
        // not from its last coin. As in the loops below, the gaps must be above 0 or the position
        // would stop advancing.
        for (int at = p.coinFirst; at < end; at += rng.between(p.coinGapLow, p.coinGapHigh)) {
            // A line starts at one of five places across the road, 112, 136, 160, 184 or 208, and
            // then drifts by -12, 0 or 12 from coin to coin.
            int x = rng.between(0, 4) * 24 + 112;
            const int drift = rng.between(-1, 1) * 12;
            for (int i = 0; i < p.coinLine && at + i * p.coinSpacing < end; ++i) {
                // Only the stored position is clamped, while x keeps drifting: from 208 with a
                // drift of 12 the coins lie at 208, 220 and again 220, so a line that reaches the
                // edge runs on along it.
                placed.push_back({3, std::clamp(x, 100, 220), at + i * p.coinSpacing});
                x += drift;
            }
        }
        // Obstacle gaps move from the first setting to the last as t grows: 800 at the start and
        // 400 at the end give 600 halfway.
        const int gapLow = roundi(p.obstacleGapFirst.first + (p.obstacleGapLast.first - p.obstacleGapFirst.first) * t);
        const int gapHigh =
            roundi(p.obstacleGapFirst.second + (p.obstacleGapLast.second - p.obstacleGapFirst.second) * t);
        // The upper bound is raised to the lower one if rounding or the settings put it below, so
        // the range handed to between() is not reversed.
        for (int at = p.obstacleFirst; at < end; at += rng.between(gapLow, std::max(gapLow, gapHigh))) {
            // Kinds are chosen by their place in the list, so naming a kind twice doubles its
            // share.
            const int kind =
                p.obstacleKinds[static_cast<std::size_t>(rng.between(0, static_cast<int>(p.obstacleKinds.size()) - 1))];
            // The shift of 0 to 100 applies to this obstacle alone; the next step still counts
            // from the unshifted position, so shifts do not add up along the course.
            placed.push_back({kind, rng.between(105, 215), at + rng.between(0, 100)});
        }
        // Walls begin with a certain course number. The event course passes 0, so it gets walls
        // only if that setting is 0 or lower.
        if (courseNumber >= p.wallFromCourse) {
            for (int at = p.obstacleFirst + p.wallGapLow; at < end; at += rng.between(p.wallGapLow, p.wallGapHigh))
                placed.push_back({p.wallKind, rng.between(0, 1) ? 130 : 190, at});
        }
        // Scenery stands at 20 to 50 or at 270 to 300 across, outside the 100 to 220 in which
        // coins, obstacles and walls are placed.
        for (int at = 300; at < end; at += rng.between(p.sceneryGapLow, p.sceneryGapHigh)) {
            const int kind =
                p.sceneryKinds[static_cast<std::size_t>(rng.between(0, static_cast<int>(p.sceneryKinds.size()) - 1))];
            placed.push_back({kind, rng.between(0, 1) ? rng.between(20, 50) : rng.between(270, 300), at});
        }
        // Pairs of flags mark the halfway line and the beginning of the goal area, one on each
        // side. course.middle has to be set before this method is called.
        placed.push_back({p.flagKind, 40, course.middle});
        placed.push_back({p.flagKind, 280, course.middle});
        placed.push_back({p.flagKind, 40, goalStart});
        placed.push_back({p.flagKind, 280, goalStart});
        // Rows are numbered after sorting, so ids rise with the position on the road. The stable
        // sort keeps objects at the same position in the order in which they were placed, which
        // makes the output repeatable.
        std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.at < b.at; });
        std::vector<Row> rows;
        for (const Placed& o : placed) {
            rows.push_back({{"id", static_cast<int>(rows.size()) + 1},
                            {"item_index", o.kind},
                            {"draw_x", o.x},
                            {"draw_frame", o.at}});
        }
        return rows;
    }

    // Rival teams: leaders of the plan's rarity and terrains, each carrying
    // a card to win, and followers one rarity lower; no person twice.
    void layRivals(CourseFiles& course, const md::RivalPlan& plan, double t, md::Random& rng) const {
        // The plan gives each value as a span from its first to its last course. Clamping after
        // rounding keeps the rarity within 1 to 5, the level within 1 to 99 and the number of
        // teams at 1 or more, whatever the spans say.
        const int teams = std::max(1, roundi(lerp(plan.teams, t)));
        const int rarity = std::clamp(roundi(lerp(plan.rarity, t)), 1, 5);
        const int level = std::clamp(roundi(lerp(plan.level, t)), 1, 99);
        std::set<int> used;
        // Chooses a random card of the wanted rarity whose person is not yet in this course. If no
        // card suits the terrain, the terrain is given up but the rarity is not; with nobody of
        // that rarity left, the build stops. A negative terrain means no preference.
        auto pick = [&](int wanted, int terrain) {
            std::vector<const Card*> choice;
            for (const Card& c : _cards) {
                if (c.rarity == wanted && !used.count(c.person) && (terrain < 0 || c.suitable == terrain))
                    choice.push_back(&c);
            }
            if (choice.empty()) {
                for (const Card& c : _cards) {
                    if (c.rarity == wanted && !used.count(c.person)) choice.push_back(&c);
                }
            }
            if (choice.empty())
                throw PackError(fmt::format("courses.json: too few rarity-{} cards for the rivals", wanted));
            const Card* c = choice[static_cast<std::size_t>(rng.between(0, static_cast<int>(choice.size()) - 1))];
            // The person is marked rather than the card, so another version of the same person
            // cannot turn up in a later place.
            used.insert(c->person);
            return c;
        };
        for (int team = 1; team <= teams; ++team) {
            // Runs from 0 for the first team to 1 for the last; a single team would divide by zero
            // and gets 0.
            const double share = teams == 1 ? 0 : static_cast<double>(team - 1) / (teams - 1);
            // The first team takes the second value of the span and the last team the first one.
            // With a goal interval of 100 to 900 and five teams the values are 900, 700, 500, 300
            // and 100. The start interval below follows the same direction.
            const int gi =
                roundi(plan.goalInterval.second + (plan.goalInterval.first - plan.goalInterval.second) * share);
            const int start = roundi(plan.start.second + (plan.start.first - plan.start.second) * share);
            // Teams take the plan's terrains in turn, starting over at the end of the list: with
            // two terrains, team 3 gets the first again. The list must not be empty.
            const int terrain = plan.terrains[static_cast<std::size_t>(team - 1) % plan.terrains.size()];
            for (int position = 0; position < plan.size; ++position) {
                // Followers come from any terrain, one rarity below the leader but not below 1.
                // Leaders and followers share the record of used people, so a course needs enough
                // people of both rarities.
                const Card* c = position == 0 ? pick(rarity, terrain) : pick(std::max(1, rarity - 1), -1);
                course.rivalPeople.push_back(c->person);
                course.rivals.push_back({{"id", static_cast<int>(course.rivals.size()) + 1},
                                         {"teamNo", team},
                                         {"teamPositionNo", position},
                                         {"character_index", c->id},
                                         {"result_point", (teams - team + 1) * 100},
                                         {"middle_interval", start},
                                         {"goal_interval", position == 0 ? gi : 0},
                                         // Above 0 marks a card to win; a win draws a marked rival's card
                                         // with a chance of 6 in 100 a try, so 0.06 says as much.
                                         {"drop", position == 0 ? 0.06 : 0.0},
                                         {"lv", level}});
            }
        }
    }

    CourseFiles layCourse(int length, double climb, std::pair<double, double> runs, const md::RivalPlan& plan, double t,
                          int courseNumber, const std::string& stream) const {
        // One generator serves chips, objects and rivals in turn, so a change in how many rolls
        // the chips take also changes the objects and rivals of that course, but not those of
        // another.
        md::Random rng = random(stream);
        CourseFiles course;
        // The goal line lies in the middle of the last chip, so that the
        // chip under it is a goal-area chip.
        const int count =
            std::max(_s.courses.startChips + _s.courses.goalChips + 2, roundi(length / double(md::kChip)) + 1);
        course.chips = layChips(count, climb, runs, rng);
        // With the extra chip in count, this comes to the wanted length rounded to whole chips: a
        // length of 10 chips gives 11 chips and a road of 10, unless the minimum number of chips
        // applies.
        course.road = (static_cast<int>(course.chips.size()) - 1) * md::kChip;
        // Half of the road, rounded to a multiple of 10: 45040 / 20 = 2252, times 10 is 22520. It
        // is at least 10000. layObjects() places flags there, so this has to be set first.
        course.middle = std::max(10000, roundi(course.road / 20.0) * 10);
        course.objects = layObjects(course, courseNumber, t, rng);
        layRivals(course, plan, t, rng);
        return course;
    }

    // Album drops of a course: its rivals' solo albums and one more album in
    // turn, so that every album lies on some course.
    std::vector<Row> albumDrops(const CourseFiles& course) {
        std::vector<int> ids;
        for (int p : course.rivalPeople) {
            const int solo = p;  // solo albums come first, by person
            if (std::find(ids.begin(), ids.end(), solo) == ids.end()) ids.push_back(solo);
        }
        // Goes round the albums that are not solo: with 30 people and 80 albums the extra album
        // runs from 31 to 80 and then starts at 31 again. There must be more albums than people,
        // which the school albums ensure. The counter is shared with the event course.
        const int extra = static_cast<int>(_s.people.size()) + 1 +
                          _nextAlbum % (static_cast<int>(_albums.size()) - static_cast<int>(_s.people.size()));
        ++_nextAlbum;
        if (std::find(ids.begin(), ids.end(), extra) == ids.end()) ids.push_back(extra);
        std::vector<Row> rows;
        for (int id : ids) rows.push_back({{"id", static_cast<int>(rows.size()) + 1}, {"album_id", id}});
        return rows;
    }

    // Item drops: the notebooks of the course's rivals (by their place in
    // the item list, which is their id).
    std::vector<Row> itemDrops(const CourseFiles& course) const {
        std::vector<int> ids;
        for (int p : course.rivalPeople) {
            const int id = _notebooks[static_cast<std::size_t>(p)];
            if (id != 0 && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        }
        // When none of the rivals has a notebook the list falls back to item 1, so a course always
        // has something to drop.
        if (ids.empty()) ids.push_back(1);
        std::vector<Row> rows;
        // These ids count from 0, as do those of the event's articles, unlike the rows of the
        // other files built here, which count from 1.
        for (int id : ids) rows.push_back({{"id", static_cast<int>(rows.size())}, {"item_id", id}});
        return rows;
    }

    void courses() {
        const md::CourseSources& cs = _s.courses;
        int total = 0;
        // The places on the map are spread over all courses at once, so the total must be known
        // before the first course is laid. alongRoad() is asked for at least one even when there
        // are none.
        for (const md::GroupSource& g : cs.groups) total += g.courses;
        const std::vector<Point> road = readRoad(_s.content / cs.road.sheet, cs.road.path);
        const std::vector<Point> stops = alongRoad(road, std::max(total, 1), cs.road.from, cs.road.to);
        // Course ids run on through the groups. They number the files, name the random stream and
        // pick the place on the map, so inserting a course changes the ones after it.
        int id = 0;
        for (const md::GroupSource& g : cs.groups) {
            for (int j = 0; j < g.courses; ++j) {
                ++id;
                // Progress within the group, from 0 on its first course to 1 on its last; it
                // starts again with each group, and a group of one course stays at 0.
                const double t = g.courses == 1 ? 0 : static_cast<double>(j) / (g.courses - 1);
                CourseFiles course = layCourse(roundi(lerp(g.length, t)), lerp(g.climb, t), g.runs, g.rivals, t, id,
                                               fmt::format("course {}", id));
                const std::string map = fmt::format("json_stage_map_{:02}.json", id);
                const std::string objs = fmt::format("json_stage_objs_{:02}.json", id);
                const std::string rival = fmt::format("json_stage_rival_{:02}.json", id);
                const std::string albums = fmt::format("json_stage_drop_albums_{:02}.json", id);
                const std::string items = fmt::format("json_stage_drop_items_{:02}.json", id);
                _files[kStages + map] = mapRows(course.chips, g.theme);
                _files[kStages + objs] = course.objects;
                _files[kStages + rival] = course.rivals;
                _files[kStages + albums] = albumDrops(course);
                _files[kStages + items] = itemDrops(course);
                // Map pixels are halved into points, y is turned over, and the result is rounded
                // to half points. A stop at x = 1000.5 gives 500.25 - 166.5 = 333.75, which is
                // written as 334. before_stage_index, the id minus 1, is 0 for the first course
                // and links the first course of a later group to the last one of the group before.
                const Point& stop = stops[static_cast<std::size_t>(id - 1)];
                file(std::string(kDatas) + "json_stage_datas.json")
                    .push_back({{"id", id},
                                {"name", g.name},
                                {"stage_map_name", map},
                                {"stage_objs_name", objs},
                                {"stage_rival_name", rival},
                                {"road_distance", course.road},
                                {"middle_result", course.middle},
                                {"temperature", g.temperature},
                                // Hidden courses stay off the map until the one before is cleared in the top three.
                                {"hidden", g.hidden && j > 0 ? 1 : 0},
                                {"pos_x", std::round((stop.x / 2 - kMapButtonX) * 2) / 2},
                                {"pos_y", std::round((kMapButtonY - stop.y / 2) * 2) / 2},
                                {"before_stage_index", id - 1},
                                {"group_index", g.id},
                                {"start_time", ""},
                                {"end_time", ""},
                                {"reward_name", albums},
                                {"drop_album_json", albums},
                                {"exp_modulus", g.exp},
                                {"drop_item_json", items},
                                {"normal_consume_ticket", g.tickets},
                                {"special_consume_ticket", 1}});
                // Keeps the party that the source names for this course, by file and row id,
                // beside the written data; build() hands the list on.
                _balance.push_back(
                    {std::string(kDatas) + "json_stage_datas.json", id, {g.party.rarity, g.party.level}});
            }
        }
    }

    void eventCourse() {
        const md::EventSource& e = _s.courses.event;
        // With t at 0 the rival plan uses the first value of its teams, rarity and level spans,
        // and obstacles the first gap setting.
        CourseFiles course = layCourse(e.length, e.climb, e.runs, e.rivals, 0, 0, "event course");
        const std::string map = "json_event_stage_map_01.json", objs = "json_event_stage_objs_01.json",
                          rival = "json_event_stage_rival_01.json", albums = "json_event_stage_drop_albums_01.json",
                          items = "json_event_stage_drop_items_01.json";
        _files[kStages + map] = mapRows(course.chips, e.theme);
        _files[kStages + objs] = course.objects;
        _files[kStages + rival] = course.rivals;
        _files[kStages + albums] = albumDrops(course);
        // The event's articles are the course's item drops.
        std::vector<Row> drops;
        for (int item : e.articles) drops.push_back({{"id", static_cast<int>(drops.size())}, {"item_id", item}});
        _files[kStages + items] = drops;
        file(std::string(kDatas) + "json_event_stage_datas.json")
            .push_back({{"id", 1},
                        {"name", e.name},
                        {"stage_map_name", map},
                        {"stage_objs_name", objs},
                        {"stage_rival_name", rival},
                        {"road_distance", course.road},
                        {"middle_result", course.middle},
                        {"temperature", e.temperature},
                        {"hidden", 0},
                        {"pos_x", 0.0},
                        {"pos_y", 0.0},
                        {"before_stage_index", 0},
                        {"group_index", 0},
                        {"start_time", _s.offerStart},
                        {"end_time", _s.offerEnd},
                        {"reward_name", albums},
                        {"drop_album_json", albums},
                        {"exp_modulus", e.exp},
                        {"drop_item_json", items},
                        {"normal_consume_ticket", e.tickets},
                        {"special_consume_ticket", e.tickets}});
        // The event course is row 1 of its own file, so the entry is told apart from the regular
        // course 1 by the file name.
        _balance.push_back({std::string(kDatas) + "json_event_stage_datas.json", 1, {e.party.rarity, e.party.level}});

        // Reward pictures are 256 square cells, four across, counted from 0: cell 6 lies at x =
        // 512, y = 256. Reward ids are given out in source order.
        for (const md::EventRewardSource& r : e.rewards) {
            std::vector<Row>& rows = file(std::string(kDatas) + "json_event_reward_datas.json");
            rows.push_back({{"id", static_cast<int>(rows.size()) + 1},
                            {"reward_img_name", e.sheet},
                            {"src_x", r.cell % 4 * 256},
                            {"src_y", r.cell / 4 * 256},
                            {"src_w", 256},
                            {"src_h", 256},
                            {"target_ch_index", r.face},
                            {"target_item_index", r.article},
                            {"required_number", r.required},
                            {"reward_type", r.gives},
                            {"reward_item_id", r.reward},
                            {"reward_number", r.number},
                            {"name", r.name},
                            {"explanation", r.explanation}});
        }
    }

    void tutorial() {
        const md::TutorialSource& t = _s.courses.tutorial;
        _files[std::string(kStages) + "json_tutorial_stage_map.json"] = mapRows(t.chips, t.theme);
        std::vector<Row> objects;
        // Coins use object 3, as in layObjects(), and all lie at 160, the middle of the places
        // where a normal line can start.
        for (int at : t.coins)
            objects.push_back(
                {{"id", static_cast<int>(objects.size()) + 1}, {"item_index", 3}, {"draw_x", 160}, {"draw_frame", at}});
        _files[std::string(kStages) + "json_tutorial_stage_objs.json"] = objects;
        // The tutorial's rivals never draw near (the tutorial holds them back)
        // and carry no card to win: the tutorial race grants nothing.
        std::vector<Row> rivals;
        // All the tutorial's rivals form one team, and their order in the source is their position
        // in it, with the first in the leader's place 0.
        for (std::size_t i = 0; i < t.rivalCards.size(); ++i) {
            rivals.push_back({{"id", static_cast<int>(i) + 1},
                              {"teamNo", 1},
                              {"teamPositionNo", static_cast<int>(i)},
                              {"character_index", t.rivalCards[i]},
                              {"result_point", 0},
                              {"middle_interval", 0},
                              {"goal_interval", 0},
                              {"drop", 0.0},
                              {"lv", 1}});
        }
        _files[std::string(kStages) + "json_stage_tutorial_rival.json"] = rivals;
        _files[std::string(kStages) + "json_stage_tutorial_drop_albums.json"] = {{{"id", 1}, {"album_id", 1}}};
    }

    // Consecutive ranges from 0, one of each share's width.
    static std::vector<std::pair<int, int>> ranges(const std::vector<int>& shares) {
        // Both ends are inclusive, hence the - 1: shares of 70, 25 and 5 give 0 to 69, 70 to 94
        // and 95 to 99. A share of 0 gives a range whose end lies before its start, so no roll
        // falls into it.
        std::vector<std::pair<int, int>> out;
        int low = 0;
        for (int share : shares) {
            out.push_back({low, low + share - 1});
            low += share;
        }
        return out;
    }

    // More than 100 prizes leave some with no share; the check refuses those.
    static std::vector<int> evenShares(int count) {
        // Splits 100 as evenly as whole numbers allow, with the remainder going to the first
        // prizes: 7 prizes get 15, 15 and five times 14. With no prizes the loop does not run, so
        // nothing is divided by 0.
        std::vector<int> shares;
        for (int i = 0; i < count; ++i)
            shares.push_back(count > 100 ? (i < 100 ? 1 : 0) : 100 / count + (i < 100 % count ? 1 : 0));
        return shares;
    }

    // Each prize is a pair of an id and an amount. Within its list each prize has the same chance
    // up to rounding, and rarity is the same for all rows.
    std::vector<Row> prizeRows(const std::vector<std::pair<int, int>>& prizes, int rarity) const {
        std::vector<int> shares = evenShares(static_cast<int>(prizes.size()));
        std::vector<std::pair<int, int>> spans = ranges(shares);
        std::vector<Row> rows;
        for (std::size_t i = 0; i < prizes.size(); ++i) {
            rows.push_back({{"id", static_cast<int>(i) + 1},
                            {"item_id", prizes[i].first},
                            {"value", prizes[i].second},
                            {"rare", rarity},
                            {"range_min", spans[i].first},
                            {"range_max", spans[i].second}});
        }
        return rows;
    }

    Row bannerRow(int id, const std::string& name, const md::ButtonSource (&buttons)[2], int days,
                  const std::string& probability) const {
        // The title and the main picture are cut from one image, the title from the top 88 rows
        // and the main picture from row 96 down. The tutorial banner passes id 1 and so shares the
        // picture of banner 1.
        const std::string pictures = md::fill(_s.gacha.pictures, {{"banner", id}});
        Row row{{"id", id},
                {"title_img_name", pictures},
                {"title_img_src_x", 0},
                {"title_img_src_y", 0},
                {"title_img_src_w", 560},
                {"title_img_src_h", 88},
                {"main_img_name", pictures},
                {"main_img_src_x", 0},
                {"main_img_src_y", 96},
                {"main_img_src_w", 560},
                {"main_img_src_h", 240}};
        // The two buttons become keys with the prefixes btn1_ and btn2_. The array parameter
        // accepts exactly two buttons, so a banner with one passes zeros for the other.
        for (int b = 0; b < 2; ++b) {
            const md::ButtonSource& button = buttons[b];
            const std::string prefix = fmt::format("btn{}_", b + 1);
            row.push_back({prefix + "coin_type", button.coin});
            row.push_back({prefix + "drop_cnt", button.draws});
            row.push_back({prefix + "play_number", button.price});
            row.push_back({prefix + "decision_rare", button.guarantee});
        }
        row.push_back({"start_time", _s.offerStart});
        row.push_back({"end_time", _s.offerEnd});
        row.push_back({"player_play_day", days});
        row.push_back({"gatsha_name", name});
        row.push_back({"gatsha_probability_json", probability});
        return row;
    }

    void gacha() {
        for (const md::BannerSource& b : _s.gacha.banners) {
            const std::string probability = fmt::format("json_gatsha_probability_{:02}.json", b.id);
            file(std::string(kDatas) + "json_gatsha_datas.json")
                .push_back(bannerRow(b.id, b.name, b.buttons, b.beginnersDays, probability));
            // A draw is described in two steps: the tier's range in the probability file, and then
            // the prize's range in the list that the tier names. The tier ranges follow from the
            // shares in source order.
            std::vector<int> shares;
            for (const md::TierSource& t : b.tiers) shares.push_back(t.share);
            std::vector<std::pair<int, int>> spans = ranges(shares);
            for (std::size_t i = 0; i < b.tiers.size(); ++i) {
                const md::TierSource& tier = b.tiers[i];
                // Lists are numbered by the tier's place and not by its rarity, so two tiers of
                // one banner can share a rarity and still have separate lists.
                const std::string list = fmt::format("json_gatsha_list_{:02}_{}.json", b.id, i + 1);
                file(kDatas + probability)
                    .push_back({{"id", static_cast<int>(i) + 1},
                                {"rare", tier.rarity},
                                {"range_min", spans[i].first},
                                {"range_max", spans[i].second},
                                {"list_datas_json", list}});
                std::vector<std::pair<int, int>> prizes;
                // A tier of rarity 0 gives items: each notebook, in the amount that the tier
                // names. Other tiers give one card, from all cards of that rarity.
                if (tier.rarity == 0) {
                    for (int id : _notebooks) {
                        if (id != 0) prizes.push_back({id, tier.count});
                    }
                } else {
                    for (const Card& c : _cards) {
                        if (c.rarity == tier.rarity) prizes.push_back({c.id, 1});
                    }
                }
                _files[kDatas + list] = prizeRows(prizes, tier.rarity);
            }
        }

        // The tutorial's draw: one card that is new and fits the starting
        // party in the ace's place (or its own person's place).
        const md::GachaSources& g = _s.gacha;
        std::set<int> starterPeople;
        int total = 0;
        // Adds up the cost of the starting party and notes its people. The cards are reached by id
        // minus 1, which holds because cards() adds them in the order of their ids.
        for (int id : md::kStarterCards) {
            starterPeople.insert(_cards[static_cast<std::size_t>(id - 1)].person);
            total += _cards[static_cast<std::size_t>(id - 1)].cost;
        }
        const int aceCost = _cards[static_cast<std::size_t>(md::kStarterCards[0] - 1)].cost;
        std::vector<std::pair<int, int>> prizes;
        for (const Card& c : _cards) {
            if (c.rarity != g.tutorialRarity || starterPeople.count(c.person)) continue;
            // The new card replaces the ace, so the ace's cost is taken off first. With a party
            // cost of 40, an ace of 12 and a limit of 42, cards up to a cost of 14 qualify.
            if (total - aceCost + c.cost <= md::kStarterCostLimit) prizes.push_back({c.id, 1});
        }
        // bannerRow() needs two buttons; only the first carries values here, and the second is all
        // zeros.
        md::ButtonSource buttons[2] = {{2, 1, g.tutorialPrice, 0}, {0, 0, 0, 0}};
        file(std::string(kDatas) + "json_gatsha_datas_tutorial.json")
            .push_back(bannerRow(1, g.tutorialName, buttons, 0, "json_gatsha_probability_tutorial.json"));
        // A single tier covers the whole range from 0 to 99, so the tutorial's draw always ends in
        // the list below.
        file(std::string(kDatas) + "json_gatsha_probability_tutorial.json")
            .push_back({{"id", 1},
                        {"rare", g.tutorialRarity},
                        {"range_min", 0},
                        {"range_max", 99},
                        {"list_datas_json", "json_gatsha_list_tutorial.json"}});
        _files[std::string(kDatas) + "json_gatsha_list_tutorial.json"] = prizeRows(prizes, g.tutorialRarity);
    }

    void missions() {
        for (const md::MissionSource& m : _s.missions) {
            // Ids follow the order of the source, so new missions belong at the end if the
            // existing ones are to keep their numbers.
            std::vector<Row>& rows = file(std::string(kDatas) + "json_mission_datas.json");
            rows.push_back({{"id", static_cast<int>(rows.size()) + 1},
                            {"name", m.name},
                            {"explanation", m.explanation},
                            {"type", m.type},
                            {"value", m.value},
                            {"reward_type", m.reward},
                            {"reward_number", m.number}});
        }
    }

    void loginBonus() {
        for (const md::CampaignSource& c : _s.campaigns) {
            // The row names the list without the json_ prefix, while the file itself is stored
            // with it. Campaign names must differ, because two with the same name would append
            // their rewards to one file.
            const std::string list = fmt::format("login_bonus_{}.json", c.name);
            file(std::string(kDatas) + "json_login_bonus_datas.json")
                .push_back({{"id", c.id},
                            {"login_bonus_type", c.look},
                            {"reward_list_json", list},
                            {"start_date", _s.offerStart},
                            {"end_date", _s.offerEnd},
                            {"reward_max", c.days},
                            {"explanation", c.explanation}});
            std::vector<Row>& rows = file(std::string(kDatas) + "json_" + list);
            for (const md::LoginRewardSource& r : c.rewards) {
                rows.push_back({{"id", static_cast<int>(rows.size()) + 1},
                                {"item_type", r.type},
                                {"item_id", r.id},
                                {"value", r.value}});
            }
        }
    }

    void shop() {
        for (const md::ShopSource& s : _s.shop) {
            // Offers are numbered in source order, and each is written with the same price type,
            // 0.
            std::vector<Row>& rows = file(std::string(kDatas) + "json_store_datas_android.json");
            rows.push_back({{"id", static_cast<int>(rows.size()) + 1},
                            {"item_type", s.type},
                            {"value", s.value},
                            {"price", s.price},
                            {"price_type", 0}});
        }
    }

    void tips() {
        for (const md::TipSource& t : _s.tips) {
            // Tips of all groups share one list and one numbering; the group is only a field of
            // the row.
            std::vector<Row>& rows = file(std::string(kDatas) + "json_tips.json");
            rows.push_back(
                {{"id", static_cast<int>(rows.size()) + 1}, {"group", t.group}, {"name", t.name}, {"msg", t.msg}});
        }
    }

    const md::Sources& _s;
    std::vector<int> _notebooks;
    // In the order of the ids, with card id at index id - 1. Sorting or removing cards would break
    // the lookups in gacha().
    std::vector<Card> _cards;
    std::vector<Album> _albums;
    // Counts the courses that have been given an extra album so far, the event course included.
    int _nextAlbum = 0;
    // Keyed by the full path of the file. Sections may add rows in any number of steps, since
    // nothing is turned into text before the end of build().
    std::map<std::string, std::vector<Row>> _files;
    std::vector<CourseBalance> _balance;
};

}  // namespace

MasterData generateMasterData(const fs::path& content) {
    // The sources are held in a local variable because the builder only refers to them; they have
    // to live until build() returns. A PackError from reading or building passes through to the
    // caller, so no partial result comes back.
    const md::Sources sources = md::readSources(content);
    return Builder(sources).build();
}

}  // namespace pack
