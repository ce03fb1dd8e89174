/*
 * Turns JSON text that may hold "//" comments into a checked picojson tree, reads it through Node,
 * and writes generated rows back as JSON. readSource hands its text to parseSource, which blanks
 * the comments, parses and insists on an object at the root. The caller keeps that tree: a Node
 * only points into it, so the tree must outlive the Node and those made from it by child and list.
 * The typed getters reach their value through member and report problems through fail. For output,
 * writeRows calls Value::write for each value, and fill expands name patterns.
 */
#include "MasterDataJson.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "Sheet.h"

namespace pack::md {

namespace {

// Blanks "//" comments outside strings, keeping every line break.
std::string stripComments(const std::string& text) {
    std::string out = text;
    bool inString = false;
    for (std::size_t i = 0; i < out.size(); ++i) {
        char c = out[i];
        if (inString) {
            if (c == '\\') {
                // Steps over the escaped character, so that the quote in "a\"//b" does not end the
                // string and the "//" after it stays text.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '/') {
            while (i < out.size() && out[i] != '\n') out[i++] = ' ';
        }
    }
    return out;
}

// The names carry their article because the getters set them into a sentence, as in "must be a
// number, not a text". What passes none of the five tests can only be an object.
std::string typeName(const picojson::value& value) {
    if (value.is<picojson::null>()) return "null";
    if (value.is<bool>()) return "a flag";
    if (value.is<double>()) return "a number";
    if (value.is<std::string>()) return "a text";
    if (value.is<picojson::array>()) return "a list";
    return "an object";
}

void writeText(std::string& out, const std::string& text) {
    out += '"';
    // The bytes are taken as unsigned: with a signed char the bytes of a UTF-8 letter would be
    // negative, fall under 0x20 and be escaped one by one. As it is they are copied unchanged.
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (c < 0x20) {
                    out += fmt::format("\\u{:04x}", c);
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

}  // namespace

picojson::value parseSource(const std::string& text, const std::string& name) {
    picojson::value value;
    std::string error;
    const std::string clean = stripComments(text);
    picojson::parse(value, clean.begin(), clean.end(), &error);
    if (!error.empty()) {
        // picojson says "syntax error at line N near: ..."; keep its words.
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        throw PackError(fmt::format("{}: {}", name, error));
    }
    // Node needs an object to look keys up in, so a root that is a list or a bare value is refused
    // here, under the name of the file.
    if (!value.is<picojson::object>()) throw PackError(fmt::format("{}: the file holds one JSON object", name));
    return value;
}

picojson::value readSource(const std::filesystem::path& path) {
    // Binary mode hands the bytes on as they are, without line-end translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw PackError(fmt::format("{}: cannot read", path.string()));
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return parseSource(text, path.string());
}

Node::Node(const picojson::value& value, std::string file, std::string path)
    : _value(&value), _file(std::move(file)), _path(std::move(path)) {
    // This test is what lets has and member call get<picojson::object>() without testing the type
    // again.
    if (!value.is<picojson::object>())
        throw PackError(fmt::format("{}: expected an object, found {}", where(), typeName(value)));
}

// An empty key makes the message speak of the node itself; otherwise the key is quoted, as in:
// people.json: people[3]: "name" is missing. It does not return, so the getters can use their
// value right after a failed test without an else.
void Node::fail(const std::string& key, const std::string& message) const {
    if (key.empty()) throw PackError(fmt::format("{}: {}", where(), message));
    throw PackError(fmt::format("{}: \"{}\" {}", where(), key, message));
}

bool Node::has(const std::string& key) const { return _value->get<picojson::object>().count(key) != 0; }

// Returns a reference into the tree, not a copy, so that child and list can keep pointers to what
// they find.
const picojson::value& Node::member(const std::string& key) const {
    const picojson::object& object = _value->get<picojson::object>();
    auto at = object.find(key);
    if (at == object.end()) fail(key, "is missing");
    return at->second;
}

const picojson::array& Node::array(const std::string& key) const {
    const picojson::value& value = member(key);
    if (!value.is<picojson::array>()) fail(key, "must be a list, not " + typeName(value));
    return value.get<picojson::array>();
}

// The new node carries the longer path: "reaction" under people[3] becomes people[3].reaction, and
// later messages name that place.
Node Node::child(const std::string& key) const {
    const picojson::value& value = member(key);
    if (!value.is<picojson::object>()) fail(key, "must be an object, not " + typeName(value));
    return Node(value, _file, inner(key));
}

std::vector<Node> Node::list(const std::string& key) const {
    std::vector<Node> nodes;
    const picojson::array& items = array(key);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].is<picojson::object>()) fail(key, fmt::format("[{}] must be an object", i));
        // The index in the path counts from 0, so people[3] is the fourth entry of the list.
        nodes.emplace_back(items[i], _file, fmt::format("{}[{}]", inner(key), i));
    }
    return nodes;
}

double Node::number(const std::string& key, double lowest, double highest) const {
    const picojson::value& value = member(key);
    if (!value.is<double>()) fail(key, "must be a number, not " + typeName(value));
    double v = value.get<double>();
    // Written as a negated "inside" test so that a NaN, which fails both comparisons, is refused
    // as well. Both ends belong to the range.
    if (!(v >= lowest && v <= highest)) fail(key, fmt::format("is {}, outside {} to {}", v, lowest, highest));
    return v;
}

// The fallback is not held against the range. Callers use that to mark an absent key with a value
// the file itself may not give, such as 0 where the range starts at 1. A key that is present with
// null is not absent and fails as a wrong type.
double Node::number(const std::string& key, double lowest, double highest, double fallback) const {
    return has(key) ? number(key, lowest, highest) : fallback;
}

int Node::integer(const std::string& key, int lowest, int highest) const {
    // The range is tested first, as a double, so the value is sure to fit an int when it is cast
    // below. 3.0 passes as 3, while 2.5 is refused.
    double v = number(key, lowest, highest);
    if (v != std::floor(v)) fail(key, fmt::format("is {}, not a whole number", v));
    return static_cast<int>(v);
}

int Node::integer(const std::string& key, int lowest, int highest, int fallback) const {
    return has(key) ? integer(key, lowest, highest) : fallback;
}

bool Node::flag(const std::string& key) const {
    const picojson::value& value = member(key);
    if (!value.is<bool>()) fail(key, "must be true or false, not " + typeName(value));
    return value.get<bool>();
}

bool Node::flag(const std::string& key, bool fallback) const { return has(key) ? flag(key) : fallback; }

std::string Node::text(const std::string& key) const {
    const picojson::value& value = member(key);
    if (!value.is<std::string>()) fail(key, "must be a text, not " + typeName(value));
    return value.get<std::string>();
}

std::string Node::text(const std::string& key, const std::string& fallback) const {
    return has(key) ? text(key) : fallback;
}

// An empty list passes and gives an empty vector; callers that need a certain count test the size
// themselves.
std::vector<double> Node::numbers(const std::string& key, double lowest, double highest) const {
    std::vector<double> out;
    const picojson::array& items = array(key);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].is<double>()) fail(key, fmt::format("[{}] must be a number", i));
        double v = items[i].get<double>();
        if (!(v >= lowest && v <= highest))
            fail(key, fmt::format("[{}] is {}, outside {} to {}", i, v, lowest, highest));
        out.push_back(v);
    }
    return out;
}

std::vector<int> Node::integers(const std::string& key, int lowest, int highest) const {
    std::vector<int> out;
    for (double v : numbers(key, lowest, highest)) {
        if (v != std::floor(v)) fail(key, fmt::format("holds {}, not a whole number", v));
        out.push_back(static_cast<int>(v));
    }
    return out;
}

std::vector<std::string> Node::texts(const std::string& key) const {
    std::vector<std::string> out;
    const picojson::array& items = array(key);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].is<std::string>()) fail(key, fmt::format("[{}] must be a text", i));
        out.push_back(items[i].get<std::string>());
    }
    return out;
}

std::pair<double, double> Node::range(const std::string& key, double lowest, double highest) const {
    std::vector<double> pair = numbers(key, lowest, highest);
    // Equal ends are fine: [4, 4] is a range of one value.
    if (pair.size() != 2 || pair[0] > pair[1]) fail(key, "must be a pair [low, high] with low <= high");
    return {pair[0], pair[1]};
}

void Value::write(std::string& out) const {
    switch (_kind) {
        case Kind::Integer:
            out += fmt::format("{}", _integer);
            break;
        case Kind::Number:
            // The shortest decimal that reads back the same; whole values keep a point.
            if (_number == std::floor(_number) && std::fabs(_number) < 1e15) {
                // Keeps a whole decimal recognisable as a decimal: 12 is written as 12.0, while
                // 0.25 takes the other branch and stays 0.25.
                out += fmt::format("{:.1f}", _number);
            } else {
                out += fmt::format("{}", _number);
            }
            break;
        case Kind::Flag:
            out += _flag ? "true" : "false";
            break;
        case Kind::Text:
            writeText(out, _text);
            break;
    }
}

std::string writeRows(const std::vector<Row>& rows) {
    std::string out = "[";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // The line break stands before each row, not after it, so that the comma can end the line
        // of the row above. With no rows the result is "[]" and a line break.
        out += r == 0 ? "\n{" : ",\n{";
        for (std::size_t k = 0; k < rows[r].size(); ++k) {
            if (k != 0) out += ", ";
            writeText(out, rows[r][k].first);
            out += ": ";
            rows[r][k].second.write(out);
        }
        out += '}';
    }
    out += rows.empty() ? "]\n" : "\n]\n";
    return out;
}

// Copies the pattern up to a '{', looks the field up in both lists and goes on behind its '}'.
// With person = 7, "p{person:03}.png" gives "p007.png". There is no escape for a literal '{'.
std::string fill(const std::string& pattern, std::initializer_list<std::pair<const char*, long long>> numbers,
                 std::initializer_list<std::pair<const char*, std::string>> texts) {
    std::string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        if (pattern[i] != '{') {
            out += pattern[i++];
            continue;
        }
        std::size_t close = pattern.find('}', i);
        if (close == std::string::npos) throw PackError(fmt::format("pattern \"{}\" has an unclosed '{{'", pattern));
        std::string field = pattern.substr(i + 1, close - i - 1);
        int width = 0;
        if (std::size_t colon = field.find(':'); colon != std::string::npos) {
            std::string digits = field.substr(colon + 1);
            field.resize(colon);
            // The part after the colon must be a 0 followed by at least one more digit: "03" is a
            // width of 3, while "3" and "0" are refused.
            if (digits.size() < 2 || digits[0] != '0' || digits.find_first_not_of("0123456789") != std::string::npos)
                throw PackError(fmt::format("pattern \"{}\": write a width as {{name:03}}", pattern));
            width = std::stoi(digits);
        }
        bool found = false;
        for (const auto& [name, value] : numbers) {
            if (field == name) {
                out += fmt::format("{:0{}}", value, width);
                found = true;
            }
        }
        for (const auto& [name, value] : texts) {
            // Padding is for numbers only. A text field with a width finds no match here and ends
            // in the error below.
            if (field == name && width == 0) {
                out += value;
                found = true;
            }
        }
        // An unknown field is an error, not left standing in the result; checkPattern in the
        // sources reader relies on this to test patterns.
        if (!found) throw PackError(fmt::format("pattern \"{}\" has no field {{{}}} here", pattern, field));
        i = close + 1;
    }
    return out;
}

}  // namespace pack::md
