/*
 * Keeps failed paths in one mutex-guarded list, in order of first report.
 */
#include "core/MissingAssets.h"

#include <algorithm>
#include <mutex>

#include "core/Log.h"

namespace hz {
namespace {
std::mutex gMutex;
std::vector<std::string> gMissing;
}  // namespace

void MissingAssets::report(std::string_view path, std::string_view why) {
    std::lock_guard lock(gMutex);
    if (std::find(gMissing.begin(), gMissing.end(), path) != gMissing.end()) return;
    gMissing.emplace_back(path);
    // Logged with gMutex still held, so a log sink must not call back into this class.
    log("assets", "cannot use {}: {}", path, why);
}

std::vector<std::string> MissingAssets::list() {
    std::lock_guard lock(gMutex);
    return gMissing;
}

// A path reported before is logged afresh after this.
void MissingAssets::clear() {
    std::lock_guard lock(gMutex);
    gMissing.clear();
}

}  // namespace hz
