// The application object: sets up the screen, the files and the random
// generator at launch, starts the splash, and stands the game still while the
// phone's owner is away.
#pragma once

#include "services/Application.h"

class AppDelegate : public hz::Application {
public:
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
