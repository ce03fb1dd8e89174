// The list of downloadable archives: a version, where the newest list is
// served, where the archives are served, and for each archive its path
// (relative to the storage folder, which is also its address relative to the
// package address), MD5 and size. Kept as JSON:
//
//   {"version": "12", "remoteManifestUrl": "https://…/project.manifest",
//    "packageUrl": "https://…/data/",
//    "assets": [{"path": "json", "md5": "0cc1…", "size": 20481}]}
//
// The client reads the list it has and the one it downloads; the content
// tool writes the one it serves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hz {

struct AssetEntry {
    std::string path;
    std::string md5;  // 32 lowercase hex digits
    std::uint64_t size = 0;

    bool operator==(const AssetEntry&) const = default;
};

struct AssetManifest {
    std::string version;
    std::string remoteManifestUrl;
    std::string packageUrl;
    std::vector<AssetEntry> assets;

    // Null, with the reason in `why`, when `json` is not a manifest. A
    // damaged entry (a path that leaves its folder, a digest or size that is
    // no such thing, a second entry for one path) is left out and named in
    // `refused`, and the rest is kept.
    static std::optional<AssetManifest> parse(std::string_view json, std::string* why = nullptr,
                                              std::vector<std::string>* refused = nullptr);
    std::string toJson() const;

    const AssetEntry* find(std::string_view path) const;

    // A path that stays inside the folder it counts from: relative, no "..",
    // ".", empty or backslashed part.
    static bool isSafePath(std::string_view path);

    bool operator==(const AssetManifest&) const = default;
};

}  // namespace hz
