#include "scenes/startup/DownloadScene.h"

#include <fmt/format.h>

#include <cmath>
#include <thread>
#include <utility>
#include <vector>

#include "core/BackgroundWork.h"
#include "core/Log.h"
#include "data/backend/NativeLauncher.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/save/Global.h"
#include "data/save/SaveFiles.h"
#include "files/FileUtils.h"
#include "files/KeyValueStore.h"
#include "graphics/ProgressTimer.h"
#include "net/AssetManager.h"
#include "scene/Director.h"
#include "scenes/account/FirstSetupScene.h"
#include "scenes/home/HomeScene.h"
#include "scenes/startup/LoadingParts.h"
#include "scenes/tutorial/TutorialManager.h"
#include "text/Label.h"
#include "ui/NoticeWindow.h"
#include "ui/Notices.h"
#include "ui/Skin.h"
#include "ui/TicketCountdown.h"

namespace {

constexpr const char* kCheckingText = "ファイル確認中...";
constexpr const char* kDownloadingText = "ダウンロード中...";
constexpr const char* kConnectionFailedText = "通信に失敗しました。\n再度取得します。";
constexpr const char* kDamagedText = "データが壊れている為\n再度取得します。";
constexpr const char* kTutorialStartedKey = "udsk_tutorial_start";
constexpr float kSceneFade = 0.5f;
constexpr int kFailureOrder = 1000030;
// The error window's button is the package's copy of the answer button: the
// archives may not be there yet.
// Where the service offers the served folder.
constexpr const char* kServedPath = "/served/";

void fadeTo(hz::Scene* scene) {
    if (scene) hz::Director::get().replaceScene(scene, hz::Transition::fade(kSceneFade));
}

}  // namespace

std::optional<TicketStock> refillTicketsAtServerTime(TicketStock held, int serverTime) {
    if (held.tickets >= TicketCountdown::kFullTickets || serverTime <= 0) return std::nullopt;
    if (serverTime < held.recoveryTime) return TicketStock{TicketCountdown::kFullTickets, serverTime};
    const long long since = static_cast<long long>(serverTime) - held.recoveryTime;
    const long long back = since / TicketCountdown::kSecondsPerTicket;
    TicketStock now = held;
    if (back > 0) now.recoveryTime = static_cast<int>(serverTime - since % TicketCountdown::kSecondsPerTicket);
    now.tickets = held.tickets + back >= TicketCountdown::kFullTickets ? TicketCountdown::kFullTickets
                                                                       : static_cast<int>(held.tickets + back);
    return now;
}

hz::Scene* DownloadScene::createScene() {
    hz::Scene* scene = hz::Scene::create();
    if (DownloadScene* layer = DownloadScene::create()) scene->addChild(layer);
    return scene;
}

DownloadScene* DownloadScene::create() { return hz::create<DownloadScene>(); }

bool DownloadScene::init() {
    if (!Layer::init()) return false;
    _contentLayer = hz::Layer::create();
    addChild(_contentLayer);
    loading::addBackdrop(*_contentLayer);
    _statusLabel = loading::addStatusText(*_contentLayer, kCheckingText);
    _progressBar = loading::addProgressBar(*_contentLayer);
    loading::addHoppingRunners(*this);
    _percentLabel = loading::addPercentText(*_contentLayer);

    ZUZAzuvaveManager* backend = ZUZAzuvaveManager::getInstance();
    hz::Handle<ZUZAzuvaveManager> keep(backend);
    backend->removeFromParent();
    addChild(backend);

    // Once the fade into this screen is over, so that the player sees the
    // check it names.
    schedule(
        [this](float) {
            if (hz::Director::get().isInTransition()) return;
            unschedule("start");
            start();
        },
        0, "start");
    return true;
}

DownloadScene::~DownloadScene() {
    *_alive = false;
    if (_assetsManager && _assetsListener) _assetsManager->removeListener(_assetsListener);
    _assetsListener.reset();
    _assetsManager.reset();
    if (_contentLayer) _contentLayer->removeAllChildren();
    removeAllChildren();
    _percentLabel.reset();
    _progressBar.reset();
    _statusLabel.reset();
    _noticeWindow.reset();
    _contentLayer.reset();
    loading::dropIfOnlyCached(loading::kBackdropSheet);
}

void DownloadScene::start() {
    hz::FileUtils& files = hz::FileUtils::get();
    _assetsManager = hz::AssetManager::create(kManifestPath, files.getWritablePath() + kStorageFolder);
    if (!_assetsManager || !_assetsManager->isLocalManifestLoaded()) return nextScene();
    // What "ファイル確認中..." says is done while the player reads it: a
    // damaged archive is found before anything is fetched.
    startConsistencyCheck(Check::Stored);
}

void DownloadScene::startUpdate() {
    _assetsManager->setBaseUrl(NativeLauncher::getServiceOrigin() + kServedPath);
    _assetsListener = hz::AssetEventListener::create([this](const hz::AssetEvent& event) { onAssetEvent(event); });
    _assetsManager->addListenerWithFixedPriority(_assetsListener, 1);
    _assetsManager->update();
}

void DownloadScene::onAssetEvent(const hz::AssetEvent& event) {
    if (_noticeWindow || _routed) return;
    using Code = hz::AssetEvent::Code;
    switch (event.code) {
        case Code::NoLocalManifest:
            return nextScene();
        case Code::ManifestDownloadFailed:
        case Code::ManifestParseFailed:
            return showFailure(kConnectionFailedText);
        case Code::AlreadyUpToDate:
            // Nothing was fetched: the stored archives were checked just now.
            return showDone();
        case Code::Finished:
            return startConsistencyCheck(Check::All);
        case Code::Progress:
            _statusLabel->setString(kDownloadingText);
            _percentLabel->setString(fmt::format("{:.2f}%", event.percent));
            _progressBar->setPercentage(event.percent);
            return;
        case Code::UpdateFailed:
            return onUpdateFailed();
        case Code::AssetFailed:
            return;
    }
}

void DownloadScene::onUpdateFailed() {
    if (_retries == std::size(kRetryPauses)) return showFailure(kConnectionFailedText);
    const float pause = kRetryPauses[_retries++];
    hz::log("download", "{} archive(s) failed; trying again in {} s", _assetsManager->getFailedAssets().size(), pause);
    scheduleOnce([this](float) { _assetsManager->downloadFailedAssets(); }, pause, "retry");
}

void DownloadScene::startConsistencyCheck(Check check) {
    _statusLabel->setString(kCheckingText);
    showCheckProgress(0);
    // The worker reads its own copy of the list and touches nothing else; its
    // progress and its answer reach the scene on the game thread, in order,
    // if the scene is still there. Counted as work in flight before the
    // thread starts, so that a driver waiting between frames cannot step past it.
    hz::BackgroundWork::begin();
    std::thread([manifest = _assetsManager->getLocalManifest(), storage = _assetsManager->getStoragePath(),
                 alive = _alive, check, this] {
        struct Done {
            ~Done() { hz::BackgroundWork::end(); }
        } done;
        const auto progress = [alive, this](float percent) {
            hz::Director::get().performInGameThread([alive, this, percent] {
                if (*alive) showCheckProgress(percent);
            });
        };
        const bool consistent =
            hz::AssetManager::verifyFiles(manifest, storage, progress, check == Check::Stored).empty();
        hz::Director::get().performInGameThread([alive, this, check, consistent] {
            if (*alive) onConsistencyChecked(check, consistent);
        });
    }).detach();
}

void DownloadScene::showCheckProgress(float percent) {
    if (_routed || _noticeWindow) return;
    _percentLabel->setString(fmt::format("{:.0f}%", std::floor(percent)));
    _progressBar->setPercentage(percent);
}

void DownloadScene::onConsistencyChecked(Check check, bool consistent) {
    if (!consistent) return showFailure(kDamagedText);
    if (check == Check::Stored) {
        // The download's bar starts from nothing.
        _progressBar->setPercentage(0);
        _percentLabel->setString("0%");
        return startUpdate();
    }
    showDone();
}

void DownloadScene::showDone() {
    _progressBar->setPercentage(100);
    _percentLabel->setString("100.00%");
    nextScene();
}

void DownloadScene::showFailure(const char* text) {
    if (_noticeWindow) return;
    NoticeLook look;
    look.buttonSheet = skin::kPackageRaceWindows;
    _noticeWindow =
        addNotice(*this,
                  createMessageNotice(
                      text,
                      [this] {
                          _noticeWindow = nullptr;
                          hz::Director::get().performInGameThread([] { fadeTo(DownloadScene::createScene()); });
                      },
                      look),
                  kFailureOrder);
}

void DownloadScene::nextScene() {
    if (_routed) return;
    _routed = true;
    ZUZAzuvaveManager* backend = ZUZAzuvaveManager::getInstance();
    resumeSavedTutorial();
    if (Global::getInstance()->isExistLocalSaveData()) {
        // A refused app state changes nothing: home all the same.
        auto next = [this](int) {
            loadSaves([this](bool overlay) {
                update_ticket();
                // The callbacks would outlive this scene; the home screen sets its own.
                ZUZAzuvaveManager* client = ZUZAzuvaveManager::getInstance();
                client->clearCallbacks();
                if (overlay) {
                    client->reset([this] { goHome(); });
                } else {
                    goHome();
                }
            });
        };
        backend->setCallbacks(next, next);
        backend->connect_load_appState();
        return;
    }
    loadSaves([this](bool overlay) {
        ZUZAzuvaveManager* client = ZUZAzuvaveManager::getInstance();
        client->clearCallbacks();
        if (overlay) {
            client->reset([this] { enterFirstRun(); });
        } else {
            enterFirstRun();
        }
    });
}

void DownloadScene::loadSaves(std::function<void(bool overlay)> then) {
    Global* global = Global::getInstance();
    global->localLoad_all_user_data();
    const std::vector<SaveBlock> damaged = global->damagedBlocks();
    ZUZAzuvaveManager* backend = ZUZAzuvaveManager::getInstance();
    // The overlay is up while a request of the start-up is, and stays up
    // between two of them.
    const bool overlay = backend->getIsConnect();
    if (!damaged.empty()) {
        // The service's copy of the damaged blocks, when the account has one;
        // a refusal leaves them to their starting values.
        auto restored = [damaged, then](int) {
            Global::getInstance()->completeUserData(damaged);
            then(true);
        };
        auto refused = [then](int) {
            Global::getInstance()->completeUserData({});
            then(true);
        };
        if (backend->getParent() != this) {
            hz::Handle<ZUZAzuvaveManager> keep(backend);
            backend->removeFromParent();
            addChild(backend);
        }
        backend->setCallbacks(restored, refused);
        if (backend->connect_load_user_data(damaged)) return;
        hz::log("download", "no copy of the damaged save blocks can be asked for");
    }
    global->completeUserData({});
    then(overlay);
}

void DownloadScene::resumeSavedTutorial() {
    hz::KeyValueStore& store = hz::KeyValueStore::get();
    if (!store.getBoolForKey(TutorialManager::kTutorialDrawFlag)) return;
    // The tutorial's draw was being saved when the game stopped: when its
    // set landed (the user data, first saved there, or the set still in the
    // journal) the tutorial goes on from the party steps without a second
    // draw; otherwise nothing of it was kept and the first run starts again.
    const bool landed = SaveFiles::exists(saveFileName(SaveBlock::ud)) || SaveFiles::journalPending();
    if (landed && !store.getBoolForKey(kTutorialStartedKey)) {
        hz::log("download", "the tutorial's draw was saved without its flag: the tutorial goes on");
        store.setBoolForKey(kTutorialStartedKey, true);
    }
    store.setBoolForKey(TutorialManager::kTutorialDrawFlag, false);
}

void DownloadScene::enterFirstRun() {
    ZUZAzuvaveManager::getInstance()->removeFromParent();
    if (hz::KeyValueStore::get().getBoolForKey(kTutorialStartedKey)) {
        HomeScene::loadPicturesAhead(this, [] { fadeTo(HomeScene::createScene()); });
        TutorialManager::getInstance()->recallMainTutorial();
    } else {
        hz::Director::get().performInGameThread([] { fadeTo(FirstSetupScene::createScene()); });
    }
}

void DownloadScene::goHome() {
    ZUZAzuvaveManager::getInstance()->removeFromParent();
    // The home screen is built once the pictures it draws have been loaded.
    HomeScene::loadPicturesAhead(this, [] { fadeTo(HomeScene::createScene()); });
}

void DownloadScene::update_ticket() {
    UserParameter* user = Global::getInstance()->getUserParam();
    const int serverTime =
        Global::convertDateTimeFromTimeStamp(ZUZAzuvaveManager::getInstance()->getNewDateTime(), false);
    const std::optional<TicketStock> refilled =
        refillTicketsAtServerTime({user->getUserTicket(), user->getTicketRecoveryTime()}, serverTime);
    if (!refilled) return;
    user->setUserTicket(refilled->tickets);
    user->setTicketRecoveryTime(refilled->recoveryTime);
}
