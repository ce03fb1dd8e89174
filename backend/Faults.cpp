/*
 * Hands out planned faults and applies them to answers. FaultPlan keeps entries in the order they
 * were added, and take uses up one play of the first entry that matches the request. play then
 * alters the response it is given, which must already hold the answer for the kinds that cut or
 * retype it.
 */
#include "Faults.h"

#include <httplib.h>
#include <picojson.h>

#include <thread>

#include "Json.h"

namespace backend {

namespace {

// Text becomes 1, a number or boolean its text (5 becomes "5"), an object an empty array, and an
// array or null an empty object, so the type differs in each case.
picojson::value otherType(const picojson::value& member) {
    if (member.is<std::string>()) return picojson::value(1.0);
    if (member.is<double>() || member.is<bool>()) return picojson::value(member.to_str());
    if (member.is<picojson::object>()) return picojson::value(picojson::array{});
    return picojson::value(picojson::object{});
}

// A list answer keeps its rows, each with its members retyped.
picojson::value retyped(const picojson::value& answer) {
    if (answer.is<picojson::array>()) {
        picojson::array rows;
        for (const auto& row : answer.get<picojson::array>()) rows.push_back(retyped(row));
        return picojson::value(std::move(rows));
    }
    // Anything but an object or array passes unchanged. {"id":5,"name":"x"} becomes
    // {"id":"5","name":1}; the names stay, so only the types are wrong.
    if (!answer.is<picojson::object>()) return answer;
    picojson::object members;
    for (const auto& [name, member] : answer.get<picojson::object>()) members[name] = otherType(member);
    return picojson::value(std::move(members));
}

}  // namespace

void FaultPlan::add(std::string request, Fault fault, int times) {
    std::lock_guard lock(_mutex);
    // Entries start with at least one play left, so the countdown in take reaches exactly zero and
    // removes them.
    if (times > 0) _entries.push_back({std::move(request), fault, times});
}

void FaultPlan::clear() {
    std::lock_guard lock(_mutex);
    _entries.clear();
}

std::optional<Fault> FaultPlan::take(std::string_view request) {
    std::lock_guard lock(_mutex);
    for (auto entry = _entries.begin(); entry != _entries.end(); ++entry) {
        // An empty name matches any request, so such an entry, added first, is used up before
        // later ones with a name.
        if (!entry->request.empty() && entry->request != request) continue;
        // Copied before the erase, which would destroy the entry.
        Fault fault = entry->fault;
        if (--entry->left == 0) _entries.erase(entry);
        return fault;
    }
    return std::nullopt;
}

void play(const Fault& fault, httplib::Response& response) {
    const std::string type = "application/json; charset=utf-8";
    switch (fault.kind) {
        // Nothing is changed here for these two kinds; the response stays as the caller set it.
        case Fault::Kind::Unavailable:
        case Fault::Kind::TooMany:
            break;
        case Fault::Kind::Slow:
            // The calling thread sleeps, so it serves nothing else during the delay.
            std::this_thread::sleep_for(fault.delay);
            break;
        case Fault::Kind::Garbage:
            response.status = 200;
            response.set_content("<html>Service Temporarily Overloaded</html>", "text/html");
            break;
        case Fault::Kind::Truncated:
            response.status = 200;
            // Halved by bytes, rounding down: an 11-byte body keeps its first 5.
            response.set_content(response.body.substr(0, response.body.size() / 2), type);
            break;
        case Fault::Kind::WrongTypes: {
            picojson::value answer;
            parseJson(response.body, answer);
            response.status = 200;
            response.set_content(retyped(answer).serialize(), type);
            break;
        }
        case Fault::Kind::LostAnswer:
            // The headers promise a body; the connection closes before it comes.
            response.body.clear();
            // 64 is only the promised length; returning false gives up before a byte is written.
            response.set_content_provider(64, type, [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
            break;
    }
}

}  // namespace backend
