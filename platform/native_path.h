#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace cantrel {

// Paths are UTF-8 text throughout the program. std::filesystem::path takes
// and gives narrow strings in the system's ANSI code page on Windows, which
// would garble any name outside it; through char8_t it speaks UTF-8 on every
// system, and on Linux these are plain copies of the bytes.
inline std::filesystem::path PathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(
        std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace cantrel
