/*
 * Plays a sound through an OpenAL source, either with one whole buffer attached or with a stream
 * whose four buffers are refilled in turn. The controls share `_mutex` with feed, and the methods
 * named Locked expect it to be held already. A stream is filled on play, then feed replaces played
 * buffers until the decoder has no more, and noticeEndLocked turns the stopped source into the
 * Stopped state. The end handler runs after the lock is released.
 */
#include "audio/Voice.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/AudioDevice.h"
#include "core/MissingAssets.h"

namespace hz::audio {

bool Voice::makeSource() {
    if (!AudioDevice::isAvailable()) return false;
    _generation = AudioDevice::generation();
    alGetError();
    alGenSources(1, &_source);
    if (alGetError() != AL_NO_ERROR) {
        _source = 0;
        return false;
    }
    // The position is relative to the listener, so the sound stays in front and setPan works
    // wherever the listener is.
    alSourcei(_source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(_source, AL_POSITION, 0, 0, -1);
    return true;
}

std::shared_ptr<Voice> Voice::fromBuffer(std::shared_ptr<SoundBuffer> buffer, bool loop) {
    if (!buffer || !buffer->name()) return nullptr;
    std::shared_ptr<Voice> voice(new Voice());
    if (!voice->makeSource()) return nullptr;
    voice->_path = buffer->sound().path;
    voice->_loop = loop;
    // Holding the buffer keeps its name alive while the source uses it; the destructor detaches it
    // before this reference goes.
    voice->_buffer = std::move(buffer);
    alSourcei(voice->_source, AL_BUFFER, ALint(voice->_buffer->name()));
    alSourcei(voice->_source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    return voice;
}

std::shared_ptr<Voice> Voice::fromStream(std::shared_ptr<const EncodedSound> sound, bool loop) {
    if (!sound) return nullptr;
    std::shared_ptr<Voice> voice(new Voice());
    if (!voice->makeSource()) return nullptr;
    voice->_path = sound->path;
    voice->_loop = loop;
    voice->_decoder = std::make_unique<Decoder>(std::move(sound));
    alGetError();
    alGenBuffers(kStreamBuffers, voice->_streamBuffers.data());
    if (alGetError() != AL_NO_ERROR || !voice->_decoder->isOpen()) {
        voice->_streamBuffers.fill(0);
        return nullptr;
    }
    return voice;
}

// OpenAL refuses to delete a buffer still attached to a source, so the source is emptied and
// deleted first.
Voice::~Voice() {
    if (!usable()) return;
    alSourceStop(_source);
    alSourcei(_source, AL_BUFFER, 0);
    alDeleteSources(1, &_source);
    if (_streamBuffers[0]) alDeleteBuffers(kStreamBuffers, _streamBuffers.data());
}

// After the output was closed every name the voice holds is meaningless.
bool Voice::usable() const { return _source && _generation == AudioDevice::generation(); }

// Must be called without the lock: the mutex is not recursive, and a handler that calls back into
// this voice would deadlock.
void Voice::reportEnd(bool ended) {
    if (ended && _onEnd) _onEnd();
}

// Fills one buffer with up to 4096 frames and queues it; false when there was nothing to queue. A
// loop is joined inside the buffer: a sound of 1000 frames goes in four times, followed by its
// first 96 frames. When the data ends or breaks, what was decoded so far is still queued, and
// `_streamDone` refuses later calls until clearQueueLocked resets it.
bool Voice::fillAndQueueLocked(unsigned buffer) {
    if (_streamDone) return false;
    const int channels = _decoder->channels();
    std::vector<std::int16_t> samples(std::size_t(kStreamFrames * channels));
    long filled = 0;
    bool rewound = false;
    while (filled < kStreamFrames) {
        long got = _decoder->read(samples.data() + filled * channels, kStreamFrames - filled);
        if (got > 0) {
            filled += got;
            rewound = false;
            continue;
        }
        if (got < 0) MissingAssets::report(_path, "the sound data is damaged part of the way in");
        // A loop starts over, unless the start gives nothing either.
        if (got == 0 && _loop && !rewound && _decoder->rewind()) {
            rewound = true;
            continue;
        }
        _streamDone = true;
        break;
    }
    if (filled == 0) return false;
    alBufferData(buffer, formatFor(channels), samples.data(), ALsizei(filled * channels * sizeof(std::int16_t)),
                 _decoder->sampleRate());
    alSourceQueueBuffers(_source, 1, &buffer);
    return true;
}

// The source is stopped first because OpenAL does not let a playing source change its buffer.
void Voice::clearQueueLocked() {
    alSourceStop(_source);
    alSourcei(_source, AL_BUFFER, 0);  // unqueues everything
    _streamDone = false;
    _decoder->rewind();
}

void Voice::restartStreamLocked() {
    clearQueueLocked();
    for (unsigned buffer : _streamBuffers) fillAndQueueLocked(buffer);
}

void Voice::play() {
    std::lock_guard lock(_mutex);
    if (!usable()) return;
    if (_decoder) restartStreamLocked();
    alSourcePlay(_source);
    _state = State::Playing;
}

void Voice::pause() {
    bool ended = false;
    {
        std::lock_guard lock(_mutex);
        if (_state != State::Playing) return;
        // One that ran out just before is over, not paused.
        ended = noticeEndLocked();
        if (!ended) {
            if (usable()) alSourcePause(_source);
            _state = State::Paused;
        }
    }
    reportEnd(ended);
}

void Voice::resume() {
    std::lock_guard lock(_mutex);
    if (_state != State::Paused) return;
    if (usable()) alSourcePlay(_source);
    _state = State::Playing;
}

void Voice::stop() {
    std::lock_guard lock(_mutex);
    // Set before the output is checked, so the voice counts as stopped even when its source is
    // gone, and noticeEndLocked finds no end to report.
    _state = State::Stopped;
    if (!usable()) return;
    if (_decoder)
        clearQueueLocked();
    else
        alSourceStop(_source);
}

void Voice::rewind() {
    std::lock_guard lock(_mutex);
    if (!usable()) return;
    if (_decoder)
        restartStreamLocked();
    else
        alSourceRewind(_source);
    alSourcePlay(_source);
    _state = State::Playing;
}

void Voice::setGain(float gain) {
    std::lock_guard lock(_mutex);
    if (usable()) alSourcef(_source, AL_GAIN, std::max(gain, 0.0f));
}

void Voice::setPitch(float pitch) {
    std::lock_guard lock(_mutex);
    // OpenAL takes only a pitch above zero, so 0 becomes 0.01.
    if (usable()) alSourcef(_source, AL_PITCH, std::clamp(pitch, 0.01f, 16.0f));
}

void Voice::setPan(float pan) {
    std::lock_guard lock(_mutex);
    if (!usable()) return;
    // A point on the unit circle in front of the listener; only mono sounds
    // are placed, stereo ones keep their own channels.
    float x = std::clamp(pan, -1.0f, 1.0f);
    // Pan 0.6 gives (0.6, 0, -0.8): the distance stays 1, so panning does not make the sound
    // fainter by moving it away.
    alSource3f(_source, AL_POSITION, x, 0, -std::sqrt(1 - x * x));
}

Voice::State Voice::state() {
    bool ended = false;
    State state;
    {
        std::lock_guard lock(_mutex);
        if (_state == State::Playing) ended = noticeEndLocked();
        state = _state;
    }
    reportEnd(ended);
    return state;
}

bool Voice::noticeEndLocked() {
    // A lost or closed output stops every source; that is not an end.
    if (_state != State::Playing || !usable() || !AudioDevice::isAvailable()) return false;
    ALint sourceState = AL_STOPPED;
    alGetSourcei(_source, AL_SOURCE_STATE, &sourceState);
    if (sourceState != AL_STOPPED) return false;
    // A stream's source also stops when its queue runs dry, so the end counts only once the
    // decoder is done and no queued buffer is left unplayed.
    if (_decoder) {
        ALint queued = 0, processed = 0;
        alGetSourcei(_source, AL_BUFFERS_QUEUED, &queued);
        alGetSourcei(_source, AL_BUFFERS_PROCESSED, &processed);
        if (!_streamDone || queued > processed) return false;  // starved: the feeder restarts it
    }
    _state = State::Stopped;
    return true;
}

// Four buffers of 4096 frames are 16384 frames, about 0.37 seconds at 44100 Hz and pitch 1, which
// is how late a refill may come before the sound breaks off.
void Voice::refillLocked() {
    if (!_decoder || _state != State::Playing) return;
    ALint processed = 0;
    alGetSourcei(_source, AL_BUFFERS_PROCESSED, &processed);
    // Only fresh samples justify a restart; a source that stopped on old buffers would otherwise
    // play them again.
    bool queuedMore = false;
    while (processed-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(_source, 1, &buffer);
        queuedMore |= fillAndQueueLocked(buffer);
    }
    ALint sourceState = AL_STOPPED;
    alGetSourcei(_source, AL_SOURCE_STATE, &sourceState);
    ALint queued = 0;
    alGetSourcei(_source, AL_BUFFERS_QUEUED, &queued);
    // The queue ran dry before it was topped up: start again where it is.
    if (sourceState == AL_STOPPED && queued > 0 && queuedMore) alSourcePlay(_source);
}

void Voice::feed() {
    bool ended = false;
    {
        std::lock_guard lock(_mutex);
        if (_state != State::Playing || !usable() || !AudioDevice::isAvailable()) return;
        // Refilling comes first because it may find the stream exhausted, and the end can then be
        // noticed in the same pass.
        refillLocked();
        ended = noticeEndLocked();
    }
    reportEnd(ended);
}

}  // namespace hz::audio
