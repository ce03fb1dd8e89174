// Splits a text into lines: at explicit newlines, and where a line would grow
// wider than the limit. Latin text breaks after spaces, Japanese between any
// two characters, though never before closing punctuation (。、」 and the
// like) nor after opening punctuation. A word wider than the whole line is
// cut where it overflows.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace hz {

struct TextLine {
    // Characters [begin, end) of the text, without the spaces that end a
    // line and without the newline.
    std::size_t begin = 0, end = 0;
    float width = 0;
};

// `advances` holds the width of each character of `text`; a `maxWidth` of 0
// or less breaks only at newlines. An empty text has no lines.
std::vector<TextLine> breakLines(std::u32string_view text, std::span<const float> advances, float maxWidth);

// Spaces hang past the end of a line and disappear where a line wraps.
bool isBreakingSpace(char32_t c);

}  // namespace hz
