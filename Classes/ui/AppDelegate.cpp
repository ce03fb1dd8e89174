#include "ui/AppDelegate.h"

#include <cstdlib>

#include "audio/AudioDevice.h"
#include "core/Clock.h"
#include "files/FileUtils.h"
#include "graphics/GLView.h"
#include "race/TestRun.h"
#include "race/result/GoalResult.h"
#include "scene/Director.h"
#include "scenes/startup/IPLScene.h"
#include "services/FoxPlugin.h"
#include "text/FontAtlas.h"
#include "ui/AudioManager.h"
#include "ui/ScreenParts.h"

namespace {
constexpr float kDesignWidth = 320;
constexpr float kDesignHeight = 568;
// Taller frames show the whole design area; shorter ones fill the screen.
constexpr float kShowAllAboveHeight = 960;
}  // namespace

void AppDelegate::initGLContextAttrs() {
    hz::GLView::setContextAttributes({.red = 8, .green = 8, .blue = 8, .alpha = 8, .depth = 24, .stencil = 8});
}

bool AppDelegate::applicationDidFinishLaunching() {
    hz::FoxPlugin::sendConversion("default");
    // A race that reaches its goal ends on its result.
    TestRun::setGoalResultMaker([](TestRun&) -> hz::Layer* { return GoalResult::create(); });

    hz::Director& director = hz::Director::get();
    if (!director.getOpenGLView()) {
        hz::GLView* view = hz::GLView::create("My Game");
        if (!view) return false;
        director.setOpenGLView(view);
    }
    hz::GLView* view = director.getOpenGLView();
    hz::Size frame = view->getFrameSize();
    auto policy = frame.height > kShowAllAboveHeight ? hz::ResolutionPolicy::ShowAll : hz::ResolutionPolicy::NoBorder;

    hz::FileUtils& files = hz::FileUtils::get();
    files.setSearchPaths({files.getLibraryCachesPath(), files.getWritablePath(), "hd", "res"});
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, policy);
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0f / 60);

    // Every later draw of the game comes from this generator; the first five
    // numbers of each run are thrown away.
    srand48(static_cast<long>(hz::Clock::seconds()));
    for (int i = 0; i < 5; ++i) lrand48();

    // Off the game thread while the splash shows: the sound output and the
    // game's font, which the title needs at once.
    hz::AudioDevice::openInBackground();
    hz::FontCache::preload(kGameFont);
    AudioManager::getInstance();
    director.runWithScene(IPLScene::createScene());
    // While the splash's pictures decode, and before anything is shown.
    director.warmUpDrawing();
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    hz::Director::get().stopAnimation();
    AudioManager::getInstance()->pauseAudioManager();
}

void AppDelegate::applicationWillEnterForeground() {
    hz::Director::get().startAnimation();
    AudioManager::getInstance()->resumeAudioManager();
}
