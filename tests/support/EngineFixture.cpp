/*
 * Gives each test a repeatable engine: SetUp starts a manual clock at a fixed moment and makes
 * sure there is a view, and TearDown resets the director and lets go of the clock. Here time moves
 * only in stepFrames, which the touch helpers also call, so a tap costs two frames. BuiltContent
 * separately swaps the file paths for its lifetime and puts them back.
 */
#include "support/EngineFixture.h"

#include <cstdlib>
#include <filesystem>

#include "core/Object.h"
#include "files/FileUtils.h"
#include "graphics/GLView.h"
#include "graphics/TextureCache.h"
#include "input/TouchDispatcher.h"

namespace hz::test {

void EngineFixture::SetUp() {
    // The final 0 keeps a driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    clock = std::make_unique<ManualClock>(1767603600.0);  // 2026-01-05 09:00:00 UTC
    clock->install();
    Director& director = Director::get();
    if (!director.getOpenGLView()) {
        GLView* view = GLView::create("test");
        ASSERT_NE(view, nullptr) << "no offscreen GL view";
        view->setDesignResolutionSize(320, 568, ResolutionPolicy::ShowAll);
        director.setOpenGLView(view);
    }
}

void EngineFixture::TearDown() {
    Director::get().reset();
    AutoreleasePool::drain();
    // The fixture's clock is destroyed after TearDown, so it must not still be the source by then.
    Clock::setSource(nullptr);
}

// A null scene is replaced by a new one. The step is taken without advancing the clock.
Scene* EngineFixture::runScene(Scene* scene) {
    if (!scene) scene = Scene::create();
    Director::get().runWithScene(scene);
    Director::get().step();
    return scene;
}

void EngineFixture::stepFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        clock->advance(Director::kFrameInterval);
        Director::get().step();
    }
}

void EngineFixture::touchDown(float x, float y) {
    Director::get().getTouchDispatcher().dispatch(TouchDispatcher::Phase::Began, Vec2(x, y));
    stepFrames(1);
}

void EngineFixture::touchMove(float x, float y) {
    Director::get().getTouchDispatcher().dispatch(TouchDispatcher::Phase::Moved, Vec2(x, y));
    stepFrames(1);
}

void EngineFixture::touchUp(float x, float y) {
    Director::get().getTouchDispatcher().dispatch(TouchDispatcher::Phase::Ended, Vec2(x, y));
    stepFrames(1);
}

std::string contentPackagePath() {
    const char* path = std::getenv("HZ_TEST_CONTENT");
    return path ? path : "";
}

BuiltContent::BuiltContent() {
    const std::string package = contentPackagePath();
    // The served folder lies beside the package: /b/content gives /b/served. With a trailing slash
    // in the variable, parent_path would give /b/content itself.
    const std::filesystem::path served = std::filesystem::path(package).parent_path() / "served";
    if (package.empty() || !std::filesystem::exists(served / "data/system")) return;
    FileUtils& files = FileUtils::get();
    _oldPackage = files.getPackagePath();
    _oldWritable = files.getWritablePath();
    files.setPackagePath(package + "/");
    files.setWritablePath(served.string() + "/");
    // Entries cached under the old paths must not answer for the new ones.
    files.purgeCachedEntries();
    _available = true;
}

BuiltContent::~BuiltContent() {
    if (!_available) return;
    TextureCache::get().removeAllTextures();
    FileUtils& files = FileUtils::get();
    files.setPackagePath(_oldPackage);
    files.setWritablePath(_oldWritable);
    files.purgeCachedEntries();
}

}  // namespace hz::test
