// A second sound manager on the newer audio engine, where every playing
// sound has its own id, volume and finish callback. It keeps the ids of the
// effects and of the music that play, so that volumes and pauses reach each
// of them, and can play music after an introduction that plays once.
// Nothing in the game makes it yet; sound paths follow AudioManager's rule.
//
// Finish callbacks may come from another thread in other audio engines, so
// the id lists are guarded by one lock, never held while a callback runs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class AudioManager2 final {
public:
    static AudioManager2* getInstance();

    virtual bool getMute() const;
    virtual void setMute(bool mute);

    // The newer engine has no pitch or pan; both, and the gain, are ignored.
    // The sound plays at the effects or music volume (0.0 while muted).
    unsigned playSE(std::string_view name, bool loop, float pitch, float pan, float gain);
    unsigned playBGM(std::string_view name, bool loop, float pitch, float pan, float gain);
    // Plays `intro` once, then `loop` looping.
    void playLoopBGM(std::string_view intro, std::string_view loop);

    // Each applies to every sound in its list.
    void setSEVolume(float volume);
    void setBGMVolume(float volume);
    void pauseSE();
    void resumeSE();
    void stopSE();
    void pauseBGM();
    void resumeBGM();
    void stopBGM();
    void preloadSE(std::string_view) {}
    void preloadBGM(std::string_view) {}

    // Every sound of the engine.
    void pauseAudioManager();
    void resumeAudioManager();

    // For the tests: the ids in each list.
    std::vector<unsigned> playingEffects() const;
    std::vector<unsigned> playingMusic() const;

    AudioManager2();
    ~AudioManager2();
    AudioManager2(const AudioManager2&) = delete;
    AudioManager2& operator=(const AudioManager2&) = delete;

private:
    std::string soundPath(std::string_view name) const;
    void effectFinished(unsigned id);
    void musicFinished(unsigned id);

    bool _mute = false;
    std::string _platformDirectory = "android/";
    std::string _extension = ".ogg";
    float _volumeSE = 1.0f;
    float _volumeBGM = 1.0f;
    std::vector<unsigned> _effects;
    std::vector<unsigned> _music;
    std::string _loopName;
};
