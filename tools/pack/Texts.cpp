/*
 * Collects the texts of one content folder into the map of outputs, keyed by their place in the
 * package. An entry's name is checked before its bytes are read; a bad one adds a fault and is
 * skipped, so one run reports them all. Without the folder, nothing is added.
 */
#include "Texts.h"

#include <fmt/format.h>
#include <utf8.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace pack {
namespace fs = std::filesystem;

namespace {
constexpr const char* kFolder = "legal";

bool isPlainTextName(const fs::path& file) {
    // terms_2.txt passes; Terms.txt fails on its capital, a.b.txt on the dot left in its stem.
    const std::string stem = file.stem().string();
    return file.extension() == ".txt" && !stem.empty() && std::all_of(stem.begin(), stem.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
           });
}
}  // namespace

void addTexts(const fs::path& content, std::map<std::string, std::string>& outputs, std::vector<std::string>& faults) {
    const fs::path folder = content / kFolder;
    if (!fs::is_directory(folder)) return;
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
    // Directory order is unspecified; sorting keeps the faults in the same order from run to run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        if (!isPlainTextName(file)) {
            faults.push_back(fmt::format("{}: a text is named with lower-case letters, digits and '_', ending in .txt",
                                         file.string()));
            continue;
        }
        std::ifstream in(file, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A file that cannot be opened reads as empty, so it is faulted here too.
        if (text.empty() || !utf8::is_valid(text.begin(), text.end())) {
            faults.push_back(fmt::format("{}: empty or not UTF-8", file.string()));
            continue;
        }
        outputs[fmt::format("package/{}/{}", kFolder, file.filename().string())] = std::move(text);
    }
}

}  // namespace pack
