/*
 * Keeps one mutex-guarded count of running work and wakes the waiters when it falls to zero; each
 * begin needs exactly one end.
 */
#include "core/BackgroundWork.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace hz {
namespace {
std::mutex gMutex;
std::condition_variable gIdle;
int gInFlight = 0;
}  // namespace

void BackgroundWork::begin() {
    std::lock_guard lock(gMutex);
    ++gInFlight;
}

void BackgroundWork::end() {
    std::lock_guard lock(gMutex);
    if (--gInFlight == 0) gIdle.notify_all();
}

bool BackgroundWork::waitIdle(double timeoutSeconds) {
    std::unique_lock lock(gMutex);
    // The count is tested before waiting, so an idle state gives true even with a timeout of 0.
    return gIdle.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [] { return gInFlight == 0; });
}

int BackgroundWork::inFlight() {
    std::lock_guard lock(gMutex);
    return gInFlight;
}

}  // namespace hz
