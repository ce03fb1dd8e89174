// The simple audio engine: one music channel and any number of sound
// effects, each effect known by the id its play returned.
//
// Effects are decoded whole into memory, once per path, on their first play
// or preload. Music is streamed: the file's bytes are read once and decoded a
// fraction of a second ahead while it plays, off the game thread.
//
// Paths go through FileUtils' search paths. A missing or damaged file is
// reported once as a missing asset and plays nothing. Without a sound output
// effects play nothing (their play returns 0), while the music channel keeps
// its state and path as asked. Game thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace hz {

class SimpleAudioEngine {
public:
    // No sound: what an effect's play returns when nothing plays.
    static constexpr unsigned kNoSound = 0;

    // Made on first use; making it does not open the sound output yet.
    static SimpleAudioEngine* getInstance();
    // Stops every sound and drops every loaded file and the engine itself.
    static void end();

    // ---- music ---------------------------------------------------------------
    // Reads the file ahead of its first play.
    void preloadBackgroundMusic(std::string_view path);
    // Plays `path` from its start in place of what played.
    void playBackgroundMusic(std::string_view path, bool loop = false);
    // Stops the music; its file stays loaded.
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // Restarts playing or paused music from its start, playing.
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying();
    // The music playing or paused, as it was named; empty when none.
    std::string getCurrentMusicPath();
    float getBackgroundMusicVolume() const;
    void setBackgroundMusicVolume(float volume);

    // ---- effects ---------------------------------------------------------------
    // `pitch` 1 is as recorded, `pan` -1 left to 1 right (mono files only),
    // `gain` scales the effects volume. kNoSound when nothing plays.
    unsigned playEffect(std::string_view path, bool loop = false, float pitch = 1, float pan = 0, float gain = 1);
    void pauseEffect(unsigned soundId);
    void resumeEffect(unsigned soundId);
    void stopEffect(unsigned soundId);
    // Decodes the file ahead of its first play, or forgets it (stopping the
    // effects that play it).
    void preloadEffect(std::string_view path);
    void unloadEffect(std::string_view path);
    float getEffectsVolume() const;
    void setEffectsVolume(float volume);
    // Effects playing right now.
    std::size_t playingEffectCount();

    // ---- everything ----------------------------------------------------------
    // Pauses the music, then every effect; resumeAll resumes only what
    // pauseAll paused, in the same order.
    void pauseAll();
    void resumeAll();

    ~SimpleAudioEngine();

private:
    SimpleAudioEngine();
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace hz
