// The one JVM of the process, embedded with the Java activity on its class
// path. It starts on first use and lives until the process ends: a process
// can create a JVM only once.
#pragma once

#include <jni.h>

#include <string>

class JavaRuntime {
public:
    // Starts the JVM (the first call only) and hands it to the game's bridge.
    // Null, with a log line, when it cannot start; later calls return the
    // same result.
    static JavaVM* start();
    // Where the activity's classes are: HZ_ACTIVITY_CLASSPATH, else where
    // the build compiled them.
    static std::string activityClassPath();
};
