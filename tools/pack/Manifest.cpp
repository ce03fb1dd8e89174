/*
 * Turns the archives already on disk into two manifest texts. Each archive is digested and
 * measured from its file, not from the entries in memory, and the collected list is hashed into
 * the version that heads it. The result pairs that full manifest with an empty one, and nothing is
 * written to disk here.
 */
#include "Manifest.h"

#include <fmt/format.h>

#include <optional>

#include "Sheet.h"
#include "net/AssetManifest.h"
#include "net/Md5.h"

namespace pack {
namespace fs = std::filesystem;

namespace {

// What a device has before its first update.
constexpr const char* kEmptyVersion = "0";

hz::AssetManifest manifestWithoutAssets(std::string version) {
    return {std::move(version), kManifestPath, fmt::format("{}/", kServedArchiveFolder), {}};
}

// The digests decide the version, so an unchanged pack keeps it and any
// changed archive gives a new one.
std::string versionOf(const std::vector<hz::AssetEntry>& assets) {
    // Name, digest and size all count; the caller's map order keeps the listing, and so the
    // version, stable.
    std::string listing;
    for (const hz::AssetEntry& entry : assets) listing += fmt::format("{} {} {}\n", entry.path, entry.md5, entry.size);
    return hz::Md5::of(listing).substr(0, 16);
}

}  // namespace

std::map<std::string, std::string> manifestFiles(const fs::path& out,
                                                 const std::map<std::string, ArchiveEntries>& archives) {
    std::vector<hz::AssetEntry> assets;
    for (const auto& [name, entries] : archives) {
        const fs::path file = out / "served" / kServedArchiveFolder / name;
        std::optional<std::string> md5 = hz::Md5::ofFile(file.string());
        std::error_code error;
        const std::uintmax_t size = fs::file_size(file, error);
        if (!md5 || md5->empty() || error) throw PackError(fmt::format("{}: cannot read the archive", file.string()));
        assets.push_back({name, *md5, size});
    }
    hz::AssetManifest served = manifestWithoutAssets(versionOf(assets));
    // Moved only now, because the version above is computed from the same list.
    served.assets = std::move(assets);
    return {{fmt::format("served/{}", kManifestPath), served.toJson()},
            {fmt::format("package/{}", kManifestPath), manifestWithoutAssets(kEmptyVersion).toJson()}};
}

}  // namespace pack
