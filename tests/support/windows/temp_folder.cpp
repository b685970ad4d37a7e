/*
 * Gives a test its own randomly named folder, writes and reads files there byte for byte, and
 * removes the folder at the end. Names and paths are passed as UTF-8 and become native paths at
 * each file call, so non-ASCII names survive. The constructor sets path_ only after creating the
 * folder itself, and the destructor deletes whatever path_ names.
 */
#include <windows.h>

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "platform/native_path.h"
#include "support/temp_folder.h"

namespace cantrel::testing {

TempFolder::TempFolder() {
    std::random_device random;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate =
            base / ("cantrel-test-" + std::to_string(random()) + std::to_string(random()));
        std::error_code ec;
        // Also false when the name is already taken, so an existing folder is never adopted; the
        // next attempt draws new numbers.
        if (std::filesystem::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder() {
    // A test may have left read-only files, which Windows will not delete.
    std::error_code ec;
    // The error_code forms keep the destructor from throwing; an error ends the walk, and
    // remove_all is still tried.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    std::filesystem::remove_all(path_, ec);
}

std::string TempFolder::Write(const std::string& name, std::string_view bytes) const {
    std::filesystem::path file = path_ / PathFromUtf8(name);
    std::filesystem::create_directories(file.parent_path());
    // Text mode would turn each "\n" into "\r\n" on Windows.
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return Utf8FromPath(file);
}

std::string ReadBytes(const std::string& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(PathFromUtf8(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace cantrel::testing
