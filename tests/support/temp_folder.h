#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/native_path.h"

namespace cantrel::testing {

// A fresh folder under the system's temporary folder, removed with everything
// in it when the test ends.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Writes `bytes` to a file in the folder and returns its full path.
    std::string Write(const std::string& name, std::string_view bytes) const;
    std::string PathOf(const std::string& name) const {
        return Utf8FromPath(path_ / PathFromUtf8(name));
    }

  private:
    std::filesystem::path path_;
};

std::string ReadBytes(const std::string& path);

// The names of everything in the folder, sorted: what a test expects to be
// left beside a file after a write, a failure or a clean-up.
inline std::vector<std::string> NamesIn(const TempFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace cantrel::testing
