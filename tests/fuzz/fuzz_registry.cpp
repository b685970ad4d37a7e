// The Wine registry reader on arbitrary bytes: it never crashes, a name's
// ASCII case changes no answer, and keys and values written after the bytes,
// as Wine writes them, read back as written whatever came before.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "fuzz_checks.h"
#include "platform/unicode_text.h"
#include "platform/wine_registry.h"

using namespace cantrel;
using fuzz::Require;

namespace {

std::string Upper(std::string_view name) {
    std::string upper(name);
    for (char& c : upper) {
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return upper;
}

// Text in the file's ASCII form: everything beyond ASCII as hex, control
// characters in octal, both at full length so no digit after them is taken
// in; the quote, brackets and backslash escaped.
std::string Escaped(std::string_view utf8) {
    std::string out;
    for (char16_t unit : FromUtf8(utf8)) {
        char buffer[8];
        if (unit > 127) {
            std::snprintf(buffer, sizeof buffer, "\\x%04x", static_cast<unsigned>(unit));
            out += buffer;
        } else if (unit < 32) {
            std::snprintf(buffer, sizeof buffer, "\\%03o", static_cast<unsigned>(unit));
            out += buffer;
        } else {
            if (unit == '\\' || unit == '"' || unit == '[' || unit == ']') {
                out += '\\';
            }
            out += static_cast<char>(unit);
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    // The input as a whole file, asked for what the seeds hold.
    for (const char* name : {"", "Counter", "HexText", "After Long"}) {
        for (const char* key : {"Software\\Classes\\elkas\\shell\\open\\command",
                                "Software\\Classes\\kplay.settings"}) {
            const WineRegLookup found = FindWineRegValue(input, key, name);
            Require(FindWineRegValue(input, Upper(key), Upper(name)) == found,
                    "names compare without regard to ASCII case");
            Require(found.keyExists || !found.value, "a value has a key");
        }
    }

    // The input once more, now as the body of a file that goes on with keys
    // written as Wine writes them: the player's command, which the seeds
    // already hold, set to the input, and a key named by the input holding a
    // number under the input's name. Names and text are what Wine would
    // hold: the input's UTF-8 read as Unicode.
    const std::string command = "Software\\Classes\\elkas\\shell\\open\\command";
    const std::string name = ToUtf8(FromUtf8(input));
    const std::string key = "Software\\Classes\\" + name;
    const std::string text = "WINE REGISTRY Version 2\n" + input + "\n[" + Escaped(command) +
                             "] 1700000000\n@=\"" + Escaped(name) + "\"\n[" + Escaped(key) +
                             "]\n\"" + Escaped(name) + "\"=dword:0000002a\n";
    Require(FindWineRegValue(text, Upper(command), "") == WineRegLookup{true, RegValue(name)},
            "text reads back as written, over what came before");
    Require(FindWineRegValue(text, key, Upper(name)) == WineRegLookup{true, RegValue(42)},
            "a key and value named by any text read back");
    return 0;
}
