/*
 * Cuts the program's name off a raw command line by position alone, so the rest reaches UTF-8
 * unsplit, and points standard output at the parent's console when it leads nowhere.
 */
#include "platform/windows/command_line.h"

#include <cstdio>

#include "platform/windows/wide_text.h"

namespace cantrel {

namespace {

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

}  // namespace

std::string ArgumentsText(std::wstring_view commandLine) {
    std::size_t at = 0;
    if (!commandLine.empty() && commandLine.front() == L'"') {
        const std::size_t close = commandLine.find(L'"', 1);
        // In `"a b.exe" x` the closing quote is at 8, so the scan goes on from 9. A quote that is
        // never closed makes the whole line the name.
        at = close == std::wstring_view::npos ? commandLine.size() : close + 1;
    } else {
        while (at < commandLine.size() && !IsBlank(commandLine[at])) {
            ++at;
        }
    }
    while (at < commandLine.size() && IsBlank(commandLine[at])) {
        ++at;
    }
    return Utf8(commandLine.substr(at));
}

std::string ProcessArgumentsText() {
    return ArgumentsText(GetCommandLineW());
}

void UseParentConsoleForOutput() {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output != nullptr && output != INVALID_HANDLE_VALUE) {
        return;
    }
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
    }
}

}  // namespace cantrel
