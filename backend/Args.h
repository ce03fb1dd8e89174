// The members of a request body, read with their types checked. Anything that
// is not what the request expects ends the request with 400 before it reads or
// writes anything.
#pragma once

#include <picojson.h>

#include <cstdint>
#include <optional>
#include <string>

namespace backend {

class Args {
public:
    // The body must be one JSON object; an empty body counts as {}.
    static Args parse(const std::string& body);

    // A string member that must be there (it may be empty).
    std::string text(const char* name) const;
    // A string member that must be there and hold at least `minimum` bytes.
    std::string text(const char* name, std::size_t minimum) const;
    // A string member that may be missing or null.
    std::optional<std::string> optionalText(const char* name) const;
    // A whole JSON number in the 32-bit range.
    std::int64_t integer(const char* name) const;
    bool flag(const char* name) const;

private:
    explicit Args(picojson::object members) : _members(std::move(members)) {}
    const picojson::value* find(const char* name) const;

    picojson::object _members;
};

}  // namespace backend
