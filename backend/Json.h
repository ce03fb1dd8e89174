// How the service reads JSON: request bodies, the seed and its own stored
// settings. picojson's reader bounds the nesting of arrays but not of objects,
// so a body of a few thousand nested objects would run the reader (and the
// destructor of what it built) out of stack; and it throws on a number beyond
// a double's range. This reader bounds arrays and objects together, refuses
// such numbers and takes one value with only white space after it.
#pragma once

#include <picojson.h>

#include <cstddef>
#include <string_view>

namespace backend {

// How deep arrays and objects together may nest; no request nests past 1.
inline constexpr std::size_t kMaxJsonDepth = 64;

enum class JsonFault {
    None,
    NotJson,  // a syntax error, a number out of range or text after the value
    TooDeep,  // nested deeper than kMaxJsonDepth
};

JsonFault parseJson(std::string_view text, picojson::value& out);

}  // namespace backend
