// What the people's pictures are drawn from: the parts library
// (content/people/runner.svg), the looks of the people and their cards
// (content/people/people.json), and the cards, people and reactions of the
// master data, which name every picture. Reading checks each source and
// throws PackError naming the file and the entry at fault.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "MasterData.h"

namespace pack::people {

struct Point {
    double x = 0, y = 0;
};

// One part of the runner: its markup, a group without its id, ready to be
// copied into a picture, and the points its data-* attributes give.
struct Part {
    std::string markup;
    std::optional<Point> pivot;  // data-pivot: what hair behind the head swings about
    std::optional<Point> band;   // data-band: how far a hairdo moves the headband
};

struct RunnerParts {
    std::filesystem::path file;
    std::string style;                         // the text of the library's <style>
    std::map<std::string, Part> parts;         // by id
    std::map<std::string, std::string> roles;  // role to the colour it is drawn in ("#rrggbb")
    Point ground{128, 240}, head{128, 98};
    Point eye{24, 8}, brow{24, -7};  // offsets of the left eye and brow from the head centre (x mirrored)

    bool has(const std::string& id) const { return parts.contains(id); }
    // Throws PackError when the library has no such part.
    const Part& part(const std::string& id) const;
};

RunnerParts readRunnerParts(const std::filesystem::path& svg);

struct Look {
    int person = 0;
    std::string hair, eyes, brows, mouth, band;  // part names without their prefix; band may be "none"
    std::vector<std::string> extras;
    std::string hairColour, skin, eyeColour, cheek, accent;
    std::string bandColour;  // "kit" or a colour
    std::string shout;
};

struct SchoolKit {
    std::string kit, shorts;
};

struct RarityStyle {
    std::string frame;  // a colour, or "rainbow"
    std::string back;
    bool rays = false;
    int sparkles = 0;
};

struct CardLook {
    std::string pose, face;
};

struct LookSources {
    std::filesystem::path file;
    std::map<int, Look> people;  // by person id
    std::map<int, SchoolKit> schools;
    std::map<int, RarityStyle> rarities;  // 1 to 5
    std::vector<CardLook> cards;
    std::vector<std::string> balloons;  // by reaction type 1, 2
    std::string skillCaption, rivalCaption;
};

// The poses and faces a card may take.
const std::vector<std::string>& poseNames();
const std::vector<std::string>& faceNames();

// Reads people.json and checks every name it uses against `parts`.
LookSources readLooks(const std::filesystem::path& json, const RunnerParts& parts);

// ---- the master data the pictures are drawn for ----

struct CardRow {
    int id = 0, person = 0, school = 0, rarity = 1;
    std::string run, stand, face, homeFace, cutIn;
    int faceIndex = 0;
};

struct PersonRow {
    int id = 0;
    std::string name, raceFace;
};

struct ReactionRow {
    int type = 0, cell = 0;
};

struct MasterRows {
    std::vector<CardRow> cards;  // in id order
    std::map<int, PersonRow> people;
    std::vector<ReactionRow> reactions;
};

// The rows of the generated master data files (archive entry to text).
MasterRows readMasterRows(const MasterFiles& files);

// "#rrggbb" from a source; nothing when `text` is not one.
std::optional<std::string> parseColour(const std::string& text);

}  // namespace pack::people
