/*
 * Reads one JSON text into a picojson value by driving picojson's parser with a context of its
 * own. The parser calls the context for each value it meets, and each array item or object member
 * gets a child context that writes straight into its parent's container. All contexts of one parse
 * share a single state, from which parseJson tells the faults apart once the parser has returned.
 */
#include "Json.h"

#include <cmath>
#include <string>

namespace backend {

namespace {

struct ParseState {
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
        // picojson ignores what this returns: the number is refused after the parse.
        if (!std::isfinite(f)) _state.bigNumber = true;
        *_out = std::isfinite(f) ? picojson::value(f) : picojson::value();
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
        // The child's pointer into the vector holds because the array grows again only after this
        // item is read.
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
        // A repeated key reuses its slot, so the last value wins.
        BoundedContext child(&o[key], _state);
        return picojson::_parse(child, in);
    }
    bool parse_object_stop() {
        --_state.depth;
        return true;
    }

private:
    bool enter() {
        // With the bound at 64, the 64th open container finds depth 63 and passes; the 65th finds
        // 64 and is refused before it is built.
        if (_state.depth >= kMaxJsonDepth) {
            _state.tooDeep = true;
            return false;
        }
        ++_state.depth;
        return true;
    }

    picojson::value* _out;
    ParseState& _state;
};

}  // namespace

JsonFault parseJson(std::string_view text, picojson::value& out) {
    out = picojson::value();
    ParseState state;
    BoundedContext context(&out, state);
    std::string error;
    const char* end = picojson::_parse(context, text.data(), text.data() + text.size(), &error);
    // Checked first, since a refused container also makes picojson report a syntax error.
    if (state.tooDeep) return JsonFault::TooDeep;
    if (!error.empty() || state.bigNumber) return JsonFault::NotJson;
    // picojson stops after the first value, so "1 x" gets here with " x" left and fails at the x.
    for (; end != text.data() + text.size(); ++end)
        if (*end != ' ' && *end != '\t' && *end != '\r' && *end != '\n') return JsonFault::NotJson;
    return JsonFault::None;
}

}  // namespace backend
