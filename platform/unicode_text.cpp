/*
 * Converts between UTF-8 and UTF-16 and checks byte strings. NextUtf8Character is the one decoder:
 * FromUtf8 and IsValidUtf8 both loop over it, one replacing its failures and the other stopping at
 * the first, so they agree on what is malformed. In the other direction ToUtf8 joins surrogate
 * pairs, and ToUtf8Pieces cuts long text where ToUtf8 can treat each part alone.
 */
#include "platform/unicode_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace cantrel {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsLeadSurrogate(char16_t unit) {
    return (unit & 0xFC00) == 0xD800;
}

bool IsTrailSurrogate(char16_t unit) {
    return (unit & 0xFC00) == 0xDC00;
}

bool IsSurrogate(char32_t c) {
    return (c & 0xFFFFF800) == 0xD800;
}

// Picks the shortest form by range: U+00E9 gives C3 A9. Surrogates are not refused here, so the
// caller replaces them first.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // 0xD7C0 is 0xD800 less (0x10000 >> 10), which folds in the subtraction of 0x10000:
        // U+1F600 gives D83D DE00.
        out += static_cast<char16_t>(0xD7C0 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    }
}

}  // namespace

// Needs `index` below the length, since the first byte is read unchecked.
std::int32_t NextUtf8Character(std::string_view text, std::size_t& index) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t length = text.size();
    std::uint32_t c = bytes[index++];
    if (c < 0x80) {
        return static_cast<std::int32_t>(c);
    }
    // Takes one more byte when it lies in [low, high]; the ranges of the
    // second byte rule out overlong forms, surrogates and values past U+10FFFF.
    auto trail = [&](unsigned low, unsigned high) {
        if (index < length && bytes[index] >= low && bytes[index] <= high) {
            c = (c << 6) | (bytes[index++] & 0x3F);
            return true;
        }
        return false;
    };
    // Stays false for a first byte of 80 to C1 or F5 to FF, which begins no character; just that
    // byte is then skipped.
    bool complete = false;
    if (c >= 0xC2 && c <= 0xDF) {
        c &= 0x1F;
        complete = trail(0x80, 0xBF);
    } else if (c >= 0xE0 && c <= 0xEF) {
        // The bounds are chosen before `c` loses the lead-byte bits they test.
        const unsigned low = c == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = c == 0xED ? 0x9F : 0xBF;
        c &= 0x0F;
        // Stops at the first byte that does not fit and leaves it unread: E2 82 41 gives -1 after
        // two bytes, and the next call reads 'A'.
        complete = trail(low, high) && trail(0x80, 0xBF);
    } else if (c >= 0xF0 && c <= 0xF4) {
        const unsigned low = c == 0xF0 ? 0x90 : 0x80;
        const unsigned high = c == 0xF4 ? 0x8F : 0xBF;
        c &= 0x07;
        complete = trail(low, high) && trail(0x80, 0xBF) && trail(0x80, 0xBF);
    }
    return complete ? static_cast<std::int32_t>(c) : -1;
}

std::string ToUtf8(std::u16string_view text) {
    std::string result;
    result.reserve(text.size());
    const std::size_t length = text.size();
    for (std::size_t i = 0; i < length;) {
        char32_t c = text[i++];
        if (IsLeadSurrogate(static_cast<char16_t>(c)) && i < length && IsTrailSurrogate(text[i])) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
        } else if (IsSurrogate(c)) {
            c = kReplacement;  // half a pair has no UTF-8 form
        }
        AppendUtf8(result, c);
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
        if (end < text.size() && IsLeadSurrogate(text[end - 1])) {
            // This cannot empty the piece: one that ends before the text does starts out with
            // 65536 units.
            --end;
        }
        bytes = ToUtf8(text.substr(start, end - start));
        // The view holds only until `piece` returns, as the next round overwrites `bytes`.
        piece(bytes);
        start = end;
    }
}

std::u16string FromUtf8(std::string_view text) {
    std::u16string result;
    // Enough for the whole result: no sequence yields more units than it has bytes.
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::int32_t c = NextUtf8Character(text, i);
        AppendUtf16(result, c < 0 ? kReplacement : static_cast<char32_t>(c));
    }
    return result;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (NextUtf8Character(text, i) < 0) {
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
        // Copying avoids an unaligned read. Of 20 bytes, two words are tested here and four bytes
        // in the loop below.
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
