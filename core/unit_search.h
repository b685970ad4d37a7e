#pragma once

#include <bit>
#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cantrel {

// Index of the first `unit` at or after `from` in `text`, or npos.
//
// Song texts are searched for line ends and tag brackets many times over, and
// the standard library looks at one UTF-16 unit at a time; eight at once
// makes those searches a small part of a song's cost instead of a large one.
inline std::size_t FindUnit(std::u16string_view text, char16_t unit, std::size_t from = 0) {
    const std::size_t size = text.size();
    std::size_t k = from;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(static_cast<short>(unit));
    for (; k + 8 <= size; k += 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + k));
        const int hits = _mm_movemask_epi8(_mm_cmpeq_epi16(block, wanted));
        if (hits != 0) {
            // Two mask bits a unit: the lowest set bit's half is the index.
            return k + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(hits))) / 2;
        }
    }
#endif
    for (; k < size; ++k) {
        if (text[k] == unit) {
            return k;
        }
    }
    return std::u16string_view::npos;
}

}  // namespace cantrel
