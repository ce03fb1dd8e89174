// Drives the real game with no window: a virtual clock, touches at design
// points, pictures on demand. Loads finish between frames, so the same
// commands always give the same run. playtest is a thin shell around it and
// the journeys play the whole game through it.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/Geometry.h"
#include "services/Host.h"

class AppDelegate;

namespace playtest {

struct DriverOptions {
    hz::HostOptions host;
    std::string startTime = "2026-01-05 09:00:00";  // UTC
    std::string backendUrl;                         // a running game service; empty: the game embeds one
    // Draws and shows every frame as the window does, so that frame times can
    // be measured; otherwise a frame is drawn only for a shot.
    bool drawEachFrame = false;
    // Runs frames as the window does, for measuring them: 60 a second of real
    // time, with background work (decoding, requests) going on beside them
    // instead of finishing between them. Runs then no longer repeat exactly.
    bool paced = false;
};

class Driver {
public:
    explicit Driver(DriverOptions options);
    ~Driver();

    // Launches the game; false (with `error()`) when it cannot start.
    bool start();
    const std::string& error() const { return _error; }
    const std::string& dataDir() const { return _options.host.dataDir; }

    void frames(int count);
    // Runs after every frame, whoever asked for it (a benchmark counting them).
    void setFrameObserver(std::function<void()> observer) { _frameObserver = std::move(observer); }
    // Draws and shows every frame from now on, or only for shots.
    void setDrawEachFrame(bool drawn) { _options.drawEachFrame = drawn; }
    // The wall time of the last frame's step (and drawing, when every frame
    // is drawn), without the wait for background work that follows it when
    // frames are not paced; and the game thread's processor time in it.
    double lastFrameSeconds() const { return _lastFrameSeconds; }
    double lastFrameCpuSeconds() const { return _lastFrameCpuSeconds; }
    void down(hz::Vec2 point);
    void move(hz::Vec2 point);
    void up(hz::Vec2 point);
    void tap(hz::Vec2 point);
    // Moves the wall clock of the device (and of the embedded service).
    void skip(double seconds);
    void background();
    void foreground();
    bool shot(const std::string& path);

    // The visible nodes and the statistics, as JSON objects.
    std::string treeJson();
    std::string statsJson();

    // One command line in, one line of JSON out.
    std::string execute(const std::string& line);

    std::uint64_t frameCount() const;
    // Visible nodes whose text contains `text` (for the journeys).
    bool showsText(const std::string& text);
    // A visible button that takes a tap at `point` is there.
    bool takesTapAt(hz::Vec2 point);

private:
    void settle();

    DriverOptions _options;
    std::unique_ptr<hz::ManualClock> _clock;
    std::unique_ptr<hz::Host> _host;
    std::unique_ptr<AppDelegate> _app;
    std::string _error;
    double _lastFrameSeconds = 0;
    double _lastFrameCpuSeconds = 0;
    std::chrono::steady_clock::time_point _nextFrame;
    std::function<void()> _frameObserver;
};

// The one line of JSON that reports a failure.
std::string failure(const std::string& error);

// "2026-01-05 09:00:00" (UTC) to seconds since the epoch; false when malformed.
bool parseUtc(const std::string& text, double& seconds);

}  // namespace playtest
