// Whole files in and out, for tests that lay out folders of their own.
#pragma once

#include <cstddef>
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

// `depth` JSON objects nested in one another around `inner`: with 50,000 of
// them, the text that ran an unbounded reader out of stack.
inline std::string nestedObjects(std::size_t depth, const std::string& inner = "1") {
    std::string text;
    text.reserve(depth * 6 + inner.size());
    for (std::size_t i = 0; i < depth; ++i) text += "{\"a\":";
    return text + inner + std::string(depth, '}');
}

}  // namespace hz::test
