/*
 * Runs a program through CreateProcessW, which takes one command line and one environment block
 * instead of arrays, so the arguments are quoted and joined and the variables merged first. The
 * child inherits handles to files that receive its output; once it has ended, the handles are
 * closed and the files read into a ProgramRun. The files in the TempFolder are removed when the
 * call returns, so both steps must come before that.
 */
#include <windows.h>

#include <cwchar>

#include "platform/native_path.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace cantrel::testing {

namespace {

std::wstring Wide(const std::string& utf8) {
    return PathFromUtf8(utf8).wstring();
}

// One argument quoted as the C runtime splits a command line back into
// argv: backslashes are literal except before a quote.
std::wstring Quoted(const std::wstring& argument) {
    // The quotes are added even where no space needs them, so an empty argument still arrives as
    // one, written "".
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            // Doubled backslashes stand for themselves and the odd one escapes the quote: one
            // backslash before a quote becomes three.
            quoted.append(2 * backslashes + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

HANDLE Inheritable(const std::string& path) {
    // TRUE marks the handle inheritable; without it the child could not use it as a standard
    // handle.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The current environment with `added` ("NAME=value") set on top, as the
// block CreateProcessW takes.
std::wstring EnvironmentWith(const std::vector<std::string>& added) {
    std::vector<std::wstring> variables;
    wchar_t* current = GetEnvironmentStringsW();
    for (const wchar_t* v = current; *v != L'\0'; v += std::wcslen(v) + 1) {
        variables.emplace_back(v);
    }
    FreeEnvironmentStringsW(current);
    for (const std::string& variable : added) {
        const std::wstring wide = Wide(variable);
        // The prefix keeps its "=", so "path=x" replaces "Path=..." (case is ignored) but leaves
        // "PATHEXT=..." alone. Each added entry must hold a "=": without one the prefix is empty
        // and matches every variable. Of two entries with the same name, the later wins.
        const std::wstring name = wide.substr(0, wide.find(L'=') + 1);
        std::erase_if(variables, [&](const std::wstring& v) {
            return _wcsnicmp(v.c_str(), name.c_str(), name.size()) == 0;
        });
        variables.push_back(wide);
    }
    std::wstring block;
    for (const std::wstring& v : variables) {
        block += v;
        block += L'\0';
    }
    // Each variable ends in a NUL and one more closes the block: A=1, NUL, B=2, NUL, NUL.
    return block + L'\0';
}

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment, const std::string& workFolder,
                      const std::string& stdoutTo) {
    TempFolder folder;
    const std::string outPath = folder.PathOf("out");
    const std::string errPath = folder.PathOf("err");
    // UTF-16 all the way, so non-ASCII arguments reach the program as typed.
    std::wstring commandLine = Quoted(Wide(program));
    for (const std::string& argument : arguments) {
        commandLine += L" " + Quoted(Wide(argument));
    }
    std::wstring block = EnvironmentWith(environment);

    ProgramRun run;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = Inheritable(stdoutTo.empty() ? outPath : stdoutTo);
    startup.hStdError = Inheritable(errPath);
    PROCESS_INFORMATION process{};
    const std::wstring wideFolder = Wide(workFolder);
    // With no application name given, the program is taken from the quoted start of the command
    // line. CreateProcessW may write into that buffer, hence data() on a string that is not const.
    // If the start fails, exitCode stays -1.
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                       CREATE_UNICODE_ENVIRONMENT, block.data(),
                       workFolder.empty() ? nullptr : wideFolder.c_str(), &startup, &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        run.exitCode = static_cast<int>(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    // The child had its own copies; these are the parent's, and left open they would keep the
    // TempFolder from deleting the files.
    CloseHandle(startup.hStdOutput);
    CloseHandle(startup.hStdError);
    run.out = ReadBytes(outPath);
    run.err = ReadBytes(errPath);
    return run;
}

}  // namespace cantrel::testing
