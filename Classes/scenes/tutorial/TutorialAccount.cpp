// The main tutorial's last two steps: the player's account on the service,
// made only here, and the screen with its transfer code, whose close ends the
// tutorial and leads home.
//
// The account is made in a chain of requests, each started from the answer
// of the one before, under one busy window: registration, login, the save of
// the player's data, the invite id and the account's status. A device that
// already holds an account's keys (a chain cut off by a kill after the
// registration) logs in with them instead of registering a second account;
// the registration goes under a request id kept on the device, so that one
// whose answer was lost finds its account again; and an invite id already
// made is not asked for again. An outage keeps the
// client's error window with its retry; a request refused for good, or one
// that cannot be sent, offers itself again in the tutorial's own window, so
// that no busy window stays up for ever.
#include "animation/ActionGroups.h"
#include "animation/Actions.h"
#include "core/Log.h"
#include "data/backend/CredentialStore.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/save/Claims.h"
#include "data/save/Global.h"
#include "files/KeyValueStore.h"
#include "scene/Director.h"
#include "scenes/home/HomeScene.h"
#include "scenes/options/TransferCordPublishScene.h"
#include "scenes/tutorial/TutorialManager.h"
#include "services/FoxPlugin.h"
#include "ui/AudioManager.h"
#include "ui/Notices.h"

namespace {
constexpr int kAccountEvent = 5831;
constexpr float kTransferCodeDelay = 3.0f;
constexpr int kPublishOrder = 1000000;
// The request id of the tutorial's registration, kept until the account is made.
constexpr const char* kRegistrationIdKey = "udsk_tutorial_registration";
constexpr const char* kAccountRetryText = "通信に失敗しました。\nもう一度通信します。";

ZUZAzuvaveManager& client() { return *ZUZAzuvaveManager::getInstance(); }
bool holdsAccountKeys() {
    return !CredentialStore::get(CredentialStore::kUserId).empty() &&
           !CredentialStore::get(CredentialStore::kPassword).empty();
}
}  // namespace

void TutorialManager::actionMS_home_1() {
    hz::FoxPlugin::sendLtv(kAccountEvent);
    showMainWindow(33, 25, [this] { startAccountChain(); });
}

void TutorialManager::startAccountChain() {
    if (!isSelectedTutorial(33)) return;
    ZUZAzuvaveManager& backend = client();
    backend.setCallbacks([this](int request) { accountRequestDone(request); },
                         [this](int request) { accountRequestFailed(request); });
    // From here the player's name and data last on the device.
    Global::getInstance()->localSave_user_datas();
    if (backend.getParent() != this) {
        hz::Handle<ZUZAzuvaveManager> keep(&backend);
        backend.removeFromParent();
        addChild(&backend);
    }
    sendAccountRequest(holdsAccountKeys() ? ZUZAzuvaveManager::user_login : ZUZAzuvaveManager::user_registration);
}

void TutorialManager::sendAccountRequest(int request) {
    ZUZAzuvaveManager& backend = client();
    bool started = false;
    switch (request) {
        case ZUZAzuvaveManager::user_registration: {
            // Under an id kept on the device: a registration that the service
            // carried out but whose answer a kill lost finds the same account
            // when it is sent again.
            hz::KeyValueStore& store = hz::KeyValueStore::get();
            std::string id = store.getStringForKey(kRegistrationIdKey);
            if (id.empty()) {
                id = Claims::newId();
                store.setStringForKey(kRegistrationIdKey, id);
            }
            started = backend.withRequestId(id, [&] { return backend.connect_user_registration(); });
            break;
        }
        case ZUZAzuvaveManager::user_login:
            started = backend.connect_user_login();
            break;
        case ZUZAzuvaveManager::save_user_data:
            started = backend.connect_save_user_data();
            break;
        case ZUZAzuvaveManager::create_campaign_id:
            // Made once: a chain that starts again keeps the first one.
            if (!hz::KeyValueStore::get().getStringForKey(ZUZAzuvaveManager::kInviteIdKey).empty())
                return sendAccountRequest(ZUZAzuvaveManager::update_user_status);
            started = backend.connect_create_campaignID();
            break;
        case ZUZAzuvaveManager::update_user_status:
            started = backend.connect_update_user_status(false);
            break;
        default:
            return;
    }
    if (started) return;
    hz::log("tutorial", "request {} of the account could not be sent", request);
    accountRequestFailed(request);
}

void TutorialManager::accountRequestDone(int request) {
    switch (request) {
        case ZUZAzuvaveManager::user_registration:
            return sendAccountRequest(ZUZAzuvaveManager::user_login);
        case ZUZAzuvaveManager::user_login:
            return sendAccountRequest(ZUZAzuvaveManager::save_user_data);
        case ZUZAzuvaveManager::save_user_data:
            return sendAccountRequest(ZUZAzuvaveManager::create_campaign_id);
        case ZUZAzuvaveManager::create_campaign_id:
            return sendAccountRequest(ZUZAzuvaveManager::update_user_status);
        default:
            return accountChainFinished();
    }
}

// A refusal, or a request that could not be sent: the busy window goes and
// the tutorial's window offers the same request again.
void TutorialManager::accountRequestFailed(int request) {
    ZUZAzuvaveManager& backend = client();
    backend.reset();
    int again = request;
    // A busy service turns a login away for a while only: the keys still hold.
    const bool busy = backend.getErrorStatus().code == "429";
    if (request == ZUZAzuvaveManager::user_login && !busy) {
        // The service does not know these keys (or none are held): the
        // account is made anew, under a new registration.
        CredentialStore::remove(CredentialStore::kUserId);
        CredentialStore::remove(CredentialStore::kPassword);
        hz::KeyValueStore::get().deleteValueForKey(kRegistrationIdKey);
        again = ZUZAzuvaveManager::user_registration;
    }
    if (_accountRetryWindow) return;
    _accountRetryWindow =
        addNotice(*this,
                  createMessageNotice(kAccountRetryText,
                                      [this, again] {
                                          _accountRetryWindow = nullptr;
                                          AudioManager::getInstance()->playSE("hiba_01", false, 1.0f, 0.0f, 1.0f);
                                          if (isSelectedTutorial(33)) sendAccountRequest(again);
                                      }),
                  kWindowOrder);
}

void TutorialManager::accountChainFinished() {
    ZUZAzuvaveManager& backend = client();
    backend.close();
    backend.clearCallbacks();
    if (backend.getParent() == this) removeChild(&backend, false);
    Global* global = Global::getInstance();
    const bool saved = global->localSave_user_datas() && global->localSave_all_user_data();
    // While the device's copy is not whole, the next start resumes and saves again.
    if (saved) {
        hz::KeyValueStore::get().deleteValueForKey(kRegistrationIdKey);
        hz::KeyValueStore::get().setBoolForKey(kTutorialStartFlag, false);
    } else {
        hz::log("tutorial", "the account is made but the device's save is not whole");
    }
    runAction(hz::Sequence::create(
        {hz::DelayTime::create(kTransferCodeDelay), hz::CallFunc::create([this] { nextMainScene(); })}));
}

// ---- the transfer code ----------------------------------------------------------

void TutorialManager::actionMS_home_2() {
    setIsMainTutorial(false);
    ZUZAzuvaveManager* backend = ZUZAzuvaveManager::getInstance();
    if (backend->getParent() == this) removeChild(backend, false);
    _openPublishScene = TransferCordPublishScene::create([this] { publishClosed(); });
    if (_openPublishScene) {
        addChild(_openPublishScene, kPublishOrder);
    } else {
        publishClosed();
    }
}

void TutorialManager::publishClosed() {
    // The screen is still inside its own button's callback: it goes in a later frame.
    hz::Handle<TransferCordPublishScene> screen = std::move(_openPublishScene);
    if (screen) hz::Director::get().performInGameThread([screen] {});
    modal_remove();
    removeEverything();
    leaveScreen();
    hz::Director::get().performInGameThread([] { HomeScene::goHome(); });
}
