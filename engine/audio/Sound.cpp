/*
 * Turns sound files into OpenAL buffers, or into decoders that hand out samples piece by piece.
 * loadEncodedSound reads the bytes and opens a trial Decoder on them, so a file that libsndfile
 * cannot open is refused before anything plays it. Decoder feeds libsndfile from those shared
 * bytes through the DecoderIo callbacks, and SoundBuffer::decode runs one to its end before
 * uploading the result. A SoundBuffer remembers the device generation it was made under, and its
 * destructor frees the name only while that generation is current.
 */
#include "audio/Sound.h"

#include <AL/al.h>
#include <sndfile.h>

#include <algorithm>
#include <cstring>

#include "audio/AudioDevice.h"
#include "core/MissingAssets.h"
#include "files/FileUtils.h"

namespace hz::audio {

// Lets libsndfile read a file held in memory.
struct DecoderIo {
    static Decoder& self(void* data) { return *static_cast<Decoder*>(data); }
    static sf_count_t length(void* data) { return sf_count_t(self(data)._sound->bytes.size()); }
    static sf_count_t seek(sf_count_t offset, int whence, void* data) {
        Decoder& decoder = self(data);
        sf_count_t size = length(data);
        sf_count_t base = whence == SEEK_CUR ? decoder._cursor : whence == SEEK_END ? size : 0;
        // The cursor stays between 0 and the size, so the count of remaining bytes in read cannot
        // be negative.
        decoder._cursor = std::clamp<sf_count_t>(base + offset, 0, size);
        return decoder._cursor;
    }
    static sf_count_t read(void* out, sf_count_t count, void* data) {
        Decoder& decoder = self(data);
        const auto& bytes = decoder._sound->bytes;
        sf_count_t available = sf_count_t(bytes.size()) - decoder._cursor;
        // A read past the end is cut short: at byte 90 of 100, a request for 20 copies 10 and the
        // next one returns 0.
        sf_count_t n = std::clamp<sf_count_t>(count, 0, available);
        if (n > 0) std::memcpy(out, bytes.data() + decoder._cursor, std::size_t(n));
        decoder._cursor += n;
        return n;
    }
    static sf_count_t write(const void*, sf_count_t, void*) { return 0; }
    static sf_count_t tell(void* data) { return self(data)._cursor; }
};

// libsndfile keeps `this` as its callback data, so the decoder must stay at one address while the
// file is open. `_file` is set only once the channel count and rate pass, which keeps a refused
// sound closed to read, rewind and the destructor.
Decoder::Decoder(std::shared_ptr<const EncodedSound> sound) : _sound(std::move(sound)) {
    static SF_VIRTUAL_IO io{DecoderIo::length, DecoderIo::seek, DecoderIo::read, DecoderIo::write, DecoderIo::tell};
    SF_INFO info;
    // libsndfile wants the format field zero when it opens a file for reading.
    std::memset(&info, 0, sizeof info);
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, this);
    if (!file) {
        _error = sf_strerror(nullptr);
        return;
    }
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0) {
        _error = "only mono and stereo sounds are played";
        sf_close(file);
        return;
    }
    _file = file;
    _channels = info.channels;
    _sampleRate = info.samplerate;
    _frames = info.frames;
}

Decoder::~Decoder() {
    if (_file) sf_close(static_cast<SNDFILE*>(_file));
}

// `samples` needs room for `frames` times the channel count. libsndfile returns 0 both at the end
// and on a failure, so sf_error tells the two apart.
long Decoder::read(std::int16_t* samples, long frames) {
    if (!_file) return -1;
    auto* file = static_cast<SNDFILE*>(_file);
    sf_count_t got = sf_readf_short(file, samples, frames);
    if (got > 0) return long(got);
    return sf_error(file) == SF_ERR_NO_ERROR ? 0 : -1;
}

bool Decoder::rewind() { return _file && sf_seek(static_cast<SNDFILE*>(_file), 0, SEEK_SET) == 0; }

std::shared_ptr<const EncodedSound> loadEncodedSound(std::string_view path) {
    FileUtils& files = FileUtils::get();
    std::string fullPath = files.fullPathForFilename(path);
    if (fullPath.empty()) {
        MissingAssets::report(path, "no such file");
        return nullptr;
    }
    std::optional<Bytes> bytes = files.getDataFromFile(fullPath);
    if (!bytes) {
        MissingAssets::report(path, "cannot read the file");
        return nullptr;
    }
    auto sound = std::make_shared<EncodedSound>();
    sound->path = std::string(path);
    sound->bytes = std::move(*bytes);
    // The decoder uses only the bytes, so it can run before the header fields below are filled in
    // from it.
    Decoder probe(sound);
    if (!probe.isOpen()) {
        MissingAssets::report(path, probe.error());
        return nullptr;
    }
    sound->channels = probe.channels();
    sound->sampleRate = probe.sampleRate();
    sound->frames = probe.frames();
    return sound;
}

int formatFor(int channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

std::shared_ptr<SoundBuffer> SoundBuffer::decode(const std::shared_ptr<const EncodedSound>& sound, std::string& why) {
    Decoder decoder(sound);
    if (!decoder.isOpen()) {
        why = decoder.error();
        return nullptr;
    }
    // The header's frame count is a hint only: a damaged file may claim more
    // or less than it holds.
    std::vector<std::int16_t> samples;
    constexpr long kPiece = 8192;
    // Counted in samples, not frames: a stereo piece holds 8192 * 2 = 16384.
    std::vector<std::int16_t> piece(std::size_t(kPiece * sound->channels));
    for (;;) {
        long got = decoder.read(piece.data(), kPiece);
        // Damage anywhere refuses the whole sound, including the samples already decoded.
        if (got < 0) {
            why = "the sound data is damaged";
            return nullptr;
        }
        if (got == 0) break;
        samples.insert(samples.end(), piece.begin(), piece.begin() + got * sound->channels);
    }
    if (samples.empty()) {
        why = "the file holds no sound";
        return nullptr;
    }

    std::shared_ptr<SoundBuffer> buffer(new SoundBuffer());
    buffer->_sound = sound;
    if (!AudioDevice::isAvailable()) return buffer;
    buffer->_generation = AudioDevice::generation();
    // Clears any earlier error, so that the check below speaks for alGenBuffers alone.
    alGetError();
    alGenBuffers(1, &buffer->_name);
    if (alGetError() != AL_NO_ERROR) {
        buffer->_name = 0;
        return buffer;
    }
    alBufferData(buffer->_name, formatFor(sound->channels), samples.data(),
                 ALsizei(samples.size() * sizeof(std::int16_t)), sound->sampleRate);
    // A failed upload still returns a buffer, with name 0, which Voice::fromBuffer turns down.
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer->_name);
        buffer->_name = 0;
    }
    return buffer;
}

SoundBuffer::~SoundBuffer() {
    if (_name && _generation == AudioDevice::generation()) alDeleteBuffers(1, &_name);
}

std::shared_ptr<SoundBuffer> loadSoundBuffer(std::string_view path) {
    std::shared_ptr<const EncodedSound> sound = loadEncodedSound(path);
    if (!sound) return nullptr;
    std::string why;
    std::shared_ptr<SoundBuffer> buffer = SoundBuffer::decode(sound, why);
    if (!buffer) MissingAssets::report(path, why);
    return buffer;
}

}  // namespace hz::audio
