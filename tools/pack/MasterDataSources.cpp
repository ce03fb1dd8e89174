/*
 * Reads the designer's JSON files under content/data into one Sources structure and stops with a
 * PackError at the first value that breaks a rule. Reader opens the files in a fixed order, since
 * later files are checked against counts, ids and keys gathered from earlier ones. Lists whose ids
 * run 1, 2, 3, ... let a plain count serve as the upper limit for references to them. The file
 * also holds Random, a generator seeded by a number and a stream name, and notebookIds, which
 * repeats the numbering of notebooks that readItems starts from.
 */
#include "MasterDataSources.h"

#include <fmt/format.h>

#include <list>
#include <set>

#include "MasterDataJson.h"
#include "Sheet.h"

namespace pack::md {
namespace fs = std::filesystem;

namespace {

// An upper limit for values that need no tighter one. It fits an int, and so does its negative,
// which Node::integer needs for its cast.
constexpr int kBig = 1000000000;

int terrainOf(const Node& node, const std::string& key) {
    const std::string text = node.text(key);
    if (text == "flat") return kFlat;
    if (text == "climb") return kClimb;
    if (text == "all") return kAll;
    // fail does not return, so no value has to be returned after it; kindByKey, itemByKey and
    // rewardKind end in the same way.
    node.fail(key, "must be \"flat\", \"climb\" or \"all\"");
}

// Keeps the order of the list and any repeats. Entries are read as texts first, so the message can
// quote the word that is no terrain.
std::vector<int> terrainsOf(const Node& node, const std::string& key) {
    std::vector<int> out;
    for (const std::string& text : node.texts(key)) {
        if (text == "flat") {
            out.push_back(kFlat);
        } else if (text == "climb") {
            out.push_back(kClimb);
        } else if (text == "all") {
            out.push_back(kAll);
        } else {
            node.fail(key, fmt::format("holds \"{}\"; a terrain is \"flat\", \"climb\" or \"all\"", text));
        }
    }
    if (out.empty()) node.fail(key, "must name at least one terrain");
    return out;
}

// Ids of a list must run 1, 2, 3, ... in list order: the game looks many
// rows up by their place.
void requireSequence(const std::vector<Node>& nodes, const std::string& key = "id") {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const int id = nodes[i].integer(key, 1, kBig);
        // Comparing with the place catches gaps, repeats and wrong order at once: ids 1, 2, 4 fail
        // at the third entry, which should be 3.
        if (id != static_cast<int>(i) + 1) nodes[i].fail(key, fmt::format("is {}; ids run 1, 2, 3, ... in order", id));
    }
}

// Checks that a name pattern fills with these fields.
void checkPattern(const Node& node, const std::string& key, const std::string& pattern,
                  std::initializer_list<std::pair<const char*, long long>> numbers,
                  std::initializer_list<std::pair<const char*, std::string>> texts = {}) {
    try {
        // Only the exception matters, the filled text is dropped. The values passed in are
        // samples; what is tested is that the pattern names no other fields and is well formed.
        fill(pattern, numbers, texts);
    } catch (const PackError& error) {
        // Throws again through the node, so that the message gives the file and key the pattern
        // came from, which fill does not know.
        node.fail(key, error.what());
    }
}

// Serves for one run: each read method opens its file, checks it and adds to _sources, where the
// later ones look up what they need.
class Reader {
public:
    explicit Reader(const fs::path& content) : _content(content) { _sources.content = content; }

    // The order matters. People need the number of schools; skills need it too; items need the
    // people; courses need themes, items and cards; login rewards need items and cards. Moving a
    // step ahead of what it needs would check it against empty lists or zero counts.
    Sources read() {
        readGame();
        readSchools();
        readPeople();
        readCards();
        readSkills();
        readItems();
        readAlbums();
        readReactions();
        readStage();
        readCourses();
        readGacha();
        readMissions();
        readLoginBonus();
        readShop();
        readTips();
        // A member is not moved out by a plain return, hence the std::move. It leaves the Reader
        // spent, so read is to be called once.
        return std::move(_sources);
    }

private:
    // The parsed tree goes into _roots before a Node is made from it, because the Node keeps only
    // a pointer. _roots is a std::list since adding to it leaves earlier elements where they are;
    // a vector could move them and break the nodes still in use.
    Node open(const std::string& name) {
        const fs::path path = _content / "data" / name;
        _roots.push_back(readSource(path));
        return Node(_roots.back(), path.string());
    }

    void readGame() {
        Node game = open("game.json");
        // Read as a number because Node::integer stops at the range of int. The limit is 2^53 - 1:
        // up to there a double holds each whole number exactly, so the seed arrives as it was
        // written.
        _sources.seed = static_cast<std::uint64_t>(game.number("seed", 0, 9007199254740991.0));
        Node offer = game.child("offer");
        _sources.offerStart = offer.text("start");
        _sources.offerEnd = offer.text("end");
    }

    void readSchools() {
        Node file = open("schools.json");
        _sources.schoolSheet = file.text("sheet");
        std::vector<Node> schools = file.list("schools");
        // With the ids proved to be 1 to n, schools.size() is also the highest school id, and
        // readPeople and readSkillList use it as their limit.
        requireSequence(schools);
        for (const Node& s : schools) {
            SchoolSource school;
            school.id = s.integer("id", 1, kBig);
            school.name = s.text("name");
            school.stripX = s.integer("strip_x", 0, 4096);
            std::vector<int> emblem = s.integers("emblem", 0, 4096);
            // Node::integers accepts a list of any length, so the size has to be tested before the
            // two entries are used.
            if (emblem.size() != 2) s.fail("emblem", "must be [x, y]");
            school.emblemX = emblem[0];
            school.emblemY = emblem[1];
            _sources.schools.push_back(school);
        }
        if (_sources.schools.empty()) file.fail("schools", "must list at least one school");
    }

    // Enough as a test because requireSequence has shown that the ids of people have no gaps.
    bool personExists(int id) const { return id >= 1 && id <= static_cast<int>(_peopleCount); }

    void readPeople() {
        Node file = open("people.json");
        std::vector<Node> people = file.list("people");
        requireSequence(people);
        // Set before the loop, so that a person's reaction may name someone further down the list
        // who has not been read yet.
        _peopleCount = people.size();
        for (const Node& p : people) {
            PersonSource person;
            person.id = p.integer("id", 1, kBig);
            person.name = p.text("name");
            person.shortName = p.text("short");
            person.school = p.integer("school", 1, static_cast<int>(_sources.schools.size()));
            person.terrain = terrainOf(p, "terrain");
            // The whole object may be left out, which keeps the defaults of PersonSource; inside
            // it each leaning may be left out by itself and then counts as 1.0.
            if (p.has("leanings")) {
                Node leanings = p.child("leanings");
                person.speed = leanings.number("speed", 0.5, 1.5, 1.0);
                person.stamina = leanings.number("stamina", 0.5, 1.5, 1.0);
                person.spirit = leanings.number("spirit", 0.5, 1.5, 1.0);
                person.recovery = leanings.number("recovery", 0.5, 1.5, 1.0);
            }
            Node reaction = p.child("reaction");
            person.reactionCondition = reaction.integer("condition", 0, 4);
            person.reactionTarget = reaction.integer("target", 0, kBig);
            // 0 stands for no target and skips this test. Any other value must be the id of a
            // listed person, and not the person's own.
            if (person.reactionTarget != 0 &&
                (!personExists(person.reactionTarget) || person.reactionTarget == person.id))
                reaction.fail("target", fmt::format("is {}, not another person", person.reactionTarget));
            // Under the other conditions, 0, 2 and 4, the target may stay 0.
            if ((person.reactionCondition == 1 || person.reactionCondition == 3) && person.reactionTarget == 0)
                reaction.fail("target", "names the person that conditions 1 and 3 wait for");
            person.skillUp = p.flag("skill_up");
            person.lines = p.texts("lines");
            if (person.lines.empty()) p.fail("lines", "must hold at least one line");
            _sources.people.push_back(std::move(person));
        }
        if (people.empty()) file.fail("people", "must list at least one person");
    }

    void readCards() {
        Node file = open("cards.json");
        CardRules& rules = _sources.cards;
        rules.versions = file.integer("versions", 1, 100);
        rules.rarityByVersion = file.integers("rarity_by_version", 1, 5);
        // Ties the two settings together: with 3 versions the list needs exactly 3 entries, so
        // raising the number of versions means adding a rarity here as well.
        if (static_cast<int>(rules.rarityByVersion.size()) != rules.versions)
            file.fail("rarity_by_version",
                      fmt::format("must give one rarity for each of the {} versions", rules.versions));
        rules.jitter = file.number("jitter", 0, 0.2);
        rules.allRounder = file.number("all_rounder", 0.5, 1.5);
        std::vector<Node> rarities = file.list("rarities");
        // The sequence is checked on the key "rarity" in place of "id". Together with the size
        // test that follows, it proves that the list holds rarities 1 to 5 in order, so rarity r
        // stands at place r - 1.
        requireSequence(rarities, "rarity");
        if (rarities.size() != 5) file.fail("rarities", "must give rarities 1 to 5");
        for (const Node& r : rarities) {
            RaritySource rarity;
            rarity.rarity = r.integer("rarity", 1, 5);
            rarity.primary = r.integer("primary", 1, 5000);
            rarity.secondary = r.integer("secondary", 1, 5000);
            rarity.stamina = r.integer("stamina", 1, 100000);
            rarity.spirit = r.integer("spirit", 1, 5000);
            rarity.acceleration = r.number("acceleration", 0, 9.9);
            rarity.deceleration = r.number("deceleration", 0.1, 20);
            std::vector<int> flat = r.integers("flat", 0, 10000);
            std::vector<int> climb = r.integers("climb", 0, 10000);
            // The lists are ordered pairs: the first entry is for cruising, the second for
            // accelerating, and the same holds for climb.
            if (flat.size() != 2) r.fail("flat", "must be [cruising, accelerating]");
            if (climb.size() != 2) r.fail("climb", "must be [cruising, accelerating]");
            rarity.flatTravel = flat[0];
            rarity.flatAccelerating = flat[1];
            rarity.climbTravel = climb[0];
            rarity.climbAccelerating = climb[1];
            rarity.recovery = r.integer("recovery", 0, 10000);
            auto [low, high] = r.range("cost", 0, 1000);
            rarity.costLow = static_cast<int>(low);
            rarity.costHigh = static_cast<int>(high);
            rules.rarities.push_back(rarity);
        }
        Node images = file.child("images");
        rules.run = images.text("run");
        rules.stand = images.text("stand");
        rules.face = images.text("face");
        rules.facesPerSheet = images.integer("faces_per_sheet", 1, 4096);
        rules.homeFace = images.text("home_face");
        rules.cutIn = images.text("cut_in");
        rules.raceFace = images.text("race_face");
        rules.lines = images.text("lines");
        // Testing the patterns here reports a mistyped field with its key while the sources are
        // read. Each pattern gets only the fields it may use: {card} is accepted in "stand" but
        // refused in "run".
        checkPattern(images, "run", rules.run, {{"person", 1}});
        checkPattern(images, "stand", rules.stand, {{"person", 1}, {"card", 1}});
        checkPattern(images, "face", rules.face, {{"sheet", 1}});
        // Without any fields to offer, this test refuses every {...}: the home face must be a
        // plain name.
        checkPattern(images, "home_face", rules.homeFace, {});
        checkPattern(images, "cut_in", rules.cutIn, {{"person", 1}});
        checkPattern(images, "race_face", rules.raceFace, {{"person", 1}});
        checkPattern(images, "lines", rules.lines, {{"person", 1}});
        // The size is tested first because size() - 4 would wrap around on a shorter text. Five
        // characters mean at least one before the ending, as in "a.png".
        if (rules.run.size() < 5 || rules.run.substr(rules.run.size() - 4) != ".png")
            images.fail("run", "must end in \".png\": the reaction sheet is named after it");
    }

    // Shared by active and ace skills, which number their types differently: `types` is the
    // highest type allowed, and each list has its own ids starting from 1.
    void readSkillList(const Node& file, const std::string& key, int types, std::vector<SkillSource>& out) {
        std::vector<Node> skills = file.list(key);
        requireSequence(skills);
        const int schools = static_cast<int>(_sources.schools.size());
        for (const Node& s : skills) {
            SkillSource skill;
            skill.id = s.integer("id", 1, kBig);
            skill.type = s.integer("type", 1, types);
            skill.name = s.text("name");
            skill.explanation = s.text("explanation");
            skill.range = s.integer("range", -5, schools);
            skill.condition = s.integer("condition", 0, 7);
            skill.time = s.integer("time", 0, 600);
            skill.value = s.number("value", 0, 100000);
            // Optional here, and 0 when left out, since the two lists differ in whether they need
            // it; readSkills adds the stricter rule for active skills.
            skill.distance = s.integer("distance", 0, 1000000, 0);
            auto [low, high] = s.range("rarity", 1, 5);
            skill.rarityLow = static_cast<int>(low);
            skill.rarityHigh = static_cast<int>(high);
            // A skill that names no terrain keeps the default of SkillSource.
            if (s.has("terrain")) skill.terrain = terrainOf(s, "terrain");
            // Left out, the school is 0, which no school has as its id. Writing 0 in the file is
            // refused, because the range starts at 1.
            skill.school = s.integer("school", 1, schools, 0);
            skill.usesStamina = s.flag("uses_stamina", false);
            out.push_back(std::move(skill));
        }
    }

    void readSkills() {
        Node file = open("skills.json");
        readSkillList(file, "active", 15, _sources.activeSkills);
        readSkillList(file, "ace", 14, _sources.aceSkills);
        // Runs after the list is read, when the nodes of the single skills are gone, so the
        // message names the skill by its id. Ace skills are not held to this rule.
        for (const SkillSource& skill : _sources.activeSkills) {
            if (skill.distance <= 0)
                file.fail("active", fmt::format("skill {} needs a \"distance\" to fill its gauge", skill.id));
        }
    }

    void readItems() {
        Node file = open("items.json");
        ItemRules& items = _sources.items;
        items.sheet = file.text("sheet");
        checkPattern(file, "sheet", items.sheet, {{"sheet", 1}});
        Node notebook = file.child("notebook");
        items.notebookName = notebook.text("name");
        items.notebookExplanation = notebook.text("explanation");
        // Empty sample texts are enough, since only the field names {short} and {name} are being
        // tested.
        checkPattern(notebook, "name", items.notebookName, {}, {{"short", ""}, {"name", ""}});
        checkPattern(notebook, "explanation", items.notebookExplanation, {}, {{"short", ""}, {"name", ""}});
        int id = 0;
        // Item ids start with the notebooks, one for each person with skill_up, in the order of
        // people. With three people of whom two have the flag, notebooks take 1 and 2 and the
        // first entry of "others" becomes 3. notebookIds counts by the same rule, and the two must
        // stay in step.
        for (const PersonSource& person : _sources.people) id += person.skillUp ? 1 : 0;
        for (const Node& o : file.list("others")) {
            ItemSource item;
            item.key = o.text("key");
            item.name = o.text("name");
            item.explanation = o.text("explanation");
            item.efficacy = o.integer("efficacy", 0, 1000);
            item.target = o.integer("target", 0, 1000);
            item.value = o.integer("value", -kBig, kBig);
            // The key is how other files name this item through itemByKey, so it has to be unique.
            // The id follows from the place in the list: inserting an entry shifts the ids of all
            // the items after it.
            if (!_sources.itemIds.emplace(item.key, ++id).second) o.fail("key", "is used twice");
            items.others.push_back(std::move(item));
        }
        // The last id handed out, notebooks included. Rewards that give an item by number use it
        // as their upper limit.
        _sources.itemCount = id;
    }

    // The solo and school texts are patterns to be filled later, so their fields are checked. The
    // texts of a pair are written out in full and are taken as they stand.
    AlbumText albumText(const Node& node, bool pattern) {
        AlbumText text;
        text.name = node.text("name");
        text.explanation = node.text("explanation");
        text.bonus = node.integer("bonus", 0, 100000);
        if (pattern) {
            checkPattern(node, "name", text.name, {}, {{"short", ""}, {"name", ""}, {"school", ""}});
            checkPattern(node, "explanation", text.explanation, {}, {{"short", ""}, {"name", ""}, {"school", ""}});
        }
        return text;
    }

    void readAlbums() {
        Node file = open("albums.json");
        AlbumRules& albums = _sources.albums;
        albums.sheet = file.text("sheet");
        checkPattern(file, "sheet", albums.sheet, {{"sheet", 1}});
        albums.solo = albumText(file.child("solo"), true);
        albums.school = albumText(file.child("school"), true);
        for (const Node& p : file.list("pairs")) {
            AlbumPair pair;
            std::vector<int> people = p.integers("people", 1, static_cast<int>(_peopleCount));
            // The range in the line above has already proved both ids to be listed people; what is
            // left is the count and that they differ.
            if (people.size() != 2 || people[0] == people[1]) p.fail("people", "must name two different people");
            pair.first = people[0];
            pair.second = people[1];
            pair.text = albumText(p, false);
            albums.pairs.push_back(std::move(pair));
        }
    }

    void readReactions() {
        Node file = open("reactions.json");
        std::vector<Node> reactions = file.list("reactions");
        requireSequence(reactions);
        for (const Node& r : reactions) {
            ReactionSource reaction;
            reaction.id = r.integer("id", 1, kBig);
            reaction.type = r.integer("type", 0, 3);
            reaction.name = r.text("name");
            reaction.explanation = r.text("explanation");
            reaction.chance = r.integer("chance", 0, 100);
            reaction.seconds = r.integer("seconds", 0, 60);
            reaction.cell = r.integer("cell", 0, 11);
            _sources.reactions.push_back(std::move(reaction));
        }
    }

    // Searches the kinds read so far, so readStage must have filled stage.kinds before it resolves
    // any names.
    int kindByKey(const Node& node, const std::string& key, const std::string& name) const {
        for (const ObjectKind& kind : _sources.stage.kinds) {
            if (kind.key == name) return kind.id;
        }
        node.fail(key, fmt::format("names \"{}\", which is no object kind", name));
    }

    void readStage() {
        Node file = open("stage_objects.json");
        StageSources& stage = _sources.stage;
        stage.sheet = file.text("sheet");
        std::vector<Node> kinds = file.list("kinds");
        requireSequence(kinds);
        std::set<std::string> keys;
        for (const Node& k : kinds) {
            ObjectKind kind;
            kind.id = k.integer("id", 1, kBig);
            kind.key = k.text("key");
            // kindByKey returns the first match, so a second kind with the same key could never be
            // reached by name.
            if (!keys.insert(kind.key).second) k.fail("key", "is used twice");
            kind.itemType = k.integer("class", 0, 99999);
            std::vector<int> draw = k.integers("draw", 1, 1024);
            std::vector<int> box = k.integers("box", 0, 1024);
            std::vector<int> src = k.integers("src", 0, 8192);
            if (draw.size() != 2) k.fail("draw", "must be [width, height]");
            if (box.size() != 2) k.fail("box", "must be [width, height]");
            // The source rectangle must have an area, but x and y may be 0. The box may be 0 in
            // either direction, while the drawn size is at least 1 by its range.
            if (src.size() != 4 || src[2] == 0 || src[3] == 0) k.fail("src", "must be [x, y, width, height]");
            kind.drawW = draw[0];
            kind.drawH = draw[1];
            kind.boxW = box[0];
            kind.boxH = box[1];
            kind.srcX = src[0];
            kind.srcY = src[1];
            kind.srcW = src[2];
            kind.srcH = src[3];
            kind.frames = k.integer("frames", 0, 64);
            stage.kinds.push_back(std::move(kind));
        }
        Node placing = file.child("placing");
        Placing& p = stage.placing;
        Node coins = placing.child("coins");
        p.coinFirst = coins.integer("first", 0, kBig);
        // Node::range gives doubles; the casts fit because the upper limit is kBig. The lower
        // limit keeps each gap well above 0, so a position that advances by it always moves on.
        auto [coinLow, coinHigh] = coins.range("gap", 100, kBig);
        p.coinGapLow = static_cast<int>(coinLow);
        p.coinGapHigh = static_cast<int>(coinHigh);
        p.coinLine = coins.integer("line", 1, 20);
        p.coinSpacing = coins.integer("spacing", 1, 1000);
        Node obstacles = placing.child("obstacles");
        p.obstacleFirst = obstacles.integer("first", 0, kBig);
        auto first = obstacles.range("gap_first", 100, kBig);
        auto last = obstacles.range("gap_last", 100, kBig);
        p.obstacleGapFirst = {static_cast<int>(first.first), static_cast<int>(first.second)};
        p.obstacleGapLast = {static_cast<int>(last.first), static_cast<int>(last.second)};
        // The designer writes keys and the ids are stored. Order and repeats are kept, so a name
        // listed twice appears twice.
        for (const std::string& name : obstacles.texts("kinds"))
            p.obstacleKinds.push_back(kindByKey(obstacles, "kinds", name));
        Node walls = placing.child("walls");
        p.wallKind = kindByKey(walls, "kind", walls.text("kind"));
        p.wallFromCourse = walls.integer("from_course", 1, kBig);
        auto [wallLow, wallHigh] = walls.range("gap", 100, kBig);
        p.wallGapLow = static_cast<int>(wallLow);
        p.wallGapHigh = static_cast<int>(wallHigh);
        Node scenery = placing.child("scenery");
        auto [sceneLow, sceneHigh] = scenery.range("gap", 50, kBig);
        p.sceneryGapLow = static_cast<int>(sceneLow);
        p.sceneryGapHigh = static_cast<int>(sceneHigh);
        for (const std::string& name : scenery.texts("kinds"))
            p.sceneryKinds.push_back(kindByKey(scenery, "kinds", name));
        p.flagKind = kindByKey(placing, "flag", placing.text("flag"));

        Node backgrounds = file.child("backgrounds");
        stage.road = backgrounds.text("road");
        stage.side = backgrounds.text("side");
        stage.layer = backgrounds.text("layer");
        // Only the road picture depends on the ground, so {ground} is offered here and refused in
        // "side" and "layer".
        checkPattern(backgrounds, "road", stage.road, {{"theme", 1}}, {{"ground", "flat"}});
        checkPattern(backgrounds, "side", stage.side, {{"theme", 1}});
        checkPattern(backgrounds, "layer", stage.layer, {{"theme", 1}});
        std::vector<Node> themes = backgrounds.list("themes");
        // Courses refer to a theme by its id and test it against the number of themes, which works
        // only while the ids have no gaps.
        requireSequence(themes);
        for (const Node& t : themes) stage.themes.push_back({t.integer("id", 1, kBig), t.text("name")});
        if (stage.themes.empty()) backgrounds.fail("themes", "must list at least one theme");
    }

    // Like Node::range, but a pair that may fall from the first value to the second.
    static std::pair<double, double> span(const Node& node, const std::string& key, double lowest, double highest) {
        // Reads through numbers, not range, so both values are held to the limits but their order
        // is free: [8, 3] passes here and would fail in range.
        std::vector<double> v = node.numbers(key, lowest, highest);
        if (v.size() != 2) node.fail(key, "must be a pair [first, last]");
        return {v[0], v[1]};
    }

    // The rivals of a group (`spans`: teams, rarity and level run from its
    // first course to its last) or of one course.
    static RivalPlan rivalPlan(const Node& r, bool spans) {
        RivalPlan plan;
        // For a group the key holds a pair; for one course it holds a plain number, which is used
        // for both ends: teams 6 becomes {6, 6}.
        auto value = [&](const std::string& key, double lowest, double highest) {
            if (spans) return span(r, key, lowest, highest);
            const double v = r.number(key, lowest, highest);
            // The pair is spelled out because both returns of the lambda must have the same type,
            // the one that span returns.
            return std::pair<double, double>{v, v};
        };
        plan.teams = value("teams", 1, 20);
        plan.rarity = value("rarity", 1, 5);
        plan.level = value("level", 1, 99);
        plan.size = r.integer("size", 2, 6);
        plan.terrains = terrainsOf(r, "terrains");
        // These two are pairs in either case: `spans` has no effect on them, so the event also
        // writes them as [first, last].
        plan.goalInterval = span(r, "goal_interval", 0, 100000);
        plan.start = span(r, "start", 0, 100000);
        return plan;
    }

    PartySource party(const Node& node) {
        Node p = node.child("party");
        return {p.integer("rarity", 1, 5), p.integer("level", 1, 99)};
    }

    void readCourses() {
        Node file = open("courses.json");
        CourseSources& courses = _sources.courses;
        courses.startChips = file.integer("start_chips", 1, 100);
        courses.goalChips = file.integer("goal_area_chips", 1, 100);
        Node road = file.child("road");
        courses.road.sheet = road.text("sheet");
        courses.road.path = road.text("path");
        courses.road.from = road.number("from", 0, 1);
        courses.road.to = road.number("to", 0, 1);
        // Equal values are refused too, which leaves a part of the road of some width between
        // them.
        if (courses.road.from >= courses.road.to) road.fail("to", "must lie beyond \"from\"");
        // readStage has made sure that there is at least one theme, so the range 1 to themes is
        // never empty.
        const int themes = static_cast<int>(_sources.stage.themes.size());
        std::vector<Node> groups = file.list("groups");
        requireSequence(groups);
        for (const Node& g : groups) {
            GroupSource group;
            group.id = g.integer("id", 1, kBig);
            group.name = g.text("name");
            // A group that does not say how many courses it has gets 4.
            group.courses = g.integer("courses", 1, 100, 4);
            group.theme = g.integer("theme", 1, themes);
            group.temperature = g.integer("temperature", -100, 100);
            group.length = span(g, "length", 1000, 1000000);
            group.climb = span(g, "climb", 0, 0.9);
            // Unlike length and climb above, which may fall from the first value to the second,
            // runs is a [low, high] range and must not.
            group.runs = g.range("runs", 1, 100);
            group.tickets = g.integer("tickets", 1, 10);
            group.exp = g.number("exp", 0, 100);
            group.hidden = g.flag("hidden");
            group.rivals = rivalPlan(g.child("rivals"), true);
            group.party = party(g);
            courses.groups.push_back(std::move(group));
        }

        Node event = file.child("event");
        EventSource& e = courses.event;
        e.name = event.text("name");
        e.theme = event.integer("theme", 1, themes);
        e.temperature = event.integer("temperature", -100, 100);
        e.length = event.integer("length", 1000, 1000000);
        e.climb = event.number("climb", 0, 0.9);
        e.runs = event.range("runs", 1, 100);
        e.tickets = event.integer("tickets", 1, 10);
        e.exp = event.number("exp", 0, 100);
        e.rivals = rivalPlan(event.child("rivals"), false);
        e.party = party(event);
        // Articles are written as item keys and stored as ids. Only the entries of "others" in
        // items.json have keys, so a notebook cannot be an article.
        for (const std::string& key : event.texts("articles")) e.articles.push_back(itemByKey(event, "articles", key));
        e.sheet = event.text("sheet");
        for (const Node& r : event.list("rewards")) {
            EventRewardSource reward;
            reward.name = r.text("name");
            reward.explanation = r.text("explanation");
            reward.article = itemByKey(r, "article", r.text("article"));
            reward.required = r.integer("required", 1, kBig);
            const std::string gives = r.text("gives");
            // Used as the limit for both the card given and the face shown.
            const int cards = cardCount();
            if (gives == "silver") {
                // These codes belong to event rewards alone: silver 0, gold 1, item 2, card 3.
                // rewardKind has gold at 0 and silver at 1, and the gacha buttons count silver as
                // 1 and gold as 2, so the numbers must not be carried from one to another.
                reward.gives = 0;
            } else if (gives == "gold") {
                reward.gives = 1;
            } else if (gives == "item") {
                reward.gives = 2;
                // Given by number and not by key, unlike the article above, so notebooks can be
                // rewards as well. Silver and gold need no id and leave reward.reward at its
                // default.
                reward.reward = r.integer("item", 1, _sources.itemCount);
            } else if (gives == "card") {
                reward.gives = 3;
                reward.reward = r.integer("card", 1, cards);
            } else {
                r.fail("gives", "must be \"silver\", \"gold\", \"item\" or \"card\"");
            }
            reward.number = r.integer("number", 1, kBig);
            reward.face = r.integer("face", 1, cards);
            reward.cell = r.integer("cell", 0, 63);
            e.rewards.push_back(std::move(reward));
        }

        Node tutorial = file.child("tutorial");
        TutorialSource& t = courses.tutorial;
        t.theme = tutorial.integer("theme", 1, themes);
        t.chips = tutorial.integers("chips", 0, 2);
        t.rivalCards = tutorial.integers("rival_cards", 1, cardCount());
        // Coins are held to the span from 0 to kTutorialRoad, both ends included.
        t.coins = tutorial.integers("coins", 0, kTutorialRoad);
        // Node::integers lets an empty list through, so the three lists are tested for entries
        // here.
        if (t.chips.empty()) tutorial.fail("chips", "must list the chips of the course");
        if (t.rivalCards.empty()) tutorial.fail("rival_cards", "must name at least one rival");
        if (t.coins.empty()) tutorial.fail("coins", "must place at least one coin: a course needs objects");
    }

    // Each person has one card per version: 3 versions and 10 people make 30 cards, with ids up to
    // 30. Valid only after readPeople and readCards.
    int cardCount() const { return _sources.cards.versions * static_cast<int>(_peopleCount); }

    // Needs itemIds, which readItems fills; the message names the file in which the key should
    // have been.
    int itemByKey(const Node& node, const std::string& key, const std::string& name) const {
        auto at = _sources.itemIds.find(name);
        if (at == _sources.itemIds.end())
            node.fail(key, fmt::format("names \"{}\", which is no item of items.json", name));
        return at->second;
    }

    ButtonSource button(const Node& b) {
        ButtonSource out;
        const std::string coin = b.text("coin");
        if (coin == "silver") {
            out.coin = 1;
        } else if (coin == "gold") {
            out.coin = 2;
        } else {
            b.fail("coin", "must be \"silver\" or \"gold\"");
        }
        out.draws = b.integer("draws", 1, 100);
        out.price = b.integer("price", 0, kBig);
        // 0 stands for no guarantee, whether it is written in the file or the key is left out.
        out.guarantee = b.integer("guarantee", 0, 5, 0);
        return out;
    }

    void readGacha() {
        Node file = open("gacha.json");
        GachaSources& gacha = _sources.gacha;
        gacha.pictures = file.text("pictures");
        checkPattern(file, "pictures", gacha.pictures, {{"banner", 1}});
        std::vector<Node> banners = file.list("banners");
        requireSequence(banners);
        for (const Node& b : banners) {
            BannerSource banner;
            banner.id = b.integer("id", 1, kBig);
            banner.name = b.text("name");
            // Left out, this is 0. The file cannot give 0 itself, so 0 surely means that the
            // banner sets no limit of days.
            banner.beginnersDays = b.integer("beginners_days", 1, 10000, 0);
            std::vector<Node> buttons = b.list("buttons");
            // Comes before the loop, so that the index into banner.buttons is never above 1.
            if (buttons.empty() || buttons.size() > 2) b.fail("buttons", "must hold one or two buttons");
            for (std::size_t i = 0; i < buttons.size(); ++i) banner.buttons[i] = button(buttons[i]);
            for (const Node& t : b.list("tiers")) {
                TierSource tier;
                // A tier holds either notebooks or cards of one rarity. Rarity 0 marks the
                // notebooks, since real rarities start at 1, and only then is a count read; for a
                // rarity tier the count keeps its default.
                if (t.has("items")) {
                    if (t.text("items") != "notebooks") t.fail("items", "can only be \"notebooks\"");
                    tier.rarity = 0;
                    tier.count = t.integer("count", 1, 1000);
                } else {
                    tier.rarity = t.integer("rarity", 1, 5);
                }
                tier.share = t.integer("share", 1, 100);
                banner.tiers.push_back(tier);
            }
            if (banner.tiers.empty()) b.fail("tiers", "must hold at least one tier");
            gacha.banners.push_back(std::move(banner));
        }
        Node tutorial = file.child("tutorial");
        gacha.tutorialName = tutorial.text("name");
        gacha.tutorialPrice = tutorial.integer("price", 0, kBig);
        gacha.tutorialRarity = tutorial.integer("rarity", 1, 5);
    }

    // Turns the word into the code shared by missions and login rewards. Missions pass false for
    // withThings, which leaves them gold, silver and tickets, and the message then lists just
    // those three.
    static int rewardKind(const Node& node, const std::string& key, bool withThings) {
        const std::string text = node.text(key);
        if (text == "gold") return 0;
        if (text == "silver") return 1;
        if (text == "tickets") return 2;
        if (withThings && text == "item") return 3;
        if (withThings && text == "card") return 4;
        node.fail(key, withThings ? "must be \"gold\", \"silver\", \"tickets\", \"item\" or \"card\""
                                  : "must be \"gold\", \"silver\" or \"tickets\"");
    }

    void readMissions() {
        Node file = open("missions.json");
        // Missions have no id in the source; they are kept in the order of the list.
        for (const Node& m : file.list("missions")) {
            MissionSource mission;
            mission.type = m.integer("type", 1, 29);
            mission.value = m.integer("value", 0, kBig);
            mission.name = m.text("name");
            mission.explanation = m.text("explanation");
            mission.reward = rewardKind(m, "reward", false);
            mission.number = m.integer("number", 1, kBig);
            _sources.missions.push_back(std::move(mission));
        }
    }

    void readLoginBonus() {
        Node file = open("login_bonus.json");
        std::vector<Node> campaigns = file.list("campaigns");
        requireSequence(campaigns);
        std::set<std::string> names;
        for (const Node& c : campaigns) {
            CampaignSource campaign;
            campaign.id = c.integer("id", 1, kBig);
            campaign.look = c.integer("look", 0, 2);
            campaign.name = c.text("name");
            if (campaign.name.empty() ||
                campaign.name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
                c.fail("name", "names the reward file: lower-case letters, digits and '_'");
            // The name becomes the name of a file, so two campaigns with the same one would claim
            // the same reward file.
            if (!names.insert(campaign.name).second) c.fail("name", "is used twice");
            campaign.days = c.integer("days", 1, kBig);
            campaign.explanation = c.text("explanation");
            for (const Node& r : c.list("rewards")) {
                LoginRewardSource reward;
                reward.type = rewardKind(r, "gives", true);
                // Only types 3 and 4 refer to something by id, an item or a card; for gold, silver
                // and tickets the id keeps its default.
                if (reward.type == 3) reward.id = r.integer("item", 1, _sources.itemCount);
                if (reward.type == 4) reward.id = r.integer("card", 1, cardCount());
                // The meaning of value depends on the type: for a card it is its level, 1 to 99,
                // for everything else the amount given.
                reward.value = reward.type == 4 ? r.integer("level", 1, 99) : r.integer("number", 1, kBig);
                campaign.rewards.push_back(reward);
            }
            if (campaign.rewards.empty()) c.fail("rewards", "must hold at least one reward");
            _sources.campaigns.push_back(std::move(campaign));
        }
    }

    void readShop() {
        Node file = open("shop.json");
        // One loop serves both lists: rows under "silver" get type 1, those under "tickets" type
        // 2, and all silver rows come before the tickets. The first pair is spelled out so that
        // the compiler can work out the type of the list.
        for (const auto& [key, type] : {std::pair<const char*, int>{"silver", 1}, {"tickets", 2}}) {
            for (const Node& row : file.list(key))
                _sources.shop.push_back({type, row.integer("value", 1, kBig), row.integer("price", 0, kBig)});
        }
    }

    void readTips() {
        Node file = open("tips.json");
        for (const Node& t : file.list("tips"))
            _sources.tips.push_back({t.integer("group", 0, kBig), t.text("name"), t.text("msg")});
    }

    fs::path _content;
    Sources _sources;
    std::list<picojson::value> _roots;  // the nodes read point into these
    // Set by readPeople, and 0 until then. The checks of person ids and cardCount rest on it.
    std::size_t _peopleCount = 0;
};

}  // namespace

Random::Random(std::uint64_t seed, const std::string& stream) : _state(seed) {
    // FNV-1a of the stream's name, so that each part of the data draws its own numbers.
    std::uint64_t hash = 1469598103934665603ull;
    // Each byte is taken as unsigned, so a name gives the same hash whether char is signed on the
    // platform or not. The product wraps at 64 bits, which unsigned arithmetic defines.
    for (unsigned char c : stream) hash = (hash ^ c) * 1099511628211ull;
    _state ^= hash;
    // Moves the state on once, so the first value a caller draws is the second of the sequence.
    // Removing this would change all generated numbers.
    next();
}

// The state only steps by a fixed odd constant, so it passes through all 2^64 values before it
// repeats; the shifts and products below scramble a copy and do not feed back into it.
std::uint64_t Random::next() {
    // splitmix64
    std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Both ends can come up: between(3, 7) has a span of 5, the remainder is 0 to 4 and the result 3
// to 7. When high is not above low it returns low without drawing, so the sequence does not move
// on and later draws differ from those after a real range.
int Random::between(int low, int high) {
    if (high <= low) return low;
    const auto span = static_cast<std::uint64_t>(high - low) + 1;
    return low + static_cast<int>(next() % span);
}

// Keeps the upper 53 bits, as many as a double holds exactly, and scales them by 2^-53. The result
// is at least 0 and always below 1.
double Random::real() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

// Chosen when the arguments are doubles; two ints take the overload above. This one draws a number
// even when low equals high.
double Random::between(double low, double high) { return low + (high - low) * real(); }

// The Reader and its parsed trees are gone when this returns, so nothing stored in Sources may be
// a Node or point into a tree.
Sources readSources(const fs::path& content) { return Reader(content).read(); }

// Maps a person's id to the item id of their notebook, with 0 for a person who has none. Place 0
// is unused, as ids start at 1, and the vector has one entry more than there are people. For the
// flags true, false, true it returns 0, 1, 0, 2.
std::vector<int> notebookIds(const Sources& sources) {
    std::vector<int> ids(sources.people.size() + 1, 0);
    int next = 0;
    // Indexing by person.id stays inside the vector because readPeople lets only ids 1 to n
    // through.
    for (const PersonSource& person : sources.people) ids[person.id] = person.skillUp ? ++next : 0;
    return ids;
}

}  // namespace pack::md
