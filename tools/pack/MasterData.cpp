/*
 * Runs generation, then the checks, and publishes only a result that passed both, so a faulty
 * source leaves outputs and archives untouched and only adds to the faults.
 */
#include "MasterData.h"

#include <fmt/format.h>

#include "Sheet.h"

namespace pack {
namespace fs = std::filesystem;

namespace {
constexpr const char* kArchive = "json";
}

void packMasterData(const fs::path& content, std::map<std::string, std::string>& outputs,
                    std::map<std::string, ArchiveEntries>& archives, std::vector<std::string>& faults) {
    std::error_code error;
    // Missing sources are no fault: the step then does nothing.
    if (!fs::is_directory(content / "data", error)) return;
    MasterData data;
    try {
        data = generateMasterData(content);
    } catch (const PackError& fault) {
        faults.push_back(fault.what());
        return;
    }
    std::vector<std::string> broken = checkMasterData(data);
    if (!broken.empty()) {
        for (std::string& fault : broken) faults.push_back("master data: " + fault);
        return;
    }
    ArchiveEntries& entries = archives[kArchive];
    for (auto& [entry, text] : data.files) {
        // The copy for unpacked/ comes first, since the next line moves the text away.
        outputs[fmt::format("unpacked/{}/{}", kArchive, entry)] = text;
        entries[entry] = std::move(text);
    }
}

}  // namespace pack
