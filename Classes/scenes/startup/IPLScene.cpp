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
// With an empty shader cache each first use of a kind of drawing costs the
// rasterizer tens of milliseconds, so each comes in a frame of its own: the
// second frame, still plain white, builds the code that shows a frame; the
// third draws the logo (at no opacity yet), the first quad of all; the
// warm-up's other kinds follow a frame each.
constexpr float kLogoFrom = 2.5f * hz::Director::kFrameInterval;
constexpr float kWarmUpFrom = 3.5f * hz::Director::kFrameInterval;
// While the logo fades in, once its first frames have gone by.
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
    // The one scene change that is not queued: it runs from the logo's last step.
    logo->runAction(hz::Sequence::create(
        {hz::FadeIn::create(kLogoFadeIn), hz::FadeOut::create(kLogoFadeOut), hz::CallFunc::create([] {
             hz::Director::get().replaceScene(TitleScene::createScene(),
                                              hz::Transition::fade(kToTitleFade, hz::Color3B::kWhite));
         })}));

    Global::getInstance();
    scheduleOnce([this](float) { afterFirstFrame(); }, kAfterFirstFrame, "after first frame");
    scheduleOnce([this](float) { _logo->setPicture(kLogo); }, kLogoFrom, "logo");
    // The rasterizer builds its code for each kind of quad in the frames to
    // come, a kind a frame while the splash is still white, and not in the
    // frames that first show one.
    scheduleOnce([](float) { hz::Director::get().warmUpDrawing(); }, kWarmUpFrom, "warm-up");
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
}

IPLScene::~IPLScene() {
    removeAllChildren();
    hz::TextureCache::get().removeTextureForKey(kLogo);
}
