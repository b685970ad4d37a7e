#include "platform/code_page.h"

#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/utf8_codec.h"

namespace cantrel {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter OpenConverter(const std::string& name) {
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name.c_str(), &status));
    if (U_FAILURE(status)) {
        return nullptr;
    }
    return converter;
}

char32_t CharacterAt(std::u16string_view text, std::size_t index) {
    char16_t unit = text[index];
    if (U16_IS_LEAD(unit) && index + 1 < text.size() && U16_IS_TRAIL(text[index + 1])) {
        return static_cast<char32_t>(U16_GET_SUPPLEMENTARY(unit, text[index + 1]));
    }
    return unit;
}

// A one-byte code page as two tables built once from ICU: every byte maps to
// one character and back, so a file read and written again comes back byte for
// byte, even in the five places windows-1252 leaves undefined.
class SingleByteCodePage final : public TextCodec {
  public:
    SingleByteCodePage(std::string name, UConverter* converter) : name_(std::move(name)) {
        encode_.fill(-1);
        for (int byte = 0; byte < 256; ++byte) {
            char in = static_cast<char>(byte);
            UChar out[4];
            UErrorCode status = U_ZERO_ERROR;
            ucnv_reset(converter);
            ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                                &status);
            int32_t n = ucnv_toUChars(converter, out, 4, &in, 1, &status);
            char16_t c = (U_SUCCESS(status) && n == 1) ? out[0] : kReplacement;
            decode_[byte] = c;
            if (c != kReplacement && encode_[c] < 0) {
                encode_[c] = static_cast<int16_t>(byte);
            }
        }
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
    std::array<char16_t, 256> decode_{};
    std::array<int16_t, 65536> encode_{};
    bool asciiIsAscii_ = false;  // bytes below 0x80 are the same characters
};

// Multi-byte code pages (Shift-JIS, GBK, Big5...) go through ICU directly. A
// converter is opened per call, so one codec can serve several threads.
class MultiByteCodePage final : public TextCodec {
  public:
    explicit MultiByteCodePage(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const override { return name_; }

    std::u16string Decode(std::string_view bytes) const override {
        Converter converter = OpenConverter(name_);
        std::u16string text(2 * bytes.size() + 1, u'\0');
        const char* source = bytes.data();
        UChar* target = reinterpret_cast<UChar*>(text.data());
        UErrorCode status = U_ZERO_ERROR;
        ucnv_toUnicode(converter.get(), &target, target + text.size(), &source,
                       source + bytes.size(), nullptr, true, &status);
        text.resize(static_cast<std::size_t>(target - reinterpret_cast<UChar*>(text.data())));
        return text;
    }

    bool Encode(std::u16string_view text, std::string& out,
                UnencodableCharacter& problem) const override {
        Converter converter = OpenConverter(name_);
        UErrorCode status = U_ZERO_ERROR;
        ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                              &status);
        const std::size_t maxBytes = static_cast<std::size_t>(ucnv_getMaxCharSize(converter.get()));
        std::size_t begin = out.size();
        out.resize(begin + text.size() * maxBytes + 16);
        const UChar* source = reinterpret_cast<const UChar*>(text.data());
        const UChar* sourceStart = source;
        char* target = out.data() + begin;
        ucnv_fromUnicode(converter.get(), &target, out.data() + out.size(), &source,
                         source + text.size(), nullptr, true, &status);
        out.resize(static_cast<std::size_t>(target - out.data()));
        if (U_FAILURE(status)) {
            // The converter has consumed the offending character; step back to it.
            std::size_t index = static_cast<std::size_t>(source - sourceStart);
            index = index > 0 ? index - 1 : 0;
            if (index > 0 && U16_IS_TRAIL(text[index]) && U16_IS_LEAD(text[index - 1])) {
                --index;
            }
            problem = {index, CharacterAt(text, index)};
            return false;
        }
        return true;
    }

  private:
    std::string name_;
};

}  // namespace

std::unique_ptr<TextCodec> OpenCodePage(const std::string& name, std::string& error) {
    Converter converter = OpenConverter(name);
    if (!converter) {
        error = "Unknown code page \"" + name + "\".";
        return nullptr;
    }
    if (ucnv_getMaxCharSize(converter.get()) == 1) {
        return std::make_unique<SingleByteCodePage>(name, converter.get());
    }
    if (ucnv_getType(converter.get()) == UCNV_UTF8) {
        return MakeUtf8Codec();
    }
    return std::make_unique<MultiByteCodePage>(name);
}

}  // namespace cantrel
