/*
 * Keeps the tracking calls in one process-wide list, in the order they arrive. The senders build a
 * Call and hand it to record(), which takes the mutex itself, so it must not be called with that
 * lock held.
 */
#include "services/FoxPlugin.h"

#include <mutex>

#include "core/Log.h"

namespace hz {
namespace {
std::mutex gMutex;
std::vector<FoxPlugin::Call> gCalls;
void record(FoxPlugin::Call call) {
    std::lock_guard lock(gMutex);
    gCalls.push_back(std::move(call));
}
}  // namespace

void FoxPlugin::sendConversion(const std::string& name) {
    logDetail("tracking", "conversion {}", name);
    record({"conversion", name, {}, 0});
}

void FoxPlugin::addParameter(const std::string& key, const std::string& value) { record({"parameter", key, value, 0}); }

void FoxPlugin::sendLtv(int eventId) {
    logDetail("tracking", "lifetime-value event {}", eventId);
    record({"ltv", {}, {}, eventId});
}

// Returns a copy made under the lock, so later calls do not change it.
std::vector<FoxPlugin::Call> FoxPlugin::recordedCalls() {
    std::lock_guard lock(gMutex);
    return gCalls;
}

void FoxPlugin::clearRecord() {
    std::lock_guard lock(gMutex);
    gCalls.clear();
}

}  // namespace hz
