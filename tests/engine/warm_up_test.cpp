// The drawing's warm-up on a thread of the view's own: a second context
// draws each kind of quad and shows a frame where no frame of the view waits
// for it, and the view stops it and waits for it whenever it goes first.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "core/BackgroundWork.h"
#include "graphics/GLView.h"
#include "graphics/Renderer.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"
#include "support/EngineFixture.h"

namespace hz {
namespace {

// Checks that a view's warm-up runs beside its frames without disturbing them, and that the view
// does not go before the warm-up's thread is done. The first test starts the real warm-up through
// Director and compares the pixels of a frame drawn before it with one drawn after. The second
// gives a view of its own a callback that runs until told to stop, so the view is sure to go in
// the middle of it.
class WarmUpTest : public test::EngineFixture {};

TEST_F(WarmUpTest, RunsInAContextOfItsOwnWhileTheViewDrawsOnAndChangesNoPixelOfIt) {
    Director& director = Director::get();
    GLView* view = director.getOpenGLView();
    Scene* scene = runScene();
    const std::uint8_t pixels[] = {255, 0, 0, 255, 0, 0, 255, 255};
    Sprite* picture = Sprite::createWithTexture(Texture::createWithPixels(pixels, 2, 1));
    picture->setScale(40);
    picture->setPosition(160, 284);
    scene->addChild(picture);
    director.render();
    std::vector<unsigned char> before;
    ASSERT_TRUE(view->readFrame(before));

    void* context = SDL_GL_GetCurrentContext();
    ASSERT_TRUE(director.warmUpDrawingInBackground());
    EXPECT_TRUE(director.isWarmingUpInBackground());
    // SDL keeps a current context per thread and makes a new one current where it is created, so
    // starting the warm-up has to put the view's context back.
    EXPECT_EQ(SDL_GL_GetCurrentContext(), context) << "the view's context stays current on the game thread";
    for (int frame = 0; frame < 5; ++frame) {
        // Nothing in the scene changes between these frames, so each one is asked for anew.
        director.getRenderer()->invalidate();
        director.render();
        view->present();
    }
    ASSERT_TRUE(BackgroundWork::waitIdle(60)) << "the warm-up ends as background work";
    // The flag falls when the work ends, before the present below closes the context.
    EXPECT_FALSE(director.isWarmingUpInBackground());
    view->present();  // closes the warm-up's context

    director.getRenderer()->invalidate();
    ASSERT_TRUE(director.render());
    std::vector<unsigned char> after;
    ASSERT_TRUE(view->readFrame(after));
    // Compared inside EXPECT_TRUE so that a failure prints this message and not the contents of
    // two frames.
    EXPECT_TRUE(after == before) << "a pixel of the view's frame changed";
    EXPECT_FALSE(director.warmUpDrawingInBackground()) << "a view warms up once";
}

TEST_F(WarmUpTest, AViewThatGoesStopsItsWarmUpAndWaitsForItsThread) {
    GLView* game = Director::get().getOpenGLView();
    const Size frame = game->getFrameSize();
    // Shared by two threads. The plain fields are written before drawing is set and read after it
    // was seen set, which makes them visible to the test without being atomic themselves.
    struct Seen {
        std::atomic<bool> drawing{false}, stopped{false}, returned{false};
        std::atomic<void*> context{nullptr};
        std::thread::id thread;
        int width = 0, height = 0;
    } seen;
    GLView* other = GLView::create("other");  // the pool's until it drains
    ASSERT_NE(other, nullptr);
    void* otherContext = SDL_GL_GetCurrentContext();
    ASSERT_TRUE(other->warmUpInBackground([&](int width, int height, const std::function<bool()>& stopping) {
        seen.thread = std::this_thread::get_id();
        seen.width = width, seen.height = height;
        seen.context = SDL_GL_GetCurrentContext();
        seen.drawing = true;
        // Draws until told to stop, as a long build would.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!stopping() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Asked once more to tell a stop from the 30 seconds running out.
        seen.stopped = stopping();
        seen.returned = true;
    }));
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!seen.drawing && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(seen.drawing);
    // The callback loops until told to stop, so a present that waited for it would hold this
    // thread until the callback gave up.
    other->present();
    EXPECT_TRUE(other->isWarmingUp()) << "a frame shown does not wait for the warm-up";
    // other dangles from here on; the checks below read only seen and values taken earlier.
    AutoreleasePool::drain();  // the view goes while its warm-up draws
    EXPECT_TRUE(seen.returned) << "the view waited for the warm-up's thread";
    EXPECT_TRUE(seen.stopped) << "and told it to stop";
    EXPECT_NE(seen.thread, std::this_thread::get_id());
    EXPECT_NE(seen.context.load(), nullptr);
    EXPECT_NE(seen.context.load(), otherContext) << "a context of its own";
    EXPECT_EQ(seen.width, int(frame.width));
    EXPECT_EQ(seen.height, int(frame.height));
    EXPECT_TRUE(BackgroundWork::waitIdle(5));
    // The other view took its context with it, so the fixture's view needs its own current again
    // for what follows.
    game->makeCurrent();
}

}  // namespace
}  // namespace hz
