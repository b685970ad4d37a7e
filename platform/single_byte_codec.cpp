/*
 * Converts between UTF-16 and code pages where each byte is one character. The constructor inverts
 * the 256-entry decode table into one indexed by UTF-16 unit, and both directions then work by
 * lookup, with a shortcut for ASCII blocks. Nothing changes after construction, and one unit
 * always matches one byte, so an index in the input is also the index in the output.
 */
#include "platform/single_byte_codec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace cantrel {

namespace {

class SingleByteCodePage final : public TextCodec {
  public:
    SingleByteCodePage(std::string name, const ByteCharacters& decode)
        : name_(std::move(name)), decode_(decode) {
        encode_.fill(-1);
        // Going upwards and filling only free slots lets the lowest byte win: if 0x20 and 0xA0
        // both decode to a space, a space encodes as 0x20.
        for (int byte = 0; byte < 256; ++byte) {
            const char16_t c = decode_[byte];
            if (c != kNoCharacter && encode_[c] < 0) {
                encode_[c] = static_cast<int16_t>(byte);
            }
        }
        // A single differing byte below 0x80 turns the shortcut off for the whole page, since the
        // block tests look only at ranges, not at the table.
        asciiIsAscii_ = true;
        for (int byte = 0; byte < 0x80; ++byte) {
            asciiIsAscii_ = asciiIsAscii_ && decode_[byte] == byte && encode_[byte] == byte;
        }
    }

    const std::string& Name() const override { return name_; }

    // Lyrics are mostly ASCII, which nearly every page keeps as it is: a
    // run of eight such bytes (or characters) is copied across at once, and
    // only the others are looked up one by one.
    std::u16string Decode(std::string_view bytes) const override {
        std::u16string text(bytes.size(), u'\0');
        std::size_t k = 0;
        while (k < bytes.size()) {
            std::uint64_t word = 0;
            if (asciiIsAscii_ && k + 8 <= bytes.size() &&
                (std::memcpy(&word, bytes.data() + k, 8), word & 0x8080808080808080ULL) == 0) {
                for (std::size_t j = 0; j < 8; ++j) {
                    text[k + j] = static_cast<unsigned char>(bytes[k + j]);
                }
                k += 8;
                continue;
            }
            // At most eight go through the table before the shortcut is tried again.
            const std::size_t stop = std::min(bytes.size(), k + 8);
            for (; k < stop; ++k) {
                text[k] = decode_[static_cast<unsigned char>(bytes[k])];
            }
        }
        return text;
    }

    bool Encode(std::u16string_view text, std::string& out,
                UnencodableCharacter& problem) const override {
        const std::size_t start = out.size();
        out.resize(start + text.size());
        char* bytes = out.data() + start;
        std::size_t k = 0;
        while (k < text.size()) {
            std::uint64_t words[2] = {0, 0};
            // Sixteen bytes are eight units; the mask leaves zero only if each is below 0x80.
            // U+00E9 leaves 0x80, so its block goes through the table.
            if (asciiIsAscii_ && k + 8 <= text.size() &&
                (std::memcpy(words, text.data() + k, 16),
                 (words[0] | words[1]) & 0xFF80FF80FF80FF80ULL) == 0) {
                for (std::size_t j = 0; j < 8; ++j) {
                    bytes[k + j] = static_cast<char>(text[k + j]);
                }
                k += 8;
                continue;
            }
            const std::size_t stop = std::min(text.size(), k + 8);
            for (; k < stop; ++k) {
                const int16_t byte = encode_[text[k]];
                if (byte < 0) {
                    // Drops the unfilled tail: `out` keeps its earlier contents and the k bytes
                    // encoded before the problem.
                    out.resize(start + k);
                    problem = {k, CharacterAt(text, k)};
                    return false;
                }
                bytes[k] = static_cast<char>(byte);
            }
        }
        return true;
    }

  private:
    std::string name_;
    ByteCharacters decode_{};
    // -1 means no byte; 0 is a valid one.
    std::array<int16_t, 65536> encode_{};
    bool asciiIsAscii_ = false;  // bytes below 0x80 are the same characters
};

}  // namespace

std::unique_ptr<TextCodec> MakeSingleByteCodec(std::string name, const ByteCharacters& decode) {
    return std::make_unique<SingleByteCodePage>(std::move(name), decode);
}

char32_t CharacterAt(std::u16string_view text, std::size_t index) {
    const char16_t unit = text[index];
    // A surrogate pair is joined: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A lone
    // surrogate is returned unchanged.
    if ((unit & 0xFC00) == 0xD800 && index + 1 < text.size() &&
        (text[index + 1] & 0xFC00) == 0xDC00) {
        return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
               (text[index + 1] - 0xDC00);
    }
    return unit;
}

}  // namespace cantrel
