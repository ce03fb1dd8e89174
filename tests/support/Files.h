// Whole files in and out, for tests that lay out folders of their own.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace hz::test {

// Writes `bytes` to `path`, making its folders.
inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The bytes of `path`; empty when it cannot be read.
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace hz::test
