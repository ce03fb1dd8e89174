#include "scene/Director.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/Log.h"
#include "graphics/Renderer.h"
#include "graphics/Texture.h"
#include "input/TouchDispatcher.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/Scheduler.h"

namespace hz {

namespace {
// About one 1024 x 1024 sheet: some 4 ms of a software upload.
constexpr std::size_t kUploadBytesPerFrame = 4u << 20;
// Kinds of quad the warm-up draws in a frame: each costs the rasterizer a
// build of its code (30 to 50 ms with an empty shader cache), or a read of
// it from the cache (under a millisecond) after the background warm-up.
constexpr int kWarmUpsPerFrame = 1;
// Every kind of quad the renderer sends. The rasterizer's code depends on
// the blend, on the sampler and on whether each side of a texture is a
// power of two: one small texture of each shape, and plain colour, under
// each blend mode. Plain colour under the normal blend comes first: every
// screen has some.
constexpr QuadKind kQuadKinds[] = {
    {0, 0, BlendMode::Normal},   {2, 2, BlendMode::Normal},   {3, 3, BlendMode::Normal},   {2, 3, BlendMode::Normal},
    {3, 2, BlendMode::Normal},   {0, 0, BlendMode::Additive}, {2, 2, BlendMode::Additive}, {3, 3, BlendMode::Additive},
    {2, 3, BlendMode::Additive}, {3, 2, BlendMode::Additive},
};

// A perspective whose z = 0 plane shows design points one to one, so that
// flat scenes look flat and a tilted layer recedes in true perspective.
glm::mat4 cameraFor(Size design) {
    float eyeZ = (design.height / 2) / std::tan(glm::radians(30.0f));
    glm::mat4 projection =
        glm::perspective(glm::radians(60.0f), design.width / design.height, 10.0f, eyeZ + design.height);
    glm::mat4 view = glm::lookAt(glm::vec3(design.width / 2, design.height / 2, eyeZ),
                                 glm::vec3(design.width / 2, design.height / 2, 0), glm::vec3(0, 1, 0));
    return projection * view;
}
}  // namespace

Director& Director::get() {
    // Never destroyed: nodes released at exit still reach its scheduler.
    static Director* director = new Director();
    return *director;
}

Director::Director() : _scheduler(std::make_unique<Scheduler>()), _touches(std::make_unique<TouchDispatcher>()) {}

// ---- scenes ---------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    _pending = _stack.empty() ? Pending::Run : Pending::Replace;
    _pendingScene = scene;
    _pendingTransition = Transition::none();
}

void Director::replaceScene(Scene* scene, Transition transition) {
    if (!scene) return;
    _pending = Pending::Replace;
    _pendingScene = scene;
    _pendingTransition = transition;
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    _pending = Pending::Push;
    _pendingScene = scene;
    _pendingTransition = Transition::none();
}

void Director::popScene() {
    if (_stack.size() < 2) return;  // the last scene stays
    _pending = Pending::Pop;
    _pendingScene = nullptr;
}

Scene* Director::getRunningScene() const {
    if (_transition.active) return _transition.incoming.get();
    return _stack.empty() ? nullptr : _stack.back().get();
}

void Director::enter(Scene* scene) {
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::leave(Scene* scene, bool cleanup) {
    scene->onExitTransitionDidStart();
    scene->onExit();
    if (cleanup) scene->cleanup();
}

void Director::applyPendingScene() {
    if (_pending == Pending::Nothing) return;
    if (_transition.active) finishTransition();  // a new change cuts the fade short
    Pending pending = std::exchange(_pending, Pending::Nothing);
    Handle<Scene> next = std::move(_pendingScene);
    _pendingScene = nullptr;

    switch (pending) {
        case Pending::Nothing:
            break;
        case Pending::Run:
            _stack.push_back(next);
            enter(next.get());
            break;
        case Pending::Push:
            if (!_stack.empty()) leave(_stack.back().get(), false);
            _stack.push_back(next);
            enter(next.get());
            break;
        case Pending::Pop: {
            Handle<Scene> top = _stack.back();
            _stack.pop_back();
            leave(top.get(), true);
            enter(_stack.back().get());
            break;
        }
        case Pending::Replace: {
            Handle<Scene> old = _stack.empty() ? Handle<Scene>() : _stack.back();
            if (!_stack.empty()) _stack.pop_back();
            if (_pendingTransition.kind == Transition::Kind::Fade && old && _pendingTransition.duration > 0) {
                // Both scenes live through the fade; the old one goes after it.
                _transition = ActiveTransition{true, old, next, _pendingTransition, 0, true};
                old->onExitTransitionDidStart();
                next->onEnter();
                _stack.push_back(next);
            } else {
                if (old) leave(old.get(), true);
                _stack.push_back(next);
                enter(next.get());
            }
            break;
        }
    }
}

void Director::finishTransition() {
    ActiveTransition done = std::move(_transition);
    _transition = ActiveTransition{};
    done.outgoing->onExit();
    done.outgoing->cleanup();
    done.incoming->onEnterTransitionDidFinish();
    // `done` lets go of the old scene here: it is destroyed unless held elsewhere.
}

// ---- the game thread ----------------------------------------------------------

void Director::performInGameThread(std::function<void()> function) {
    std::lock_guard lock(_queueMutex);
    _queue.push_back(std::move(function));
}

// ---- the frame loop ---------------------------------------------------------

void Director::step(float dt) {
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(_queueMutex);
        due.swap(_queue);
    }
    ++_frames;
    applyPendingScene();
    _scheduler->tick(dt);
    if (_transition.active) {
        if (_transition.firstStep)
            _transition.firstStep = false;
        else
            _transition.elapsed += dt;
        if (_transition.elapsed >= _transition.how.duration) finishTransition();
    }
    for (auto& function : due) function();
    AutoreleasePool::drain();
}

bool Director::render() {
    if (!_view) return false;
    if (!_renderer) _renderer = std::make_unique<Renderer>();
    Texture::uploadDecoded(kUploadBytesPerFrame);
    Size design = getWinSize();
    float scale = _view->getScale();
    Vec2 origin = _view->getViewportOrigin();

    _view->bindFrame();
    const Size frame = _view->getFrameSize();
    _renderer->setTarget(int(frame.width), int(frame.height));
    _renderer->beginFrame(cameraFor(design), int(std::lround(origin.x)), int(std::lround(origin.y)),
                          int(std::lround(design.width * scale)), int(std::lround(design.height * scale)),
                          Color4B(0, 0, 0, 255));
    const glm::mat4 identity(1.0f);
    if (_transition.active) {
        float half = _transition.how.duration / 2;
        bool firstHalf = _transition.elapsed < half;
        Scene* shown = firstHalf ? _transition.outgoing.get() : _transition.incoming.get();
        shown->visit(*_renderer, identity, 255, Color3B::kWhite);
        float cover = firstHalf ? _transition.elapsed / half : 1 - (_transition.elapsed - half) / half;
        auto alpha = static_cast<std::uint8_t>(std::clamp(cover, 0.0f, 1.0f) * 255);
        _renderer->drawRect(identity, Rect(0, 0, design.width, design.height), Color4B(_transition.how.color, alpha));
    } else if (!_stack.empty()) {
        _stack.back()->visit(*_renderer, identity, 255, Color3B::kWhite);
    }
    if (!_warmUps.empty()) drawWarmUps();
    const bool drawn = _renderer->endFrame();
    Color4B colour;
    const bool oneColour = _renderer->frameIsOneColour(colour);
    _view->setFrameColour(oneColour, colour);
    return drawn;
}

void Director::warmUpDrawing() {
    _warmUps.clear();
    for (auto kind = std::rbegin(kQuadKinds); kind != std::rend(kQuadKinds); ++kind) {
        Handle<Texture> texture;
        if (kind->textureWidth > 0) {
            const std::vector<std::uint8_t> pixels(std::size_t(kind->textureWidth) * kind->textureHeight * 4, 0);
            texture = Texture::createWithPixels(pixels.data(), kind->textureWidth, kind->textureHeight,
                                                Texture::Packing::Alone);
        }
        _warmUps.emplace_back(texture, kind->blend);
    }
}

bool Director::warmUpDrawingInBackground() {
    if (!_view) return false;
    // On the warm-up's thread: a renderer of its own, in its context.
    return _view->warmUpInBackground([](int width, int height, const std::function<bool()>& stopping) {
        Renderer renderer;
        renderer.drawEachKindOnce(kQuadKinds, width, height, stopping);
    });
}

void Director::drawWarmUps() {
    // Onto one point in the corner of the frame, in a colour of no alpha,
    // which leaves the pixel under it as it was under either blend.
    Quad quad;
    Renderer::makeQuad(quad, glm::mat4(1.0f), Rect(0, 0, 1, 1), 0, 0, 1, 1, Color4B(255, 255, 255, 0));
    for (int i = 0; i < kWarmUpsPerFrame && !_warmUps.empty(); ++i) {
        const auto& [texture, blend] = _warmUps.back();
        _renderer->drawQuad(texture.get(), blend, quad);
        _renderer->flush();
        _warmUps.pop_back();
    }
}

// ---- the view -----------------------------------------------------------------

void Director::setOpenGLView(GLView* view) {
    _view = view;
    if (_renderer) _renderer->invalidate();  // another framebuffer
}

Size Director::getWinSize() const {
    if (!_view || _view->getDesignResolutionSize().width <= 0) return Size(320, 568);
    return _view->getDesignResolutionSize();
}

Size Director::getVisibleSize() const { return _view ? _view->getVisibleSize() : getWinSize(); }

Vec2 Director::getVisibleOrigin() const { return _view ? _view->getVisibleOrigin() : Vec2(); }

void Director::reset() {
    if (_view) _view->stopWarmUp();
    if (_transition.active) finishTransition();
    while (!_stack.empty()) {
        Handle<Scene> top = _stack.back();
        _stack.pop_back();
        leave(top.get(), true);
    }
    _pending = Pending::Nothing;
    _pendingScene = nullptr;
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(_queueMutex);
        dropped.swap(_queue);
    }
    dropped.clear();  // outside the lock: a dropped function may queue another
    AutoreleasePool::drain();
}

}  // namespace hz
