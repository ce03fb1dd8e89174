/*
 * Keeps one counter per key behind a single mutex. take opens or reuses a key's window and counts
 * in it, giveBack undoes one count, and count and exhausted read without changing anything.
 */
#include "AttemptLimiter.h"

namespace backend {

namespace {
constexpr std::size_t kPruneAbove = 4096;
}

bool AttemptLimiter::take(const std::string& key, AttemptRule rule, std::int64_t now) {
    std::lock_guard lock(_mutex);
    // Pruning comes before the lookup, as it could otherwise erase the entry that window refers
    // to.
    if (_windows.size() > kPruneAbove) prune(now);
    // A new key gets a zeroed Window; current() rejects it for used == 0, so its window opens
    // below.
    auto& window = _windows[key];
    // A clock moved back opens a new window too.
    if (!current(window, now)) window = {now, now + rule.windowSeconds, 0};
    if (window.used >= rule.allowed) return false;
    ++window.used;
    return true;
}

void AttemptLimiter::giveBack(const std::string& key) {
    std::lock_guard lock(_mutex);
    auto found = _windows.find(key);
    if (found != _windows.end() && found->second.used > 0) --found->second.used;
}

int AttemptLimiter::count(const std::string& key, std::int64_t now) {
    std::lock_guard lock(_mutex);
    auto found = _windows.find(key);
    return found != _windows.end() && current(found->second, now) ? found->second.used : 0;
}

bool AttemptLimiter::exhausted(const std::string& key, AttemptRule rule, std::int64_t now) {
    return count(key, now) >= rule.allowed;
}

void AttemptLimiter::prune(std::int64_t now) {
    std::erase_if(_windows, [now](const auto& entry) { return now >= entry.second.end || entry.second.used == 0; });
}

}  // namespace backend
