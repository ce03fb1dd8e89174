// JSON for the master data: the designer's sources, which may carry "//"
// comments, read with a location for every message; and the rows the
// generator writes, one object per line so that the unpacked files read well.
#pragma once

#include <picojson.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace pack::md {

// Parses a source file. "//" to the end of a line is a comment (outside
// strings); it is blanked, so that picojson's line numbers stay right.
// Throws PackError "file:line: ..." when the text is not JSON.
picojson::value readSource(const std::filesystem::path& path);
picojson::value parseSource(const std::string& text, const std::string& name);

// A JSON object of a source and where it is ("people.json: people[3]"), with
// typed getters that throw PackError naming that place and the key.
class Node {
public:
    // `file` names the source; `path` the place in it ("people[3].reaction").
    Node(const picojson::value& value, std::string file, std::string path = {});

    std::string where() const { return _path.empty() ? _file : _file + ": " + _path; }
    bool has(const std::string& key) const;
    Node child(const std::string& key) const;              // an object
    std::vector<Node> list(const std::string& key) const;  // an array of objects
    int integer(const std::string& key, int lowest, int highest) const;
    int integer(const std::string& key, int lowest, int highest, int fallback) const;
    double number(const std::string& key, double lowest, double highest) const;
    double number(const std::string& key, double lowest, double highest, double fallback) const;
    bool flag(const std::string& key) const;
    bool flag(const std::string& key, bool fallback) const;
    std::string text(const std::string& key) const;
    std::string text(const std::string& key, const std::string& fallback) const;
    std::vector<int> integers(const std::string& key, int lowest, int highest) const;
    std::vector<double> numbers(const std::string& key, double lowest, double highest) const;
    std::vector<std::string> texts(const std::string& key) const;
    // A pair [low, high] of numbers with low <= high.
    std::pair<double, double> range(const std::string& key, double lowest, double highest) const;

    [[noreturn]] void fail(const std::string& key, const std::string& message) const;

private:
    const picojson::value& member(const std::string& key) const;
    const picojson::array& array(const std::string& key) const;
    std::string inner(const std::string& key) const { return _path.empty() ? key : _path + "." + key; }

    const picojson::value* _value;
    std::string _file, _path;
};

// One value of a generated row: a whole number, a decimal, a flag or a text.
class Value {
public:
    Value(int v) : _kind(Kind::Integer), _integer(v) {}
    Value(long long v) : _kind(Kind::Integer), _integer(v) {}
    Value(double v) : _kind(Kind::Number), _number(v) {}
    Value(bool v) : _kind(Kind::Flag), _flag(v) {}
    Value(std::string v) : _kind(Kind::Text), _text(std::move(v)) {}
    Value(const char* v) : _kind(Kind::Text), _text(v) {}

    void write(std::string& out) const;

private:
    enum class Kind { Integer, Number, Flag, Text };
    Kind _kind;
    long long _integer = 0;
    double _number = 0;
    bool _flag = false;
    std::string _text;
};

// A generated row: its keys in the order written.
using Row = std::vector<std::pair<std::string, Value>>;

// The text of a JSON array of rows.
std::string writeRows(const std::vector<Row>& rows);

// Replaces "{name}" and "{name:0N}" (zero-padded to N digits) in `pattern`.
std::string fill(const std::string& pattern, std::initializer_list<std::pair<const char*, long long>> numbers,
                 std::initializer_list<std::pair<const char*, std::string>> texts = {});

}  // namespace pack::md
