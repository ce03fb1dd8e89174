/*
 * Plays one piece of music at a time and any number of effects, with their state in Impl. The
 * music's state is kept apart from its voice, so it can count as playing with no output to hear
 * it; calls that depend on it first bring it up to date. Music is streamed and handed to the
 * device for feeding, while effects play from buffers and their end is found by asking their
 * voices. A change of output drops voices and buffers, so playing opens the output before making
 * them.
 */
#include "audio/SimpleAudioEngine.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "audio/AudioDevice.h"
#include "audio/Sound.h"
#include "audio/Voice.h"

namespace hz {

using audio::Voice;

namespace {
SimpleAudioEngine* gInstance = nullptr;
}

struct SimpleAudioEngine::Impl {
    enum class Music { Stopped, Playing, Paused };
    struct Effect {
        std::shared_ptr<Voice> voice;
        float gain = 1;
    };

    std::uint32_t generation = AudioDevice::generation();

    // Loaded files by path; null where a file could not be used, so that a
    // missing file is looked for once.
    std::unordered_map<std::string, std::shared_ptr<const audio::EncodedSound>> musicFiles;
    std::unordered_map<std::string, std::shared_ptr<audio::SoundBuffer>> effectFiles;

    std::string musicPath;
    // What the game last asked for, or the end that syncMusic() found, and not what is heard:
    // Playing with no voice is a normal state without an output.
    Music music = Music::Stopped;
    std::shared_ptr<Voice> musicVoice;  // none without a sound output
    bool musicPausedByAll = false;
    float musicVolume = 1;

    std::map<unsigned, Effect> effects;
    std::vector<unsigned> effectsPausedByAll;
    unsigned nextId = 1;
    float effectsVolume = 1;

    // Before anything is played: the output is opened on first use, and what
    // was made for an earlier output is dropped.
    void prepare() {
        AudioDevice::ensureOpen();
        dropStale();
    }

    // Loaded music files stay for the next output. musicPausedByAll stays as well, so a later
    // resumeAll() still puts the channel back to Playing.
    void dropStale() {
        if (generation == AudioDevice::generation()) return;
        generation = AudioDevice::generation();
        effects.clear();
        effectsPausedByAll.clear();
        effectFiles.clear();
        musicVoice.reset();  // the channel keeps its state, silently
    }

    // Music that reached its end by itself is over.
    void syncMusic() {
        dropStale();
        // Without a voice there is no end to notice: the music counts as playing until the game
        // changes it.
        if (music == Music::Playing && musicVoice && musicVoice->state() == Voice::State::Stopped) {
            music = Music::Stopped;
            musicVoice.reset();
        }
    }

    // Ended effects remain in the table until this runs; paused ones are kept, as they can still
    // be resumed.
    void dropFinishedEffects() {
        dropStale();
        std::erase_if(effects, [](auto& entry) { return entry.second.voice->state() == Voice::State::Stopped; });
    }

    const std::shared_ptr<const audio::EncodedSound>& musicFile(std::string_view path) {
        std::string key(path);
        auto found = musicFiles.find(key);
        if (found == musicFiles.end()) found = musicFiles.emplace(key, audio::loadEncodedSound(path)).first;
        return found->second;
    }

    const std::shared_ptr<audio::SoundBuffer>& effectFile(std::string_view path) {
        std::string key(path);
        auto found = effectFiles.find(key);
        if (found == effectFiles.end()) found = effectFiles.emplace(key, audio::loadSoundBuffer(path)).first;
        return found->second;
    }

    Effect* effect(unsigned id) {
        dropStale();
        auto found = effects.find(id);
        return found == effects.end() ? nullptr : &found->second;
    }
};

SimpleAudioEngine::SimpleAudioEngine() : _impl(std::make_unique<Impl>()) {}

SimpleAudioEngine::~SimpleAudioEngine() {
    // The device's feeder may briefly hold a reference to the music's voice, so letting go of it
    // here might not silence it at once.
    if (_impl->musicVoice) _impl->musicVoice->stop();
    for (auto& [id, effect] : _impl->effects) effect.voice->stop();
}

// A pointer from here is good until end(), after which the next call makes a new engine.
SimpleAudioEngine* SimpleAudioEngine::getInstance() {
    if (!gInstance) gInstance = new SimpleAudioEngine();
    return gInstance;
}

void SimpleAudioEngine::end() { delete std::exchange(gInstance, nullptr); }

// ---- music ---------------------------------------------------------------------

void SimpleAudioEngine::preloadBackgroundMusic(std::string_view path) { _impl->musicFile(path); }

void SimpleAudioEngine::playBackgroundMusic(std::string_view path, bool loop) {
    Impl& d = *_impl;
    d.prepare();
    if (d.musicVoice) d.musicVoice->stop();
    d.musicVoice.reset();
    d.musicPausedByAll = false;
    const auto& sound = d.musicFile(path);
    if (!sound) {
        d.music = Impl::Music::Stopped;
        d.musicPath.clear();
        return;
    }
    d.musicPath = std::string(path);
    // Set before the voice is made, so that the channel counts as playing even when no voice comes
    // back.
    d.music = Impl::Music::Playing;
    d.musicVoice = Voice::fromStream(sound, loop);
    if (!d.musicVoice) return;
    d.musicVoice->setGain(d.musicVolume);
    AudioDevice::addVoice(d.musicVoice);
    d.musicVoice->play();
}

void SimpleAudioEngine::stopBackgroundMusic() {
    Impl& d = *_impl;
    d.dropStale();
    if (d.musicVoice) d.musicVoice->stop();
    d.musicVoice.reset();
    d.music = Impl::Music::Stopped;
    d.musicPausedByAll = false;
}

void SimpleAudioEngine::pauseBackgroundMusic() {
    Impl& d = *_impl;
    // Without this, music that had already ended would turn Paused, and a later resume would
    // report it as playing.
    d.syncMusic();
    if (d.music != Impl::Music::Playing) return;
    if (d.musicVoice) d.musicVoice->pause();
    d.music = Impl::Music::Paused;
}

void SimpleAudioEngine::resumeBackgroundMusic() {
    Impl& d = *_impl;
    d.syncMusic();
    if (d.music != Impl::Music::Paused) return;
    if (d.musicVoice) d.musicVoice->resume();
    d.music = Impl::Music::Playing;
    // Otherwise pauseAll, resume, pause, resumeAll would start music that the game had paused
    // itself in between.
    d.musicPausedByAll = false;
}

void SimpleAudioEngine::rewindBackgroundMusic() {
    Impl& d = *_impl;
    d.syncMusic();
    // Music that has ended stays so; paused music goes back to Playing.
    if (d.music == Impl::Music::Stopped) return;
    if (d.musicVoice) d.musicVoice->rewind();
    d.music = Impl::Music::Playing;
    d.musicPausedByAll = false;
}

bool SimpleAudioEngine::isBackgroundMusicPlaying() {
    _impl->syncMusic();
    return _impl->music == Impl::Music::Playing;
}

std::string SimpleAudioEngine::getCurrentMusicPath() {
    _impl->syncMusic();
    return _impl->music == Impl::Music::Stopped ? std::string() : _impl->musicPath;
}

float SimpleAudioEngine::getBackgroundMusicVolume() const { return _impl->musicVolume; }

void SimpleAudioEngine::setBackgroundMusicVolume(float volume) {
    Impl& d = *_impl;
    d.dropStale();
    d.musicVolume = std::clamp(volume, 0.0f, 1.0f);
    if (d.musicVoice) d.musicVoice->setGain(d.musicVolume);
}

// ---- effects ---------------------------------------------------------------------

unsigned SimpleAudioEngine::playEffect(std::string_view path, bool loop, float pitch, float pan, float gain) {
    Impl& d = *_impl;
    d.prepare();
    // Keeps the table from growing with effects that have ended.
    d.dropFinishedEffects();
    std::shared_ptr<Voice> voice = Voice::fromBuffer(d.effectFile(path), loop);
    if (!voice) return kNoSound;
    voice->setPitch(pitch);
    voice->setPan(pan);
    voice->setGain(gain * d.effectsVolume);
    voice->play();
    unsigned id = d.nextId++;
    if (d.nextId == kNoSound) d.nextId = 1;
    d.effects[id] = {std::move(voice), gain};
    return id;
}

void SimpleAudioEngine::pauseEffect(unsigned soundId) {
    if (Impl::Effect* effect = _impl->effect(soundId)) effect->voice->pause();
}

void SimpleAudioEngine::resumeEffect(unsigned soundId) {
    if (Impl::Effect* effect = _impl->effect(soundId)) effect->voice->resume();
}

void SimpleAudioEngine::stopEffect(unsigned soundId) {
    if (Impl::Effect* effect = _impl->effect(soundId)) {
        effect->voice->stop();
        _impl->effects.erase(soundId);
    }
}

void SimpleAudioEngine::preloadEffect(std::string_view path) {
    // Buffers are kept for one output only, so it is opened first; a buffer made earlier would be
    // dropped by the first play.
    _impl->prepare();
    _impl->effectFile(path);
}

void SimpleAudioEngine::unloadEffect(std::string_view path) {
    Impl& d = *_impl;
    d.dropStale();
    // A buffer cannot go while a source still plays it.
    std::erase_if(d.effects, [&](auto& entry) {
        if (entry.second.voice->path() != path) return false;
        entry.second.voice->stop();
        return true;
    });
    // The next play or preload of this path loads the file again, also when it had failed before.
    d.effectFiles.erase(std::string(path));
}

float SimpleAudioEngine::getEffectsVolume() const { return _impl->effectsVolume; }

void SimpleAudioEngine::setEffectsVolume(float volume) {
    Impl& d = *_impl;
    d.dropStale();
    d.effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    // Worked out from the effect's own stored gain: 0.8 at a volume of 0.5 gives 0.4, and setting
    // the volume back to 1 gives 0.8 again.
    for (auto& [id, effect] : d.effects) effect.voice->setGain(effect.gain * d.effectsVolume);
}

std::size_t SimpleAudioEngine::playingEffectCount() {
    _impl->dropFinishedEffects();
    return std::size_t(std::count_if(_impl->effects.begin(), _impl->effects.end(),
                                     [](auto& entry) { return entry.second.voice->state() == Voice::State::Playing; }));
}

// ---- everything ------------------------------------------------------------------

void SimpleAudioEngine::pauseAll() {
    Impl& d = *_impl;
    d.syncMusic();
    if (d.music == Impl::Music::Playing) {
        pauseBackgroundMusic();
        // A second pauseAll() finds the music Paused and leaves this flag set; music the game
        // paused itself does not set it.
        d.musicPausedByAll = true;
    }
    d.dropFinishedEffects();
    for (auto& [id, effect] : d.effects) {
        // Paused effects are skipped, so a second call lists none twice.
        if (effect.voice->state() != Voice::State::Playing) continue;
        effect.voice->pause();
        d.effectsPausedByAll.push_back(id);
    }
}

void SimpleAudioEngine::resumeAll() {
    Impl& d = *_impl;
    d.syncMusic();
    if (d.musicPausedByAll) resumeBackgroundMusic();
    d.musicPausedByAll = false;
    // The list is taken out before the loop, since effect() may clear it through dropStale();
    // effects gone meanwhile are skipped.
    for (unsigned id : std::exchange(d.effectsPausedByAll, {}))
        if (Impl::Effect* effect = d.effect(id)) effect->voice->resume();
}

}  // namespace hz
