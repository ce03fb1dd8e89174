/*
 * Keeps a table of sounds by id, each with its Voice, and clears it when AudioDevice's generation
 * shows that the output has changed. play2d opens the output, turns a path into a voice, hands it
 * to the device and records it; the calls that take an id look it up and pass the order on. A
 * voice's end is posted to the game thread, where finished() removes the record and runs the
 * callback. The engine is built on first use and lives until end().
 */
#include "audio/AudioEngine.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "audio/AudioDevice.h"
#include "audio/Sound.h"
#include "audio/Voice.h"
#include "core/MissingAssets.h"
#include "scene/Director.h"

namespace hz {

using audio::Voice;

namespace {

struct Playing {
    std::shared_ptr<Voice> voice;
    std::string path;
    float volume = 1;
    AudioEngine::FinishCallback onFinish;
};

struct Engine {
    std::uint32_t generation = AudioDevice::generation();
    // By path; null where a file could not be used.
    std::unordered_map<std::string, std::shared_ptr<const audio::EncodedSound>> files;
    std::unordered_map<std::string, std::shared_ptr<audio::SoundBuffer>> buffers;
    std::map<unsigned, Playing> sounds;
    std::vector<unsigned> pausedByAll;
    unsigned nextId = 1;

    ~Engine() {
        for (auto& [id, sound] : sounds) sound.voice->stop();
    }

    // The encoded files stay, and decoded buffers are made again from them when needed. nextId
    // runs on too, so a late end report from before the change does not meet a newer sound with
    // the same id.
    void dropStale() {
        if (generation == AudioDevice::generation()) return;
        generation = AudioDevice::generation();
        sounds.clear();
        pausedByAll.clear();
        buffers.clear();
    }

    Playing* find(unsigned id) {
        dropStale();
        auto found = sounds.find(id);
        return found == sounds.end() ? nullptr : &found->second;
    }

    std::shared_ptr<Voice> makeVoice(std::string_view path, bool loop) {
        std::string key(path);
        auto file = files.find(key);
        if (file == files.end()) file = files.emplace(key, audio::loadEncodedSound(path)).first;
        if (!file->second) return nullptr;
        // The limit itself still counts as short: 10 s is decoded whole, 10.5 s is streamed.
        if (file->second->seconds() > AudioEngine::kStreamAboveSeconds) return Voice::fromStream(file->second, loop);
        auto buffer = buffers.find(key);
        if (buffer == buffers.end()) {
            std::string why;
            buffer = buffers.emplace(key, audio::SoundBuffer::decode(file->second, why)).first;
            if (!buffer->second) MissingAssets::report(path, why);
        }
        return Voice::fromBuffer(buffer->second, loop);
    }

    // On the game thread, a frame after the voice noticed its end.
    void finished(unsigned id) {
        auto found = sounds.find(id);
        // The report comes late: stop() may have removed the sound meanwhile, and then no callback
        // runs.
        if (found == sounds.end() || found->second.voice->state() != Voice::State::Stopped) return;
        // The record leaves the table before the callback runs, so the callback may play or stop
        // sounds, and its own id already reads as None.
        Playing done = std::move(found->second);
        sounds.erase(found);
        if (done.onFinish) done.onFinish(id, done.path);
    }
};

// Game thread only, like the engine's whole interface.
std::shared_ptr<Engine> gEngine;

Engine& engine() {
    if (!gEngine) gEngine = std::make_shared<Engine>();
    gEngine->dropStale();
    return *gEngine;
}

}  // namespace

unsigned AudioEngine::play2d(std::string_view path, bool loop, float volume) {
    // Opening comes before engine(): it raises the generation, say from 1 to 2, and a voice
    // recorded under 1 would be cleared by the next call.
    AudioDevice::ensureOpen();
    Engine& e = engine();
    std::shared_ptr<Voice> voice = e.makeVoice(path, loop);
    if (!voice) return kInvalidId;
    unsigned id = e.nextId++;
    // When the counter overflows to 0, the id of no sound, numbering goes on from 1.
    if (e.nextId == kInvalidId) e.nextId = 1;
    // The voice notices its end on the feeder thread, or inside a loopback
    // render; the news crosses to the game thread, where the engine may be gone.
    voice->setEndHandler([weak = std::weak_ptr<Engine>(gEngine), id] {
        Director::get().performInGameThread([weak, id] {
            if (auto alive = weak.lock()) alive->finished(id);
        });
    });
    volume = std::clamp(volume, 0.0f, 1.0f);
    voice->setGain(volume);
    AudioDevice::addVoice(voice);
    voice->play();
    e.sounds[id] = {std::move(voice), std::string(path), volume, nullptr};
    return id;
}

void AudioEngine::setVolume(unsigned id, float volume) {
    if (Playing* sound = engine().find(id)) {
        sound->volume = std::clamp(volume, 0.0f, 1.0f);
        sound->voice->setGain(sound->volume);
    }
}

float AudioEngine::getVolume(unsigned id) {
    Playing* sound = engine().find(id);
    return sound ? sound->volume : 0.0f;
}

AudioEngine::State AudioEngine::getState(unsigned id) {
    Playing* sound = engine().find(id);
    if (!sound) return State::None;
    switch (sound->voice->state()) {
        case Voice::State::Playing:
            return State::Playing;
        case Voice::State::Paused:
            return State::Paused;
        case Voice::State::Stopped:
            break;
    }
    return State::None;
}

void AudioEngine::pause(unsigned id) {
    if (Playing* sound = engine().find(id)) sound->voice->pause();
}

void AudioEngine::resume(unsigned id) {
    if (Playing* sound = engine().find(id)) sound->voice->resume();
}

void AudioEngine::stop(unsigned id) {
    Engine& e = engine();
    if (Playing* sound = e.find(id)) {
        sound->voice->stop();
        e.sounds.erase(id);
    }
}

void AudioEngine::setFinishCallback(unsigned id, FinishCallback callback) {
    if (Playing* sound = engine().find(id)) sound->onFinish = std::move(callback);
}

void AudioEngine::pauseAll() {
    Engine& e = engine();
    for (auto& [id, sound] : e.sounds) {
        // Sounds the game paused itself stay off the list: with 1 playing and 2 paused, only 1 is
        // listed and later resumed.
        if (sound.voice->state() != Voice::State::Playing) continue;
        sound.voice->pause();
        e.pausedByAll.push_back(id);
    }
}

void AudioEngine::resumeAll() {
    Engine& e = engine();
    // The list is emptied first, because find() may clear it through dropStale() during the loop;
    // ids stopped since are skipped.
    for (unsigned id : std::exchange(e.pausedByAll, {}))
        if (Playing* sound = e.find(id)) sound->voice->resume();
}

void AudioEngine::stopAll() {
    Engine& e = engine();
    for (auto& [id, sound] : e.sounds) sound.voice->stop();
    e.sounds.clear();
    e.pausedByAll.clear();
}

// Destroying the engine stops its voices; queued end reports hold only a weak pointer and then
// find nothing.
void AudioEngine::end() { gEngine.reset(); }

}  // namespace hz
