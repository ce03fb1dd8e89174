/*
 * Converts between text and numbers, and reads a Value as the requested type by testing which
 * alternative it holds. Null matches none and ends as 0, false or empty text.
 */
#include "core/Value.h"

#include <fmt/format.h>
#include <charconv>
#include <cstdlib>

namespace hz {

int textToInt(std::string_view text) {
    std::string copy(text);  // strtol needs a terminated string
    long value = std::strtol(copy.c_str(), nullptr, 10);
    // Clamps what does not fit an int: "3000000000" gives 2147483647.
    if (value > 2147483647L) return 2147483647;
    if (value < -2147483647L - 1) return -2147483647 - 1;
    return static_cast<int>(value);
}

double textToDouble(std::string_view text) {
    std::string copy(text);
    return std::strtod(copy.c_str(), nullptr);
}

std::string floatToText(float value) { return fmt::format("{}", value); }

int Value::asInt() const {
    if (auto* v = std::get_if<int>(&_value)) return *v;
    // Drops the fraction, so -2.9 gives -2; there is no clamp here, so the double must fit an int.
    if (auto* v = std::get_if<double>(&_value)) return static_cast<int>(*v);
    if (auto* v = std::get_if<bool>(&_value)) return *v ? 1 : 0;
    // Parsing stops at the first non-digit: "1e3" gives 1 here but 1000 from asDouble.
    if (auto* v = std::get_if<std::string>(&_value)) return textToInt(*v);
    return 0;
}

double Value::asDouble() const {
    if (auto* v = std::get_if<int>(&_value)) return *v;
    if (auto* v = std::get_if<double>(&_value)) return *v;
    if (auto* v = std::get_if<bool>(&_value)) return *v ? 1 : 0;
    if (auto* v = std::get_if<std::string>(&_value)) return textToDouble(*v);
    return 0;
}

float Value::asFloat() const { return static_cast<float>(asDouble()); }

bool Value::asBool() const {
    if (auto* v = std::get_if<bool>(&_value)) return *v;
    // Judged by spelling, not by value: "0.0" is true although asDouble reads it as 0.
    if (auto* v = std::get_if<std::string>(&_value)) return !v->empty() && *v != "0" && *v != "false";
    return asDouble() != 0;
}

std::string Value::asString() const {
    if (auto* v = std::get_if<std::string>(&_value)) return *v;
    if (auto* v = std::get_if<int>(&_value)) return std::to_string(*v);
    // A float was widened when stored, so 0.1f prints as 0.10000000149011612; floatToText gives
    // "0.1".
    if (auto* v = std::get_if<double>(&_value)) return fmt::format("{}", *v);
    if (auto* v = std::get_if<bool>(&_value)) return *v ? "true" : "false";
    return {};
}

}  // namespace hz
