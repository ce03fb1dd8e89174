/*
 * Turns the JSON list of archives into an AssetManifest and back. parse() gives up when the root,
 * the version or the asset list is unusable, while a bad entry is only logged, named to the caller
 * and skipped. readEntry() judges one entry at a time, with isSafePath() for its path, and find()
 * then checks the path against the entries kept so far. The functions keep no state of their own
 * between calls.
 */
#include "net/AssetManifest.h"

#include <picojson.h>

#include <cmath>

#include "core/Json.h"
#include "core/Log.h"

namespace hz {
namespace {

// Sizes are JSON numbers, which hold every integer exactly up to 2^53.
constexpr double kLargestSize = 9007199254740992.0;

// Accepts lowercase digits only, so a digest has to pass through lowercase() first: one that
// starts "0CC1" would be refused as it stands.
bool isMd5(std::string_view text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Only A to F are changed. Any other character stays as it is, for isMd5() to refuse.
std::string lowercase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The text under `key`, or empty when it is absent or not a text.
std::string textField(const picojson::object& object, const char* key) {
    auto found = object.find(key);
    return found != object.end() && found->second.is<std::string>() ? found->second.get<std::string>() : std::string();
}

// Why `value` is no entry, or empty when it is one (then in `entry`).
std::string readEntry(const picojson::value& value, AssetEntry& entry) {
    if (!value.is<picojson::object>()) return "not an object";
    const picojson::object& object = value.get<picojson::object>();
    entry.path = textField(object, "path");
    // The path is already in `entry` at this point, so parse() can name the entry even when it is
    // refused here or further down.
    if (!AssetManifest::isSafePath(entry.path)) return "the path leaves the storage folder";
    entry.md5 = lowercase(textField(object, "md5"));
    if (!isMd5(entry.md5)) return "no MD5 digest";
    auto size = object.find("size");
    if (size == object.end() || !size->second.is<double>()) return "no size";
    double bytes = size->second.get<double>();
    // The range is tested in negated form so that NaN, which fails both comparisons, is refused as
    // well. 20481 passes, -1 and 20481.5 do not. This has to come before the cast, since
    // converting a double that the integer type cannot hold is undefined.
    if (!(bytes >= 0 && bytes <= kLargestSize) || std::floor(bytes) != bytes) return "no size";
    entry.size = static_cast<std::uint64_t>(bytes);
    return {};
}

}  // namespace

// Checks the parts between slashes one by one. "data/../x" fails at its second part and "data/" at
// the empty part after the slash, while "a..b" passes because a part is compared as a whole.
bool AssetManifest::isSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = path.find('/', start);
        std::string_view part =
            path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

std::optional<AssetManifest> AssetManifest::parse(std::string_view json, std::string* why,
                                                  std::vector<std::string>* refused) {
    const auto fail = [&](std::string reason) -> std::optional<AssetManifest> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    picojson::value root;
    if (JsonRead read = parseJson(json, root); !read.ok()) return fail(read.error);
    if (!root.is<picojson::object>()) return fail("not a JSON object");
    const picojson::object& object = root.get<picojson::object>();

    AssetManifest manifest;
    auto version = object.find("version");
    if (version == object.end() || !version->second.is<std::string>()) return fail("no version");
    manifest.version = version->second.get<std::string>();
    manifest.remoteManifestUrl = textField(object, "remoteManifestUrl");
    manifest.packageUrl = textField(object, "packageUrl");
    auto assets = object.find("assets");
    if (assets == object.end() || !assets->second.is<picojson::array>()) return fail("no list of assets");

    for (const picojson::value& value : assets->second.get<picojson::array>()) {
        AssetEntry entry;
        std::string problem = readEntry(value, entry);
        // The first entry for a path wins. Each check walks the entries kept so far, so the cost
        // grows with the square of the list's length.
        if (problem.empty() && manifest.find(entry.path)) problem = "listed twice";
        if (!problem.empty()) {
            log("assets", "manifest entry \"{}\" refused: {}", entry.path, problem);
            // The text is empty when the entry was not an object or had no path. A path listed
            // twice is named here although its first entry stays in the manifest.
            if (refused) refused->push_back(entry.path);
            continue;
        }
        manifest.assets.push_back(std::move(entry));
    }
    return manifest;
}

std::string AssetManifest::toJson() const {
    picojson::array list;
    for (const AssetEntry& entry : assets) {
        picojson::object item;
        item["path"] = picojson::value(entry.path);
        item["md5"] = picojson::value(entry.md5);
        item["size"] = picojson::value(static_cast<double>(entry.size));
        list.emplace_back(std::move(item));
    }
    picojson::object object;
    object["version"] = picojson::value(version);
    object["remoteManifestUrl"] = picojson::value(remoteManifestUrl);
    object["packageUrl"] = picojson::value(packageUrl);
    object["assets"] = picojson::value(std::move(list));
    return picojson::value(std::move(object)).serialize(true);
}

// The pointer leads into `assets` and is valid only until that vector changes.
const AssetEntry* AssetManifest::find(std::string_view path) const {
    for (const AssetEntry& entry : assets)
        if (entry.path == path) return &entry;
    return nullptr;
}

}  // namespace hz
