// The fault runs: at each request the service is down, busy, slow, answers
// garbage, a cut-off or wrong-typed answer, or breaks off; the game is
// killed between a request and its answer; the bridge cannot reach Java; a
// late answer arrives. Each ends in the error window (whose retry succeeds)
// or in the quiet refusal of what was typed, and carries out
// what it grants exactly once, nothing granted twice and nothing lost.
#include <sys/stat.h>

#include <thread>

#include "LinkFixture.h"
#include "data/backend/ZUZAzuvaveNotice.h"
#include "data/master/JsonParse.h"

namespace link_test {
namespace {

using backend::Fault;

struct RequestCase {
    int request;
    const char* path;  // the request's name in the service's address
    // Brings the device to where the request can be sent; returns its start.
    std::function<std::function<bool()>(LinkFixture&)> prepare;
};

class FaultsTest : public LinkFixture {
protected:
    // Two accounts, the first one's invite, and this device logged in as the second.
    std::string invite;
    void twoAccounts() {
        registerAccount();
        invite = key(Manager::kInviteIdKey);
        useDevice("b");
        registerAccount();
    }
    JsonRow firstRow(int request, const std::function<bool()>& start) {
        EXPECT_TRUE(runs(request, start));
        RowTable rows = request == 8    ? JsonParse::serialDatas_jsonParser(answers.back())
                        : request == 10 ? JsonParse::campaignDatas_jsonParser(answers.back())
                                        : JsonParse::presentDatas_jsonParser(answers.back());
        return rows.empty() ? JsonRow{} : rows.begin()->second;
    }

    std::vector<RequestCase> cases() {
        auto self = this;
        return {
            {0, "userRegistration",
             [](LinkFixture&) {
                 return std::function<bool()>([] { return Manager::getInstance()->connect_user_registration(); });
             }},
            {1, "login",
             [self](LinkFixture&) {
                 self->registerAccount();
                 return std::function<bool()>([] { return Manager::getInstance()->connect_user_login(); });
             }},
            {2, "logout",
             [self](LinkFixture&) {
                 self->registerAccount();
                 return std::function<bool()>([] { return Manager::getInstance()->connect_user_logout(); });
             }},
            {3, "save_userData",
             [self](LinkFixture&) {
                 self->registerAccount();
                 return std::function<bool()>([] { return Manager::getInstance()->connect_save_user_data(); });
             }},
            {4, "load_userData",
             [self](LinkFixture&) {
                 self->registerAccount();
                 return std::function<bool()>([] { return Manager::getInstance()->connect_load_user_data(); });
             }},
            {5, "load_noticeDatas",
             [](LinkFixture&) {
                 return std::function<bool()>([] { return Manager::getInstance()->connect_load_notice_datas(); });
             }},
            {6, "search_userStatus",
             [self](LinkFixture&) {
                 self->registerAccount();
                 std::string id = CredentialStore::get(CredentialStore::kUserId),
                             code = CredentialStore::get(CredentialStore::kPassword);
                 return std::function<bool()>(
                     [id, code] { return Manager::getInstance()->connect_search_user_status(id, code); });
             }},
            {7, "update_userStatus",
             [self](LinkFixture&) {
                 self->registerAccount();
                 return std::function<bool()>([] { return Manager::getInstance()->connect_update_user_status(true); });
             }},
            {8, "search_serialCode",
             [self](LinkFixture&) {
                 self->registerAccount();
                 return std::function<bool()>(
                     [] { return Manager::getInstance()->connect_search_serialCode("HIBA2026"); });
             }},
            {9, "save_serialCode",
             [self](LinkFixture&) {
                 self->registerAccount();
                 JsonRow row =
                     self->firstRow(8, [] { return Manager::getInstance()->connect_search_serialCode("HIBA2026"); });
                 // A claim, under the game's own request id as the screen sends it.
                 return std::function<bool()>([row] {
                     return Manager::getInstance()->withRequestId("claim", [&] {
                         return Manager::getInstance()->connect_save_serial_code(row.at("object_id"), "HIBA2026");
                     });
                 });
             }},
            {10, "search_compaignID",
             [self](LinkFixture&) {
                 self->twoAccounts();
                 return std::function<bool()>(
                     [self] { return Manager::getInstance()->connect_search_campaignID(self->invite); });
             }},
            {11, "save_campaignID",
             [self](LinkFixture&) {
                 self->twoAccounts();
                 JsonRow row = self->firstRow(
                     10, [self] { return Manager::getInstance()->connect_search_campaignID(self->invite); });
                 return std::function<bool()>([self, row] {
                     return Manager::getInstance()->withRequestId("claim", [&] {
                         return Manager::getInstance()->connect_save_campaignID(row.at("object_id"), self->invite,
                                                                                row.at("user_data_id"));
                     });
                 });
             }},
            {12, "load_presentDatas",
             [self](LinkFixture&) {
                 self->registerAccount();
                 return std::function<bool()>([] { return Manager::getInstance()->connect_load_presentDatas(); });
             }},
            {13, "save_presentData",
             [self](LinkFixture&) {
                 self->registerAccount();
                 JsonRow row = self->firstRow(12, [] { return Manager::getInstance()->connect_load_presentDatas(); });
                 // A claim, under the request id that its retry keeps.
                 return std::function<bool()>([row] {
                     return Manager::getInstance()->withRequestId("claim-13", [&] {
                         return Manager::getInstance()->connect_savePresentData(
                             row.at("object_id"), row.at("user_data_id"), 1, 0, 100, true, "");
                     });
                 });
             }},
            {14, "load_appState",
             [](LinkFixture&) {
                 return std::function<bool()>([] { return Manager::getInstance()->connect_load_appState(); });
             }},
            {15, "create_campaignID",
             [self](LinkFixture&) {
                 self->registerAccount();
                 return std::function<bool()>([] { return Manager::getInstance()->connect_create_campaignID(); });
             }},
        };
    }

    // How a request ends after its fault: in the error window with `text`,
    // whose retry then finishes it; in the quiet refusal; or finished at once.
    struct Outcome {
        enum { Window, Refused, Finished } kind;
        const char* text = nullptr;
    };
    static Outcome window(const char* text) { return {Outcome::Window, text}; }

    // The request meets the fault once and ends as `outcome` says; what it
    // grants or makes, it makes once, whatever the retry.
    void faultThenRetry(const RequestCase& c, Fault fault, Outcome outcome) {
        SCOPED_TRACE(c.request);
        std::function<bool()> start = c.prepare(*this);
        if (::testing::Test::HasFatalFailure()) return;
        service().injectFault(c.path, fault, 1);
        const std::size_t before = finished.size();
        if (outcome.kind == Outcome::Refused) {
            EXPECT_TRUE(isRefused(c.request, start));
            EXPECT_EQ(finished.size(), before);
            return;
        }
        ASSERT_TRUE(start());
        if (outcome.kind == Outcome::Window) {
            EXPECT_TRUE(showsError(outcome.text));
            EXPECT_EQ(finished.size(), before);
            pressErrorButton();
        }
        EXPECT_TRUE(finishes(c.request));
        drain();
        EXPECT_EQ(finished.size(), before + 1);
        EXPECT_EQ(client().getErrorWindow(), nullptr);
        if (c.request == 9 || c.request == 11 || c.request == 13) {
            // Carried out once: the retry got the first answer.
            picojson::value answer;
            ASSERT_TRUE(JsonParse::parseValue(answers.back(), answer));
            const char* member = c.request == 9 ? "reward_number" : c.request == 11 ? "campaign_cnt" : "number";
            EXPECT_EQ(answer.get(member).get<double>(), c.request == 9 ? 500 : c.request == 11 ? 1 : 100);
        }
        const char* once = c.request == 0    ? "SELECT COUNT(*) FROM accounts"
                           : c.request == 9  ? "SELECT COUNT(*) FROM serial_redemptions"
                           : c.request == 11 ? "SELECT SUM(uses) FROM invites"
                           : c.request == 13 ? "SELECT COUNT(*) FROM presents WHERE received = 1"
                                             : nullptr;
        if (once) {
            EXPECT_EQ(hz::test::serviceCount(folder / "device-a" / "service.db", once), 1) << once;
        }
        client().reset();
    }

    void runAll(Fault fault, const std::function<Outcome(int request)>& outcome) {
        for (const RequestCase& c : cases()) {
            faultThenRetry(c, fault, outcome(c.request));
            // Each request starts from a fresh service and devices.
            restartEverything();
        }
    }
    void runAll(Fault fault, const char* text) {
        runAll(fault, [text](int) { return window(text); });
    }

    void restartEverything() {
        drain();
        Manager::purgeInstance();
        BackendLink::stop();
        fs::remove_all(folder / "device-a");
        fs::remove_all(folder / "device-b");
        useDevice("a");
        ASSERT_TRUE(BackendLink::start(options));
        attachClient();
    }
};

TEST_F(FaultsTest, AServiceInMaintenanceShowsTheMaintenanceWindow) {
    runAll({Fault::Kind::Unavailable}, Manager::kMaintenanceText);
}

TEST_F(FaultsTest, ASlowServiceTimesOutIntoTheRetry) {
    runAll({Fault::Kind::Slow, std::chrono::milliseconds(2800)}, Manager::kCommunicationFailureText);
}

TEST_F(FaultsTest, GarbageIsNoAnswer) { runAll({Fault::Kind::Garbage}, Manager::kCommunicationFailureText); }

TEST_F(FaultsTest, ACutOffAnswerIsNoAnswer) { runAll({Fault::Kind::Truncated}, Manager::kCommunicationFailureText); }

TEST_F(FaultsTest, MembersOfTheWrongTypeAreNoAnswer) {
    // Logout's answer {} has no member to retype; the notice board takes the
    // texts it is given and passes over the rest.
    runAll({Fault::Kind::WrongTypes}, [](int request) {
        return request == 2 || request == 5 ? Outcome{Outcome::Finished} : window(Manager::kCommunicationFailureText);
    });
}

TEST_F(FaultsTest, ASlowAnswerInTimeIsTakenAsItIs) {
    runAll({Fault::Kind::Slow, std::chrono::milliseconds(1200)}, [](int) { return Outcome{Outcome::Finished}; });
}

// Too many attempts: what was typed in a search is refused quietly, a login
// plays on without the service, and any other request is busy for now.
TEST_F(FaultsTest, TooManyAttemptsRefuseASearchAndAreBusyElsewhere) {
    runAll({Fault::Kind::TooMany}, [](int request) {
        return request == 1 || request == 6 || request == 8 || request == 10
                   ? Outcome{Outcome::Refused}
                   : window(Manager::kCommunicationFailureText);
    });
}

TEST_F(FaultsTest, ALostAnswerIsRetried) { runAll({Fault::Kind::LostAnswer}, Manager::kCommunicationFailureText); }

TEST_F(FaultsTest, AStoppedServiceIsRetriedWhenItIsBack) {
    registerAccount();
    const int port = service().port();
    service().stop();
    ASSERT_TRUE(client().connect_save_user_data());
    EXPECT_TRUE(showsError(Manager::kCommunicationFailureText));
    ASSERT_EQ(service().start(port), port);
    pressErrorButton();
    EXPECT_TRUE(finishes(3));
}

TEST_F(FaultsTest, AKillBetweenRequestAndAnswerLosesNothingAndGrantsNothingTwice) {
    twoAccounts();
    JsonRow row = firstRow(10, [&] { return client().connect_search_campaignID(invite); });
    Global::getInstance()->getUserParam()->setUserName("after the kill");
    ASSERT_TRUE(Global::getInstance()->localSave_user_datas());
    const std::string saved = Global::getInstance()->blockText(SaveBlock::ud);
    // The invite goes as a claim does, under an id of the game's that outlives the kill.
    auto redeem = [&] {
        return client().withRequestId("kept-claim", [&] {
            return client().connect_save_campaignID(row["object_id"], invite, row["user_data_id"]);
        });
    };
    for (int request : {3, 11}) {
        SCOPED_TRACE(request);
        service().injectFault(request == 3 ? "save_userData" : "save_campaignID", {Fault::Kind::LostAnswer}, 1);
        ASSERT_TRUE(request == 3 ? client().connect_save_user_data() : redeem());
        drain();
        // The game dies with the request done on the service and its answer
        // lost; the next start logs in and the player goes on.
        restart();
        ASSERT_TRUE(runs(1, [&] { return client().connect_user_login(); }));
        if (request == 3) {
            ASSERT_TRUE(runs(3, [&] { return client().connect_save_user_data(); }));
            ASSERT_TRUE(runs(4, [&] { return client().connect_load_user_data(); }));
            EXPECT_EQ(Global::getInstance()->blockText(SaveBlock::ud), saved);
        } else {
            ASSERT_TRUE(runs(11, redeem));
            EXPECT_NE(answers.back().find(R"("campaign_cnt":1)"), std::string::npos) << answers.back();
        }
    }
}

TEST_F(FaultsTest, ARegistrationLostToAKillIsFoundAgain) {
    service().injectFault("userRegistration", {Fault::Kind::LostAnswer}, 1);
    ASSERT_TRUE(client().connect_user_registration());
    EXPECT_TRUE(showsError(Manager::kCommunicationFailureText));
    // The retry id survives the kill, readable by the player alone.
    struct stat info {};
    ASSERT_EQ(::stat((fs::path(options.dataDir) / "backend-retry").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    restart();
    ASSERT_TRUE(runs(0, [&] { return client().connect_user_registration(); }));
    EXPECT_EQ(accountCount(), 1);
    EXPECT_TRUE(runs(1, [&] { return client().connect_user_login(); }));
}

// The service renewed the code, the device died before it stored the answer:
// the next start still logs in with the old code, once, and stores the new
// code that login hands over; a renewal then works.
TEST_F(FaultsTest, ARenewalLostToAKillLeavesTheDeviceLoggedIn) {
    registerAccount();
    const std::string old = CredentialStore::get(CredentialStore::kPassword);
    service().injectFault("update_userStatus", {Fault::Kind::LostAnswer}, 1);
    ASSERT_TRUE(client().connect_update_user_status(true));
    drain();
    restart();
    ASSERT_TRUE(runs(1, [&] { return client().connect_user_login(); }));
    const std::string handed = CredentialStore::get(CredentialStore::kPassword);
    EXPECT_NE(handed, old);
    restart();
    ASSERT_TRUE(runs(1, [&] { return client().connect_user_login(); })) << "with the code it was handed";
    ASSERT_TRUE(runs(7, [&] { return client().connect_update_user_status(true); }));
    EXPECT_NE(CredentialStore::get(CredentialStore::kPassword), handed);
    restart();
    EXPECT_TRUE(runs(1, [&] { return client().connect_user_login(); }));
}

TEST_F(FaultsTest, ACallThatCannotReachJavaFailsIntoTheRetry) {
    JavaVM* vm = NativeLauncher::getVM();
    NativeLauncher::attachVM(nullptr);
    ASSERT_TRUE(client().connect_load_appState());
    EXPECT_TRUE(showsError(Manager::kCommunicationFailureText));
    NativeLauncher::attachVM(vm);
    pressErrorButton();
    EXPECT_TRUE(finishes(14));
    EXPECT_EQ(finished, std::vector<int>{14});
}

TEST_F(FaultsTest, ALateOrSecondAnswerIsDropped) {
    // An answer nobody asked for, from a Java thread.
    std::thread([] { ZUZAzuvaveNotice::setSuccessData(R"({"status_code":"0","present_time":"x"})"); }).join();
    stepFrames(3);
    EXPECT_TRUE(finished.empty());

    // An abandoned request's answer arrives while the next one is in flight.
    service().injectFault("load_noticeDatas", {Fault::Kind::Slow, std::chrono::milliseconds(500)}, 1);
    ASSERT_TRUE(client().connect_load_notice_datas());
    client().close();
    ASSERT_TRUE(client().connect_load_appState());
    EXPECT_TRUE(finishes(14));
    drain();
    EXPECT_EQ(finished, std::vector<int>{14});
    EXPECT_EQ(ZUZAzuvaveNotice::awaiting(), 0u);
}

}  // namespace
}  // namespace link_test
