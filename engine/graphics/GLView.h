// The phone's screen: a window with an OpenGL ES 2 context, and a framebuffer
// of the phone's frame size (640 x 1136 pixels by default) that every frame
// is drawn into. The frame is then scaled sharply into the window, whatever
// its size, so shots and touches always speak in frame pixels.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "core/Object.h"

struct SDL_Window;

namespace hz {

struct BackgroundWarmUp;

struct GLContextAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

enum class ResolutionPolicy {
    ShowAll,   // the whole design area shows, with bars where the aspect differs
    NoBorder,  // the design area fills the frame; what overhangs is cut off
};

class GLView : public Object {
public:
    // The frame size used by views created from now on (set by the host).
    static void setDefaultFrameSize(int width, int height);
    static void setContextAttributes(const GLContextAttributes& attributes);

    static GLView* create(const std::string& viewName);
    bool init(const std::string& viewName);
    ~GLView() override;

    const std::string& getViewName() const { return _viewName; }
    Size getFrameSize() const { return Size(float(_frameWidth), float(_frameHeight)); }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return _designSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    // The part of the design area that the frame shows.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Frame pixels per design point, and where the design area's origin lies
    // in the frame (pixels from the lower left).
    float getScale() const { return _scale; }
    Vec2 getViewportOrigin() const { return _viewportOrigin; }

    // Frame pixels (y down, from the top left) to design points (y up).
    Vec2 frameToDesign(Vec2 framePixel) const;
    // Window coordinates (as SDL reports them) to frame pixels.
    Vec2 windowToFrame(Vec2 windowPoint) const;

    // Makes the view's context current on the calling thread.
    void makeCurrent();
    // Binds the frame's framebuffer for drawing.
    void bindFrame();
    // Shows the frame in the window. A frame that is all one colour is shown
    // by clearing the window to it, which needs no shader: so is the first
    // frame of a splash on a plain ground, before the code that shows any
    // other has been built (in a later frame of one colour, where it shows
    // nothing new, once no warm-up is building it in the background).
    void present();
    // Told by whoever draws the frame: whether it is all `colour`.
    void setFrameColour(bool oneColour, Color4B colour) { _oneColour = oneColour, _frameColour = colour; }
    // The frame's pixels, RGBA, top row first.
    bool readFrame(std::vector<unsigned char>& rgba) const;
    bool saveFramePNG(const std::string& path) const;

    // A software rasterizer builds machine code for each kind of drawing the
    // first time a context draws it, which stalls that frame (by 100 ms and
    // more for the first of a process with an empty shader cache). It keeps
    // the code in its on-disk shader cache, which all contexts of the
    // process share: so a second context, like the view's, on a thread of
    // its own, draws each kind once where no frame waits for it, and the
    // view's own first draw of each then finds it built. That thread shows
    // a frame like the view's in a hidden window of its own, as present()
    // does, then runs `draw` once with the frame bound; `draw` gives up
    // early once `stopping()` says so (the view stops the warm-up). False
    // when no second context can be made, or when this view has run its
    // warm-up already.
    using WarmUpDrawing = std::function<void(int frameWidth, int frameHeight, const std::function<bool()>& stopping)>;
    bool warmUpInBackground(WarmUpDrawing draw);
    // From warmUpInBackground() until its thread has drawn all and let go
    // of its context.
    bool isWarmingUp() const;
    // Stops the warm-up at its next kind of drawing, waits for its thread
    // and closes its context and window (done by present() once the thread
    // has ended, and when the view goes). Main thread only.
    void stopWarmUp();

    SDL_Window* getWindow() const { return _window; }

private:
    // The frame's framebuffer and what shows it, in the context current
    // when they were made.
    struct Frame {
        unsigned framebuffer = 0, colorTexture = 0;
        unsigned blitProgram = 0, blitBuffer = 0;
    };
    static bool makeFrame(Frame& frame, int width, int height);
    static void deleteFrame(Frame& frame);
    // Draws the frame into the viewport set.
    static void blit(const Frame& frame);
    // The context's attributes, set before a window and its context are made.
    static void setWindowAttributes();

    std::string _viewName;
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    int _frameWidth = 0, _frameHeight = 0;
    Frame _frame;
    std::unique_ptr<BackgroundWarmUp> _warmUp;
    bool _warmedUp = false;  // the warm-up has been started once
    bool _oneColour = false;
    Color4B _frameColour;
    bool _blitBuilt = false;  // the frame has been shown through the blit once
    int _presents = 0;
    Size _designSize;
    ResolutionPolicy _policy = ResolutionPolicy::ShowAll;
    float _scale = 1;
    Vec2 _viewportOrigin;
};

}  // namespace hz
