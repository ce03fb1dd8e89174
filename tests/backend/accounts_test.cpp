// Accounts: registration, login, the transfer search and renewal, sessions and
// their limits, and that only hashes of passwords and tokens are kept.
#include <sqlite3.h>

#include "BackendFixture.h"

namespace backend::test {
namespace {

using AccountsTest = BackendFixture;

// Follows one account from registration through two logins: the first answer must lack the save
// and invite ids, and the second, made after both exist, must carry them.
TEST_F(AccountsTest, RegistrationGivesKeysAndLoginTellsTheAccountWithoutItsPassword) {
    Reply made = call("userRegistration");
    ASSERT_EQ(made.status, 200);
    std::string id = made.text("id"), password = made.text("password");
    EXPECT_GE(id.size(), 4u);
    EXPECT_EQ(password.size(), 12u);
    EXPECT_FALSE(made.text("objectId").empty());
    EXPECT_FALSE(made.session.empty());
    // Runs over both strings joined, and passes only codes 33 to 126. A byte above 127 fails on
    // either kind of char: as a negative number at the first test, or as a large one at the
    // second.
    for (char c : id + password) EXPECT_TRUE(c > ' ' && c < 127) << "user id and code are typed: ASCII only";

    Reply in = call("login", {{"id", s(id)}, {"password", s(password)}});
    ASSERT_EQ(in.status, 200);
    EXPECT_EQ(in.text("id"), id);
    EXPECT_EQ(in.text("objectId"), made.text("objectId"));
    EXPECT_EQ(in.text("pass_expiration_date"), "2026-01-07 09:00:00");  // two days after it was issued
    EXPECT_FALSE(in.has("password"));
    EXPECT_FALSE(in.has("data_object_id"));
    EXPECT_FALSE(in.has("campaign_object_id"));

    // The null object id asks for a new save; the id the service gives it comes back as udsk_doid,
    // and the calls below send it as data_object_id.
    Reply saved = call("save_userData", saveArgs(null(), "x"), in.session);
    Reply invite = call("create_campaignID", {{"data_object_id", s(saved.text("udsk_doid"))}}, in.session);
    Reply again = call("login", {{"id", s(id)}, {"password", s(password)}});
    EXPECT_EQ(again.text("data_object_id"), saved.text("udsk_doid"));
    EXPECT_EQ(again.text("campaign_object_id"), invite.text("campaign_id"));
    EXPECT_NE(again.session, in.session);
    EXPECT_EQ(call("load_userData", {{"data_object_id", s(saved.text("udsk_doid"))}}, in.session).status, 200)
        << "a plain login leaves the device's other sessions open";
}

// Five wrong passwords from anyone once locked the owner out for fifteen
// minutes. A guesser is slowed by its address and by the user id it guesses;
// the owner's right code from another address is taken all the same.
TEST_F(AccountsTest, WrongPasswordsSlowTheGuesserAndNeverTheOwnerElsewhere) {
    // Both requests that take a password must slow guessing alike. The second pass uses the same
    // addresses with a new player, and the advance at the end of the first opens new windows for
    // it.
    for (const char* request : {"login", "search_userStatus"}) {
        SCOPED_TRACE(request);
        Player player = newPlayer(false);
        picojson::object wrong{{"id", s(player.id)}, {"password", s("wrong-code")}};
        picojson::object right{{"id", s(player.id)}, {"password", s(player.password)}};
        // An unknown user id gets the same 401 as a wrong password, so the status does not tell
        // which ids exist.
        EXPECT_EQ(call(request, {{"id", s("nobody-here")}, {"password", s("whatever")}}).status, 401);

        // One address: five wrong codes, then nothing more from it.
        const std::string guesser = "127.0.0.2";
        for (int attempt = 0; attempt < 5; ++attempt) EXPECT_EQ(callFrom(guesser, request, wrong).status, 401);
        EXPECT_EQ(callFrom(guesser, request, wrong).status, 429);
        EXPECT_EQ(callFrom(guesser, request, right).status, 429) << "not even the right code, from there";
        EXPECT_EQ(call(request, right).status, 200) << "the owner, from elsewhere";

        // Many addresses: past twenty wrong codes under the user id, an address
        // that has failed once is refused; a new one is still heard, once.
        for (int address = 3; address < 6; ++address)
            for (int attempt = 0; attempt < 5; ++attempt)
                EXPECT_EQ(callFrom("127.0.0." + std::to_string(address), request, wrong).status, 401);
        for (int address = 6; address < 9; ++address) {
            const std::string from = "127.0.0." + std::to_string(address);
            EXPECT_EQ(callFrom(from, request, wrong).status, 401) << from;
            EXPECT_EQ(callFrom(from, request, wrong).status, 429) << from;
        }
        // This address has no failure yet, so its right code is heard even while the user id is
        // past twenty.
        EXPECT_EQ(callFrom("127.0.1.1", request, right).status, 200) << "the owner, from a new address";
        EXPECT_EQ(call(request, right).status, 200) << "the owner, from its own";

        // The fixture's clock is moved by fifteen minutes, with no real waiting; both the
        // address's and the user id's counts must have lapsed by then.
        advance(900);
        EXPECT_EQ(callFrom(guesser, request, wrong).status, 401) << "the window ended";
        EXPECT_EQ(callFrom(guesser, request, right).status, 200);
    }
}

// The fourth argument of call is the request id. The same id must give the first answer again,
// code included, while another id makes another account.
TEST_F(AccountsTest, ARetriedRegistrationFindsItsAccountAndCode) {
    Reply first = call("userRegistration", {}, {}, "call-1");
    Reply retry = call("userRegistration", {}, {}, "call-1");
    Reply other = call("userRegistration", {}, {}, "call-2");
    ASSERT_EQ(retry.status, 200);
    EXPECT_EQ(retry.text("id"), first.text("id"));
    EXPECT_EQ(retry.text("password"), first.text("password"));
    EXPECT_EQ(retry.text("objectId"), first.text("objectId"));
    EXPECT_NE(other.text("id"), first.text("id"));
    EXPECT_EQ(call("login", {{"id", s(first.text("id"))}, {"password", s(first.text("password"))}}).status, 200);
    // One second more than a day (86400 + 1). From then on the id is answered with 409, neither
    // with the old code nor with a second account.
    advance(86401);
    EXPECT_EQ(call("userRegistration", {}, {}, "call-1").status, 409) << "a day later the request id is used up";
}

// Plays both devices: the old one holds the session from newPlayer, the new one gets its own from
// search_userStatus, which ends the old one, unlike a plain login.
TEST_F(AccountsTest, ATransferMovesTheAccountAndLocksTheOldDeviceOut) {
    Player old = newPlayer();
    Reply found = call("search_userStatus", {{"id", s(old.id)}, {"password", s(old.password)}});
    ASSERT_EQ(found.status, 200);
    EXPECT_EQ(found.text("id"), old.id);
    EXPECT_EQ(found.text("data_object_id"), old.doid);
    EXPECT_EQ(found.text("objectId"), old.objectId);
    EXPECT_FALSE(found.text("pass_expiration_date").empty());
    EXPECT_FALSE(found.has("password"));
    EXPECT_EQ(call("save_userData", saveArgs(s(old.doid), "stale"), old.session).status, 401)
        << "the old device's session ended";

    std::string session = found.session;
    // Still the first save, so the refused "stale" one above wrote nothing.
    ASSERT_EQ(call("load_userData", {{"data_object_id", s(old.doid)}}, session).text("ud"), "first:ud");
    advance(3600);
    // The expiry sent here lies in the past and must be ignored. The clock stands at 10:00 on 5
    // January after the advance, so two days from the renewal give 10:00 on the 7th.
    picojson::object renew{{"data_object_id", s(old.doid)},
                           {"extend", b(true)},
                           {"pass_expiration_date", s("2001-01-01 00:00:00")},
                           {"campaign_id", null()}};
    Reply renewed = call("update_userStatus", renew, session, "renew-1");
    ASSERT_EQ(renewed.status, 200);
    std::string code = renewed.text("password");
    EXPECT_EQ(code.size(), 12u);
    EXPECT_NE(code, old.password);
    EXPECT_EQ(renewed.text("data_object_id"), old.doid);
    EXPECT_EQ(renewed.text("pass_expiration_date"), "2026-01-07 10:00:00") << "the service's own expiry";
    // Without the request id this would count as a second renewal and replace the code just handed
    // out.
    EXPECT_EQ(call("update_userStatus", renew, session, "renew-1").text("password"), code)
        << "a retry of the same call gets the same code";
    EXPECT_EQ(call("login", {{"id", s(old.id)}, {"password", s(code)}}).status, 200);
    EXPECT_EQ(call("save_userData", saveArgs(s(old.doid), "moved"), session).status, 200);
}

// A device stopped between a renewal and storing its answer still holds the
// replaced code: it logs in with it once and is handed the new code; then the
// replaced code opens nothing, however long nobody uses the new one.
TEST_F(AccountsTest, TheReplacedCodeServesOneLoginThatHandsOverTheNewCode) {
    Player player = newPlayer();
    // A second account, to show that a replaced code opens nothing under another user id.
    Player other = newPlayer();
    picojson::object renew{{"data_object_id", s(player.doid)}, {"extend", b(true)}};
    auto login = [&](const char* request, const std::string& password) {
        return call(request, {{"id", s(player.id)}, {"password", s(password)}});
    };
    // The rounds share one player: the code and session stored at the end of the first are what
    // the second renews. Each round closes the replaced code in a different way, by using it or by
    // using the new one.
    for (const bool newCodeFirst : {false, true}) {
        SCOPED_TRACE(newCodeFirst ? "the new code used first" : "the replaced code used first");
        const std::string replaced = player.password;
        // The replaced code is part of the request id, so each round's renewal is a new request
        // and not a repeat of the first round's.
        std::string code = call("update_userStatus", renew, player.session, "renew-" + replaced).text("password");
        ASSERT_EQ(code.size(), 12u);
        // A retry of the renewal changes nothing of it; nor does a restart.
        ASSERT_EQ(call("update_userStatus", renew, player.session, "renew-" + replaced).text("password"), code);
        // What the service knows of the replaced code must come from the database from here on,
        // not from memory.
        restart();
        // This refusal must not use up the replaced code's one login, which the branch below still
        // expects to work.
        EXPECT_EQ(login("search_userStatus", replaced).status, 401) << "a transfer takes the new code only";
        EXPECT_EQ(call("login", {{"id", s(other.id)}, {"password", s(replaced)}}).status, 401);
        // A login with the new code shows that the device has it, so the replaced code is closed
        // without having served at all.
        if (newCodeFirst) {
            EXPECT_EQ(login("login", code).status, 200);
        } else {
            Reply once = login("login", replaced);
            ASSERT_EQ(once.status, 200);
            EXPECT_EQ(once.text("password"), code) << "the answer hands over the current code";
            EXPECT_EQ(once.text("id"), player.id);
            EXPECT_EQ(call("load_userData", {{"data_object_id", s(player.doid)}}, once.session).status, 200);
        }
        // With the two refusals above, these make four wrong codes before the clock moves, below
        // the five an address may send; more tries could turn the expected 401 into 429.
        for (int again = 0; again < 2; ++again) EXPECT_EQ(login("login", replaced).status, 401);
        advance(86400);
        EXPECT_EQ(login("login", replaced).status, 401) << "nor a day later";
        // An answer carries a password only when the replaced code was used; a login with the
        // current code has nothing to hand over.
        Reply current = login("login", code);
        ASSERT_EQ(current.status, 200);
        EXPECT_FALSE(current.has("password"));
        player.password = code;
        player.session = current.session;
    }
}

// Opens two sessions on one account and updates it twice from the first: without extend both stay
// open, with extend the second one ends.
TEST_F(AccountsTest, ARenewalSignsEveryOtherDeviceOut) {
    Player player = newPlayer();
    Reply other = call("login", {{"id", s(player.id)}, {"password", s(player.password)}});
    picojson::object doid{{"data_object_id", s(player.doid)}};
    ASSERT_EQ(call("load_userData", doid, other.session).status, 200);
    Reply plain = call("update_userStatus", {{"data_object_id", s(player.doid)}, {"extend", b(false)}}, player.session);
    ASSERT_EQ(plain.status, 200);
    EXPECT_EQ(call("load_userData", doid, other.session).status, 200) << "only a renewal signs others out";

    Reply renewed =
        call("update_userStatus", {{"data_object_id", s(player.doid)}, {"extend", b(true)}}, player.session);
    ASSERT_EQ(renewed.status, 200);
    EXPECT_EQ(call("load_userData", doid, other.session).status, 401);
    EXPECT_EQ(call("save_userData", saveArgs(s(player.doid), "stale"), other.session).status, 401);
    EXPECT_EQ(call("load_userData", doid, player.session).text("ud"), "first:ud") << "the renewing device stays";
}

// Renews twice in a row, from the original code to first and from first to second. The original is
// then two steps back and refused, while first still serves its one login and hands over second.
TEST_F(AccountsTest, EachRenewalReplacesTheKeptCode) {
    Player player = newPlayer();
    picojson::object renew{{"data_object_id", s(player.doid)}, {"extend", b(true)}};
    std::string first = call("update_userStatus", renew, player.session, "renew-a").text("password");
    auto login = [&](const std::string& password) {
        return call("login", {{"id", s(player.id)}, {"password", s(password)}});
    };
    // A new request id makes this a second renewal; under "renew-a" it would repeat the first
    // one's answer.
    std::string second = call("update_userStatus", renew, player.session, "renew-b").text("password");
    EXPECT_EQ(login(player.password).status, 401) << "only the code just replaced is kept";
    EXPECT_EQ(login(first).text("password"), second);
    EXPECT_EQ(login(second).status, 200);
    EXPECT_EQ(login(first).status, 401);
}

// Removes the account's row from code_keys behind the service's back, then checks that a login, a
// renewal and a login with the replaced code work as for a new account.
TEST_F(AccountsTest, AnAccountFromBeforeCodeKeysGetsItsKeyAtItsNextLogin) {
    Player player = newPlayer();
    // The service is stopped before the test writes to its file, so the two do not have the
    // database open together.
    service->stop();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder / "service.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DELETE FROM code_keys", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    restart();
    auto login = [&](const std::string& password) {
        return call("login", {{"id", s(player.id)}, {"password", s(password)}});
    };
    // This login has to come before the renewal: it is the step that gives the account its key
    // again.
    Reply in = login(player.password);
    ASSERT_EQ(in.status, 200);
    std::string code = call("update_userStatus", {{"data_object_id", s(player.doid)}, {"extend", b(true)}}, in.session)
                           .text("password");
    // The replaced code can fetch the new one, which shows that the deleted row was made good.
    EXPECT_EQ(login(player.password).text("password"), code);
}

// Two hours pass before the update, so an expiry set anew would read 11:00 and one taken from the
// request 2099. The expected 09:00 is the one from registration.
TEST_F(AccountsTest, UpdateWithoutRenewalKeepsCodeAndExpiry) {
    Player player = newPlayer();
    advance(7200);
    Reply updated = call("update_userStatus",
                         {{"data_object_id", s(player.doid)},
                          {"extend", b(false)},
                          {"pass_expiration_date", s("2099-01-01 00:00:00")},
                          {"campaign_id", s("12345678")}},
                         player.session);
    ASSERT_EQ(updated.status, 200);
    EXPECT_FALSE(updated.has("password"));
    EXPECT_EQ(updated.text("pass_expiration_date"), "2026-01-07 09:00:00");
    EXPECT_EQ(call("login", {{"id", s(player.id)}, {"password", s(player.password)}}).status, 200);
}

// Two sessions of one account: ending the first must leave the second open, and ending the first
// again must still answer 200.
TEST_F(AccountsTest, LogoutEndsOnlyItsSession) {
    Player player = newPlayer();
    Reply second = call("login", {{"id", s(player.id)}, {"password", s(player.password)}});
    EXPECT_EQ(call("logout", {}, player.session).raw, "{}");
    EXPECT_EQ(call("logout", {}, player.session).status, 200) << "a repeat is harmless";
    EXPECT_EQ(call("load_userData", {{"data_object_id", s(player.doid)}}, player.session).status, 401);
    EXPECT_EQ(call("load_userData", {{"data_object_id", s(player.doid)}}, second.session).status, 200);
}

TEST_F(AccountsTest, OnlyHashesOfPasswordsAndTokensAreStored) {
    Player player = newPlayer();
    // After the renewal there are two codes to look for, the replaced one in player.password and
    // the current one in this answer.
    Reply renewed =
        call("update_userStatus", {{"data_object_id", s(player.doid)}, {"extend", b(true)}}, player.session);
    service->stop();
    std::string everything;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder / "service.db").c_str(), &db), SQLITE_OK);
    // Reads every column of every row in these tables into one string, to be searched below. A
    // table that newly holds codes or tokens has to be added here to be covered.
    for (const char* table : {"accounts", "code_keys", "replaced_codes", "sessions", "saves", "config"}) {
        sqlite3_stmt* rows = nullptr;
        std::string sql = std::string("SELECT * FROM ") + table;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &rows, nullptr), SQLITE_OK);
        // SQLite gives numbers as text too, and a null pointer for NULL, which is skipped. The bar
        // after each value keeps neighbouring columns from running together into a false match.
        while (sqlite3_step(rows) == SQLITE_ROW)
            for (int column = 0; column < sqlite3_column_count(rows); ++column)
                if (auto* text = sqlite3_column_text(rows, column))
                    everything += reinterpret_cast<const char*>(text) + std::string("|");
        sqlite3_finalize(rows);
    }
    sqlite3_close(db);
    // Shows that password hashes were really read; otherwise the searches below would pass on an
    // empty string.
    EXPECT_NE(everything.find("$argon2"), std::string::npos);
    // An empty secret would fail here as well, since find reports an empty string at position 0.
    for (const std::string& secret : {player.password, renewed.text("password"), player.session})
        EXPECT_EQ(everything.find(secret), std::string::npos);
}

class OpenRequestLimitsTest : public BackendFixture {
protected:
    // Each pair is a count and a window in seconds: two registrations an hour and three other open
    // requests a minute, small enough to reach in a few calls.
    void configure(Settings& settings) const override {
        settings.limits.registrationsPerAddress = {2, 3600};
        settings.limits.openRequestsPerAddress = {3, 60};
    }
};

// Registrations have their own count: after two and a refusal, three open requests still pass.
// load_appState and load_noticeDatas share the other count, so the fourth call is refused
// whichever it is.
TEST_F(OpenRequestLimitsTest, RequestsWithoutASessionAreLimitedPerAddress) {
    EXPECT_EQ(call("userRegistration").status, 200);
    EXPECT_EQ(call("userRegistration").status, 200);
    EXPECT_EQ(call("userRegistration").status, 429);
    EXPECT_EQ(call("load_appState").status, 200);
    EXPECT_EQ(call("load_noticeDatas").status, 200);
    EXPECT_EQ(call("load_appState").status, 200);
    EXPECT_EQ(call("load_noticeDatas").status, 429);
    // An hour ends both windows, the registrations' 3600 seconds and the open requests' 60.
    advance(3600);
    EXPECT_EQ(call("userRegistration").status, 200);
    EXPECT_EQ(call("load_appState").status, 200);
}

}  // namespace
}  // namespace backend::test
