#pragma once

#include <string>
#include <string_view>

namespace cantrel {

// Paths as text, taken apart at the last "/" without the cost of a
// filesystem::path: batches take apart thousands of them. On Windows "\"
// separates names too, and is what users type.

inline std::size_t LastSeparator(std::string_view path) {
#ifdef _WIN32
    return path.find_last_of("/\\");
#else
    return path.rfind('/');
#endif
}

// "song.lrc" of "/music/song.lrc"; the whole text when it holds no "/".
inline std::string_view NameOf(std::string_view path) {
    const std::size_t slash = LastSeparator(path);
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// "/music" of "/music/song.lrc"; "." when there is no "/", "/" for the root.
// On Windows the root of a drive keeps its separator ("C:\"), since "C:"
// alone names the drive's current folder.
inline std::string FolderOf(std::string_view path) {
    const std::size_t slash = LastSeparator(path);
    if (slash == std::string_view::npos) {
        return ".";
    }
#ifdef _WIN32
    if (slash == 2 && path[1] == ':') {
        return std::string(path.substr(0, 3));
    }
#endif
    return slash == 0 ? std::string(path.substr(0, 1)) : std::string(path.substr(0, slash));
}

// "a/b" from "a" and "b", as the file system library joins them.
inline std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (name.empty()) {
        return path;
    }
    if (!path.empty() && LastSeparator(path) != path.size() - 1) {
        path += '/';
    }
    path.append(name);
    return path;
}

// ASCII letters only: file-name extensions and registry names compare so
// whatever the locale says.
inline char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The extension of the path's name, dot included, lower-cased: ".kas" of
// "Song.KAS". A name that only starts with a dot (".kas") has none.
inline std::string ExtensionOf(std::string_view path) {
    const std::string_view name = NameOf(path);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || name == "..") {
        return {};
    }
    std::string extension(name.substr(dot));
    for (char& c : extension) {
        c = AsciiLower(c);
    }
    return extension;
}

// A path as messages show it.
inline std::string Quoted(std::string_view path) {
    std::string quoted = "\"";
    quoted.append(path);
    return quoted + "\"";
}

}  // namespace cantrel
