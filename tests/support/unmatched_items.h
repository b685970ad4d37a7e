#pragma once

#include <string>
#include <vector>

#include "core/unmatched_list.h"

namespace cantrel::testing {

// The list's items as the user sees them, for comparing with expected ones.
inline std::vector<std::u16string> ItemsOf(const UnmatchedList& list) {
    std::vector<std::u16string> items;
    list.ForEach([&items](std::u16string_view item) { items.emplace_back(item); });
    return items;
}

}  // namespace cantrel::testing
