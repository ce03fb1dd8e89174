#include "graphics/GLView.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "core/BackgroundWork.h"
#include "core/Log.h"
#include "graphics/Texture.h"

namespace hz {
namespace {

int gDefaultFrameWidth = 640;
int gDefaultFrameHeight = 1136;
GLContextAttributes gAttributes;

const char* kBlitVertex = R"(
attribute vec2 a_position;
varying vec2 v_uv;
void main() {
    v_uv = a_position * 0.5 + 0.5;
    gl_Position = vec4(a_position, 0.0, 1.0);
}
)";
const char* kBlitFragment = R"(
precision mediump float;
uniform sampler2D u_frame;
varying vec2 v_uv;
void main() { gl_FragColor = texture2D(u_frame, v_uv); }
)";

unsigned compileShader(unsigned kind, const char* source) {
    unsigned shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

}  // namespace

// The second context of a warm-up, its window and the thread that draws in it.
struct BackgroundWarmUp {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::atomic<bool> stopping{false}, ended{false};
    std::thread thread;

    void join() {
        stopping = true;
        if (thread.joinable()) thread.join();
    }
};

namespace {

// A warm-up whose thread still draws when the process ends is stopped and
// waited for before the driver's own clean-up at exit (registered before
// this was made, so run after it) takes its state away. Main thread only.
struct JoinedAtExit {
    BackgroundWarmUp* running = nullptr;
    ~JoinedAtExit() {
        if (running) running->join();
    }
};
JoinedAtExit& joinedAtExit() {
    static JoinedAtExit joined;
    return joined;
}

}  // namespace

void GLView::setDefaultFrameSize(int width, int height) {
    gDefaultFrameWidth = width;
    gDefaultFrameHeight = height;
}

void GLView::setContextAttributes(const GLContextAttributes& attributes) { gAttributes = attributes; }

GLView* GLView::create(const std::string& viewName) { return hz::create<GLView>(viewName); }

bool GLView::init(const std::string& viewName) {
    _viewName = viewName;
    _frameWidth = gDefaultFrameWidth;
    _frameHeight = gDefaultFrameHeight;
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("view", "no video: {}", SDL_GetError());
        return false;
    }
    setWindowAttributes();

    // The window fits the screen with the phone's aspect ratio.
    int windowHeight = _frameHeight / 2, windowWidth = _frameWidth / 2;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
        float fit = std::min(usable.w * 0.95f / _frameWidth, usable.h * 0.9f / _frameHeight);
        fit = std::min(fit, 1.0f);
        windowHeight = std::max(284, int(_frameHeight * fit));
        // The width that the frame scaled to the height fills exactly: no bars.
        windowWidth = std::max(160, int(std::lround(float(windowHeight) * _frameWidth / _frameHeight)));
    }
    _window =
        SDL_CreateWindow("ヒバリ坂 ころころランナーズ", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth,
                         windowHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_window) {
        log("view", "cannot open a window: {}", SDL_GetError());
        return false;
    }
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        log("view", "cannot create an OpenGL ES 2 context: {}", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(_window, _context);
    SDL_GL_SetSwapInterval(0);  // the frame loop paces itself
    return makeFrame(_frame, _frameWidth, _frameHeight);
}

GLView::~GLView() {
    stopWarmUp();
    if (_context) {
        deleteFrame(_frame);
        SDL_GL_DeleteContext(_context);
    }
    if (_window) SDL_DestroyWindow(_window);
}

void GLView::setWindowAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, gAttributes.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, gAttributes.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, gAttributes.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, gAttributes.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, gAttributes.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, gAttributes.stencil);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
}

bool GLView::makeFrame(Frame& frame, int width, int height) {
    glGenTextures(1, &frame.colorTexture);
    glBindTexture(GL_TEXTURE_2D, frame.colorTexture);
    Texture::noteBound();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    Texture::sampleAsPictures();
    // Colour alone: the 2D drawing never tests depth, not even a tilted layer's.
    glGenFramebuffers(1, &frame.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, frame.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frame.colorTexture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log("view", "the frame's framebuffer is incomplete");
        return false;
    }

    unsigned vs = compileShader(GL_VERTEX_SHADER, kBlitVertex);
    unsigned fs = compileShader(GL_FRAGMENT_SHADER, kBlitFragment);
    frame.blitProgram = glCreateProgram();
    glAttachShader(frame.blitProgram, vs);
    glAttachShader(frame.blitProgram, fs);
    glBindAttribLocation(frame.blitProgram, 0, "a_position");
    glLinkProgram(frame.blitProgram);
    glDeleteShader(vs);
    glDeleteShader(fs);
    const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenBuffers(1, &frame.blitBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, frame.blitBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    return true;
}

void GLView::deleteFrame(Frame& frame) {
    if (frame.framebuffer) glDeleteFramebuffers(1, &frame.framebuffer);
    if (frame.colorTexture) glDeleteTextures(1, &frame.colorTexture);
    if (frame.blitProgram) glDeleteProgram(frame.blitProgram);
    if (frame.blitBuffer) glDeleteBuffers(1, &frame.blitBuffer);
    frame = Frame();
}

bool GLView::warmUpInBackground(WarmUpDrawing draw) {
    if (_warmedUp || !_context) return false;
    _warmedUp = true;
    auto warmUp = std::make_unique<BackgroundWarmUp>();
    // A window of its own (never shown) gives the context a surface of the
    // view's format, so that showing a frame there builds what present() needs.
    setWindowAttributes();
    warmUp->window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                      SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (warmUp->window) warmUp->context = SDL_GL_CreateContext(warmUp->window);  // now current here
    SDL_GL_MakeCurrent(_window, _context);
    if (!warmUp->context) {
        log("view", "no second context to build the drawing in: {}", SDL_GetError());
        if (warmUp->window) SDL_DestroyWindow(warmUp->window);
        return false;
    }
    // Counted as background work, so that a driver that lets such work
    // finish between frames sees the same frames in every run.
    BackgroundWork::begin();
    BackgroundWarmUp* running = warmUp.get();
    const int width = _frameWidth, height = _frameHeight;
    running->thread = std::thread([running, width, height, draw = std::move(draw)] {
        if (SDL_GL_MakeCurrent(running->window, running->context) == 0) {
            Frame frame;
            if (makeFrame(frame, width, height)) {
                // Showing a frame first: the view needs it in its first frame
                // of more than one colour. The kinds of quad come after it,
                // so the last built is the last the view draws.
                int w = 0, h = 0;
                SDL_GL_GetDrawableSize(running->window, &w, &h);
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                glViewport(0, 0, std::max(w, 1), std::max(h, 1));
                blit(frame);
                glBindFramebuffer(GL_FRAMEBUFFER, frame.framebuffer);
                glViewport(0, 0, width, height);
                draw(width, height, [running] { return running->stopping.load(); });
            }
            deleteFrame(frame);
            // The driver builds as it draws and writes the shader cache then.
            glFinish();
            SDL_GL_MakeCurrent(running->window, nullptr);
        }
        SDL_TLSCleanup();  // what SDL keeps for the thread (its current context)
        running->ended = true;
        BackgroundWork::end();
    });
    joinedAtExit().running = running;
    _warmUp = std::move(warmUp);
    return true;
}

bool GLView::isWarmingUp() const { return _warmUp && !_warmUp->ended; }

void GLView::stopWarmUp() {
    if (!_warmUp) return;
    _warmUp->join();
    SDL_GL_DeleteContext(_warmUp->context);
    SDL_DestroyWindow(_warmUp->window);
    if (joinedAtExit().running == _warmUp.get()) joinedAtExit().running = nullptr;
    _warmUp.reset();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    _designSize = Size(width, height);
    _policy = policy;
    float sx = _frameWidth / width, sy = _frameHeight / height;
    _scale = policy == ResolutionPolicy::ShowAll ? std::min(sx, sy) : std::max(sx, sy);
    _viewportOrigin = Vec2((_frameWidth - width * _scale) / 2, (_frameHeight - height * _scale) / 2);
}

Size GLView::getVisibleSize() const {
    if (_policy == ResolutionPolicy::ShowAll) return _designSize;
    return Size(std::min(_designSize.width, _frameWidth / _scale), std::min(_designSize.height, _frameHeight / _scale));
}

Vec2 GLView::getVisibleOrigin() const {
    Size visible = getVisibleSize();
    return Vec2((_designSize.width - visible.width) / 2, (_designSize.height - visible.height) / 2);
}

Vec2 GLView::frameToDesign(Vec2 framePixel) const {
    float fromBottom = _frameHeight - framePixel.y;
    return Vec2((framePixel.x - _viewportOrigin.x) / _scale, (fromBottom - _viewportOrigin.y) / _scale);
}

Vec2 GLView::windowToFrame(Vec2 windowPoint) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    if (w <= 0 || h <= 0) return windowPoint;
    float fit = std::min(float(w) / _frameWidth, float(h) / _frameHeight);
    float left = (w - _frameWidth * fit) / 2, top = (h - _frameHeight * fit) / 2;
    return Vec2((windowPoint.x - left) / fit, (windowPoint.y - top) / fit);
}

void GLView::makeCurrent() { SDL_GL_MakeCurrent(_window, _context); }

void GLView::bindFrame() {
    glBindFramebuffer(GL_FRAMEBUFFER, _frame.framebuffer);
    glViewport(0, 0, _frameWidth, _frameHeight);
}

void GLView::present() {
    if (_warmUp && _warmUp->ended) stopWarmUp();  // its thread is done: no wait
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    float fit = std::min(float(w) / _frameWidth, float(h) / _frameHeight);
    int vw = int(std::lround(_frameWidth * fit)), vh = int(std::lround(_frameHeight * fit));
    // A window of the frame's shape, but for the rounding of its size, is
    // filled without a bar of a pixel.
    if (std::abs(vw - w) <= 1 && std::abs(vh - h) <= 1) vw = w, vh = h;
    ++_presents;
    // A clear of part of the window would need a shader: only a window with
    // no bars beside the frame is cleared to the frame's one colour.
    if (_oneColour && vw == w && vh == h) {
        glClearColor(_frameColour.r / 255.0f, _frameColour.g / 255.0f, _frameColour.b / 255.0f,
                     _frameColour.a / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // After the first frame, the blit is built on one pixel, which it
        // draws in the colour already there (after the warm-up, which has
        // built it where no frame waits).
        if (!_blitBuilt && _presents > 1 && !_warmUp) {
            glViewport(0, 0, 1, 1);
            _blitBuilt = true;
            blit(_frame);
        }
        SDL_GL_SwapWindow(_window);
        return;
    }
    glClearColor(0.08f, 0.08f, 0.1f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport((w - vw) / 2, (h - vh) / 2, vw, vh);
    _blitBuilt = true;
    blit(_frame);
    SDL_GL_SwapWindow(_window);
}

void GLView::blit(const Frame& frame) {
    glDisable(GL_BLEND);
    glUseProgram(frame.blitProgram);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, frame.colorTexture);
    Texture::noteBound();
    glUniform1i(glGetUniformLocation(frame.blitProgram, "u_frame"), 0);
    glBindBuffer(GL_ARRAY_BUFFER, frame.blitBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDisableVertexAttribArray(1);
    glDisableVertexAttribArray(2);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

bool GLView::readFrame(std::vector<unsigned char>& rgba) const {
    rgba.assign(std::size_t(_frameWidth) * _frameHeight * 4, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, _frame.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _frameWidth, _frameHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's rows run bottom up; pictures run top down.
    std::size_t row = std::size_t(_frameWidth) * 4;
    std::vector<unsigned char> swap(row);
    for (int y = 0; y < _frameHeight / 2; ++y) {
        unsigned char* a = rgba.data() + row * y;
        unsigned char* b = rgba.data() + row * (_frameHeight - 1 - y);
        std::copy(a, a + row, swap.data());
        std::copy(b, b + row, a);
        std::copy(swap.data(), swap.data() + row, b);
    }
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the phone's screen is opaque
    return glGetError() == GL_NO_ERROR;
}

bool GLView::saveFramePNG(const std::string& path) const {
    std::vector<unsigned char> rgba;
    if (!readFrame(rgba)) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), _frameWidth, _frameHeight, 32,
                                                              _frameWidth * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!ok) log("view", "cannot write {}: {}", path, IMG_GetError());
    return ok;
}

}  // namespace hz
