/*
 * Turns scores into finished Ogg Vorbis sounds held in memory. playVoice renders one voice as a
 * dry mono track; mixVoices pans the tracks, adds the room, folds a loop onto itself and sets the
 * level; encodeOgg codes the result and decodes it again to check its peak. addSounds drives this
 * for a content folder, with voices as tasks shared among threads and the last voice of a sound
 * triggering its mix. The noise seeds and stream serials come from the score's name, so neither
 * depends on which thread does the work or when.
 */
#include "Synth.h"

#include <fmt/format.h>
#include <sndfile.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <thread>

#include "Sheet.h"

namespace pack {
namespace synth {
namespace {

constexpr double kRate = kSampleRate;
constexpr double kTwoPi = 2 * std::numbers::pi;

// Sine by table with straight lines between entries: cheap, and exact
// to well below what the ear or the codec keeps.
class SineTable {
public:
    // One entry more than kSize, so that the last interval has a right-hand neighbour to draw its
    // line to.
    SineTable() {
        for (std::size_t i = 0; i <= kSize; ++i) _table[i] = std::sin(kTwoPi * static_cast<double>(i) / kSize);
    }
    // `cycles` in turns; any real value.
    double operator()(double cycles) const {
        const double at = (cycles - std::floor(cycles)) * kSize;
        // A tiny negative `cycles` such as -1e-20 rounds to a whole turn here, making `at` 4096.
        // The cap then gives i = 4095 and f = 1, which reads the last entry and not past it.
        const auto i = std::min(static_cast<std::size_t>(at), kSize - 1);
        const double f = at - static_cast<double>(i);
        return _table[i] + (_table[i + 1] - _table[i]) * f;
    }

private:
    static constexpr std::size_t kSize = 4096;
    std::array<double, kSize + 1> _table{};
};

// Built by the first caller; the language guards that against other threads, and afterwards the
// table is just read, so the voice threads share it without a lock.
const SineTable& sine() {
    static const SineTable table;
    return table;
}

double frac(double x) { return x - std::floor(x); }

// White noise from a fixed seed, so that drums and breaths repeat exactly.
class Noise {
public:
    // An xorshift state of zero would stay zero for good, so a zero seed is swapped for a fixed
    // non-zero one.
    explicit Noise(std::uint32_t seed) : _state(seed ? seed : 0x9e3779b9u) {}
    double operator()() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        // The top 24 bits give 0 to 16777215; divided by 2^23 and lowered by 1 they span -1 up to
        // just under 1.
        return static_cast<double>(_state >> 8) / 8388608.0 - 1.0;
    }

private:
    std::uint32_t _state;
};

// FNV-1a with the salt mixed in at both ends, so that the voices of one score, salted by their
// index, get noise of their own. The same function with salt 0 gives the serial number of the Ogg
// stream.
std::uint32_t hashOf(const std::string& text, std::uint32_t salt) {
    std::uint32_t h = 2166136261u ^ salt;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return (h ^ (salt * 2654435761u)) * 16777619u;
}

// Smooths the edge of a wave that jumps, so that high notes do not alias.
double polyBlep(double t, double dt) {
    // `t` is the phase since the jump in turns and `dt` the phase step of one sample; just the
    // sample on either side of the jump is touched. The correction runs from 0 up to 1 just before
    // the jump, then from -1 back to 0 after it: -0.25 at t = dt / 2. It is added for an upward
    // jump and subtracted for a downward one.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// A state-variable filter (trapezoidal), low-pass or band-pass.
class Filter {
public:
    // Sets the coefficients and leaves the running state alone, so a note can retune while it
    // sounds. It must come before the first sample: with the initial zero coefficients the output
    // is silence.
    void tune(double cutoff, double resonance) {
        // The tangent below runs off to infinity at half the sample rate, so the cutoff is kept
        // under it.
        cutoff = std::clamp(cutoff, 10.0, 0.45 * kRate);
        const double g = std::tan(std::numbers::pi * cutoff / kRate);
        // The damping: 1.414 at resonance 0, which is flat without a bump, down to 0.114 at
        // resonance 1, a sharp peak at the cutoff.
        const double k = 1.414 - 1.3 * resonance;
        _a1 = 1 / (1 + g * (g + k));
        _a2 = g * _a1;
        _a3 = g * _a2;
    }
    double low(double x) {
        step(x);
        return _v2;
    }
    double band(double x) {
        step(x);
        return _v1;
    }

private:
    // Advances the filter by one sample, with _ic1 and _ic2 carrying the state of its two
    // integrators. Both low() and band() call this, so use just one of them per sample or the
    // filter runs at double speed.
    void step(double x) {
        const double v3 = x - _ic2;
        _v1 = _a1 * _ic1 + _a2 * v3;
        _v2 = _ic2 + _a2 * _ic1 + _a3 * v3;
        _ic1 = 2 * _v1 - _ic1;
        _ic2 = 2 * _v2 - _ic2;
    }
    double _a1 = 0, _a2 = 0, _a3 = 0;
    double _ic1 = 0, _ic2 = 0, _v1 = 0, _v2 = 0;
};

class HighPass {
public:
    // One pole: a constant input dies away, while changes much faster than the cutoff pass nearly
    // whole.
    explicit HighPass(double cutoff) : _a(1 / (1 + kTwoPi * cutoff / kRate)) {}
    double operator()(double x) {
        _y = _a * (_y + x - _x);
        _x = x;
        return _y;
    }

private:
    double _a, _x = 0, _y = 0;
};

// Attack, decay to the sustain level, and from the end of the gate a
// straight release to silence.
class Envelope {
public:
    // The floors on attack and release keep the divisions off zero and stop a note from starting
    // or ending with a click.
    Envelope(const Instrument& in, double gate)
        : _attack(std::max(in.attack, 0.001)),
          _decay(in.decay),
          _sustain(in.sustain),
          _release(std::max(in.release, 0.005)),
          _gate(gate),
          _atGate(held(gate)) {}

    double length() const { return _gate + _release; }
    double operator()(double t) const {
        if (t < _gate) return held(t);
        // The release starts from the level reached at the gate, not from the sustain. With an
        // attack of 0.1 s and a gate of 0.05 s the note has risen to 0.5 and falls from there.
        return _atGate * std::max(0.0, 1 - (t - _gate) / _release);
    }

private:
    double held(double t) const {
        if (t < _attack) return t / _attack;
        if (_decay <= 0) return _sustain;
        // The decay closes in on the sustain level without quite meeting it: after `_decay`
        // seconds exp(-4), about 2 % of the way, is left.
        return _sustain + (1 - _sustain) * std::exp(-(t - _attack) * 4 / _decay);
    }
    // The order matters: members are initialised as declared, and _atGate calls held(), which
    // reads _attack, _decay and _sustain.
    double _attack, _decay, _sustain, _release, _gate, _atGate;
};

// One waveform at `phase` (turns) advancing `dt` turns a sample.
double oscillate(Wave wave, double phase, double dt, double duty) {
    const double p = frac(phase);
    switch (wave) {
        case Wave::Sine:
            return sine()(p);
        case Wave::Triangle:
            // Starts at 0 and goes down first: -1 at a quarter turn, +1 at three quarters.
            return 4 * std::abs(frac(p + 0.25) - 0.5) - 1;
        case Wave::Saw: {
            // Shifted by half a turn so that the wave starts at 0. The jump from 1 to -1 then
            // falls at p = 0.5, and as it goes down the correction is subtracted.
            const double q = frac(p + 0.5);
            return 2 * q - 1 - polyBlep(q, dt);
        }
        case Wave::Square: {
            double s = p < duty ? 1 : -1;
            s += polyBlep(p, dt);
            // The wave rises at 0 and falls at `duty`, so the second correction is taken at a
            // phase shifted to reach 0 there: with duty 0.25, p = 0.25 gives frac(1.0) = 0.
            s -= polyBlep(frac(p + 1 - duty), dt);
            return s;
        }
        default:
            return 0;
    }
}

// The overtones of a plucked string: strong low partials that ring, weak
// high ones that fade fast.
struct Partials {
    static constexpr int kMost = 12;
    int count = 0;
    std::array<double, kMost> amplitude{}, fade{};

    Partials(double frequency, double bright) {
        // A brighter string has stronger high partials that also last longer: from bright 0 to 1
        // the slope goes from 2.2 to 0.6 and the damping from 8 to 1.
        const double slope = 2.2 - 1.6 * bright;
        const double damping = 1 + 7 * (1 - bright);
        double sum = 0;
        // Partials near half the sample rate would alias, so a high note gets fewer than kMost.
        for (int k = 1; k <= kMost && k * frequency < 0.45 * kRate; ++k) {
            amplitude[static_cast<std::size_t>(count)] = std::pow(k, -slope);
            // A factor per sample. Partial 1 gets exactly 1 and is ended by the envelope alone;
            // partial 2 at bright 0 falls to 1/e in an eighth of a second.
            fade[static_cast<std::size_t>(count)] = std::exp(-(k - 1) * damping / kRate);
            sum += amplitude[static_cast<std::size_t>(count)];
            ++count;
        }
        // Scales the amplitudes to add up to 1.25 whatever their count, so that dull and bright
        // strings start about equally loud.
        for (int k = 0; k < count; ++k) amplitude[static_cast<std::size_t>(k)] /= std::max(sum, 1.0) * 0.8;
    }
};

struct Timing {
    double secondsPerBeat;
    double swing;
    // Seconds from the start for a time in ticks; a swing moves each
    // off-beat eighth later within its beat.
    double seconds(std::int64_t ticks) const {
        // A beat is a quarter of a whole note.
        double beats = static_cast<double>(ticks) * 4 / static_cast<double>(kWhole);
        if (swing != 0.5) {
            const double whole = std::floor(beats), f = beats - whole;
            // Both halves of the beat are stretched or squeezed to meet at `swing`, and whole
            // beats stay put. With swing 2/3, 0.5 becomes 0.667, 0.25 becomes 0.333 and 0.75
            // becomes 0.833.
            beats = whole + (f < 0.5 ? f * 2 * swing : swing + (f - 0.5) * 2 * (1 - swing));
        }
        return beats * secondsPerBeat;
    }
};

std::size_t sampleAt(double seconds) { return static_cast<std::size_t>(std::llround(seconds * kRate)); }

// Grows with silence and never shrinks, so what is already mixed in stays.
void ensure(std::vector<double>& buffer, std::size_t size) {
    if (buffer.size() < size) buffer.resize(size, 0.0);
}

// Plays one pitched note into `out` from sample `start`.
void playNote(const Instrument& in, const Note& note, double duration, Noise& noise, std::vector<double>& out,
              std::size_t start) {
    // Pitches count semitones with 69 at 440 Hz, so 81 is 880 Hz.
    const double base = 440 * std::exp2((note.pitch - 69) / 12.0);
    const double gate = duration * in.gate;
    const Envelope envelope(in, gate);
    const auto count = static_cast<std::size_t>(std::ceil(envelope.length() * kRate));
    // Room for the release too, which may run into the notes that follow; samples are added to
    // `out`, so overlapping notes sum.
    ensure(out, start + count + 1);

    const bool modulated = in.vibrato > 0 || in.slide != 0 || in.drop != 0;
    // Detune is in cents. One oscillator is lowered by this ratio and its twin raised by it, so a
    // detune of 12 puts them 24 cents apart.
    const double spread = in.detune > 0 ? std::exp2(in.detune / 1200) : 1;
    const double level = in.volume * note.velocity;
    const Partials partials(base, in.bright);
    std::array<double, Partials::kMost> ring{};
    std::fill(ring.begin(), ring.end(), 1.0);

    Filter filter;
    const bool filtered = in.cutoff > 0;
    // The sweep is in octaves and fades towards the plain cutoff: with cutoff 800 and sweep 2 the
    // filter starts at 3200 Hz and is near 1332 Hz after one sweepTime.
    if (filtered) filter.tune(in.cutoff * std::exp2(in.sweep), in.resonance);
    std::optional<HighPass> highPass;
    if (in.highpass > 0) highPass.emplace(in.highpass);

    // What changes slowly (pitch, filter, modulation depth, loudness) is
    // worked out once a block and the loudness drawn straight across it.
    constexpr std::size_t kBlock = 16;
    double phase = 0, phase2 = 0.37;  // the detuned twin starts apart, for a wider chorus
    double dt = base / kRate, depth = in.index;
    double loud = envelope(0);
    for (std::size_t block = 0; block < count; block += kBlock) {
        const double t = static_cast<double>(block) / kRate;
        if (modulated) {
            // The slide reaches its full width at the end of the gate and holds it through the
            // release; the drop works the other way, starting at its full width and fading to
            // none.
            double semitones = in.slide * std::min(1.0, t / gate);
            if (in.drop != 0) semitones += in.drop * std::exp(-t / in.dropTime);
            if (in.vibrato > 0) {
                // Vibrato is in cents and grows in a straight line: with a delay of 0.5 s it has
                // half its depth at 0.25 s.
                const double fadeIn = in.vibratoDelay > 0 ? std::min(1.0, t / in.vibratoDelay) : 1;
                semitones += in.vibrato / 100 * fadeIn * sine()(in.rate * t);
            }
            // Holds the step under half a turn a sample, past which a pitch would fold back down.
            dt = std::min(base * std::exp2(semitones / 12) / kRate, 0.49);
        }
        if (in.fmDecay > 0) depth = in.index * std::exp(-t / in.fmDecay);
        if (filtered && in.sweep != 0) {
            filter.tune(in.cutoff * std::exp2(in.sweep * std::exp(-t / in.sweepTime)), in.resonance);
        }
        const std::size_t size = std::min(kBlock, count - block);
        // Taken a full block ahead even when the last block is cut short, so the slope stays
        // right; past the note's end the envelope gives 0.
        const double nextLoud = envelope(static_cast<double>(block + kBlock) / kRate);
        const double step = (nextLoud - loud) / kBlock;
        for (std::size_t j = 0; j < size; ++j) {
            double s = 0;
            switch (in.wave) {
                case Wave::Noise:
                    s = noise();
                    break;
                case Wave::Pluck: {
                    for (int k = 0; k < partials.count; ++k) {
                        const auto i = static_cast<std::size_t>(k);
                        // The partials are whole multiples of one phase, so wrapping that phase by
                        // a full turn below causes no jump in them.
                        s += partials.amplitude[i] * ring[i] * sine()(phase * (k + 1));
                        ring[i] *= partials.fade[i];
                    }
                    if (t < 0.03)
                        s += 0.4 * in.bright * noise() *
                             std::exp(-(t + static_cast<double>(j) / kRate) / 0.004);  // the pick
                    break;
                }
                case Wave::Fm: {
                    // The depth is in radians and phases are in turns, hence the division.
                    s = sine()(phase + depth / kTwoPi * sine()(phase * in.ratio));
                    if (in.detune > 0) s = 0.5 * (s + sine()(phase2 + depth / kTwoPi * sine()(phase2 * in.ratio)));
                    break;
                }
                default:
                    // The edge smoothing needs the step by which this very phase advances, so the
                    // detuned step is passed and not `dt`.
                    s = oscillate(in.wave, phase, dt / spread, in.duty);
                    if (in.detune > 0) s = 0.5 * (s + oscillate(in.wave, phase2, dt * spread, in.duty));
                    break;
            }
            phase += dt / spread;
            phase2 += dt * spread;
            phase -= std::floor(phase);
            phase2 -= std::floor(phase2);
            if (in.noise > 0) s = s * (1 - in.noise) + in.noise * noise();
            if (filtered) s = filter.low(s);
            if (highPass) s = (*highPass)(s);
            // The level comes after the filters, so their ringing fades with the note.
            out[start + block + j] += s * (loud + step * static_cast<double>(j)) * level;
        }
        loud = nextLoud;
    }
}

// The drum kit, each drum a short recipe of tone and noise.
void playDrum(Drum drum, double level, Noise& noise, std::vector<double>& out, std::size_t start) {
    struct Recipe {
        double length;     // seconds
        double toneLevel;  // a sine falling from `toneHigh` above `toneLow` Hz
        double toneLow, toneHigh, toneFall, toneFade;
        double noiseLevel, noiseFade;
        double noiseLowCut;  // Hz
        double noiseBand;    // Hz; 0 keeps the noise broad
    };
    static constexpr std::array<Recipe, 8> kKit = {{
        {0.36, 1.0, 46, 120, 0.035, 0.16, 0.25, 0.003, 0, 0},     // kick
        {0.28, 0.55, 185, 60, 0.012, 0.06, 0.85, 0.11, 1200, 0},  // snare
        {0.09, 0, 0, 0, 1, 1, 1.8, 0.022, 7500, 0},               // hat
        {0.45, 0, 0, 0, 1, 1, 1.1, 0.16, 6500, 0},                // open hat
        {0.32, 0, 0, 0, 1, 1, 1.3, 0.09, 500, 1300},              // clap
        {0.5, 0.9, 145, 70, 0.04, 0.2, 0.1, 0.01, 2000, 0},       // tom
        {0.55, 0.95, 98, 50, 0.045, 0.24, 0.1, 0.01, 2000, 0},    // low tom
        {2.2, 0, 0, 0, 1, 1, 0.9, 0.7, 4000, 0},                  // crash
    }};
    // The drum's value is the row number, so the rows must stay in the order of the Drum values.
    const Recipe& r = kKit[static_cast<std::size_t>(drum)];
    const auto count = static_cast<std::size_t>(r.length * kRate);
    ensure(out, start + count + 1);
    // Two in a row cut the low end twice as steeply as one. The floor just keeps the cutoff
    // sensible for a row with no low cut, which skips them.
    HighPass cut1(std::max(r.noiseLowCut, 20.0)), cut2(std::max(r.noiseLowCut, 20.0));
    Filter band;
    if (r.noiseBand > 0) band.tune(r.noiseBand, 0.5);
    double phase = 0;
    for (std::size_t n = 0; n < count; ++n) {
        const double t = static_cast<double>(n) / kRate;
        double s = 0;
        if (r.toneLevel > 0) {
            s += r.toneLevel * sine()(phase) * std::exp(-t / r.toneFade);
            // The phase is summed step by step because the frequency moves: the kick starts at 46
            // + 120 = 166 Hz and sinks towards 46. It is not wrapped, since the sine takes any
            // value.
            phase += (r.toneLow + r.toneHigh * std::exp(-t / r.toneFall)) / kRate;
        }
        double hiss = noise();
        if (r.noiseLowCut > 0) hiss = cut2(cut1(hiss));
        // A band-pass lets through a small share of broad noise, so the result is raised.
        if (r.noiseBand > 0) hiss = band.band(hiss) * 2.5;
        double shape = std::exp(-t / r.noiseFade);
        if (drum == Drum::Clap) {  // three quick claps, then the room of them
            shape = 0;
            for (double at : {0.0, 0.011, 0.022}) {
                // The loudest of the claps counts, not their sum, so the overlaps do not pile up.
                if (t >= at) shape = std::max(shape, std::exp(-(t - at) / 0.0045));
            }
            if (t > 0.03) shape = std::max(shape, 0.6 * std::exp(-(t - 0.03) / r.noiseFade));
        }
        s += r.noiseLevel * hiss * shape;
        // Fades in over half a millisecond and out over the last 10, so a drum cut off by its
        // length does not click: the kick, 0.36 s long, is at half level at 0.355 s.
        const double edges = std::min({1.0, t / 0.0005, (r.length - t) / 0.01});
        out[start + n] += s * std::max(edges, 0.0) * level;
    }
}

// A small room: parallel damped combs into two all-passes, a little
// differently tuned for each ear.
class Room {
public:
    // `spread` lengthens every delay line by that many samples, which sets the echoes of the two
    // ears apart. The lines carry state, so each ear needs a Room of its own.
    explicit Room(int spread) {
        for (std::size_t i = 0; i < _combs.size(); ++i) _combs[i].line.assign(kCombs[i] + spread, 0.0);
        for (std::size_t i = 0; i < _passes.size(); ++i) _passes[i].line.assign(kPasses[i] + spread, 0.0);
    }
    double operator()(double x) {
        double sum = 0;
        for (Comb& c : _combs) {
            // The line is a ring: the oldest sample is read, then replaced, so the delay equals
            // the line's length. The low-pass in the feedback makes the highs die sooner than the
            // lows.
            const double y = c.line[c.at];
            c.low = y * (1 - kDamp) + c.low * kDamp;
            c.line[c.at] = x + c.low * kFeedback;
            if (++c.at == c.line.size()) c.at = 0;
            sum += y;
        }
        for (Pass& p : _passes) {
            const double y = p.line[p.at];
            p.line[p.at] = sum + y * 0.5;
            if (++p.at == p.line.size()) p.at = 0;
            sum = y - sum;
        }
        return sum * 0.25;
    }

private:
    // In samples. The unequal lengths keep the echoes from falling together into an audible pitch.
    static constexpr std::array<std::size_t, 4> kCombs = {1557, 1617, 1491, 1422};
    static constexpr std::array<std::size_t, 2> kPasses = {556, 441};
    static constexpr double kFeedback = 0.8, kDamp = 0.3;
    struct Comb {
        std::vector<double> line;
        std::size_t at = 0;
        double low = 0;
    };
    struct Pass {
        std::vector<double> line;
        std::size_t at = 0;
    };
    std::array<Comb, 4> _combs;
    std::array<Pass, 2> _passes;
};

constexpr double kRoomTail = 3.0;     // seconds for the room to fall silent
constexpr double kLongestRing = 3.0;  // seconds kept ready past a voice's end for what rings on

// Brings the mix to its level and bends what stands above the knee smoothly
// below the ceiling, so that no sample reaches full scale. An effect's peak
// is brought to the score's gain; a piece of music is brought to a common
// loudness (times its gain), so that one piece is not louder than the next,
// with its peaks held to a little above full scale before the bend.
void limit(std::vector<double>& mix, double gain, bool music) {
    constexpr double kKnee = 0.6, kCeiling = 0.89;
    constexpr double kMusicLevel = 0.19, kMusicPeak = 1.25;  // RMS, and the most a peak may reach
    double peak = 0, power = 0;
    for (double s : mix) {
        peak = std::max(peak, std::abs(s));
        power += s * s;
    }
    // Silence or an empty mix is left as it is, since the scales below would divide by zero.
    if (peak <= 0) return;
    const double rms = std::sqrt(power / static_cast<double>(mix.size()));
    // For music the smaller scale wins. With gain 1, RMS 0.05 and peak 0.5, loudness asks for 3.8
    // but the peak allows 2.5, so 2.5 it is.
    const double scale = music ? std::min(gain * kMusicLevel / rms, kMusicPeak / peak) : gain / peak;
    for (double& s : mix) {
        const double v = s * scale, a = std::abs(v);
        // Up to the knee samples pass unchanged; above it 1.0 becomes about 0.855 and 1.25 about
        // 0.884, with the sign kept.
        s = a <= kKnee ? v : std::copysign(kKnee + (kCeiling - kKnee) * std::tanh((a - kKnee) / (kCeiling - kKnee)), v);
    }
}

}  // namespace

// Reads just the score and has its own noise, so voices can be played on different threads in any
// order with the same result.
std::vector<double> playVoice(const Score& score, std::size_t index) {
    const Timing timing{60.0 / score.tempo, score.swing};
    const Voice& voice = score.voices.at(index);
    Noise noise(hashOf(score.name, static_cast<std::uint32_t>(index)));
    std::vector<double> dry;
    dry.reserve(sampleAt(timing.seconds(voice.end) + kLongestRing));
    for (const Note& note : voice.notes) {
        const double at = timing.seconds(note.start);
        const std::size_t start = sampleAt(at);
        if (voice.instrument.wave == Wave::Drums) {
            // For drums the pitch holds the kit number, and the note's length is ignored: a drum
            // lasts as long as its recipe.
            playDrum(static_cast<Drum>(note.pitch), voice.instrument.volume * note.velocity, noise, dry, start);
        } else {
            // The duration is the difference of two converted times; converting the length alone
            // would miss the swing, which depends on where in the beat a note lies.
            playNote(voice.instrument, note, timing.seconds(note.start + note.length) - at, noise, dry, start);
        }
    }
    return dry;
}

Audio render(const Score& score) {
    std::vector<std::vector<double>> voices;
    for (std::size_t v = 0; v < score.voices.size(); ++v) voices.push_back(playVoice(score, v));
    return mixVoices(score, voices);
}

Audio mixVoices(const Score& score, const std::vector<std::vector<double>>& voices) {
    const Timing timing{60.0 / score.tempo, score.swing};
    const double length = timing.seconds(score.length);
    // Loops are stereo; effects are mono, with everything gathered in `left`.
    const int channels = score.loop ? 2 : 1;
    std::vector<double> left, right, send;

    for (std::size_t v = 0; v < voices.size() && v < score.voices.size(); ++v) {
        const Voice& voice = score.voices[v];
        const std::vector<double>& dry = voices[v];
        ensure(left, dry.size());
        ensure(right, dry.size());
        ensure(send, dry.size());
        // Maps pan -1 to 1 onto a quarter circle, which keeps the power even. Centre gives 1 on
        // both sides, hard left about 1.414 and 0.
        const double angle = (voice.pan + 1) * std::numbers::pi / 4;
        const double toLeft = channels == 2 ? std::cos(angle) * std::numbers::sqrt2 : 1;
        const double toRight = channels == 2 ? std::sin(angle) * std::numbers::sqrt2 : 0;
        for (std::size_t i = 0; i < dry.size(); ++i) {
            left[i] += dry[i] * toLeft;
            right[i] += dry[i] * toRight;
            send[i] += dry[i] * voice.reverb;
        }
    }

    if (score.reverb > 0) {
        const std::size_t total = send.size() + sampleAt(kRoomTail);
        ensure(left, total);
        ensure(right, total);
        send.resize(total, 0.0);
        Room roomLeft(0), roomRight(23);
        for (std::size_t i = 0; i < total; ++i) {
            const double l = roomLeft(send[i]) * score.reverb;
            const double r = roomRight(send[i]) * score.reverb;
            if (channels == 2) {
                left[i] += l;
                right[i] += r;
            } else {
                left[i] += 0.5 * (l + r);
            }
        }
    }

    // One turn of a loop: what rings past the end sounds over the start of
    // the next turn.
    if (score.loop) {
        // At least one sample, since the fold below takes remainders by it.
        const std::size_t turn = std::max<std::size_t>(sampleAt(length), 1);
        ensure(left, turn);
        ensure(right, turn);
        for (std::size_t i = turn; i < left.size(); ++i) {
            // The remainder lets a tail longer than a whole turn wrap repeatedly: with a turn of
            // 100 samples, 100 to 199 land on 0 to 99 and 200 onwards on 0 again.
            left[i % turn] += left[i];
            right[i % turn] += right[i];
        }
        left.resize(turn);
        right.resize(turn);
    }

    Audio audio;
    audio.channels = channels;
    audio.loops = score.loop;
    std::vector<double> mix;
    if (channels == 2) {
        mix.resize(left.size() * 2);
        for (std::size_t i = 0; i < left.size(); ++i) {
            mix[2 * i] = left[i];
            mix[2 * i + 1] = right[i];
        }
    } else {
        mix = std::move(left);
    }
    // Must follow the fold and the room, both of which can raise peaks.
    limit(mix, score.gain, score.loop);

    if (!score.loop) {
        // An effect ends where it has faded far below its peak, with a short
        // fade over what is left so that it stops on silence.
        constexpr double kQuiet = 0.008;  // -42 dB
        constexpr std::size_t kFade = kSampleRate / 50;
        double peak = 0;
        for (double s : mix) peak = std::max(peak, std::abs(s));
        std::size_t end = mix.size();
        while (end > 0 && std::abs(mix[end - 1]) < kQuiet * peak) --end;
        // Gives back up to 20 ms after the last sample that counts, which the fade then uses; the
        // final sample is multiplied by 0.
        end = std::min(mix.size(), end + kFade);
        mix.resize(end);
        for (std::size_t i = 0; i < std::min(kFade, end); ++i) {
            mix[end - 1 - i] *= static_cast<double>(i) / static_cast<double>(kFade);
        }
    }
    audio.samples.assign(mix.begin(), mix.end());
    return audio;
}

namespace {

// The encoder writes into memory through this.
struct MemoryFile {
    // The callbacks get this object as their `data` pointer, so it must outlive the open SNDFILE
    // and stay where it is.
    std::string bytes;
    sf_count_t at = 0;

    static MemoryFile& of(void* data) { return *static_cast<MemoryFile*>(data); }
    static sf_count_t length(void* data) { return static_cast<sf_count_t>(of(data).bytes.size()); }
    static sf_count_t seek(sf_count_t offset, int whence, void* data) {
        MemoryFile& f = of(data);
        const sf_count_t base = whence == SEEK_CUR ? f.at : whence == SEEK_END ? length(data) : 0;
        f.at = std::max<sf_count_t>(0, base + offset);
        return f.at;
    }
    static sf_count_t read(void* out, sf_count_t count, void* data) {
        MemoryFile& f = of(data);
        const sf_count_t n = std::clamp<sf_count_t>(length(data) - f.at, 0, count);
        std::memcpy(out, f.bytes.data() + f.at, static_cast<std::size_t>(n));
        f.at += n;
        return n;
    }
    static sf_count_t write(const void* in, sf_count_t count, void* data) {
        MemoryFile& f = of(data);
        const auto end = static_cast<std::size_t>(f.at + count);
        // Grows just when a write passes the end; after a seek back it overwrites in place.
        if (f.bytes.size() < end) f.bytes.resize(end);
        std::memcpy(f.bytes.data() + f.at, in, static_cast<std::size_t>(count));
        f.at += count;
        return count;
    }
    static sf_count_t tell(void* data) { return of(data).at; }
};

std::uint32_t oggCrc(const unsigned char* data, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            // Ogg's own checksum: highest bit first, starting from 0 and with no final inversion,
            // so the usual zlib CRC-32 would not match.
            for (int b = 0; b < 8; ++b) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) crc = (crc << 8) ^ table[((crc >> 24) & 0xff) ^ data[i]];
    return crc;
}

void putLittle(unsigned char* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// Gives every page of the stream the serial number `serial` and its checksum again.
void restamp(std::string& ogg, std::uint32_t serial) {
    auto* bytes = reinterpret_cast<unsigned char*>(ogg.data());
    std::size_t at = 0;
    while (at + 27 <= ogg.size()) {
        if (std::memcmp(bytes + at, "OggS", 4) != 0) throw PackError("the encoder wrote a damaged Ogg page");
        const std::size_t segments = bytes[at + 26];
        if (at + 27 + segments > ogg.size()) throw PackError("the encoder wrote a damaged Ogg page");
        // A page is a 27-byte header, a table of segment sizes and the segments. With sizes 255
        // and 10 it takes 27 + 2 + 265 = 294 bytes.
        std::size_t size = 27 + segments;
        for (std::size_t s = 0; s < segments; ++s) size += bytes[at + 27 + s];
        if (at + size > ogg.size()) throw PackError("the encoder wrote a damaged Ogg page");
        putLittle(bytes + at + 14, serial);
        // The checksum is defined over the page with its own field at zero, and it covers the
        // serial, so the order of these three writes matters.
        putLittle(bytes + at + 22, 0);
        putLittle(bytes + at + 22, oggCrc(bytes + at, size));
        at += size;
    }
}

std::string encodeOnce(const Audio& audio, std::uint32_t serial) {
    MemoryFile file;
    SF_VIRTUAL_IO io{MemoryFile::length, MemoryFile::seek, MemoryFile::read, MemoryFile::write, MemoryFile::tell};
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = audio.channels;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* sf = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (!sf) throw PackError(fmt::format("the Ogg encoder refused: {}", sf_strerror(nullptr)));
    double quality = 0.5;
    // Set before the first samples are written, because the encoder is configured by then.
    sf_command(sf, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    // In small pieces: the encoder moves all that it has not yet coded
    // along after every block, so one large write costs the square of its size.
    constexpr sf_count_t kPiece = 4096;
    const auto frames = static_cast<sf_count_t>(audio.frames());
    sf_count_t written = 0;
    while (written < frames) {
        const sf_count_t size = std::min(kPiece, frames - written);
        // Counts are in frames, one sample per channel, while the pointer moves in samples.
        const sf_count_t wrote = sf_writef_float(sf, audio.samples.data() + written * audio.channels, size);
        written += wrote;
        if (wrote != size) break;
    }
    // Closing flushes the last pages into `file`, so it must come before the restamp; it also
    // frees the handle before a short write is reported.
    const int closed = sf_close(sf);
    if (written != frames || closed != 0) throw PackError("the Ogg encoder stopped short");
    restamp(file.bytes, serial);
    return std::move(file.bytes);
}

// The largest sample that a player will decode from `ogg`.
float decodedPeak(const std::string& ogg) {
    MemoryFile file{ogg};
    SF_VIRTUAL_IO io{MemoryFile::length, MemoryFile::seek, MemoryFile::read, MemoryFile::write, MemoryFile::tell};
    SF_INFO info{};
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!sf) throw PackError(fmt::format("the encoded sound does not decode: {}", sf_strerror(nullptr)));
    std::vector<float> piece(4096 * static_cast<std::size_t>(info.channels));
    float peak = 0;
    for (sf_count_t got; (got = sf_readf_float(sf, piece.data(), 4096)) > 0;) {
        for (std::size_t i = 0; i < static_cast<std::size_t>(got * info.channels); ++i) {
            peak = std::max(peak, std::abs(piece[i]));
        }
    }
    sf_close(sf);
    return peak;
}

}  // namespace

std::string encodeOgg(const Audio& audio, std::uint32_t serial) {
    // The codec rings a little around steep edges, so a peak can come back
    // above the one that went in; then the sound goes in again, quieter.
    constexpr float kMostDecoded = 0.95f;
    std::string ogg = encodeOnce(audio, serial);
    float peak = decodedPeak(ogg);
    Audio quieter = audio;
    for (int attempt = 0; attempt < 4 && peak > kMostDecoded; ++attempt) {
        // Aims 3 % below the limit, as the next coding rings a little differently: a peak of 1.0
        // gives a scale of 0.9215. The samples stay scaled between attempts, so the factors
        // multiply.
        const float scale = 0.97f * kMostDecoded / peak;
        for (float& s : quieter.samples) s *= scale;
        ogg = encodeOnce(quieter, serial);
        peak = decodedPeak(ogg);
    }
    if (peak > kMostDecoded) throw PackError("the encoded sound still comes back too loud");
    return ogg;
}

}  // namespace synth

std::string soundPath(const std::string& name) { return fmt::format("sounds/android/{}.ogg", name); }

void addSounds(const std::filesystem::path& content, unsigned jobs, std::map<std::string, std::string>& outputs,
               std::vector<std::string>& faults) {
    namespace fs = std::filesystem;
    const fs::path root = content / "sound";
    if (!fs::is_directory(root)) return;
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().extension() == ".tune") files.push_back(entry.path());
    }
    // Directory order is not defined; sorting makes it certain which of two files with the same
    // sound name is kept, namely the first by path.
    std::sort(files.begin(), files.end());

    std::vector<synth::Score> scores;
    std::map<std::string, fs::path> names;
    for (const fs::path& file : files) {
        try {
            synth::Score score = synth::readScore(file);
            auto [at, fresh] = names.emplace(score.name, file);
            if (!fresh) {
                faults.push_back(fmt::format("{}: the sound \"{}\" is also made by {}", file.string(), score.name,
                                             at->second.string()));
                continue;
            }
            scores.push_back(std::move(score));
        } catch (const PackError& error) {
            faults.push_back(error.what());
        }
    }
    // The longest first, so that no thread is left with a whole piece at the end.
    std::stable_sort(scores.begin(), scores.end(), [](const synth::Score& a, const synth::Score& b) {
        return a.length * a.secondsPerTick() > b.length * b.secondsPerTick();
    });

    // Every voice of every sound is a task; whoever plays the last voice of
    // a sound mixes and encodes it.
    struct Task {
        std::size_t score, voice;
    };
    std::vector<Task> tasks;
    std::vector<std::vector<std::vector<double>>> played(scores.size());
    // Atomics cannot be moved, so this is made at its final size and never grows. The slots of
    // `played` are likewise sized before the threads start, and every task writes to its own
    // without a lock.
    std::vector<std::atomic<std::size_t>> waiting(scores.size());
    for (std::size_t i = 0; i < scores.size(); ++i) {
        played[i].resize(scores[i].voices.size());
        waiting[i] = scores[i].voices.size();
        for (std::size_t v = 0; v < scores[i].voices.size(); ++v) tasks.push_back({i, v});
    }
    std::vector<std::string> encoded(scores.size()), errors(scores.size()), voiceErrors(tasks.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t t; (t = next.fetch_add(1)) < tasks.size();) {
            const std::size_t i = tasks[t].score;
            // An exception leaving a thread would end the program, so it is kept as text in the
            // task's own slot.
            try {
                played[i][tasks[t].voice] = synth::playVoice(scores[i], tasks[t].voice);
            } catch (const std::exception& error) {
                voiceErrors[t] = fmt::format("{}: {}", scores[i].source.string(), error.what());
            }
            // The old value is 1 for the last voice to finish, and the atomic step makes the other
            // voices' results visible to that thread. A failed voice counts down as well, or its
            // sound would never be settled.
            if (waiting[i].fetch_sub(1) != 1) continue;
            // When several voices failed, the one with the highest index is reported, whichever
            // thread finished first.
            for (std::size_t u = 0; u < tasks.size(); ++u) {
                if (tasks[u].score == i && !voiceErrors[u].empty()) errors[i] = voiceErrors[u];
            }
            if (!errors[i].empty()) continue;
            try {
                const synth::Audio audio = synth::mixVoices(scores[i], played[i]);
                // The dry voices are large, so they are dropped before the encoding starts.
                played[i].clear();
                if (std::none_of(audio.samples.begin(), audio.samples.end(), [](float s) { return s != 0; })) {
                    throw PackError("the sound is silent");
                }
                encoded[i] = synth::encodeOgg(audio, synth::hashOf(scores[i].name, 0));
            } catch (const std::exception& error) {
                errors[i] = fmt::format("{}: {}", scores[i].source.string(), error.what());
            }
        }
    };
    // The core count may be reported as 0, which is taken as 1. More threads than tasks would find
    // nothing to do, and the calling thread is one of the workers, so the loop below starts at 1.
    if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
    jobs = std::min<unsigned>(jobs, static_cast<unsigned>(std::max<std::size_t>(tasks.size(), 1)));
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < jobs; ++t) threads.emplace_back(work);
    work();
    for (std::thread& thread : threads) thread.join();
    // After the joins a single thread is left, so `faults` and `outputs` need no lock. A sound
    // with an error adds its fault and no output.
    for (std::size_t i = 0; i < scores.size(); ++i) {
        if (!errors[i].empty()) {
            faults.push_back(std::move(errors[i]));
        } else {
            outputs["package/" + soundPath(scores[i].name)] = std::move(encoded[i]);
        }
    }
}

}  // namespace pack
