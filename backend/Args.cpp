/*
 * Turns a request body into a set of members once, in parse, then hands out single members through
 * typed getters that throw a Refusal at the first mismatch. The two free functions at the end go
 * the other way, wrapping plain values as JSON.
 */
#include "Args.h"

#include <cmath>
#include <limits>

#include "Json.h"
#include "Requests.h"

namespace backend {

Args Args::parse(const std::string& body) {
    if (body.empty()) return Args(picojson::object{});
    picojson::value value;
    JsonFault fault = parseJson(body, value);
    if (fault == JsonFault::TooDeep) throw Refusal{400, "the body is nested too deeply"};
    if (fault != JsonFault::None || !value.is<picojson::object>()) throw Refusal{400, "the body is not a JSON object"};
    return Args(std::move(value.get<picojson::object>()));
}

// Null means the member is absent; a JSON null comes back as a real pointer. The pointer leads
// into _members, so it must not outlive this object.
const picojson::value* Args::find(const char* name) const {
    auto found = _members.find(name);
    return found == _members.end() ? nullptr : &found->second;
}

std::string Args::text(const char* name) const {
    const picojson::value* value = find(name);
    if (!value || !value->is<std::string>()) throw Refusal{400, "a text member is missing"};
    return value->get<std::string>();
}

std::string Args::text(const char* name, std::size_t minimum) const {
    std::string value = text(name);
    if (value.size() < minimum) throw Refusal{400, "a text member is too short"};
    return value;
}

std::optional<std::string> Args::optionalText(const char* name) const {
    const picojson::value* value = find(name);
    // A null counts as missing, but an empty string is returned as a present value.
    if (!value || value->is<picojson::null>()) return std::nullopt;
    if (!value->is<std::string>()) throw Refusal{400, "a text member has the wrong type"};
    return value->get<std::string>();
}

std::int64_t Args::integer(const char* name) const {
    const picojson::value* value = find(name);
    if (!value || !value->is<double>()) throw Refusal{400, "a number member is missing"};
    double number = value->get<double>();
    // 3.0 passes, 3.5 fails the floor test and 2147483648 the upper bound. Checking before the
    // cast matters, since converting a double too large for the integer type is undefined.
    if (number != std::floor(number) || number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max())
        throw Refusal{400, "a number member is not a whole 32-bit number"};
    return static_cast<std::int64_t>(number);
}

bool Args::flag(const char* name) const {
    const picojson::value* value = find(name);
    if (!value || !value->is<bool>()) throw Refusal{400, "a flag member is missing"};
    return value->get<bool>();
}

// JSON numbers are held as doubles here, so integers beyond 2^53 in size may be rounded.
picojson::value number(std::int64_t value) { return picojson::value(static_cast<double>(value)); }

picojson::value text(std::string value) { return picojson::value(std::move(value)); }

}  // namespace backend
