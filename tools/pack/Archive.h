// The password-protected archives that the game service offers: one zip file
// per folder of pictures and data, every entry encrypted with AES-256.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace pack {

// Entry name ("system/hz_sys_08.png") to its bytes; written in name order.
using ArchiveEntries = std::map<std::string, std::string>;

// Writes `entries` to `path` under `password`. Encryption salts every write
// differently, so an archive that already holds exactly these entries is
// left as it is: its checksum, which devices compare before downloading,
// stays the same until its content changes. Returns whether it was written.
// Throws PackError on failure.
bool writeArchive(const std::filesystem::path& path, const ArchiveEntries& entries, const std::string& password);

// The entries of an archive read back with `password`; throws PackError.
ArchiveEntries readArchive(const std::filesystem::path& path, const std::string& password);

}  // namespace pack
