/*
 * Runs the title as a small state machine on two members: _optionScene, set while the options are
 * open, and _isTapped, set once by the tap that starts the game. Either one blocks both a start
 * and an opening of the options. After the tap, control passes through the backend's callbacks:
 * onTouchEnded sends the app-state request, onRequestFinished sends the login or goes on, and
 * leaveForDownload queues the scene change. The backend client is a shared object that is only
 * lent to this layer as a child, so it is handed back before the title goes.
 */
#include "scenes/startup/TitleScene.h"

#include "animation/Actions.h"
#include "data/backend/ZUZAzuvaveManager.h"
#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "graphics/TextureCache.h"
#include "input/Menu.h"
#include "input/MenuItem.h"
#include "input/TouchDispatcher.h"
#include "scene/Director.h"
#include "scenes/options/OptionScene.h"
#include "scenes/startup/DownloadScene.h"
#include "text/Label.h"
#include "ui/AudioManager.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"

namespace {

constexpr hz::Rect kTitleCut{0, 0, 640, 1136};
constexpr hz::Rect kShortTitleCut{0, 0, 640, 960};
// A phone whose visible area is 480 points high gets the shorter picture.
constexpr float kShortVisibleHeight = 480;

constexpr const char* kTapStartText = "Tap Start";
constexpr float kTapStartFontSize = 30;
constexpr float kTapStartLift = 100;
constexpr float kTapStartFadeIn = 0.5f;
constexpr float kTapStartStay = 1.0f;
constexpr float kTapStartFadeOut = 0.5f;

constexpr hz::Rect kOptionsCut{448, 176, 112, 96};
constexpr float kOptionsScale = 0.75f;
constexpr hz::Vec2 kOptionsPlace{268, 41};  // y above the bottom of the visible area

constexpr const char* kTitleMusic = "BGM01";
constexpr const char* kStartSound = "hiba_01";
constexpr const char* kMenuMusic = "HZ_Menu_M1";
constexpr float kSceneFade = 0.5f;

}  // namespace

hz::Scene* TitleScene::createScene() {
    hz::Scene* scene = hz::Scene::create();
    if (TitleScene* layer = TitleScene::create()) scene->addChild(layer);
    return scene;
}

TitleScene* TitleScene::create() { return hz::create<TitleScene>(); }

// Static, so that the splash can call it before a title exists; init asks for the music and the
// sound itself and does not depend on this having run.
void TitleScene::preloadMusic() { AudioManager::getInstance()->preloadBGM(kTitleMusic); }

void TitleScene::preloadSounds() { AudioManager::getInstance()->preloadSE(kStartSound); }

bool TitleScene::init() {
    if (!Layer::init()) return false;
    _isTapped = false;
    _optionScene = nullptr;

    AudioManager* audio = AudioManager::getInstance();
    audio->playBGM(kTitleMusic, true);
    audio->preloadSE(kStartSound);

    _touchListener = hz::TouchListener::create();
    _touchListener->onTouchBegan = [this](hz::Touch* touch) { return onTouchBegan(touch); };
    _touchListener->onTouchMoved = [this](hz::Touch* touch) { onTouchMoved(touch); };
    _touchListener->onTouchEnded = [this](hz::Touch* touch) { onTouchEnded(touch); };
    _touchListener->onTouchCancelled = [this](hz::Touch* touch) { onTouchCancelled(touch); };
    // The listener's lambdas keep a plain pointer to this layer, which is why the destructor takes
    // the listener out of the dispatcher before it does anything else.
    hz::Director::get().getTouchDispatcher().addListenerWithSceneGraphPriority(_touchListener, this);
    scheduleUpdate();

    addTitlePicture();
    addTapStart();
    addOptionsButton();
    addChild(ZUZAzuvaveManager::getInstance());
    return true;
}

TitleScene::~TitleScene() {
    if (_touchListener) hz::Director::get().getTouchDispatcher().removeListener(_touchListener);
    ZUZAzuvaveManager* backend = ZUZAzuvaveManager::getInstance();
    // By now the client may hang under another node, as leaveForDownload has already detached it;
    // it is removed here only while it is still this layer's child.
    if (backend->getParent() == this) removeChild(backend);
    removeAllChildren();
    _optionMenu.reset();
    _optionScene.reset();
    // Only one of the two pictures was shown, but the choice is not remembered, so both keys are
    // dropped.
    hz::TextureCache::get().removeTextureForKey(kTitlePicture);
    hz::TextureCache::get().removeTextureForKey(kShortTitlePicture);
    AudioManager* audio = AudioManager::getInstance();
    audio->stopBGM();
    // The menu music starts when the title is destroyed, not when it is tapped, so the title music
    // plays on through the requests.
    audio->playBGM(kMenuMusic, true);
}

void TitleScene::addTitlePicture() {
    const bool shortScreen = visibleSize().height == kShortVisibleHeight;
    const hz::Rect cut = shortScreen ? kShortTitleCut : kTitleCut;
    hz::Sprite* picture = addPicture(*this, shortScreen ? kShortTitlePicture : kTitlePicture, cut, screenCentre());
    // Half scale makes the 640 pixels 320 points wide, and the height is fitted to the visible
    // area: 480 / 960 and 568 / 1136 both give 0.5, while any other height squeezes or stretches
    // the long picture.
    picture->setScale(0.5f, visibleSize().height / cut.size.height);
}

void TitleScene::addTapStart() {
    hz::Label* label = addLabel(*this, kTapStartText, kTapStartFontSize,
                                hz::Vec2(160, visibleOrigin().y + kTapStartLift), kWhiteOnBlack);
    label->setScale(1.0f);
    label->enableShadow();
    // Starts invisible so that the first fade-in has something to do; one round then takes 2
    // seconds.
    label->setOpacity(0);
    label->runAction(hz::RepeatForever::create(
        hz::Sequence::create({hz::FadeIn::create(kTapStartFadeIn), hz::DelayTime::create(kTapStartStay),
                              hz::FadeOut::create(kTapStartFadeOut)})));
}

void TitleScene::addOptionsButton() {
    hz::MenuItemSprite* button = Global::createMenuItem(
        loadImage(skin::kSkin1), kOptionsCut, [this](hz::Node*) { openOptions(); },
        hz::Size(kOptionsScale, kOptionsScale), hz::Vec2(kOptionsPlace.x, visibleOrigin().y + kOptionsPlace.y));
    _optionMenu = addMenu(*this);
    _optionMenu->addChild(button);
}

void TitleScene::openOptions() {
    // One options screen at a time, and none once the requests are under way.
    if (_optionScene || _isTapped) return;
    // The screen gets a callback instead of removing itself, since _optionScene has to be emptied
    // along with it or the title would go on ignoring taps.
    _optionScene = OptionScene::create([this] { closeOptions(); }, true);
    if (!_optionScene) return;
    addChild(_optionScene);
    playYesSound();
}

void TitleScene::closeOptions() {
    // The menu runs this from its own button: it lives until the call returns.
    hz::Handle<hz::Layer> closed = std::move(_optionScene);
    if (closed) removeChild(closed);
}

void TitleScene::update(float) {}

bool TitleScene::onTouchBegan(hz::Touch*) { return true; }

void TitleScene::onTouchMoved(hz::Touch*) {}

// The start hangs on the end of a touch alone, so a cancelled one leaves the title idle.
void TitleScene::onTouchCancelled(hz::Touch*) {}

void TitleScene::onTouchEnded(hz::Touch*) {
    if (_optionScene || _isTapped) return;
    // Greys the options button to show that it no longer answers; openOptions refuses from here
    // on.
    for (const hz::Handle<hz::Node>& child : _optionMenu->getChildren())
        if (auto* item = dynamic_cast<hz::MenuItemSprite*>(child.get()))
            if (item->getNormalImage()) item->getNormalImage()->setColor(hz::Color3B::kGray);
    playYesSound();
    // Set before the first request goes out, so a second tap during the requests cannot send them
    // again.
    _isTapped = true;
    ZUZAzuvaveManager* backend = ZUZAzuvaveManager::getInstance();
    // A refused app state or login changes nothing here: the game goes on
    // with its local data.
    auto next = [this](int request) { onRequestFinished(request); };
    // Success and failure share one handler, which looks only at which request has ended.
    backend->setCallbacks(next, next);
    backend->connect_load_appState();
}

void TitleScene::onRequestFinished(int request) {
    ZUZAzuvaveManager* backend = ZUZAzuvaveManager::getInstance();
    // Runs once or twice. After the app state it tries the login: if that is sent, it returns and
    // is called again with the login's number, which fails the first test and falls through. If no
    // login could be sent, it goes straight on.
    if (request == ZUZAzuvaveManager::load_app_state && backend->connect_user_login()) return;
    // The callbacks would outlive the title; the next screen sets its own.
    backend->clearCallbacks();
    backend->reset([this] { leaveForDownload(); });
}

void TitleScene::leaveForDownload() {
    // Detached before the change of scene is queued, so that the title's destructor, which runs
    // later, finds another parent or none and leaves the client alone.
    ZUZAzuvaveManager::getInstance()->removeFromParent();
    // Queued because this is reached from inside the backend's own call; the lambda captures
    // nothing and so does not need the title to be alive when it runs.
    hz::Director::get().performInGameThread(
        [] { hz::Director::get().replaceScene(DownloadScene::createScene(), hz::Transition::fade(kSceneFade)); });
}
