#include "scenes/startup/IPLScene.h"

#include "animation/Actions.h"
#include "audio/AudioDevice.h"
#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "graphics/TextureCache.h"
#include "scene/Director.h"
#include "scenes/startup/TitleScene.h"
#include "text/FontAtlas.h"
#include "ui/AudioManager.h"
#include "ui/ScreenParts.h"

namespace {
constexpr const char* kLogo = "ipl.png";
constexpr hz::Rect kLogoCut{0, 0, 640, 1136};
constexpr float kLogoFadeIn = 2.0f;
constexpr float kLogoFadeOut = 1.0f;
constexpr float kToTitleFade = 1.0f;
// Due in the second step, which comes after the first frame has been shown.
constexpr float kAfterFirstFrame = 1.5f * hz::Director::kFrameInterval;
// Due in the step after the one that asks.
constexpr float kNextStep = 0.5f * hz::Director::kFrameInterval;
// With an empty shader cache each first use of a kind of drawing costs the
// rasterizer tens of milliseconds (the first of all over a hundred), so
// from the second step a thread of the view's builds them all where no
// frame waits, while the splash stays plain white, which shows without
// building anything. It is waited for at most this long (a driver that
// keeps nothing it builds, or a very slow one: the frames that first show
// each kind then build it themselves). The logo comes in the step after
// its end, once the view has closed its context, and the view's own
// warm-up after that, a kind a frame, finding each kind built.
constexpr float kWarmUpWaitAtMost = 3.0f;
// Once the splash's first frames have gone by.
constexpr float kPreloadMusicAfter = 0.5f;
constexpr float kPreloadSoundsAfter = 0.6f;
}  // namespace

const char* const IPLScene::kSharedTextures[10] = {
    "ch_sd_001.png", "ch_sd_002.png", "hz_sys_01.png", "hz_sys_02.png", "hz_sys_03.png",
    "hz_sys_04.png", "hz_sys_05.png", "hz_sys_06.png", "hz_sys_11.png", "hz_sys_15.png",
};

hz::Scene* IPLScene::createScene() {
    hz::Scene* scene = hz::Scene::create();
    if (IPLScene* layer = IPLScene::create()) scene->addChild(layer);
    return scene;
}

IPLScene* IPLScene::create() { return hz::create<IPLScene>(); }

bool IPLScene::init() {
    if (!Layer::init()) return false;
    addChild(hz::ColorLayer::create(hz::Color4B(255, 255, 255, 255)));

    // The logo fades in from nothing: its picture comes after the first frame.
    hz::Sprite* logo = hz::Sprite::create();
    logo->setTextureRect(kLogoCut);
    _logo = logo;

    logo->setScale(0.5f);
    logo->setPosition(160, 284);
    logo->setOpacity(0);
    addChild(logo);

    Global::getInstance();
    scheduleOnce([this](float) { afterFirstFrame(); }, kAfterFirstFrame, "after first frame");
    scheduleOnce([](float) { TitleScene::preloadMusic(); }, kPreloadMusicAfter, "music");
    scheduleOnce([](float) { TitleScene::preloadSounds(); }, kPreloadSoundsAfter, "sounds");
    return true;
}

void IPLScene::afterFirstFrame() {
    // The logo decodes first on the pool, the shared sheets behind it; the
    // sound output and the game's font open on threads of their own.
    hz::TextureCache& textures = hz::TextureCache::get();
    textures.addImage(kLogo);
    for (const char* name : kSharedTextures) textures.addImage(name);
    for (const char* name : kSharedTextures) textures.pinTexture(name);
    hz::AudioDevice::openInBackground();
    hz::FontCache::preload(kGameFont);
    AudioManager::getInstance();

    if (!hz::Director::get().warmUpDrawingInBackground()) {
        scheduleOnce([this](float) { showLogo(); }, kNextStep, "logo");
        return;
    }
    schedule(
        [this](float dt) {
            _waitedForDrawing += dt;
            if (hz::Director::get().isWarmingUpInBackground() && _waitedForDrawing < kWarmUpWaitAtMost) return;
            unschedule("wait for the drawing");
            scheduleOnce([this](float) { showLogo(); }, kNextStep, "logo");
        },
        0, "wait for the drawing");
}

void IPLScene::showLogo() {
    _logo->setPicture(kLogo);
    // The one scene change that is not queued: it runs from the logo's last step.
    _logo->runAction(hz::Sequence::create(
        {hz::FadeIn::create(kLogoFadeIn), hz::FadeOut::create(kLogoFadeOut), hz::CallFunc::create([] {
             hz::Director::get().replaceScene(TitleScene::createScene(),
                                              hz::Transition::fade(kToTitleFade, hz::Color3B::kWhite));
         })}));
    // The kinds of quad that the warm-up's thread built (or, without one,
    // the rasterizer builds), a kind a frame in the frames to come, and not
    // in the frames that first show one.
    scheduleOnce([](float) { hz::Director::get().warmUpDrawing(); }, kNextStep, "warm-up");
}

IPLScene::~IPLScene() {
    removeAllChildren();
    hz::TextureCache::get().removeTextureForKey(kLogo);
}
