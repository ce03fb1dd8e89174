// Every request of the game, from the backend client through the JVM and its
// activity, over HTTP to the service and its database, and back.
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "LinkFixture.h"
#include "data/master/AppStateDatas.h"
#include "data/master/JsonParse.h"
#include "data/master/PresentInfo.h"

namespace link_test {
namespace {

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

picojson::value json(const std::string& text) {
    picojson::value value;
    picojson::parse(value, text);
    return value;
}

using RequestsTest = LinkFixture;

TEST_F(RequestsTest, TheTutorialChainKeepsTheAccountAndItsCredentialsProtected) {
    registerAccount();
    EXPECT_EQ(finished, (std::vector<int>{0, 1, 3, 15, 7}));
    const std::string id = CredentialStore::get(CredentialStore::kUserId);
    const std::string password = CredentialStore::get(CredentialStore::kPassword);
    EXPECT_GE(id.size(), 4u);
    EXPECT_FALSE(password.empty());
    EXPECT_GE(key(Manager::kDataObjectIdKey).size(), 4u);
    EXPECT_FALSE(key(Manager::kUserObjectIdKey).empty());
    EXPECT_GE(key(Manager::kInviteIdKey).size(), 4u);
    EXPECT_FALSE(key(Manager::kInviteObjectIdKey).empty());
    EXPECT_FALSE(key(Manager::kPasswordExpiryKey).empty());

    // Only the player may read the credentials, and the password is nowhere else.
    struct stat info {};
    ASSERT_EQ(::stat((fs::path(options.dataDir) / CredentialStore::kFileName).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    hz::KeyValueStore::get().flush();
    EXPECT_EQ(fileText(fs::path(options.dataDir) / "settings.json").find(password), std::string::npos);

    // The overlay closes with reset, after its window's closing animation.
    ASSERT_TRUE(client().connect_load_appState());
    ASSERT_TRUE(finishes(14));
    bool followedUp = false;
    client().reset([&] { followedUp = true; });
    EXPECT_FALSE(client().getChildByTag(Manager::kDimLayerTag));
    EXPECT_FALSE(followedUp);
    EXPECT_TRUE(stepUntil([&] { return followedUp; }, 60));
    EXPECT_FALSE(client().getIsConnect());
}

TEST_F(RequestsTest, ATransferBringsTheSaveAndRenewsTheCode) {
    registerAccount();
    Global::getInstance()->getUserParam()->setUserName("ころころ🏃‍♀️ランナー");
    ASSERT_TRUE(Global::getInstance()->localSave_user_datas());
    ASSERT_TRUE(runs(3, [&] { return client().connect_save_user_data(); }));
    const std::string id = CredentialStore::get(CredentialStore::kUserId);
    const std::string code = CredentialStore::get(CredentialStore::kPassword);
    const std::string invite = key(Manager::kInviteIdKey);
    const std::string saved = Global::getInstance()->blockText(SaveBlock::ud);

    useDevice("b");
    ASSERT_TRUE(Global::getInstance()->loadUserData());
    EXPECT_TRUE(runs(6, [&] { return client().connect_search_user_status(id, code); }));
    EXPECT_GE(answers.back().size(), 4u);
    EXPECT_EQ(key(Manager::kInviteIdKey), invite);
    EXPECT_TRUE(runs(4, [&] { return client().connect_load_user_data(); }));
    // The emoji of the name crossed the bridge both ways unharmed.
    EXPECT_EQ(Global::getInstance()->getUserParam()->getUserName(), "ころころ🏃‍♀️ランナー");
    EXPECT_EQ(Global::getInstance()->blockText(SaveBlock::ud), saved);
    EXPECT_TRUE(runs(7, [&] { return client().connect_update_user_status(true); }));
    const std::string renewed = CredentialStore::get(CredentialStore::kPassword);
    EXPECT_FALSE(renewed.empty());
    EXPECT_NE(renewed, code);
    EXPECT_TRUE(runs(1, [&] { return client().connect_user_login(); }));

    // The used-up code opens nothing any more: a refusal, not an outage.
    EXPECT_TRUE(isRefused(6, [&] { return client().connect_search_user_status(id, code); }));
}

// Credentials the service refuses would be refused again: the login ends
// without an error window and is not tried again in this run.
TEST_F(RequestsTest, ARefusedLoginEndsAndIsNotRetried) {
    registerAccount();
    const std::string code = CredentialStore::get(CredentialStore::kPassword);
    ASSERT_TRUE(CredentialStore::set(CredentialStore::kPassword, "not-the-code"));
    EXPECT_TRUE(isRefused(1, [&] { return client().connect_user_login(); }));
    EXPECT_FALSE(client().connect_user_login());
    // Too many attempts for now: this run goes on, but the next try may log in.
    service().injectFault("login", {backend::Fault::Kind::TooMany}, 1);
    ASSERT_TRUE(CredentialStore::set(CredentialStore::kPassword, code));
    EXPECT_TRUE(isRefused(1, [&] { return client().connect_user_login(); }));
    EXPECT_EQ(refusalCodes.back(), "429");
    EXPECT_TRUE(runs(1, [&] { return client().connect_user_login(); }));
    EXPECT_NE(answers.back(), "");
    // Down is not refused: that login waits behind the maintenance window.
    ASSERT_TRUE(CredentialStore::set(CredentialStore::kPassword, "another-code"));
    service().setMaintenance(true);
    ASSERT_TRUE(client().connect_user_login());
    EXPECT_TRUE(showsError(Manager::kMaintenanceText));
    service().setMaintenance(false);
    client().reset();
}

TEST_F(RequestsTest, SearchesTellARefusalFromAnOutage) {
    registerAccount();
    const std::string id = CredentialStore::get(CredentialStore::kUserId);
    struct Case {
        int request;
        std::function<bool()> start;
    };
    const std::vector<Case> cases = {
        {6, [&] { return client().connect_search_user_status(id, "wrong-code"); }},
        {8, [&] { return client().connect_search_serialCode("NOSUCHCODE"); }},
        {10, [&] { return client().connect_search_campaignID("99999999"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        // Refused: the screen is told, and nothing finishes.
        EXPECT_TRUE(isRefused(c.request, c.start));
        // Down: the maintenance window, and its retry is refused once, as
        // the first try was.
        service().setMaintenance(true);
        ASSERT_TRUE(c.start());
        EXPECT_TRUE(showsError(Manager::kMaintenanceText));
        service().setMaintenance(false);
        const std::size_t before = refused.size(), finishedBefore = finished.size();
        pressErrorButton();
        EXPECT_TRUE(stepUntil([&] { return refused.size() > before; }));
        drain();
        EXPECT_EQ(refused.size(), before + 1);
        EXPECT_EQ(finished.size(), finishedBefore);
        client().reset();
    }
}

TEST_F(RequestsTest, SerialCodesInvitesAndPresentsRunThroughTheService) {
    registerAccount();
    const std::string owner = key(Manager::kInviteIdKey);
    ASSERT_TRUE(runs(12, [&] { return client().connect_load_presentDatas(); }));
    EXPECT_EQ(JsonParse::presentDatas_jsonParser(answers.back()).size(), 1u);  // the welcome present

    useDevice("b");
    ASSERT_NO_FATAL_FAILURE(registerAccount());
    // A serial code: found, redeemed once, then used.
    ASSERT_TRUE(runs(8, [&] { return client().connect_search_serialCode("HIBA2026"); }));
    auto rows = JsonParse::serialDatas_jsonParser(answers.back());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["available"], "1");
    ASSERT_TRUE(runs(9, [&] { return client().connect_save_serial_code(rows[0]["object_id"], "HIBA2026"); }));
    EXPECT_EQ(json(answers.back()).get("reward_number").get<double>(), 500);
    ASSERT_TRUE(runs(8, [&] { return client().connect_search_serialCode("HIBA2026"); }));
    EXPECT_EQ(JsonParse::serialDatas_jsonParser(answers.back())[0]["available"], "0");

    // The first player's invite: found, counted once, the owner rewarded.
    ASSERT_TRUE(runs(10, [&] { return client().connect_search_campaignID(owner); }));
    auto invites = JsonParse::campaignDatas_jsonParser(answers.back());
    ASSERT_EQ(invites.size(), 1u);
    EXPECT_EQ(invites[0].count("owner_id"), 0u);
    ASSERT_TRUE(runs(11, [&] {
        return client().connect_save_campaignID(invites[0]["object_id"], owner, invites[0]["user_data_id"]);
    }));
    EXPECT_EQ(json(answers.back()).get("campaign_cnt").get<double>(), 1);
    EXPECT_EQ(json(answers.back()).get("reward_number").get<double>(), 30);

    // The owner finds the reward in the box and claims it once.
    useDevice("a");
    ASSERT_TRUE(runs(1, [&] { return client().connect_user_login(); }));
    ASSERT_TRUE(runs(12, [&] { return client().connect_load_presentDatas(); }));
    auto presents = JsonParse::presentDatas_jsonParser(answers.back());
    ASSERT_EQ(presents.size(), 2u);
    hz::Handle<PresentInfo> reward;
    for (auto& [index, row] : presents)
        if (row["message"] != "ようこそ") reward = PresentInfo::parseMapData(row);
    ASSERT_TRUE(reward);
    EXPECT_EQ(reward->getNumber(), 30);
    ASSERT_TRUE(runs(13, [&] {
        return client().connect_savePresentData(reward->getObjectId(), reward->getUserDataId(), 1, 0, 30, true, "");
    }));
    ASSERT_TRUE(runs(12, [&] { return client().connect_load_presentDatas(); }));
    // Claimed once: it is no longer offered.
    for (auto& [index, row] : JsonParse::presentDatas_jsonParser(answers.back()))
        EXPECT_TRUE(row["object_id"] != reward->getObjectId() || row["isReceived"] == "1");
}

TEST_F(RequestsTest, ASecondAccountCannotReachTheFirstOnesData) {
    registerAccount();
    const std::string firstData = key(Manager::kDataObjectIdKey);
    useDevice("b");
    registerAccount();
    hz::KeyValueStore::get().setStringForKey(Manager::kDataObjectIdKey, firstData);
    const std::vector<std::pair<int, std::function<bool()>>> attempts = {
        {4, [&] { return client().connect_load_user_data(); }},
        {3, [&] { return client().connect_save_user_data(); }},
        {12, [&] { return client().connect_load_presentDatas(); }},
        {15, [&] { return client().connect_create_campaignID(); }},
    };
    // Each is refused for good: the screen is told, no window would retry it
    // for ever, and the game goes on with its local data.
    const std::string ownSave = Global::getInstance()->blockText(SaveBlock::ud);
    for (const auto& [request, start] : attempts) {
        SCOPED_TRACE(request);
        EXPECT_TRUE(isRefused(request, start));
        EXPECT_EQ(Global::getInstance()->blockText(SaveBlock::ud), ownSave) << "nothing of the first account";
        restart();
    }
}

// Without a session (the service forgot it, or another device took the
// account over) a save is refused: the game goes on, and the next login
// brings the saves back.
TEST_F(RequestsTest, ARequestWithoutASessionEndsAndTheNextLoginSavesAgain) {
    registerAccount();
    forgetSession();
    EXPECT_TRUE(isRefused(3, [&] { return client().connect_save_user_data(); }));
    EXPECT_EQ(refusalCodes.back(), "401");
    ASSERT_TRUE(runs(1, [&] { return client().connect_user_login(); }));
    EXPECT_TRUE(runs(3, [&] { return client().connect_save_user_data(); }));
    EXPECT_NE(answers.back(), "");
}

TEST_F(RequestsTest, TheAppStateCanStopTheGame) {
    ASSERT_TRUE(runs(14, [&] { return client().connect_load_appState(); }));
    EXPECT_EQ(client().getNewDateTime(), "2026-01-05 09:00:00");  // the service's clock follows the game's
    EXPECT_TRUE(client().getIsOpenSerial());
    skip(3600);
    ASSERT_TRUE(runs(14, [&] { return client().connect_load_appState(); }));
    EXPECT_EQ(client().getNewDateTime(), "2026-01-05 10:00:00");
    EXPECT_TRUE(runs(2, [&] { return client().connect_user_logout(); }));
    EXPECT_TRUE(runs(5, [&] { return client().connect_load_notice_datas(); }));
}

}  // namespace
}  // namespace link_test
