#include "services/Host.h"

#include <SDL.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "core/Log.h"
#include "files/FileUtils.h"
#include "graphics/GLView.h"
#include "input/TouchDispatcher.h"
#include "scene/Director.h"
#include "services/Application.h"
#include "widgets/TextInput.h"

namespace hz {

namespace fs = std::filesystem;

std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/hibazaka";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/hibazaka";
    return "hibazaka-data";
}

namespace {
constexpr int kMapAbove = 256 * 1024;
}  // namespace

Host::Host(HostOptions options) : _options(std::move(options)) {
    // Pictures, their decoded pixels and the software driver's copies of
    // them are megabytes each and come and go with the screens. Left to the
    // C library, its mapping threshold rises to their size and they are
    // taken from the heap, which keeps their memory once they are freed; a
    // fixed threshold maps each apart and gives it back when it goes.
    mallopt(M_MMAP_THRESHOLD, kMapAbove);
}

Host::~Host() = default;

bool Host::launch(Application& app) {
    _app = &app;
    std::error_code error;
    fs::create_directories(_options.dataDir, error);
    if (error) {
        log("host", "cannot create the data folder {}: {}", _options.dataDir, error.message());
        return false;
    }
    std::string data = fs::absolute(_options.dataDir).lexically_normal().string();
    if (data.back() != '/') data += '/';
    std::string package = fs::absolute(_options.packageDir).lexically_normal().string();
    if (!package.empty() && package.back() != '/') package += '/';
    FileUtils::get().setWritablePath(data);
    FileUtils::get().setPackagePath(package);
    GLView::setDefaultFrameSize(_options.frameWidth, _options.frameHeight);
    app.initGLContextAttrs();
    if (!app.applicationDidFinishLaunching()) {
        log("host", "the application did not launch");
        return false;
    }
    return Director::get().getOpenGLView() != nullptr;
}

void Host::stepFrame() {
    Director& director = Director::get();
    if (director.isAnimating()) director.step(Director::kFrameInterval);
}

bool Host::render() {
    Director& director = Director::get();
    return director.isAnimating() && director.render();
}

void Host::enterBackground() {
    if (_background || !_app) return;
    _background = true;
    Director::get().getTouchDispatcher().cancelAll();
    _app->applicationDidEnterBackground();
}

void Host::enterForeground() {
    if (!_background || !_app) return;
    _background = false;
    _app->applicationWillEnterForeground();
}

void Host::touch(TouchPhase phase, Vec2 designPoint) {
    if (_background) return;
    using Phase = TouchDispatcher::Phase;
    Phase p = phase == TouchPhase::Down ? Phase::Began : phase == TouchPhase::Move ? Phase::Moved : Phase::Ended;
    Director::get().getTouchDispatcher().dispatch(p, designPoint);
}

int Host::runWindowLoop() {
    GLView* view = Director::get().getOpenGLView();
    if (!view) return 1;
    const double frequency = double(SDL_GetPerformanceFrequency());
    const double interval = Director::kFrameInterval;
    double behind = 0;
    Uint64 last = SDL_GetPerformanceCounter();
    bool pressed = false;
    bool showAgain = true;  // the window shows the frame as it last was drawn
    auto designPoint = [&](int x, int y) { return view->frameToDesign(view->windowToFrame(Vec2(float(x), float(y)))); };
    // Text input (and the input method) runs only while a text box has the focus.
    TextInput::setKeyboardHandler([](bool shown) { shown ? SDL_StartTextInput() : SDL_StopTextInput(); });
    if (!TextInput::focused()) SDL_StopTextInput();

    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
                case SDL_QUIT:
                    TextInput::setKeyboardHandler(nullptr);
                    return 0;
                case SDL_TEXTINPUT:  // committed text only; compositions are the input method's
                    TextInput::insertText(event.text.text);
                    break;
                case SDL_KEYDOWN:
                    if (event.key.keysym.sym == SDLK_BACKSPACE) TextInput::deleteBackward();
                    if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER)
                        TextInput::pressReturn();
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (event.button.button == SDL_BUTTON_LEFT) {
                        pressed = true;
                        touch(TouchPhase::Down, designPoint(event.button.x, event.button.y));
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (pressed) touch(TouchPhase::Move, designPoint(event.motion.x, event.motion.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (event.button.button == SDL_BUTTON_LEFT && pressed) {
                        pressed = false;
                        touch(TouchPhase::Up, designPoint(event.button.x, event.button.y));
                    }
                    break;
                case SDL_WINDOWEVENT:
                    if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) enterBackground();
                    if (event.window.event == SDL_WINDOWEVENT_RESTORED) enterForeground();
                    // The window's picture may be gone: show the frame again.
                    if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                        event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                        event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_SHOWN)
                        showAgain = true;
                    break;
                default:
                    break;
            }
        }
        Uint64 now = SDL_GetPerformanceCounter();
        behind += double(now - last) / frequency;
        last = now;
        if (_background || !Director::get().isAnimating()) {
            behind = 0;  // the time away is not played back
            SDL_Delay(20);
            continue;
        }
        behind = std::min(behind, 0.25);  // after a stall, skip rather than race
        bool stepped = false;
        while (behind >= interval) {
            stepFrame();
            behind -= interval;
            stepped = true;
        }
        // A frame that is the last one again is neither drawn nor shown: a
        // still screen leaves the software rasterizer idle. Game time keeps
        // its 60 steps a second.
        if (stepped && render()) showAgain = true;
        if (showAgain) {
            view->present();
            showAgain = false;
        }
        if (!stepped) SDL_Delay(1);
    }
}

}  // namespace hz
