// Keeps the downloadable archives up to date with what the server lists.
//
// The local manifest says what is stored; it is read from the writable
// folder when an update has saved one there, else from the package. An
// update downloads the remote manifest, then every archive whose digest
// differs from the local entry or whose stored file is missing or of another
// size. Each archive goes to a temporary file beside its place, is checked
// against the manifest's size and MD5 and only then renamed into place, and
// the local manifest is saved after each one, so that an interrupted update
// keeps what it finished. Archives are stored as they were downloaded.
//
// What happens is told to listeners as events, on the game thread and never
// inside the call that caused them. Game thread only, but for
// verifyDownloadedFiles().
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/Object.h"
#include "net/AssetManifest.h"
#include "net/HttpClient.h"

namespace hz {

struct AssetEvent {
    enum class Code {
        NoLocalManifest = 0,
        ManifestDownloadFailed = 1,
        ManifestParseFailed = 2,
        AlreadyUpToDate = 4,
        Progress = 5,
        AssetFailed = 6,  // one archive could not be had; `message` says why
        Finished = 8,
        UpdateFailed = 9,  // the update ended with some archives missing
    };
    Code code = Code::Progress;
    std::string assetId;  // the archive's path, where the event is about one
    float percent = 0;    // of the bytes of this update, 0 to 100
    std::string message;
};

class AssetEventListener : public Object {
public:
    using Callback = std::function<void(const AssetEvent&)>;
    static AssetEventListener* create(Callback callback);
    bool init(Callback callback);

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

private:
    friend class AssetManager;
    Callback _callback;
    bool _enabled = true;
    bool _registered = false;
    int _priority = 0;
    unsigned long _order = 0;
};

class AssetManager : public Object {
public:
    // `manifestPath` names the local manifest (relative to the writable
    // folder, then to the package); `storagePath` is the folder the archive
    // paths count from. Made even without a local manifest: ask
    // isLocalManifestLoaded().
    static AssetManager* create(const std::string& manifestPath, const std::string& storagePath);
    bool init(const std::string& manifestPath, const std::string& storagePath);
    ~AssetManager() override;

    // The address that relative addresses in the manifests count from: that
    // of the folder the service offers, which is known only once the service
    // runs. Relative addresses are kept as they are in the saved manifest and
    // resolved at each request; an address with a scheme is used as it is.
    void setBaseUrl(const std::string& url) { _baseUrl = url; }

    bool isLocalManifestLoaded() const { return _hasLocalManifest; }
    const AssetManifest& getLocalManifest() const { return _local; }
    const std::string& getStoragePath() const { return _storagePath; }

    // Listeners hear events lowest priority first, equal ones by arrival. The
    // manager holds them until they are removed.
    void addListenerWithFixedPriority(AssetEventListener* listener, int priority);
    void removeListener(AssetEventListener* listener);

    // Starts an update; ignored while one runs.
    void update();
    // Downloads again the archives that failed in the last update.
    void downloadFailedAssets();
    bool isUpdating() const { return _state != State::Idle; }
    const std::vector<std::string>& getFailedAssets() const { return _failed; }

    // Compares the MD5 of every stored archive with the local manifest and
    // returns the paths of those that are missing or differ; those files are
    // removed, so that the next update fetches them again. Safe on any
    // thread while the manager lives; slow, as it reads every archive.
    std::vector<std::string> verifyDownloadedFiles();
    // The same for `manifest`. With `presentOnly`, archives not stored are
    // left to the update that fetches them. `progress`, when set, is told on
    // the checking thread the share of the bytes checked so far, from 0 to
    // 100, as it grows by at least a tenth of a percent, and 100 at the end
    // (nothing when the manifest lists nothing).
    using CheckProgress = std::function<void(float percent)>;
    static std::vector<std::string> verifyFiles(const AssetManifest& manifest, const std::string& storagePath,
                                                const CheckProgress& progress = {}, bool presentOnly = false);

private:
    enum class State { Idle, Manifest, Assets };

    std::string storedPath(const AssetEntry& entry) const { return _storagePath + entry.path; }
    // `url` against the base address; empty when it is relative and there is no base.
    std::string resolve(const std::string& url) const;
    bool needsDownload(const AssetEntry& remote) const;
    void onRemoteManifest(const HttpResponse& response);
    void startDownloads(std::vector<std::string> paths);
    void downloadNext();
    void onAsset(const AssetEntry& entry, const HttpResponse& response);
    // Why the answer for `entry` cannot be stored, or empty when it is stored.
    std::string store(const AssetEntry& entry, const HttpResponse& response);
    void finishDownloads();
    void setLocalManifest(AssetManifest manifest);
    void saveLocalManifest();

    void emit(AssetEvent::Code code, std::string assetId = {}, float percent = 0, std::string message = {});
    // Emits from a later frame, for events that a call itself causes.
    void emitLater(AssetEvent::Code code, std::string message);
    float percentDone(std::uint64_t extra) const;

    std::string _manifestPath;
    std::string _storagePath;
    std::string _baseUrl;
    bool _hasLocalManifest = false;
    mutable std::mutex _localMutex;  // the local manifest is read by verifyDownloadedFiles()
    AssetManifest _local;
    AssetManifest _remote;
    bool _hasRemote = false;

    State _state = State::Idle;
    std::vector<std::string> _queue;  // paths still to download, in order
    std::size_t _next = 0;
    std::vector<std::string> _failed;
    std::uint64_t _batchBytes = 0;
    std::uint64_t _doneBytes = 0;
    HttpRequestToken _request;

    HandleVector<AssetEventListener> _listeners;
    unsigned long _nextOrder = 1;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);  // for emitLater
};

}  // namespace hz
