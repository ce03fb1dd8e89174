// The application object: the one object the platform creates at start-up.
// The engine calls it at four moments; the game derives from it.
#pragma once

namespace hz {

class Application {
public:
    virtual ~Application() = default;
    // Before the GL view exists: ask for the context's attributes.
    virtual void initGLContextAttrs() {}
    // Where everything begins; false means the launch failed.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
};

}  // namespace hz
