// The game's one sound manager. Every screen plays its music and effects
// through it by a short sound name, which it turns into a file path
// ("sounds/" + platform folder + name + extension) for the simple audio
// engine. It also pauses and resumes all sound when the application goes to
// the background and comes back.
//
// The mute flag only changes what the two volume getters report; it does not
// silence anything. Game thread only.
#pragma once

#include <string>
#include <string_view>

#include "core/Object.h"

class AudioManager : public hz::Object {
public:
    // The one manager, made on first use and kept for the whole run.
    static AudioManager* getInstance();
    static AudioManager* create();

    AudioManager();
    ~AudioManager() override;
    bool init() { return true; }

    virtual bool getMute() const { return _mute; }
    virtual void setMute(bool mute) { _mute = mute; }

    // Callers play every effect with (false, 1.0, 0.0, 1.0) and keep no id.
    unsigned playSE(std::string_view name, bool loop, float pitch, float pan, float gain);
    // New music replaces what played.
    void playBGM(std::string_view name, bool loop);
    // Stops the music and keeps its data loaded.
    void stopBGM();
    void pauseBGM();
    void resumeBGM();
    void rewindBGM();

    void pauseSE(unsigned soundId);
    void resumeSE(unsigned soundId);
    void stopSE(unsigned soundId);
    void preloadSE(std::string_view name);
    void unloadSE(std::string_view name);
    void preloadBGM(std::string_view name);

    // The background music, then every effect.
    void pauseAudioManager();
    void resumeAudioManager();

    // `volume` from 0.0 to 1.0, stored and given to the engine.
    void setVolume_SE(float volume);
    void setVolume_BGM(float volume);
    // 0.0 while muted, else the engine's volume.
    float getVolume_SE() const;
    float getVolume_BGM() const;

    // The file that the sound `name` plays.
    std::string soundPath(std::string_view name) const;

private:
    bool _mute = false;
    std::string _platformDirectory;
    std::string _extension;
    float _volumeSE = 1.0f;
    float _volumeBGM = 1.0f;
};
