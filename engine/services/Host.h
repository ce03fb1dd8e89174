// What the phone's operating system does for the game: it prepares the
// folders and the screen, starts the application object, feeds it time and
// touches, and sends it to the background and back. The window, playtest and
// the tests all run the game through this one class.
#pragma once

#include <string>

#include "core/Geometry.h"

namespace hz {

class Application;

struct HostOptions {
    std::string dataDir;     // the writable (and library-caches) folder
    std::string packageDir;  // what the application carries
    int frameWidth = 640;
    int frameHeight = 1136;
};

class Host {
public:
    explicit Host(HostOptions options);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Prepares the folders and starts `app`. False when the launch failed.
    bool launch(Application& app);

    // One frame of game time, unless the loop is stopped (in the background).
    void stepFrame();
    // Draws the current frame; false when it is the last one again.
    bool render();

    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return _background; }

    // A touch at a design point.
    enum class TouchPhase { Down, Move, Up };
    void touch(TouchPhase phase, Vec2 designPoint);

    // The desktop: a window, 60 steps a second of wall time, the mouse as the
    // finger, until the window is closed. Returns the exit status.
    int runWindowLoop();

    const HostOptions& options() const { return _options; }

private:
    HostOptions _options;
    Application* _app = nullptr;
    bool _background = false;
};

// The default data folder: $XDG_DATA_HOME/hibazaka, else ~/.local/share/hibazaka.
std::string defaultDataDir();

}  // namespace hz
