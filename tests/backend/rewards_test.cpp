// Serial codes and the present box: availability by the service's records and
// clock, each redemption and claim once, whatever the device sends or repeats.
#include "BackendFixture.h"

namespace backend::test {
namespace {

// Seeds its own codes and presents and wraps the routes that the tests use. A test first searches
// or lists, then hands the row it got back to redeem or claim, so the object ids sent are the
// service's own. The request id is what tells a repeated request from a second one, which is why
// both helpers let a test choose it.
class RewardsTest : public BackendFixture {
protected:
    std::string seed() const override {
        // GOLD2026 and GOLDTWIN share serial_type 7, so redeeming one closes the other to the same
        // account. Type 0 does not tie codes together: ANYTIME0 stays available after ONLYONCE is
        // redeemed. The tests rely on these values and on the order of the presents.
        return R"({
          "serial_codes": [
            {"key": "GOLD2026", "serial_type": 7, "reward_type": 1, "reward_number": 500},
            {"key": "GOLDTWIN", "serial_type": 7, "reward_type": 2, "reward_number": 100},
            {"key": "ANYTIME0", "serial_type": 0, "reward_type": 4, "reward_item_id": 3, "reward_number": 2},
            {"key": "ONLYONCE", "serial_type": 0, "reward_type": 3, "reward_number": 5, "max_uses": 1},
            {"key": "WINTER26", "serial_type": 0, "reward_type": 5, "reward_item_id": 12, "reward_number": 10,
             "until": "2026-01-06 00:00:00"},
            {"key": "SPRING26", "serial_type": 0, "reward_type": 1, "reward_number": 50,
             "from": "2026-03-01 00:00:00"}
          ],
          "presents": [
            {"id": "welcome", "item_type": 1, "item_id": 0, "number": 100, "message": "ようこそ"},
            {"id": "card", "item_type": 5, "item_id": 4, "number": 1},
            {"id": "spring", "item_type": 2, "item_id": 0, "number": 300, "from": "2026-03-01 00:00:00"}
          ]
        })";
    }

    // An unknown code, or one whose window has not opened, answers 404. A code that is used up or
    // past its window still answers a row, with available false, so a test can go on to redeem it
    // and see the refusal.
    Reply search(const Player& player, const std::string& code) {
        return call("search_serialCode", {{"serial_code", s(code)}}, player.session);
    }
    // The redemption of the code as typed, under a claim's request id (a new
    // one unless given); the reward members the device once sent are forged
    // and must be ignored.
    Reply redeem(const Player& player, const Reply& found, std::string requestId = {}) {
        // Needs a search that found a row, since at(0) throws on an empty array.
        const auto& row = found.array().at(0).get<picojson::object>();
        // The counter is raised before it is used, so generated ids run claim-1, claim-2 and so
        // on. Each call without an id is therefore a new claim and not a repeat.
        if (requestId.empty()) requestId = "claim-" + std::to_string(++claims);
        return call("save_serialCode",
                    {{"object_id", row.at("object_id")},
                     {"serial_key", row.at("serial_key")},
                     {"item_id", n(999)},
                     {"reward_type", n(1)},
                     {"number", n(99999)}},
                    player.session, requestId);
    }
    // Starts from 0 in each test, because GoogleTest builds a new fixture object for every test.
    int claims = 0;
    static bool available(const Reply& found) {
        return found.array().at(0).get<picojson::object>().at("available").get<bool>();
    }
    std::vector<picojson::object> presents(const Player& player) {
        std::vector<picojson::object> rows;
        Reply listed = call("load_presentDatas", {{"data_object_id", s(player.doid)}}, player.session);
        // The rows are copied out, so a test can still claim from this list after the present has
        // left the service's own.
        for (const auto& row : listed.array()) rows.push_back(row.get<picojson::object>());
        return rows;
    }
    // A claim of `present` as the device sends it, under the claim's request id.
    Reply claim(const Player& player, const picojson::object& present, const std::string& requestId = {},
                const std::string& userDataId = {}) {
        // An empty userDataId sends the owner recorded in the row, whoever's session is used, so
        // one account can name another's data. The number sent is 99999 in every claim, so an
        // answer of 100 shows that the service used its own record.
        return call("save_presentData",
                    {{"object_id", present.at("object_id")},
                     {"user_data_id", userDataId.empty() ? present.at("user_data_id") : s(userDataId)},
                     {"item_type", present.at("item_type")},
                     {"item_id", present.at("item_id")},
                     {"number", n(99999)},
                     {"received", b(true)},
                     {"message", null()}},
                    player.session, requestId);
    }
};

TEST_F(RewardsTest, ASerialCodeAnswersItsOwnRecord) {
    Player player = newPlayer();
    Reply found = search(player, "ANYTIME0");
    ASSERT_EQ(found.status, 200);
    ASSERT_EQ(found.array().size(), 1u);
    const auto& row = found.array()[0].get<picojson::object>();
    EXPECT_TRUE(row.at("available").get<bool>());
    EXPECT_EQ(row.at("reward_type").get<double>(), 4);
    EXPECT_EQ(row.at("reward_item_id").get<double>(), 3);
    EXPECT_EQ(row.at("reward_number").get<double>(), 2);
    EXPECT_EQ(row.at("serial_key").get<std::string>(), "ANYTIME0");
    EXPECT_EQ(row.at("serial_type").get<double>(), 0);
    EXPECT_FALSE(row.at("object_id").get<std::string>().empty());
    EXPECT_EQ(search(player, "NOSUCHCODE").status, 404);
    EXPECT_EQ(search(player, "SPRING26").status, 404) << "not offered yet";
}

// Follows two limits side by side: one redemption per account and type, and max_uses across
// accounts. The friendly account shows which one applies, as it may still redeem GOLD2026 but not
// ONLYONCE.
TEST_F(RewardsTest, ACodeIsRedeemedOncePerAccountAndItsTypeOnce) {
    Player player = newPlayer(), friendly = newPlayer();
    Reply gold = search(player, "GOLD2026");
    ASSERT_TRUE(available(gold));
    // One step: the code is marked used and its own reward answered.
    Reply redeemed = redeem(player, gold, "claim-gold");
    ASSERT_EQ(redeemed.status, 200);
    EXPECT_EQ(redeemed.number("reward_type"), 1);
    EXPECT_EQ(redeemed.number("reward_item_id"), 0);
    EXPECT_EQ(redeemed.number("reward_number"), 500);
    EXPECT_EQ(redeemed.number("serial_type"), 7);
    // A claim sent again after a kill gets its first answer; a new claim of
    // the same code is refused.
    EXPECT_EQ(redeem(player, gold, "claim-gold").raw, redeemed.raw);
    // No id is given, so this goes out as claim-1, which differs from claim-gold and counts as a
    // second redemption.
    EXPECT_EQ(redeem(player, gold).status, 409);
    EXPECT_FALSE(available(search(player, "GOLD2026")));
    EXPECT_FALSE(available(search(player, "GOLDTWIN"))) << "a second code of the same type";
    EXPECT_EQ(redeem(player, search(player, "GOLDTWIN")).status, 409);
    EXPECT_TRUE(available(search(friendly, "GOLD2026")));

    Reply once = search(player, "ONLYONCE");
    EXPECT_EQ(redeem(player, once, "claim-once").status, 200);
    // The repeat must answer 200 although max_uses is 1 and already reached, so the stored answer
    // has to be found before the uses are checked.
    EXPECT_EQ(redeem(player, once, "claim-once").status, 200);
    Reply late = search(friendly, "ONLYONCE");
    EXPECT_FALSE(available(late)) << "its one use is taken, and the repeat took no second";
    EXPECT_EQ(redeem(friendly, late).status, 409);

    // The code redeemed must be the record the search found for the code typed.
    Reply anytime = search(player, "ANYTIME0");
    // Pairs the object id of ANYTIME0 with the key of GOLD2026. Each exists, but not in the same
    // record, so the answer is 404.
    picojson::object mixed{{"object_id", anytime.array().at(0).get<picojson::object>().at("object_id")},
                           {"serial_key", s("GOLD2026")}};
    EXPECT_EQ(call("save_serialCode", mixed, player.session, "claim-mixed").status, 404);
    EXPECT_EQ(call("save_serialCode", {{"object_id", s("made-up")}, {"serial_key", s("ANYTIME0")}}, player.session,
                   "claim-made-up")
                  .status,
              404);
    EXPECT_TRUE(available(search(player, "ANYTIME0"))) << "nothing was taken by the refusals";
}

TEST_F(RewardsTest, CodeWindowsFollowTheServicesClock) {
    Player player = newPlayer();
    EXPECT_TRUE(available(search(player, "WINTER26")));
    // The end of a window is exclusive: 15 hours on, the clock equals WINTER26's until value and
    // the code is already closed.
    advance(15 * 3600);  // 2026-01-06 00:00:00, the first second after the window
    Reply closed = search(player, "WINTER26");
    EXPECT_FALSE(available(closed));
    EXPECT_EQ(redeem(player, closed).status, 409);
    // Sixty days after 2026-01-06 is 2026-03-07, past the opening of SPRING26 on 2026-03-01.
    advance(60 * 86400);
    EXPECT_TRUE(available(search(player, "SPRING26")));
}

TEST_F(RewardsTest, UnknownCodesAreLimitedPerAccount) {
    Player player = newPlayer();
    // Ten different misses, GUESS0 to GUESS9, each still get a plain 404.
    for (int attempt = 0; attempt < 10; ++attempt)
        EXPECT_EQ(search(player, "GUESS" + std::to_string(attempt)).status, 404);
    // The eleventh search is refused before its code matters: GOLD2026 exists and would otherwise
    // be found. After 900 seconds the same search works again.
    EXPECT_EQ(search(player, "GOLD2026").status, 429);
    advance(900);
    EXPECT_EQ(search(player, "GOLD2026").status, 200);
}

TEST_F(RewardsTest, PresentsAreListedUntilClaimedAndClaimedOnce) {
    Player player = newPlayer();
    auto listed = presents(player);
    // The spring present is held back until its window opens, so two of the three seeded presents
    // are listed, in seed order.
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].at("item_type").get<double>(), 1);
    EXPECT_EQ(listed[0].at("number").get<double>(), 100);
    EXPECT_EQ(listed[0].at("message").get<std::string>(), "ようこそ");
    EXPECT_EQ(listed[0].at("user_data_id").get<std::string>(), player.doid);
    EXPECT_FALSE(listed[0].at("isReceived").get<bool>());
    // A present without a message leaves the member out instead of sending null.
    EXPECT_EQ(listed[1].count("message"), 0u);
    EXPECT_EQ(presents(player).size(), 2u) << "listing again gives nothing twice";

    Reply claimed = claim(player, listed[0], "claim-1");
    ASSERT_EQ(claimed.status, 200);
    EXPECT_EQ(claimed.text("object_id"), listed[0].at("object_id").get<std::string>());
    // What the device grants: the service's present, not the number it sent.
    EXPECT_EQ(claimed.number("item_type"), 1);
    EXPECT_EQ(claimed.number("item_id"), 0);
    EXPECT_EQ(claimed.number("number"), 100);
    // The same claim sent again (a lost answer, a restart) gets its first
    // answer; any other claim of it (a second device that listed it too, a
    // claim without an id) is refused, so that one grants it.
    Reply again = claim(player, listed[0], "claim-1");
    EXPECT_EQ(again.status, 200);
    // Compares the whole raw body, so the repeat must be the stored answer and not merely another
    // success.
    EXPECT_EQ(again.raw, claimed.raw);
    EXPECT_EQ(claim(player, listed[0], "claim-2").status, 409);
    EXPECT_EQ(claim(player, listed[0]).status, 409);
    auto left = presents(player);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].at("object_id"), listed[1].at("object_id"));

    Reply back = call("save_presentData",
                      {{"object_id", listed[0].at("object_id")},
                       {"user_data_id", s(player.doid)},
                       {"item_type", n(1)},
                       {"item_id", n(0)},
                       {"number", n(100)},
                       {"received", b(false)},
                       {"message", null()}},
                      player.session);
    EXPECT_EQ(back.status, 400) << "a present never turns unreceived";

    advance(60 * 86400);
    // The card, still unclaimed, and the spring present make two. The claimed welcome present does
    // not come back.
    EXPECT_EQ(presents(player).size(), 2u) << "the spring present, once its window opened";
}

TEST_F(RewardsTest, AnotherAccountCannotClaimAPresent) {
    Player owner = newPlayer(), other = newPlayer();
    auto listed = presents(owner);
    ASSERT_FALSE(listed.empty());
    // The other account names its own data here, and the present is not in it, so the answer is
    // 404. The next claim names the owner's data and gets 403.
    EXPECT_EQ(claim(other, listed[0], {}, other.doid).status, 404);
    EXPECT_EQ(claim(other, listed[0]).status, 403);
    Reply owned = claim(owner, listed[0], "claim-1");
    ASSERT_EQ(owned.status, 200);
    // The id claim-1 now has a stored answer for the owner. The other account must not receive it
    // by sending the same id.
    EXPECT_EQ(claim(other, listed[0], "claim-1", other.doid).status, 404) << "an id is the account's own";
    EXPECT_EQ(presents(owner).size(), listed.size() - 1);
    EXPECT_EQ(presents(other).size(), 2u) << "the other account has its own";
}

}  // namespace
}  // namespace backend::test
