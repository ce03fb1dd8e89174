// The road of every course theme, drawn by rule: for each theme of the
// stage sources, the three road pieces (flat, climb, goal area; 512 x 512,
// tiling top to bottom), the side strips behind the racers and the
// foreground strips in front of them (each 256 x 512: a left column and a
// right one, tiling top to bottom). content/stage/themes.json gives each
// theme its palette, its ground texture and the motifs of its strips;
// content/stage/pieces.svg holds the drawings they name.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Archive.h"
#include "MasterData.h"
#include "PeopleArt.h"

namespace pack {

// Every road, side and foreground picture of the themes, rendered on `jobs`
// threads (0: one per core), in path order. Each name the background name
// tables of `master` give must be among them. Throws PackError naming the
// source and entry at fault.
std::vector<people::Picture> buildStage(const std::filesystem::path& content, const MasterFiles& master, unsigned jobs);

// The pack step: when `content`/stage exists, builds the pictures and places
// each into unpacked/<folder>/ and the archive of its folder; contact sheets
// go to unpacked/contact/. Every fault goes to `faults`.
void packStage(const std::filesystem::path& content, unsigned jobs, std::map<std::string, std::string>& outputs,
               std::map<std::string, ArchiveEntries>& archives, std::vector<std::string>& faults);

}  // namespace pack
