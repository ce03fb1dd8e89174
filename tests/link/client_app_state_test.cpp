// The application state, as the app state request (14) answers it and as the
// save's answer (3) carries it in its "app_state" member: status 1 stops the
// game behind its message, whose button sends the same request again; status
// 2 asks for an update, opens the store, and leaves the request unfinished
// for good; any other status goes on.
#include <fmt/format.h>

#include "BuildSettings.h"
#include "LinkFixture.h"

namespace link_test {
namespace {

using AppStateTest = LinkFixture;

std::string recorded() {
    JniMethodInfo info;
    EXPECT_TRUE(getStaticMethodInfo(info, "recorded", "()Ljava/lang/String;"));
    auto text = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classID, info.methodID));
    std::string out = fromJavaString(info.env, text);
    info.env->DeleteLocalRef(text);
    info.env->DeleteLocalRef(info.classID);
    return out;
}

std::string state(int status, const char* message) {
    return fmt::format(R"({{"status_code":"{}","present_time":"2026-01-05 09:00:00","message":"{}",)"
                       R"("is_open_campaign":false}})",
                       status, message);
}

TEST_F(AppStateTest, AStatusStopsTheGameOrHoldsItOrLetsItGoOn) {
    registerAccount();
    const std::string doid = key(Manager::kDataObjectIdKey);
    // The save's answer, its state as an object or as a text.
    auto save = [&](int status, bool asText) {
        const std::string member =
            asText ? picojson::value(state(status, "調整中")).serialize() : state(status, "調整中");
        return fmt::format(R"({{"udsk_doid":"{}","app_state":{}}})", doid, member);
    };
    struct Case {
        const char* name;
        int request;
        std::string answer;
        int status;
    };
    const Case cases[] = {
        {"maintenance (14)", 14, state(1, "調整中"), 1},
        {"maintenance while saving", 3, save(1, false), 1},
        {"maintenance while saving, as a text", 3, save(1, true), 1},
        {"an update (14)", 14, state(2, "調整中"), 2},
        {"an update while saving", 3, save(2, false), 2},
        {"open (14)", 14, state(0, "調整中"), 0},
        {"open while saving", 3, save(0, true), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        ASSERT_TRUE(runs(1, [&] { return client().connect_user_login(); }));
        finished.clear();
        client().setIsOpenSerial(true);
        ASSERT_TRUE(client().connectSetup(c.request));
        client().setSuccessData(c.answer);
        EXPECT_FALSE(client().getIsOpenSerial()) << "the state was read";
        if (c.status == 0) {
            EXPECT_EQ(finished, std::vector<int>{c.request});
            EXPECT_EQ(client().getErrorWindow(), nullptr);
            continue;
        }
        ASSERT_TRUE(showsError("調整中"));
        EXPECT_TRUE(finished.empty());
        EXPECT_TRUE(refused.empty());
        if (c.status == 1) {
            // Its button sends the same request again, to the service, which
            // is open: it finishes once.
            pressErrorButton();
            EXPECT_TRUE(finishes(c.request));
            drain();
            EXPECT_EQ(finished, std::vector<int>{c.request});
            EXPECT_EQ(key(Manager::kDataObjectIdKey), doid);
            continue;
        }
        // An update: the store opens, and nothing goes on.
        EXPECT_FALSE(client().getIsConnectFinish());
        EXPECT_FALSE(client().connectSetup(Manager::load_notice_datas)) << "no other request may start";
        pressButtonIn(*client().getErrorWindow());
        stepFrames(30);
        EXPECT_NE(recorded().find(std::string("url\t") + build_settings::kStoreLink), std::string::npos);
        EXPECT_NE(client().getErrorWindow(), nullptr) << "the window stays";
        EXPECT_TRUE(finished.empty());
        EXPECT_FALSE(client().getIsConnectFinish());
    }
}

}  // namespace
}  // namespace link_test
