// The bridge's own rules: texts cross as UTF-16 unharmed, the exported
// natives hand over what the activity passes, the platform services accept
// what they should, shares count for the missions, the credentials stay the
// player's, and the blocking HTTP helper works from a worker thread.
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "LinkFixture.h"
#include "data/backend/HttpClientManager.h"
#include "data/backend/ZUZAzuvaveNotice.h"
#include "data/player/MissionManager.h"
#include "support/Files.h"

extern "C" {
void Java_hibazaka_desktop_GameActivity_setSuccessData(JNIEnv* env, jclass, jstring data);
void Java_hibazaka_desktop_GameActivity_setErrorStatus(JNIEnv* env, jclass, jstring code, jstring message,
                                                       jstring detail);
}

namespace link_test {
namespace {

using BridgeTest = LinkFixture;

std::string recorded() {
    JniMethodInfo info;
    EXPECT_TRUE(getStaticMethodInfo(info, "recorded", "()Ljava/lang/String;"));
    auto text = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classID, info.methodID));
    std::string out = fromJavaString(info.env, text);
    info.env->DeleteLocalRef(text);
    info.env->DeleteLocalRef(info.classID);
    return out;
}

TEST_F(BridgeTest, TextsCrossTheBridgeAsUtf16) {
    JNIEnv* env = getJNIEnv();
    ASSERT_TRUE(env);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"ころころランナーズ", "ころころランナーズ"},
        {"🏃‍♀️ x 😀", "🏃‍♀️ x 😀"},  // 4-byte characters survive
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"bad \xff\xfe end", "bad \uFFFD\uFFFD end"},      // bytes that are no UTF-8
        {"cut \xe3\x81", "cut \uFFFD\uFFFD"},              // a sequence cut short
        {"\xed\xa0\x80 half", "\uFFFD\uFFFD\uFFFD half"},  // an encoded half of a pair
    };
    for (const auto& [in, out] : cases) {
        jstring text = newJavaString(env, in);
        EXPECT_EQ(fromJavaString(env, text), out) << in;
        env->DeleteLocalRef(text);
    }
    // A lone half of a pair from Java becomes U+FFFD.
    const jchar lone[] = {u'a', 0xD83C, u'b'};
    jstring text = env->NewString(lone, 3);
    EXPECT_EQ(fromJavaString(env, text), "a\uFFFDb");
    env->DeleteLocalRef(text);
    EXPECT_EQ(fromJavaString(env, nullptr), "");
}

TEST_F(BridgeTest, TheExportedNativesHandOverWhatTheyAreGiven) {
    struct Case {
        const char* code;  // null: a null string
        std::string seen;
        bool maintenance;
    };
    const std::vector<Case> cases = {
        {"123456", "-1009", false}, {"-1001", "-1001", false}, {"500", "500", true}, {nullptr, "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seen);
        // A search, so that a code outside both ranges is a refusal the screen hears of.
        ASSERT_TRUE(client().connectSetup(Manager::search_serial_code));
        std::string seenInCallback = "none";
        client().setCallbacks([&](int) { seenInCallback = "finished"; },
                              [&](int) { seenInCallback = client().getErrorStatus().code; });
        ZUZAzuvaveNotice::expect(client().getCall());
        // From a thread of Java's own, as the activity calls it.
        std::thread([&] {
            JNIEnv* javaThread = getJNIEnv();
            jstring code = c.code ? javaThread->NewStringUTF(c.code) : nullptr;
            Java_hibazaka_desktop_GameActivity_setErrorStatus(javaThread, nullptr, code, nullptr, nullptr);
            if (code) javaThread->DeleteLocalRef(code);
            NativeLauncher::getVM()->DetachCurrentThread();
        }).join();
        stepFrames(2);
        if (c.seen.empty()) {
            EXPECT_EQ(seenInCallback, "");
        } else {
            EXPECT_TRUE(showsError(c.maintenance ? Manager::kMaintenanceText : Manager::kCommunicationFailureText));
            EXPECT_EQ(client().getErrorStatus().code, c.seen);
        }
        restart();
    }
    // A null answer is the empty text.
    ASSERT_TRUE(client().connectSetup(Manager::load_notice_datas));
    ZUZAzuvaveNotice::expect(client().getCall());
    Java_hibazaka_desktop_GameActivity_setSuccessData(getJNIEnv(), nullptr, nullptr);
    stepFrames(2);
    EXPECT_TRUE(showsError(Manager::kCommunicationFailureText));  // "" is not the notices' object
}

TEST_F(BridgeTest, PlatformServicesTakeOnlyWhatTheyShould) {
    EXPECT_TRUE(NativeLauncher::launchUrl("https://example.invalid/support"));
    EXPECT_TRUE(NativeLauncher::launchUrl("javascript:alert(1)"));
    EXPECT_TRUE(NativeLauncher::launchUrl("file:///etc/passwd"));
    EXPECT_TRUE(NativeLauncher::pasteText_clipboard("1234-5678"));
    const std::string log = recorded();
    EXPECT_NE(log.find("url\thttps://example.invalid/support"), std::string::npos);
    EXPECT_EQ(log.find("javascript"), std::string::npos);
    EXPECT_EQ(log.find("file:"), std::string::npos);
    EXPECT_NE(log.find("clipboard\t9 characters"), std::string::npos);
    EXPECT_EQ(log.find("1234-5678"), std::string::npos);  // a transfer code is kept nowhere

    // A share that reached the activity counts once for the missions; one
    // that could not be made counts nothing.
    ASSERT_TRUE(Global::getInstance()->loadUserData());
    MissionManager* statistics = Global::getInstance()->getUserParam()->getMissionManager();
    ASSERT_TRUE(statistics);
    const auto before = statistics->getPrideContribution();
    EXPECT_TRUE(NativeLauncher::openTwitter("最高記録！", true));
    EXPECT_TRUE(NativeLauncher::openFaceBook("最高記録！", false));
    JavaVM* vm = NativeLauncher::getVM();
    NativeLauncher::attachVM(nullptr);
    EXPECT_FALSE(NativeLauncher::openTwitter("最高記録！", true));
    NativeLauncher::attachVM(vm);
    EXPECT_EQ(statistics->getPrideContribution(), before + 1);
    // A method the activity lacks is no call, and leaves no exception behind.
    JniMethodInfo info;
    EXPECT_FALSE(getStaticMethodInfo(info, "noSuchMethod", "()V"));
    EXPECT_FALSE(getJNIEnv()->ExceptionCheck());
}

TEST_F(BridgeTest, CredentialsStayThePlayersAlone) {
    EXPECT_EQ(CredentialStore::get(CredentialStore::kPassword), "");
    ASSERT_TRUE(CredentialStore::set(CredentialStore::kUserId, "player-1"));
    ASSERT_TRUE(CredentialStore::set(CredentialStore::kPassword, "s3cret\"code"));
    EXPECT_EQ(CredentialStore::get(CredentialStore::kUserId), "player-1");
    EXPECT_EQ(CredentialStore::get(CredentialStore::kPassword), "s3cret\"code");
    const fs::path file = fs::path(options.dataDir) / CredentialStore::kFileName;
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_TRUE(CredentialStore::remove(CredentialStore::kPassword));
    EXPECT_EQ(CredentialStore::get(CredentialStore::kPassword), "");
    EXPECT_EQ(CredentialStore::get(CredentialStore::kUserId), "player-1");
    // A damaged file reads as empty and is replaced whole by the next change.
    for (const std::string& damaged : {std::string("{not json"), hz::test::nestedObjects(50000)}) {
        std::ofstream(file, std::ios::trunc) << damaged;
        EXPECT_EQ(CredentialStore::get(CredentialStore::kUserId), "");
        ASSERT_TRUE(CredentialStore::set(CredentialStore::kUserId, "player-2"));
        EXPECT_EQ(CredentialStore::get(CredentialStore::kUserId), "player-2");
    }
}

TEST_F(BridgeTest, TheBlockingHelperSendsFromAWorkerThread) {
    HttpClientManager* helper = HttpClientManager::getInstance();
    helper->setDrawLayer(scene);
    // What a response check finds.
    hz::HttpResponse failed;
    hz::HttpResponse good;
    good.succeeded = true;
    const std::string okBody = R"({"status":"OK","body":[]})";
    good.data.assign(okBody.begin(), okBody.end());
    hz::HttpResponse notOk = good;
    const std::string badBody = R"({"status":"NG"})";
    notOk.data.assign(badBody.begin(), badBody.end());
    hz::HttpResponse notJson = good;
    notJson.data = {'<', 'h', '>'};
    hz::HttpResponse tooDeep = good;
    const std::string deepBody = R"({"status":"OK","body":)" + hz::test::nestedObjects(50000) + "}";
    tooDeep.data.assign(deepBody.begin(), deepBody.end());
    const std::vector<std::pair<std::optional<hz::HttpResponse>, int>> cases = {
        {std::nullopt, HttpClientManager::kNoResponse}, {failed, HttpClientManager::kRequestFailed},
        {notJson, HttpClientManager::kNotJson},         {tooDeep, HttpClientManager::kNotJson},
        {notOk, HttpClientManager::kBadStatus},         {good, HttpClientManager::kOk},
    };
    for (const auto& [response, kind] : cases) {
        bool called = false;
        EXPECT_EQ(helper->responseCheck(
                      response, [&](const picojson::object&) { called = true; }, false),
                  kind);
        EXPECT_EQ(called, kind == HttpClientManager::kOk);
    }

    // A real request: the worker waits while the game thread runs on.
    std::atomic<int> kind{-1};
    std::thread worker([&] {
        hz::HttpRequest request = helper->createHttpRequest();
        request.url = BackendLink::baseUrl() + "/served/notices/one.png";
        helper->httpSend(request);
        kind = helper->responseCheck(helper->getResponse(), nullptr, false);
    });
    // The worker needs the game thread to go on until it has its answer, so the
    // wait is bounded by wall time, not frames: a loaded machine is slow, not wrong.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (kind.load() < 0 && std::chrono::steady_clock::now() < deadline) {
        stepFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GE(kind.load(), 0) << "the worker had no answer in time";
    worker.join();
    EXPECT_EQ(kind.load(), HttpClientManager::kNotJson);  // a picture, fetched whole
    HttpClientManager::releaseInstance();
}

}  // namespace
}  // namespace link_test
