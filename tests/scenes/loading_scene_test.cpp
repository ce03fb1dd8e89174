// The loading screen pushed over a scene: it asks for a few pictures at a
// time, counts them in, shows the count before each arrival on its bar, runs
// its completion once and gives the screen back to the scene below; its
// set-up steps run a piece a frame before the completion.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "StartupFixture.h"
#include "graphics/ProgressTimer.h"
#include "graphics/TextureCache.h"
#include "scene/Director.h"
#include "scenes/startup/LoadingScene.h"

namespace {

using startup_test::StartupFixture;

class LoadingSceneTest : public StartupFixture {};

TEST_F(LoadingSceneTest, CountsThePicturesInAndPopsOnTheLast) {
    installArchive("system");
    struct Case {
        const char* name;
        std::vector<std::string> paths;
        // Once n pictures are in, the bar stands at (n - 1) / total * 100, so four pictures give
        // 0, 25, 50 and 75. The values are looked up exactly further down, so the thirds and
        // sixths are written with the same float arithmetic as the check.
        std::set<float> barShows;  // the bar before each arrival
    };
    const Case cases[] = {
        {"four pictures",
         {"system/obj_race_01.png", "system/obj_race_02.png", "system/hz_sys_08.png", "system/win_sta_01.png"},
         {0, 25, 50, 75}},
        {"one picture", {"system/obj_race_01.png"}, {0}},
        {"missing ones count too", {"system/none_such.png", "nowhere/none.png"}, {0, 50}},
        {"six pictures, four asked for at a time",
         {"system/obj_race_01.png", "system/obj_race_02.png", "system/hz_sys_08.png", "system/win_sta_01.png",
          "system/none_such.png", "system/obj_race_01.png"},
         {0, 1.0f / 6 * 100, 2.0f / 6 * 100, 3.0f / 6 * 100, 4.0f / 6 * 100, 5.0f / 6 * 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hz::Scene* below = runScene();
        // The handle keeps the scene readable after it has been popped, since its counts and bar
        // are checked once the scene below is running again.
        hz::Handle<LoadingScene> loading(LoadingScene::create());
        int completions = 0;
        bool ranOnTop = false;
        ASSERT_TRUE(loading->start_global_imageLoad(c.paths, [&] {
            ++completions;
            ranOnTop = hz::Director::get().getRunningScene() == loading.get();
        }));
        // The total is the length of the list as given: a missing file counts, and so does the
        // path named twice in the six-picture case.
        EXPECT_EQ(loading->getTextureCount(), int(c.paths.size()));
        hz::Director::get().pushScene(loading);
        stepFrames(1);
        // The wait below ends as soon as the lower scene is running, so unless the loading scene
        // is known to be on top first, it could end before anything had loaded.
        ASSERT_EQ(hz::Director::get().getRunningScene(), loading.get());

        std::set<float> shown;
        ASSERT_TRUE(pumpUntil([&] {
            EXPECT_LE(hz::TextureCache::get().pendingLoads(), 4u);
            // Before the first arrival the formula would give a negative value, -25 for four
            // pictures, so the bar is left unchecked until then. With three of four in, it expects
            // (3 - 1) / 4 * 100 = 50.
            if (loading->getLoadedCount() > 0) {
                float expected = float(loading->getLoadedCount() - 1) / float(c.paths.size()) * 100;
                EXPECT_FLOAT_EQ(loading->getProgressBar()->getPercentage(), expected);
                shown.insert(loading->getProgressBar()->getPercentage());
            }
            return hz::Director::get().getRunningScene() == below;
        }));
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(ranOnTop) << "the completion runs before the scene gives way";
        EXPECT_EQ(loading->getLoadedCount(), int(c.paths.size()));
        EXPECT_EQ(loading->getProgressBar()->getPercentage(), *c.barShows.rbegin()) << "never 100";
        // Several pictures may arrive between two looks at the bar, so some values can be missed.
        // The test therefore asks only that what was seen belongs to the expected set.
        EXPECT_TRUE(shown.size() <= c.barShows.size());
        for (float value : shown) EXPECT_TRUE(c.barShows.count(value)) << value;
        // A few more frames would reveal a completion that ran again after the pop.
        stepFrames(3);
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(LoadingSceneTest, AnEmptyListAsksForNothing) {
    runScene();
    LoadingScene* loading = LoadingScene::create();
    bool completed = false;
    // An empty list is turned down with false, and its completion is dropped rather than run at
    // once or on a later frame.
    EXPECT_FALSE(loading->start_global_imageLoad({}, [&] { completed = true; }));
    EXPECT_EQ(hz::TextureCache::get().pendingLoads(), 0u);
    stepFrames(3);
    EXPECT_FALSE(completed);
}

TEST_F(LoadingSceneTest, RunsItsSetUpStepsAPieceAFrameOnTopThenTheCompletion) {
    installArchive("system");
    hz::Scene* below = runScene();
    hz::Handle<LoadingScene> loading(LoadingScene::create());
    int frame = 0;
    std::vector<std::string> calls;  // what ran, with the frame it ran in
    // Each entry reads like "b@5", the step's name and the count of polls so far.
    auto note = [&](const std::string& what) {
        calls.push_back(what + "@" + std::to_string(frame));
        EXPECT_EQ(hz::Director::get().getRunningScene(), loading.get()) << what << " runs under the loading scene";
        EXPECT_EQ(loading->getLoadedCount(), 1) << what << " runs once the pictures are in";
    };
    loading->addSetUpStep([&] {
        note("a");
        return true;
    });
    // The counter lives in the closure, hence mutable: the calls return false, false, then true,
    // so this step takes three turns.
    loading->addSetUpStep([&, pieces = 0]() mutable {
        note("b");
        return ++pieces == 3;  // a step run until it says it is done
    });
    ASSERT_TRUE(loading->start_global_imageLoad({"system/obj_race_01.png"}, [&] { note("done"); }));
    hz::Director::get().pushScene(loading);
    stepFrames(1);
    ASSERT_EQ(hz::Director::get().getRunningScene(), loading.get());
    ASSERT_TRUE(pumpUntil([&] {
        ++frame;
        return hz::Director::get().getRunningScene() == below;
    }));
    ASSERT_EQ(calls.size(), 5u);
    // The frame in which loading ends is not fixed, so the order is checked relative to the first
    // call. If that is "a@4", then b runs at 5, 6 and 7 and the completion at 8.
    const int first = std::stoi(calls[0].substr(2));
    EXPECT_EQ(calls, (std::vector<std::string>{"a@" + std::to_string(first), "b@" + std::to_string(first + 1),
                                               "b@" + std::to_string(first + 2), "b@" + std::to_string(first + 3),
                                               "done@" + std::to_string(first + 4)}));
    stepFrames(3);
    EXPECT_EQ(calls.size(), 5u) << "nothing runs twice";
}

TEST_F(LoadingSceneTest, LeavesNoBackdropBehindOnceGone) {
    installArchive("system");
    hz::Scene* below = runScene();
    {
        // The inner block ends this handle's life before the cache is checked, as a scene still
        // held here could keep its pictures in use.
        hz::Handle<LoadingScene> loading(LoadingScene::create());
        // Finding the backdrop now gives the later null check its meaning: the picture was there
        // and then went.
        ASSERT_NE(hz::TextureCache::get().getTextureForKey("hz_sys_10.png"), nullptr);
        // A null completion is accepted, and the scene still pops when the picture is in.
        ASSERT_TRUE(loading->start_global_imageLoad({"system/obj_race_01.png"}, nullptr));
        hz::Director::get().pushScene(loading);
        stepFrames(1);
        ASSERT_TRUE(pumpUntil([&] { return hz::Director::get().getRunningScene() == below; }));
    }
    stepFrames(2);
    EXPECT_EQ(hz::TextureCache::get().getTextureForKey("hz_sys_10.png"), nullptr);
    EXPECT_EQ(hz::TextureCache::get().getTextureForKey("ch_sd_001.png"), nullptr);
    EXPECT_NE(hz::TextureCache::get().getTextureForKey("system/obj_race_01.png"), nullptr) << "what it loaded stays";
}

}  // namespace
