#include "platform/wine_paths.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "platform/path_text.h"

namespace cantrel {

namespace fs = std::filesystem;

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Drive letters are the 26 ASCII letters, whatever the locale says.
bool IsDriveLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Simple case folding, one character to one, as Windows compares file names:
// "Músicas" matches "MÚSICAS" but "Straße" does not match "STRASSE". Names
// that are not valid UTF-8 only match exactly.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    const auto* x = reinterpret_cast<const std::uint8_t*>(a.data());
    const auto* y = reinterpret_cast<const std::uint8_t*>(b.data());
    const auto xLength = static_cast<std::int64_t>(a.size());
    const auto yLength = static_cast<std::int64_t>(b.size());
    std::int64_t i = 0;
    std::int64_t j = 0;
    while (i < xLength && j < yLength) {
        UChar32 c;
        UChar32 d;
        U8_NEXT(x, i, xLength, c);
        U8_NEXT(y, j, yLength, d);
        if (c < 0 || d < 0 ||
            u_foldCase(c, U_FOLD_CASE_DEFAULT) != u_foldCase(d, U_FOLD_CASE_DEFAULT)) {
            return false;
        }
    }
    return i == xLength && j == yLength;
}

// The subfolder of `folder` that `name` reaches: the exact name when there is
// such a folder, else the one that matches without regard to case. When more
// than one does, the first in byte order is taken, so the answer never
// depends on the order the folder happens to list them in.
std::optional<std::string> MatchSubfolder(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    if (fs::is_directory(folder / name, ec)) {
        return name;
    }
    std::optional<std::string> match;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string candidate = it->path().filename().string();
        std::error_code ignored;
        if ((!match || candidate < *match) && SameIgnoringCase(candidate, name) &&
            fs::is_directory(it->path(), ignored)) {
            match = std::move(candidate);
        }
    }
    return match;
}

}  // namespace

std::optional<fs::path> MapWindowsFolder(const fs::path& winePrefix, std::string_view windowsPath) {
    // "C:name" is relative to a current folder on C: that is not known here,
    // and a NUL would cut the name short on its way to the system.
    if (windowsPath.size() < 2 || !IsDriveLetter(windowsPath[0]) || windowsPath[1] != ':' ||
        (windowsPath.size() > 2 && !IsSeparator(windowsPath[2])) ||
        windowsPath.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string drive{AsciiLower(windowsPath[0]), ':'};

    // Windows settles "." and ".." on the text before it looks at any folder.
    std::vector<std::string> names;
    std::string_view rest = windowsPath.substr(2);
    while (!rest.empty()) {
        std::size_t end = 0;
        while (end < rest.size() && !IsSeparator(rest[end])) {
            ++end;
        }
        std::string name(rest.substr(0, end));
        rest.remove_prefix(end < rest.size() ? end + 1 : end);
        if (name.empty() || name == ".") {
            continue;
        }
        if (name == "..") {
            if (!names.empty()) {
                names.pop_back();
            }
            continue;
        }
        names.push_back(std::move(name));
    }

    std::error_code ec;
    fs::path folder = fs::canonical(winePrefix / "dosdevices" / drive, ec);
    if (ec || !fs::is_directory(folder, ec)) {
        return std::nullopt;
    }
    for (const std::string& name : names) {
        std::optional<std::string> match = MatchSubfolder(folder, name);
        if (!match) {
            return std::nullopt;
        }
        folder /= *match;
    }
    return folder;
}

}  // namespace cantrel
