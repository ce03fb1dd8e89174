// Counts attempts under a key (a user id, a caller's address, an account) in
// fixed windows of the service's clock, and says when a key has used up its
// allowance. Kept in memory: a restart forgives everyone.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace backend {

struct AttemptRule {
    int allowed;
    std::int64_t windowSeconds;
};

class AttemptLimiter {
public:
    // Counts one attempt; false (and nothing counted) when the key has no
    // attempt left in the current window.
    bool take(const std::string& key, AttemptRule rule, std::int64_t now);
    // Gives one attempt back: an attempt that turned out well does not count.
    void giveBack(const std::string& key);
    // The attempts counted under the key in its current window.
    int count(const std::string& key, std::int64_t now);
    // Whether the key has no attempt left in its current window.
    bool exhausted(const std::string& key, AttemptRule rule, std::int64_t now);

private:
    struct Window {
        std::int64_t start;
        std::int64_t end;
        int used;
    };
    static bool current(const Window& window, std::int64_t now) {
        return window.used > 0 && now >= window.start && now < window.end;
    }
    void prune(std::int64_t now);

    std::mutex _mutex;
    std::unordered_map<std::string, Window> _windows;
};

}  // namespace backend
