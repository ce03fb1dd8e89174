// The manifests of the served archives, in the asset manager's format.
//
// served/ holds the archives (data/<archive>) and the newest manifest, which
// lists each archive by name with its MD5 and size under a version derived
// from those digests. The service offers served/ under a path prefix on a
// port known only when it runs, so both addresses in the manifest are
// relative to that folder: the game gives its asset manager the folder's
// address as the base they count from. The game stores an archive under its
// storage folder by the entry's path, and reads it from there as
// "data/<archive>", so the path is the bare archive name and the archives'
// address is "data/".
//
// The package carries the same manifest listing nothing (version "0"): a
// fresh install has a local manifest, and its first update downloads every
// archive.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "Archive.h"

namespace pack {

// Where the game looks for its local manifest, under package/ and under served/.
inline constexpr const char* kManifestPath = "Manifests/AMTestScene1/project.manifest";
// The folder of served/ that holds the archives, which is also their address there.
inline constexpr const char* kServedArchiveFolder = "data";

// Both manifests of `archives` (by name; each already written to
// `out`/served/data/<name>, whose bytes are digested) as files: path
// relative to `out` to its bytes. Throws PackError when an archive cannot
// be read.
std::map<std::string, std::string> manifestFiles(const std::filesystem::path& out,
                                                 const std::map<std::string, ArchiveEntries>& archives);

}  // namespace pack
