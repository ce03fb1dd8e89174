/*
 * Leads a new player through three pages, one at a time. Each page reports through a callback that
 * takes it off the scene, empties its handle and opens the next; the last starts the tutorial and
 * queues the home screen. If the party's leader has no data, a notice goes up over the name page
 * and leads back to the download instead.
 */
#include "scenes/account/FirstSetupScene.h"

#include "core/Log.h"
#include "data/save/Global.h"
#include "scene/Director.h"
#include "scenes/account/AcceptableUsePolicyScene.h"
#include "scenes/account/NameInputScene.h"
#include "scenes/home/HomeScene.h"
#include "scenes/startup/DownloadScene.h"
#include "scenes/startup/LoadingParts.h"
#include "scenes/tutorial/TutorialManager.h"
#include "ui/Notices.h"

namespace {
constexpr float kSceneFade = 0.5f;
constexpr const char* kMissingDataText = "データの読み込みに\n失敗しました。\nデータを再取得します。";

// Keeps `node` until a later frame: the page that reported is still inside
// its own callback.
void releaseLater(hz::Node* node) {
    if (!node) return;
    hz::Handle<hz::Node> keep(node);
    // The function does nothing; its captured handle is the point, holding the node until the
    // queue has run and dropped it.
    hz::Director::get().performInGameThread([keep] {});
}
}  // namespace

hz::Scene* FirstSetupScene::createScene() { return hz::sceneWith(&FirstSetupScene::create); }

FirstSetupScene* FirstSetupScene::create() { return hz::create<FirstSetupScene>(); }

bool FirstSetupScene::init() {
    if (!Layer::init()) return false;
    UserParameter* user = Global::getInstance()->getUserParam();
    hz::HandleVector<CharacterUserParameter> party = user->getPartyUserCharacters();
    // front() on an empty party would be undefined, hence the test first. A null leader does not
    // stop init: the backdrop and name page still go up, then the notice.
    CharacterParameter* leader = party.empty() ? nullptr : party.front()->getChParam();
    // The hill of the download just before, whether the party could be read
    // or not: the pages stand on the game's own scenery, never on black.
    loading::addBackdrop(*this);
    openNamePage();
    if (!leader) reportMissingData();
    return true;
}

// The pages' callbacks capture this scene, so the children go while its members still exist.
FirstSetupScene::~FirstSetupScene() { removeAllChildren(); }

void FirstSetupScene::openNamePage() {
    _nameInputScene = NameInputScene::create([this] { onNameDone(); });
    if (_nameInputScene) addChild(_nameInputScene);
}

void FirstSetupScene::onNameDone() {
    // The order matters: the page leaves the scene, releaseLater takes its own handle, and only
    // then is the member emptied. Otherwise the last reference could go while the page is still
    // running this callback.
    removeChild(_nameInputScene);
    releaseLater(_nameInputScene);
    _nameInputScene = nullptr;
    _termsScene =
        AcceptableUsePolicyScene::create([this] { onTermsAccepted(); }, AcceptableUsePolicyScene::kTermsOfUse);
    if (_termsScene) addChild(_termsScene);
    // The home screen comes after the legal pages: its pictures load meanwhile.
    HomeScene::loadPicturesAhead(this);
}

void FirstSetupScene::onTermsAccepted() {
    removeChild(_termsScene);
    releaseLater(_termsScene);
    _termsScene = nullptr;
    _privacyScene =
        AcceptableUsePolicyScene::create([this] { onPrivacyAccepted(); }, AcceptableUsePolicyScene::kPrivacyPolicy);
    if (_privacyScene) addChild(_privacyScene);
}

void FirstSetupScene::onPrivacyAccepted() {
    removeChild(_privacyScene);
    releaseLater(_privacyScene);
    _privacyScene = nullptr;
    // Started before the home scene is queued, so that scene is created with the tutorial already
    // under way.
    TutorialManager::getInstance()->startMainTutorial();
    hz::Director::get().performInGameThread(
        [] { hz::Director::get().replaceScene(HomeScene::createScene(), hz::Transition::fade(kSceneFade)); });
}

void FirstSetupScene::reportMissingData() {
    hz::log("setup", "the party or its master data is missing: the data is fetched again");
    _failureNotice = createMessageNotice(kMissingDataText, [this] {
        // Emptied first, so getFailureNotice returns null once the notice has been answered.
        _failureNotice = nullptr;
        hz::Director::get().performInGameThread(
            [] { hz::Director::get().replaceScene(DownloadScene::createScene(), hz::Transition::fade(kSceneFade)); });
    });
    addNotice(*this, _failureNotice, HomeScene::kFailureNoticeOrder);
}
