/*
 * Brings the arguments and the standard streams to UTF-8 on Windows, keeping the console's former
 * code page for an exit handler to restore.
 */
#include "cli/windows/console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "platform/unicode_text.h"

namespace cantrel {

namespace {

// Zero while there is nothing to restore.
UINT previousOutputPage = 0;

void RestoreConsolePage() {
    if (previousOutputPage != 0) {
        SetConsoleOutputCP(previousOutputPage);
    }
}

bool IsConsole(DWORD stream) {
    DWORD mode = 0;
    // The call fails for a pipe or a file, which tells a redirected stream from a console.
    return GetConsoleMode(GetStdHandle(stream), &mode) != 0;
}

}  // namespace

std::vector<std::string> Utf8Arguments(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int k = 0; k < argc; ++k) {
        const std::wstring_view wide(argv[k]);
        // wchar_t has 16 bits on Windows, so the same units can be viewed as char16_t.
        arguments.push_back(ToUtf8(
            std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size())));
    }
    return arguments;
}

void PrepareStandardStreams() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    if (IsConsole(STD_OUTPUT_HANDLE) || IsConsole(STD_ERROR_HANDLE)) {
        previousOutputPage = GetConsoleOutputCP();
        if (previousOutputPage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
            std::atexit(RestoreConsolePage);
        } else {
            previousOutputPage = 0;
        }
    }
}

}  // namespace cantrel
