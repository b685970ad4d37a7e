/*
 * Settles which code page name to use and tests whether an opened codec leaves ASCII text
 * unchanged in both directions.
 */
#include <cstdlib>

#include "platform/code_page.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace cantrel {

bool KeepsAscii(const TextCodec& codec) {
    std::string bytes = "\r\n";
    for (char c = ' '; c <= '~'; ++c) {
        bytes += c;
    }
    // Widening each byte to one UTF-16 unit of the same value gives the text an ASCII-keeping page
    // must decode to.
    const std::u16string text(bytes.begin(), bytes.end());
    std::string encoded;
    UnencodableCharacter problem;
    return codec.Decode(bytes) == text && codec.Encode(text, encoded, problem) && encoded == bytes;
}

std::string ChooseCodePageName(const std::optional<std::string>& explicitChoice) {
    // An empty choice counts as none, as does an empty environment variable below.
    if (explicitChoice && !explicitChoice->empty()) {
        return *explicitChoice;
    }
    if (const char* fromEnvironment = std::getenv("CANTREL_CODEPAGE");
        fromEnvironment != nullptr && *fromEnvironment != '\0') {
        return fromEnvironment;
    }
#ifdef _WIN32
    return "windows-" + std::to_string(GetACP());
#else
    return "windows-1252";
#endif
}

}  // namespace cantrel
