// What every master and player record shares: the field macro that gives a
// record its storage and its virtual get/set pair, the row (field name to
// field text) that records are built from, and the reading of a row's texts
// into the record's field types.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <utility>

#include "core/Geometry.h"
#include "core/Object.h"

// One JSON object as text: field name to field text, ordered by name. Looked
// up by a plain key without making a string of it.
using JsonRow = std::map<std::string, std::string, std::less<>>;
// Rows by record id, walked in ascending id order.
using RowTable = std::map<int, JsonRow>;

// A link to another record is held; every other field is kept by value.
template <class T>
struct FieldStore {
    using type = T;
};
template <class T>
requires std::is_base_of_v<hz::Object, T>
struct FieldStore<T*> {
    using type = hz::Handle<T>;
};

// Reads the texts of one row as the field types need them. A required key
// that the row lacks, or a text that is no number where one is needed, marks
// the row as incomplete; the record is then not built.
class RowFields {
public:
    explicit RowFields(const JsonRow& row) : _row(row) {}

    bool has(const char* key) const { return _row.count(key) != 0; }
    // The integer at the start of the text ("12.5" is 12), held to 32 bits.
    int integer(const char* key);
    std::uint32_t unsignedInteger(const char* key);
    float decimal(const char* key);
    // False for "0" and "false", true for any other text.
    bool flag(const char* key);
    std::string text(const char* key);
    hz::Rect rect(const char* x, const char* y, const char* width, const char* height);

    bool complete() const { return _complete; }

private:
    const std::string* find(const char* key);

    const JsonRow& _row;
    bool _complete = true;
};

// a + b held to the int range: adds are not capped by the game's rules, but
// they never overflow.
int addWithin(int a, int b);
// A wide result held to the int range.
int clampToInt(long long value);

// The conversions of a field text, the same for rows and for loose texts.
int textInteger(const std::string& text);
std::uint32_t textUnsigned(const std::string& text);
bool textFlag(const std::string& text);

// One field of a record: `m<Name>` and its virtual get<Name>/set<Name> pair.
// A pointer to a record is held through a handle; the getter borrows.
#define HZ_FIELD(Type, Name, ...)                           \
protected:                                                  \
    typename ::FieldStore<Type>::type m##Name{__VA_ARGS__}; \
                                                            \
public:                                                     \
    virtual Type get##Name() const { return m##Name; }      \
    virtual void set##Name(Type value) { m##Name = std::move(value); }
