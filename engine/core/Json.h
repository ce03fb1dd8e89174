// Reads JSON text into picojson values with the nesting bounded. picojson's
// own reader bounds the nesting of arrays but not of objects, so a text of a
// few thousand nested objects runs the reader, and the destructor of what it
// built, out of stack; and it throws on a number beyond a double's range.
// This reader bounds arrays and objects together and reports every fault as
// an error text. It reads what picojson reads, the same way, and fails where
// picojson fails, with picojson's error text; but strings and numbers it
// reads itself, a run of bytes at a time.
#pragma once

#include <picojson.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace hz {

// How deep arrays and objects together may nest; nothing we read nests a
// tenth as deep.
inline constexpr std::size_t kJsonMaxDepth = 64;

// What becomes of a number beyond a double's range (such as 1e999).
enum class JsonBigNumbers {
    Refuse,  // the text is refused
    Null,    // it reads as null, and the rest of the text is kept
};

struct JsonRead {
    std::string error;         // empty when a value was read
    std::size_t consumed = 0;  // the bytes up to the end of the value
    bool ok() const { return error.empty(); }
};

// Parses one JSON value from the start of `text`; what follows it is the
// caller's (see `consumed`). On an error `out` holds a part of the value.
JsonRead parseJson(std::string_view text, picojson::value& out, JsonBigNumbers numbers = JsonBigNumbers::Refuse,
                   std::size_t maxDepth = kJsonMaxDepth);
// The same, and only white space may follow the value.
JsonRead parseWholeJson(std::string_view text, picojson::value& out, JsonBigNumbers numbers = JsonBigNumbers::Refuse,
                        std::size_t maxDepth = kJsonMaxDepth);

// What parseJsonArray hands on: the top-level array's elements, one by one
// as the text is read, and of an element that is an object each member
// alone, so that no value of the whole array is ever built.
class JsonArrayVisitor {
public:
    virtual ~JsonArrayVisitor() = default;
    virtual void objectStart(std::size_t index) = 0;
    // A member of the object at `index`; a key given twice comes twice. The
    // value is the visitor's to move from.
    virtual void member(std::size_t index, const std::string& key, picojson::value& value) = 0;
    // The same for a member whose value is a string, given as its text.
    virtual void member(std::size_t index, const std::string& key, std::string& text) = 0;
    virtual void objectEnd(std::size_t index) = 0;
    // An element that is no object.
    virtual void element(std::size_t index, const picojson::value& value) = 0;
};

// Reads one JSON value from the start of `text` as parseJson does, with the
// same errors; when it is an array, its elements go to `visitor` as they are
// read and `isArray` is set. Elements seen before an error are not taken back.
JsonRead parseJsonArray(std::string_view text, JsonArrayVisitor& visitor, bool& isArray,
                        JsonBigNumbers numbers = JsonBigNumbers::Refuse, std::size_t maxDepth = kJsonMaxDepth);

}  // namespace hz
