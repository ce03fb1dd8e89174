/*
 * Appends the create and show calls to one list shared by the whole process. Adding, copying and
 * clearing all take the same mutex, and record() locks it itself, so no caller may hold it.
 */
#include "services/NendInterstitialModule.h"

#include <mutex>

#include "core/Log.h"

namespace hz {
namespace {
std::mutex gMutex;
std::vector<NendInterstitialModule::Call> gCalls;
void record(NendInterstitialModule::Call call) {
    std::lock_guard lock(gMutex);
    gCalls.push_back(std::move(call));
}
}  // namespace

void NendInterstitialModule::createNADInterstitial(const std::string& apiKey, const std::string& spotId) {
    logDetail("advertising", "interstitial created");
    record({"create", apiKey, spotId});
}

void NendInterstitialModule::showNADInterstitialView() {
    logDetail("advertising", "interstitial shown");
    record({"show", {}, {}});
}

// The copy is made under the lock and stays as it is when more calls arrive.
std::vector<NendInterstitialModule::Call> NendInterstitialModule::recordedCalls() {
    std::lock_guard lock(gMutex);
    return gCalls;
}

void NendInterstitialModule::clearRecord() {
    std::lock_guard lock(gMutex);
    gCalls.clear();
}

}  // namespace hz
