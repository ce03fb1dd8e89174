#include "ui/AppDelegate.h"

#include <cstdlib>

#include "core/Clock.h"
#include "files/FileUtils.h"
#include "graphics/GLView.h"
#include "race/TestRun.h"
#include "race/result/GoalResult.h"
#include "scene/Director.h"
#include "scenes/startup/IPLScene.h"
#include "services/FoxPlugin.h"
#include "ui/AudioManager.h"

namespace {
constexpr float kDesignWidth = 320;
constexpr float kDesignHeight = 568;
// Taller frames show the whole design area; shorter ones fill the screen.
constexpr float kShowAllAboveHeight = 960;
}  // namespace

void AppDelegate::initGLContextAttrs() {
    // The scenes draw into the view's own colour frame and the window only
    // shows it: the window needs no depth or stencil buffer to clear.
    hz::GLView::setContextAttributes({.red = 8, .green = 8, .blue = 8, .alpha = 8, .depth = 0, .stencil = 0});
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

    // The splash opens the sound output, the font and the shared sheets once
    // its first frame is shown.
    director.runWithScene(IPLScene::createScene());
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
