/*
 * Brings stored archives into line with a remote manifest and reports each step to listeners.
 * update fetches that manifest and compares it with the local one; the archives that differ are
 * queued and fetched one at a time, each answer starting the next request. An archive gets its
 * final name only after its size and MD5 match, and the local manifest is then saved with its
 * entry. _state allows one update at a time and returns to Idle before a closing event, so a
 * listener may start again from there. verifyFiles works apart from this, checking stored archives
 * and removing bad ones so that the next update fetches them.
 */
#include "net/AssetManager.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "core/Log.h"
#include "files/FileUtils.h"
#include "net/Md5.h"
#include "scene/Director.h"

namespace hz {
namespace fs = std::filesystem;

namespace {

// Beside the archive it will become, so that the rename stays on one disk.
constexpr std::string_view kPartSuffix = ".download";
// Larger than any list of archives we serve.
constexpr std::uint64_t kMaxManifestBytes = std::uint64_t{8} << 20;

// An empty path stays empty; a slash alone would turn it into the root folder.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// The address of `path` under `base`, each byte outside the unreserved set
// escaped; the path's slashes stay separators.
std::string addressOf(const std::string& base, const std::string& path) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string address = withSlash(base);
    // Taken as unsigned, so that a byte above 127 gives two digit indexes from 0 to 15. A space,
    // 0x20, splits into 2 and 0 and becomes %20.
    for (unsigned char c : path) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~' || c == '/') {
            address += static_cast<char>(c);
        } else {
            address += '%';
            address += kDigits[c >> 4];
            address += kDigits[c & 15];
        }
    }
    return address;
}

// "http://…": a scheme (a letter, then letters, digits, '+', '-' or '.') and
// a colon, before any slash.
bool hasScheme(std::string_view url) {
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isLetter(url[0])) return false;
    // A slash before the colon fails here, so "packs/a:b" counts as relative although it has a
    // colon.
    for (char c : url.substr(1, colon - 1))
        if (!(isLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')) return false;
    return true;
}

// A missing file gives nothing and is not logged, as a caller may have other places to try; a
// damaged one is logged with the parser's reason.
std::optional<AssetManifest> readManifest(const std::string& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return std::nullopt;
    std::string text = FileUtils::get().getStringFromFile(path);
    std::string why;
    std::optional<AssetManifest> manifest = AssetManifest::parse(text, &why);
    if (!manifest) log("assets", "manifest {} is damaged ({}); not used", path, why);
    return manifest;
}

}  // namespace

// ---- listeners --------------------------------------------------------------

AssetEventListener* AssetEventListener::create(Callback callback) {
    return hz::create<AssetEventListener>(std::move(callback));
}

bool AssetEventListener::init(Callback callback) {
    _callback = std::move(callback);
    return true;
}

// ---- the manager ---------------------------------------------------------------

AssetManager* AssetManager::create(const std::string& manifestPath, const std::string& storagePath) {
    return hz::create<AssetManager>(manifestPath, storagePath);
}

// Takes the first candidate that parses. A damaged manifest in the writable folder therefore falls
// back to the one in the package. Finding none is not a failure here: the manager is still
// created, and update reports the lack to the listeners.
bool AssetManager::init(const std::string& manifestPath, const std::string& storagePath) {
    _manifestPath = manifestPath;
    _storagePath = withSlash(storagePath);
    std::vector<std::string> candidates;
    if (!manifestPath.empty() && manifestPath.front() == '/') {
        candidates.push_back(manifestPath);
    } else {
        // The writable folder comes first because setLocalManifest saves there, and that copy
        // describes the archives already fetched.
        for (const std::string& folder : {FileUtils::get().getWritablePath(), FileUtils::get().getPackagePath()})
            if (!folder.empty()) candidates.push_back(folder + manifestPath);
    }
    for (const std::string& candidate : candidates) {
        if (std::optional<AssetManifest> manifest = readManifest(candidate)) {
            _local = std::move(*manifest);
            _hasLocalManifest = true;
            break;
        }
    }
    if (!_hasLocalManifest) log("assets", "no local manifest {}", manifestPath);
    return true;
}

// The request's callbacks hold a plain pointer to this manager, so the request is called off along
// with it.
AssetManager::~AssetManager() { _request.cancel(); }

// An empty result means a relative address with no base set; callers test for it before sending
// anything. With the base "host/game", "v2/list.json" becomes "host/game/v2/list.json".
std::string AssetManager::resolve(const std::string& url) const {
    if (hasScheme(url)) return url;
    if (_baseUrl.empty()) return {};
    return withSlash(_baseUrl) + url;
}

void AssetManager::addListenerWithFixedPriority(AssetEventListener* listener, int priority) {
    if (!listener || listener->_registered) return;
    listener->_registered = true;
    listener->_priority = priority;
    // Breaks ties: listeners of equal priority hear an event in the order they were added.
    listener->_order = _nextOrder++;
    _listeners.pushBack(listener);
}

void AssetManager::removeListener(AssetEventListener* listener) {
    if (!listener || !_listeners.contains(listener)) return;
    // Written before the list lets go, as the list may hold the last reference.
    listener->_registered = false;
    _listeners.eraseObject(listener);
}

// ---- updating --------------------------------------------------------------------

void AssetManager::update() {
    if (_state != State::Idle) {
        log("assets", "an update is running already");
        return;
    }
    // Failures found before any request goes out are handed to the game thread instead of being
    // emitted from inside update, so listeners hear of them the same way as of later ones.
    if (!_hasLocalManifest) return emitLater(AssetEvent::Code::NoLocalManifest, "no local manifest");
    if (_local.remoteManifestUrl.empty()) {
        log("assets", "the local manifest {} names no remote manifest", _manifestPath);
        return emitLater(AssetEvent::Code::ManifestDownloadFailed, "the local manifest names no remote manifest");
    }
    std::string address = resolve(_local.remoteManifestUrl);
    if (address.empty()) {
        log("assets", "the remote manifest address {} is relative and no base address is set",
            _local.remoteManifestUrl);
        return emitLater(AssetEvent::Code::ManifestDownloadFailed,
                         "relative remote manifest address and no base address");
    }
    // Set before sending, so that a second update is refused from here on and the response handler
    // has the last word on the state.
    _state = State::Manifest;
    HttpRequest request;
    request.url = std::move(address);
    // At most 8 << 20 bytes, which is 8,388,608.
    request.maxBytes = kMaxManifestBytes;
    _request = HttpClient::get().send(std::move(request), [this](const HttpResponse& response) {
        Handle<AssetManager> keep(this);  // a listener may let go of the manager
        onRemoteManifest(response);
    });
}

// Each way out sets Idle before it emits, so a listener may call update again from the event. The
// refused entries are the exception: they are announced while the update still runs.
void AssetManager::onRemoteManifest(const HttpResponse& response) {
    if (!response.succeeded) {
        _state = State::Idle;
        return emit(AssetEvent::Code::ManifestDownloadFailed, {}, 0, response.error);
    }
    std::string why;
    std::vector<std::string> refused;
    std::optional<AssetManifest> remote = AssetManifest::parse(
        std::string_view(reinterpret_cast<const char*>(response.data.data()), response.data.size()), &why, &refused);
    if (!remote) {
        log("assets", "the remote manifest {} is damaged: {}", _local.remoteManifestUrl, why);
        _state = State::Idle;
        return emit(AssetEvent::Code::ManifestParseFailed, {}, 0, why);
    }
    // Addresses the remote manifest leaves out are taken from the local one. The remote one may
    // replace it later, and without them the next update would have nowhere to ask.
    if (remote->remoteManifestUrl.empty()) remote->remoteManifestUrl = _local.remoteManifestUrl;
    if (remote->packageUrl.empty()) remote->packageUrl = _local.packageUrl;
    _remote = std::move(*remote);
    // From here on downloadFailedAssets can work from _remote without fetching the manifest again.
    _hasRemote = true;

    std::vector<std::string> paths;
    for (const AssetEntry& entry : _remote.assets)
        if (needsDownload(entry)) paths.push_back(entry.path);
    for (const std::string& path : refused)
        emit(AssetEvent::Code::AssetFailed, path, 0, "refused: the manifest entry is damaged or leaves its folder");
    if (paths.empty()) {
        // The manifests may differ although no archive does, for example in an address. Equal ones
        // are not written again.
        if (!(_local == _remote)) setLocalManifest(_remote);
        _state = State::Idle;
        return emit(AssetEvent::Code::AlreadyUpToDate, {}, 100);
    }
    // Checked once for the whole batch; downloadNext relies on this address being usable.
    if (resolve(_remote.packageUrl).empty()) {
        log("assets", "the archives' address {} is relative and no base address is set", _remote.packageUrl);
        _state = State::Idle;
        return emit(AssetEvent::Code::ManifestParseFailed, {}, 0, "relative archive address and no base address");
    }
    startDownloads(std::move(paths));
}

// An archive is fetched when the local manifest lacks it or gives another MD5, or when its file is
// missing or of another size. The file's contents are not read here: damage that keeps the size is
// found by verifyFiles, which removes the file, and the size check then fails.
bool AssetManager::needsDownload(const AssetEntry& remote) const {
    const AssetEntry* local = _local.find(remote.path);
    if (!local || local->md5 != remote.md5) return true;
    std::error_code error;
    std::uintmax_t size = fs::file_size(storedPath(remote), error);
    return error || size != remote.size;
}

void AssetManager::downloadFailedAssets() {
    if (_state != State::Idle) {
        log("assets", "an update is running already");
        return;
    }
    if (!_hasRemote || _failed.empty()) {
        log("assets", "no failed archives to download again");
        return;
    }
    // Passed by value, so startDownloads may clear _failed while it works on its own copy.
    startDownloads(_failed);
}

void AssetManager::startDownloads(std::vector<std::string> paths) {
    _state = State::Assets;
    _queue = std::move(paths);
    _next = 0;
    _failed.clear();
    _batchBytes = 0;
    _doneBytes = 0;
    // find is used without a null check: the paths in the queue were all taken from _remote's own
    // entries.
    for (const std::string& path : _queue) _batchBytes += _remote.find(path)->size;
    downloadNext();
}

void AssetManager::downloadNext() {
    if (_next == _queue.size()) return finishDownloads();
    // A copy, because the callbacks below keep the entry until the answer arrives.
    const AssetEntry entry = *_remote.find(_queue[_next]);
    HttpRequest request;
    request.url = addressOf(resolve(_remote.packageUrl), entry.path);
    // Written beside the target under a longer name, "a.zip.download" for "a.zip", so an older
    // archive stays in place until the new one has been checked.
    request.saveTo = storedPath(entry) + std::string(kPartSuffix);
    request.maxBytes = entry.size;  // a longer answer is refused at once
    _request = HttpClient::get().send(
        std::move(request),
        [this, entry](const HttpResponse& response) {
            Handle<AssetManager> keep(this);
            onAsset(entry, response);
        },
        [this, path = entry.path, size = entry.size](std::uint64_t received, std::uint64_t) {
            Handle<AssetManager> keep(this);
            // Capped at the manifest's size, so one archive cannot report more than its share of
            // the batch.
            emit(AssetEvent::Code::Progress, path, percentDone(std::min(received, size)));
        });
}

// A failed archive does not stop the batch: it is noted in _failed and the next one is fetched.
void AssetManager::onAsset(const AssetEntry& entry, const HttpResponse& response) {
    std::string problem = store(entry, response);
    ++_next;
    // Counted for failures too, so the percentage covers the archives dealt with. In a batch of
    // 100 and 300 bytes, the first one takes it to 25 whether it was stored or not.
    _doneBytes += entry.size;
    if (problem.empty()) {
        AssetManifest local = _local;
        auto found = std::find_if(local.assets.begin(), local.assets.end(),
                                  [&](const AssetEntry& e) { return e.path == entry.path; });
        if (found != local.assets.end())
            *found = entry;
        else
            local.assets.push_back(entry);
        // Saved after each archive, not just at the end. If three are due and the program stops
        // after two, the next update finds those two up to date and fetches only the third.
        setLocalManifest(std::move(local));
    } else {
        _failed.push_back(entry.path);
        emit(AssetEvent::Code::AssetFailed, entry.path, percentDone(0), problem);
    }
    // Asks for no extra bytes, because this archive is already in _doneBytes.
    emit(AssetEvent::Code::Progress, entry.path, percentDone(0));
    downloadNext();
}

// Returns an empty string when the archive is in place, otherwise the reason it is not. After a
// complete answer that is refused, the partial file is deleted and an older archive under the
// final name is left alone.
std::string AssetManager::store(const AssetEntry& entry, const HttpResponse& response) {
    if (!response.succeeded) return response.error;  // the client has removed what it wrote
    const std::string target = storedPath(entry);
    const std::string part = target + std::string(kPartSuffix);
    std::string problem;
    // The size is compared first, so a short or long answer is reported as such and not as a
    // differing MD5.
    if (response.size != entry.size) {
        problem = fmt::format("{} bytes arrived where the manifest says {}", response.size, entry.size);
    } else if (response.md5 != entry.md5) {
        problem = fmt::format("MD5 {} differs from the manifest's {}", response.md5, entry.md5);
    } else {
        std::error_code error;
        // Only here does the archive take its final name.
        fs::rename(part, target, error);
        if (!error) return {};
        problem = "cannot store the archive: " + error.message();
    }
    log("assets", "{} refused: {}", entry.path, problem);
    std::remove(part.c_str());
    return problem;
}

void AssetManager::finishDownloads() {
    _state = State::Idle;  // so that a listener may try again at once
    _queue.clear();
    // After a failure the remote manifest is not adopted. The local one already lists what was
    // stored and keeps the old entries of the rest, so the next update still sees them as
    // different.
    if (!_failed.empty()) {
        return emit(AssetEvent::Code::UpdateFailed, {}, percentDone(0),
                    fmt::format("{} archive(s) could not be downloaded", _failed.size()));
    }
    // Adopts the remote manifest whole, which also brings in its addresses and drops entries it no
    // longer lists; the saves after each archive only replaced or added entries.
    setLocalManifest(_remote);
    emit(AssetEvent::Code::Finished, {}, 100);
}

void AssetManager::setLocalManifest(AssetManifest manifest) {
    {
        // The lock is shared with verifyDownloadedFiles, which copies _local under it and so never
        // sees a manifest half replaced by this assignment.
        std::lock_guard lock(_localMutex);
        _local = std::move(manifest);
    }
    _hasLocalManifest = true;
    // The path counts from the writable folder, where the next start looks first.
    if (!FileUtils::get().writeDataToFile(_local.toJson(), _manifestPath))
        log("assets", "the local manifest could not be saved; the next update downloads again");
}

// `extra` is what has arrived of the archive in progress. With 100 bytes done, 50 extra and a
// batch of 400, the result is 37.5.
float AssetManager::percentDone(std::uint64_t extra) const {
    // Avoids dividing by zero when every queued archive has a size of zero.
    if (_batchBytes == 0) return 100;
    double done = static_cast<double>(std::min(_doneBytes + extra, _batchBytes));
    return static_cast<float>(done * 100.0 / static_cast<double>(_batchBytes));
}

// ---- events ------------------------------------------------------------------------

void AssetManager::emit(AssetEvent::Code code, std::string assetId, float percent, std::string message) {
    AssetEvent event{code, std::move(assetId), percent, std::move(message)};
    // Listeners may release the manager, and the loop still reads _listeners after each callback.
    Handle<AssetManager> keep(this);
    // A copy in calling order: lower priorities first, then the order of adding. Listeners added
    // during the event are not in it and hear from the next one.
    std::vector<Handle<AssetEventListener>> listeners(_listeners.begin(), _listeners.end());
    std::stable_sort(listeners.begin(), listeners.end(), [](const auto& a, const auto& b) {
        return a->_priority != b->_priority ? a->_priority < b->_priority : a->_order < b->_order;
    });
    for (const Handle<AssetEventListener>& listener : listeners) {
        // One removed by an earlier listener hears nothing more.
        if (!_listeners.contains(listener) || !listener->_enabled || !listener->_callback) continue;
        listener->_callback(event);
    }
}

void AssetManager::emitLater(AssetEvent::Code code, std::string message) {
    // Holds no claim on the manager, so the waiting call does not prolong its life; once _alive
    // has gone with it, the call does nothing.
    std::weak_ptr<bool> alive = _alive;
    Director::get().performInGameThread([this, alive, code, message = std::move(message)] {
        if (alive.expired()) return;
        Handle<AssetManager> keep(this);
        emit(code, {}, 0, message);
    });
}

// ---- checking ----------------------------------------------------------------------

std::vector<std::string> AssetManager::verifyDownloadedFiles() {
    AssetManifest manifest;
    {
        // Held just for the copy. Reading the archives can take long, and setLocalManifest would
        // have to wait for it.
        std::lock_guard lock(_localMutex);
        manifest = _local;
    }
    return verifyFiles(manifest, _storagePath);
}

// Returns the manifest paths of the archives that are missing or differ, and deletes those files.
// With presentOnly a missing archive is skipped and not returned.
std::vector<std::string> AssetManager::verifyFiles(const AssetManifest& manifest, const std::string& storagePath,
                                                   const CheckProgress& progress, bool presentOnly) {
    std::vector<std::string> failed;
    const std::string folder = withSlash(storagePath);
    // The bytes to read: the manifest's sizes, which a stored archive of
    // another size passes or falls short of harmlessly.
    std::uint64_t total = 0, done = 0;
    for (const AssetEntry& entry : manifest.assets) total += entry.size;
    // Below any real percentage, so the first advance is always reported, even at 0.
    float told = -1;
    const auto advance = [&](std::uint64_t bytes) {
        done += bytes;
        if (!progress || total == 0) return;
        const float percent = float(std::min<double>(100.0, 100.0 * double(done) / double(total)));
        // Reports come in steps of at least 0.1 percent: with a total of 1,000,000 bytes, about
        // one for every 1,000. The bytes are counted above in either case, so a skipped report
        // loses nothing.
        if (percent - told < 0.1f) return;
        told = percent;
        progress(percent);
    };
    for (const AssetEntry& entry : manifest.assets) {
        const std::string path = folder + entry.path;
        std::error_code error;
        if (presentOnly && !fs::exists(path, error)) {
            // A skipped archive still counts its full share, or the percentage would stop short of
            // 100.
            advance(entry.size);
            continue;
        }
        std::uint64_t credited = 0;  // of this archive's share
        std::optional<std::string> md5 = Md5::ofFile(path, [&](std::size_t bytes) {
            // Never credits more than the manifest's size, which also keeps the subtraction from
            // wrapping below zero. A file of 130 bytes listed as 100 and read in pieces of 64, 64
            // and 2 is credited 64, 36 and 0.
            const std::uint64_t piece = std::min<std::uint64_t>(bytes, entry.size - credited);
            credited += piece;
            advance(piece);
        });
        // Makes up what a short or missing file did not credit: 40 when 60 of 100 bytes were read,
        // 0 when all were.
        advance(entry.size - credited);
        if (md5 && *md5 == entry.md5) continue;
        log("assets", "{} {}; removed for the next update", path, md5 ? "differs from the manifest" : "is missing");
        // With the file gone, needsDownload finds no size and fetches the archive again, although
        // the local manifest still lists it.
        std::remove(path.c_str());
        failed.push_back(entry.path);
    }
    // The last step may have been too small to report, as from 99.95 to 100, so the end is told
    // here.
    if (progress && total > 0 && told < 100) progress(100);
    return failed;
}

}  // namespace hz
