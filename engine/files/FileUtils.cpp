#include "files/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "BuildSettings.h"
#include "core/Log.h"
#include "core/MissingAssets.h"

namespace hz {
namespace fs = std::filesystem;

namespace {

// No entry of ours comes near this; a damaged header can claim far more.
constexpr zip_uint64_t kMaxEntrySize = zip_uint64_t{512} << 20;

std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

bool isRegularFile(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// True when `inner` is `outer` itself or lies below it (both normalised).
bool isWithin(const fs::path& inner, const fs::path& outer) {
    auto [end, ignored] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    (void)ignored;
    // A trailing slash leaves an empty last element in `outer`.
    return end == outer.end() || (std::next(end) == outer.end() && end->empty());
}

// An entry name must stay inside the archive: relative, no "..", no
// backslashes (which some tools read as separators), no empty name.
bool isSafeEntryName(std::string_view entry) {
    if (entry.empty() || entry.front() == '/') return false;
    if (entry.find('\\') != std::string_view::npos || entry.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= entry.size()) {
        std::size_t end = entry.find('/', start);
        if (end == std::string_view::npos) end = entry.size();
        if (entry.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

// Writes all of `data` to `fd`, resuming after interruptions.
bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Temporary file beside `target`, everything written and synced, then renamed
// over it; the folder is synced so that the rename itself survives a crash.
bool replaceFile(const fs::path& target, std::string_view data) {
    const std::string temporary = target.string() + ".tmp";
    const auto fail = [&](const char* step, bool removeTemporary) {
        log("files", "cannot write {}: {} failed: {}", target.string(), step, std::strerror(errno));
        if (removeTemporary) ::unlink(temporary.c_str());
        return false;
    };
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("open", false);
    if (!writeAll(fd, data)) {
        ::close(fd);
        return fail("write", true);
    }
    if (::fsync(fd) != 0) {
        ::close(fd);
        return fail("fsync", true);
    }
    if (::close(fd) != 0) return fail("close", true);
    if (::rename(temporary.c_str(), target.c_str()) != 0) return fail("rename", true);
    int folder = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return fail("open folder", false);
    bool synced = ::fsync(folder) == 0;
    ::close(folder);
    if (!synced) return fail("fsync folder", false);
    return true;
}

struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// An archive stays open while its file is the same one, unchanged: opening
// one checks every entry's header against the directory, which costs more
// than reading a small entry, and screens read many entries of one archive.
// A file replaced or written since is opened (and checked) anew.
struct OpenArchive {
    std::mutex mutex;  // one reader of a libzip handle at a time
    std::unique_ptr<zip_t, ZipCloser> archive;
    struct stat file {};
};

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

std::shared_ptr<OpenArchive> openArchive(const std::string& archivePath, std::string& why) {
    static std::mutex mutex;
    static auto& open = *new std::unordered_map<std::string, std::shared_ptr<OpenArchive>>;  // kept to the end
    struct stat file {};
    const bool exists = ::stat(archivePath.c_str(), &file) == 0;
    std::lock_guard lock(mutex);
    auto found = open.find(archivePath);
    if (found != open.end() && exists && sameFile(found->second->file, file)) return found->second;
    if (found != open.end()) open.erase(found);
    int code = 0;
    auto opened = std::make_shared<OpenArchive>();
    opened->archive.reset(zip_open(archivePath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!opened->archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        why = fmt::format("cannot open the archive: {}", zip_error_strerror(&error));
        zip_error_fini(&error);
        return nullptr;
    }
    opened->file = file;
    if (exists) open.emplace(archivePath, opened);
    return opened;
}

// Reads one entry to its end. A wrong password can get past the opening
// check and only show as a failed integrity check at the very end, so the
// entry is read until libzip reports the end, never just up to its size.
std::optional<Bytes> readEntry(const std::string& archivePath, const std::string& entry, std::string& why) {
    std::shared_ptr<OpenArchive> opened = openArchive(archivePath, why);
    if (!opened) return std::nullopt;
    std::lock_guard lock(opened->mutex);
    zip_t* archive = opened->archive.get();
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive, entry.c_str(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
        why = "no such entry";
        return std::nullopt;
    }
    if (stat.size > kMaxEntrySize) {
        why = "entry too large";
        return std::nullopt;
    }
    std::unique_ptr<zip_file_t, ZipFileCloser> file(
        zip_fopen_encrypted(archive, entry.c_str(), 0, build_settings::kArchivePassword));
    if (!file) {
        why = fmt::format("cannot open the entry: {}", zip_strerror(archive));
        return std::nullopt;
    }
    Bytes data(static_cast<std::size_t>(stat.size));
    std::size_t filled = 0;
    for (;;) {
        std::uint8_t spare;
        // Past the declared size, read into a spare byte: anything there is damage.
        std::uint8_t* into = filled < data.size() ? data.data() + filled : &spare;
        zip_uint64_t room = filled < data.size() ? data.size() - filled : 1;
        zip_int64_t got = zip_fread(file.get(), into, room);
        if (got < 0) {
            why = fmt::format("cannot read the entry: {}", zip_file_strerror(file.get()));
            return std::nullopt;
        }
        if (got == 0) break;
        if (into == &spare) {
            why = "entry longer than its size";
            return std::nullopt;
        }
        filled += static_cast<std::size_t>(got);
    }
    if (filled != data.size()) {
        why = "entry shorter than its size";
        return std::nullopt;
    }
    return data;
}

}  // namespace

FileUtils& FileUtils::get() {
    static FileUtils instance;
    return instance;
}

FileUtils::FileUtils() = default;

void FileUtils::setWritablePath(std::string path) {
    std::lock_guard lock(_mutex);
    _writablePath = withSlash(std::move(path));
    _fullPathCache.clear();
}

void FileUtils::setPackagePath(std::string path) {
    std::lock_guard lock(_mutex);
    _packagePath = withSlash(std::move(path));
    _fullPathCache.clear();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard lock(_mutex);
    _searchPaths = paths;
    _fullPathCache.clear();
}

std::vector<std::string> FileUtils::searchFolders() const {
    std::vector<std::string> folders;
    for (const std::string& path : _searchPaths) {
        if (path.empty()) continue;
        folders.push_back(withSlash(path.front() == '/' ? path : _packagePath + path));
    }
    folders.push_back(_packagePath);
    return folders;
}

std::string FileUtils::fullPathForFilename(std::string_view name) {
    if (name.empty()) return {};
    if (name.front() == '/') {
        std::string path(name);
        return isRegularFile(path) ? path : std::string();
    }
    std::lock_guard lock(_mutex);
    std::string key(name);
    if (auto found = _fullPathCache.find(key); found != _fullPathCache.end()) return found->second;
    for (const std::string& folder : searchFolders()) {
        std::string candidate = folder + key;
        if (isRegularFile(candidate)) {
            _fullPathCache.emplace(key, candidate);
            return candidate;
        }
    }
    return {};
}

void FileUtils::removeFullPathCache(std::string_view name) {
    std::lock_guard lock(_mutex);
    _fullPathCache.erase(std::string(name));
}

void FileUtils::purgeCachedEntries() {
    std::lock_guard lock(_mutex);
    _fullPathCache.clear();
}

bool FileUtils::isFileExist(std::string_view name) { return !fullPathForFilename(name).empty(); }

std::optional<Bytes> FileUtils::getDataFromFile(std::string_view name) {
    std::string path = fullPathForFilename(name);
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    Bytes data(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(data.data()), size)) return std::nullopt;
    return data;
}

std::string FileUtils::getStringFromFile(std::string_view name) {
    std::optional<Bytes> data = getDataFromFile(name);
    return data ? std::string(data->begin(), data->end()) : std::string();
}

bool FileUtils::writeDataToFile(const Bytes& data, std::string_view path) {
    return writeDataToFile(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), path);
}

bool FileUtils::writeDataToFile(std::string_view data, std::string_view path) {
    std::string writable;
    {
        std::lock_guard lock(_mutex);
        writable = _writablePath;
    }
    if (writable.empty() || path.empty()) {
        log("files", "cannot write {}: no writable folder", path);
        return false;
    }
    std::error_code error;
    fs::path root = fs::canonical(writable, error);
    if (error) {
        log("files", "cannot write {}: the writable folder {} is unusable: {}", path, writable, error.message());
        return false;
    }
    fs::path requested = path.front() == '/' ? fs::path(path) : fs::path(writable) / path;
    // Resolves every link along the existing part of the path, the file included.
    fs::path target = fs::weakly_canonical(requested, error);
    if (error || !isWithin(target, root) || target == root || !target.has_filename()) {
        log("files", "refused to write {}: outside the writable folder", path);
        return false;
    }
    fs::create_directories(target.parent_path(), error);
    if (error) {
        log("files", "cannot write {}: {}", path, error.message());
        return false;
    }
    static std::mutex writeMutex;  // two writers of one file would share its temporary file
    std::lock_guard lock(writeMutex);
    return replaceFile(target, data);
}

std::optional<Bytes> FileUtils::getFileDataFromZip(const std::string& archivePath, const std::string& entry,
                                                   std::size_t* size, const std::string& /*password*/) {
    if (size) *size = 0;
    const std::string asset = archivePath + ":" + entry;
    if (!isSafeEntryName(entry)) {
        MissingAssets::report(asset, "the entry name leaves the archive");
        return std::nullopt;
    }
    std::string path = fullPathForFilename(archivePath);
    if (path.empty()) {
        MissingAssets::report(asset, "no such archive");
        return std::nullopt;
    }
    std::string why;
    std::optional<Bytes> data = readEntry(path, entry, why);
    if (!data) {
        MissingAssets::report(asset, why);
        return std::nullopt;
    }
    if (size) *size = data->size();
    return data;
}

std::string xorWithKey(std::string_view text, std::string_view key) {
    std::string out(text);
    if (key.empty()) return out;
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(out[i] ^ key[i % key.size()]);
    return out;
}

}  // namespace hz
