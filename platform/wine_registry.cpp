#include "platform/wine_registry.h"

#include <algorithm>
#include <cstdlib>

#include "platform/files.h"
#include "platform/path_text.h"
#include "platform/unicode_text.h"

namespace cantrel {

namespace {

constexpr std::string_view kHeader = "WINE REGISTRY Version 2";
constexpr std::uint32_t kRegSz = 1;  // REG_SZ

bool SameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

void SkipBlanks(std::string_view& in) {
    while (!in.empty() && (in.front() == ' ' || in.front() == '\t')) {
        in.remove_prefix(1);
    }
}

bool OnlyBlanks(std::string_view in) {
    SkipBlanks(in);
    return in.empty();
}

bool Consume(std::string_view& in, std::string_view prefix) {
    if (in.substr(0, prefix.size()) != prefix) {
        return false;
    }
    in.remove_prefix(prefix.size());
    return true;
}

// Reads up to `maxDigits` hex digits as a number; false when there is none.
bool ConsumeHex(std::string_view& in, std::size_t maxDigits, std::uint32_t& value) {
    std::size_t count = 0;
    value = 0;
    while (count < maxDigits && count < in.size() && HexDigit(in[count]) >= 0) {
        value = value << 4 | static_cast<std::uint32_t>(HexDigit(in[count]));
        ++count;
    }
    in.remove_prefix(count);
    return count > 0;
}

// Takes the first line off `text`: lines end at LF, and the CR of a CR LF
// line end is dropped.
bool NextLine(std::string_view& text, std::string_view& line) {
    if (text.empty()) {
        return false;
    }
    const std::size_t end = std::min(text.find('\n'), text.size());
    line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return true;
}

// The one-letter escapes and the control characters they stand for.
constexpr std::string_view kControlLetters = "abefnrtv";
constexpr char16_t kControlUnits[] = {0x07, 0x08, 0x1B, 0x0C, 0x0A, 0x0D, 0x09, 0x0B};

// Reads escaped text up to an unescaped `terminator`, which is consumed.
// Wine writes its files in ASCII: escapes give UTF-16 code units (\x takes
// up to four hex digits, so a character beyond the BMP is a pair of them,
// and octal up to three digits); other bytes are taken as UTF-8. False when
// the line ends first.
bool ConsumeEscaped(std::string_view& in, char terminator, std::u16string& out) {
    std::string raw;  // UTF-8 bytes waiting to be decoded
    auto flush = [&] {
        out += FromUtf8(raw);
        raw.clear();
    };
    while (!in.empty()) {
        char c = in.front();
        in.remove_prefix(1);
        if (c == terminator) {
            flush();
            return true;
        }
        if (c != '\\') {
            raw += c;
            continue;
        }
        if (in.empty()) {
            return false;
        }
        char e = in.front();
        in.remove_prefix(1);
        char16_t unit = 0;
        std::uint32_t value = 0;
        if (std::size_t letter = kControlLetters.find(e); letter != std::string_view::npos) {
            unit = kControlUnits[letter];
        } else if (e == 'x') {
            if (!ConsumeHex(in, 4, value)) {
                raw += 'x';
                continue;
            }
            unit = static_cast<char16_t>(value);
        } else if (e >= '0' && e <= '7') {
            value = static_cast<std::uint32_t>(e - '0');
            for (int i = 0; i < 2 && !in.empty() && in.front() >= '0' && in.front() <= '7'; ++i) {
                value = value * 8 + static_cast<std::uint32_t>(in.front() - '0');
                in.remove_prefix(1);
            }
            unit = static_cast<char16_t>(value);
        } else {
            // "\\", "\"", "\]" and any other escaped byte stand for themselves.
            raw += e;
            continue;
        }
        flush();
        out += unit;
    }
    return false;
}

// Reads comma-separated bytes that go on over the lines of `following`
// while a line ends in "\".
bool ConsumeHexBytes(std::string_view in, std::string_view following, std::string& bytes) {
    for (;;) {
        SkipBlanks(in);
        if (in.empty()) {
            return true;
        }
        if (in.front() == '\\' && OnlyBlanks(in.substr(1))) {
            if (!NextLine(following, in)) {
                return true;
            }
            continue;
        }
        std::uint32_t byte = 0;
        if (!ConsumeHex(in, 2, byte)) {
            return false;
        }
        bytes += static_cast<char>(byte);
        SkipBlanks(in);
        if (!in.empty() && in.front() == ',') {
            in.remove_prefix(1);
        } else if (!in.empty() && in.front() != '\\') {
            return false;
        }
    }
}

// Reads what follows the "=" of a value line into `value`, which is nothing
// for types other than text and numbers. False, leaving `value` as it was,
// when the data cannot be read, so a damaged line hides no earlier one.
bool ConsumeData(std::string_view in, std::string_view following, std::optional<RegValue>& value) {
    std::uint32_t type = kRegSz;
    const bool typedText = Consume(in, "str(");
    if (typedText && (!ConsumeHex(in, 8, type) || !Consume(in, "):\""))) {
        return false;
    }
    if (typedText || Consume(in, "\"")) {
        std::u16string text;
        if (!ConsumeEscaped(in, '"', text) || !OnlyBlanks(in)) {
            return false;
        }
        value = type == kRegSz ? std::optional<RegValue>(ToUtf8(text)) : std::nullopt;
        return true;
    }
    if (Consume(in, "dword:")) {
        std::uint32_t number = 0;
        if (!ConsumeHex(in, 8, number) || !OnlyBlanks(in)) {
            return false;
        }
        value = static_cast<std::int32_t>(number);
        return true;
    }
    type = 0;
    if (!Consume(in, "hex:") &&
        (!Consume(in, "hex(") || !ConsumeHex(in, 8, type) || !Consume(in, "):"))) {
        return false;
    }
    std::string bytes;
    if (!ConsumeHexBytes(in, following, bytes)) {
        return false;
    }
    value = std::nullopt;
    if (type == kRegSz) {
        // Wine writes a REG_SZ this way when it was stored without its NUL:
        // UTF-16, least significant byte first.
        std::u16string units;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           static_cast<unsigned char>(bytes[i + 1]) << 8);
        }
        value = ToUtf8(units);
    }
    return true;
}

}  // namespace

WineRegLookup FindWineRegValue(std::string_view text, std::string_view key,
                               std::string_view valueName) {
    WineRegLookup found;
    std::string_view line;
    if (!NextLine(text, line)) {
        return found;
    }
    Consume(line, "\xEF\xBB\xBF");
    if (!Consume(line, kHeader) || !OnlyBlanks(line)) {
        return found;
    }
    bool inKey = false;
    while (NextLine(text, line)) {
        SkipBlanks(line);
        std::u16string name;
        if (Consume(line, "[")) {
            // The timestamp after the bracket is of no use here.
            inKey = false;
            if (ConsumeEscaped(line, ']', name)) {
                const std::string keyName = ToUtf8(name);
                inKey = SameName(keyName, key);
                const bool below = keyName.size() > key.size() && keyName[key.size()] == '\\' &&
                                   SameName(keyName.substr(0, key.size()), key);
                found.keyExists = found.keyExists || inKey || below;
            }
            continue;
        }
        // Only a value line starts with a quote or "@": the lines a long value
        // goes on over hold hex digits, commas and "\", and comments start
        // with ";" or "#".
        if (!inKey ||
            !(Consume(line, "@") || (Consume(line, "\"") && ConsumeEscaped(line, '"', name)))) {
            continue;
        }
        SkipBlanks(line);
        if (Consume(line, "=") && SameName(ToUtf8(name), valueName)) {
            SkipBlanks(line);
            ConsumeData(line, text, found.value);
        }
    }
    return found;
}

std::optional<std::filesystem::path> WinePrefixFrom(const char* winePrefix, const char* home) {
    if (winePrefix != nullptr && *winePrefix != '\0') {
        return std::filesystem::path(winePrefix);
    }
    if (home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".wine";
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> WinePrefixFromEnvironment() {
    return WinePrefixFrom(std::getenv("WINEPREFIX"), std::getenv("HOME"));
}

// HKEY_CLASSES_ROOT is the only root there is to ask for.
std::optional<RegValue> WineRegistry::Read(RegRoot, const std::string& subKey,
                                           const std::string& valueName) {
    const std::string key = subKey.empty() ? "Software\\Classes" : "Software\\Classes\\" + subKey;
    for (const char* file : {"user.reg", "system.reg"}) {
        const Result<std::string> text = ReadWholeFile((prefix_ / file).string());
        if (!text) {
            continue;
        }
        const WineRegLookup found = FindWineRegValue(text.Value(), key, valueName);
        if (found.keyExists) {
            return found.value;
        }
    }
    return std::nullopt;
}

}  // namespace cantrel
