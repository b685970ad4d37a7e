#pragma once

#include <string>
#include <string_view>

namespace cantrel {

// Paths as text, taken apart at the last "/" without the cost of a
// filesystem::path: batches take apart thousands of them.

// "song.lrc" of "/music/song.lrc"; the whole text when it holds no "/".
inline std::string_view NameOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// "/music" of "/music/song.lrc"; "." when there is no "/", "/" for the root.
inline std::string FolderOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        return ".";
    }
    return slash == 0 ? "/" : std::string(path.substr(0, slash));
}

// A path as messages show it.
inline std::string Quoted(std::string_view path) {
    std::string quoted = "\"";
    quoted.append(path);
    return quoted + "\"";
}

}  // namespace cantrel
