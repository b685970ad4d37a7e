/*
 * Recognises the names of open descriptors by their text alone, without asking the file system,
 * and gives the descriptor's number.
 */
#include "platform/stream_names.h"

#include <charconv>
#include <filesystem>
#include <string>

namespace cantrel {

std::optional<int> StreamDescriptor(std::string_view path) {
#ifdef _WIN32
    (void)path;
    return std::nullopt;
#else
    // "/dev//stdout" and "/dev/fd/../stdout" are the same names.
    const std::string name = std::filesystem::path(path).lexically_normal().string();
    if (name == "/dev/stdout") {
        return 1;
    }
    if (name == "/dev/stderr") {
        return 2;
    }
    for (std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
        if (!name.starts_with(folder) || name.size() == folder.size()) {
            continue;
        }
        int number = -1;
        const char* first = name.data() + folder.size();
        const char* last = name.data() + name.size();
        const auto [end, error] = std::from_chars(first, last, number);
        // The whole rest must be a number: "/dev/fd/3" gives 3, while "3x" stops early, "-1"
        // parses but is negative, and a number too large for an int sets the error.
        if (error == std::errc() && end == last && number >= 0) {
            return number;
        }
    }
    return std::nullopt;
#endif
}

}  // namespace cantrel
