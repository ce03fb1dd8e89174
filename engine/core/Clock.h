// The one seam through which wall time enters the engine and the game. Tests
// and playtest replace the source; everything else asks here, never the OS.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace hz {

class Clock {
public:
    // Seconds since the Unix epoch (UTC).
    static double now();
    static std::int64_t seconds() { return static_cast<std::int64_t>(now()); }

    // Replaces the source of wall time; an empty function restores the system clock.
    static void setSource(std::function<double()> source);
};

// A clock that moves only when told to: playtest and the tests use it.
class ManualClock {
public:
    explicit ManualClock(double start) : _now(start) {}
    double now() const { return _now.load(); }
    void advance(double seconds) { _now.store(_now.load() + seconds); }
    void install();

private:
    std::atomic<double> _now;  // read by the service and worker threads
};

}  // namespace hz
