// The sound managers over the real audio engines, heard through a loopback
// output, with sound files made for the test in a package folder of its own.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "audio/AudioDevice.h"
#include "audio/AudioEngine.h"
#include "audio/SimpleAudioEngine.h"
#include "core/MissingAssets.h"
#include "files/FileUtils.h"
#include "support/EngineFixture.h"
#include "ui/AudioManager.h"
#include "ui/AudioManager2.h"

namespace {

namespace fs = std::filesystem;

// Writes short sine tones as Ogg Vorbis files, plays them through the two managers and measures
// the rendered mix, so what the tests judge is the sound itself as well as the managers' getters.
// The fixture points the shared file lookup at a temporary package and opens a loopback device.
// Tests then make files with `sound`, start them through a manager, and call `listen`, which both
// advances the audio and returns its level. End-of-sound news also needs a `stepFrames` call after
// the rendering.
constexpr int kRate = 44100;
// A sine of amplitude 0.5 has a root mean square of about 0.35, so this floor leaves ample room
// for gain and encoding losses.
constexpr float kHeard = 0.05f;
constexpr float kSilent = 1e-4f;

class AudioManagerTest : public hz::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        hz::FileUtils& files = hz::FileUtils::get();
        // The file lookup is a process-wide singleton, so its paths are kept here before they are
        // changed and put back in TearDown.
        oldPackage = files.getPackagePath();
        oldSearch = files.getSearchPaths();
        package = fs::temp_directory_path() / ("hz_audio_manager_test_" + std::to_string(::getpid()));
        fs::create_directories(package / "sounds/android");
        files.setPackagePath(package.string() + "/");
        files.setSearchPaths({});
        files.purgeCachedEntries();
        hz::MissingAssets::clear();
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(hz::AudioDevice::openLoopback(kRate));
    }
    void TearDown() override {
        // Both engines end before the device they play through is closed, and before the sound
        // files are deleted.
        hz::SimpleAudioEngine::end();
        hz::AudioEngine::end();
        hz::AudioDevice::close();
        hz::FileUtils& files = hz::FileUtils::get();
        files.setPackagePath(oldPackage);
        files.setSearchPaths(oldSearch);
        files.purgeCachedEntries();
        hz::MissingAssets::clear();
        fs::remove_all(package);
        EngineFixture::TearDown();
    }

    // A 440 Hz tone at sounds/android/<name>.ogg.
    void sound(const std::string& name, double seconds) {
        SF_INFO info{};
        info.samplerate = kRate;
        info.channels = 1;
        info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        fs::path path = package / "sounds/android" / (name + ".ogg");
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr);
        // One mono sample per frame: 2 seconds give 88200 samples.
        std::vector<float> samples(std::size_t(seconds * kRate));
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.5f * std::sin(2 * std::numbers::pi_v<float> * 440.0f * float(i) / kRate);
        sf_writef_float(file, samples.data(), sf_count_t(samples.size()));
        sf_close(file);
    }

    // How loud the next `seconds` of the mix are (root mean square).
    static float listen(double seconds) {
        // `seconds` must cover at least one frame, because the mean divides by the sample count.
        // For 0.1 this is 4410 frames, or 8820 floats over two channels.
        const int frames = int(seconds * kRate);
        std::vector<float> mix(std::size_t(frames) * 2);
        hz::AudioDevice::render(mix.data(), frames);
        double sum = 0;
        for (float sample : mix) sum += double(sample) * sample;
        return float(std::sqrt(sum / double(mix.size())));
    }

    // Named after the process id, so test processes running at once don't share it. Tests within
    // one process reuse the name, which is why TearDown removes the folder.
    fs::path package;
    std::string oldPackage;
    std::vector<std::string> oldSearch;
};

TEST_F(AudioManagerTest, ANamePlaysTheFileUnderSoundsAndroid) {
    sound("hiba_10", 1);
    sound("BGM01", 2);
    hz::Handle<AudioManager> manager = AudioManager::create();

    EXPECT_NE(manager->playSE("hiba_10", false, 1.0f, 0.0f, 1.0f), hz::SimpleAudioEngine::kNoSound);
    EXPECT_GT(listen(0.1), kHeard);

    manager->playBGM("BGM01", true);
    EXPECT_EQ(hz::SimpleAudioEngine::getInstance()->getCurrentMusicPath(), "sounds/android/BGM01.ogg");

    // A name without its file is reported by the path it stands for.
    EXPECT_EQ(manager->playSE("hiba_99", false, 1.0f, 0.0f, 1.0f), hz::SimpleAudioEngine::kNoSound);
    // The comparison is with the whole list, so it also shows that the two sounds played earlier
    // were found.
    EXPECT_EQ(hz::MissingAssets::list(), std::vector<std::string>{"sounds/android/hiba_99.ogg"});
}

TEST_F(AudioManagerTest, MuteChangesOnlyWhatTheGettersReport) {
    sound("BGM02", 2);
    hz::Handle<AudioManager> manager = AudioManager::create();
    EXPECT_FALSE(manager->getMute());
    EXPECT_FLOAT_EQ(manager->getVolume_BGM(), 1.0f);
    EXPECT_FLOAT_EQ(manager->getVolume_SE(), 1.0f);

    manager->playBGM("BGM02", true);
    float before = listen(0.1);
    manager->setMute(true);
    EXPECT_FLOAT_EQ(manager->getVolume_BGM(), 0.0f);
    EXPECT_FLOAT_EQ(manager->getVolume_SE(), 0.0f);
    EXPECT_FLOAT_EQ(hz::SimpleAudioEngine::getInstance()->getBackgroundMusicVolume(), 1.0f);
    // 0.1 s holds 44 whole cycles of the 440 Hz tone, so both windows should measure nearly the
    // same level wherever they start.
    EXPECT_NEAR(listen(0.1), before, before * 0.05f);  // the music plays on at its volume

    manager->setVolume_BGM(0.5f);
    manager->setMute(false);
    EXPECT_FLOAT_EQ(manager->getVolume_BGM(), 0.5f);  // the engine's volume again
}

TEST_F(AudioManagerTest, BackgroundPausesAllAndForegroundResumesWhatItPaused) {
    sound("HZ_Menu_M1", 2);
    sound("hiba_01", 3);
    hz::Handle<AudioManager> manager = AudioManager::create();
    manager->playBGM("HZ_Menu_M1", true);
    unsigned paused = manager->playSE("hiba_01", true, 1.0f, 0.0f, 1.0f);
    // Paused on its own before the manager-wide pause, so that the resume below has one sound it
    // must leave alone.
    manager->pauseSE(paused);

    manager->pauseAudioManager();
    EXPECT_LT(listen(0.1), kSilent);
    manager->resumeAudioManager();
    EXPECT_GT(listen(0.1), kHeard);
    // With the music gone, only the effect could still be heard. Barely 0.2 s of its 3 s has been
    // rendered by then, so silence can't come from its having run out.
    manager->stopBGM();
    EXPECT_LT(listen(0.1), kSilent);  // the effect paused by the game stays paused
}

TEST_F(AudioManagerTest, SecondManagerLoopsMusicAfterItsIntroduction) {
    sound("BGM05", 0.3);
    sound("BGM02", 1);
    sound("hiba_02", 0.2);
    AudioManager2 manager;

    manager.playLoopBGM("BGM05", "BGM02");
    ASSERT_EQ(manager.playingMusic().size(), 1u);
    // The id is kept to show later that the loop is a separate sound.
    unsigned intro = manager.playingMusic()[0];
    unsigned effect = manager.playSE("hiba_02", false, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(manager.playingEffects(), std::vector<unsigned>{effect});

    // 0.5 s outlasts both the 0.3 s introduction and the 0.2 s effect.
    listen(0.5);  // both ended; the news arrives in the next frame
    stepFrames(1);
    EXPECT_TRUE(manager.playingEffects().empty());
    ASSERT_EQ(manager.playingMusic().size(), 1u);
    unsigned loop = manager.playingMusic()[0];
    EXPECT_NE(loop, intro);
    // 2.5 s passes the end of the 1 s file twice; the unchanged id below shows that the same sound
    // repeats instead of a new one being started.
    listen(2.5);  // the loop goes round, and nothing follows it
    stepFrames(1);
    EXPECT_EQ(manager.playingMusic(), std::vector<unsigned>{loop});
    EXPECT_GT(listen(0.1), kHeard);

    manager.setMute(true);
    unsigned muted = manager.playSE("hiba_02", false, 1.0f, 0.0f, 1.0f);
    // Here mute reaches the engine: the effect still starts and gets an id, but at volume 0.
    EXPECT_FLOAT_EQ(hz::AudioEngine::getVolume(muted), 0.0f);

    manager.stopBGM();
    manager.stopSE();
    // Stopping empties both lists at once, with no frame step in between, unlike a sound that ends
    // by itself.
    EXPECT_TRUE(manager.playingMusic().empty());
    EXPECT_TRUE(manager.playingEffects().empty());
    EXPECT_LT(listen(0.1), kSilent);
}

}  // namespace
