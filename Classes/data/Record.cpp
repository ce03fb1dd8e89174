/*
 * Turns the texts of a JsonRow into the ints, floats, flags and rectangles that record fields
 * need. The readers look their key up through find, which clears _complete when the key is absent,
 * and then hand back a zero, false or empty value, so a caller can read a whole record first and
 * ask complete() once afterwards. Whole numbers are parsed in 64 bits and then held to their
 * 32-bit type.
 */
#include "data/Record.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// The leading integer of a text: blanks, an optional sign, digits; the rest
// (a fraction, an exponent) is not read. Out of range is held at the limit.
long long leadingInteger(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

}  // namespace

int clampToInt(long long value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// Two ints cannot overflow a 64-bit sum, so INT_MAX + 1 comes out as INT_MAX instead of wrapping.
int addWithin(int a, int b) { return clampToInt(static_cast<long long>(a) + b); }

int textInteger(const std::string& text) { return clampToInt(leadingInteger(text)); }

std::uint32_t textUnsigned(const std::string& text) {
    long long value = leadingInteger(text);
    // A negative text gives 0 rather than wrapping: "-1" is 0, not 4294967295.
    if (value < 0) return 0;
    if (value > static_cast<long long>(UINT32_MAX)) return UINT32_MAX;
    return static_cast<std::uint32_t>(value);
}

bool textFlag(const std::string& text) { return text != "0" && text != "false"; }

const std::string* RowFields::find(const char* key) {
    auto found = _row.find(key);
    if (found == _row.end()) {
        _complete = false;
        return nullptr;
    }
    // Points into the row's own map, so it holds as long as the row is left unchanged.
    return &found->second;
}

int RowFields::integer(const char* key) {
    const std::string* text = find(key);
    return text ? textInteger(*text) : 0;
}

std::uint32_t RowFields::unsignedInteger(const char* key) {
    const std::string* text = find(key);
    return text ? textUnsigned(*text) : 0;
}

float RowFields::decimal(const char* key) {
    const std::string* text = find(key);
    if (!text) return 0;
    float value = std::strtof(text->c_str(), nullptr);
    // "inf" and "nan" parse; no field of ours can hold them.
    if (!std::isfinite(value)) {
        _complete = false;
        return 0;
    }
    return value;
}

bool RowFields::flag(const char* key) {
    const std::string* text = find(key);
    return text ? textFlag(*text) : false;
}

std::string RowFields::text(const char* key) {
    const std::string* text = find(key);
    return text ? *text : std::string();
}

hz::Rect RowFields::rect(const char* x, const char* y, const char* width, const char* height) {
    return {static_cast<float>(integer(x)), static_cast<float>(integer(y)), static_cast<float>(integer(width)),
            static_cast<float>(integer(height))};
}
