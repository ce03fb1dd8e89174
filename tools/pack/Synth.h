// The synthesiser of the content: plays a sound source (SynthScore.h) through
// its instruments into samples at 44.1 kHz, and writes them as Ogg Vorbis.
// A loop comes out as exactly one turn of the piece, with every tail that
// rings past its end folded back into its start, so that it joins itself
// without a click. Effects are mono, music is stereo. The same source always
// gives the same bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "SynthScore.h"

namespace pack {

namespace synth {

inline constexpr int kSampleRate = 44100;

struct Audio {
    int channels = 1;
    bool loops = false;
    std::vector<float> samples;  // interleaved, within -1 .. 1

    std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    double seconds() const { return static_cast<double>(frames()) / kSampleRate; }
};

// Plays the score, mixes its voices, adds the room and limits the peaks.
Audio render(const Score& score);

// The two halves of render, for playing voices side by side: one voice
// alone, dry and mono; then all of them, in the score's order, mixed.
std::vector<double> playVoice(const Score& score, std::size_t voice);
Audio mixVoices(const Score& score, const std::vector<std::vector<double>>& voices);

// Ogg Vorbis bytes of the audio, quietened a little where the codec would
// bring a peak back above 0.95. `serial` names the stream inside the file
// (the encoder's own choice would differ from run to run).
std::string encodeOgg(const Audio& audio, std::uint32_t serial);

}  // namespace synth

// Where the game looks for the sound called `name`.
std::string soundPath(const std::string& name);

// Renders every source under <content>/sound (any *.tune, in any folder
// below it) on `jobs` threads (0: one per core) and puts each sound into
// `outputs` under "package/" + soundPath(name). Faults, each naming its file
// and, where it applies, its line, are added to `faults`.
void addSounds(const std::filesystem::path& content, unsigned jobs, std::map<std::string, std::string>& outputs,
               std::vector<std::string>& faults);

}  // namespace pack
