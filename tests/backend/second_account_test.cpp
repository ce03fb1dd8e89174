// A second account attacks the first through the service's own routes: its
// save, its presents, codes and invite, its spent transfer code and its
// requests replayed. Every attempt is refused, and every row the service
// holds of the first account is the same afterwards.
#include <sqlite3.h>

#include <sstream>

#include "BackendFixture.h"

namespace backend::test {
namespace {

// Compares the first account's stored rows before and after a list of requests, most of them sent
// by a second account. The helpers do what an ordinary device does, a search followed by a
// redemption or a list followed by a claim, and build the state to be protected. rowsOf then turns
// that state into one string, so a single comparison covers the listed tables.
class SecondAccountTest : public BackendFixture {
protected:
    std::string seed() const override {
        return R"({
          "serial_codes": [
            {"key": "ONLYONCE", "serial_type": 0, "reward_type": 3, "reward_number": 5, "max_uses": 1},
            {"key": "GOLD2026", "serial_type": 7, "reward_type": 1, "reward_number": 500}
          ],
          "presents": [
            {"id": "welcome", "item_type": 1, "item_id": 0, "number": 100},
            {"id": "card", "item_type": 5, "item_id": 4, "number": 1}
          ]
        })";
    }

    // Every row the service holds of the account, as text, table by table.
    std::string rowsOf(const std::string& userId) {
        // Opens the service's database file on a connection of its own, read only, so taking the
        // snapshot cannot change what it measures.
        sqlite3* db = nullptr;
        std::ostringstream out;
        EXPECT_EQ(sqlite3_open_v2((folder / "service.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        auto dump = [&](const std::string& sql) {
            sqlite3_stmt* rows = nullptr;
            EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &rows, nullptr), SQLITE_OK) << sql;
            // One bind fills every ?1 in the statement, which matters for the redemptions query,
            // where the account appears twice.
            sqlite3_bind_text(rows, 1, userId.c_str(), -1, SQLITE_TRANSIENT);
            // The statement is written ahead of its rows, so a row that moved from one table to
            // another would still change the text.
            out << sql << "\n";
            while (sqlite3_step(rows) == SQLITE_ROW) {
                for (int column = 0; column < sqlite3_column_count(rows); ++column) {
                    auto* text = sqlite3_column_text(rows, column);
                    // An SQL NULL comes back as a null pointer, which must not be streamed as a
                    // string. Writing NULL also keeps it apart from an empty text.
                    out << (text ? reinterpret_cast<const char*>(text) : "NULL") << "|";
                }
                out << "\n";
            }
            sqlite3_finalize(rows);
        };
        // The tables refer to an internal account id, while the tests know only the user id, so
        // each query looks it up. An unknown user id matches no rows and leaves just the
        // statements in the dump.
        const std::string account = "(SELECT id FROM accounts WHERE user_id = ?1)";
        dump("SELECT * FROM accounts WHERE id = " + account);
        // Without ORDER BY rowid SQLite promises no order, and two dumps of the same rows could
        // differ. A new table with an account_id column is not compared until it is named here.
        for (const char* table : {"code_keys", "replaced_codes", "sessions", "saves", "invites", "presents",
                                  "serial_redemptions", "claim_answers"})
            dump(std::string("SELECT * FROM ") + table + " WHERE account_id = " + account + " ORDER BY rowid");
        // This table has two account columns. Both are matched, so the dump holds the invites the
        // account redeemed as well as those others redeemed from it.
        dump("SELECT * FROM redemptions WHERE invitee_id = " + account + " OR inviter_id = " + account +
             " ORDER BY rowid");
        sqlite3_close(db);
        return out.str();
    }

    std::string inviteOf(const Player& owner) {
        return call("create_campaignID", {{"data_object_id", s(owner.doid)}}, owner.session).text("campaign_id");
    }
    // Searches and redeems an invite id as the device does, under `requestId`.
    Reply redeemInvite(const Player& invitee, const std::string& inviteId, const std::string& requestId) {
        Reply found = call("search_compaignID", {{"campaign_id", s(inviteId)}}, invitee.session);
        // With no row there are no ids to send on, so the search's own reply is returned and the
        // caller sees its status. redeemCode does the same.
        if (found.array().empty()) return found;
        const auto& row = found.array().at(0).get<picojson::object>();
        return call("save_campaignID",
                    {{"object_id", row.at("object_id")},
                     {"campaign_id", row.at("campaign_id")},
                     {"user_data_id", row.at("user_data_id")}},
                    invitee.session, requestId);
    }
    Reply redeemCode(const Player& player, const std::string& code, const std::string& requestId) {
        Reply found = call("search_serialCode", {{"serial_code", s(code)}}, player.session);
        if (found.array().empty()) return found;
        const auto& row = found.array().at(0).get<picojson::object>();
        return call("save_serialCode", {{"object_id", row.at("object_id")}, {"serial_key", row.at("serial_key")}},
                    player.session, requestId);
    }
    std::vector<picojson::object> presents(const Player& player) {
        std::vector<picojson::object> rows;
        Reply listed = call("load_presentDatas", {{"data_object_id", s(player.doid)}}, player.session);
        for (const auto& row : listed.array()) rows.push_back(row.get<picojson::object>());
        return rows;
    }
    // Builds the arguments from bare ids, so a test can pair any present with any owner. The item
    // members are fixed and need not match the present.
    static picojson::object presentClaim(const std::string& objectId, const std::string& userDataId) {
        return {{"object_id", s(objectId)}, {"user_data_id", s(userDataId)},
                {"item_type", n(1)},        {"item_id", n(0)},
                {"number", n(99999)},       {"received", b(true)}};
    }
};

TEST_F(SecondAccountTest, EveryAttemptOnTheFirstAccountIsRefusedAndChangesNothing) {
    // The first account as a device leaves it: registered under a request id,
    // moved once to a new device (so that it has a spent code, ended sessions
    // and a renewal's request id), with a save, an invite, a redeemed code, a
    // friend's invite redeemed and a present claimed, one left.
    Reply made = call("userRegistration", {}, {}, "first-registration");
    ASSERT_EQ(made.status, 200);
    Player first{made.text("id"), made.text("password"), made.text("objectId"), {}, {}};
    Reply in = call("login", {{"id", s(first.id)}, {"password", s(first.password)}});
    ASSERT_EQ(in.status, 200);
    // Both are kept because the move below ends this session and the renewal replaces this
    // password. The attempts use them later as leftovers that must no longer work.
    const std::string oldSession = in.session, spentCode = first.password;
    first.doid = call("save_userData", saveArgs(null(), "first"), oldSession).text("udsk_doid");
    ASSERT_FALSE(first.doid.empty());

    // Signs in on the new device with the same id and password. The session it opens replaces the
    // one from the login above.
    Reply moved = call("search_userStatus", {{"id", s(first.id)}, {"password", s(first.password)}});
    ASSERT_EQ(moved.status, 200);
    first.session = moved.session;
    Reply renewed = call("update_userStatus", {{"data_object_id", s(first.doid)}, {"extend", b(true)}}, first.session,
                         "first-renewal");
    ASSERT_EQ(renewed.status, 200);
    // The password must be taken over before the next login, since the old one is spent from here
    // on.
    first.password = renewed.text("password");
    Reply again = call("login", {{"id", s(first.id)}, {"password", s(first.password)}});
    ASSERT_EQ(again.status, 200);
    first.session = again.session;

    Player friendOfFirst = newPlayer();
    ASSERT_EQ(redeemInvite(first, inviteOf(friendOfFirst), "first-invite").status, 200);
    ASSERT_EQ(redeemCode(first, "ONLYONCE", "first-code").status, 200);
    auto listed = presents(first);
    ASSERT_EQ(listed.size(), 2u);
    const std::string claimed = listed[0].at("object_id").get<std::string>();
    const std::string unclaimed = listed[1].at("object_id").get<std::string>();
    ASSERT_EQ(call("save_presentData", presentClaim(claimed, first.doid), first.session, "first-present").status, 200);
    // The invite is made before the snapshot, so its row is part of what must stay the same.
    const std::string inviteId = inviteOf(first);

    // The second account, which redeems the first one's invite as any friend
    // may: the first account's present for it is the first's own.
    Player second = newPlayer();
    ASSERT_EQ(redeemInvite(second, inviteId, "second-invite").status, 200);
    listed = presents(first);
    // One present was claimed, which leaves the card, and the second account's redemption added
    // one for the inviter: two again. The new one is listed last, so index 1 is the invite's
    // present.
    ASSERT_EQ(listed.size(), 2u);
    const std::string invitePresent = listed[1].at("object_id").get<std::string>();

    Reply code = call("search_serialCode", {{"serial_code", s("ONLYONCE")}}, second.session);
    ASSERT_EQ(code.array().size(), 1u);
    // A code that is used up is still found by a search, so the second account can learn its
    // object id in the ordinary way.
    const picojson::value onlyOnce = code.array()[0].get<picojson::object>().at("object_id");

    // Taken after all the setup and before the first attempt. Anything that changes the first
    // account's rows must come before this line or after the final comparison.
    const std::string before = rowsOf(first.id);
    const Player& s2 = second;
    // One request with the status it must get. The session and request id may be empty, for a call
    // made without them.
    struct Attempt {
        const char* what;
        std::string request;
        picojson::object args;
        std::string session, requestId;
        int status;
    };
    // The statuses follow a pattern: 401 for a missing or ended session or a wrong password, 403
    // for naming the first account's data, 404 for a present that is not in the caller's own data.
    // Several attempts reuse a request id of the first account, which must not bring back its
    // stored answer.
    const Attempt attempts[] = {
        // Its save.
        {"reads the save", "load_userData", {{"data_object_id", s(first.doid)}}, s2.session, {}, 403},
        {"overwrites the save", "save_userData", saveArgs(s(first.doid), "stolen"), s2.session, {}, 403},
        {"reads without a session", "load_userData", {{"data_object_id", s(first.doid)}}, {}, {}, 401},
        {"writes without a session", "save_userData", saveArgs(s(first.doid), "stolen"), {}, {}, 401},
        {"renews its code",
         "update_userStatus",
         {{"data_object_id", s(first.doid)}, {"extend", b(true)}},
         s2.session,
         {},
         403},
        {"updates its status",
         "update_userStatus",
         {{"data_object_id", s(first.doid)}, {"extend", b(false)}, {"campaign_id", s(inviteId)}},
         s2.session,
         {},
         403},
        {"makes its invite", "create_campaignID", {{"data_object_id", s(first.doid)}}, s2.session, {}, 403},
        // Its presents.
        {"lists its presents", "load_presentDatas", {{"data_object_id", s(first.doid)}}, s2.session, {}, 403},
        {"claims its present", "save_presentData", presentClaim(unclaimed, s2.doid), s2.session, "a", 404},
        {"claims its present as its data", "save_presentData", presentClaim(unclaimed, first.doid), s2.session, "b",
         403},
        {"claims the present its invite gave", "save_presentData", presentClaim(invitePresent, s2.doid), s2.session,
         "c", 404},
        {"claims a received present under its claim's id", "save_presentData", presentClaim(claimed, s2.doid),
         s2.session, "first-present", 404},
        {"mints a present for it",
         "save_presentData",
         {{"object_id", null()},
          {"user_data_id", s(first.doid)},
          {"item_type", n(5)},
          {"item_id", n(201)},
          {"number", n(1)},
          {"received", b(false)}},
         s2.session,
         {},
         400},
        // Its codes and invite.
        {"redeems the code it used up under its claim's id",
         "save_serialCode",
         {{"object_id", onlyOnce}, {"serial_key", s("ONLYONCE")}},
         s2.session,
         "first-code",
         409},
        {"redeems its invite twice",
         "save_campaignID",
         {{"object_id", s("x")}, {"campaign_id", s(inviteId)}, {"user_data_id", s("x")}},
         s2.session,
         "d",
         404},
        {"redeems its friend's invite under its claim's id",
         "search_compaignID",
         {{"campaign_id", s(inviteOf(friendOfFirst))}},
         s2.session,
         "first-invite",
         404},
        // Its transfer code, spent by the move: neither search nor login opens it.
        {"transfers with the spent code",
         "search_userStatus",
         {{"id", s(first.id)}, {"password", s(spentCode)}},
         {},
         {},
         401},
        {"logs in with the spent code", "login", {{"id", s(first.id)}, {"password", s(spentCode)}}, {}, {}, 401},
        {"logs in with its object id", "login", {{"id", s(first.id)}, {"password", s(first.objectId)}}, {}, {}, 401},
        {"uses its code on its own id",
         "search_userStatus",
         {{"id", s(s2.id)}, {"password", s(first.password)}},
         {},
         {},
         401},
        // Its requests replayed.
        {"replays its registration", "userRegistration", {}, {}, "first-registration", 409},
        {"replays its renewal",
         "update_userStatus",
         {{"data_object_id", s(first.doid)}, {"extend", b(true)}},
         s2.session,
         "first-renewal",
         403},
        {"reads with its ended session", "load_userData", {{"data_object_id", s(first.doid)}}, oldSession, {}, 401},
        {"saves with its ended session", "save_userData", saveArgs(null(), "stolen"), oldSession, {}, 401},
        {"claims with its ended session", "save_presentData", presentClaim(unclaimed, first.doid), oldSession, "e",
         401},
    };
    for (const Attempt& attempt : attempts) {
        Reply reply = call(attempt.request, attempt.args, attempt.session, attempt.requestId);
        // The exact status is compared, so a request refused for a different reason than the one
        // intended is noticed.
        EXPECT_EQ(reply.status, attempt.status) << attempt.what << ": " << reply.raw;
        // No attempt may hand out a session, not even alongside an error status.
        EXPECT_TRUE(reply.session.empty()) << attempt.what << " opened a session";
    }
    // An ended session signs nothing out, and the second account's own
    // renewal under the first's request id is its own.
    EXPECT_EQ(call("logout", {}, oldSession).status, 200);
    // Request ids belong to an account: first-renewal was already used by the first one, yet here
    // it starts a new renewal and gives a different password.
    Reply own =
        call("update_userStatus", {{"data_object_id", s(s2.doid)}, {"extend", b(true)}}, s2.session, "first-renewal");
    ASSERT_EQ(own.status, 200);
    EXPECT_NE(own.text("password"), first.password);
    // Compared before the first account signs in again below, because a login may itself change
    // its rows.
    EXPECT_EQ(rowsOf(first.id), before);

    // And the first account goes on as it was.
    Reply load = call("load_userData", {{"data_object_id", s(first.doid)}}, first.session);
    ASSERT_EQ(load.status, 200);
    EXPECT_EQ(load.text("uba"), "first:uba");
    EXPECT_EQ(call("login", {{"id", s(first.id)}, {"password", s(first.password)}}).status, 200);
}

// A registration has no session to tie it to an account, so its request id alone finds the earlier
// answer. That is useful until the first login and must stop there, or the id would go on working
// as a key to the account.
TEST_F(SecondAccountTest, ARegistrationsRequestIdOpensNothingOnceTheAccountSignedIn) {
    Reply made = call("userRegistration", {}, {}, "registration");
    ASSERT_EQ(made.status, 200);
    Reply retry = call("userRegistration", {}, {}, "registration");
    EXPECT_EQ(retry.text("id"), made.text("id")) << "a retry before the first sign-in still finds its account";
    ASSERT_EQ(call("login", {{"id", s(made.text("id"))}, {"password", s(made.text("password"))}}).status, 200);
    // Taken after the login, so the dump already includes what signing in stored and the
    // comparison covers the replay alone.
    const std::string before = rowsOf(made.text("id"));
    Reply replay = call("userRegistration", {}, {}, "registration");
    EXPECT_EQ(replay.status, 409);
    EXPECT_TRUE(replay.session.empty());
    EXPECT_EQ(rowsOf(made.text("id")), before);
}

}  // namespace
}  // namespace backend::test
