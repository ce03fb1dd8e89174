// The service's wall clock, in whole seconds since the Unix epoch (UTC). Every
// rule that depends on the date (notice and code windows, the password expiry,
// attempt windows, the app state's present time) reads it here, so a test or
// the game that embeds the service can move time without waiting. Read from the
// server's worker threads; moved from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace backend {

class Clock {
public:
    std::int64_t now() const;

    // From now on the clock stands at this time until it is set or moved again.
    void set(std::int64_t secondsSinceEpoch);
    // Moves the clock by this many seconds (back when negative).
    void advance(std::int64_t seconds);
    // Reads the time from another clock (the embedding game's own seam), plus
    // any later advance. The source is called from worker threads. An empty
    // function returns to the system clock.
    void follow(std::function<std::int64_t()> source);

private:
    mutable std::mutex _mutex;
    std::function<std::int64_t()> _source;
    std::optional<std::int64_t> _fixed;
    std::int64_t _offset = 0;
};

// "YYYY-MM-DD HH:MM:SS" in UTC, the form of every date the service sends or reads.
std::string formatUtc(std::int64_t secondsSinceEpoch);
// The reverse; nothing when the text is not exactly of that form.
std::optional<std::int64_t> parseUtc(const std::string& text);

}  // namespace backend
