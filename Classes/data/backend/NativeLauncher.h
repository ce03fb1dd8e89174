// The bridge to the Java activity: the game calls the activity's static
// methods through `NativeLauncher`, and the activity hands its answers back
// through three native methods that the game's executable exports. Texts
// cross as UTF-16, so that every character of a player's name survives.
//
// The platform starts the JVM (one per process, ever) and gives it to
// `attachVM`; until then every call returns false and sends nothing. Game
// thread only, apart from the exported natives, which Java calls on its own
// threads.
#pragma once

#include <jni.h>

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

// The thread's JNI environment, attaching the thread when it is not yet;
// null (with a log line) without a JVM.
JNIEnv* getJNIEnv();
// A local reference to the class, or null with a log line; any exception of
// the lookup is cleared.
jclass getClassID(JNIEnv* env, const char* classPath);

// What a call of one static method of the activity needs.
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};
// Fills `info` for the activity's static method; false, with a log line and
// no exception left pending, when the class or the method is missing.
bool getStaticMethodInfo(JniMethodInfo& info, const char* methodName, const char* signature);

// UTF-8 to a new Java string through UTF-16 (bytes that are no UTF-8 become
// U+FFFD), and back.
jstring newJavaString(JNIEnv* env, std::string_view utf8);
std::string fromJavaString(JNIEnv* env, jstring text);

class NativeLauncher {
public:
    // The activity's class.
    static constexpr const char* kActivityClass = "hibazaka/desktop/GameActivity";

    static void attachVM(JavaVM* vm);
    static JavaVM* getVM();

    // The address the game service answers at ("http://host:port"): notice
    // pictures are fetched from it and nowhere else.
    static void setServiceOrigin(std::string origin);
    static std::string getServiceOrigin();
    // Set by the platform when the service could not read its data and
    // started over on new data (the old kept aside): the account this device
    // had there is gone. Taken once, by the notice that tells the player.
    static void setServiceDataReset(bool reset);
    static bool takeServiceDataReset();

    // The platform's services; each returns whether the Java method was called.
    static bool launchUrl(const std::string& url);
    static bool pasteText_clipboard(const std::string& text);
    // With `count`, a share that reached the activity counts for the missions.
    static bool openTwitter(const std::string& text, bool count);
    static bool openFaceBook(const std::string& text, bool count);
    static bool openLINE(const std::string& text, bool count);
    static bool ad_showGameFeat();
    static std::string getModelName() { return {}; }
    static void openTextField() {}

    // The sixteen backend requests, arguments as the activity takes them. A
    // missing text goes as a null string. True when the request reached Java
    // (it then answers exactly once); false, with any exception cleared, when
    // it did not.
    using Text = std::optional<std::string>;
    static bool connect_userRegistration();
    static bool connect_userLogin(const Text& id, const Text& password);
    static bool connect_userLogout();
    static bool connect_userData(const Text& dataObjectId, const Text& uba, const Text& uc, const Text& uccp,
                                 const Text& ui, const Text& umm, const Text& um, const Text& up, const Text& ud,
                                 const Text& usi, const Text& ul, const Text& appKey);
    static bool connect_load_userData(const Text& dataObjectId);
    static bool connect_load_noticeDatas(const Text& nowUtc);
    static bool connect_search_userStatus(const Text& id, const Text& password);
    static bool connect_update_userStatus(const Text& dataObjectId, bool extend, const Text& expiry,
                                          const Text& inviteId);
    static bool connect_search_serial_code(const Text& code);
    static bool connect_save_serial_code(const Text& objectId, const Text& serialKey);
    static bool connect_create_campaignID(const Text& dataObjectId);
    static bool connect_search_campaignID(const Text& inviteId);
    static bool connect_save_campaignID(const Text& objectId, const Text& campaignId, const Text& userDataId);
    static bool connect_load_present_datas(const Text& dataObjectId);
    static bool connect_save_present_data(const Text& objectId, const Text& userDataId, int itemType, int itemId,
                                          int number, bool received, const Text& message);
    static bool connect_load_appState(const Text& appKey);

    // The request id that the next request goes with (empty: the activity's own).
    static bool useRequestId(const std::string& id);
    // Drops the activity's session (and its retry ids in memory), as a new
    // start does: until the next login nothing goes as the last account.
    static bool forgetSession();

    // Calls any static void method of the activity (used by the calls above,
    // and by the platform to configure the activity).
    template <class... Args>
    static bool callStatic(const char* method, const char* signature, const Args&... args);

private:
    static jvalue toJava(JNIEnv* env, const Text& text) {
        return jvalue{.l = text ? newJavaString(env, *text) : nullptr};
    }
    static jvalue toJava(JNIEnv* env, const std::string& text) { return jvalue{.l = newJavaString(env, text)}; }
    static jvalue toJava(JNIEnv* env, const char* text) { return jvalue{.l = newJavaString(env, text)}; }
    static jvalue toJava(JNIEnv*, int value) { return jvalue{.i = value}; }
    static jvalue toJava(JNIEnv*, bool value) {
        return jvalue{.z = static_cast<jboolean>(value ? JNI_TRUE : JNI_FALSE)};
    }
    static bool invoke(JniMethodInfo& info, const jvalue* args, std::size_t count, bool isString[]);
};

// Counts a completed share for the missions.
class NativeActionResult {
public:
    static void resultTwitter(bool done) { countShare(done); }
    static void resultFaceBook(bool done) { countShare(done); }
    static void resultLINE(bool done) { countShare(done); }

private:
    static void countShare(bool done);
};

template <class... Args>
bool NativeLauncher::callStatic(const char* method, const char* signature, const Args&... args) {
    JniMethodInfo info;
    if (!getStaticMethodInfo(info, method, signature)) return false;
    jvalue values[sizeof...(Args) + 1] = {toJava(info.env, args)...};
    bool isString[sizeof...(Args) + 1] = {!std::is_arithmetic_v<Args>...};
    return invoke(info, values, sizeof...(Args), isString);
}
