// The audio engines, heard through a loopback output: the tests mix the
// sound into memory and measure how loud each channel is.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "audio/AudioDevice.h"
#include "audio/AudioEngine.h"
#include "audio/SimpleAudioEngine.h"
#include "core/MissingAssets.h"
#include "scene/Director.h"
#include "support/EngineFixture.h"

// libsndfile 1.2 leaks a decoder set-up each time it refuses a truncated Ogg
// file, which one case below makes it do.
extern "C" const char* __lsan_default_suppressions() { return "leak:vorbis_info_init\n"; }

namespace hz {
namespace {

namespace fs = std::filesystem;

// Shared by the loopback device, by listen() and, by default, by the tones, so 0.1 s is 4410
// frames in all of them.
constexpr int kRate = 44100;
constexpr float kHeard = 0.05f;   // a tone at half scale is far above this
constexpr float kSilent = 1e-4f;  // nothing mixed at all

enum class Side { Both, Left, Right };

// A sine tone written as Ogg Vorbis; stereo when it is on one side only.
void writeTone(const fs::path& path, double seconds, Side side = Side::Both, int rate = kRate) {
    // The fields not set below have to be zero when a file is opened for writing.
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = side == Side::Both ? 1 : 2;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // ASSERT_NE returns from the function it stands in, which is why this helper is void and hands
    // nothing back.
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    const auto frames = static_cast<long>(seconds * rate);
    // Starts out silent, and stereo samples are interleaved: frame i has its left value at 2 * i
    // and its right one at 2 * i + 1. A one-sided tone leaves the other slot at zero.
    std::vector<float> samples(std::size_t(frames * info.channels), 0.0f);
    for (long i = 0; i < frames; ++i) {
        // 440 Hz at half scale, whose root mean square is 0.5 / sqrt(2), about 0.35, before pan
        // and volume are applied.
        float value = 0.5f * std::sin(2 * std::numbers::pi_v<float> * 440.0f * float(i) / float(rate));
        if (side == Side::Both) samples[std::size_t(i)] = value;
        if (side == Side::Left) samples[std::size_t(2 * i)] = value;
        if (side == Side::Right) samples[std::size_t(2 * i + 1)] = value;
    }
    // Takes a number of frames, not of samples, so the channel count must not be multiplied in.
    sf_writef_float(file, samples.data(), frames);
    // Finishes the encoding and closes the file; until then a reader could find it incomplete.
    sf_close(file);
}

struct Level {
    float left = 0, right = 0;
    float loudest() const { return std::max(left, right); }
};

class AudioTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The process id keeps test programs running at the same time out of each other's files.
        folder = fs::temp_directory_path() / ("hz_audio_test_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        // The list of missing assets is shared by the whole process, so entries from an earlier
        // test would spoil the checks on it.
        MissingAssets::clear();
        ASSERT_TRUE(AudioDevice::openLoopback(kRate));
    }
    void TearDown() override {
        // Both engines end while the device is still open, and the files go only after nothing can
        // be reading them. The base fixture, set up first, is torn down last.
        SimpleAudioEngine::end();
        AudioEngine::end();
        AudioDevice::close();
        MissingAssets::clear();
        fs::remove_all(folder);
        EngineFixture::TearDown();
    }

    std::string tone(const std::string& name, double seconds, Side side = Side::Both, int rate = kRate) {
        fs::path path = folder / name;
        // An existing file is returned whatever the other arguments say, so within one test a name
        // must always stand for the same tone. TearDown() deletes the folder, so tests do not
        // share tones.
        if (!fs::exists(path)) writeTone(path, seconds, side, rate);
        return path.string();
    }

    std::string file(const std::string& name, const std::string& bytes) {
        fs::path path = folder / name;
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    // Mixes `seconds` of sound and measures each channel (root mean square).
    static Level listen(double seconds) {
        // Rendering is what moves playback on: with the loopback, sounds advance by exactly this
        // time and stand still between calls. Tests therefore also call listen() only to let time
        // pass.
        const int frames = static_cast<int>(seconds * kRate);
        std::vector<float> mix(std::size_t(frames) * 2);
        AudioDevice::render(mix.data(), frames);
        double left = 0, right = 0;
        for (int i = 0; i < frames; ++i) {
            left += double(mix[std::size_t(2 * i)]) * mix[std::size_t(2 * i)];
            right += double(mix[std::size_t(2 * i + 1)]) * mix[std::size_t(2 * i + 1)];
        }
        return {float(std::sqrt(left / frames)), float(std::sqrt(right / frames))};
    }

    static int audioLogLines(const std::string& captured) {
        int lines = 0;
        // Counts the tags and not the line breaks, searching on from one character past each hit.
        for (std::size_t at = captured.find("[audio]"); at != std::string::npos; at = captured.find("[audio]", at + 1))
            ++lines;
        return lines;
    }

    SimpleAudioEngine& simple() { return *SimpleAudioEngine::getInstance(); }

    fs::path folder;
};

// ---- effects ------------------------------------------------------------------------

TEST_F(AudioTest, EffectIsHeardUntilPausedOrStopped) {
    // The tone lasts 3 s, far longer than all the listening below, so silence can only come from
    // the pause or the stop and not from the end of the file.
    unsigned id = simple().playEffect(tone("beep.ogg", 3), false, 1, 0, 1);
    ASSERT_NE(id, SimpleAudioEngine::kNoSound);
    EXPECT_GT(listen(0.1).loudest(), kHeard);

    simple().pauseEffect(id);
    EXPECT_LT(listen(0.1).loudest(), kSilent);
    simple().resumeEffect(id);
    EXPECT_GT(listen(0.1).loudest(), kHeard);

    simple().stopEffect(id);
    EXPECT_LT(listen(0.1).loudest(), kSilent);
    simple().resumeEffect(id);  // a stopped id is gone
    EXPECT_LT(listen(0.1).loudest(), kSilent);
    EXPECT_EQ(simple().playingEffectCount(), 0u);
}

// After 0.5 s a 0.2 s sound is over, while the looping one is in its third round. Both come from
// one file, which shows that each play gets an id and a life of its own.
TEST_F(AudioTest, EffectEndsByItselfUnlessLooping) {
    std::string path = tone("short.ogg", 0.2);
    unsigned once = simple().playEffect(path, false, 1, 0, 1);
    unsigned looping = simple().playEffect(path, true, 1, 0, 1);
    EXPECT_NE(once, looping);
    EXPECT_EQ(simple().playingEffectCount(), 2u);
    listen(0.5);
    EXPECT_EQ(simple().playingEffectCount(), 1u);
    simple().stopEffect(looping);
    EXPECT_LT(listen(0.1).loudest(), kSilent);
}

TEST_F(AudioTest, PanVolumeAndGainShapeTheMix) {
    std::string path = tone("beep.ogg", 3);
    // A pan of -1 is fully left and 1 fully right; the last argument is the gain.
    unsigned id = simple().playEffect(path, true, 1, -1, 1);
    Level left = listen(0.1);
    EXPECT_GT(left.left, kHeard);
    EXPECT_LT(left.right, left.left / 10);

    simple().setEffectsVolume(0.5f);  // applies to what plays already
    listen(0.05);                     // the mixer glides to a new gain
    Level half = listen(0.1);
    // Halving the volume must halve the level, within 5 % of the full one. The sound loops, so it
    // cannot run out between the two measurements.
    EXPECT_NEAR(half.left, left.left / 2, left.left * 0.05);
    simple().stopEffect(id);

    simple().playEffect(path, true, 1, 0, 0);  // no gain, no sound
    EXPECT_LT(listen(0.1).loudest(), kSilent);
}

TEST_F(AudioTest, UnloadingAnEffectStopsWhatPlaysIt) {
    std::string path = tone("beep.ogg", 3);
    simple().preloadEffect(path);
    simple().playEffect(path, true, 1, 0, 1);
    EXPECT_GT(listen(0.1).loudest(), kHeard);
    simple().unloadEffect(path);
    // Unloading silences even a looping sound, which would otherwise go on for ever from data that
    // has been given up.
    EXPECT_LT(listen(0.1).loudest(), kSilent);
    EXPECT_NE(simple().playEffect(path, false, 1, 0, 1), SimpleAudioEngine::kNoSound);  // loads again
    EXPECT_GT(listen(0.1).loudest(), kHeard);
}

// ---- music ----------------------------------------------------------------------------

TEST_F(AudioTest, NewMusicReplacesTheOld) {
    std::string left = tone("left.ogg", 2, Side::Left);
    std::string right = tone("right.ogg", 2, Side::Right);
    simple().playBackgroundMusic(left, true);
    Level first = listen(0.2);
    EXPECT_GT(first.left, kHeard);
    EXPECT_LT(first.right, kSilent);
    EXPECT_EQ(simple().getCurrentMusicPath(), left);

    simple().playBackgroundMusic(right, true);
    Level second = listen(0.2);
    EXPECT_LT(second.left, kSilent);
    EXPECT_GT(second.right, kHeard);
    EXPECT_EQ(simple().getCurrentMusicPath(), right);
}

TEST_F(AudioTest, LoopingMusicStreamsOnPastItsEnd) {
    // Each loop is several times the stream's queue.
    simple().playBackgroundMusic(tone("loop.ogg", 1.5, Side::Left), true);
    // 4.4 s is almost three rounds of 1.5 s, so the next 0.2 s run across the seam at 4.5 s.
    listen(4.4);
    EXPECT_GT(listen(0.2).left, kHeard);
    EXPECT_TRUE(simple().isBackgroundMusicPlaying());
}

TEST_F(AudioTest, StoppedMusicIsSilentAndStaysStopped) {
    std::string path = tone("music.ogg", 2, Side::Left);
    simple().playBackgroundMusic(path, true);
    simple().stopBackgroundMusic();
    EXPECT_FALSE(simple().isBackgroundMusicPlaying());
    EXPECT_EQ(simple().getCurrentMusicPath(), "");
    // Neither call may bring back music that was stopped; only a new play does.
    simple().resumeBackgroundMusic();
    simple().rewindBackgroundMusic();
    EXPECT_LT(listen(0.2).loudest(), kSilent);
    simple().playBackgroundMusic(path, true);  // its data is still there
    EXPECT_GT(listen(0.2).left, kHeard);
}

// Without the rewind, 0.8 + 0.5 s would be past the end of the 1 s file. With it, playback has
// reached 0.6 s by the pause, stands still during it, and passes the end in the final second.
TEST_F(AudioTest, RewindRestartsMusicAndOneShotMusicEnds) {
    std::string path = tone("once.ogg", 1, Side::Left);
    simple().playBackgroundMusic(path, false);
    listen(0.8);
    simple().rewindBackgroundMusic();
    listen(0.5);  // past the end, had it not started over
    EXPECT_GT(listen(0.1).left, kHeard);

    simple().pauseBackgroundMusic();
    EXPECT_LT(listen(0.1).loudest(), kSilent);
    EXPECT_EQ(simple().getCurrentMusicPath(), path);  // paused music is still the music
    simple().resumeBackgroundMusic();
    listen(1.0);
    EXPECT_FALSE(simple().isBackgroundMusicPlaying());
    EXPECT_EQ(simple().getCurrentMusicPath(), "");
}

TEST_F(AudioTest, MusicVolumeScalesTheMusicOnly) {
    simple().playBackgroundMusic(tone("left.ogg", 2, Side::Left), true);
    // Measured at full volume first, so that the quarter level is compared with the same music and
    // not with a fixed number.
    float full = listen(0.1).left;
    simple().setBackgroundMusicVolume(0.25f);
    EXPECT_FLOAT_EQ(simple().getBackgroundMusicVolume(), 0.25f);
    listen(0.05);
    EXPECT_NEAR(listen(0.1).left, full / 4, full * 0.05);
    EXPECT_FLOAT_EQ(simple().getEffectsVolume(), 1.0f);
}

// ---- pausing everything -------------------------------------------------------------

TEST_F(AudioTest, ResumeAllResumesOnlyWhatPauseAllPaused) {
    simple().playBackgroundMusic(tone("left.ogg", 2, Side::Left), true);
    std::string beep = tone("beep.ogg", 3);
    // The effects are panned right, away from the music on the left; the second one is paused on
    // its own before everything is paused.
    unsigned running = simple().playEffect(beep, true, 1, 1, 1);
    unsigned pausedBefore = simple().playEffect(beep, true, 1, 1, 1);
    simple().pauseEffect(pausedBefore);

    simple().pauseAll();
    EXPECT_LT(listen(0.1).loudest(), kSilent);
    EXPECT_FALSE(simple().isBackgroundMusicPlaying());

    simple().resumeAll();
    EXPECT_TRUE(simple().isBackgroundMusicPlaying());
    // Paused effects are not counted: one of the two was resumed, the other is still held by its
    // own pause.
    EXPECT_EQ(simple().playingEffectCount(), 1u);
    simple().stopEffect(running);
    simple().stopBackgroundMusic();
    EXPECT_LT(listen(0.1).loudest(), kSilent);  // the one paused before is still paused

    // Music the game had paused itself stays paused too.
    simple().playBackgroundMusic(tone("left.ogg", 2, Side::Left), true);
    // Paused by itself first, so pauseAll() finds nothing playing here and resumeAll() must leave
    // the music alone.
    simple().pauseBackgroundMusic();
    simple().pauseAll();
    simple().resumeAll();
    EXPECT_FALSE(simple().isBackgroundMusicPlaying());
}

// ---- bad files and no output ------------------------------------------------------------

TEST_F(AudioTest, MissingAndDamagedFilesAreReportedOnceAndPlayNothing) {
    std::string good = tone("good.ogg", 1);
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<std::string> bad{
        (folder / "missing.ogg").string(),
        file("noise.ogg", "OggS this is not a sound at all"),
        file("truncated.ogg", bytes.substr(0, bytes.size() / 3)),
        file("empty.ogg", ""),
    };
    for (const std::string& path : bad) {
        SCOPED_TRACE(path);
        // Each capture has to be closed by GetCapturedStderr() before the next round opens
        // another, since only one can be active at a time.
        testing::internal::CaptureStderr();
        EXPECT_EQ(simple().playEffect(path, false, 1, 0, 1), SimpleAudioEngine::kNoSound);
        EXPECT_EQ(simple().playEffect(path, false, 1, 0, 1), SimpleAudioEngine::kNoSound);
        EXPECT_EQ(AudioEngine::play2d(path), AudioEngine::kInvalidId);
        simple().playBackgroundMusic(path, true);
        EXPECT_EQ(testing::internal::GetCapturedStderr().find("[assets]") != std::string::npos, true);
        EXPECT_FALSE(simple().isBackgroundMusicPlaying());
        EXPECT_EQ(simple().getCurrentMusicPath(), "");
        auto missing = MissingAssets::list();
        // The path was tried four times, twice as an effect, once through AudioEngine and once as
        // music, yet it may be listed only once.
        EXPECT_EQ(std::count(missing.begin(), missing.end(), path), 1);
    }
    EXPECT_LT(listen(0.1).loudest(), kSilent);
    // A good file still plays afterwards, so the failures have not left the engine unusable.
    EXPECT_NE(simple().playEffect(good, false, 1, 0, 1), SimpleAudioEngine::kNoSound);
}

TEST_F(AudioTest, WithoutAnOutputTheGameGoesOnSilently) {
    std::string music = tone("left.ogg", 2, Side::Left);
    std::string beep = tone("beep.ogg", 1);
    testing::internal::CaptureStderr();
    // Replaces the loopback opened by SetUp() with an output that cannot be opened, and the
    // failure must stick for the calls that follow.
    EXPECT_FALSE(AudioDevice::openNamed("no such sound output"));
    EXPECT_FALSE(AudioDevice::ensureOpen());  // does not try again
    EXPECT_EQ(simple().playEffect(beep, false, 1, 0, 1), SimpleAudioEngine::kNoSound);
    EXPECT_EQ(AudioEngine::play2d(beep), AudioEngine::kInvalidId);
    simple().playBackgroundMusic(music, true);
    simple().pauseAll();
    simple().resumeAll();
    // One line covers the failed opening and all the attempts to play after it, so a game without
    // sound does not fill its log.
    EXPECT_EQ(audioLogLines(testing::internal::GetCapturedStderr()), 1);
    // The channel keeps what the game asked of it, for the statistics.
    EXPECT_TRUE(simple().isBackgroundMusicPlaying());
    EXPECT_EQ(simple().getCurrentMusicPath(), music);
    EXPECT_LT(listen(0.1).loudest(), kSilent);
    // The files exist and are sound, so the lack of an output must not report them as missing
    // assets.
    EXPECT_TRUE(MissingAssets::list().empty());
}

// Both sounds would be over within the 1.5 s rendered below. Because a lost output freezes them,
// the callback must not come, the state must stay Playing and the music must keep its path.
TEST_F(AudioTest, ALostOutputIsLoggedOnceAndFreezesWhatPlayed) {
    std::string music = tone("left.ogg", 1, Side::Left);
    std::string beep = tone("beep.ogg", 0.2);
    simple().playBackgroundMusic(music, false);
    unsigned id = AudioEngine::play2d(beep);
    bool finished = false;
    AudioEngine::setFinishCallback(id, [&](unsigned, const std::string&) { finished = true; });

    testing::internal::CaptureStderr();
    AudioDevice::markLost();
    // The loss is announced twice and an effect is tried after it, but all of this must add up to
    // one log line.
    AudioDevice::markLost();
    EXPECT_EQ(simple().playEffect(beep, false, 1, 0, 1), SimpleAudioEngine::kNoSound);
    EXPECT_LT(listen(1.5).loudest(), kSilent);
    stepFrames(2);
    EXPECT_EQ(audioLogLines(testing::internal::GetCapturedStderr()), 1);
    EXPECT_FALSE(finished);
    EXPECT_EQ(AudioEngine::getState(id), AudioEngine::State::Playing);
    EXPECT_EQ(simple().getCurrentMusicPath(), music);
}

// ---- the newer engine --------------------------------------------------------------------

TEST_F(AudioTest, FinishCallbackComesOnTheGameThreadAfterTheEnd) {
    std::string path = tone("beep.ogg", 0.2);
    unsigned id = AudioEngine::play2d(path);
    ASSERT_NE(id, AudioEngine::kInvalidId);
    std::vector<std::pair<unsigned, std::string>> calls;
    std::thread::id caller;
    AudioEngine::setFinishCallback(id, [&](unsigned finished, const std::string& finishedPath) {
        calls.emplace_back(finished, finishedPath);
        caller = std::this_thread::get_id();
    });
    // Half of the 0.2 s tone, so there is nothing to report yet even though the game thread takes
    // a step.
    listen(0.1);
    stepFrames(1);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(AudioEngine::getState(id), AudioEngine::State::Playing);

    // Runs past the end of the tone. Rendering only queues the notice; the callback waits for the
    // next step of the game, so game code is never called from the mixing side.
    listen(0.3);
    EXPECT_TRUE(calls.empty()) << "delivered only by the game thread's queue";
    stepFrames(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::make_pair(id, path));
    EXPECT_EQ(caller, std::this_thread::get_id());
    EXPECT_EQ(AudioEngine::getState(id), AudioEngine::State::None);
    // Further steps must not deliver the same end a second time.
    stepFrames(2);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(AudioTest, NoFinishCallbackForAStoppedSoundOrAfterTheEngineEnded) {
    std::string path = tone("beep.ogg", 0.2);
    int calls = 0;
    auto count = [&](unsigned, const std::string&) { ++calls; };

    // Stopped before its end, so it never finishes; the listening further down would have carried
    // it past 0.2 s.
    unsigned stopped = AudioEngine::play2d(path);
    AudioEngine::setFinishCallback(stopped, count);
    AudioEngine::stop(stopped);

    unsigned endedWithEngine = AudioEngine::play2d(path);
    AudioEngine::setFinishCallback(endedWithEngine, count);
    // No step is taken between this and end(), so the notice is still waiting in the queue when
    // the engine goes away and has to be dropped there.
    listen(0.5);  // the end is noticed and queued...
    AudioEngine::end();
    stepFrames(2);  // ...but the engine is gone
    EXPECT_EQ(calls, 0);

    // Playing again brings the engine back. The one call counted below also shows that callbacks
    // work, so the zero above is not an empty result.
    unsigned afresh = AudioEngine::play2d(path);
    EXPECT_NE(afresh, AudioEngine::kInvalidId);
    AudioEngine::setFinishCallback(afresh, count);
    listen(0.5);
    stepFrames(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(AudioTest, EachSoundHasItsOwnVolumeAndPause) {
    std::string left = tone("left.ogg", 3, Side::Left);
    std::string right = tone("right.ogg", 3, Side::Right);
    unsigned a = AudioEngine::play2d(left, true, 1.0f);
    unsigned b = AudioEngine::play2d(right, true, 1.0f);
    AudioEngine::setVolume(b, 0.5f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(b), 0.5f);
    // The two sounds sit on opposite sides, so one measurement gives both levels and their ratio:
    // the right, at volume 0.5, must be half the left.
    Level both = listen(0.1);
    EXPECT_NEAR(both.right, both.left / 2, both.left * 0.05);

    AudioEngine::pause(a);
    EXPECT_EQ(AudioEngine::getState(a), AudioEngine::State::Paused);
    AudioEngine::pauseAll();
    EXPECT_LT(listen(0.1).loudest(), kSilent);
    AudioEngine::resumeAll();
    Level after = listen(0.1);
    EXPECT_LT(after.left, kSilent);  // paused before pauseAll: stays paused
    EXPECT_GT(after.right, kHeard);
    AudioEngine::stopAll();
    EXPECT_LT(listen(0.1).loudest(), kSilent);
}

TEST_F(AudioTest, LongSoundsAreStreamedToTheirEnd) {
    // Past the length that is decoded whole; a low rate keeps the file small.
    std::string path = tone("long.ogg", AudioEngine::kStreamAboveSeconds + 1, Side::Left, 8000);
    unsigned id = AudioEngine::play2d(path);
    bool finished = false;
    AudioEngine::setFinishCallback(id, [&](unsigned, const std::string&) { finished = true; });
    listen(AudioEngine::kStreamAboveSeconds);
    EXPECT_GT(listen(0.2).left, kHeard);
    listen(1.0);
    stepFrames(1);
    EXPECT_TRUE(finished);
}

// A real output (the null driver in the test environment) is fed by its
// own thread: the end of a sound arrives without anyone rendering.
TEST_F(AudioTest, ARealOutputReportsEndsOnItsOwn) {
    std::string path = tone("beep.ogg", 0.05);
    // Closes the loopback so that ensureOpen() goes for a real output; a machine that has none
    // skips the test.
    AudioDevice::close();
    if (!AudioDevice::ensureOpen()) GTEST_SKIP() << "no sound output here";
    unsigned id = AudioEngine::play2d(path);
    // A plain bool is enough: the callback sets it during stepFrames() on this same thread, not on
    // the thread of the output.
    bool finished = false;
    AudioEngine::setFinishCallback(id, [&](unsigned, const std::string&) { finished = true; });
    // The tone needs only 0.05 s; the 10 s are an upper bound that turns an end that never arrives
    // into a failure instead of a hang.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!finished && std::chrono::steady_clock::now() < deadline) {
        // Real time has to pass for the output's own thread to play the sound, and stepFrames()
        // then delivers what it queued.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        stepFrames(1);
    }
    EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace hz
