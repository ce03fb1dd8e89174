// The start of every run, played through the same driver as playtest.
#include <gtest/gtest.h>

#include <filesystem>

#include "JourneyFixture.h"

namespace {

// Checks a newly launched game's first frames, the driver's text commands and its pause in the
// background. The fixture launches the game for each test on a data folder of its own, so no test
// builds on another's state.
class SplashJourney : public journey_test::JourneyFixture {};

TEST_F(SplashJourney, LogoShowsOnWhiteWithEveryAssetPresent) {
    driver->frames(110);
    std::string tree = driver->treeJson();
    EXPECT_NE(tree.find("\"image\":\"ipl.png\""), std::string::npos) << tree;
    EXPECT_NE(tree.find("\"class\":\"ColorLayer\""), std::string::npos) << tree;
    std::string stats = driver->statsJson();
    EXPECT_NE(stats.find("\"missingAssets\":[]"), std::string::npos) << stats;

    // Inside the run's data folder, so TearDown deletes it with the rest.
    std::filesystem::path picture = data / "logo.png";
    ASSERT_TRUE(driver->shot(picture.string()));
    EXPECT_GT(std::filesystem::file_size(picture), 1000u);
}

TEST_F(SplashJourney, CommandsAnswerOneLineOfJsonAndRefuseBadInput) {
    struct Case {
        const char* line;
        bool ok;
    } cases[] = {
        {"frames 2", true},   {"frames -1", false}, {"frames x", false}, {"tap 160 284", true},
        {"tap 160", false},   {"skip 30", true},    {"skip -5", false},  {"background", true},
        {"foreground", true}, {"shot", false},      {"dance", false},    {"", false},
    };
    // The cases share one running game in table order: foreground has to follow background.
    for (const Case& c : cases) {
        std::string out = driver->execute(c.line);
        EXPECT_EQ(out.find('\n'), std::string::npos) << c.line;
        // rfind from position 0 can match only at the start, so this tests the prefix and leaves
        // the rest of the answer free.
        EXPECT_EQ(out.rfind(c.ok ? "{\"ok\":true" : "{\"ok\":false", 0), 0u) << c.line << " -> " << out;
    }
}

TEST_F(SplashJourney, BackgroundStandsTheGameStill) {
    driver->frames(10);
    auto before = driver->frameCount();
    driver->background();
    driver->frames(60);
    EXPECT_EQ(driver->frameCount(), before);
    driver->foreground();
    // One frame adds exactly one: the 60 asked for in the background are not made up later.
    driver->frames(1);
    EXPECT_EQ(driver->frameCount(), before + 1);
}

}  // namespace
