// The service's seed: the notices, the presents every new player receives,
// the serial codes, the invite campaign and the app state that the game
// service offers, read from the designer's sources in content/service/ and
// written in the service's seed format.
//
// A notice is a picture of 640 x 864 pixels, one sheet of
// content/sheets/notices/. The game fetches each one over HTTP from the
// service's served folder, so the notice pictures go to served/notices/ as
// plain files and into no archive.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Archive.h"

namespace pack {

// Where the seed goes, relative to the out folder: beside served/ and not in
// it, because the service hands served/ to anyone and the seed holds the
// serial codes.
inline constexpr const char* kSeedPath = "service/seed.json";
// The sheet folder of the notice pictures, and their folder in served/.
inline constexpr const char* kNoticeFolder = "notices";
inline constexpr int kNoticeWidth = 640;
inline constexpr int kNoticeHeight = 864;

// Reads and checks content/service/*.json and returns the seed's text. The
// pictures are checked against the rendered notice sheets (the archive
// "notices" of `archives`), the rewards' item and card ids against the
// master data (the archive "json", when there is one). Every fault goes to
// `faults`, naming the file and the entry.
std::string makeSeed(const std::filesystem::path& content, const std::map<std::string, ArchiveEntries>& archives,
                     std::vector<std::string>& faults);

// The pack step, run once the sheets and the master data are placed: moves
// the notice pictures from their archive to served/notices/ and, when
// content/service exists, places the seed at kSeedPath in `outputs`.
void packSeed(const std::filesystem::path& content, std::map<std::string, std::string>& outputs,
              std::map<std::string, ArchiveEntries>& archives, std::vector<std::string>& faults);

}  // namespace pack
