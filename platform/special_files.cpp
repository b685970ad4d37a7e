/*
 * Turns the file type found behind a path into a noun phrase for a message, or none.
 */
#include "platform/special_files.h"

#include <filesystem>

#include "platform/native_path.h"

namespace cantrel {

std::optional<std::string> DescribeSpecialFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // With an error code passed in, a failed lookup comes back as a type instead of throwing, and
    // ends in the default case.
    switch (fs::status(PathFromUtf8(path), ec).type()) {
        case fs::file_type::directory:
            return "a folder";
        case fs::file_type::fifo:
            return "a named pipe";
        case fs::file_type::socket:
            return "a socket";
        case fs::file_type::character:
        case fs::file_type::block:
            return "a device";
        default:
            return std::nullopt;
    }
}

}  // namespace cantrel
