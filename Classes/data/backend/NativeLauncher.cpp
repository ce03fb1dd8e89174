/*
 * Joins the game to the Java activity in both directions. Outgoing calls name a static method of
 * the activity with its JNI signature and pass their arguments to callStatic; getStaticMethodInfo
 * resolves such a method, and invoke runs it and releases the references made for it. Answers do
 * not come back as return values: the activity calls the exported functions at the end, which
 * convert the Java strings and pass them to ZUZAzuvaveNotice. Strings cross by way of UTF-16 in
 * both directions. The VM has to be attached before an outgoing call can work.
 */
#include "data/backend/NativeLauncher.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "core/Log.h"
#include "data/backend/ZUZAzuvaveNotice.h"
#include "data/player/MissionManager.h"
#include "data/save/Global.h"

namespace {

constexpr const char* kTag = "NativeLauncher";
std::atomic<JavaVM*> gVM{nullptr};
// gOrigin is a string and cannot be read or replaced in one step, so it has a mutex where the
// pointer and the flag are atomics.
std::mutex gOriginMutex;
std::string gOrigin;
std::atomic<bool> gServiceDataReset{false};

// One code point as UTF-16 units.
void appendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        // Above U+FFFF a code point takes two units of ten bits each. U+1F600 leaves 0xF600, whose
        // upper bits 0x3D give 0xD83D and whose lower bits 0x200 give 0xDE00.
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

// Does no checking of its own; fromJavaString has replaced lone surrogates before calling it.
// U+3042 takes the three-byte branch and becomes E3 81 82.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Decodes the UTF-8 sequence at `i`, advancing it; U+FFFD for a malformed one.
char32_t decodeUtf8(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    // The high bits of the first byte give the length: 0xE3 >> 4 is 0xE, so three bytes. A
    // continuation byte such as 0x81 matches no pattern and gives 0.
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    // Only one byte is skipped, so decoding picks up again at the very next one. A text that ends
    // after E3 81 yields two U+FFFD, one for each byte.
    if (length == 0 || i + length > text.size()) return ++i, U'\uFFFD';
    // Strips the length marker from the lead byte: for three bytes the mask is 0x7F >> 3 = 0x0F,
    // and 0xE3 leaves 3.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return ++i, U'\uFFFD';
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses values written in more bytes than they need (C0 80 decodes to 0, below the 0x80 that
    // two bytes start at), values past U+10FFFF, and surrogates, which are not characters.
    // appendUtf16 therefore does not receive half a pair.
    if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return ++i, U'\uFFFD';
    i += length;
    return c;
}

// Clears a pending exception; true when there was one.
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

}  // namespace

// The environment belongs to the calling thread, so it is asked for anew and must not be handed to
// another thread. Null until attachVM has been called, or when attaching fails.
JNIEnv* getJNIEnv() {
    JavaVM* vm = gVM.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    // Succeeds when the thread is already known to the VM; a thread that is not gets attached
    // below.
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) == JNI_OK) return env;
    hz::log(kTag, "Failed to get the environment using GetEnv()");
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        hz::log(kTag, "Failed to get the environment using AttachCurrentThread()");
        return nullptr;
    }
    return env;
}

jclass getClassID(JNIEnv* env, const char* classPath) {
    jclass found = env->FindClass(classPath);
    // FindClass raises a Java exception for an unknown class. It has to be cleared, because most
    // JNI calls are not allowed while one is pending.
    if (clearException(env) || !found) {
        hz::log(kTag, "Failed to find class of {}", classPath);
        return nullptr;
    }
    return found;
}

// Fills `info` only on success. The caller then owns the local class reference in it, which invoke
// releases; on failure nothing is left to release.
bool getStaticMethodInfo(JniMethodInfo& info, const char* methodName, const char* signature) {
    JNIEnv* env = getJNIEnv();
    if (!env) {
        hz::log(kTag, "Failed to find static method id of {}", methodName);
        return false;
    }
    jclass classID = getClassID(env, NativeLauncher::kActivityClass);
    if (!classID) {
        hz::log(kTag, "Failed to find static method id of {}", methodName);
        return false;
    }
    jmethodID method = env->GetStaticMethodID(classID, methodName, signature);
    if (clearException(env) || !method) {
        // The class was found but the method was not, so its reference is dropped here.
        env->DeleteLocalRef(classID);
        hz::log(kTag, "Failed to find static method id of {}", methodName);
        return false;
    }
    info = {env, classID, method};
    return true;
}

jstring newJavaString(JNIEnv* env, std::string_view utf8) {
    std::u16string units;
    // Enough for the worst case, since no sequence yields more units than it has bytes: one byte
    // gives one unit, four bytes give two.
    units.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) appendUtf16(units, decodeUtf8(utf8, i));
    // NewString takes UTF-16 with a length. NewStringUTF would expect Java's modified UTF-8, which
    // writes zero and characters above U+FFFF differently from the standard form used here.
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

std::string fromJavaString(JNIEnv* env, jstring text) {
    if (!text) return {};
    const jsize length = env->GetStringLength(text);
    std::vector<jchar> units(static_cast<std::size_t>(length));
    // Copies the units out, so there is no pinned buffer to give back to the VM.
    env->GetStringRegion(text, 0, length, units.data());
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // Undoes the split made in appendUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The ++i consumes the second half, so the loop does not meet it again.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = U'\uFFFD';  // a lone half of a pair
        }
        appendUtf8(out, c);
    }
    return out;
}

// ---- NativeLauncher --------------------------------------------------------

void NativeLauncher::attachVM(JavaVM* vm) { gVM.store(vm); }

JavaVM* NativeLauncher::getVM() { return gVM.load(); }

// Trailing slashes are cut because fromService in GameNoticeManager looks for a slash directly
// after the origin; one kept here would make it look for a second.
void NativeLauncher::setServiceOrigin(std::string origin) {
    while (!origin.empty() && origin.back() == '/') origin.pop_back();
    std::lock_guard lock(gOriginMutex);
    gOrigin = std::move(origin);
}

// Returns a copy, so the caller's text is unaffected by a later setServiceOrigin.
std::string NativeLauncher::getServiceOrigin() {
    std::lock_guard lock(gOriginMutex);
    return gOrigin;
}

void NativeLauncher::setServiceDataReset(bool reset) { gServiceDataReset.store(reset); }

// Reads and clears in one atomic step, so a reset that was set once is reported to one caller
// only.
bool NativeLauncher::takeServiceDataReset() { return gServiceDataReset.exchange(false); }

// Uses up `info` and the string arguments: their local references are deleted here, so neither may
// be used again. `isString` marks which entries of `args` hold such references. True means that
// the Java method returned without an exception, not that the service accepted the request.
bool NativeLauncher::invoke(JniMethodInfo& info, const jvalue* args, std::size_t count, bool isString[]) {
    JNIEnv* env = info.env;
    env->CallStaticVoidMethodA(info.classID, info.methodID, args);
    // Cleared before anything else, so that the exception does not stay pending for the thread's
    // next JNI call.
    const bool raised = clearException(env);
    if (raised) hz::log(kTag, "the activity raised an exception");
    for (std::size_t i = 0; i < count; ++i)
        if (isString[i] && args[i].l) env->DeleteLocalRef(args[i].l);
    env->DeleteLocalRef(info.classID);
    return !raised;
}

// JNI signature of a method that takes one String and returns nothing. The V has to stay, because
// invoke calls through CallStaticVoidMethodA.
constexpr const char* kTextArg = "(Ljava/lang/String;)V";

bool NativeLauncher::launchUrl(const std::string& url) { return callStatic("launchUrl", kTextArg, url); }

bool NativeLauncher::pasteText_clipboard(const std::string& text) {
    return callStatic("pasteText_clipboard", kTextArg, text);
}

// With `count` the outcome is passed on whether or not the call worked; the return value is the
// same either way.
bool NativeLauncher::openTwitter(const std::string& text, bool count) {
    bool called = callStatic("openTwitter", kTextArg, text);
    if (count) NativeActionResult::resultTwitter(called);
    return called;
}

bool NativeLauncher::openFaceBook(const std::string& text, bool count) {
    bool called = callStatic("openFaceBook", kTextArg, text);
    if (count) NativeActionResult::resultFaceBook(called);
    return called;
}

bool NativeLauncher::openLINE(const std::string& text, bool count) {
    bool called = callStatic("openLINE", kTextArg, text);
    if (count) NativeActionResult::resultLINE(called);
    return called;
}

bool NativeLauncher::ad_showGameFeat() { return callStatic("ad_showGameFeat", "()V"); }

// The Java name is given apart from the C++ one and the two may differ. It is looked up as text at
// run time, so a wrong name or signature shows as a log line and a failed call, not as a build
// error.
bool NativeLauncher::connect_userRegistration() { return callStatic("userRegistration", "()V"); }

bool NativeLauncher::connect_userLogin(const Text& id, const Text& password) {
    return callStatic("login", "(Ljava/lang/String;Ljava/lang/String;)V", id, password);
}

bool NativeLauncher::connect_userLogout() { return callStatic("logout", "()V"); }

bool NativeLauncher::connect_userData(const Text& dataObjectId, const Text& uba, const Text& uc, const Text& uccp,
                                      const Text& ui, const Text& umm, const Text& um, const Text& up, const Text& ud,
                                      const Text& usi, const Text& ul, const Text& appKey) {
    // Twelve strings, one for each argument in the same order. Adding a field means changing this
    // signature, the argument list and the Java method together.
    return callStatic("save_userData",
                      "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
                      "Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
                      "Ljava/lang/String;Ljava/lang/String;)V",
                      dataObjectId, uba, uc, uccp, ui, umm, um, up, ud, usi, ul, appKey);
}

bool NativeLauncher::connect_load_userData(const Text& dataObjectId) {
    return callStatic("load_userData", kTextArg, dataObjectId);
}

bool NativeLauncher::connect_load_noticeDatas(const Text& nowUtc) {
    return callStatic("load_noticeDatas", kTextArg, nowUtc);
}

bool NativeLauncher::connect_search_userStatus(const Text& id, const Text& password) {
    return callStatic("search_userStatus", "(Ljava/lang/String;Ljava/lang/String;)V", id, password);
}

bool NativeLauncher::connect_update_userStatus(const Text& dataObjectId, bool extend, const Text& expiry,
                                               const Text& inviteId) {
    // The Z is the boolean `extend`, between the first string and the other two.
    return callStatic("update_userStatus", "(Ljava/lang/String;ZLjava/lang/String;Ljava/lang/String;)V", dataObjectId,
                      extend, expiry, inviteId);
}

bool NativeLauncher::connect_search_serial_code(const Text& code) {
    return callStatic("search_serialCode", kTextArg, code);
}

bool NativeLauncher::connect_save_serial_code(const Text& objectId, const Text& serialKey) {
    return callStatic("save_serialCode", "(Ljava/lang/String;Ljava/lang/String;)V", objectId, serialKey);
}

bool NativeLauncher::connect_create_campaignID(const Text& dataObjectId) {
    return callStatic("create_campaignID", kTextArg, dataObjectId);
}

bool NativeLauncher::connect_search_campaignID(const Text& inviteId) {
    return callStatic("search_compaignID", kTextArg, inviteId);
}

bool NativeLauncher::connect_save_campaignID(const Text& objectId, const Text& campaignId, const Text& userDataId) {
    return callStatic("save_campaignID", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", objectId,
                      campaignId, userDataId);
}

bool NativeLauncher::connect_load_present_datas(const Text& dataObjectId) {
    return callStatic("load_presentDatas", kTextArg, dataObjectId);
}

bool NativeLauncher::connect_save_present_data(const Text& objectId, const Text& userDataId, int itemType, int itemId,
                                               int number, bool received, const Text& message) {
    // IIIZ stands for itemType, itemId, number and received. The three ints look alike to the
    // signature, so swapping them would go unnoticed.
    return callStatic("save_presentData", "(Ljava/lang/String;Ljava/lang/String;IIIZLjava/lang/String;)V", objectId,
                      userDataId, itemType, itemId, number, received, message);
}

bool NativeLauncher::connect_load_appState(const Text& appKey) { return callStatic("load_appState", kTextArg, appKey); }

bool NativeLauncher::useRequestId(const std::string& id) { return callStatic("useRequestId", kTextArg, id); }

bool NativeLauncher::forgetSession() { return callStatic("forget", "()V"); }

// ---- NativeActionResult ----------------------------------------------------

void NativeActionResult::countShare(bool done) {
    // A share that did not go through adds nothing.
    if (!done) return;
    UserParameter* user = Global::getInstance()->getUserParam();
    MissionManager* statistics = user ? user->getMissionManager() : nullptr;
    // Reached when there is no user or no mission manager; the share is then not counted.
    if (!statistics) return;
    statistics->addPrideContribution(1);
    // Saved at once, so the count does not depend on a later save.
    Global::getInstance()->localSave_mission_manager();
}

// ---- exported to the activity ----------------------------------------------

extern "C" {

// Lets the activity's System.loadLibrary("hibazaka") find the game's
// executable itself; its natives are then found by their JNI names.
JNIEXPORT jint JNI_OnLoad_hibazaka(JavaVM* vm, void*) {
    // A VM that has been attached already is kept.
    if (!NativeLauncher::getVM()) NativeLauncher::attachVM(vm);
    // A library linked into the executable has to report at least version 1.8, or the VM does not
    // accept it.
    return JNI_VERSION_1_8;
}

JNIEXPORT void JNICALL Java_hibazaka_desktop_GameActivity_setSuccessData(JNIEnv* env, jclass, jstring data) {
    // The text is converted to a std::string here, so no Java reference is kept after the call
    // returns.
    ZUZAzuvaveNotice::setSuccessData(fromJavaString(env, data));
}

JNIEXPORT void JNICALL Java_hibazaka_desktop_GameActivity_setErrorStatus(JNIEnv* env, jclass, jstring code,
                                                                         jstring message, jstring detail) {
    std::string codeText = fromJavaString(env, code);
    // A code of more than five characters is replaced; "-1009" itself has five and passes
    // unchanged, as does an empty code, which is also what null becomes.
    if (codeText.size() > 5) codeText = "-1009";
    ZUZAzuvaveNotice::setErrorStatus(codeText, fromJavaString(env, message), fromJavaString(env, detail));
}

JNIEXPORT jstring JNICALL Java_hibazaka_desktop_GameActivity_getAppVersion(JNIEnv* env, jclass) {
    // NewStringUTF serves here because the text is plain ASCII, which modified UTF-8 writes the
    // same way.
    return env->NewStringUTF("1.0.0");
}

}  // extern "C"
