// From the home screen by touch: the party, gacha, album and reaction
// buttons and the faces open their screens, and each screen's own way out
// brings the home screen back.
#include <gtest/gtest.h>

#include "TeamFixture.h"
#include "core/Clock.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/player/UserLoginBonusInfo.h"
#include "scenes/home/HomeScene.h"
#include "scenes/home/LoginBonusRewards.h"
#include "scenes/tutorial/TutorialManager.h"
#include "team/cards/CharacterSelectScene.h"
#include "team/collection/AlbumListScene.h"
#include "team/collection/ReactionPictureBookScene.h"
#include "team/gacha/GatshaScene.h"
#include "team/party/PartySelectScene.h"

namespace {

using team_test::TeamFixture;
using Child = HomeScene::ChildScreen;

class HomeJourney : public TeamFixture {
protected:
    void SetUp() override {
        TeamFixture::SetUp();
        if (IsSkipped()) return;
        // Today's login bonus is taken already: the buttons work at once.
        const std::string today = Global::convertTimeStampFromDateTime(int(hz::Clock::seconds()), true);
        for (const auto& [id, row] : login_bonus::campaignRows()) {
            UserLoginBonusInfo* progress = UserLoginBonusInfo::create();
            progress->setRecordID(id);
            progress->setStartDate(row.at("start_date"));
            progress->setLastLoginDae(today);
            progress->setLoginCount(1);
            user().addUserLoginBonusInfo(progress);
        }
        hz::Scene* scene = hz::Scene::create();
        home = HomeScene::create();
        scene->addChild(home);
        runScene(scene);
        stepFrames(2 + HomeScene::kLoginBonusStartFrame);
        ASSERT_TRUE(home->isIdle());
    }
    void TearDown() override {
        TutorialManager* tutorial = TutorialManager::getInstance();
        tutorial->removeEverything();
        tutorial->leaveScreen();
        TeamFixture::TearDown();
    }
    // Opens `which` by a tap at `at`; true when that screen is up.
    template <class Screen>
    Screen* open(hz::Vec2 at, Child which) {
        tap(at.x, at.y);
        stepFrames(40);
        return dynamic_cast<Screen*>(home->getChildScreen(which));
    }
    HomeScene* home = nullptr;
};

TEST_F(HomeJourney, EachButtonOpensItsScreenAndItsWayOutComesHome) {
    const float top = 568;
    auto* gacha = open<GatshaScene>({271, top - 306}, Child::Gacha);
    ASSERT_NE(gacha, nullptr);
    tap(298, 284 + 146);  // the banner page's close
    stepFrames(2);
    EXPECT_TRUE(home->isIdle());

    auto* albums = open<AlbumListScene>({80, top - 110}, Child::Albums);
    ASSERT_NE(albums, nullptr);
    tap(304, 284);  // the next page, harmless with few columns
    tap(298, 284 + 206);
    stepFrames(2);
    EXPECT_TRUE(home->isIdle());

    auto* book = open<ReactionPictureBookScene>({28, top - 110}, Child::Reactions);
    ASSERT_NE(book, nullptr);
    EXPECT_FALSE(book->getPersonRows().empty());
    tap(298, 284 + 196);
    stepFrames(2);
    EXPECT_TRUE(home->isIdle());

    // The card's page covers the whole screen: what the home screen draws
    // under it is hidden while it is open, and all of it is back after it.
    std::vector<hz::Handle<hz::Node>> shownBefore;
    for (const hz::Handle<hz::Node>& child : home->getChildren())
        if (child->isVisible() && !dynamic_cast<TutorialManager*>(child.get()) &&
            !dynamic_cast<ZUZAzuvaveManager*>(child.get()))
            shownBefore.push_back(child);
    auto* card = open<CharacterSelectScene>({75, 80}, Child::Character);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getSelectUserRecordID(), user().getUserParty()->getMember(1));
    int hidden = 0;
    for (const hz::Handle<hz::Node>& child : shownBefore) {
        const bool under = child->getLocalZOrder() < card->getLocalZOrder() ||
                           (child->getLocalZOrder() == card->getLocalZOrder() &&
                            child->getOrderOfArrival() < card->getOrderOfArrival());
        if (under) {
            EXPECT_FALSE(child->isVisible()) << child->describeClass() << " is drawn under the card's page";
        } else {
            EXPECT_TRUE(child->isVisible()) << child->describeClass() << " over the card's page is hidden";
        }
        hidden += child->isVisible() ? 0 : 1;
    }
    EXPECT_GT(hidden, 0);
    tap(28, top - 68);  // back
    stepFrames(2);
    EXPECT_TRUE(home->isIdle());
    for (const hz::Handle<hz::Node>& child : shownBefore)
        EXPECT_TRUE(child->isVisible()) << child->describeClass() << " stays hidden after the card's page";

    auto* party = open<PartySelectScene>({271, top - 258}, Child::Party);
    ASSERT_NE(party, nullptr);
    tap(298, 284 + 196);  // nothing changed: closed without the service
    home = nullptr;       // the home screen is built again, to show the party
    ASSERT_TRUE(pumpUntil([&] { return hz::test::shown<HomeScene>() != nullptr; }, 10));
    EXPECT_EQ(hz::test::shown<HomeScene>()->getChildScreen(Child::Party), nullptr);
}

}  // namespace
