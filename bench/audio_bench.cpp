// Mixing cost of the audio engines, through the loopback output: 32 looping
// effects (mono, pitched and panned apart, so each is resampled and placed)
// and streamed stereo music, mixed one 1/60 s frame of sound at a time. The
// "x_realtime" counter is how many seconds of sound one second of work mixes.
// Also the game thread's cost of starting and stopping one loaded effect.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "audio/AudioDevice.h"
#include "audio/SimpleAudioEngine.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
// 60 divides 44100 exactly; at a rate it does not divide, the truncated block would be shorter
// than the 1/60 s that x_realtime counts.
constexpr int kFrameSamples = kRate / 60;  // 735 stereo frames: 16.7 ms

fs::path folder() {
    static fs::path path = fs::temp_directory_path() / ("hz_audio_bench_" + std::to_string(::getpid()));
    return path;
}

// Returns the file's path, or an empty string when it cannot be opened for writing. An existing
// file is reused by name alone, whatever the other arguments, so a different tone needs a
// different name.
std::string writeTone(const std::string& name, double seconds, int channels, float hertz) {
    fs::create_directories(folder());
    fs::path path = folder() / name;
    if (fs::exists(path)) return path.string();
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = channels;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return {};
    const auto frames = static_cast<long>(seconds * kRate);
    std::vector<float> samples(std::size_t(frames * channels));
    // Samples are interleaved, and channel c sounds at (c + 1) times hertz: the stereo music has
    // 220 Hz in its first channel and 440 Hz in its second.
    for (long i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[std::size_t(i * channels + c)] =
                0.3f * std::sin(2 * std::numbers::pi_v<float> * hertz * float(c + 1) * float(i) / kRate);
    sf_writef_float(file, samples.data(), frames);
    sf_close(file);
    return path.string();
}

void mixFrames(benchmark::State& state) {
    const int effects = int(state.range(0));
    if (!hz::AudioDevice::openLoopback(kRate)) {
        state.SkipWithError("no loopback output");
        return;
    }
    hz::SimpleAudioEngine& engine = *hz::SimpleAudioEngine::getInstance();
    std::string music = writeTone("music.ogg", 20, 2, 220);
    std::string effect = writeTone("effect.ogg", 1.5, 1, 660);
    engine.playBackgroundMusic(music, true);
    for (int i = 0; i < effects; ++i) {
        // With 32 effects the pitch runs from 0.75 to 1.25 and the pan from -1 to 1; the max keeps
        // a single effect from dividing by zero.
        float pitch = 0.75f + 0.5f * float(i) / float(std::max(effects - 1, 1));
        float pan = -1 + 2 * float(i) / float(std::max(effects - 1, 1));
        engine.playEffect(effect, true, pitch, pan, 1.0f / 32);
    }
    std::vector<float> mix(std::size_t(kFrameSamples) * 2);
    for (auto _ : state) {
        hz::AudioDevice::render(mix.data(), kFrameSamples);
        benchmark::DoNotOptimize(mix.data());
        benchmark::ClobberMemory();
    }
    // The library multiplies the value by the iterations and divides by the time: frames mixed in
    // 100 us each give (1/60) / 0.0001, about 167.
    state.counters["x_realtime"] = benchmark::Counter(1.0 / 60, benchmark::Counter::kIsIterationInvariantRate);
    hz::SimpleAudioEngine::end();
    hz::AudioDevice::close();
}
// The run with 0 effects mixes the music alone, so the difference between the two runs is what the
// effects add.
BENCHMARK(mixFrames)->ArgName("effects")->Arg(0)->Arg(32)->Unit(benchmark::kMicrosecond);

void playAndStopEffect(benchmark::State& state) {
    if (!hz::AudioDevice::openLoopback(kRate)) {
        state.SkipWithError("no loopback output");
        return;
    }
    hz::SimpleAudioEngine& engine = *hz::SimpleAudioEngine::getInstance();
    std::string effect = writeTone("effect.ogg", 1.5, 1, 660);
    engine.preloadEffect(effect);
    // Each effect is stopped by the id its start returned, so none pile up, and nothing is
    // rendered inside the timed loop.
    for (auto _ : state) engine.stopEffect(engine.playEffect(effect, false, 1, 0, 1));
    hz::SimpleAudioEngine::end();
    hz::AudioDevice::close();
}
BENCHMARK(playAndStopEffect)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Both benchmarks use effect.ogg, so the folder goes only after all have run.
    fs::remove_all(folder());
    return 0;
}
