// Where files are found and kept: the search paths (package and downloaded
// folders), the writable folder and the library-caches folder (one folder on
// this platform), plain reads and writes, the cached full-path lookup, and
// reading one entry of a password-protected zip archive.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hz {

using Bytes = std::vector<std::uint8_t>;

class FileUtils {
public:
    static FileUtils& get();

    // The folder where the game may write; also the library-caches folder.
    // Ends with '/'. Set by the host before launch (--data DIR).
    void setWritablePath(std::string path);
    const std::string& getWritablePath() const { return _writablePath; }
    const std::string& getLibraryCachesPath() const { return _writablePath; }
    // The folder of the application package (what the game carries).
    void setPackagePath(std::string path);
    const std::string& getPackagePath() const { return _packagePath; }

    // Replaces the search paths. A relative path counts from the package
    // folder, an absolute one stands as it is. The package folder itself is
    // always searched last, so that package files are found by their bare name.
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }

    // The first existing file for `name` along the search paths (an absolute
    // name stands as it is), or empty. A found answer is cached per name; a
    // miss is not, since a download may bring the file later. Thread-safe.
    std::string fullPathForFilename(std::string_view name);
    // Forgets the cached lookup of one name, or of all.
    void removeFullPathCache(std::string_view name);
    void purgeCachedEntries();

    // Plain reads through the search paths. A missing file is not logged:
    // callers probe with these, and the asset loaders report what they miss.
    bool isFileExist(std::string_view name);
    std::optional<Bytes> getDataFromFile(std::string_view name);
    std::string getStringFromFile(std::string_view name);
    // Writes inside the writable folder only (a relative path counts from it;
    // one that leaves it through ".." or a link is refused), creating missing
    // folders. The bytes go to a temporary file beside the target, are synced
    // and renamed over it, so a kill at any moment leaves the old file or the
    // new one. False, with one log line, on any failure.
    bool writeDataToFile(std::string_view data, std::string_view path);
    bool writeDataToFile(const Bytes& data, std::string_view path);
    // Devices exclude some files from backup; there is nothing to do here.
    void excludeFromBackup(std::string_view) {}

    // One entry of the zip archive at `archivePath`, opened with the archive
    // password built into the game (the `password` argument, kept for the
    // callers that pass an empty text, is not used). Null when the archive or
    // the entry is missing, damaged or the password does not fit, or when the
    // entry name tries to leave the archive (absolute, ".."); the whole entry
    // is read and checked before it is trusted. A relative archive path is
    // looked up along the search paths. A failure is reported to MissingAssets
    // (which logs it once) as "<archive>:<entry>"; callers need not report it
    // again. `size`, when given, receives the byte count (0 on failure).
    // Thread-safe.
    std::optional<Bytes> getFileDataFromZip(const std::string& archivePath, const std::string& entry, std::size_t* size,
                                            const std::string& password = {});

private:
    FileUtils();
    // The search folders in order, each ending with '/', the package last.
    std::vector<std::string> searchFolders() const;

    mutable std::mutex _mutex;  // async loads look files up from worker threads
    std::string _writablePath;
    std::string _packagePath;
    std::vector<std::string> _searchPaths;
    std::unordered_map<std::string, std::string> _fullPathCache;
};

// XOR of `text` with `key` repeated.
std::string xorWithKey(std::string_view text, std::string_view key);

}  // namespace hz
