// A director with an offscreen view of the phone's frame and a clock that
// moves only when the test steps it. One per test; the director is reset
// after each.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/Clock.h"
#include "scene/Director.h"
#include "scene/Scene.h"

namespace hz::test {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs `scene` and steps once so that it is the running scene.
    Scene* runScene(Scene* scene = nullptr);
    void stepFrames(int frames);
    void stepSeconds(float seconds) { stepFrames(int(seconds * 60 + 0.5f)); }

    // One touch at design point (x, y), each followed by one frame.
    void touchDown(float x, float y);
    void touchMove(float x, float y);
    void touchUp(float x, float y);
    void tap(float x, float y) {
        touchDown(x, y);
        touchUp(x, y);
    }

    std::unique_ptr<ManualClock> clock;
};

// The folder of the built content package, or empty when not built.
std::string contentPackagePath();

// While it lives, the game's files are the built content: the package, and
// the served archives standing in for the downloaded ones. Textures and
// cached entries are dropped when it ends.
class BuiltContent {
public:
    BuiltContent();
    ~BuiltContent();
    BuiltContent(const BuiltContent&) = delete;
    BuiltContent& operator=(const BuiltContent&) = delete;
    // False when the content has not been built (the paths are left alone).
    bool available() const { return _available; }

private:
    bool _available = false;
    std::string _oldPackage, _oldWritable;
};

}  // namespace hz::test
