// A sound source of the content: a short text of tempo, meter, key,
// instruments and voices with their notes (content/sound/README.md tells the
// format). Reading one checks it, so that a bad source stops the pack with
// its file and line instead of sounding wrong in the game.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pack::synth {

// Note lengths are counted in ticks; a whole note is kWhole ticks, so that
// every length written as /N (N dividing kWhole) with dots adds up exactly.
inline constexpr std::int64_t kWhole = 80640;

enum class Wave { Sine, Triangle, Square, Saw, Noise, Pluck, Fm, Drums };

// The drums of the kit, played by letter in a voice whose wave is Drums.
enum class Drum { Kick, Snare, Hat, OpenHat, Clap, Tom, LowTom, Crash };

// How one voice sounds. Times are in seconds, pitches in semitones.
struct Instrument {
    Wave wave = Wave::Sine;
    double volume = 1.0;
    double attack = 0.005, decay = 0.0, sustain = 1.0, release = 0.08;
    double gate = 1.0;  // the part of each note's length that sounds before the release
    double duty = 0.5;  // of the square wave
    double detune = 0;  // cents; a second oscillator this far above, the first as far below
    double vibrato = 0, rate = 5.5, vibratoDelay = 0;  // depth in cents, Hz, fade-in seconds
    double slide = 0;                                  // semitones reached by the end of the note
    double drop = 0, dropTime = 0.03;                  // semitones at the start, decaying away
    double cutoff = 0, resonance = 0;                  // low-pass in Hz (0: none), 0..1
    double sweep = 0, sweepTime = 0.1;                 // octaves off the cutoff at the start (below: rising)
    double highpass = 0;                               // Hz (0: none)
    double ratio = 2, index = 0, fmDecay = 0;          // frequency modulation
    double noise = 0;                                  // share of noise mixed into the tone
    double bright = 0.5;                               // of the plucked string's overtones
};

struct Note {
    std::int64_t start = 0, length = 0;  // ticks
    int pitch = 0;                       // MIDI number, or the Drum for a drum voice
    double velocity = 1.0;
    int line = 0;
};

struct Voice {
    std::string name;
    int line = 0;
    Instrument instrument;
    double pan = 0;     // -1 left .. 1 right
    double reverb = 1;  // share sent to the room
    std::vector<Note> notes;
    std::int64_t end = 0;  // ticks
};

struct Score {
    std::filesystem::path source;
    std::string name;  // the file name without its extension: the sound's name in the game
    double tempo = 120;
    std::int64_t bar = 0;  // ticks; 0 when no meter is given
    bool loop = false;
    double reverb = 0;   // level of the room
    double gain = 1;     // peak level before the gentle limiting
    double swing = 0.5;  // where the off-beat eighth falls within its beat
    std::vector<Voice> voices;
    std::int64_t length = 0;  // ticks: where every voice of a loop ends

    double secondsPerTick() const { return 240.0 / (tempo * static_cast<double>(kWhole)); }
};

// Reads a source; throws PackError "<file>:<line>: <what is wrong>".
Score parseScore(std::string_view text, const std::filesystem::path& source);
Score readScore(const std::filesystem::path& source);

}  // namespace pack::synth
