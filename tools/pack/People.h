// The people's pictures and cut-ins: for every card of the master data, the
// run sheet, reaction sheet, standing picture, face icon, home face, race face
// and cut-in animation it names, all drawn from the one parametric runner of
// content/people/ (runner.svg, the parts; people.json, each person's look).
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Archive.h"
#include "MasterData.h"
#include "Sheet.h"

namespace pack {

namespace people {
struct Picture;
}

// One file of the people: a picture, with its size and the cuts the game
// takes from it, or a cut-in animation file.
struct PeopleFile {
    std::string path;  // as the game asks for it: "chara/ch_01_run.png", "spriteAnime/ktin_01.ssbp"
    std::string bytes;
    int width = 0, height = 0;  // pictures only
    std::vector<Cut> cuts;      // pictures only
};

// Draws every picture the cards, people and reactions of `master` (archive
// entry to text, as generated) name, and their cut-ins, on `jobs` threads (0:
// one per core). The files come in path order. Throws PackError naming the
// source and entry at fault.
std::vector<PeopleFile> buildPeople(const std::filesystem::path& content, const MasterFiles& master, unsigned jobs);

// Renders every picture's SVG into its PNG on `jobs` threads (0: one per
// core). Throws PackError naming a picture that does not draw.
void renderPictures(std::vector<people::Picture>& pictures, unsigned jobs);

// Places rendered pictures made by rule (by `maker`, for the faults): a
// picture with a folder into unpacked/ and that folder's archive, a bare one
// into package/, each with its contact sheet.
void placePictures(std::vector<people::Picture>& pictures, std::string_view maker, unsigned jobs,
                   std::map<std::string, std::string>& outputs, std::map<std::string, ArchiveEntries>& archives,
                   std::vector<std::string>& faults);

// The pack step: when `content`/people exists, builds the people's files from
// the master data in archives["json"] and places them: a picture with a
// folder into unpacked/ and that folder's archive, a bare one into package/,
// the cut-ins into package/spriteAnime/; contact sheets go to
// unpacked/contact/. Every fault goes to `faults`.
void packPeople(const std::filesystem::path& content, unsigned jobs, std::map<std::string, std::string>& outputs,
                std::map<std::string, ArchiveEntries>& archives, std::vector<std::string>& faults);

}  // namespace pack
