// The director runs the frame: it owns the running scene and the scene
// stack, the scheduler, the touch dispatcher, the queue of functions for the
// game thread and the design resolution. Hosts (the window, playtest, the
// tests) call step() exactly 60 times a second of game time and draw when
// they want a picture.
#pragma once

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "core/Geometry.h"
#include "core/Object.h"
#include "graphics/GLView.h"
#include "graphics/Renderer.h"
#include "graphics/Texture.h"

namespace hz {

class Node;
class Scene;
class Scheduler;
class TouchDispatcher;

// How one scene gives way to the next.
struct Transition {
    enum class Kind { None, Fade };
    Kind kind = Kind::None;
    float duration = 0;
    Color3B color = Color3B::kBlack;

    static Transition none() { return {}; }
    static Transition fade(float seconds, Color3B through = Color3B::kBlack) { return {Kind::Fade, seconds, through}; }
};

class Director {
public:
    static constexpr float kFrameInterval = 1.0f / 60.0f;

    static Director& get();

    // ---- scenes ---------------------------------------------------------
    // All scene changes take effect at the start of the next step.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene, Transition transition = Transition::none());
    void pushScene(Scene* scene);
    void popScene();
    Scene* getRunningScene() const;
    bool isInTransition() const { return _transition.active; }

    // ---- the game thread -------------------------------------------------
    // Safe from any thread. The function runs on the game thread at the end
    // of a later step: one queued during a step waits for the next.
    void performInGameThread(std::function<void()> function);

    // ---- the frame loop ------------------------------------------------------
    // Advances the game by one frame of `dt` seconds.
    void step(float dt = kFrameInterval);
    // Draws the running scene into the view's frame. False when the frame
    // is the last one again, which the frame still shows (nothing was drawn).
    bool render();
    // Draws each kind of quad the renderer sends once, a kind or two in each
    // of the next frames, where they change no pixel: a software rasterizer
    // builds its code for each on first use, which would stall the first
    // frames that show one, and building all of them in one frame would
    // stall that one. Called after the first frame, while the screen is still.
    void warmUpDrawing();
    // Kinds of quad still to be drawn once.
    std::size_t warmUpsLeft() const { return _warmUps.size(); }
    // Draws the same kinds, and a frame shown, on a thread of the view's own
    // (see GLView::warmUpInBackground), where no frame waits for them. The
    // frames meanwhile should be of one colour, which show without building
    // anything; warmUpDrawing() afterwards then finds each kind built. False
    // when it cannot run (no view, no second context, run before).
    bool warmUpDrawingInBackground();
    bool isWarmingUpInBackground() const { return _view && _view->isWarmingUp(); }
    std::uint64_t getFrameCount() const { return _frames; }
    // Background handling: a stopped loop neither steps nor draws. The first
    // step after a restart contains none of the time away.
    void stopAnimation() { _animating = false; }
    void startAnimation() { _animating = true; }
    bool isAnimating() const { return _animating; }
    void setAnimationInterval(float seconds) { _animationInterval = seconds; }
    float getAnimationInterval() const { return _animationInterval; }
    void setDisplayStats(bool shown) { _displayStats = shown; }

    // ---- the view ---------------------------------------------------------
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return _view.get(); }
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    Scheduler& getScheduler() { return *_scheduler; }
    TouchDispatcher& getTouchDispatcher() { return *_touches; }
    Renderer* getRenderer() { return _renderer.get(); }

    // Ends everything (tests and shutdown): scenes go, queued functions drop.
    void reset();

private:
    Director();
    void applyPendingScene();
    // The next kinds of quad of the warm-up, into the frame being drawn.
    void drawWarmUps();
    void finishTransition();
    void enter(Scene* scene);
    void leave(Scene* scene, bool cleanup);

    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<TouchDispatcher> _touches;
    std::unique_ptr<Renderer> _renderer;
    // The warm-up's kinds of quad to come, the last first: a texture (null
    // for plain colour) and a blend mode.
    std::vector<std::pair<Handle<Texture>, BlendMode>> _warmUps;
    Handle<GLView> _view;

    std::vector<Handle<Scene>> _stack;
    enum class Pending { Nothing, Run, Replace, Push, Pop };
    Pending _pending = Pending::Nothing;
    Handle<Scene> _pendingScene;
    Transition _pendingTransition;

    struct ActiveTransition {
        bool active = false;
        Handle<Scene> outgoing, incoming;
        Transition how;
        float elapsed = 0;
        bool firstStep = true;
    } _transition;

    std::mutex _queueMutex;
    std::vector<std::function<void()>> _queue;

    std::uint64_t _frames = 0;
    bool _animating = true;
    float _animationInterval = kFrameInterval;
    bool _displayStats = false;
};

}  // namespace hz
