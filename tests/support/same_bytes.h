#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace cantrel::testing {

// Compares long outputs by where they first differ: printed whole they would
// drown the message, and GoogleTest's diff of two long strings takes minutes.
inline ::testing::AssertionResult SameBytes(std::string_view actual, std::string_view expected) {
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    const std::size_t at = static_cast<std::size_t>(
        std::mismatch(actual.begin(), actual.begin() + std::min(actual.size(), expected.size()),
                      expected.begin())
            .first -
        actual.begin());
    const std::size_t from = at < 40 ? 0 : at - 40;
    return ::testing::AssertionFailure()
           << "the bytes differ at " << at << " (sizes " << actual.size() << " and "
           << expected.size() << ")\n  actual:   ..." << actual.substr(from, 80)
           << "\n  expected: ..." << expected.substr(from, 80);
}

}  // namespace cantrel::testing
