#include "SynthScore.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include "Sheet.h"

namespace pack::synth {
namespace {

using Param = double Instrument::*;

struct ParamRule {
    const char* name;
    Param field;
    double low, high;
};

constexpr std::array kParams = {
    ParamRule{"volume", &Instrument::volume, 0, 4},         ParamRule{"attack", &Instrument::attack, 0, 10},
    ParamRule{"decay", &Instrument::decay, 0, 20},          ParamRule{"sustain", &Instrument::sustain, 0, 1},
    ParamRule{"release", &Instrument::release, 0, 10},      ParamRule{"gate", &Instrument::gate, 0.05, 1},
    ParamRule{"duty", &Instrument::duty, 0.05, 0.95},       ParamRule{"detune", &Instrument::detune, 0, 100},
    ParamRule{"vibrato", &Instrument::vibrato, 0, 200},     ParamRule{"rate", &Instrument::rate, 0.1, 30},
    ParamRule{"vdelay", &Instrument::vibratoDelay, 0, 10},  ParamRule{"slide", &Instrument::slide, -48, 48},
    ParamRule{"drop", &Instrument::drop, -48, 48},          ParamRule{"droptime", &Instrument::dropTime, 0.001, 5},
    ParamRule{"cutoff", &Instrument::cutoff, 0, 20000},     ParamRule{"resonance", &Instrument::resonance, 0, 1},
    ParamRule{"sweep", &Instrument::sweep, -8, 8},          ParamRule{"sweeptime", &Instrument::sweepTime, 0.001, 10},
    ParamRule{"highpass", &Instrument::highpass, 0, 20000}, ParamRule{"ratio", &Instrument::ratio, 0.125, 16},
    ParamRule{"index", &Instrument::index, 0, 20},          ParamRule{"fmdecay", &Instrument::fmDecay, 0, 20},
    ParamRule{"noise", &Instrument::noise, 0, 1},           ParamRule{"bright", &Instrument::bright, 0, 1},
};

constexpr std::array<std::pair<const char*, Wave>, 8> kWaves = {{
    {"sine", Wave::Sine},
    {"triangle", Wave::Triangle},
    {"square", Wave::Square},
    {"saw", Wave::Saw},
    {"noise", Wave::Noise},
    {"pluck", Wave::Pluck},
    {"fm", Wave::Fm},
    {"drums", Wave::Drums},
}};

// The instruments every source may name.
std::map<std::string, Instrument, std::less<>> presets() {
    std::map<std::string, Instrument, std::less<>> p;
    for (const auto& [name, wave] : kWaves) {
        Instrument plain;
        plain.wave = wave;
        p[name] = plain;
    }
    Instrument& pluck = p["pluck"];
    pluck.attack = 0.002, pluck.decay = 1.2, pluck.sustain = 0, pluck.release = 0.12, pluck.bright = 0.55;

    Instrument bell;
    bell.wave = Wave::Fm, bell.ratio = 3.5, bell.index = 2.5, bell.fmDecay = 0.5;
    bell.attack = 0.002, bell.decay = 1.6, bell.sustain = 0, bell.release = 0.3;
    p["bell"] = bell;

    Instrument keys;
    keys.wave = Wave::Fm, keys.ratio = 1, keys.index = 1.6, keys.fmDecay = 0.35;
    keys.attack = 0.003, keys.decay = 1.4, keys.sustain = 0.2, keys.release = 0.15;
    p["keys"] = keys;

    Instrument marimba;
    marimba.wave = Wave::Fm, marimba.ratio = 4, marimba.index = 1.2, marimba.fmDecay = 0.05;
    marimba.attack = 0.001, marimba.decay = 0.5, marimba.sustain = 0, marimba.release = 0.08;
    p["marimba"] = marimba;

    Instrument lead;
    lead.wave = Wave::Square, lead.duty = 0.5, lead.cutoff = 5000;
    lead.vibrato = 14, lead.rate = 5.5, lead.vibratoDelay = 0.25;
    lead.attack = 0.01, lead.decay = 0.3, lead.sustain = 0.7, lead.release = 0.08, lead.gate = 0.92;
    p["lead"] = lead;

    Instrument chip;
    chip.wave = Wave::Square, chip.duty = 0.25;
    chip.attack = 0.002, chip.decay = 0.12, chip.sustain = 0.6, chip.release = 0.04, chip.gate = 0.85;
    p["chip"] = chip;

    Instrument pad;
    pad.wave = Wave::Saw, pad.detune = 9, pad.cutoff = 1600;
    pad.attack = 0.25, pad.decay = 0.6, pad.sustain = 0.8, pad.release = 0.5;
    p["pad"] = pad;

    Instrument bass;
    bass.wave = Wave::Saw, bass.cutoff = 700, bass.sweep = 1.5, bass.sweepTime = 0.08;
    bass.attack = 0.004, bass.decay = 0.3, bass.sustain = 0.6, bass.release = 0.06, bass.gate = 0.85;
    p["bass"] = bass;

    Instrument brass;
    brass.wave = Wave::Saw, brass.detune = 6, brass.cutoff = 1400, brass.sweep = 1, brass.sweepTime = 0.12;
    brass.attack = 0.03, brass.decay = 0.3, brass.sustain = 0.75, brass.release = 0.12, brass.gate = 0.9;
    brass.vibrato = 8, brass.vibratoDelay = 0.3;
    p["brass"] = brass;
    return p;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
        std::size_t end = at;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        if (end > at) out.push_back(text.substr(at, end - at));
        at = end;
    }
    return out;
}

// A comment runs from a '#' that opens the line or follows a space; a '#'
// straight after a letter is a sharp.
std::string_view stripComment(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
            return line.substr(0, i);
        }
    }
    return line;
}

bool isPlainName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

// Far beyond any sound of the game; a source past them is a mistake, not a piece.
constexpr double kLongest = 600;  // seconds
constexpr std::size_t kMostNotes = 100000;

class Parser {
public:
    explicit Parser(const std::filesystem::path& source) : _presets(presets()) {
        _score.source = source;
        _score.name = source.stem().string();
    }

    Score run(std::string_view text) {
        if (!isPlainName(_score.name)) fail(0, "a sound is named with letters, digits, '_' and '-'");
        std::size_t at = 0;
        while (at <= text.size()) {
            std::size_t end = text.find('\n', at);
            if (end == std::string_view::npos) end = text.size();
            ++_line;
            line(trim(stripComment(text.substr(at, end - at))));
            at = end + 1;
        }
        finish();
        return std::move(_score);
    }

private:
    struct Group {
        std::size_t firstNote;
        std::int64_t start;
        int line;
    };

    // What the notes of the current voice carry from one to the next.
    struct Cursor {
        std::int64_t position = 0;
        std::int64_t lastBar = 0;  // where the last bar line stands
        std::int64_t length = kWhole / 4;
        int octave = 4;
        std::vector<Group> groups;
    };

    [[noreturn]] void fail(int line, const std::string& what) const {
        if (line > 0) throw PackError(fmt::format("{}:{}: {}", _score.source.string(), line, what));
        throw PackError(fmt::format("{}: {}", _score.source.string(), what));
    }
    [[noreturn]] void fail(const std::string& what) const { fail(_line, what); }

    double number(std::string_view word, double low, double high, std::string_view what) const {
        double value = 0;
        auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
            fail(fmt::format("{} \"{}\" is not a number", what, word));
        }
        if (value < low || value > high) fail(fmt::format("{} {} is outside {} to {}", what, word, low, high));
        return value;
    }

    void expectCount(const std::vector<std::string_view>& w, std::size_t count, const char* usage) const {
        if (w.size() != count) fail(fmt::format("expected \"{}\"", usage));
    }

    void line(std::string_view text) {
        if (text.empty()) return;
        const std::vector<std::string_view> w = words(text);
        const std::string_view head = w.front();
        if (head == "tempo") {
            expectCount(w, 2, "tempo <quarter notes a minute>");
            _score.tempo = number(w[1], 20, 400, "tempo");
        } else if (head == "meter") {
            expectCount(w, 2, "meter <beats>/<note>");
            meter(w[1]);
        } else if (head == "key") {
            expectCount(w, 3, "key <tonic> major|minor");
            key(w[1], w[2]);
        } else if (head == "loop") {
            expectCount(w, 1, "loop");
            _score.loop = true;
        } else if (head == "reverb") {
            expectCount(w, 2, "reverb <level 0..1>");
            _score.reverb = number(w[1], 0, 1, "reverb");
        } else if (head == "gain") {
            expectCount(w, 2, "gain <level>");
            _score.gain = number(w[1], 0.05, 1, "gain");
        } else if (head == "swing") {
            expectCount(w, 2, "swing <0.5..0.75>");
            _score.swing = number(w[1], 0.5, 0.75, "swing");
        } else if (head == "transpose") {
            expectCount(w, 2, "transpose <semitones>");
            const double semitones = number(w[1], -24, 24, "transpose");
            if (semitones != std::floor(semitones)) fail("transpose takes whole semitones");
            _transpose = static_cast<int>(semitones);
        } else if (head == "instrument") {
            instrument(w);
        } else if (head == "voice") {
            voice(w);
        } else {
            notes(text);
        }
    }

    void meter(std::string_view word) {
        const std::size_t slash = word.find('/');
        if (slash == std::string_view::npos) fail(fmt::format("meter \"{}\" is not <beats>/<note>", word));
        const double beats = number(word.substr(0, slash), 1, 16, "the meter's beats");
        const double note = number(word.substr(slash + 1), 1, 32, "the meter's note");
        const auto unit = static_cast<std::int64_t>(note);
        if (unit != note || beats != static_cast<std::int64_t>(beats) || kWhole % unit != 0) {
            fail(fmt::format("meter \"{}\" is not <beats>/<note> in whole numbers", word));
        }
        _score.bar = static_cast<std::int64_t>(beats) * (kWhole / unit);
    }

    // The letters that the key sharpens or flattens, by the circle of fifths.
    void key(std::string_view tonic, std::string_view mode) {
        static constexpr std::string_view kLetters = "fcgdaeb";  // in fifths, from F
        if (tonic.empty() || tonic.size() > 2) fail(fmt::format("key \"{}\" is not a note name", tonic));
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(tonic[0])));
        const std::size_t place = kLetters.find(letter);
        if (place == std::string_view::npos) fail(fmt::format("key \"{}\" is not a note name", tonic));
        int fifths = static_cast<int>(place) - 1;  // C is 0
        if (tonic.size() == 2) {
            if (tonic[1] == '#') {
                fifths += 7;
            } else if (tonic[1] == 'b') {
                fifths -= 7;
            } else {
                fail(fmt::format("key \"{}\" is not a note name", tonic));
            }
        }
        if (mode == "minor") {
            fifths -= 3;
        } else if (mode != "major") {
            fail(fmt::format("key mode \"{}\" is neither major nor minor", mode));
        }
        if (fifths > 7 || fifths < -7) fail(fmt::format("key {} {} has more than seven sharps or flats", tonic, mode));
        _signature.fill(0);
        for (int i = 0; i < fifths; ++i) _signature[letterIndex(kLetters[i])] = 1;
        for (int i = 0; i < -fifths; ++i) _signature[letterIndex(kLetters[6 - i])] = -1;
    }

    static int letterIndex(char letter) { return letter == 'a' ? 5 : letter == 'b' ? 6 : letter - 'c'; }

    // "<param> <value>" pairs after the name words of an instrument or voice line.
    void settings(const std::vector<std::string_view>& w, std::size_t from, Instrument& instrument, Voice* voice) {
        for (std::size_t i = from; i < w.size(); i += 2) {
            if (i + 1 >= w.size()) fail(fmt::format("\"{}\" has no value", w[i]));
            const std::string_view name = w[i], value = w[i + 1];
            if (voice && name == "pan") {
                voice->pan = number(value, -1, 1, "pan");
            } else if (voice && name == "reverb") {
                voice->reverb = number(value, 0, 1, "reverb");
            } else if (name == "wave") {
                auto found =
                    std::find_if(kWaves.begin(), kWaves.end(), [&](const auto& w) { return w.first == value; });
                if (found == kWaves.end())
                    fail(
                        fmt::format("wave \"{}\" is not one of sine, triangle, square, saw, "
                                    "noise, pluck, fm, drums",
                                    value));
                instrument.wave = found->second;
            } else {
                auto rule =
                    std::find_if(kParams.begin(), kParams.end(), [&](const ParamRule& r) { return r.name == name; });
                if (rule == kParams.end()) fail(fmt::format("\"{}\" is not a setting", name));
                instrument.*(rule->field) = number(value, rule->low, rule->high, name);
            }
        }
    }

    const Instrument& known(std::string_view name) const {
        auto found = _presets.find(name);
        if (found == _presets.end()) fail(fmt::format("no instrument is called \"{}\"", name));
        return found->second;
    }

    void instrument(const std::vector<std::string_view>& w) {
        if (w.size() < 3) fail("expected \"instrument <name> <instrument it starts from> [<setting> <value>]...\"");
        if (!isPlainName(w[1])) fail(fmt::format("instrument name \"{}\" is not letters, digits, '_' and '-'", w[1]));
        Instrument made = known(w[2]);
        settings(w, 3, made, nullptr);
        _presets[std::string(w[1])] = made;
    }

    void voice(const std::vector<std::string_view>& w) {
        if (w.size() < 3) fail("expected \"voice <name> <instrument> [<setting> <value>]...\"");
        closeVoice();
        for (const Voice& other : _score.voices) {
            if (other.name == w[1]) fail(fmt::format("voice \"{}\" is already on line {}", w[1], other.line));
        }
        Voice v;
        v.name = std::string(w[1]);
        v.line = _line;
        v.instrument = known(w[2]);
        settings(w, 3, v.instrument, &v);
        _score.voices.push_back(std::move(v));
        _cursor = Cursor{};
    }

    std::size_t skipDigits(std::string_view text, std::size_t at) const {
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
        return at;
    }

    // "/N" with dots, joined by "+": "/4", "/8.", "/2+8". Returns ticks, or
    // nullopt when no length is written.
    std::optional<std::int64_t> length(std::string_view text, std::size_t& at) const {
        if (at >= text.size() || text[at] != '/') return std::nullopt;
        std::int64_t total = 0;
        do {
            ++at;  // past '/' or '+'
            const std::size_t digits = skipDigits(text, at);
            if (digits == at) fail("a length is '/' and a number: /1, /2, /4, /8, /16, /32 ...");
            const double n = number(text.substr(at, digits - at), 1, 256, "length /");
            at = digits;
            const auto unit = static_cast<std::int64_t>(n);
            if (kWhole % unit != 0) fail(fmt::format("length /{} does not divide a whole note", unit));
            std::int64_t part = kWhole / unit, add = part;
            while (at < text.size() && text[at] == '.') {
                if (add % 2 != 0) fail(fmt::format("too many dots after /{}", unit));
                add /= 2;
                part += add;
                ++at;
            }
            total += part;
        } while (at < text.size() && text[at] == '+');
        return total;
    }

    double accent(std::string_view text, std::size_t& at) const {
        if (at < text.size() && text[at] == '!') return ++at, 1.35;
        if (at < text.size() && text[at] == '?') return ++at, 0.55;
        return 1.0;
    }

    // One pitch or drum at `at`; advances past it. Lengths are read by the caller.
    int pitch(std::string_view text, std::size_t& at, bool drums) {
        const char c = text[at++];
        if (drums) {
            static constexpr std::string_view kKit = "kshoptlc";
            const std::size_t found = kKit.find(c);
            if (found == std::string_view::npos) {
                fail(
                    fmt::format("'{}' is not a drum: k kick, s snare, h hat, o open hat, p clap, t tom, l low tom, "
                                "c crash, r rest",
                                c));
            }
            return static_cast<int>(found);
        }
        static constexpr std::array<int, 7> kNatural = {0, 2, 4, 5, 7, 9, 11};  // c d e f g a b
        if (c < 'a' || c > 'g') fail(fmt::format("'{}' is not a note: a to g, or r for a rest", c));
        const int index = letterIndex(c);
        int semitone = kNatural[static_cast<std::size_t>(index)] + _signature[static_cast<std::size_t>(index)];
        if (at < text.size() && (text[at] == '#' || text[at] == 'b' || text[at] == '=')) {
            semitone = kNatural[static_cast<std::size_t>(index)];
            while (at < text.size() && (text[at] == '#' || text[at] == 'b')) semitone += text[at++] == '#' ? 1 : -1;
            if (at < text.size() && text[at] == '=') ++at;
        }
        const std::size_t digits = skipDigits(text, at);
        if (digits > at) {
            _cursor.octave = static_cast<int>(number(text.substr(at, digits - at), 0, 9, "octave"));
            at = digits;
        }
        const int midi = 12 * (_cursor.octave + 1) + semitone + _transpose;
        if (midi < 12 || midi > 127) fail(fmt::format("the note at column {} is out of range", at));
        return midi;
    }

    void notes(std::string_view text) {
        if (_score.voices.empty()) fail("notes come after a \"voice\" line");
        Voice& v = _score.voices.back();
        const bool drums = v.instrument.wave == Wave::Drums;
        std::size_t at = 0;
        while (at < text.size()) {
            const char c = text[at];
            if (std::isspace(static_cast<unsigned char>(c))) {
                ++at;
            } else if (c == '|') {
                ++at;
                if (_score.bar > 0 && _cursor.position % _score.bar != 0) {
                    fail(fmt::format("bar {} lasts {} beats, but the meter gives a bar {}",
                                     _cursor.lastBar / _score.bar + 1, beats(_cursor.position - _cursor.lastBar),
                                     beats(_score.bar)));
                }
                _cursor.lastBar = _cursor.position;
            } else if (c == '(') {
                ++at;
                _cursor.groups.push_back({v.notes.size(), _cursor.position, _line});
            } else if (c == ')') {
                ++at;
                repeat(v, text, at);
            } else if (c == '[') {
                ++at;
                chord(v, text, at, drums);
            } else if (c == 'r') {
                ++at;
                step(length(text, at));
                if (at < text.size() && (text[at] == '!' || text[at] == '?')) fail("a rest takes no accent");
            } else if (std::isalpha(static_cast<unsigned char>(c))) {
                const int p = pitch(text, at, drums);
                const std::optional<std::int64_t> written = length(text, at);
                const double velocity = accent(text, at);
                add(v, p, written, velocity);
            } else {
                fail(fmt::format("'{}' at column {} is not part of a note", c, at + 1));
            }
        }
    }

    std::string beats(std::int64_t ticks) const {
        return fmt::format("{:g}", static_cast<double>(ticks) * 4.0 / static_cast<double>(kWhole));
    }

    void step(std::optional<std::int64_t> written) {
        if (written) _cursor.length = *written;
        _cursor.position += _cursor.length;
    }

    void add(Voice& v, int p, std::optional<std::int64_t> written, double velocity) {
        if (written) _cursor.length = *written;
        v.notes.push_back({_cursor.position, _cursor.length, p, velocity, _line});
        _cursor.position += _cursor.length;
    }

    void chord(Voice& v, std::string_view text, std::size_t& at, bool drums) {
        std::vector<int> pitches;
        while (true) {
            while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
            if (at >= text.size()) fail("a chord opened with '[' is closed with ']' on the same line");
            if (text[at] == ']') break;
            if (!std::isalpha(static_cast<unsigned char>(text[at])) || text[at] == 'r') {
                fail(fmt::format("'{}' at column {} is not a note of the chord", text[at], at + 1));
            }
            pitches.push_back(pitch(text, at, drums));
            if (at < text.size() && (text[at] == '/' || text[at] == '!' || text[at] == '?')) {
                fail("the notes of a chord take its length and accent after the ']'");
            }
        }
        ++at;
        if (pitches.empty()) fail("a chord has no notes");
        const std::optional<std::int64_t> written = length(text, at);
        if (written) _cursor.length = *written;
        const double velocity = accent(text, at);
        for (int p : pitches) v.notes.push_back({_cursor.position, _cursor.length, p, velocity, _line});
        _cursor.position += _cursor.length;
    }

    void repeat(Voice& v, std::string_view text, std::size_t& at) {
        if (_cursor.groups.empty()) fail("')' closes no '('");
        if (at >= text.size() || text[at] != 'x') fail("a ')' is followed by x and the number of times: )x2");
        ++at;
        const std::size_t digits = skipDigits(text, at);
        const int times = static_cast<int>(number(text.substr(at, digits - at), 1, 64, "repeat count"));
        at = digits;
        const Group group = _cursor.groups.back();
        _cursor.groups.pop_back();
        const std::int64_t span = _cursor.position - group.start;
        const std::size_t last = v.notes.size();
        if ((last - group.firstNote) * static_cast<std::size_t>(times) > kMostNotes ||
            static_cast<double>(group.start + span * times) * _score.secondsPerTick() > kLongest) {
            fail("the repeat makes the sound too long");
        }
        for (int t = 1; t < times; ++t) {
            for (std::size_t i = group.firstNote; i < last; ++i) {
                Note copy = v.notes[i];
                copy.start += span * t;
                v.notes.push_back(copy);
            }
        }
        if (_cursor.lastBar >= group.start) _cursor.lastBar += span * (times - 1);
        _cursor.position = group.start + span * times;
    }

    void closeVoice() {
        if (_score.voices.empty()) return;
        Voice& v = _score.voices.back();
        if (static_cast<double>(_cursor.position) * _score.secondsPerTick() > kLongest || v.notes.size() > kMostNotes) {
            fail(v.line, fmt::format("voice \"{}\" is too long: over ten minutes or {} notes", v.name, kMostNotes));
        }
        if (!_cursor.groups.empty()) fail(_cursor.groups.back().line, "this '(' is never closed");
        if (v.notes.empty()) fail(v.line, fmt::format("voice \"{}\" has no notes", v.name));
        v.end = _cursor.position;
    }

    void finish() {
        closeVoice();
        if (_score.voices.empty()) fail("a sound has at least one voice");
        for (const Voice& v : _score.voices) _score.length = std::max(_score.length, v.end);
        if (!_score.loop) return;
        for (const Voice& v : _score.voices) {
            if (v.end != _score.length) {
                fail(v.line, fmt::format("voice \"{}\" lasts {} beats, but the loop lasts {}: every voice of a loop "
                                         "ends together",
                                         v.name, beats(v.end), beats(_score.length)));
            }
        }
        if (_score.bar > 0 && _score.length % _score.bar != 0) {
            fail(_score.voices.front().line,
                 fmt::format("the loop lasts {} beats, not a whole number of bars", beats(_score.length)));
        }
    }

    std::map<std::string, Instrument, std::less<>> _presets;
    Score _score;
    Cursor _cursor;
    std::array<int, 7> _signature{};  // c d e f g a b: +1 sharp, -1 flat
    int _transpose = 0;
    int _line = 0;
};

}  // namespace

Score parseScore(std::string_view text, const std::filesystem::path& source) { return Parser(source).run(text); }

Score readScore(const std::filesystem::path& source) {
    std::ifstream in(source, std::ios::binary);
    if (!in) throw PackError(fmt::format("{}: cannot read", source.string()));
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return parseScore(text, source);
}

}  // namespace pack::synth
