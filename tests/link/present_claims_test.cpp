// A present claimed through the real service is granted exactly once: killed
// between any two of its steps (the claim kept, the request sent, its answer
// come, the grant saved) the next start sends it again under its id and the
// service answers as the first time; an outage at either request is retried
// under the same id; a second claim of it is refused.
#include "LinkFixture.h"
#include "data/backend/PendingClaims.h"
#include "data/master/JsonParse.h"
#include "data/master/PresentInfo.h"
#include "data/player/PresentClaim.h"
#include "data/player/UserParameter.h"
#include "data/save/Claims.h"

namespace link_test {
namespace {

using backend::Fault;

class PresentClaimsTest : public LinkFixture {
protected:
    UserParameter& user() { return *Global::getInstance()->getUserParam(); }

    // The seed's welcome present (100 gold coins), as the box lists it.
    hz::Handle<PresentInfo> welcome() {
        if (!runs(12, [&] { return client().connect_load_presentDatas(); })) return nullptr;
        for (auto& [index, row] : JsonParse::presentDatas_jsonParser(answers.back()))
            if (row["message"] == "ようこそ") return PresentInfo::parseMapData(row);
        return nullptr;
    }
    // A fresh service and device, for the next case of a table.
    void restartServiceAndDevice() {
        drain();
        Manager::purgeInstance();
        BackendLink::stop();
        fs::remove_all(folder / "device-a");
        useDevice("a");
        ASSERT_TRUE(BackendLink::start(options));
        attachClient();
    }
    // The fixture's own callbacks again, after a layer that took them.
    void listenAgain() {
        client().removeFromParent();
        attachClient();
    }
    // As after a kill: the records from the files alone, a new client, a new login.
    void killAndStart() {
        restart();
        ASSERT_TRUE(Global::getInstance()->loadUserData());
        ASSERT_TRUE(runs(1, [&] { return client().connect_user_login(); }));
    }
    // What the home screen does as it opens: the kept claims go again; the
    // notice it shows, if any.
    std::string sendKeptClaims() {
        bool done = false;
        hz::Handle<PendingClaims> pending = PendingClaims::create([&] { done = true; });
        scene->addChild(pending);
        std::string told;
        if (pending->start()) {
            told = answerMessage([&] { return pending->getNotice(); });
            EXPECT_TRUE(stepUntil([&] { return done; }));
        }
        pending->removeFromParent();
        listenAgain();
        return told;
    }
    // Sends the claim and lets its answer come (or its window open).
    void sendClaim(const Claim& claim) {
        finished.clear();
        ASSERT_TRUE(PresentClaim::send(claim));
        stepUntil([&] { return !finished.empty() || client().getErrorWindow(); });
        drain();
    }
};

TEST_F(PresentClaimsTest, AKillBetweenAnyTwoStepsGrantsItOnce) {
    struct Case {
        const char* killed;
        bool sent, lost, answered, saved;
    };
    const Case cases[] = {
        {"after the claim was kept", false, false, false, false},
        {"after the service carried it out, its answer lost", true, true, false, false},
        {"after its answer came", true, false, true, false},
        {"after its grant was saved", true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.killed);
        restartServiceAndDevice();
        registerAccount();
        const int gold = user().getGoldCoin();
        hz::Handle<PresentInfo> present = welcome();
        ASSERT_TRUE(present);

        std::optional<Claim> claim = PresentClaim::claim(*present);
        ASSERT_TRUE(claim);
        if (c.sent) {
            if (c.lost) service().injectFault("save_presentData", {Fault::Kind::LostAnswer}, 1);
            sendClaim(*claim);
            ASSERT_EQ(finished.empty(), c.lost);
        }
        if (c.saved) {
            ASSERT_TRUE(PresentClaim::grant(*claim, answers.back()));
        }
        EXPECT_EQ(user().getGoldCoin(), gold + (c.saved ? 100 : 0));

        killAndStart();
        EXPECT_EQ(sendKeptClaims(), c.saved ? "" : PendingClaims::kGrantedText);
        EXPECT_EQ(user().getGoldCoin(), gold + 100) << "granted once";
        EXPECT_TRUE(Claims::pending().empty());
        // Nothing is left to grant: no claim, and the box no longer lists it.
        killAndStart();
        EXPECT_EQ(user().getGoldCoin(), gold + 100) << "saved";
        EXPECT_EQ(sendKeptClaims(), "");
        ASSERT_TRUE(runs(12, [&] { return client().connect_load_presentDatas(); }));
        EXPECT_EQ(answers.back(), "[]");
        // A second claim of it, as a second device that listed it would make, is refused.
        std::optional<Claim> again = PresentClaim::claim(*present);
        ASSERT_TRUE(again);
        EXPECT_NE(again->id, claim->id);
        EXPECT_TRUE(isRefused(13, [&] { return PresentClaim::send(*again); }));
        EXPECT_EQ(refusalCodes.back(), "409");
    }
}

// The set that grants it was journaled whole when the kill came: the next
// start lands it, the claim's end with the coins.
TEST_F(PresentClaimsTest, AKillInsideItsSetOfSavesGrantsItOnce) {
    registerAccount();
    const int gold = user().getGoldCoin();
    hz::Handle<PresentInfo> present = welcome();
    ASSERT_TRUE(present);
    std::optional<Claim> claim = PresentClaim::claim(*present);
    ASSERT_TRUE(claim);
    sendClaim(*claim);
    ASSERT_EQ(finished.size(), 1u);
    const std::string answer = answers.back();
    ASSERT_TRUE(PresentClaim::give(user(), PresentClaim::giftOf(*claim, answer), PresentMasters::load()));
    Global& global = *Global::getInstance();
    ASSERT_TRUE(SaveFiles::writeJournal(SaveFiles::Files{{"ud", global.blockText(SaveBlock::ud)},
                                                         {"uc", global.blockText(SaveBlock::uc)},
                                                         {"ui", global.blockText(SaveBlock::ui)},
                                                         {SaveFiles::kClaimsName, Claims::textWithout(claim->id)}}));
    killAndStart();
    EXPECT_EQ(user().getGoldCoin(), gold + 100);
    EXPECT_TRUE(Claims::pending().empty());
    EXPECT_EQ(sendKeptClaims(), "");
    EXPECT_EQ(user().getGoldCoin(), gold + 100);
}

// An outage at the claim or at the save after it: the window's retry goes
// under the same id, and the present comes once.
TEST_F(PresentClaimsTest, AnOutageAtEitherRequestIsRetriedAndGrantsItOnce) {
    struct Case {
        const char* path;
        Fault fault;
        const char* window;
    };
    const Case cases[] = {
        {"save_presentData", {Fault::Kind::Unavailable}, Manager::kMaintenanceText},
        {"save_presentData", {Fault::Kind::LostAnswer}, Manager::kCommunicationFailureText},
        {"save_userData", {Fault::Kind::Unavailable}, Manager::kMaintenanceText},
        {"save_userData", {Fault::Kind::LostAnswer}, Manager::kCommunicationFailureText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path << " " << int(c.fault.kind));
        restartServiceAndDevice();
        registerAccount();
        const int gold = user().getGoldCoin();
        hz::Handle<PresentInfo> present = welcome();
        ASSERT_TRUE(present);
        std::optional<Claim> claim = PresentClaim::claim(*present);
        ASSERT_TRUE(claim);
        // Kept by a kill, sent again as the home screen opens, through the outage.
        killAndStart();
        service().injectFault(c.path, c.fault, 1);
        bool done = false;
        hz::Handle<PendingClaims> pending = PendingClaims::create([&] { done = true; });
        scene->addChild(pending);
        ASSERT_TRUE(pending->start());
        EXPECT_TRUE(showsError(c.window));
        EXPECT_EQ(client().getRequestId() == claim->id, std::string(c.path) == "save_presentData");
        pressErrorButton();
        EXPECT_EQ(answerMessage([&] { return pending->getNotice(); }), PendingClaims::kGrantedText);
        EXPECT_TRUE(stepUntil([&] { return done; }));
        pending->removeFromParent();
        listenAgain();
        EXPECT_EQ(user().getGoldCoin(), gold + 100);
        EXPECT_TRUE(Claims::pending().empty());
        ASSERT_TRUE(runs(4, [&] { return client().connect_load_user_data(); }));
        EXPECT_EQ(user().getGoldCoin(), gold + 100) << "the service's copy holds it";
    }
}

}  // namespace
}  // namespace link_test
