// The ten one-time hints: each shows its pages once per installation (its
// flag is kept in the key-value store), pages follow one another by taps, and
// the last tap ends the hint: the race's two keep the node and resume the
// race, the others take the cover down and leave the screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "files/FileUtils.h"
#include "files/KeyValueStore.h"
#include "graphics/Sprite.h"
#include "scene/Director.h"
#include "scenes/tutorial/TutorialManager.h"
#include "support/EngineFixture.h"
#include "ui/NoticeWindow.h"

namespace {

namespace fs = std::filesystem;
// Covers the 0.05 s a window takes to open or close. A tap during that time runs nothing, so with
// fewer frames the taps of tapPage would be lost.
constexpr int kSwitchFrames = 4;

class SubTutorialTest : public hz::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The process id keeps test processes that run side by side out of each other's files;
        // what an earlier run with the same id left behind is cleared first.
        data = fs::temp_directory_path() / ("hz_sub_tutorial_" + std::to_string(::getpid()));
        fs::remove_all(data);
        fs::create_directories(data);
        oldWritable = hz::FileUtils::get().getWritablePath();
        oldPackage = hz::FileUtils::get().getPackagePath();
        hz::FileUtils::get().setWritablePath(data.string() + "/");
        // Reset only after the writable path has moved, so that the flags are read from the empty
        // directory. A flag left from another test would make start() return false.
        hz::KeyValueStore::get().reset();
        scene = runScene();
        fresh();
    }
    void TearDown() override {
        hz::Director::get().reset();
        hz::KeyValueStore::get().reset();
        hz::FileUtils::get().setWritablePath(oldWritable);
        // SetUp does not change the package path, but the picture test does, and the file
        // utilities are shared by the whole process.
        hz::FileUtils::get().setPackagePath(oldPackage);
        hz::FileUtils::get().purgeCachedEntries();
        // The directory goes last, once the store has been reset and the writable path points
        // elsewhere.
        fs::remove_all(data);
        EngineFixture::TearDown();
    }
    // A manager of its own, adopted by the scene as a screen does on true.
    void fresh() {
        tutorial = TutorialManager::create();
        tutorial->adoptBy(*scene);
    }
    // The start function of `kind`, through the names the screens call.
    bool start(int kind) {
        // A kind outside 0 to 9 matches no case and counts as not shown.
        bool shown = false;
        switch (kind) {
            case 0:
                shown = tutorial->isSubTutorial_Tounament_Select();
                break;
            case 1:
                shown = tutorial->isSubTutorial_Tounament_Participation();
                break;
            case 2:
                shown = tutorial->isSubTutorial_Goal_Area();
                break;
            case 3:
                shown = tutorial->isSubTutorial_Bond_Album();
                break;
            case 4:
                shown = tutorial->isSubTutorial_Status();
                break;
            case 5:
                shown = tutorial->isSubTutorial_Stage_Up();
                break;
            case 6:
                shown = tutorial->isSubTutorial_Ch_Level_Up();
                break;
            case 7:
                shown = tutorial->isSubTutorial_Ch_Skil_Up();
                break;
            case 8:
                shown = tutorial->isSubTutorial_Character_Select();
                break;
            case 9:
                shown = tutorial->isSubTutorial_Mission();
                break;
        }
        stepFrames(kSwitchFrames);
        return shown;
    }
    // Taps the middle of the screen, then lets the old window close and the next one finish
    // opening, so that calls can follow one another directly.
    void tapPage() {
        tap(160, 284);
        stepFrames(kSwitchFrames);
    }
    // The picture of the page now shown.
    const hz::Sprite* picture() const {
        NoticeWindow* window = tutorial->getTutorialWindow();
        // There is no window before a hint starts or after its last page.
        if (!window) return nullptr;
        // Looks only at the direct children of the window's content and takes the first sprite
        // whose tag is not 0.
        for (const hz::Handle<hz::Node>& child : window->getContent()->getChildren())
            if (auto* sprite = dynamic_cast<const hz::Sprite*>(child.get()); sprite && sprite->getTag() != 0)
                return sprite;
        return nullptr;
    }

    fs::path data;
    std::string oldWritable, oldPackage;
    hz::Scene* scene = nullptr;
    // The handle keeps the manager alive after its node has left the scene, so a test can still
    // ask it about the ended hint.
    hz::Handle<TutorialManager> tutorial;
};

TEST_F(SubTutorialTest, EachKindShowsItsPagesOnceAndEndsAsItsScreenExpects) {
    struct Case {
        int kind;
        const char* flag;
        int pages;
    } cases[] = {
        {0, "udsk_tutorial_ssts", 2},  {1, "udsk_tutorial_sstp", 2},  {2, "udsk_tutorial_ssga", 4},
        {3, "udsk_tutorial_ssba", 4},  {4, "udsk_tutorial_sss", 2},   {5, "udsk_tutorial_sssu", 1},
        {6, "udsk_tutorial_ssclu", 1}, {7, "udsk_tutorial_sscsu", 2}, {8, "udsk_tutorial_sscs", 1},
        {9, "udsk_tutorial_ssm", 1},
    };
    // The store is not reset between cases, so a kind that also recorded another kind's flag would
    // make that later case fail to start.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        fresh();
        int paused = 0, resumed = 0;
        tutorial->setGamePauseAction([&] { ++paused; });
        tutorial->setGameResumeAction([&] { ++resumed; });
        // Only kinds 2 and 3 belong to the race: they pause it once at the start and resume it
        // once at the end. For the others both counts stay 0.
        const bool race = c.kind == 2 || c.kind == 3;

        ASSERT_TRUE(start(c.kind));
        EXPECT_TRUE(hz::KeyValueStore::get().getBoolForKey(c.flag)) << "recorded as soon as it starts";
        EXPECT_EQ(tutorial->getSubTutorialKind(), c.kind);
        EXPECT_TRUE(tutorial->getIsSubTutorial());
        EXPECT_TRUE(tutorial->isCovered());
        EXPECT_EQ(paused, race ? 1 : 0);
        // The page is checked before each tap. With 4 pages the loop sees pages 0, 1, 2 and 3, and
        // the fourth tap ends the hint.
        for (int page = 0; page < c.pages; ++page) {
            EXPECT_EQ(tutorial->getSubTutorialPage(), page);
            ASSERT_NE(tutorial->getTutorialWindow(), nullptr) << "page " << page;
            tapPage();
        }
        EXPECT_FALSE(tutorial->getIsSubTutorial());
        EXPECT_FALSE(tutorial->isCovered());
        EXPECT_EQ(resumed, race ? 1 : 0);
        EXPECT_EQ(tutorial->getParent() == scene, race) << "the race keeps the node, other screens let it go";

        // With a new manager the refusal can only come from the stored flag, not from what the old
        // one remembers.
        fresh();
        EXPECT_FALSE(start(c.kind)) << "a second time";
        EXPECT_EQ(tutorial->getTutorialWindow(), nullptr);
    }
}

TEST_F(SubTutorialTest, FlagsOutliveARestart) {
    ASSERT_TRUE(start(TutorialManager::kMission));
    hz::KeyValueStore::get().reset();  // read again from the file, as at the next launch
    fresh();
    EXPECT_FALSE(start(TutorialManager::kMission));
    EXPECT_TRUE(start(TutorialManager::kStatus)) << "another kind still shows";
}

TEST_F(SubTutorialTest, PagesShowTheirCutOfThePictureFiles) {
    const std::string package = hz::test::contentPackagePath();
    if (package.empty()) GTEST_SKIP() << "the content is not built";
    // Set before the hint starts, because its pages look for their pictures under this path.
    hz::FileUtils::get().setPackagePath(package + "/");
    // Kinds 0 to 3 take 2 + 2 + 4 + 4 = 12 pages, so counting from 0 this kind begins at page 12,
    // and one tap leads to page 13.
    ASSERT_TRUE(start(TutorialManager::kStatus));  // pages 12 and 13 of all twenty
    tapPage();
    const hz::Sprite* cut = picture();
    ASSERT_NE(cut, nullptr);
    // Cells are 512 wide, so cell 1 starts at x = 1 * 512.
    EXPECT_EQ(cut->getTextureRect(), hz::Rect(512, 0, 512, 336)) << "page 13: cell 1 of tutorial_02_003.png";
    hz::Node::Description description;
    cut->describe(description);
    EXPECT_NE(description.image.find("tutorial_02_003.png"), std::string::npos) << description.image;
}

TEST_F(SubTutorialTest, ListTextsByKindAndPage) {
    EXPECT_EQ(TutorialManager::loadSubTutorialTitle(0, 0), "チケット");
    EXPECT_EQ(TutorialManager::loadSubTutorialTitle(9, 0), "ミッション");
    EXPECT_EQ(TutorialManager::loadSubTutorialTitle(5, 1), "") << "a page the kind does not have";
    // A kind outside 0 to 9, on either side, falls back to the main tutorial's texts, with the
    // page taken as the step.
    EXPECT_EQ(TutorialManager::loadSubTutorialTitle(10, 0), TutorialManager::loadMainTutorialTitle(0));
    EXPECT_EQ(TutorialManager::loadSubTutorialMsg(-1, 33), TutorialManager::loadMainTutorialMsg(33));
    // The list breaks one message differently from its page.
    EXPECT_EQ(TutorialManager::loadSubTutorialMsg(7, 1),
              "スキルアイテムの種類は\nキャラクター毎に違います。\n※一部キャラクターはスキルアップを行うこと\nができ"
              "ません。");
}

}  // namespace
