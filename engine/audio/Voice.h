// One sound playing on one OpenAL source: a whole decoded buffer, or a
// stream decoded from memory into a short queue of buffers that the device's
// feeder keeps full. A voice knows its own state (playing, paused, stopped)
// and notices when it reaches its end by itself.
//
// A voice is used from the game thread and fed from the feeder, so every
// operation takes its lock. Internal to engine/audio.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "audio/Sound.h"

namespace hz::audio {

class Voice {
public:
    enum class State { Playing, Paused, Stopped };

    // Null when no sound can be heard or no source can be had.
    static std::shared_ptr<Voice> fromBuffer(std::shared_ptr<SoundBuffer> buffer, bool loop);
    static std::shared_ptr<Voice> fromStream(std::shared_ptr<const EncodedSound> sound, bool loop);
    ~Voice();
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    // Called once, from whichever thread notices, when the voice reached its
    // end by itself (never after stop()). Set before play().
    void setEndHandler(std::function<void()> handler) { _onEnd = std::move(handler); }

    void play();
    void pause();
    void resume();
    void stop();
    // Back to the start, playing.
    void rewind();
    void setGain(float gain);
    void setPitch(float pitch);
    // -1 is all left, 1 all right.
    void setPan(float pan);

    State state();
    const std::string& path() const { return _path; }

    // Tops up the stream's queue and looks for the end; the device calls it.
    void feed();

private:
    static constexpr int kStreamBuffers = 4;
    static constexpr long kStreamFrames = 4096;

    Voice() = default;
    bool makeSource();
    // With the lock held.
    void refillLocked();
    // True when the end was reached just now.
    bool noticeEndLocked();
    bool fillAndQueueLocked(unsigned buffer);
    void clearQueueLocked();
    // A stream from its start again: the queue emptied and every buffer filled.
    void restartStreamLocked();
    bool usable() const;
    void reportEnd(bool ended);

    std::mutex _mutex;
    std::string _path;
    std::uint32_t _generation = 0;
    unsigned _source = 0;
    bool _loop = false;
    State _state = State::Stopped;

    std::shared_ptr<SoundBuffer> _buffer;  // a whole sound
    std::unique_ptr<Decoder> _decoder;     // or a stream
    std::array<unsigned, kStreamBuffers> _streamBuffers{};
    bool _streamDone = false;  // everything decoded is queued
    std::function<void()> _onEnd;
};

}  // namespace hz::audio
