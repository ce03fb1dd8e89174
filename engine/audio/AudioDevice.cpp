#include "audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/Voice.h"
#include "core/BackgroundWork.h"
#include "core/Log.h"

namespace hz {
namespace {

// Enough for every effect the game could start at once, and its streams.
constexpr ALCint kMonoSources = 240;
constexpr ALCint kStereoSources = 16;
// How often the feeder tops up streams: a stream holds about 0.37 s.
constexpr auto kFeedInterval = std::chrono::milliseconds(10);
// Streams are fed between pieces of a loopback render of at most this size.
constexpr int kRenderPiece = 1024;

enum class Status { Unopened, Open, Failed, Lost };

// ALSA's complaints while the sound library probes for an output, as a line
// of the detail log.
void alsaError(const char* file, int line, const char* function, int error, const char* format, ...) {
    if (!isVerboseLog()) return;
    char text[512];
    std::va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    logDetail("alsa", "{}:{} ({}) {}{}{}", file ? file : "?", line, function ? function : "?", text, error ? ": " : "",
              error ? std::strerror(error < 0 ? -error : error) : "");
}

// Before the sound library's first call: its probing prints a dozen lines
// (its own and ALSA's) before the game can say plainly that there is no
// sound. They go to the detail log. ALSA is the one that OpenAL loads by
// name, so its error handler is set through the same library, kept loaded.
void quietSoundLibraries() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (!isVerboseLog()) setenv("ALSOFT_LOGLEVEL", "0", 0);
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
            if (auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
                setHandler(alsaError);
        }
    });
}

struct Output {
    std::mutex mutex;  // opening and closing
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::atomic<Status> status{Status::Unopened};  // the feeder marks it lost
    bool loopback = false;
    int sampleRate = 0;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    std::atomic<bool> available{false};
    std::atomic<std::uint32_t> generation{1};

    std::mutex voicesMutex;
    std::vector<std::weak_ptr<audio::Voice>> voices;

    std::thread feeder;
    std::mutex feederMutex;
    std::condition_variable feederWake;
    bool feederStop = false;
};

Output& output() {
    // Never destroyed: voices released at exit still ask for the generation.
    static Output* state = new Output();
    return *state;
}

void feedVoices() {
    Output& out = output();
    std::vector<std::shared_ptr<audio::Voice>> live;
    {
        std::lock_guard lock(out.voicesMutex);
        live.reserve(out.voices.size());
        std::erase_if(out.voices, [&](const std::weak_ptr<audio::Voice>& weak) {
            auto voice = weak.lock();
            if (!voice) return true;
            live.push_back(std::move(voice));
            return false;
        });
    }
    for (auto& voice : live) voice->feed();
    // `live` may hold the last reference: the voice goes here, off the game thread.
}

void feederLoop() {
    Output& out = output();
    for (;;) {
        {
            std::unique_lock lock(out.feederMutex);
            if (out.feederWake.wait_for(lock, kFeedInterval, [&] { return out.feederStop; })) return;
        }
        if (!out.available) continue;
        ALCint connected = ALC_TRUE;
        alcGetIntegerv(out.device, ALC_CONNECTED, 1, &connected);
        if (!connected) {
            AudioDevice::markLost();
            continue;
        }
        feedVoices();
    }
}

void stopFeeder(Output& out) {
    if (!out.feeder.joinable()) return;
    {
        std::lock_guard lock(out.feederMutex);
        out.feederStop = true;
    }
    out.feederWake.notify_all();
    out.feeder.join();
    out.feederStop = false;
}

// With `out.mutex` held.
void closeLocked(Output& out) {
    stopFeeder(out);
    out.available = false;
    if (out.context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(out.context);
    }
    if (out.device) alcCloseDevice(out.device);
    out.device = nullptr;
    out.context = nullptr;
    out.loopback = false;
    out.sampleRate = 0;
    out.status = Status::Unopened;
    {
        std::lock_guard lock(out.voicesMutex);
        out.voices.clear();
    }
    ++out.generation;
}

void closeAtExit() { AudioDevice::close(); }

// With `out.mutex` held: makes `device` the output, or closes it and fails.
bool adoptLocked(Output& out, ALCdevice* device, bool loopback, int rate) {
    static bool exitHookInstalled = false;
    if (!exitHookInstalled) {
        // Runs before the library's own clean-up, which frowns on open outputs.
        std::atexit(closeAtExit);
        exitHookInstalled = true;
    }
    std::vector<ALCint> attributes{ALC_MONO_SOURCES, kMonoSources, ALC_STEREO_SOURCES, kStereoSources};
    if (loopback) {
        attributes.insert(attributes.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                             ALC_FLOAT_SOFT, ALC_FREQUENCY, rate});
    }
    attributes.push_back(0);
    ALCcontext* context = alcCreateContext(device, attributes.data());
    if (!context || !alcMakeContextCurrent(context)) {
        log("audio", "the sound output cannot be used; the game goes on without sound");
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        out.status = Status::Failed;
        return false;
    }
    out.device = device;
    out.context = context;
    out.loopback = loopback;
    ALCint frequency = rate;
    if (!loopback) alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
    out.sampleRate = frequency;
    out.status = Status::Open;
    ++out.generation;
    out.available = true;
    if (!loopback) out.feeder = std::thread(feederLoop);
    return true;
}

bool openLocked(Output& out, const char* name) {
    quietSoundLibraries();
    ALCdevice* device = alcOpenDevice(name);
    if (!device) {
        log("audio", "no sound output{}{}; the game goes on without sound", name ? " named " : "", name ? name : "");
        out.status = Status::Failed;
        return false;
    }
    return adoptLocked(out, device, false, 0);
}

}  // namespace

bool AudioDevice::ensureOpen() {
    Output& out = output();
    if (out.available) return true;
    std::lock_guard lock(out.mutex);
    if (out.status != Status::Unopened) return out.available;
    return openLocked(out, nullptr);
}

void AudioDevice::openInBackground() {
    if (output().available) return;
    BackgroundWork::begin();
    std::thread([] {
        ensureOpen();
        BackgroundWork::end();
    }).detach();
}

bool AudioDevice::openNamed(const std::string& name) {
    Output& out = output();
    std::lock_guard lock(out.mutex);
    closeLocked(out);
    return openLocked(out, name.c_str());
}

bool AudioDevice::openLoopback(int sampleRate) {
    Output& out = output();
    std::lock_guard lock(out.mutex);
    closeLocked(out);
    quietSoundLibraries();
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        log("audio", "no loopback output; the game goes on without sound");
        out.status = Status::Failed;
        return false;
    }
    auto openLoopbackDevice =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    out.renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    ALCdevice* device = openLoopbackDevice ? openLoopbackDevice(nullptr) : nullptr;
    if (!device || !out.renderSamples) {
        log("audio", "no loopback output; the game goes on without sound");
        out.status = Status::Failed;
        return false;
    }
    return adoptLocked(out, device, true, sampleRate);
}

void AudioDevice::close() {
    Output& out = output();
    std::lock_guard lock(out.mutex);
    closeLocked(out);
}

bool AudioDevice::isAvailable() { return output().available; }

bool AudioDevice::isLoopback() { return output().loopback; }

int AudioDevice::sampleRate() { return output().sampleRate; }

void AudioDevice::render(float* samples, int frames) {
    Output& out = output();
    if (!out.loopback || !out.available) {
        std::fill(samples, samples + std::size_t(frames) * 2, 0.0f);
        return;
    }
    while (frames > 0) {
        int piece = std::min(frames, kRenderPiece);
        feedVoices();
        out.renderSamples(out.device, samples, piece);
        samples += std::size_t(piece) * 2;
        frames -= piece;
    }
}

std::uint32_t AudioDevice::generation() { return output().generation; }

void AudioDevice::addVoice(const std::shared_ptr<audio::Voice>& voice) {
    Output& out = output();
    std::lock_guard lock(out.voicesMutex);
    out.voices.push_back(voice);
}

void AudioDevice::markLost() {
    Output& out = output();
    if (!out.available.exchange(false)) return;
    out.status = Status::Lost;
    log("audio", "the sound output was lost; the game goes on without sound");
}

}  // namespace hz
