// The one sound output of the process, shared by both audio engines.
//
// The engines open the system's default output on first use. When there is
// none, or when it is lost while the game runs (unplugged, sound server
// gone), one line is logged and the game goes on silently: the music channel
// keeps its state as asked, effects play nothing, and what was playing when
// the output went stays as it was, never ending by itself.
//
// Tests and benchmarks open a loopback output instead, which mixes only when
// asked and hands the mix back in memory; streams are fed between the pieces
// of a render, so what it hears never depends on thread timing. With a real
// output a feeder thread does that every few milliseconds.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace hz {

namespace audio {
class Voice;
}

class AudioDevice {
public:
    // Opens the system's default output unless an output was opened, or
    // failed to open, before. True when sound can be heard.
    static bool ensureOpen();
    // Starts `ensureOpen` on a thread of its own: opening an output takes
    // milliseconds that the first sound would otherwise wait on the game thread.
    static void openInBackground();
    // Opens the named output in place of the current one. False, with one
    // log line, when there is no such output; the game is then silent.
    static bool openNamed(const std::string& name);
    // Opens a loopback output mixing stereo floats at `sampleRate` in place
    // of the current one.
    static bool openLoopback(int sampleRate = 44100);
    // Closes the output. Whatever the engines still hold of it is dropped the
    // next time they are used; the next use opens the default output again.
    static void close();

    // An output is open and still connected.
    static bool isAvailable();
    static bool isLoopback();
    static int sampleRate();
    // Mixes `frames` stereo frames into `samples` (2 floats each), feeding
    // streams between pieces. Loopback only; silence otherwise.
    static void render(float* samples, int frames);

    // Changes whenever an output is opened or closed: what an engine made
    // for one output is useless to the next.
    static std::uint32_t generation();

    // The engines' voices, fed and watched for their end while they live.
    static void addVoice(const std::shared_ptr<audio::Voice>& voice);

    // Treats the output as lost, as when it is unplugged; the feeder thread
    // calls it when the output reports that it is no longer connected.
    static void markLost();
};

}  // namespace hz
