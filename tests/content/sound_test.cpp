// The sounds of the content: every sound that the game plays is made from the
// sources and decodes; nothing clips; music loops without a click; effects
// are short, audible and unlike each other; the same source gives the same
// bytes; and a bad source is refused with its file and line.
//
// With HZ_SOUND_PICTURES=<folder> set, a picture of each shipped sound (its
// waveform over its spectrogram) is written there, to look at.
#include <cairo.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "Sheet.h"
#include "Synth.h"
#include "SynthScore.h"

namespace pack {
namespace {
namespace fs = std::filesystem;

// This file lives in tests/content/, the sources in content/.
const fs::path kContent = fs::path(HZ_SOURCE_DIR) / "content";

// The first test compares these names and those in kMusic with what the pack step made as exact
// sets. A sound added to the content or taken away therefore needs the same change here, or that
// test fails. A name in this list must also be mono and pass the effect limits on length, loudness
// and likeness.
constexpr std::array<const char*, 22> kEffects = {
    "hiba_01", "hiba_02", "hiba_03", "hiba_04", "hiba_05", "hiba_06", "hiba_07", "hiba_08",
    "hiba_09", "hiba_10", "hiba_11", "hiba_13", "hiba_15", "hiba_17", "hiba_19", "hiba_20",
    "hiba_24", "hiba_26", "hiba_27", "hiba_28", "hiba_29", "hiba_30",
};
// Being in this list makes a sound music for the tests: it must be stereo, last 30 to 60 seconds
// and join its end to its start.
constexpr std::array<const char*, 6> kMusic = {"BGM01", "HZ_Menu_M1", "HZ_Map_M2", "BGM02", "BGM03", "BGM05"};

// One decoded sound with its samples interleaved by channel. After a failed open the numbers stay
// 0 and samples stays empty, so frames() and seconds() give 0 instead of dividing by zero.
struct Decoded {
    std::string error;  // empty when the bytes decoded
    int format = 0, channels = 0, rate = 0;
    std::vector<float> samples;  // interleaved

    std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    double seconds() const { return rate > 0 ? static_cast<double>(frames()) / rate : 0; }
    // There is no bounds check here: callers keep frame below frames() and channel below channels.
    // In stereo, frame 3 of channel 1 is samples[3 * 2 + 1], the eighth value.
    float at(std::size_t frame, int channel) const {
        return samples[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)];
    }
};

// Reads Ogg bytes with libsndfile, as the game's audio engine does.
Decoded decode(const std::string& bytes) {
    // The bytes are read in place from memory, with `at` as the read position. Each callback gets
    // this Reader back as its last argument, so both it and the string have to outlive the open
    // file.
    struct Reader {
        const std::string* bytes;
        sf_count_t at = 0;
    } reader{&bytes};
    // The callbacks must stand in the order of the library's struct: length, seek, read, write,
    // tell. The write callback takes nothing and returns 0, as the file is opened only for
    // reading.
    SF_VIRTUAL_IO io{
        [](void* r) { return static_cast<sf_count_t>(static_cast<Reader*>(r)->bytes->size()); },
        [](sf_count_t offset, int whence, void* r) {
            auto* self = static_cast<Reader*>(r);
            const sf_count_t base = whence == SEEK_CUR   ? self->at
                                    : whence == SEEK_END ? static_cast<sf_count_t>(self->bytes->size())
                                                         : 0;
            // A seek beyond either end stops at that end, which keeps `at` between 0 and the size.
            // The read callback relies on this when it works out how many bytes are left.
            self->at = std::clamp<sf_count_t>(base + offset, 0, static_cast<sf_count_t>(self->bytes->size()));
            return self->at;
        },
        [](void* out, sf_count_t count, void* r) {
            auto* self = static_cast<Reader*>(r);
            // Near the end fewer bytes are given than asked for: with 100 left and 4096 wanted, n
            // is 100. At the end itself it is 0.
            const sf_count_t n =
                std::clamp<sf_count_t>(static_cast<sf_count_t>(self->bytes->size()) - self->at, 0, count);
            std::memcpy(out, self->bytes->data() + self->at, static_cast<std::size_t>(n));
            self->at += n;
            return n;
        },
        [](const void*, sf_count_t, void*) { return sf_count_t{0}; },
        [](void* r) { return static_cast<Reader*>(r)->at; },
    };
    Decoded decoded;
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &reader);
    if (!file) {
        // No handle exists after a failed open, so the reason is asked for with a null one, which
        // gives the error of that last attempt.
        decoded.error = sf_strerror(nullptr);
        return decoded;
    }
    decoded.format = info.format;
    decoded.channels = info.channels;
    decoded.rate = info.samplerate;
    // Room is counted in samples but the read below in frames: 44100 stereo frames need 88200
    // floats.
    decoded.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    const sf_count_t got = sf_readf_float(file, decoded.samples.data(), info.frames);
    // A short read is reported as an error, though samples keeps its full size with zeros in the
    // part that was not read. Callers therefore check error before they judge the samples.
    if (got != info.frames) decoded.error = fmt::format("read {} of {} frames", got, info.frames);
    sf_close(file);
    return decoded;
}

// The largest distance from zero over all channels, or 0 for a sound without samples.
double peakOf(const Decoded& d) {
    float peak = 0;
    for (float s : d.samples) peak = std::max(peak, std::abs(s));
    return peak;
}

// Root mean square over all channels together. The sum is kept in double, so that many small
// squares are not lost to rounding, and an empty sound gives 0 instead of a division by zero.
double rmsOf(const Decoded& d) {
    double power = 0;
    for (float s : d.samples) power += static_cast<double>(s) * s;
    return d.samples.empty() ? 0 : std::sqrt(power / static_cast<double>(d.samples.size()));
}

// A picture of the sound: the waveform over a spectrogram (log frequency,
// 40 Hz at the bottom to 16 kHz at the top).
void drawPicture(const Decoded& d, const fs::path& file) {
    constexpr int kWidth = 1000, kWave = 100, kSpectrum = 240, kWindow = 2048;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kWave + kSpectrum);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // The stride is in bytes, so the row is found on the byte pointer before the cast to 32-bit
    // pixels. Rows may be wider than the pixels in them.
    auto put = [&](int x, int y, std::uint32_t rgb) { reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = rgb; };
    std::vector<double> mono(d.frames());
    for (std::size_t f = 0; f < mono.size(); ++f) {
        for (int c = 0; c < d.channels; ++c) mono[f] += d.at(f, c) / d.channels;
    }
    const std::size_t n = mono.size();
    for (int x = 0; x < kWidth; ++x) {
        const std::size_t from = n * static_cast<std::size_t>(x) / kWidth;
        // Each column covers its own share of the samples, and at least one: a sound of 500
        // samples has fewer than the 1000 columns, and without the from + 1 every other range
        // would be empty.
        const std::size_t to = std::max(from + 1, n * static_cast<std::size_t>(x + 1) / kWidth);
        // Both start at 0, so the bar always reaches the middle line. Silence is drawn as a line
        // at y = 50, where v is 0.
        double low = 0, high = 0;
        for (std::size_t i = from; i < to && i < n; ++i) low = std::min(low, mono[i]), high = std::max(high, mono[i]);
        for (int y = 0; y < kWave; ++y) {
            const double v = 1 - 2.0 * y / kWave;
            put(x, y, v <= high && v >= low ? 0x40c0ffu : 0);
        }
        std::vector<std::complex<double>> bins(kWindow);
        const auto centre = static_cast<long>(n * static_cast<std::size_t>(x) / kWidth);
        for (int i = 0; i < kWindow; ++i) {
            // The window is centred on the column's moment. Where it reaches before the start or
            // past the end it is filled with zeros, as in the first half of the window of column
            // 0.
            const long k = centre + i - kWindow / 2;
            const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / kWindow);
            bins[static_cast<std::size_t>(i)] =
                k >= 0 && k < static_cast<long>(n) ? mono[static_cast<std::size_t>(k)] * hann : 0;
        }
        // This loop puts the input in bit-reversed order, which the in-place passes below need. j
        // counts with its bits mirrored: for 2048 bins it runs 1024, 512, 1536 while i runs 1, 2,
        // 3. Swapping only when i < j keeps a pair from being swapped back.
        for (std::size_t i = 1, j = 0; i < bins.size(); ++i) {  // iterative radix-2 transform
            std::size_t bit = bins.size() >> 1;
            for (; j & bit; bit >>= 1) j ^= bit;
            j ^= bit;
            if (i < j) std::swap(bins[i], bins[j]);
        }
        // Each pass joins neighbouring transforms of len / 2 into one of len, from 2 up to 2048. w
        // turns by one step of the circle per j, so the second half is rotated before it is added
        // and subtracted.
        for (std::size_t len = 2; len <= bins.size(); len <<= 1) {
            const std::complex<double> turn = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(len));
            for (std::size_t i = 0; i < bins.size(); i += len) {
                std::complex<double> w = 1;
                for (std::size_t j = 0; j < len / 2; ++j, w *= turn) {
                    const std::complex<double> a = bins[i + j], b = bins[i + j + len / 2] * w;
                    bins[i + j] = a + b;
                    bins[i + j + len / 2] = a - b;
                }
            }
        }
        for (int y = 0; y < kSpectrum; ++y) {
            // Equal steps down the picture are equal ratios of frequency: y = 0 is 16000 Hz, and y
            // = 120, halfway, is 40 * sqrt(400) = 800 Hz.
            const double hz = 40 * std::pow(16000 / 40.0, 1 - static_cast<double>(y) / kSpectrum);
            // At 44100 Hz a bin is about 21.5 Hz wide, so 16000 Hz falls in bin 743, below the
            // mirrored half that starts at 1024. At the bottom several rows share one bin.
            const auto bin = static_cast<std::size_t>(hz * kWindow / d.rate);
            // A full-scale sine in the middle of a bin comes out of the Hann window as kWindow / 4
            // = 512, so dividing by that makes it 0 dB. The tiny addend keeps the logarithm finite
            // for silence.
            const double db = 20 * std::log10(std::abs(bins[bin]) / (kWindow / 4) + 1e-9);
            // The range from -80 to 0 dB becomes 0 to 1. Blue rises first, then red, then green:
            // -60 dB gives v = 0.25 and a dark blue, -40 dB a violet, 0 dB white.
            const double v = std::clamp((db + 80) / 80, 0.0, 1.0);
            const auto r = static_cast<std::uint32_t>(255 * std::clamp(v * 2 - 0.5, 0.0, 1.0));
            const auto g = static_cast<std::uint32_t>(255 * std::clamp(v * 2 - 1, 0.0, 1.0));
            const auto b = static_cast<std::uint32_t>(255 * std::clamp(v * 1.5, 0.0, 1.0));
            put(x, kWave + y, (r << 16) | (g << 8) | b);
        }
    }
    // The pixels were written behind cairo's back, so it has to be told before it reads them for
    // the PNG.
    cairo_surface_mark_dirty(surface);
    cairo_surface_write_to_png(surface, file.c_str());
    cairo_surface_destroy(surface);
}

// The real sources, made once for all the tests that look at them.
class ShippedSounds : public ::testing::Test {
protected:
    // Runs once, before the first test of this fixture. Faults are only collected here, and the
    // first test reports them. The tests read the shared maps and must not change them. A sound
    // that did not decode gets no picture.
    static void SetUpTestSuite() {
        addSounds(kContent, 0, outputs, faults);
        for (const auto& [path, bytes] : outputs) decoded[path] = decode(bytes);
        if (const char* folder = std::getenv("HZ_SOUND_PICTURES")) {
            fs::create_directories(folder);
            for (const auto& [path, sound] : decoded) {
                if (sound.error.empty())
                    drawPicture(sound, fs::path(folder) / (fs::path(path).stem().string() + ".png"));
            }
        }
    }
    static const Decoded& sound(const std::string& name) {
        // A name that was not made still gives a valid reference, whose error makes the caller's
        // check on d.error fail with "not made". Being static, it outlives the call.
        static const Decoded missing = [] {
            Decoded d;
            d.error = "not made";
            return d;
        }();
        auto found = decoded.find("package/" + soundPath(name));
        return found == decoded.end() ? missing : found->second;
    }

    static inline std::map<std::string, std::string> outputs;
    static inline std::vector<std::string> faults;
    static inline std::map<std::string, Decoded> decoded;
};

TEST_F(ShippedSounds, EveryNameTheGamePlaysIsMadeAndDecodesAsOggVorbis) {
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
    std::set<std::string> expected;
    for (const char* name : kEffects) expected.insert("package/" + soundPath(name));
    for (const char* name : kMusic) expected.insert("package/" + soundPath(name));
    std::set<std::string> made;
    for (const auto& [path, bytes] : outputs) made.insert(path);
    // Comparing whole sets catches both a missing sound and one that no list names.
    EXPECT_EQ(made, expected);

    for (const std::string& path : expected) {
        SCOPED_TRACE(path);
        const std::string name = fs::path(path).stem().string();
        const Decoded& d = sound(name);
        ASSERT_EQ(d.error, "");
        EXPECT_EQ(d.format, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
        EXPECT_EQ(d.rate, 44100);
        // name is a std::string, so the search compares the text and not the pointers in the list.
        const bool music = std::find(kMusic.begin(), kMusic.end(), name) != kMusic.end();
        EXPECT_EQ(d.channels, music ? 2 : 1);
    }
}

TEST_F(ShippedSounds, NoSampleClips) {
    for (const auto& [path, d] : decoded) {
        // The peak is taken from the decoded samples, so it includes what the lossy encoding did
        // to them. A sound that could not be opened has a peak of 0 and fails the lower limit.
        EXPECT_LT(peakOf(d), 0.99) << path;
        EXPECT_GT(peakOf(d), 0.3) << path;  // and nothing is left far too quiet
    }
}

// The step from the last sample back to the first is one like any other in
// the piece: no larger than the largest step anywhere inside it, nor than the
// largest within the tenth of a second on either side of the seam.
TEST_F(ShippedSounds, MusicLoopsWithoutAClickAndLastsHalfAMinuteToAMinute) {
    for (const char* name : kMusic) {
        SCOPED_TRACE(name);
        const Decoded& d = sound(name);
        ASSERT_EQ(d.error, "");
        EXPECT_GE(d.seconds(), 30.0);
        EXPECT_LE(d.seconds(), 60.0);
        const std::size_t n = d.frames(), near = static_cast<std::size_t>(d.rate / 10);
        // At 44100 Hz near is 4410 frames. More than 8820 frames are needed so that the two
        // stretches beside the seam stay apart and n - near and n - 1 cannot wrap below zero.
        ASSERT_GT(n, 2 * near);
        for (int c = 0; c < d.channels; ++c) {
            float largest = 0, largestNear = 0;
            for (std::size_t i = 0; i + 1 < n; ++i) {
                const float step = std::abs(d.at(i + 1, c) - d.at(i, c));
                largest = std::max(largest, step);
                // The steps near the seam are the stricter measure: a hard drum hit in the middle
                // of the piece raises largest, but cannot excuse a click between two quiet ends.
                if (i < near || i + 1 >= n - near) largestNear = std::max(largestNear, step);
            }
            const float seam = std::abs(d.at(0, c) - d.at(n - 1, c));
            EXPECT_LE(seam, largest) << "channel " << c;
            EXPECT_LE(seam, largestNear) << "channel " << c;
        }
    }
}

TEST_F(ShippedSounds, EffectsAreShortAudibleEndOnSilenceAndAreUnlikeEachOther) {
    for (const char* name : kEffects) {
        SCOPED_TRACE(name);
        const Decoded& d = sound(name);
        ASSERT_EQ(d.error, "");
        EXPECT_GE(d.seconds(), 0.05);
        EXPECT_LE(d.seconds(), 1.5);
        EXPECT_GT(rmsOf(d), 0.03);
        // Guards back() below, which must not be called on an empty vector.
        ASSERT_GT(d.frames(), 0u);
        EXPECT_LT(std::abs(d.samples.back()), 0.01);
    }
    // No effect is another one again: their waveforms do not line up.
    for (std::size_t a = 0; a < kEffects.size(); ++a) {
        // Starting at a + 1 takes each pair once and never a sound with itself: 231 pairs for 22
        // effects.
        for (std::size_t b = a + 1; b < kEffects.size(); ++b) {
            const Decoded &x = sound(kEffects[a]), &y = sound(kEffects[b]);
            double both = 0, xx = 0, yy = 0;
            for (std::size_t i = 0; i < std::min(x.samples.size(), y.samples.size()); ++i) {
                both += static_cast<double>(x.samples[i]) * y.samples[i];
                xx += static_cast<double>(x.samples[i]) * x.samples[i];
                yy += static_cast<double>(y.samples[i]) * y.samples[i];
            }
            // Dividing by both energies takes out loudness: a copy at half volume has both = 0.5
            // xx and yy = 0.25 xx, which gives 1. The absolute value catches an inverted copy too,
            // and the small addend avoids dividing by zero on silence.
            EXPECT_LT(std::abs(both) / std::sqrt(xx * yy + 1e-12), 0.8) << kEffects[a] << " and " << kEffects[b];
        }
    }
}

// The text is handed over directly. The path is there for the messages, where the refusal test
// looks for it.
synth::Score score(const std::string& text, const std::string& name = "test") {
    return synth::parseScore(text, fs::path("/sources") / (name + ".tune"));
}

TEST(SoundSource, ReadsKeysLengthsChordsRepeatsAndAccents) {
    const synth::Score s = score(
        "key D major\n"
        "voice a sine   # the key sharpens f and c\n"
        "  f4/8. c5/16 [d4 a4]/2 (e4/16 g=)x2 bb3!\n");
    struct Expected {
        int pitch;
        std::int64_t start, length;
        double velocity;
    };
    const std::int64_t sixteenth = synth::kWhole / 16;
    // Pitches count semitones with c4 at 60, so the key turns f4 from 65 into 66 and c5 from 72
    // into 73. Both chord notes start together at 4. The g takes over octave and length from the
    // e4 before it, and bb3 takes over the sixteenth; its accent gives 1.35.
    const Expected expected[] = {
        {66, 0, 3 * sixteenth, 1},
        {73, 3 * sixteenth, sixteenth, 1},
        {62, 4 * sixteenth, 8 * sixteenth, 1},
        {69, 4 * sixteenth, 8 * sixteenth, 1},
        {64, 12 * sixteenth, sixteenth, 1},
        {67, 13 * sixteenth, sixteenth, 1},
        {64, 14 * sixteenth, sixteenth, 1},
        {67, 15 * sixteenth, sixteenth, 1},
        {58, 16 * sixteenth, sixteenth, 1.35},
    };
    ASSERT_EQ(s.voices.size(), 1u);
    const std::vector<synth::Note>& notes = s.voices[0].notes;
    ASSERT_EQ(notes.size(), std::size(expected));
    for (std::size_t i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(notes[i].pitch, expected[i].pitch);
        EXPECT_EQ(notes[i].start, expected[i].start);
        EXPECT_EQ(notes[i].length, expected[i].length);
        EXPECT_DOUBLE_EQ(notes[i].velocity, expected[i].velocity);
    }
    // The last note starts at 16 sixteenths and lasts one. The chord's 8 count once.
    EXPECT_EQ(s.length, 17 * sixteenth);
}

TEST(SoundSource, BadSourceIsRefusedWithItsFileAndLine) {
    struct Case {
        std::string text;
        int line;
        std::string expected;
    };
    // Lines count from 1, and the line is that of the cause: an open '(' is reported where it
    // stands, and a voice that is empty or does not fit the loop at its "voice" line. The last
    // case asks for 64 * 64 * 64 = 262144 whole notes from a few characters.
    const Case cases[] = {
        {"tempo fast\nvoice a sine\n c4", 1, "tempo \"fast\" is not a number"},
        {"tempo nan\nvoice a sine\n c4", 1, "tempo \"nan\" is not a number"},
        {"tempo 120\nvoice a kazoo\n c4", 2, "no instrument is called \"kazoo\""},
        {"voice a sine volume 9\n c4", 1, "volume 9 is outside 0 to 4"},
        {"voice a sine wobble 3\n c4", 1, "\"wobble\" is not a setting"},
        {"voice a sine\n c4 x4", 2, "'x' is not a note"},
        {"voice a drums\n k s x", 2, "'x' is not a drum"},
        {"voice a sine\n c4/11", 2, "length /11 does not divide a whole note"},
        {"meter 4/4\nvoice a sine\n | c4/4 d e | f/1 |", 3, "bar 1 lasts 3 beats, but the meter gives a bar 4"},
        {"c4 d4", 1, "notes come after a \"voice\" line"},
        {"voice a sine\n (c4 d4\n e4", 2, "this '(' is never closed"},
        {"voice a sine\n [c4 e4", 2, "closed with ']' on the same line"},
        {"voice a sine\n [c4/4 e4]", 2, "take its length and accent after the ']'"},
        {"voice a sine\n c4\nvoice a sine\n d4", 3, "voice \"a\" is already on line 1"},
        {"voice a sine\nvoice b sine\n d4", 1, "voice \"a\" has no notes"},
        {"key H major\nvoice a sine\n c4", 1, "key \"H\" is not a note name"},
        {"loop\nvoice a sine\n c4/1\nvoice b sine\n c4/2", 4, "voice \"b\" lasts 2 beats, but the loop lasts 4"},
        {"meter 3/4\nloop\nvoice a sine\n c4/1", 3, "not a whole number of bars"},
        {"voice a sine\n ((((c4/64)x64)x64)x64)x64", 2, "the repeat makes the sound too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            score(c.text, "bad");
            ADD_FAILURE() << "accepted";
        } catch (const PackError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(fmt::format("/sources/bad.tune:{}: ", c.line)), std::string::npos) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
    }
}

class SoundFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep test processes that run side by side out of each
        // other's folder.
        root =
            fs::path(::testing::TempDir()) /
            fmt::format("hz_sound_{}_{}", ::getpid(), ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
    }
    void TearDown() override { fs::remove_all(root); }
    void write(const std::string& relative, const std::string& text) {
        const fs::path file = root / "sound" / relative;
        fs::create_directories(file.parent_path());
        // The stream is a temporary, so the file is flushed and closed by the end of this line,
        // before the pack step reads it.
        std::ofstream(file) << text;
    }
    fs::path root;
};

// One bad source must not stop the others: typo fails in parsing, hush for its silence, and the
// two called good want the same output, so one is made and the other is a fault. The text file is
// neither a sound nor a fault.
TEST_F(SoundFolder, PackRefusesBadSourcesByFileAndMakesTheGoodOnes) {
    write("effects/good.tune", "voice a chip\n e6/16 a6/8\n");
    write("effects/typo.tune", "tempo 120\nvoice a chip\n e6/16 q6/8\n");
    write("effects/hush.tune", "voice a sine volume 0\n c4\n");
    write("music/good.tune", "voice a bell\n c6\n");
    write("effects/notes.txt", "not a sound");
    std::map<std::string, std::string> outputs;
    std::vector<std::string> faults;
    addSounds(root, 2, outputs, faults);

    ASSERT_EQ(faults.size(), 3u);
    // Joined into one text, so the checks do not depend on the order of the faults.
    const std::string all = faults[0] + "\n" + faults[1] + "\n" + faults[2];
    EXPECT_NE(all.find((root / "sound/effects/typo.tune").string() + ":3: 'q' is not a note"), std::string::npos)
        << all;
    EXPECT_NE(all.find((root / "sound/effects/hush.tune").string() + ": the sound is silent"), std::string::npos)
        << all;
    EXPECT_NE(all.find("the sound \"good\" is also made by"), std::string::npos) << all;
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs.begin()->first, "package/sounds/android/good.ogg");
    EXPECT_EQ(decode(outputs.begin()->second).error, "");
}

TEST(SoundRender, SameSourceGivesTheSameBytes) {
    const synth::Score s = score("tempo 140\nreverb 0.3\nvoice a pluck\n c5/8 e g\nvoice b drums\n k/8 h s\n");
    // The score is parsed once but rendered and encoded twice, so anything carried over from the
    // first run would show up as different bytes.
    const std::string first = synth::encodeOgg(synth::render(s), 7);
    EXPECT_EQ(first, synth::encodeOgg(synth::render(s), 7));
    EXPECT_EQ(decode(first).error, "");
}

// A note that rings past the end of a loop sounds again over its start, so
// the file joins itself where a cut would jump (B4 ends its bar mid-cycle);
// the same piece as an effect simply ends later.
TEST(SoundRender, LoopFoldsWhatRingsPastItsEndIntoItsStart) {
    // A beat lasts half a second, so the bar is 2 seconds: a rest for the first, the note for the
    // second. Its release rings on to 2.8 seconds, which in the loop lands on 0 to 0.8.
    const std::string piece = "tempo 120\nmeter 4/4\nvoice a triangle release 0.8\n | r/2 b4/2 |\n";
    const synth::Audio loop = synth::render(score("loop\n" + piece));
    const synth::Audio once = synth::render(score(piece));
    ASSERT_EQ(loop.channels, 2);
    ASSERT_EQ(loop.frames(), 2u * 44100);  // one bar of 4/4 at 120
    EXPECT_GT(once.frames(), loop.frames());

    // Takes frames, not samples. The factor 2 is for the stereo interleaving checked above.
    auto peak = [&](std::size_t from, std::size_t to) {
        float p = 0;
        for (std::size_t i = from * 2; i < to * 2; ++i) p = std::max(p, std::abs(loop.samples[i]));
        return p;
    };
    EXPECT_GT(peak(0, 4410), 0.05f);        // the release of the last note, folded to the start
    // Frame 35280 is 0.8 seconds, where the folded release has ended, and 44100 is where the note
    // starts.
    EXPECT_LT(peak(35280, 44100), 0.001f);  // and gone before the note comes again
    float largest = 0;
    // A distance of 2 compares samples of the same channel. The seam below is measured on the
    // first channel, whose last sample is at size() - 2.
    for (std::size_t i = 2; i < loop.samples.size(); ++i) {
        largest = std::max(largest, std::abs(loop.samples[i] - loop.samples[i - 2]));
    }
    // The seam is one more step of the tone (within rounding), not a jump.
    EXPECT_LE(std::abs(loop.samples[0] - loop.samples[loop.samples.size() - 2]), largest * 1.01f);
}

}  // namespace
}  // namespace pack
