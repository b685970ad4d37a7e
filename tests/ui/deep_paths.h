#pragma once

#include <string>

#include "support/temp_folder.h"

namespace cantrel::testing {

// A name inside `folder` whose full path is exactly `length` characters and
// ends in "/leaf", reached through several nested folders of at most 40
// characters each: the whole path is long, while every single name stays
// ordinary, as in a real music library. TempFolder::Write makes the folders.
inline std::string DeepName(const TempFolder& folder, std::size_t length, const std::string& leaf) {
    constexpr std::size_t kLongestFolder = 40;
    const std::size_t base = folder.Path().string().size() + 1;  // with its slash
    std::string name;
    for (int level = 1; base + name.size() + leaf.size() < length; ++level) {
        // What the folders still have to fill, each followed by a slash.
        const std::size_t room = length - base - name.size() - leaf.size();
        std::size_t size = room - 1;
        if (size > kLongestFolder) {
            // Never leave a rest too short for one more folder and its slash.
            size = room - 1 - kLongestFolder >= 2 ? kLongestFolder : kLongestFolder / 2;
        }
        std::string folderName = "level" + std::to_string(level) + "-";
        folderName.resize(size, static_cast<char>('a' + level % 26));
        name += folderName + "/";
    }
    return name + leaf;
}

}  // namespace cantrel::testing
