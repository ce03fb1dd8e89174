// The command line every main of the game shares: --data DIR, --frame WxH,
// --verbose.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "core/Log.h"
#include "services/Host.h"

namespace hz {

inline void addHostOptions(CLI::App& app, HostOptions& options) {
    options.dataDir = defaultDataDir();
    app.add_option("--data", options.dataDir, "folder of the saves and downloads");
    app.add_option_function<std::string>(
           "--frame",
           [&options](const std::string& text) {
               int width = 0, height = 0;
               if (std::sscanf(text.c_str(), "%dx%d", &width, &height) != 2 || width < 160 || height < 240 ||
                   width > 4096 || height > 4096)
                   throw CLI::ValidationError("--frame", "expects WxH in pixels, e.g. 640x1136");
               options.frameWidth = width;
               options.frameHeight = height;
           },
           "the phone's frame in pixels (default 640x1136)")
        ->type_name("WxH");
    app.add_flag_callback(
        "--verbose", [] { setVerboseLog(true); },
        "also print the details: the advertising and tracking calls, the sound library's probing");
}

// The content package built beside the program: <bin>/../content/package.
std::string packageDirBesideProgram();

}  // namespace hz
