// A small tagged value: the conversions between text and numbers that records
// and answers rely on. A text that is not a number reads as 0.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace hz {

class Value {
public:
    Value() = default;
    Value(int value) : _value(value) {}
    Value(double value) : _value(value) {}
    Value(float value) : _value(static_cast<double>(value)) {}
    Value(bool value) : _value(value) {}
    Value(std::string value) : _value(std::move(value)) {}
    Value(const char* value) : _value(std::string(value)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(_value); }
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;

private:
    std::variant<std::monostate, int, double, bool, std::string> _value;
};

// The leading number of a text, as C's atoi and atof read it: "12ab" is 12,
// "ab" is 0, leading blanks are skipped.
int textToInt(std::string_view text);
double textToDouble(std::string_view text);
// Shortest decimal text that reads back as the same float ("0.5", "3", "1e-07").
std::string floatToText(float value);

}  // namespace hz
