// The first run of a new player: the name page's rules, the two legal pages
// and the chain from the name to the home screen with the main tutorial
// started, on the built content with the master data installed.
#include <gtest/gtest.h>

#include <string>

#include "StartupFixture.h"
#include "data/save/Global.h"
#include "scene/Director.h"
#include "scenes/account/AcceptableUsePolicyScene.h"
#include "scenes/account/FirstSetupScene.h"
#include "scenes/account/LawNotationScene.h"
#include "scenes/account/NameInputScene.h"
#include "scenes/home/HomeScene.h"
#include "scenes/startup/DownloadScene.h"
#include "scenes/startup/IPLScene.h"
#include "scenes/tutorial/TutorialManager.h"
#include "text/Label.h"
#include "ui/NoticeWindow.h"
#include "widgets/TextInput.h"

namespace {

using startup_test::StartupFixture;

// Design points of the pages on a 320 x 568 screen.
constexpr hz::Vec2 kNameBox{165, 284};
constexpr hz::Vec2 kNameOk{160, 194};
constexpr hz::Vec2 kNoticeOk{160, 240};
constexpr hz::Vec2 kAccept{228, 39};
constexpr hz::Vec2 kDecline{92, 39};
constexpr hz::Vec2 kClose{298, 490};
constexpr int kSwitchFrames = 4;
constexpr hz::Rect kFrameTopCut{0, 936, 480, 16};  // the scroll frame's top border

class FirstRunTest : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        if (IsSkipped()) return;
        installScreenArchives();
    }
    void TearDown() override {
        // The main tutorial of the one manager ends with each test.
        while (TutorialManager::getInstance()->nextMainScene()) {
        }
        TutorialManager::getInstance()->removeEverything();
        TutorialManager::getInstance()->modal_remove();
        TutorialManager::getInstance()->leaveScreen();
        StartupFixture::TearDown();
    }

    FirstSetupScene* openSetup(bool withParty = true) {
        // What an earlier test loaded goes: the save folder is empty.
        Global::getInstance()->localLoad_all_user_data();
        if (withParty) Global::getInstance()->loadUserData();
        runScene(FirstSetupScene::createScene());
        stepFrames(2);
        return hz::test::shown<FirstSetupScene>();
    }
    void typeName(const std::string& text) {
        tap(kNameBox.x, kNameBox.y);
        ASSERT_TRUE(hz::TextInput::insertText(text));
    }
    void press(hz::Vec2 at, int frames = kSwitchFrames) {
        tap(at.x, at.y);
        stepFrames(frames);
    }
    static std::string playerName() { return Global::getInstance()->getUserParam()->getUserName(); }
    static const hz::Node* childWithCut(hz::Node& parent, hz::Rect cut) {
        for (const auto& child : parent.getChildren()) {
            hz::Node::Description d;
            child->describe(d);
            if (d.hasCut && d.cut == cut) return child.get();
        }
        return nullptr;
    }
    // Steps until `page` has slid in and its buttons take taps.
    void waitOpen(AcceptableUsePolicyScene* page) {
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return page->isOpen(); }, 60));
    }
};

TEST_F(FirstRunTest, NameRulesKeepTwelveCharactersAndRefuseOnlyEmptiness) {
    struct Case {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"abcdefghijklm", "abcdefghijkl"},                         // a 13th character is cut
        {"abcdefghijklmnopqrst", "abcdefghijkl"},                  // a pasted 20 keeps its first 12
        {"ひばりざかのころころラン", "ひばりざかのころころラン"},  // 12 multi-byte, whole
        {"🏃ひばり🏃さかのランナー", "🏃ひばり🏃さかのランナー"},      // 4-byte characters count once
        {"   ", "   "},                                            // spaces are a name
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NameInputScene::limitName(NameInputScene::cleanName(c.typed)), c.kept) << c.typed;
    }
    EXPECT_EQ(NameInputScene::cleanName("ひ\nば\tり\r\x7f"), "ひばり") << "control characters and line breaks go";
    EXPECT_EQ(NameInputScene::cleanName("\n\n"), "");
}

TEST_F(FirstRunTest, TypingPastTwelveIsCutBackAndEmptyNameIsRefusedWithANotice) {
    FirstSetupScene* setup = openSetup();
    ASSERT_NE(setup, nullptr);
    NameInputScene* page = setup->getNameInputScene();
    ASSERT_NE(page, nullptr);

    press(kNameOk);
    ASSERT_NE(page->getNoticeWindow(), nullptr) << "an empty name";
    EXPECT_FALSE(page->getNameEditBox()->isEnabled());
    NoticeWindow* notice = page->getNoticeWindow();
    press(kNameOk);  // under the notice: ignored
    EXPECT_EQ(page->getNoticeWindow(), notice);
    press(kNoticeOk);
    EXPECT_EQ(page->getNoticeWindow(), nullptr);
    EXPECT_TRUE(page->getNameEditBox()->isEnabled());

    typeName("ひばりざかころころランナーズ");  // 14 characters: the box takes 13, the rule keeps 12
    EXPECT_EQ(page->getNameEditBox()->getText(), "ひばりざかころころランナ");
    press(kNameOk);
    EXPECT_EQ(playerName(), "ひばりざかころころランナ");
    EXPECT_EQ(setup->getNameInputScene(), nullptr) << "the name page has gone";
    EXPECT_NE(setup->getTermsScene(), nullptr);
}

TEST_F(FirstRunTest, AcceptingBothTextsStartsTheTutorialAndGoesHome) {
    FirstSetupScene* setup = openSetup();
    ASSERT_NE(setup, nullptr);
    typeName("ひばり");
    press(kNameOk);

    for (AcceptableUsePolicyScene* page : {setup->getTermsScene(), static_cast<AcceptableUsePolicyScene*>(nullptr)}) {
        if (!page) page = setup->getPrivacyScene();
        ASSERT_NO_FATAL_FAILURE(waitOpen(page));
        EXPECT_EQ(page->getContent()->getPosition(), hz::Vec2(0, 0)) << "slid in";
        // Each text opens on its first line: the top of the text at the top of the view.
        hz::ScrollView* view = page->getScrollView();
        EXPECT_FLOAT_EQ(view->getContentOffset().y, view->getViewSize().height - view->getContainerSize().height);
        // The view clips the text below the frame's top border.
        const hz::Node* border = childWithCut(*page->getContent(), kFrameTopCut);
        ASSERT_NE(border, nullptr);
        EXPECT_LE(view->getBoundingBox().maxY(), border->getBoundingBox().minY() + 0.01f);
        EXPECT_GT(page->getTextLabel()->getString().size(), 1000u);
        press(kAccept);
    }
    EXPECT_EQ(setup->getPrivacyScene(), nullptr);
    EXPECT_TRUE(TutorialManager::getInstance()->isSelectedTutorial(0));
    ASSERT_TRUE(pumpUntil([&] { return hz::test::shown<HomeScene>() != nullptr; }));
    EXPECT_EQ(TutorialManager::getInstance()->getParent(), hz::test::shown<HomeScene>());
    EXPECT_EQ(playerName(), "ひばり");
}

TEST_F(FirstRunTest, ATapCountsOnlyOnAPageThatHasOpened) {
    FirstSetupScene* setup = openSetup();
    ASSERT_NE(setup, nullptr);
    typeName("ひばり");
    press(kNameOk, 1);
    // Taps on the terms while they slide in are lost, declining too.
    AcceptableUsePolicyScene* terms = setup->getTermsScene();
    ASSERT_NE(terms, nullptr);
    press(kAccept, 1);
    press(kClose, 1);
    EXPECT_EQ(setup->getTermsScene(), terms);
    EXPECT_FALSE(terms->isLeaving());
    ASSERT_NO_FATAL_FAILURE(waitOpen(terms));

    // A double click on accept: the second click meets the privacy policy
    // while it opens, and does nothing.
    tap(kAccept.x, kAccept.y);
    AcceptableUsePolicyScene* privacy = setup->getPrivacyScene();
    ASSERT_NE(privacy, nullptr);
    stepFrames(5);
    tap(kAccept.x, kAccept.y);
    EXPECT_EQ(setup->getPrivacyScene(), privacy);
    EXPECT_FALSE(TutorialManager::getInstance()->isSelectedTutorial(0));
    ASSERT_NO_FATAL_FAILURE(waitOpen(privacy));
    press(kAccept);
    EXPECT_EQ(setup->getPrivacyScene(), nullptr);
    EXPECT_TRUE(TutorialManager::getInstance()->isSelectedTutorial(0));
}

TEST_F(FirstRunTest, DecliningEitherTextStartsAgainFromTheSplash) {
    for (bool acceptTermsFirst : {false, true}) {
        for (hz::Vec2 decline : {kDecline, kClose}) {
            SCOPED_TRACE(acceptTermsFirst ? "privacy declined" : "terms declined");
            FirstSetupScene* setup = openSetup();
            ASSERT_NE(setup, nullptr);
            typeName("ひばり");
            press(kNameOk);
            if (acceptTermsFirst) {
                ASSERT_NO_FATAL_FAILURE(waitOpen(setup->getTermsScene()));
                press(kAccept);
            }
            AcceptableUsePolicyScene* page = acceptTermsFirst ? setup->getPrivacyScene() : setup->getTermsScene();
            ASSERT_NO_FATAL_FAILURE(waitOpen(page));
            hz::Handle<AcceptableUsePolicyScene> keep(page);
            tap(decline.x, decline.y);
            EXPECT_TRUE(page->isLeaving());
            // Once the restart is queued, no answer counts.
            tap(kAccept.x, kAccept.y);
            EXPECT_EQ(acceptTermsFirst ? setup->getPrivacyScene() : setup->getTermsScene(), page);
            EXPECT_FALSE(TutorialManager::getInstance()->getIsMainTutorial());
            ASSERT_TRUE(pumpUntil([&] { return hz::test::shown<IPLScene>() != nullptr; }));
        }
    }
}

TEST_F(FirstRunTest, MissingPartyIsToldAndTheDataFetchedAgain) {
    FirstSetupScene* setup = openSetup(false);
    ASSERT_NE(setup, nullptr);
    EXPECT_NE(setup->getNameInputScene(), nullptr) << "the name page opens in any case";
    bool backdrop = false;
    for (const auto& child : setup->getChildren()) {
        hz::Node::Description d;
        child->describe(d);
        backdrop = backdrop || d.image.find("hz_sys_10.png") != std::string::npos;
    }
    EXPECT_TRUE(backdrop) << "the notice stands on the download's hill, not on black";
    ASSERT_NE(setup->getFailureNotice(), nullptr);
    stepFrames(kSwitchFrames);
    press(kNoticeOk);
    ASSERT_TRUE(pumpUntil([&] { return hz::test::shown<DownloadScene>() != nullptr; }));
}

TEST_F(FirstRunTest, SellersNoticeOpensOnItsFirstLineAndCloses) {
    hz::Scene* scene = runScene();
    int closed = 0;
    LawNotationScene* page = LawNotationScene::create([&] { ++closed; });
    scene->addChild(page);
    stepSeconds(0.5f);
    EXPECT_EQ(page->getContentLayer()->getPosition(), hz::Vec2(0, 0)) << "slid in";
    hz::ScrollView* view = page->getScrollView();
    EXPECT_FLOAT_EQ(view->getContentOffset().y, view->getViewSize().height - view->getContainerSize().height);
    EXPECT_NE(page->getTextLabel()->getString().find("■"), std::string::npos);
    page->updateTextLabel("");  // an empty text changes nothing
    EXPECT_NE(page->getTextLabel()->getString().find("■"), std::string::npos);
    tap(kClose.x, kClose.y);
    EXPECT_EQ(closed, 1);
}

}  // namespace
