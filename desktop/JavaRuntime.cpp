#include "JavaRuntime.h"

#include <cstdlib>
#include <mutex>
#include <vector>

#include "core/Log.h"
#include "data/backend/NativeLauncher.h"

namespace {
// Small and quick to start: the activity only waits on the network. Its
// compiler threads stay as started rather than come and go with the load, so
// that no thread of the VM is ending while the process stops the world (as
// the leak checker does at exit).
constexpr const char* kOptions[] = {
    "-Xrs",    "-XX:+UseSerialGC",        "-XX:TieredStopAtLevel=1", "-XX:-UseDynamicNumberOfCompilerThreads",
    "-Xmx32m", "-Djava.awt.headless=true"};
}  // namespace

std::string JavaRuntime::activityClassPath() {
    if (const char* path = std::getenv("HZ_ACTIVITY_CLASSPATH"); path && *path) return path;
    return HZ_ACTIVITY_CLASSES;
}

JavaVM* JavaRuntime::start() {
    static std::once_flag once;
    static JavaVM* vm = nullptr;
    std::call_once(once, [] {
        const std::string classPath = "-Djava.class.path=" + activityClassPath();
        std::vector<JavaVMOption> options;
        options.push_back({const_cast<char*>(classPath.c_str()), nullptr});
        for (const char* option : kOptions) options.push_back({const_cast<char*>(option), nullptr});
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = static_cast<jint>(options.size());
        args.options = options.data();
        args.ignoreUnrecognized = JNI_FALSE;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
            hz::log("java", "the Java VM did not start");
            vm = nullptr;
            return;
        }
        NativeLauncher::attachVM(vm);
    });
    return vm;
}
