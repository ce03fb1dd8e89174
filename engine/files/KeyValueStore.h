// The small persistent store of settings and flags (bools, integers, floats
// and texts by key), kept as one JSON object in "settings.json" in the
// writable folder. It is read on first use; every set writes the whole file
// through at once, replacing it so that a kill at any moment leaves the old
// value or the new one. A damaged file reads as empty, with one log line.
#pragma once

#include <picojson.h>

#include <mutex>
#include <string>
#include <string_view>

namespace hz {

class KeyValueStore {
public:
    static KeyValueStore& get();
    static constexpr std::string_view kFileName = "settings.json";

    // A getter returns `fallback` when the key is absent or holds another type.
    bool getBoolForKey(std::string_view key, bool fallback = false);
    int getIntegerForKey(std::string_view key, int fallback = 0);
    float getFloatForKey(std::string_view key, float fallback = 0.0f);
    std::string getStringForKey(std::string_view key, const std::string& fallback = {});

    // Each setter writes through; a failed write is logged, the value stays in
    // memory and the next set or flush() tries again. A float that is not
    // finite cannot be stored and is refused with a log line.
    void setBoolForKey(std::string_view key, bool value);
    void setIntegerForKey(std::string_view key, int value);
    void setFloatForKey(std::string_view key, float value);
    void setStringForKey(std::string_view key, const std::string& value);
    void deleteValueForKey(std::string_view key);

    // Writes what is not on disk yet; true when the file is up to date.
    bool flush();
    // Forgets what is in memory: the next call reads the file again, from the
    // writable folder of that moment (tests, a new data folder).
    void reset();

private:
    KeyValueStore() = default;
    void loadLocked();
    picojson::value* findLocked(std::string_view key);
    void storeLocked(std::string_view key, picojson::value value);
    bool writeLocked();

    std::mutex _mutex;  // the Java side may reach the store from its own thread
    bool _loaded = false;
    bool _dirty = false;
    picojson::object _values;
};

}  // namespace hz
