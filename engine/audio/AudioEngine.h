// The newer audio engine: every sound it plays has its own id, its own volume
// and an optional finish callback. Sounds of up to ten seconds are decoded
// whole (once per path), longer ones are streamed like music.
//
// A finish callback runs on the game thread, in a frame after the sound
// ended by itself; never for a sound that was stopped, and never after the
// engine ended. Once it ran, the id is gone.
//
// A missing or damaged file is reported once as a missing asset and plays
// nothing; so does every play without a sound output. Such a play returns
// kInvalidId. Game thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace hz {

class AudioEngine {
public:
    static constexpr unsigned kInvalidId = 0;
    // Sounds longer than this are streamed.
    static constexpr double kStreamAboveSeconds = 10;

    enum class State { None, Playing, Paused };  // None: unknown, ended or stopped
    using FinishCallback = std::function<void(unsigned id, const std::string& path)>;

    static unsigned play2d(std::string_view path, bool loop = false, float volume = 1);
    static void setVolume(unsigned id, float volume);
    static float getVolume(unsigned id);
    static State getState(unsigned id);
    static void pause(unsigned id);
    static void resume(unsigned id);
    static void stop(unsigned id);
    static void setFinishCallback(unsigned id, FinishCallback callback);

    // Pauses every playing sound; resumeAll resumes only what pauseAll paused.
    static void pauseAll();
    static void resumeAll();
    static void stopAll();

    // Stops everything and drops every loaded file; callbacks still queued
    // are dropped too. The next play starts afresh.
    static void end();
};

}  // namespace hz
