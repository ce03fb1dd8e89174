// The assets that could not be read: each is logged once and counted, so that
// a missing or damaged picture, archive, entry, font or sound draws nothing
// and is reported by the statistics instead of stopping the game.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hz {

class MissingAssets {
public:
    // Records `path` (with why it failed); logs only the first time.
    static void report(std::string_view path, std::string_view why);
    static std::vector<std::string> list();
    static void clear();
};

}  // namespace hz
