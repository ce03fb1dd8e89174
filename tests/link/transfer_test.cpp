// The account transfer through the real service: the new device types the
// old one's user id and transfer code, gets its save data and a renewed
// code, and starts again at the title; a wrong code is told and stored
// nowhere. The publish screen shows the id in lines of 19, 18 and the rest.
#include "LinkFixture.h"
#include "data/player/UserParameter.h"
#include "scenes/options/TransferCordInputScene.h"
#include "scenes/options/TransferCordPublishScene.h"
#include "scenes/startup/TitleScene.h"
#include "text/Label.h"

namespace link_test {
namespace {

class TransferTest : public LinkFixture {
protected:
    // Types the two texts and presses decide; true when a notice saying `text` came.
    bool transfer(TransferCordInputScene& screen, const std::string& id, const std::string& code, const char* text) {
        screen.getUserIdBox()->setText(id);
        screen.getCodeBox()->setText(code);
        tap(160, 284 - 100);
        if (!stepUntil([&] { return screen.getNoticeWindow() != nullptr; })) return false;
        bool said = false;
        screen.getNoticeWindow()->walkInDrawingOrder([&](hz::Node& node, int) {
            if (auto* label = dynamic_cast<hz::Label*>(&node)) said |= label->getString() == text;
        });
        stepFrames(10);
        tap(160, 240);  // the notice's OK
        return said;
    }
};

TEST_F(TransferTest, TheNewDeviceTakesTheAccountOverAndStartsAgain) {
    registerAccount();
    Global::getInstance()->getUserParam()->setUserName("ひっこし");
    ASSERT_TRUE(Global::getInstance()->localSave_user_datas());
    ASSERT_TRUE(runs(3, [&] { return client().connect_save_user_data(); }));
    const std::string id = CredentialStore::get(CredentialStore::kUserId);
    const std::string code = CredentialStore::get(CredentialStore::kPassword);

    useDevice("b");
    TransferCordInputScene* screen = TransferCordInputScene::create(nullptr);
    scene->addChild(screen);
    stepFrames(30);
    EXPECT_TRUE(transfer(*screen, id, "wrong-code", TransferCordInputScene::kFailedText));
    EXPECT_TRUE(stepUntil([&] { return screen->getNoticeWindow() == nullptr; }));
    EXPECT_TRUE(CredentialStore::get(CredentialStore::kUserId).empty()) << "nothing stored";

    EXPECT_TRUE(transfer(*screen, id, code, TransferCordInputScene::kFoundText));
    ASSERT_TRUE(stepUntil([&] {
        hz::Scene* running = hz::Director::get().getRunningScene();
        return running && !hz::Director::get().isInTransition() && running != scene;
    })) << "the game starts again";
    EXPECT_EQ(Global::getInstance()->getUserParam()->getUserName(), "ひっこし");
    EXPECT_EQ(CredentialStore::get(CredentialStore::kUserId), id);
    EXPECT_NE(CredentialStore::get(CredentialStore::kPassword), code) << "the code was renewed";
    EXPECT_FALSE(hz::KeyValueStore::get().getBoolForKey("udsk_tutorial_start"));
}

TEST_F(TransferTest, ThePublishScreenShowsTheIdInLinesAndTheCode) {
    struct Case {
        std::string id, shown;
    };
    const std::string a19(19, 'a'), b18(18, 'b');
    for (const Case& c : {Case{"short", "short"}, Case{a19, a19}, Case{a19 + "b", a19 + "\nb"},
                          Case{a19 + b18 + "cc", a19 + "\n" + b18 + "\ncc"}})
        EXPECT_EQ(TransferCordPublishScene::brokenUserId(c.id), c.shown);
    registerAccount();
    TransferCordPublishScene* screen = TransferCordPublishScene::create(nullptr);
    scene->addChild(screen);
    EXPECT_EQ(screen->getUserIdLabel()->getString(),
              TransferCordPublishScene::brokenUserId(CredentialStore::get(CredentialStore::kUserId)));
    EXPECT_EQ(screen->getCodeLabel()->getString(), CredentialStore::get(CredentialStore::kPassword));
}

}  // namespace
}  // namespace link_test
