// Faults the service plays on purpose, so that the device's handling of a
// slow, broken or lost answer can be tried against the real service.
#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace httplib {
struct Response;
}

namespace backend {

struct Fault {
    enum class Kind {
        Unavailable,  // 503, and the request is not carried out
        TooMany,      // 429 (too many attempts), and the request is not carried out
        Slow,         // carried out; the answer waits `delay` first
        Garbage,      // carried out; the answer is 200 with a body that is no JSON
        Truncated,    // carried out; the answer is 200 with the first half of its JSON
        WrongTypes,   // carried out; every member of the answer (and of its rows) has another type
        LostAnswer,   // carried out; the connection breaks off before the answer's body
    };
    Kind kind;
    std::chrono::milliseconds delay{0};
};

class FaultPlan {
public:
    // Plays `fault` on the next `times` calls of `request` (its name in the
    // path, e.g. "save_userData"; empty: any request).
    void add(std::string request, Fault fault, int times);
    void clear();
    // The fault due for this call of `request`, if any; counts it as played.
    std::optional<Fault> take(std::string_view request);

private:
    struct Entry {
        std::string request;
        Fault fault;
        int left;
    };
    std::mutex _mutex;
    std::vector<Entry> _entries;
};

// Changes an answer that is about to be sent as the fault says (all but Unavailable).
void play(const Fault& fault, httplib::Response& response);

}  // namespace backend
