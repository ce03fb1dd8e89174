// The designer's sources of the master data (content/data/*.json), read and
// checked for what a source must hold: types, ranges and references between
// sources. Whether the derived data suits the game is the check's business.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace pack::md {

// What the game itself fixes and the data must fit.
inline constexpr int kStarterCards[6] = {1, 8, 15, 32, 39, 46};
// Covers the six starter cards above taken together, so a change to card costs or to that list has
// to be weighed against this number.
inline constexpr int kStarterCostLimit = 120;
inline constexpr int kTutorialRivalCard = 119;
inline constexpr int kInviteCard = 201;
inline constexpr int kTutorialGold = 30;
inline constexpr int kTutorialRoad = 5000;
// Written out rather than derived: today it is exactly half of kTutorialRoad (5000 / 2 = 2500),
// and a change to that constant would not reach it.
inline constexpr int kTutorialMiddle = 2500;
inline constexpr int kChip = 480;

// Unscoped, so the values convert to int by themselves; the sources keep a terrain as a plain int
// and compare or default it with these names.
enum Terrain { kFlat = 0, kClimb = 1, kAll = 2 };

// A small generator of our own, so that a seed gives the same data with any
// standard library.
class Random {
public:
    // The seed is the whole state, so two generators built from the same seed here give the same
    // sequence. Explicit, so that a bare number passed by mistake does not turn into a generator.
    explicit Random(std::uint64_t seed) : _state(seed) {}
    Random(std::uint64_t seed, const std::string& stream);
    // A draw changes the state, so the order of draws is part of the result: one draw added in the
    // middle shifts every later number taken from the same generator.
    std::uint64_t next();
    int between(int low, int high);  // inclusive
    double real();                   // [0, 1)
    // The argument types choose the overload. between(0, 1) takes the int one and gives 0 or 1,
    // never a fraction; between(0.0, 1.0) comes here; between(0, 1.0) is ambiguous and does not
    // compile.
    double between(double low, double high);

private:
    // Copied along with the object, so a Random passed by value repeats the caller's next numbers
    // instead of moving the caller's sequence on. Pass it by reference to share one sequence.
    std::uint64_t _state;
};

// An id of 0 could not be named by a skill, since SkillSource::school reads 0 as any school.
struct SchoolSource {
    int id = 0;
    std::string name;
    int stripX = 0, emblemX = 0, emblemY = 0;
};

struct PersonSource {
    int id = 0;
    std::string name, shortName;
    int school = 0;
    int terrain = kFlat;
    double speed = 1, stamina = 1, spirit = 1, recovery = 1;
    int reactionCondition = 0, reactionTarget = 0;
    bool skillUp = false;
    std::vector<std::string> lines;
};

struct RaritySource {
    int rarity = 1;
    int primary = 0, secondary = 0, stamina = 0, spirit = 0;
    double acceleration = 0, deceleration = 0;
    int flatTravel = 0, flatAccelerating = 0, climbTravel = 0, climbAccelerating = 0, recovery = 0;
    int costLow = 0, costHigh = 0;
};

struct CardRules {
    int versions = 0;
    std::vector<int> rarityByVersion;
    double jitter = 0, allRounder = 1;
    std::vector<RaritySource> rarities;  // by rarity 1 to 5
    std::string run, stand, face, homeFace, cutIn, raceFace, lines;
    int facesPerSheet = 64;
};

struct SkillSource {
    int id = 0, type = 0;
    std::string name, explanation;
    int range = 0, condition = 0, time = 0;
    double value = 0;
    int distance = 0;
    // The defaults span all five rarities of CardRules, so a skill without limits of its own is
    // open to each of them.
    int rarityLow = 1, rarityHigh = 5;
    // Here 0 cannot stand for any, as it does for school, because 0 is kFlat.
    int terrain = -1;  // -1: any
    int school = 0;    // 0: any
    bool usesStamina = false;
};

// Carries a key but no id; the number that other sources refer to is found through
// Sources::itemIds.
struct ItemSource {
    std::string key, name, explanation;
    int efficacy = 0, target = 0, value = 0;
};

// The notebooks share one name and one explanation here, while the remaining items are listed
// singly. Which notebook belongs to whom comes from notebookIds().
struct ItemRules {
    std::string sheet, notebookName, notebookExplanation;
    std::vector<ItemSource> others;
};

struct AlbumText {
    std::string name, explanation;
    int bonus = 0;
};

struct AlbumPair {
    int first = 0, second = 0;
    AlbumText text;
};

struct AlbumRules {
    std::string sheet;
    AlbumText solo, school;
    std::vector<AlbumPair> pairs;
};

struct ReactionSource {
    int id = 0, type = 0;
    std::string name, explanation;
    int chance = 0, seconds = 0, cell = 0;
};

struct ObjectKind {
    int id = 0;
    std::string key;
    int itemType = 0;
    int drawW = 0, drawH = 0, boxW = 0, boxH = 0;
    int srcX = 0, srcY = 0, srcW = 0, srcH = 0;
    int frames = 0;
};

struct Placing {
    int coinFirst = 0, coinGapLow = 0, coinGapHigh = 0, coinLine = 0, coinSpacing = 0;
    int obstacleFirst = 0;
    std::pair<int, int> obstacleGapFirst, obstacleGapLast;  // on the first and the last course
    std::vector<int> obstacleKinds;
    int wallKind = 0, wallFromCourse = 0, wallGapLow = 0, wallGapHigh = 0;
    int sceneryGapLow = 0, sceneryGapHigh = 0;
    std::vector<int> sceneryKinds;
    int flagKind = 0;
};

struct ThemeSource {
    int id = 0;
    std::string name;
};

struct StageSources {
    std::string sheet;
    std::vector<ObjectKind> kinds;
    Placing placing;
    std::string road, side, layer;
    std::vector<ThemeSource> themes;
};

// Used by both the groups and the event. A pair holds only the two ends: level {2, 9} means 2 on
// the first course and 9 on the last. Mind the two scales, as goalInterval and start run over the
// teams and not over the courses.
struct RivalPlan {
    std::pair<double, double> teams, rarity, level;  // first course to last
    int size = 2;
    std::vector<int> terrains;
    std::pair<double, double> goalInterval, start;  // first team to last
};

struct PartySource {
    int rarity = 1, level = 1;
};

struct GroupSource {
    int id = 0;
    std::string name;
    int courses = 4;
    int theme = 1, temperature = 0;
    std::pair<double, double> length, climb, runs;
    int tickets = 1;
    double exp = 0;
    bool hidden = false;
    RivalPlan rivals;
    PartySource party;
};

// The meaning of reward hangs on gives: with gives 2 a reward of 5 is item 5, with gives 3 it is
// card 5, and with 0 or 1 the prize is a coin, so there is no id to look up.
struct EventRewardSource {
    std::string name, explanation;
    int article = 0;  // item id
    int required = 0;
    int gives = 0;   // 0 silver, 1 gold, 2 item, 3 card
    int reward = 0;  // item or card id
    int number = 0;
    int face = 0;
    int cell = 0;
};

// Has one length and one climb where a group has a pair for each, and no count of courses; runs
// stays a pair in both.
struct EventSource {
    std::string name;
    int theme = 1, temperature = 0, length = 0;
    double climb = 0;
    std::pair<double, double> runs;
    int tickets = 1;
    double exp = 0;
    RivalPlan rivals;
    PartySource party;
    std::vector<int> articles;  // item ids
    std::string sheet;
    std::vector<EventRewardSource> rewards;
};

struct TutorialSource {
    int theme = 1;
    std::vector<int> chips;
    std::vector<int> rivalCards;
    std::vector<int> coins;
};

struct RoadSource {
    std::string sheet, path;
    double from = 0, to = 1;
};

struct CourseSources {
    int startChips = 3, goalChips = 4;
    RoadSource road;
    std::vector<GroupSource> groups;
    EventSource event;
    TutorialSource tutorial;
};

// The coin numbers are one higher than in EventRewardSource::gives: 1 is silver here but gold
// there, so a value must not be passed from one to the other unchanged. A default button has coin
// 0, which is none.
struct ButtonSource {
    int coin = 0;  // 0 none, 1 silver, 2 gold
    int draws = 0, price = 0, guarantee = 0;
};

// Rarity 0 marks a prize of items, and count has a meaning only then. A default tier is therefore
// an item prize of one.
struct TierSource {
    int rarity = 0;  // 0: items
    int count = 1;   // items given by an item prize
    int share = 0;
};

struct BannerSource {
    int id = 0;
    std::string name;
    int beginnersDays = 0;
    ButtonSource buttons[2];
    std::vector<TierSource> tiers;
};

struct GachaSources {
    std::string pictures;
    std::vector<BannerSource> banners;
    std::string tutorialName;
    int tutorialPrice = 0, tutorialRarity = 0;
};

struct MissionSource {
    int type = 0, value = 0;
    std::string name, explanation;
    int reward = 0, number = 0;
};

struct LoginRewardSource {
    int type = 0, id = 0, value = 0;
};

struct CampaignSource {
    int id = 0, look = 0, days = 0;
    std::string name, explanation;
    std::vector<LoginRewardSource> rewards;
};

struct ShopSource {
    int type = 0, value = 0, price = 0;
};

struct TipSource {
    int group = 0;
    std::string name, msg;
};

// Holds everything by value, and entries refer to each other by number or key, not by pointer, so
// a copy stands on its own. It is large; pass it by const reference.
struct Sources {
    std::filesystem::path content;
    std::uint64_t seed = 0;
    std::string offerStart, offerEnd;
    std::vector<SchoolSource> schools;
    std::string schoolSheet;
    std::vector<PersonSource> people;
    CardRules cards;
    std::vector<SkillSource> activeSkills, aceSkills;
    ItemRules items;
    // Look keys up with find() or at(): operator[] would add an unknown key with id 0, the number
    // notebookIds() uses for none, and does not compile on a const Sources.
    std::map<std::string, int> itemIds;  // "ribbon" to its id
    int itemCount = 0;
    AlbumRules albums;
    std::vector<ReactionSource> reactions;
    StageSources stage;
    CourseSources courses;
    GachaSources gacha;
    std::vector<MissionSource> missions;
    std::vector<CampaignSource> campaigns;
    std::vector<ShopSource> shop;
    std::vector<TipSource> tips;
};

// Reads content/data/*.json. Throws PackError naming the file and entry.
Sources readSources(const std::filesystem::path& content);

// The item id of each person's notebook (0: none), by person id.
std::vector<int> notebookIds(const Sources& sources);

}  // namespace pack::md
