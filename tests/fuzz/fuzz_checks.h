#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/line_walk.h"
#include "core/time_tag.h"

// What the fuzz targets share: a failed property stops the run with a message,
// so the fuzzer keeps the input that broke it.
namespace cantrel::fuzz {

inline void Require(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", property);
        std::abort();
    }
}

// Lines as the matcher sees them: separated by CR LF, the last one possibly
// without.
inline std::vector<std::u16string_view> SplitCrLf(std::u16string_view text) {
    std::vector<std::u16string_view> lines;
    LineWalk walk(text, LineEnds::kCrLf);
    while (!walk.AtEnd()) {
        lines.push_back(walk.Next().text);
    }
    return lines;
}

// "[mm:ss.xx]" with digits, seconds below sixty: a tag as the program writes
// it.
inline bool IsWellFormedTag(std::u16string_view text) {
    const std::optional<TagTime> tag = ReadWellFormedTag(text);
    return tag && tag->seconds < 60;
}

inline std::u16string Latin1(std::string_view bytes) {
    return std::u16string(bytes.begin(), bytes.end());
}

}  // namespace cantrel::fuzz
