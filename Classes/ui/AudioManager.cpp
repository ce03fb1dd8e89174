/*
 * Builds a file path from a bare sound name and passes the request to the one shared sound engine,
 * which does the playing. Music calls take no id, while effects are handled through the number
 * that playSE returns. Volumes are kept here as well as in the engine, and the mute flag affects
 * only what the volume getters report.
 */
#include "ui/AudioManager.h"

#include "audio/SimpleAudioEngine.h"

namespace {
hz::SimpleAudioEngine& engine() { return *hz::SimpleAudioEngine::getInstance(); }
}  // namespace

AudioManager* AudioManager::getInstance() {
    // Held for the whole run and never let go.
    static auto* instance = new hz::Handle<AudioManager>(create());
    return instance->get();
}

AudioManager* AudioManager::create() { return hz::create<AudioManager>(); }

// Goes through the setters so that the engine and the two volume fields both start at full volume.
AudioManager::AudioManager() : _platformDirectory("android/"), _extension(".ogg") {
    setVolume_SE(1.0f);
    setVolume_BGM(1.0f);
    _mute = false;
}

// Ends the engine that all instances share, so destroying any one of them ends sound for the
// others too.
AudioManager::~AudioManager() { hz::SimpleAudioEngine::end(); }

// The name carries neither folder nor extension: "tap" becomes "sounds/android/tap.ogg".
std::string AudioManager::soundPath(std::string_view name) const {
    std::string path = "sounds/" + _platformDirectory;
    path += name;
    path += _extension;
    return path;
}

// Keep the returned id: pauseSE, resumeSE and stopSE take it, not the name.
unsigned AudioManager::playSE(std::string_view name, bool loop, float pitch, float pan, float gain) {
    return engine().playEffect(soundPath(name), loop, pitch, pan, gain);
}

void AudioManager::playBGM(std::string_view name, bool loop) { engine().playBackgroundMusic(soundPath(name), loop); }

void AudioManager::stopBGM() { engine().stopBackgroundMusic(); }

void AudioManager::pauseBGM() { engine().pauseBackgroundMusic(); }

void AudioManager::resumeBGM() { engine().resumeBackgroundMusic(); }

void AudioManager::rewindBGM() { engine().rewindBackgroundMusic(); }

void AudioManager::pauseSE(unsigned soundId) { engine().pauseEffect(soundId); }

void AudioManager::resumeSE(unsigned soundId) { engine().resumeEffect(soundId); }

void AudioManager::stopSE(unsigned soundId) { engine().stopEffect(soundId); }

void AudioManager::preloadSE(std::string_view name) { engine().preloadEffect(soundPath(name)); }

void AudioManager::unloadSE(std::string_view name) { engine().unloadEffect(soundPath(name)); }

void AudioManager::preloadBGM(std::string_view name) { engine().preloadBackgroundMusic(soundPath(name)); }

// The engine remembers what it paused, so coming back resumes only that.
void AudioManager::pauseAudioManager() { engine().pauseAll(); }

void AudioManager::resumeAudioManager() { engine().resumeAll(); }

void AudioManager::setVolume_SE(float volume) {
    _volumeSE = volume;
    engine().setEffectsVolume(volume);
}

void AudioManager::setVolume_BGM(float volume) {
    _volumeBGM = volume;
    engine().setBackgroundMusicVolume(volume);
}

// Reads the engine's value rather than _volumeSE; muting yields 0 here but leaves the engine's
// volume as it was.
float AudioManager::getVolume_SE() const { return _mute ? 0.0f : engine().getEffectsVolume(); }

float AudioManager::getVolume_BGM() const { return _mute ? 0.0f : engine().getBackgroundMusicVolume(); }
