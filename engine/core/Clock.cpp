/*
 * Returns the time from an installed source, or from the system clock when none is set.
 */
#include "core/Clock.h"

#include <chrono>
#include <mutex>

namespace hz {
namespace {
std::mutex gMutex;
std::function<double()> gSource;
}  // namespace

double Clock::now() {
    {
        std::lock_guard lock(gMutex);
        if (gSource) return gSource();
    }
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void Clock::setSource(std::function<double()> source) {
    std::lock_guard lock(gMutex);
    gSource = std::move(source);
}

void ManualClock::install() {
    // The source holds a bare pointer, so this clock must outlive its use as the source.
    Clock::setSource([this] { return _now.load(); });
}

}  // namespace hz
