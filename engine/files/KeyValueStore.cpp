/*
 * Keeps typed values in one in-memory JSON object and mirrors it to a file in the writable folder.
 * Public calls take the mutex and then use the Locked helpers, which expect it to be held; it is
 * not recursive, so a public method must not call another. Reads and changes first load the file
 * if that has not been done, and a change then marks the object dirty and writes it out whole.
 */
#include "files/KeyValueStore.h"

#include <cmath>
#include <limits>

#include "core/Json.h"
#include "core/Log.h"
#include "files/FileUtils.h"

namespace hz {

namespace {

// Built afresh on each call, so it follows a changed writable folder. The folder already ends with
// '/', so "/data/" gives "/data/settings.json"; with no folder set the result is empty, which
// callers test for.
std::string storePath() {
    const std::string& folder = FileUtils::get().getWritablePath();
    return folder.empty() ? std::string() : folder + std::string(KeyValueStore::kFileName);
}

}  // namespace

KeyValueStore& KeyValueStore::get() {
    static KeyValueStore instance;
    return instance;
}

void KeyValueStore::loadLocked() {
    if (_loaded) return;
    // Set before the read, so a missing folder or file is not tried again on every call. If the
    // writable folder is set only after the first use, reset() is needed to load from it.
    _loaded = true;
    _dirty = false;
    _values.clear();
    const std::string path = storePath();
    if (path.empty()) return;
    std::optional<Bytes> bytes = FileUtils::get().getDataFromFile(path);
    if (!bytes) return;  // first run: nothing stored yet
    picojson::value root;
    // A cut-off or doubled write can leave text after a complete object.
    std::string error =
        parseWholeJson(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), root).error;
    // Valid JSON such as [1] parses without an error but is no object, and the get below needs
    // one.
    if (error.empty() && !root.is<picojson::object>()) error = "not an object";
    if (!error.empty()) {
        log("files", "{} is damaged ({}); starting from an empty store", path, error);
        return;
    }
    _values = std::move(root.get<picojson::object>());
}

// The pointer leads into _values, so use it only while the lock is held and before the map
// changes.
picojson::value* KeyValueStore::findLocked(std::string_view key) {
    loadLocked();
    auto found = _values.find(std::string(key));
    return found == _values.end() ? nullptr : &found->second;
}

bool KeyValueStore::getBoolForKey(std::string_view key, bool fallback) {
    std::lock_guard lock(_mutex);
    picojson::value* value = findLocked(key);
    return value && value->is<bool>() ? value->get<bool>() : fallback;
}

int KeyValueStore::getIntegerForKey(std::string_view key, int fallback) {
    std::lock_guard lock(_mutex);
    picojson::value* value = findLocked(key);
    if (!value || !value->is<double>()) return fallback;
    double number = value->get<double>();
    // Out of range would be undefined behaviour in the conversion.
    if (!(number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())) return fallback;
    // The fraction is cut toward zero: a stored 2.9 reads as 2, and -2.9 as -2.
    return static_cast<int>(number);
}

float KeyValueStore::getFloatForKey(std::string_view key, float fallback) {
    std::lock_guard lock(_mutex);
    picojson::value* value = findLocked(key);
    if (!value || !value->is<double>()) return fallback;
    double number = value->get<double>();
    if (std::fabs(number) > std::numeric_limits<float>::max()) return fallback;
    return static_cast<float>(number);
}

std::string KeyValueStore::getStringForKey(std::string_view key, const std::string& fallback) {
    std::lock_guard lock(_mutex);
    picojson::value* value = findLocked(key);
    return value && value->is<std::string>() ? value->get<std::string>() : fallback;
}

void KeyValueStore::storeLocked(std::string_view key, picojson::value value) {
    // Load first: a later load would clear the new value, and writing an unloaded map would drop
    // the other keys from the file.
    loadLocked();
    _values[std::string(key)] = std::move(value);
    _dirty = true;
    writeLocked();
}

void KeyValueStore::setBoolForKey(std::string_view key, bool value) {
    std::lock_guard lock(_mutex);
    storeLocked(key, picojson::value(value));
}

void KeyValueStore::setIntegerForKey(std::string_view key, int value) {
    std::lock_guard lock(_mutex);
    // JSON has one number type, so integers and floats share it: a 3 stored here also reads as 3.0
    // through getFloatForKey.
    storeLocked(key, picojson::value(static_cast<double>(value)));
}

void KeyValueStore::setFloatForKey(std::string_view key, float value) {
    std::lock_guard lock(_mutex);
    // picojson throws on a value that JSON cannot hold.
    if (!std::isfinite(value)) {
        log("files", "refused to store {} under {}: not a finite number", value, key);
        return;
    }
    storeLocked(key, picojson::value(static_cast<double>(value)));
}

void KeyValueStore::setStringForKey(std::string_view key, const std::string& value) {
    std::lock_guard lock(_mutex);
    storeLocked(key, picojson::value(value));
}

void KeyValueStore::deleteValueForKey(std::string_view key) {
    std::lock_guard lock(_mutex);
    loadLocked();
    // Removing an absent key changes nothing, so the file is not rewritten.
    if (_values.erase(std::string(key)) == 0) return;
    _dirty = true;
    writeLocked();
}

bool KeyValueStore::writeLocked() {
    if (!_dirty) return true;
    const std::string path = storePath();
    if (path.empty()) {
        log("files", "cannot save the settings: no writable folder");
        return false;
    }
    if (!FileUtils::get().writeDataToFile(picojson::value(_values).serialize(), path)) return false;
    // Cleared only after a successful write, so a failed one leaves the change pending for the
    // next attempt.
    _dirty = false;
    return true;
}

bool KeyValueStore::flush() {
    std::lock_guard lock(_mutex);
    return writeLocked();
}

// Changes not yet written are dropped as well; call flush() first to keep them.
void KeyValueStore::reset() {
    std::lock_guard lock(_mutex);
    _loaded = false;
    _dirty = false;
    _values.clear();
}

}  // namespace hz
