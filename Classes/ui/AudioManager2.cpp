/*
 * Plays each sound through an engine that hands back an id, and files that id under effects or
 * music so that later volume, pause and stop calls can reach it. A play call starts the sound,
 * lists its id, then sets a finish callback that takes the id out again. When a piece of music
 * ends, the callback also starts the loop waiting in _loopName, which is how an introduction leads
 * into its loop. One mutex guards the lists and that name; it is not recursive, so a method
 * holding it must not call another that locks.
 */
#include "ui/AudioManager2.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "audio/AudioEngine.h"

namespace {
// Guards both id lists and the loop name, in every manager.
std::mutex gListsMutex;

// An id that is not listed is no error, which lets playLoopBGM pass kInvalidId through
// musicFinished.
void eraseId(std::vector<unsigned>& ids, unsigned id) { std::erase(ids, id); }
}  // namespace

AudioManager2* AudioManager2::getInstance() {
    // Initialised once even if two threads ask first together. Only the pointer is static, so
    // program exit does not run the object's destructor.
    static AudioManager2* instance = new AudioManager2();
    return instance;
}

AudioManager2::AudioManager2() = default;

AudioManager2::~AudioManager2() {
    {
        std::lock_guard lock(gListsMutex);
        _effects.clear();
        _music.clear();
    }
    hz::AudioEngine::end();
}

bool AudioManager2::getMute() const { return _mute; }

void AudioManager2::setMute(bool mute) { _mute = mute; }

// With the default members, the name "hiba_20" gives "sounds/android/hiba_20.ogg".
std::string AudioManager2::soundPath(std::string_view name) const {
    std::string path = "sounds/" + _platformDirectory;
    path += name;
    path += _extension;
    return path;
}

unsigned AudioManager2::playSE(std::string_view name, bool loop, float, float, float) {
    // A muted sound is still started and listed, at volume 0.
    float volume = _mute ? 0.0f : _volumeSE;
    unsigned id = hz::AudioEngine::play2d(soundPath(name), loop, volume);
    // A sound that did not start is neither listed nor given a callback.
    if (id == hz::AudioEngine::kInvalidId) return id;
    hz::AudioEngine::setVolume(id, volume);
    {
        // The id is listed before the callback is set: in the other order, a sound ending in
        // between would be erased first and then listed for good.
        std::lock_guard lock(gListsMutex);
        _effects.push_back(id);
    }
    hz::AudioEngine::setFinishCallback(id, [this](unsigned finished, const std::string&) { effectFinished(finished); });
    return id;
}

unsigned AudioManager2::playBGM(std::string_view name, bool loop, float, float, float) {
    float volume = _mute ? 0.0f : _volumeBGM;
    unsigned id = hz::AudioEngine::play2d(soundPath(name), loop, volume);
    if (id == hz::AudioEngine::kInvalidId) return id;
    hz::AudioEngine::setVolume(id, volume);
    {
        std::lock_guard lock(gListsMutex);
        _music.push_back(id);
    }
    hz::AudioEngine::setFinishCallback(id, [this](unsigned finished, const std::string&) { musicFinished(finished); });
    return id;
}

void AudioManager2::playLoopBGM(std::string_view intro, std::string_view loop) {
    {
        std::lock_guard lock(gListsMutex);
        // Stored before the introduction starts, so that its finish callback finds the name
        // however soon it comes.
        _loopName = std::string(loop);
    }
    if (playBGM(intro, false, 1.0f, 0.0f, 1.0f) != hz::AudioEngine::kInvalidId) return;
    // An introduction that cannot play never finishes: go on to the loop.
    musicFinished(hz::AudioEngine::kInvalidId);
}

void AudioManager2::effectFinished(unsigned id) {
    std::lock_guard lock(gListsMutex);
    eraseId(_effects, id);
}

void AudioManager2::musicFinished(unsigned id) {
    std::string loop;
    {
        std::lock_guard lock(gListsMutex);
        eraseId(_music, id);
        // Taking the name also empties it, so the loop is started once and nothing follows when
        // the loop itself ends.
        loop = std::exchange(_loopName, {});
    }
    // Outside the locked scope because playBGM locks the same mutex and would otherwise wait for
    // itself.
    if (!loop.empty()) playBGM(loop, true, 1.0f, 0.0f, 1.0f);
}

void AudioManager2::setSEVolume(float volume) {
    // The wanted volume is kept even while muted, when the playing sounds are given 0.
    _volumeSE = volume;
    std::lock_guard lock(gListsMutex);
    for (unsigned id : _effects) hz::AudioEngine::setVolume(id, _mute ? 0.0f : volume);
}

void AudioManager2::setBGMVolume(float volume) {
    _volumeBGM = volume;
    std::lock_guard lock(gListsMutex);
    for (unsigned id : _music) hz::AudioEngine::setVolume(id, _mute ? 0.0f : volume);
}

void AudioManager2::pauseSE() {
    std::lock_guard lock(gListsMutex);
    for (unsigned id : _effects) hz::AudioEngine::pause(id);
}

void AudioManager2::resumeSE() {
    std::lock_guard lock(gListsMutex);
    for (unsigned id : _effects) hz::AudioEngine::resume(id);
}

// A stopped sound never reports its end, so it leaves its list here.
void AudioManager2::stopSE() {
    std::lock_guard lock(gListsMutex);
    for (unsigned id : _effects) hz::AudioEngine::stop(id);
    _effects.clear();
}

void AudioManager2::pauseBGM() {
    std::lock_guard lock(gListsMutex);
    for (unsigned id : _music) hz::AudioEngine::pause(id);
}

void AudioManager2::resumeBGM() {
    std::lock_guard lock(gListsMutex);
    for (unsigned id : _music) hz::AudioEngine::resume(id);
}

// The loop that was to follow a stopped introduction is dropped with it.
void AudioManager2::stopBGM() {
    std::lock_guard lock(gListsMutex);
    for (unsigned id : _music) hz::AudioEngine::stop(id);
    _music.clear();
    _loopName.clear();
}

void AudioManager2::pauseAudioManager() { hz::AudioEngine::pauseAll(); }

void AudioManager2::resumeAudioManager() { hz::AudioEngine::resumeAll(); }

std::vector<unsigned> AudioManager2::playingEffects() const {
    std::lock_guard lock(gListsMutex);
    // The list is copied under the lock, so the caller can walk it while sounds come and go.
    return _effects;
}

std::vector<unsigned> AudioManager2::playingMusic() const {
    std::lock_guard lock(gListsMutex);
    return _music;
}
