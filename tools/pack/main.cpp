// pack: builds the game's content from the sources under content/.
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <exception>

#include "BuildSettings.h"
#include "Pack.h"

int main(int argc, char** argv) {
    CLI::App app{"Builds the game's content: package/, unpacked/ and served/"};
    pack::PackOptions options;
    // Set before the options are added: capture_default_str() copies the value held at that moment
    // into the help text, and it stays when --font-dir is not given.
    options.fontDir = "/usr/share/fonts/truetype/motoya-l-maruberi";
    options.password = build_settings::kArchivePassword;
    app.add_option("--content", options.content, "The content sources")->required()->check(CLI::ExistingDirectory);
    app.add_option("--out", options.out, "Where package/, unpacked/ and served/ go")->required();
    app.add_option("--font-dir", options.fontDir, "The folder of the font package")->capture_default_str();
    app.add_option("--jobs", options.jobs, "Rendering threads (0: one per core)");
    // Returns from main on --help or a bad command line, with the exit code CLI11 picks, so the
    // pack starts only after the options have parsed.
    CLI11_PARSE(app, argc, argv);
    try {
        pack::PackSummary summary = pack::runPack(options);
        fmt::print("pack: {} sheets; {} files and {} archives written, {} stale files removed\n", summary.sheets,
                   summary.filesWritten, summary.archivesWritten, summary.filesRemoved);
        return 0;
    } catch (const std::exception& error) {
        // Kept off stdout, and paired with status 1 so that a calling script sees the failure.
        fmt::print(stderr, "pack: {}\n", error.what());
        return 1;
    }
}
