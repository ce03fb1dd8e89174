// The invite campaign: one invite id per account, one friend's id per account,
// redeemed in one request whose count, owner's present and caller's reward the
// service alone sets, exactly once.
#include <set>
#include <thread>

#include "BackendFixture.h"

namespace backend::test {
namespace {

// The helpers follow an invite's path: inviteOf makes it, search finds it as another account,
// redeem uses the found row, and presents shows what the owner got.
class InvitesTest : public BackendFixture {
protected:
    // Sends the owner's data object id, so the owner must already have a save. Calling it again
    // gives the same invite id.
    std::string inviteOf(const Player& owner) {
        return call("create_campaignID", {{"data_object_id", s(owner.doid)}}, owner.session).text("campaign_id");
    }
    Reply search(const Player& invitee, const std::string& inviteId) {
        return call("search_compaignID", {{"campaign_id", s(inviteId)}}, invitee.session);
    }
    // Returns a reference and not a copy, so the row must be copied or read before its reply is
    // gone. The tests that pass a temporary reply do so within the same statement.
    static const picojson::object& row(const Reply& found) { return found.array().at(0).get<picojson::object>(); }
    // The redemption of a searched invite under a claim's request id (a new
    // one unless given), with a forged count that must be ignored.
    Reply redeem(const Player& invitee, const picojson::object& invite, std::string requestId = {}) {
        // Numbers the claims claim-1, claim-2 and so on, so that two plain calls are two claims; a
        // test that wants a retry passes the same id itself.
        if (requestId.empty()) requestId = "claim-" + std::to_string(++claims);
        return call("save_campaignID",
                    {{"object_id", invite.at("object_id")},
                     {"campaign_id", invite.at("campaign_id")},
                     {"campaign_cnt", n(1000)},
                     {"user_data_id", invite.at("user_data_id")}},
                    invitee.session, requestId);
    }
    // The owner's present as the device once made it, with a forged amount.
    Reply devicePresent(const Player& invitee, const std::string& userDataId) {
        // The null object id asks for a new present. The tests expect 400 for it both before and
        // after the redemption.
        return call("save_presentData",
                    {{"object_id", null()},
                     {"user_data_id", s(userDataId)},
                     {"item_type", n(5)},
                     {"item_id", n(999)},
                     {"number", n(99)},
                     {"received", b(false)},
                     {"message", s("招待キャンペーン1人目報酬")}},
                    invitee.session);
    }
    // Keeps the order in which the service lists the presents, which the test of thirty uses
    // relies on to match each gift to its use.
    std::vector<picojson::object> presents(const Player& player) {
        std::vector<picojson::object> rows;
        Reply listed = call("load_presentDatas", {{"data_object_id", s(player.doid)}}, player.session);
        for (const auto& row : listed.array()) rows.push_back(row.get<picojson::object>());
        return rows;
    }
    // Starts at 0 for each test, as GoogleTest makes a new fixture object for every one.
    int claims = 0;
};

// Goes from making the invite to the owner's present, then repeats the steps that could grant
// twice: the same claim, a new claim and a new search.
TEST_F(InvitesTest, AnInviteIsRedeemedOnceAndBothSidesRewardedByTheService) {
    Player owner = newPlayer(), invitee = newPlayer(false);
    std::string inviteId = inviteOf(owner);
    EXPECT_GE(inviteId.size(), 4u);
    EXPECT_EQ(inviteId.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(inviteOf(owner), inviteId) << "one invite per account";

    Reply found = search(invitee, inviteId);
    ASSERT_EQ(found.status, 200);
    picojson::object invite = row(found);
    EXPECT_EQ(invite.at("campaign_id").get<std::string>(), inviteId);
    EXPECT_EQ(invite.at("campaign_cnt").get<double>(), 0);
    // The invite names its owner by this id alone, and the redemption sends it back.
    std::string alias = invite.at("user_data_id").get<std::string>();
    EXPECT_NE(alias, owner.doid) << "the owner's data object id is never given out";
    EXPECT_EQ(invite.count("owner_id"), 0u);
    EXPECT_EQ(devicePresent(invitee, alias).status, 400) << "the device makes no present";

    Reply redeemed = redeem(invitee, invite, "claim-invite");
    ASSERT_EQ(redeemed.status, 200);
    EXPECT_EQ(redeemed.number("campaign_cnt"), 1);
    EXPECT_EQ(redeemed.number("reward_type"), 1);
    EXPECT_EQ(redeemed.number("reward_item_id"), 0);
    EXPECT_EQ(redeemed.number("reward_number"), 30);
    // The claim sent again after a kill gets its first answer; a new claim and
    // a new search find nothing more.
    EXPECT_EQ(redeem(invitee, invite, "claim-invite").raw, redeemed.raw);
    // A new request id, so this is not answered from the first claim; the account itself is what
    // has used up its one redemption.
    EXPECT_EQ(redeem(invitee, invite).status, 404) << "an account redeems one invite only";
    EXPECT_EQ(search(invitee, inviteId).status, 404);
    EXPECT_EQ(devicePresent(invitee, alias).status, 400);

    auto gifts = presents(owner);
    ASSERT_EQ(gifts.size(), 1u) << "one present, whatever was repeated";
    EXPECT_EQ(gifts[0].at("item_type").get<double>(), 1);
    EXPECT_EQ(gifts[0].at("item_id").get<double>(), 0);
    EXPECT_EQ(gifts[0].at("number").get<double>(), 30);
    EXPECT_EQ(gifts[0].at("message").get<std::string>(), "招待キャンペーン1人目報酬");
    // A third account sees the count at 1, so neither the repeated claim nor the forged 1000
    // reached it.
    EXPECT_EQ(row(search(newPlayer(false), inviteId)).at("campaign_cnt").get<double>(), 1);
}

TEST_F(InvitesTest, OwnUnknownAndForgedInvitesAreRefused) {
    Player owner = newPlayer(), invitee = newPlayer(false);
    std::string inviteId = inviteOf(owner);
    EXPECT_EQ(search(owner, inviteId).status, 404) << "the caller's own invite";
    EXPECT_EQ(search(invitee, "00000000").status, 404);
    // A good row is copied here and changed in one field per case, so that each refusal has a
    // single cause.
    picojson::object invite = row(search(invitee, inviteId));

    EXPECT_EQ(redeem(owner, invite).status, 404) << "the owner's own invite";
    picojson::object unknown = invite;
    unknown["campaign_id"] = s("00000000");
    EXPECT_EQ(redeem(invitee, unknown).status, 404);
    // The invite exists but the record id does not belong to it: 403, where an unknown invite
    // gives 404.
    picojson::object wrong = invite;
    wrong["object_id"] = s("not-the-record");
    EXPECT_EQ(redeem(invitee, wrong).status, 403);
    // A request id is one request's: the same id on another request is refused.
    ASSERT_EQ(redeem(invitee, invite, "claim-once").status, 200);
    // The session and the id are the same but the request is not, so the answer is 409 and not a
    // copy of the redemption's.
    EXPECT_EQ(
        call("save_serialCode", {{"object_id", s("x")}, {"serial_key", s("NOSUCHCODE")}}, invitee.session, "claim-once")
            .status,
        409);
    EXPECT_EQ(presents(owner).size(), 1u) << "the refusals made no present";
}

// Uses one invite up to its limit, each time with a new account because an account redeems just
// once, and then checks all thirty presents.
TEST_F(InvitesTest, EveryTenthUseGivesTheCardAndThirtyIsTheLimit) {
    Player owner = newPlayer();
    std::string inviteId = inviteOf(owner);
    for (int use = 1; use <= 30; ++use) {
        Player invitee = newPlayer(false);
        picojson::object invite = row(search(invitee, inviteId));
        ASSERT_EQ(invite.at("campaign_cnt").get<double>(), use - 1);
        ASSERT_EQ(redeem(invitee, invite).number("campaign_cnt"), use);
    }
    Player late = newPlayer(false);
    // A full invite is still found, with its count of 30; it is the redemption that is refused.
    Reply full = search(late, inviteId);
    ASSERT_EQ(full.status, 200);
    EXPECT_EQ(row(full).at("campaign_cnt").get<double>(), 30);
    EXPECT_EQ(redeem(late, row(full)).status, 409);
    // An account that has redeemed gets 404 from a search, so 200 here shows that this one has not
    // been entered as having used its invite.
    EXPECT_EQ(search(late, inviteId).status, 200) << "the refused redemption entered nothing";

    auto gifts = presents(owner);
    ASSERT_EQ(gifts.size(), 30u);
    for (int use = 1; use <= 30; ++use) {
        SCOPED_TRACE(use);
        const auto& gift = gifts[use - 1];
        // Uses 10, 20 and 30 give one item of type 5 with id 201; the other 27 give 30 of type 1
        // with id 0.
        bool card = use % 10 == 0;
        EXPECT_EQ(gift.at("item_type").get<double>(), card ? 5 : 1);
        EXPECT_EQ(gift.at("item_id").get<double>(), card ? 201 : 0);
        EXPECT_EQ(gift.at("number").get<double>(), card ? 1 : 30);
        EXPECT_EQ(gift.at("message").get<std::string>(), "招待キャンペーン" + std::to_string(use) + "人目報酬");
    }
}

// 36 accounts redeem one invite at once. Exactly 30 must succeed, with the counts 1 to 30 given
// once each, and the 6 left over must get 409.
TEST_F(InvitesTest, UsesAtTheSameTimeLoseNoCountAndPassNoLimit) {
    Player owner = newPlayer();
    std::string inviteId = inviteOf(owner);
    std::vector<Player> invitees;
    std::vector<picojson::object> invites;
    for (int i = 0; i < 36; ++i) {
        invitees.push_back(newPlayer(false));
        // All searches are done before the first redemption, so a count worked out from the
        // searched row would come to 1 for everyone.
        invites.push_back(row(search(invitees.back(), inviteId)));  // all see a count of 0
    }
    // Full size from the start: each thread writes its own element, and nothing moves while they
    // run, so no lock is needed.
    std::vector<int> counts(invitees.size(), 0);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop goes on changing it while the threads run.
    for (std::size_t i = 0; i < invitees.size(); ++i)
        threads.emplace_back([&, i] {
            // The request id is given here so that the threads do not all change the shared claims
            // counter.
            Reply counted = redeem(invitees[i], invites[i], "claim-" + std::to_string(i));
            // A refusal is stored as a negative status, 409 as -409, so it cannot be mistaken for
            // a count.
            counts[i] = counted.status == 200 ? static_cast<int>(counted.number("campaign_cnt")) : -counted.status;
        });
    for (auto& thread : threads) thread.join();
    // A multiset keeps equal numbers apart: a count handed out twice would show as 2 below, and a
    // lost one as 0.
    std::multiset<int> numbers(counts.begin(), counts.end());
    EXPECT_EQ(numbers.count(-409), 6u);
    for (int use = 1; use <= 30; ++use) EXPECT_EQ(numbers.count(use), 1u) << use;
    EXPECT_EQ(presents(owner).size(), 30u);
}

TEST_F(InvitesTest, AClosedCampaignKnowsNoInvite) {
    Player owner = newPlayer(), invitee = newPlayer(false);
    std::string inviteId = inviteOf(owner);
    // Fetched while the campaign is open, so that the redemption below fails for the closed
    // campaign and not for a bad row.
    picojson::object invite = row(search(invitee, inviteId));
    seedText = R"({"app_state": {"is_open_campaign": false}})";
    // The service takes up the new seed on restart. The accounts' sessions outlive it, or the
    // calls below would get 401 and not 404.
    restart();
    EXPECT_EQ(call("load_appState").object().at("is_open_campaign").get<bool>(), false);
    EXPECT_EQ(search(invitee, inviteId).status, 404);
    EXPECT_EQ(redeem(invitee, invite).status, 404);
}

}  // namespace
}  // namespace backend::test
