// The content build: turns the sources under content/ into what the game
// carries (package/), what the service offers (served/) and, to look at,
// the archives' folders unpacked (unpacked/).
#pragma once

#include <filesystem>
#include <string>

namespace pack {

struct PackOptions {
    std::filesystem::path content;  // the sources: sheets/<package or archive>/*.svg
    std::filesystem::path out;      // gets package/, unpacked/ and served/
    std::filesystem::path fontDir;  // the folder of Debian's font package; its one .ttf is the game's font
    std::string password;           // of the served archives
    unsigned jobs = 0;              // rendering threads; 0 for one per core
};

struct PackSummary {
    int sheets = 0;
    int filesWritten = 0;     // files whose bytes changed
    int archivesWritten = 0;  // archives whose entries changed
    int filesRemoved = 0;     // outputs whose source is gone
};

// The path in the package where the game asks for its one font.
inline constexpr const char* kFontPath = "fonts/FOT-PopJoyStd-B.ttf";

// Runs the whole build. Every fault found in the sources is gathered into
// one PackError naming each file and cut; nothing is left half written.
PackSummary runPack(const PackOptions& options);

}  // namespace pack
