// The asset download that follows the title on every run. It first checks
// the archives already stored against the manifest's digest, then brings
// them up to date with the service's manifest, checks again what it fetched,
// and then routes the player: home after a fresh app-state request when a
// save exists, back into the interrupted main tutorial, or into the first-run
// setup. The bar follows each check (on a worker thread) and the download.
// On the way it loads the save files, asking the service for its copy of any
// block whose file is damaged, and on the way home it gives back the race
// tickets that came back while the game was closed.
//
// A failed archive is fetched again after 1, 2 and 4 s; when that fails too,
// or the manifest cannot be had, or an archive is damaged, the player is told
// and closing the window starts the whole download again (damaged archives
// are deleted first, so that it fetches them anew).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/Object.h"
#include "scene/Scene.h"

namespace hz {
class AssetEventListener;
class AssetManager;
class Label;
class ProgressTimer;
struct AssetEvent;
}  // namespace hz
class NoticeWindow;

// The saved tickets and the time from which the next one is counted, both
// on the device-local scale of the server time.
struct TicketStock {
    int tickets = 0;
    int recoveryTime = 0;
    bool operator==(const TicketStock&) const = default;
};
// The tickets at the server time `serverTime`: one for every whole 900 s
// since the recovery time, up to 5; all 5 when the server time lies before
// the recovery time. Nothing (leave them as they are) with more than 4
// tickets, or without a server time (0, what a time that did not parse reads as).
std::optional<TicketStock> refillTicketsAtServerTime(TicketStock held, int serverTime);

class DownloadScene : public hz::Layer {
public:
    static hz::Scene* createScene();
    static DownloadScene* create();
    bool init() override;
    ~DownloadScene() override;

    // Where the manifest of what is stored lies (the package carries one that
    // lists nothing), and the folder under the writable one that holds the archives.
    static constexpr const char* kManifestPath = "Manifests/AMTestScene1/project.manifest";
    static constexpr const char* kStorageFolder = "data/";
    // The waits before each new attempt at the archives that failed.
    static constexpr float kRetryPauses[] = {1, 2, 4};

    // Checks the stored archives, then starts the update (once the fade
    // into the screen is over).
    void start();
    // Chooses and queues the next screen.
    void nextScene();
    // Gives back the tickets due at the last app-state answer's server time.
    void update_ticket();

    hz::ProgressTimer* getProgressBar() const { return _progressBar.get(); }
    hz::Label* getStatusLabel() const { return _statusLabel.get(); }
    hz::Label* getPercentLabel() const { return _percentLabel.get(); }
    NoticeWindow* getNoticeWindow() const { return _noticeWindow.get(); }
    std::string describeClass() const override { return "DownloadScene"; }

private:
    void onAssetEvent(const hz::AssetEvent& event);
    void onUpdateFailed();
    // The check before the update reads only the archives stored; the one
    // after a download reads them all.
    enum class Check { Stored, All };
    void startConsistencyCheck(Check check);
    void showCheckProgress(float percent);
    void onConsistencyChecked(Check check, bool consistent);
    void startUpdate();
    void showDone();
    // The error window; closing it starts a new download scene.
    void showFailure(const char* text);
    // Loads the save blocks and mends the damaged ones (see
    // Global::completeUserData), then runs `then`, telling it whether the
    // busy overlay is up.
    void loadSaves(std::function<void(bool overlay)> then);
    void goHome();
    // The first-run setup, or the main tutorial where it was left.
    // A first run cut off while the tutorial's draw was being saved resumes
    // after the draw when its save landed.
    void resumeSavedTutorial();
    void enterFirstRun();

    hz::Handle<hz::Layer> _contentLayer;
    hz::Handle<hz::AssetManager> _assetsManager;
    hz::Handle<hz::Label> _percentLabel;
    hz::Handle<hz::AssetEventListener> _assetsListener;
    hz::Handle<hz::ProgressTimer> _progressBar;
    hz::Handle<hz::Label> _statusLabel;
    hz::Handle<NoticeWindow> _noticeWindow;
    std::size_t _retries = 0;
    bool _routed = false;
    // Cleared when the scene goes, for the check's answer from its worker thread.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
