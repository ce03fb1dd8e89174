// Sound files as the audio engines use them. A file is read once through the
// search paths and kept as its encoded bytes; a short sound is decoded whole
// into one OpenAL buffer, a long one is decoded a piece at a time from those
// bytes while it plays, so that nothing touches the disk once it started.
//
// Internal to engine/audio: the game uses SimpleAudioEngine or AudioEngine.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hz::audio {

// The bytes of one sound file and what its header says.
struct EncodedSound {
    std::string path;  // as the game named it
    std::vector<std::uint8_t> bytes;
    int channels = 0;  // 1 or 2
    int sampleRate = 0;
    std::int64_t frames = 0;

    double seconds() const { return sampleRate > 0 ? double(frames) / sampleRate : 0; }
};

// Reads and checks the file `path` names. Null when it is missing, damaged or
// not a sound we can play; the path is then reported as a missing asset.
std::shared_ptr<const EncodedSound> loadEncodedSound(std::string_view path);

// Decodes an encoded sound into 16-bit interleaved samples, a piece at a time.
class Decoder {
public:
    explicit Decoder(std::shared_ptr<const EncodedSound> sound);
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    bool isOpen() const { return _file != nullptr; }
    int channels() const { return _channels; }
    int sampleRate() const { return _sampleRate; }
    std::int64_t frames() const { return _frames; }
    // Why the data could not be opened, when it could not.
    const std::string& error() const { return _error; }
    // Fills up to `frames` frames; returns the frames read, 0 at the end of
    // the sound and -1 when the data turns out to be damaged.
    long read(std::int16_t* samples, long frames);
    bool rewind();

private:
    friend struct DecoderIo;
    std::shared_ptr<const EncodedSound> _sound;
    std::int64_t _cursor = 0;
    void* _file = nullptr;  // SNDFILE*
    int _channels = 0;
    int _sampleRate = 0;
    std::int64_t _frames = 0;
    std::string _error;
};

// One OpenAL buffer with a whole decoded sound in it. Without a sound device
// the sound is still decoded (so that damage is found and reported the same
// way) but nothing is uploaded, and the buffer's name is 0.
class SoundBuffer {
public:
    // Null, with the reason in `why`, when the data cannot be decoded.
    static std::shared_ptr<SoundBuffer> decode(const std::shared_ptr<const EncodedSound>& sound, std::string& why);
    ~SoundBuffer();
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    unsigned name() const { return _name; }
    const EncodedSound& sound() const { return *_sound; }

private:
    SoundBuffer() = default;
    std::shared_ptr<const EncodedSound> _sound;
    unsigned _name = 0;
    std::uint32_t _generation = 0;  // the device the buffer belongs to
};

// Loads `path` and decodes it whole; null (reported) when it cannot be used.
std::shared_ptr<SoundBuffer> loadSoundBuffer(std::string_view path);

// The OpenAL format of 16-bit samples with `channels` channels.
int formatFor(int channels);

}  // namespace hz::audio
