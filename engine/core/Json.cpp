#include "core/Json.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace hz {

namespace {

// picojson's input, which also hands over a run of bytes in one step: the
// plain bytes of a string and the characters of a number, which its own
// readers take one call at a time.
class Input : public picojson::input<const char*> {
public:
    Input(const char* first, const char* last) : picojson::input<const char*>(first, last) {}

    // The bytes from the next one up to the first quote, backslash or
    // control byte, taken.
    std::string_view plainRun() {
        step();
        const char* start = cur_;
        // Eight bytes at a time while none of them ends the run.
        for (std::uint64_t word; end_ - cur_ >= 8; cur_ += 8) {
            std::memcpy(&word, cur_, 8);
            if (anyByteBelow(word ^ (kOnes * '"'), 1) | anyByteBelow(word ^ (kOnes * '\\'), 1) |
                anyByteBelow(word, ' '))
                break;
        }
        while (cur_ != end_ && isPlain(static_cast<unsigned char>(*cur_))) ++cur_;
        return {start, std::size_t(cur_ - start)};
    }
    // The characters that picojson gathers for a number, from the next one, taken.
    std::string_view numberRun() {
        step();
        const char* start = cur_;
        while (cur_ != end_ && isNumberCharacter(*cur_)) ++cur_;
        return {start, std::size_t(cur_ - start)};
    }

private:
    static constexpr std::uint64_t kOnes = 0x0101010101010101;
    // Whether a byte of `word` is below `limit` (at most 128), bytes from
    // 128 up counting as not.
    static bool anyByteBelow(std::uint64_t word, std::uint64_t limit) {
        return ((word - kOnes * limit) & ~word & (kOnes * 0x80)) != 0;
    }
    static bool isPlain(unsigned char c) { return c >= ' ' && c != '"' && c != '\\'; }
    static bool isNumberCharacter(char c) {
        return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'e' || c == 'E' || c == '.';
    }
    // Past the byte last read, as picojson's next read would go. Neither run
    // holds a line break, so the line count is kept here alone.
    void step() {
        if (!consumed_) return;
        if (*cur_ == '\n') ++line_;
        ++cur_;
        consumed_ = false;
    }
};

// Every context below is handed the Input it was started with.
Input& fast(picojson::input<const char*>& in) { return static_cast<Input&>(in); }

// What the one-letter escapes of a string stand for.
constexpr std::pair<char, char> kEscapes[] = {{'"', '"'},  {'\\', '\\'}, {'/', '/'},  {'b', '\b'},
                                              {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'}};

// The rest of a string after its opening quote, as picojson's _parse_string
// reads it: escapes decoded, a control byte or the end refused.
bool readString(std::string& out, Input& in) {
    for (;;) {
        out.append(in.plainRun());
        int ch = in.getc();
        if (ch == '"') return true;
        if (ch != '\\') {
            in.ungetc();
            return false;
        }
        const int escape = in.getc();
        if (escape == 'u') {
            if (!picojson::_parse_codepoint(out, in)) return false;
            continue;
        }
        auto found = std::find_if(std::begin(kEscapes), std::end(kEscapes),
                                  [escape](const auto& pair) { return pair.first == escape; });
        if (found == std::end(kEscapes)) return false;
        out.push_back(found->second);
    }
}

// A number from its first character on, as picojson reads it (what strtod
// makes of the characters it gathers, all of which must count), into
// `number`. False for a syntax error.
bool readNumber(Input& in, double& number) {
    const std::string_view run = in.numberRun();
    if (run.empty()) return false;
    // A whole number of up to 15 digits is exact as a double.
    const bool negative = run.front() == '-';
    const std::string_view digits = run.substr(negative ? 1 : 0);
    if (!digits.empty() && digits.size() <= 15 &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        std::int64_t whole = 0;
        for (char c : digits) whole = whole * 10 + (c - '0');
        number = negative ? -double(whole) : double(whole);
        return true;
    }
    auto [end, error] = std::from_chars(run.data(), run.data() + run.size(), number);
    if (error == std::errc() && end == run.data() + run.size()) return true;
    // Out of range or malformed: strtod's own answer, in the locale's decimals as picojson has it.
    std::string text;
    for (char c : run)
        if (c == '.')
            text += std::localeconv()->decimal_point;
        else
            text.push_back(c);
    char* stop = nullptr;
    number = std::strtod(text.c_str(), &stop);
    return stop == text.c_str() + text.size();
}

// The first byte of a value after white space, left unread.
int peekValue(Input& in) {
    in.skip_ws();
    const int ch = in.getc();
    in.ungetc();
    return ch;
}

// What the contexts of one parse share.
struct ParseState {
    JsonBigNumbers numbers;
    std::size_t maxDepth;
    std::size_t depth = 0;
    bool tooDeep = false;
    bool bigNumber = false;
};

// picojson's parse context, one for each value being read.
class BoundedContext {
public:
    BoundedContext(picojson::value* out, ParseState& state) : _out(out), _state(state) {}
    BoundedContext(const BoundedContext&) = delete;
    BoundedContext& operator=(const BoundedContext&) = delete;

    bool set_null() {
        *_out = picojson::value();
        return true;
    }
    bool set_bool(bool b) {
        *_out = picojson::value(b);
        return true;
    }
    bool set_number(double f) {
        // picojson ignores what this returns: a refusal is told after the parse.
        if (!std::isfinite(f)) {
            if (_state.numbers == JsonBigNumbers::Refuse) _state.bigNumber = true;
            *_out = picojson::value();
            return true;
        }
        *_out = picojson::value(f);
        return true;
    }
    bool parse_string(picojson::input<const char*>& in) {
        *_out = picojson::value(picojson::string_type, false);
        return readString(_out->get<std::string>(), fast(in));
    }
    // One value: a number here, anything else through picojson.
    bool parseValue(Input& in) {
        const int ch = peekValue(in);
        if ((ch >= '0' && ch <= '9') || ch == '-') {
            double number = 0;
            return readNumber(in, number) && set_number(number);
        }
        return picojson::_parse(*this, in);
    }
    bool parse_array_start() {
        if (!enter()) return false;
        *_out = picojson::value(picojson::array_type, false);
        return true;
    }
    bool parse_array_item(picojson::input<const char*>& in, std::size_t) {
        picojson::array& a = _out->get<picojson::array>();
        a.push_back(picojson::value());
        BoundedContext child(&a.back(), _state);
        return child.parseValue(fast(in));
    }
    bool parse_array_stop(std::size_t) {
        --_state.depth;
        return true;
    }
    bool parse_object_start() {
        if (!enter()) return false;
        *_out = picojson::value(picojson::object_type, false);
        return true;
    }
    bool parse_object_item(picojson::input<const char*>& in, const std::string& key) {
        picojson::object& o = _out->get<picojson::object>();
        BoundedContext child(&o[key], _state);
        return child.parseValue(fast(in));
    }
    bool parse_object_stop() {
        --_state.depth;
        return true;
    }

private:
    bool enter() {
        if (_state.depth >= _state.maxDepth) {
            _state.tooDeep = true;
            return false;
        }
        ++_state.depth;
        return true;
    }

    picojson::value* _out;
    ParseState& _state;
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The object elements of the top-level array: each member's value is read
// alone and handed on. One reads every element, keeping its buffers.
class MemberContext {
public:
    MemberContext(JsonArrayVisitor& visitor, ParseState& state) : _visitor(visitor), _state(state) {}
    MemberContext(const MemberContext&) = delete;
    MemberContext& operator=(const MemberContext&) = delete;

    // The element at `index` after its opening brace, as picojson's
    // _parse_object reads an object.
    bool readObject(std::size_t index, Input& in) {
        if (_state.depth >= _state.maxDepth) {
            _state.tooDeep = true;
            return false;
        }
        ++_state.depth;
        _visitor.objectStart(index);
        if (!in.expect('}')) {
            do {
                _key.clear();
                if (!in.expect('"') || !readString(_key, in) || !in.expect(':') || !readMember(index, in)) return false;
            } while (in.expect(','));
            if (!in.expect('}')) return false;
        }
        --_state.depth;
        _visitor.objectEnd(index);
        return true;
    }

private:
    bool readMember(std::size_t index, Input& in) {
        // Strings, the most of what rows hold, are read without a value around them.
        if (in.expect('"')) {
            _text.clear();
            if (!readString(_text, in)) return false;
            _visitor.member(index, _key, _text);
            return true;
        }
        BoundedContext child(&_value, _state);
        if (!child.parseValue(in)) return false;
        _visitor.member(index, _key, _value);
        return true;
    }

    JsonArrayVisitor& _visitor;
    ParseState& _state;
    picojson::value _value;
    std::string _key, _text;
};

// The top level: of an array, objects go member by member and anything
// else whole; a top level of another type is read as usual and set aside.
class ElementsContext {
public:
    ElementsContext(JsonArrayVisitor& visitor, ParseState& state)
        : _visitor(visitor), _state(state), _other(&_otherValue, state), _members(visitor, state) {}
    ElementsContext(const ElementsContext&) = delete;
    ElementsContext& operator=(const ElementsContext&) = delete;

    bool isArray() const { return _isArray; }

    bool set_null() { return _other.set_null(); }
    bool set_bool(bool b) { return _other.set_bool(b); }
    bool set_number(double f) { return _other.set_number(f); }
    bool parse_string(picojson::input<const char*>& in) { return _other.parse_string(in); }
    bool parse_object_start() { return _other.parse_object_start(); }
    bool parse_object_item(picojson::input<const char*>& in, const std::string& key) {
        return _other.parse_object_item(in, key);
    }
    bool parse_object_stop() { return _other.parse_object_stop(); }

    bool parse_array_start() {
        if (_state.depth >= _state.maxDepth) {
            _state.tooDeep = true;
            return false;
        }
        ++_state.depth;
        _isArray = true;
        return true;
    }
    bool parse_array_item(picojson::input<const char*>& in, std::size_t index) {
        if (in.expect('{')) return _members.readObject(index, fast(in));
        picojson::value value;
        BoundedContext child(&value, _state);
        if (!child.parseValue(fast(in))) return false;
        _visitor.element(index, value);
        return true;
    }
    bool parse_array_stop(std::size_t) {
        --_state.depth;
        return true;
    }

private:
    JsonArrayVisitor& _visitor;
    ParseState& _state;
    bool _isArray = false;
    picojson::value _otherValue;
    BoundedContext _other;
    MemberContext _members;
};

// Reads one value from the start of `text` with `parse` (given the Input),
// and on a syntax error says where, as picojson's parse does. Returns where
// the reading stopped.
template <class Parse>
const char* parseText(std::string_view text, std::string& error, Parse parse) {
    Input in(text.data(), text.data() + text.size());
    if (!parse(in)) {
        error = fmt::format("syntax error at line {} near: ", in.line());
        for (int ch = in.getc(); ch != -1 && ch != '\n'; ch = in.getc())
            if (ch >= ' ') error.push_back(static_cast<char>(ch));
    }
    return in.cur();
}

}  // namespace

JsonRead parseJson(std::string_view text, picojson::value& out, JsonBigNumbers numbers, std::size_t maxDepth) {
    out = picojson::value();
    JsonRead read;
    ParseState state{numbers, maxDepth};
    BoundedContext context(&out, state);
    const char* end = parseText(text, read.error, [&](Input& in) { return context.parseValue(in); });
    read.consumed = static_cast<std::size_t>(end - text.data());
    if (state.tooDeep)
        read.error = fmt::format("nested deeper than {} arrays and objects", maxDepth);
    else if (read.error.empty() && state.bigNumber)
        read.error = "a number is out of range";
    return read;
}

JsonRead parseJsonArray(std::string_view text, JsonArrayVisitor& visitor, bool& isArray, JsonBigNumbers numbers,
                        std::size_t maxDepth) {
    JsonRead read;
    ParseState state{numbers, maxDepth};
    ElementsContext context(visitor, state);
    const char* end = parseText(text, read.error, [&](Input& in) { return picojson::_parse(context, in); });
    read.consumed = static_cast<std::size_t>(end - text.data());
    isArray = context.isArray();
    if (state.tooDeep)
        read.error = fmt::format("nested deeper than {} arrays and objects", maxDepth);
    else if (read.error.empty() && state.bigNumber)
        read.error = "a number is out of range";
    return read;
}

JsonRead parseWholeJson(std::string_view text, picojson::value& out, JsonBigNumbers numbers, std::size_t maxDepth) {
    JsonRead read = parseJson(text, out, numbers, maxDepth);
    if (!read.ok()) return read;
    for (std::size_t i = read.consumed; i < text.size(); ++i)
        if (!isSpace(text[i])) return {"text after the value", read.consumed};
    return read;
}

}  // namespace hz
