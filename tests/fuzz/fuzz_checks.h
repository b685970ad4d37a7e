#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

// What the fuzz targets share: a failed property stops the run with a message,
// so the fuzzer keeps the input that broke it. The properties read lines and
// tags with the small readers below, written from the rules the program
// documents (core/line_walk.h, core/time_tag.h) and not with the program's
// own: a fault in its reading would otherwise be the property's fault too,
// and never show.
namespace cantrel::fuzz {

inline void Require(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", property);
        std::abort();
    }
}

// Lines as the matcher sees them: separated by CR LF, where a lone CR or LF
// is part of its line; the last line may have no line end, and a text that
// ends with one has no empty line after it (nor has an empty text any line).
inline std::vector<std::u16string_view> SplitCrLf(std::u16string_view text) {
    std::vector<std::u16string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find(u"\r\n", start);
        if (end == std::u16string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Whether `text` starts with a tag as the program writes it: "[mm:ss.xx]",
// ASCII digits where "m", "s" and "x" stand, the seconds below sixty.
inline bool IsWellFormedTag(std::u16string_view text) {
    constexpr std::u16string_view kShape = u"[dd:dd.dd]";
    if (text.size() < kShape.size()) {
        return false;
    }
    for (std::size_t k = 0; k < kShape.size(); ++k) {
        const bool fits =
            kShape[k] == u'd' ? text[k] >= u'0' && text[k] <= u'9' : text[k] == kShape[k];
        if (!fits) {
            return false;
        }
    }
    return text[4] < u'6';  // the tens of the seconds
}

inline std::u16string Latin1(std::string_view bytes) {
    return std::u16string(bytes.begin(), bytes.end());
}

}  // namespace cantrel::fuzz
