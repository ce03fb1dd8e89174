// The invite campaign: one invite id per account, one friend's id per account,
// the count and the owner's reward set by the service alone, exactly once.
#include <set>
#include <thread>

#include "BackendFixture.h"

namespace backend::test {
namespace {

class InvitesTest : public BackendFixture {
protected:
    std::string inviteOf(const Player& owner) {
        return call("create_campaignID", {{"data_object_id", s(owner.doid)}}, owner.session).text("campaign_id");
    }
    Reply search(const Player& invitee, const std::string& inviteId) {
        return call("search_compaignID", {{"campaign_id", s(inviteId)}}, invitee.session);
    }
    static const picojson::object& row(const Reply& found) { return found.array().at(0).get<picojson::object>(); }
    // The owner's reward as the device sends it, with a forged amount.
    Reply reward(const Player& invitee, const std::string& userDataId) {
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
    Reply count(const Player& invitee, const picojson::object& invite) {
        return call("save_campaignID",
                    {{"object_id", invite.at("object_id")},
                     {"campaign_id", invite.at("campaign_id")},
                     {"campaign_cnt", n(1000)},
                     {"user_data_id", invite.at("user_data_id")}},
                    invitee.session);
    }
    std::vector<picojson::object> presents(const Player& player) {
        std::vector<picojson::object> rows;
        Reply listed = call("load_presentDatas", {{"data_object_id", s(player.doid)}}, player.session);
        for (const auto& row : listed.array()) rows.push_back(row.get<picojson::object>());
        return rows;
    }
};

TEST_F(InvitesTest, AnInviteIsCountedOnceAndItsOwnerRewardedByTheService) {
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
    std::string alias = invite.at("user_data_id").get<std::string>();
    EXPECT_NE(alias, owner.doid) << "the owner's data object id is never given out";
    EXPECT_EQ(invite.count("owner_id"), 0u);

    Reply present = reward(invitee, alias);
    ASSERT_EQ(present.status, 200);
    Reply counted = count(invitee, invite);
    ASSERT_EQ(counted.status, 200);
    EXPECT_EQ(counted.number("campaign_cnt"), 1);
    EXPECT_EQ(reward(invitee, alias).text("object_id"), present.text("object_id")) << "retries give nothing more";
    EXPECT_EQ(count(invitee, invite).number("campaign_cnt"), 1);
    EXPECT_EQ(search(invitee, inviteId).status, 404) << "an account enters one invite only";

    auto gifts = presents(owner);
    ASSERT_EQ(gifts.size(), 1u);
    EXPECT_EQ(gifts[0].at("object_id").get<std::string>(), present.text("object_id"));
    EXPECT_EQ(gifts[0].at("item_type").get<double>(), 1);
    EXPECT_EQ(gifts[0].at("item_id").get<double>(), 0);
    EXPECT_EQ(gifts[0].at("number").get<double>(), 30);
    EXPECT_EQ(gifts[0].at("message").get<std::string>(), "招待キャンペーン1人目報酬");
    EXPECT_EQ(row(search(newPlayer(false), inviteId)).at("campaign_cnt").get<double>(), 1);
}

TEST_F(InvitesTest, SelfInvitesForeignClaimsAndSkippedSearchesAreRefused) {
    Player owner = newPlayer(), invitee = newPlayer(false), stranger = newPlayer(false);
    std::string inviteId = inviteOf(owner);
    EXPECT_EQ(search(owner, inviteId).status, 404) << "the caller's own invite";
    EXPECT_EQ(search(invitee, "00000000").status, 404);
    picojson::object invite = row(search(invitee, inviteId));
    std::string alias = invite.at("user_data_id").get<std::string>();

    EXPECT_EQ(reward(stranger, alias).status, 409) << "a present without having entered the invite";
    EXPECT_EQ(count(stranger, invite).status, 409);
    EXPECT_EQ(reward(invitee, "someone-else").status, 403);
    picojson::object wrong = invite;
    wrong["object_id"] = s("not-the-record");
    EXPECT_EQ(count(invitee, wrong).status, 403);
    EXPECT_EQ(presents(owner).size(), 0u);
    EXPECT_EQ(count(invitee, invite).number("campaign_cnt"), 1) << "the count alone also rewards the owner";
    EXPECT_EQ(presents(owner).size(), 1u);
}

TEST_F(InvitesTest, EveryTenthUseGivesTheCardAndThirtyIsTheLimit) {
    Player owner = newPlayer();
    std::string inviteId = inviteOf(owner);
    for (int use = 1; use <= 30; ++use) {
        Player invitee = newPlayer(false);
        picojson::object invite = row(search(invitee, inviteId));
        ASSERT_EQ(invite.at("campaign_cnt").get<double>(), use - 1);
        ASSERT_EQ(reward(invitee, invite.at("user_data_id").get<std::string>()).status, 200);
    }
    Player late = newPlayer(false);
    Reply full = search(late, inviteId);
    ASSERT_EQ(full.status, 200);
    EXPECT_EQ(row(full).at("campaign_cnt").get<double>(), 30);
    EXPECT_EQ(reward(late, row(full).at("user_data_id").get<std::string>()).status, 409);

    auto gifts = presents(owner);
    ASSERT_EQ(gifts.size(), 30u);
    for (int use = 1; use <= 30; ++use) {
        SCOPED_TRACE(use);
        const auto& gift = gifts[use - 1];
        bool card = use % 10 == 0;
        EXPECT_EQ(gift.at("item_type").get<double>(), card ? 5 : 1);
        EXPECT_EQ(gift.at("item_id").get<double>(), card ? 201 : 0);
        EXPECT_EQ(gift.at("number").get<double>(), card ? 1 : 30);
        EXPECT_EQ(gift.at("message").get<std::string>(), "招待キャンペーン" + std::to_string(use) + "人目報酬");
    }
}

TEST_F(InvitesTest, UsesAtTheSameTimeLoseNoCountAndPassNoLimit) {
    Player owner = newPlayer();
    std::string inviteId = inviteOf(owner);
    std::vector<Player> invitees;
    std::vector<picojson::object> invites;
    for (int i = 0; i < 36; ++i) {
        invitees.push_back(newPlayer(false));
        invites.push_back(row(search(invitees.back(), inviteId)));  // all see a count of 0
    }
    std::vector<int> counts(invitees.size(), 0);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < invitees.size(); ++i)
        threads.emplace_back([&, i] {
            Reply counted = count(invitees[i], invites[i]);
            counts[i] = counted.status == 200 ? static_cast<int>(counted.number("campaign_cnt")) : -counted.status;
        });
    for (auto& thread : threads) thread.join();
    std::multiset<int> numbers(counts.begin(), counts.end());
    EXPECT_EQ(numbers.count(-409), 6u);
    for (int use = 1; use <= 30; ++use) EXPECT_EQ(numbers.count(use), 1u) << use;
    EXPECT_EQ(presents(owner).size(), 30u);
}

TEST_F(InvitesTest, AClosedCampaignKnowsNoInvite) {
    Player owner = newPlayer(), invitee = newPlayer(false);
    std::string inviteId = inviteOf(owner);
    seedText = R"({"app_state": {"is_open_campaign": false}})";
    restart();
    EXPECT_EQ(call("load_appState").object().at("is_open_campaign").get<bool>(), false);
    EXPECT_EQ(search(invitee, inviteId).status, 404);
}

}  // namespace
}  // namespace backend::test
