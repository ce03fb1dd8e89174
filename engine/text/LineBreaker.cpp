#include "text/LineBreaker.h"

namespace hz {
namespace {

// Punctuation and small kana that must not begin a line.
constexpr std::u32string_view kNoBreakBefore =
    U",.!?:;)]}、。，．・：；？！゛゜ヽヾゝゞ々ー’”）〕］｝〉》」』】〙〗〟…‥〜～"
    U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ｡､｣ｧｨｩｪｫｬｭｮｯｰ";
// Opening brackets and quotes that must not end a line.
constexpr std::u32string_view kNoBreakAfter = U"([{（〔［｛〈《「『【〘〖〝‘“｢";

// Scripts written without spaces, where a line may end between any two characters.
bool breaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Whether a new line may start at `text[i]` (i > 0).
bool mayBreakBefore(std::u32string_view text, std::size_t i) {
    char32_t previous = text[i - 1], c = text[i];
    if (isBreakingSpace(c) || kNoBreakBefore.find(c) != std::u32string_view::npos) return false;
    if (kNoBreakAfter.find(previous) != std::u32string_view::npos) return false;
    return isBreakingSpace(previous) || breaksAnywhere(previous) || breaksAnywhere(c);
}

}  // namespace

bool isBreakingSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; }

std::vector<TextLine> breakLines(std::u32string_view text, std::span<const float> advances, float maxWidth) {
    std::vector<TextLine> lines;
    if (text.empty()) return lines;

    const auto close = [&](std::size_t begin, std::size_t end) {
        while (end > begin && isBreakingSpace(text[end - 1])) --end;
        float width = 0;
        for (std::size_t k = begin; k < end; ++k) width += advances[k];
        lines.push_back({begin, end, width});
    };

    constexpr std::size_t kNone = std::u32string_view::npos;
    std::size_t lineStart = 0, lastBreak = kNone;
    float x = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c == U'\n') {
            close(lineStart, i);
            lineStart = i + 1, lastBreak = kNone, x = 0;
            continue;
        }
        if (i > lineStart && mayBreakBefore(text, i)) lastBreak = i;
        if (maxWidth > 0 && i > lineStart && !isBreakingSpace(c) && x + advances[i] > maxWidth) {
            std::size_t breakAt = lastBreak != kNone ? lastBreak : i;
            close(lineStart, breakAt);
            // No break falls before a space, so the new line starts with ink.
            lineStart = breakAt, lastBreak = kNone, x = 0;
            for (std::size_t k = lineStart; k < i; ++k) x += advances[k];
        }
        x += advances[i];
    }
    close(lineStart, text.size());
    return lines;
}

}  // namespace hz
