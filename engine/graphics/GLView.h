// The phone's screen: a window with an OpenGL ES 2 context, and a framebuffer
// of the phone's frame size (640 x 1136 pixels by default) that every frame
// is drawn into. The frame is then scaled sharply into the window, whatever
// its size, so shots and touches always speak in frame pixels.
#pragma once

#include <string>

#include "core/Geometry.h"
#include "core/Object.h"

struct SDL_Window;

namespace hz {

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

    // Binds the frame's framebuffer for drawing.
    void bindFrame();
    // Shows the frame in the window. A frame that is all one colour is shown
    // by clearing the window to it, which needs no shader: so is the first
    // frame of a splash on a plain ground, before the code that shows any
    // other has been built (in a later frame of one colour, where it shows
    // nothing new).
    void present();
    // Told by whoever draws the frame: whether it is all `colour`.
    void setFrameColour(bool oneColour, Color4B colour) { _oneColour = oneColour, _frameColour = colour; }
    // The frame's pixels, RGBA, top row first.
    bool readFrame(std::vector<unsigned char>& rgba) const;
    bool saveFramePNG(const std::string& path) const;

    SDL_Window* getWindow() const { return _window; }

private:
    bool createFramebuffer();
    // Draws the frame into the viewport set.
    void blit();

    std::string _viewName;
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    int _frameWidth = 0, _frameHeight = 0;
    unsigned _framebuffer = 0, _colorTexture = 0;
    unsigned _blitProgram = 0, _blitBuffer = 0;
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
