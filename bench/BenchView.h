// The view the drawing benchmarks draw into, and the main they share.
#pragma once

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <fmt/format.h>

#include <cstdlib>

#include "graphics/GLView.h"
#include "scene/Director.h"

namespace bench {

// Opens an offscreen view (unless SDL_VIDEODRIVER names another) at the
// game's design size and hands it to the director; false when none opens.
inline bool openView() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    hz::GLView* view = hz::GLView::create("bench");
    if (!view) return false;
    view->setDesignResolutionSize(320, 568, hz::ResolutionPolicy::ShowAll);
    hz::Director::get().setOpenGLView(view);
    return true;
}

// Runs the program's benchmarks once `setUp` has built their world; when it
// cannot, says what could not be set up (`what`) with SDL's reason.
inline int runFrameBenchmarks(int argc, char** argv, bool (*setUp)(), const char* what) {
    benchmark::Initialize(&argc, argv);
    if (!setUp()) {
        fmt::print(stderr, "cannot set up {}: {}\n", what, SDL_GetError());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    fmt::print("the frame's budget is 16.7 ms\n");
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
