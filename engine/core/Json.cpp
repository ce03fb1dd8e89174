#include "core/Json.h"

#include <cmath>

#include <fmt/format.h>

namespace hz {

namespace {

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
    template <typename Iter>
    bool parse_string(picojson::input<Iter>& in) {
        *_out = picojson::value(picojson::string_type, false);
        return picojson::_parse_string(_out->get<std::string>(), in);
    }
    bool parse_array_start() {
        if (!enter()) return false;
        *_out = picojson::value(picojson::array_type, false);
        return true;
    }
    template <typename Iter>
    bool parse_array_item(picojson::input<Iter>& in, std::size_t) {
        picojson::array& a = _out->get<picojson::array>();
        a.push_back(picojson::value());
        BoundedContext child(&a.back(), _state);
        return picojson::_parse(child, in);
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
    template <typename Iter>
    bool parse_object_item(picojson::input<Iter>& in, const std::string& key) {
        picojson::object& o = _out->get<picojson::object>();
        BoundedContext child(&o[key], _state);
        return picojson::_parse(child, in);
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

// One object element of the top-level array: each member's value is read
// alone and handed on.
class MemberContext {
public:
    MemberContext(JsonArrayVisitor& visitor, std::size_t index, ParseState& state)
        : _visitor(visitor), _index(index), _state(state) {}
    MemberContext(const MemberContext&) = delete;
    MemberContext& operator=(const MemberContext&) = delete;

    bool parse_object_start() {
        if (_state.depth >= _state.maxDepth) {
            _state.tooDeep = true;
            return false;
        }
        ++_state.depth;
        _visitor.objectStart(_index);
        return true;
    }
    template <typename Iter>
    bool parse_object_item(picojson::input<Iter>& in, const std::string& key) {
        // Strings, the most of what rows hold, are read without a value around them.
        if (in.expect('"')) {
            _text.clear();
            if (!picojson::_parse_string(_text, in)) return false;
            _visitor.member(_index, key, _text);
            return true;
        }
        BoundedContext child(&_value, _state);
        if (!picojson::_parse(child, in)) return false;
        _visitor.member(_index, key, _value);
        return true;
    }
    bool parse_object_stop() {
        --_state.depth;
        _visitor.objectEnd(_index);
        return true;
    }

private:
    JsonArrayVisitor& _visitor;
    std::size_t _index;
    ParseState& _state;
    picojson::value _value;
    std::string _text;
};

// The top level: of an array, objects go member by member and anything
// else whole; a top level of another type is read as usual and set aside.
class ElementsContext {
public:
    ElementsContext(JsonArrayVisitor& visitor, ParseState& state)
        : _visitor(visitor), _state(state), _other(&_otherValue, state) {}
    ElementsContext(const ElementsContext&) = delete;
    ElementsContext& operator=(const ElementsContext&) = delete;

    bool isArray() const { return _isArray; }

    bool set_null() { return _other.set_null(); }
    bool set_bool(bool b) { return _other.set_bool(b); }
    bool set_number(double f) { return _other.set_number(f); }
    template <typename Iter>
    bool parse_string(picojson::input<Iter>& in) {
        return _other.parse_string(in);
    }
    bool parse_object_start() { return _other.parse_object_start(); }
    template <typename Iter>
    bool parse_object_item(picojson::input<Iter>& in, const std::string& key) {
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
    template <typename Iter>
    bool parse_array_item(picojson::input<Iter>& in, std::size_t index) {
        if (in.expect('{')) {
            MemberContext members(_visitor, index, _state);
            return picojson::_parse_object(members, in);
        }
        picojson::value value;
        BoundedContext child(&value, _state);
        if (!picojson::_parse(child, in)) return false;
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
};

}  // namespace

JsonRead parseJson(std::string_view text, picojson::value& out, JsonBigNumbers numbers, std::size_t maxDepth) {
    out = picojson::value();
    JsonRead read;
    ParseState state{numbers, maxDepth};
    BoundedContext context(&out, state);
    const char* end = picojson::_parse(context, text.data(), text.data() + text.size(), &read.error);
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
    const char* end = picojson::_parse(context, text.data(), text.data() + text.size(), &read.error);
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
