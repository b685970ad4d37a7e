#include "platform/wine_registry.h"

#include <cstdlib>
#include <unordered_map>
#include <utility>

#include "platform/files.h"
#include "platform/path_text.h"
#include "platform/unicode_text.h"

namespace cantrel {

namespace {

constexpr std::string_view kHeader = "WINE REGISTRY Version 2";
constexpr std::string_view kClassesKey = "Software\\Classes";

std::string Folded(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) {
        c = AsciiLower(c);
    }
    return folded;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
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

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

void SkipBlanks(std::string_view& in) {
    while (!in.empty() && IsBlank(in.front())) {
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

// The text split at LF, with the CR of a CR LF line end dropped.
class Lines {
  public:
    explicit Lines(std::string_view text) : text_(text) {}

    bool Next(std::string_view& line) {
        if (pos_ >= text_.size()) {
            return false;
        }
        std::size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos) {
            end = text_.size();
        }
        line = text_.substr(pos_, end - pos_);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        pos_ = end + 1;
        return true;
    }

    std::size_t Position() const { return pos_; }
    void Rewind(std::size_t pos) { pos_ = pos; }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// The one-letter escapes and the control characters they stand for.
constexpr std::string_view kControlLetters = "abefnrtv";
constexpr char16_t kControlUnits[] = {0x07, 0x08, 0x1B, 0x0C, 0x0A, 0x0D, 0x09, 0x0B};

// Reads escaped text up to an unescaped `terminator`, which is consumed.
// Escapes give UTF-16 code units (\x takes up to four hex digits, so a
// character beyond the BMP is a pair of them); other bytes are UTF-8. False
// when the line ends first.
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

std::string Utf8WithNul(const std::u16string& text) {
    std::string bytes = ToUtf8(text);
    bytes += '\0';
    return bytes;
}

// Text types are stored as UTF-16; the ANSI call hands them out as UTF-8 here.
bool IsTextType(std::uint32_t type) {
    return type == kRegSz || type == kRegExpandSz || type == kRegMultiSz;
}

// Reads comma-separated bytes that may go on over lines ending in "\".
bool ConsumeHexBytes(std::string_view in, Lines& lines, std::string& bytes) {
    for (;;) {
        SkipBlanks(in);
        if (in.empty()) {
            return true;
        }
        if (in.front() == '\\' && OnlyBlanks(in.substr(1))) {
            if (!lines.Next(in)) {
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

// Reads what follows the "=" of a value line.
bool ConsumeValueData(std::string_view in, Lines& lines, WineRegValue& value) {
    std::u16string text;
    std::uint32_t type = 0;
    if (Consume(in, "\"")) {
        if (!ConsumeEscaped(in, '"', text) || !OnlyBlanks(in)) {
            return false;
        }
        value.type = kRegSz;
        value.data = Utf8WithNul(text);
        return true;
    }
    if (Consume(in, "str(")) {
        if (!ConsumeHex(in, 8, type) || !Consume(in, "):\"") || !ConsumeEscaped(in, '"', text) ||
            !OnlyBlanks(in)) {
            return false;
        }
        value.type = type;
        value.data = Utf8WithNul(text);
        return true;
    }
    if (Consume(in, "dword:")) {
        std::uint32_t number = 0;
        if (!ConsumeHex(in, 8, number) || !OnlyBlanks(in)) {
            return false;
        }
        value.type = kRegDword;
        value.data.clear();
        for (int shift = 0; shift < 32; shift += 8) {
            value.data += static_cast<char>((number >> shift) & 0xFF);
        }
        return true;
    }
    if (Consume(in, "hex:")) {
        type = kRegBinary;
    } else if (!Consume(in, "hex(") || !ConsumeHex(in, 8, type) || !Consume(in, "):")) {
        return false;
    }
    std::string bytes;
    if (!ConsumeHexBytes(in, lines, bytes)) {
        return false;
    }
    value.type = type;
    if (IsTextType(type)) {
        std::u16string units;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           static_cast<unsigned char>(bytes[i + 1]) << 8);
        }
        value.data = ToUtf8(units);
    } else {
        value.data = std::move(bytes);
    }
    return true;
}

// Reads a value line: "name"=data or @=data.
bool ConsumeValue(std::string_view in, Lines& lines, WineRegValue& value) {
    std::u16string name;
    if (Consume(in, "\"")) {
        if (!ConsumeEscaped(in, '"', name)) {
            return false;
        }
    } else if (!Consume(in, "@")) {
        return false;
    }
    SkipBlanks(in);
    if (!Consume(in, "=")) {
        return false;
    }
    SkipBlanks(in);
    value.name = ToUtf8(name);
    return ConsumeValueData(in, lines, value);
}

// Where the values of each key are while parsing, by folded name.
struct KeyIndex {
    std::unordered_map<std::string, std::size_t> values;
};

}  // namespace

std::vector<WineRegKey> ParseWineRegistry(std::string_view text) {
    std::vector<WineRegKey> keys;
    std::vector<KeyIndex> indexes;
    std::unordered_map<std::string, std::size_t> keyIndex;

    Lines lines(text);
    std::string_view line;
    if (!lines.Next(line)) {
        return keys;
    }
    Consume(line, "\xEF\xBB\xBF");
    if (!Consume(line, kHeader) || !OnlyBlanks(line)) {
        return keys;
    }

    std::size_t current = 0;
    bool inKey = false;
    while (lines.Next(line)) {
        SkipBlanks(line);
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
        if (Consume(line, "[")) {
            // The timestamp after the bracket is of no use here.
            std::u16string name;
            inKey = ConsumeEscaped(line, ']', name);
            if (!inKey) {
                continue;
            }
            std::string utf8 = ToUtf8(name);
            auto [found, added] = keyIndex.emplace(Folded(utf8), keys.size());
            if (added) {
                keys.push_back(WineRegKey{std::move(utf8), {}});
                indexes.emplace_back();
            }
            current = found->second;
            continue;
        }
        // A value that fails to read gives back any lines it took as its
        // continuation, so a broken value never swallows the next key.
        std::size_t after = lines.Position();
        WineRegValue value;
        if (!ConsumeValue(line, lines, value)) {
            lines.Rewind(after);
            continue;
        }
        if (!inKey) {
            continue;
        }
        WineRegKey& key = keys[current];
        auto [found, added] =
            indexes[current].values.emplace(Folded(value.name), key.values.size());
        if (added) {
            key.values.push_back(std::move(value));
        } else {
            key.values[found->second] = std::move(value);
        }
    }
    return keys;
}

const WineRegKey* FindWineKey(const std::vector<WineRegKey>& keys, std::string_view name) {
    for (const WineRegKey& key : keys) {
        if (SameName(key.name, name)) {
            return &key;
        }
    }
    return nullptr;
}

const WineRegValue* FindWineValue(const WineRegKey& key, std::string_view name) {
    for (const WineRegValue& value : key.values) {
        if (SameName(value.name, name)) {
            return &value;
        }
    }
    return nullptr;
}

bool WineKeyExists(const std::vector<WineRegKey>& keys, std::string_view name) {
    for (const WineRegKey& key : keys) {
        std::string_view candidate = key.name;
        if (SameName(candidate, name) ||
            (candidate.size() > name.size() && candidate[name.size()] == '\\' &&
             SameName(candidate.substr(0, name.size()), name))) {
            return true;
        }
    }
    return false;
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

WineRegistry::WineRegistry(std::filesystem::path prefix) : prefix_(std::move(prefix)) {}

RegStatus WineRegistry::Open(RegHandle root, const std::string& subKey, RegHandle& key) {
    key = 0;
    if (root != kHkeyClassesRoot) {
        return kErrorInvalidHandle;
    }
    std::string name(kClassesKey);
    if (!subKey.empty()) {
        name += '\\';
        name += subKey;
    }
    for (const char* file : {"user.reg", "system.reg"}) {
        std::string text;
        std::string error;
        if (!ReadWholeFile((prefix_ / file).string(), text, error)) {
            continue;
        }
        std::vector<WineRegKey> keys = ParseWineRegistry(text);
        if (!WineKeyExists(keys, name)) {
            continue;
        }
        const WineRegKey* found = FindWineKey(keys, name);
        key = nextHandle_++;
        open_[key] = found != nullptr ? *found : WineRegKey{name, {}};
        return kErrorSuccess;
    }
    return kErrorFileNotFound;
}

RegStatus WineRegistry::Query(RegHandle key, const std::string& valueName, std::uint32_t& type,
                              std::uint8_t* data, std::uint32_t& size) {
    auto open = open_.find(key);
    if (open == open_.end()) {
        return kErrorInvalidHandle;
    }
    const WineRegValue* value = FindWineValue(open->second, valueName);
    if (value == nullptr) {
        return kErrorFileNotFound;
    }
    type = value->type;
    if (value->data.size() > UINT32_MAX) {
        return kErrorMoreData;
    }
    const auto needed = static_cast<std::uint32_t>(value->data.size());
    if (data != nullptr) {
        if (size < needed) {
            size = needed;
            return kErrorMoreData;
        }
        value->data.copy(reinterpret_cast<char*>(data), needed);
    }
    size = needed;
    return kErrorSuccess;
}

RegStatus WineRegistry::Close(RegHandle key) {
    return open_.erase(key) == 1 ? kErrorSuccess : kErrorInvalidHandle;
}

}  // namespace cantrel
