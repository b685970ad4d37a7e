/*
 * Opens a code page through ICU and picks the codec that serves it. A page with one byte per
 * character is turned into a table of 256 characters, UTF-8 goes to its own codec, and the rest
 * get a codec that calls ICU for each text. Converters are held by a closing pointer, so they are
 * released on every return.
 */
#include "platform/code_page.h"

#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/single_byte_codec.h"
#include "platform/utf8_codec.h"

namespace cantrel {

namespace {

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter OpenConverter(const std::string& name) {
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name.c_str(), &status));
    // ICU's warnings do not count as failures here, so a name that opens with a warning is still
    // accepted.
    if (U_FAILURE(status)) {
        return nullptr;
    }
    return converter;
}

// The character of each byte, through ICU.
ByteCharacters ByteCharactersOf(UConverter* converter) {
    ByteCharacters decode{};
    for (int byte = 0; byte < 256; ++byte) {
        char in = static_cast<char>(byte);
        UChar out[4];
        UErrorCode status = U_ZERO_ERROR;
        ucnv_reset(converter);
        // With the stop callback a byte that has no mapping fails, where ICU's default would yield
        // a substitute character that looks like a real one.
        ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        int32_t n = ucnv_toUChars(converter, out, 4, &in, 1, &status);
        // Exactly one UTF-16 unit is accepted; a byte that gives none, several or an error is
        // marked as having no character.
        decode[byte] = (U_SUCCESS(status) && n == 1) ? out[0] : kNoCharacter;
    }
    return decode;
}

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
        // The true argument marks the end of the input, so a multi-byte character cut off at the
        // end is not held back for a later call. ICU's default callback substitutes malformed
        // bytes and goes on.
        ucnv_toUnicode(converter.get(), &target, target + text.size(), &source,
                       source + bytes.size(), nullptr, true, &status);
        // ICU has moved target past the last unit it wrote, so the distance from the start is the
        // decoded length.
        text.resize(static_cast<std::size_t>(target - reinterpret_cast<UChar*>(text.data())));
        return text;
    }

    bool Encode(std::u16string_view text, std::string& out,
                UnencodableCharacter& problem) const override {
        Converter converter = OpenConverter(name_);
        UErrorCode status = U_ZERO_ERROR;
        // ICU's default would write a substitute for a character the page lacks; stopping is what
        // lets the caller learn of it.
        ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                              &status);
        const std::size_t maxBytes = static_cast<std::size_t>(ucnv_getMaxCharSize(converter.get()));
        std::size_t begin = out.size();
        // Room for the worst case behind what out already holds, plus some slack: 3 units at 2
        // bytes each add 22 bytes.
        out.resize(begin + text.size() * maxBytes + 16);
        const UChar* source = reinterpret_cast<const UChar*>(text.data());
        const UChar* sourceStart = source;
        char* target = out.data() + begin;
        ucnv_fromUnicode(converter.get(), &target, out.data() + out.size(), &source,
                         source + text.size(), nullptr, true, &status);
        // Cuts the unused room off before the status is looked at, so this happens on failure too.
        out.resize(static_cast<std::size_t>(target - out.data()));
        if (U_FAILURE(status)) {
            // The converter has consumed the offending character; step back to it.
            std::size_t index = static_cast<std::size_t>(source - sourceStart);
            index = index > 0 ? index - 1 : 0;
            // For an "a" followed by a surrogate pair, a stop after the pair leaves index 3; one
            // step back gives 2, the trail half, and this gives 1, where the character starts.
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

Result<std::unique_ptr<TextCodec>> OpenCodePage(const std::string& name) {
    // This converter proves that the name is known and answers the questions below; it is closed
    // on return, and no codec keeps it.
    Converter converter = OpenConverter(name);
    if (!converter) {
        return Result<std::unique_ptr<TextCodec>>::Failed("Unknown code page \"" + name + "\".");
    }
    if (ucnv_getMaxCharSize(converter.get()) == 1) {
        return MakeSingleByteCodec(name, ByteCharactersOf(converter.get()));
    }
    if (ucnv_getType(converter.get()) == UCNV_UTF8) {
        return MakeUtf8Codec();
    }
    return std::make_unique<MultiByteCodePage>(name);
}

}  // namespace cantrel
