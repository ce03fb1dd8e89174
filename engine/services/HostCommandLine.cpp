/*
 * Takes a non-empty HZ_PACKAGE_DIR, else follows /proc/self/exe, so /x/bin/game gives
 * /x/content/package; if that fails, the path is relative to the working directory.
 */
#include "services/HostCommandLine.h"

#include <cstdlib>
#include <filesystem>

namespace hz {

std::string packageDirBesideProgram() {
    if (const char* dir = std::getenv("HZ_PACKAGE_DIR"); dir && *dir) return dir;
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "content/package";
    return (program.parent_path().parent_path() / "content" / "package").string();
}

}  // namespace hz
