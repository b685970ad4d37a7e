#include "platform/code_page.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/path_text.h"
#include "platform/single_byte_codec.h"
#include "platform/utf8_codec.h"

namespace cantrel {

namespace {

// The names the Linux build takes for the usual pages, as Windows numbers
// them. Names compare as ICU compares them: case, "-", "_" and blanks aside.
struct NamedPage {
    const char* name;
    UINT codePage;
};
constexpr NamedPage kNamedPages[] = {
    {"windows1250", 1250}, {"windows1251", 1251}, {"windows1252", 1252}, {"windows1253", 1253},
    {"windows1254", 1254}, {"windows1255", 1255}, {"windows1256", 1256}, {"windows1257", 1257},
    {"windows1258", 1258}, {"iso88591", 28591},   {"latin1", 28591},     {"iso88592", 28592},
    {"iso88593", 28593},   {"iso88594", 28594},   {"iso88595", 28595},   {"iso88596", 28596},
    {"iso88597", 28597},   {"iso88598", 28598},   {"iso88599", 28599},   {"iso885913", 28603},
    {"iso885915", 28605},  {"koi8r", 20866},      {"koi8u", 21866},      {"shiftjis", 932},
    {"sjis", 932},         {"gbk", 936},          {"gb2312", 936},       {"big5", 950},
    {"euckr", 51949},      {"utf8", CP_UTF8},     {"usascii", 20127},    {"ascii", 20127},
    {"windows874", 874},
};

std::string Folded(const std::string& name) {
    std::string folded;
    for (char c : name) {
        if (c != '-' && c != '_' && c != ' ') {
            folded += AsciiLower(c);
        }
    }
    return folded;
}

// "cp1252", "windows-1252" or "1252" for any page the system has.
bool NumberedPage(const std::string& folded, UINT& codePage) {
    std::string digits = folded;
    for (const char* prefix : {"windows", "cp", "ibm"}) {
        if (digits.starts_with(prefix)) {
            digits.erase(0, std::strlen(prefix));
            break;
        }
    }
    if (digits.empty() || digits.size() > 5 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    codePage = static_cast<UINT>(std::stoul(digits));
    return true;
}

bool PageFor(const std::string& name, UINT& codePage) {
    const std::string folded = Folded(name);
    for (const NamedPage& page : kNamedPages) {
        if (folded == page.name) {
            codePage = page.codePage;
            // EUC-KR has its own page only where the extra language support
            // is installed; 949 (Unified Hangul) is everywhere and reads
            // every EUC-KR text the same.
            if (codePage == 51949 && !IsValidCodePage(codePage)) {
                codePage = 949;
            }
            return true;
        }
    }
    CPINFO info{};
    return NumberedPage(folded, codePage) && IsValidCodePage(codePage) &&
           GetCPInfo(codePage, &info);
}

const wchar_t* AsWide(const char16_t* text) {
    return reinterpret_cast<const wchar_t*>(text);
}

// The character of each byte, from the system's own mapping.
ByteCharacters ByteCharactersOf(UINT codePage) {
    ByteCharacters decode{};
    for (int byte = 0; byte < 256; ++byte) {
        const char in = static_cast<char>(byte);
        wchar_t out[2] = {};
        const int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, &in, 1, out, 2);
        decode[byte] = n == 1 ? static_cast<char16_t>(out[0]) : kNoCharacter;
    }
    return decode;
}

// Multi-byte pages (Shift-JIS, GBK, Big5, EUC-KR...) through the system's
// calls; they keep no state, so one codec serves several threads.
class MultiByteCodePage final : public TextCodec {
  public:
    MultiByteCodePage(std::string name, UINT codePage) : name_(std::move(name)), page_(codePage) {}

    const std::string& Name() const override { return name_; }

    std::u16string Decode(std::string_view bytes) const override {
        if (bytes.empty()) {
            return {};
        }
        // Bytes the page does not define become U+FFFD (or the page's own
        // default character), never an error.
        std::u16string text(bytes.size(), u'\0');
        const int n = MultiByteToWideChar(page_, 0, bytes.data(), static_cast<int>(bytes.size()),
                                          reinterpret_cast<wchar_t*>(text.data()),
                                          static_cast<int>(text.size()));
        text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return text;
    }

    bool Encode(std::u16string_view text, std::string& out,
                UnencodableCharacter& problem) const override {
        if (text.empty()) {
            return true;
        }
        const std::size_t start = out.size();
        if (EncodeInto(text, out)) {
            return true;
        }
        // Something has no form in this page: find the first such character,
        // encoding what comes before it.
        out.resize(start);
        std::size_t k = 0;
        while (k < text.size()) {
            const char32_t c = CharacterAt(text, k);
            const std::size_t units = c > 0xFFFF ? 2 : 1;
            std::string one;
            if (!EncodeInto(text.substr(k, units), one)) {
                problem = {k, c};
                return false;
            }
            out += one;
            k += units;
        }
        return true;  // not reached: the whole text failed above
    }

  private:
    // Appends the encoded text; false when a character has no form in the
    // page (the system would have put its default character there).
    bool EncodeInto(std::u16string_view text, std::string& out) const {
        const int length = static_cast<int>(text.size());
        BOOL usedDefault = FALSE;
        const int needed = WideCharToMultiByte(page_, WC_NO_BEST_FIT_CHARS, AsWide(text.data()),
                                               length, nullptr, 0, nullptr, &usedDefault);
        if (needed <= 0 || usedDefault) {
            return false;
        }
        const std::size_t start = out.size();
        out.resize(start + static_cast<std::size_t>(needed));
        const int n = WideCharToMultiByte(page_, WC_NO_BEST_FIT_CHARS, AsWide(text.data()), length,
                                          out.data() + start, needed, nullptr, &usedDefault);
        if (n != needed || usedDefault) {
            out.resize(start);
            return false;
        }
        return true;
    }

    std::string name_;
    UINT page_;
};

}  // namespace

Result<std::unique_ptr<TextCodec>> OpenCodePage(const std::string& name) {
    UINT codePage = 0;
    if (!PageFor(name, codePage)) {
        return Result<std::unique_ptr<TextCodec>>::Failed("Unknown code page \"" + name + "\".");
    }
    if (codePage == CP_UTF8) {
        return MakeUtf8Codec();
    }
    CPINFO info{};
    if (GetCPInfo(codePage, &info) && info.MaxCharSize == 1) {
        return MakeSingleByteCodec(name, ByteCharactersOf(codePage));
    }
    return std::make_unique<MultiByteCodePage>(name, codePage);
}

}  // namespace cantrel
