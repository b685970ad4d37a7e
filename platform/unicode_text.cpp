#include "platform/unicode_text.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace cantrel {

namespace {

constexpr UChar32 kReplacement = 0xFFFD;

}  // namespace

// ICU's macros take any integer type for offsets, so 64-bit offsets keep these
// working on texts beyond 2 GB.
std::string ToUtf8(std::u16string_view text) {
    std::string result;
    result.reserve(text.size());
    const int64_t length = static_cast<int64_t>(text.size());
    for (int64_t i = 0; i < length;) {
        UChar32 c;
        U16_NEXT(text.data(), i, length, c);
        if (U_IS_SURROGATE(c)) {
            c = kReplacement;
        }
        char buffer[4];
        int32_t n = 0;
        U8_APPEND_UNSAFE(buffer, n, c);
        result.append(buffer, static_cast<std::size_t>(n));
    }
    return result;
}

void ToUtf8Pieces(std::u16string_view text, const std::function<void(std::string_view)>& piece) {
    constexpr std::size_t kPiece = 1 << 16;
    std::string bytes;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = std::min(text.size(), start + kPiece);
        // A surrogate pair stays in one piece, or each half would become a
        // replacement character.
        if (end < text.size() && U16_IS_LEAD(text[end - 1])) {
            --end;
        }
        bytes = ToUtf8(text.substr(start, end - start));
        piece(bytes);
        start = end;
    }
}

std::u16string FromUtf8(std::string_view text) {
    std::u16string result;
    result.reserve(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int64_t length = static_cast<int64_t>(text.size());
    for (int64_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) {
            c = kReplacement;
        }
        char16_t buffer[2];
        int32_t n = 0;
        U16_APPEND_UNSAFE(buffer, n, c);
        result.append(buffer, static_cast<std::size_t>(n));
    }
    return result;
}

bool IsValidUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int64_t length = static_cast<int64_t>(text.size());
    for (int64_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) {
            return false;
        }
    }
    return true;
}

bool IsAscii(std::string_view bytes) {
    // Eight bytes at a time: any high bit set means a byte beyond ASCII.
    std::size_t k = 0;
    for (; k + 8 <= bytes.size(); k += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + k, 8);
        if ((word & 0x8080808080808080ULL) != 0) {
            return false;
        }
    }
    for (; k < bytes.size(); ++k) {
        if (static_cast<unsigned char>(bytes[k]) >= 0x80) {
            return false;
        }
    }
    return true;
}

}  // namespace cantrel
