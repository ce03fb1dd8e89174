// The people's pictures as SVG documents, put together from the runner's
// parts (PeopleSources.h) by rule: the run sheets with their four run cycles,
// the reaction sheets, the standing picture of every card with its rarity
// frame and stars, the face icon sheets, the home faces, the race faces, the
// school badges and the sheets the cut-ins are cut from. Sizes and cells are
// those the game cuts; content/people/people.json lists them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "PeopleSources.h"
#include "Sheet.h"

namespace pack::people {

// A person ready to draw: the look, the school and the colour of every role.
struct Person {
    int id = 0;
    std::string name;
    int school = 0;
    Look look;
    std::map<std::string, std::string> colours;   // role to the person's colour
    std::map<std::string, std::string> recolour;  // the library's colour to the person's
};

// Resolves a person's look against the library: shades and tints are derived
// from the colours people.json gives.
Person resolvePerson(const RunnerParts& parts, const LookSources& looks, const PersonRow& row, int school);
// Every person of the master rows, by id, in the school of their first card.
std::map<int, Person> resolvePeople(const RunnerParts& parts, const LookSources& looks, const MasterRows& rows);

// A number as SVG writes it: never "-0" or an exponent.
std::string num(double v);
// A text made safe to stand in SVG markup.
std::string escape(const std::string& text);

// One picture to render: the name the game asks for, its size, the cuts the
// game takes from it, and its SVG. `png` is filled in by rendering.
struct Picture {
    std::string path;
    int width = 0, height = 0;
    std::vector<Cut> cuts;
    std::string svg;
    std::string png;
};

// The cuts of a cut-in sheet; the cut-in animations are cut from them.
namespace cutin {
inline const Cut kBust{"bust", 0, 0, 512, 512};
inline const Cut kRival{"rival", 512, 0, 512, 512};
inline const Cut kBand{"band", 0, 512, 640, 256};
inline const Cut kPanel{"panel", 640, 512, 320, 480};
inline const Cut kSkill{"caption_skill", 0, 768, 512, 80};
inline const Cut kName{"caption_name", 0, 848, 512, 80};
inline const Cut kRivalCaption{"caption_rival", 0, 928, 512, 80};
inline const Cut kStreak{"streak", 512, 768, 128, 16};
inline const Cut kSpark{"spark", 512, 800, 96, 96};
inline constexpr int kSheetSide = 1024;
}  // namespace cutin

// A card's face on a face icon sheet.
struct FaceCell {
    int index = 0;  // cell (index mod 8, index div 8)
    const Person* person = nullptr;
    int rarity = 1;
    int variant = 0;  // the person's n-th card
};

class Artist {
public:
    Artist(const RunnerParts& parts, const LookSources& looks);

    // 768 x 768: rows slow, fast, normal, after the goal; four frames each.
    Picture runSheet(const std::string& path, const Person& person) const;
    // 1024 x 256: the balloons of `balloons` (cell to reaction type) and the face-off picture.
    Picture reactionSheet(const std::string& path, const Person& person, const std::map<int, int>& balloons) const;
    // 512 x 1024: the card of the person's `variant`-th card at `rarity`.
    Picture stand(const std::string& path, const Person& person, int rarity, int variant) const;
    // 1024 wide, as many 128-high rows as the cells need.
    Picture faceSheet(const std::string& path, const std::vector<FaceCell>& cells) const;
    // 1024 wide: person n in cell n - 1.
    Picture homeFaces(const std::string& path, const std::vector<const Person*>& people) const;
    // 160 x 128.
    Picture raceFace(const std::string& path, const Person& person) const;
    // 512 x 128: a plain badge, then the emblem of each school.
    Picture badges(const std::string& path, const std::vector<const Person*>& oneOfEachSchool) const;
    // 1024 x 1024, the cuts of namespace cutin.
    Picture cutInSheet(const std::string& path, const Person& person) const;

    // The person for a picture drawn elsewhere: in `pose` (one of poseNames(),
    // "stand", or the run frames "slow", "fast" and "jump"), with `face` (one
    // of faceNames(), or "tired"), feet at (x, ground), `scale` times the
    // library's size; seen in a mirror when `mirror`, the bib still reading right.
    std::string runner(const Person& person, const std::string& pose, const std::string& face, double x, double ground,
                       double scale, bool mirror = false) const;
    // A part of the library in the person's colours.
    std::string part(const std::string& id, const Person& person) const;

private:
    struct Pose;
    struct Face;

    std::string head(const Person& person, const Face& face, const Pose& pose) const;
    std::string figure(const Person& person, const Pose& pose, const Face& face) const;
    std::string figureAt(const Person& person, const Pose& pose, const Face& face, double x, double ground,
                         double scale) const;
    Face face(const Person& person, const std::string& name) const;
    const CardLook& cardLook(const Person& person, int variant) const;
    std::string document(int width, int height, const std::string& defs, const std::string& body) const;

    const RunnerParts& _parts;
    const LookSources& _looks;
};

}  // namespace pack::people
