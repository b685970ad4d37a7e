#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/native_path.h"
#include "support/kas_bytes.h"
#include "support/temp_folder.h"

namespace cantrel {
namespace {

namespace fs = std::filesystem;

// Large songs, so that each one's output is a while in the making: its
// temporary stands while the bytes are built and written.
constexpr int kSongs = 6;
constexpr int kLines = 200000;
const std::string kOld = "corrected by hand";

// Ctrl+C reaches the programs of a console. Wine gives a program one only
// when it runs on a terminal, so scripts/test-windows runs this test under a
// pseudo-terminal and says so through CANTREL_CONSOLE_TESTS; elsewhere there
// is no console to press Ctrl+C in.
bool HasConsole() {
    return std::getenv("CANTREL_CONSOLE_TESTS") != nullptr;
}

// Whether every output is either the old file or a whole new one, and how
// many are new; no temporary may be left.
struct Outputs {
    int old = 0;
    int written = 0;
    int broken = 0;
    int temporaries = 0;
};

Outputs Survey(const fs::path& library) {
    Outputs outputs;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(library)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".cantrel-tmp-") != std::string::npos) {
            ++outputs.temporaries;
        } else if (entry.path().extension() == ".lrc") {
            const std::string bytes = testing::ReadBytes(entry.path().string());
            if (bytes == kOld) {
                ++outputs.old;
            } else if (bytes.starts_with("[00:01.00]Aa one\r\n") && bytes.ends_with("last\r\n")) {
                ++outputs.written;
            } else {
                ++outputs.broken;
            }
        }
    }
    return outputs;
}

TEST(InterruptTest, CtrlCDuringABatchRemovesItsTemporariesAndEndsAsInterrupted) {
    if (!HasConsole()) {
        GTEST_SKIP() << "no console: run by scripts/test-windows under a pseudo-terminal";
    }
    testing::TempFolder folder;
    const std::string kas = testing::KasBytes({{1, "Aa"}, {2, "Bb"}});
    std::string lyrics = "Aa one\r\nBb two\r\n";
    for (int k = 0; k < kLines; ++k) {
        lyrics += "a line the timings never reach\r\n";
    }
    lyrics += "last\r\n";
    for (int k = 0; k < kSongs; ++k) {
        const std::string song = "lib/song" + std::to_string(k);
        folder.Write(song + ".KAS", kas);
        folder.Write(song + ".txt", lyrics);
        folder.Write(song + ".lrc", kOld);
    }
    const fs::path library = PathFromUtf8(folder.PathOf("lib"));
    std::wstring command = L"\"" + PathFromUtf8(std::string(CANTREL_BIN_DIR)).wstring() +
                           L"\\cantrel-cli.exe\" convert \"" + library.wstring() +
                           L"\" --overwrite --jobs 1";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process))
        << GetLastError();
    CloseHandle(process.hThread);

    // Pressed while an output is being written: its temporary is there.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Survey(library).temporaries == 0 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 0), WAIT_TIMEOUT)
        << "the batch ended before it could be interrupted";
    // The event goes to every program of the console; this one lets it pass,
    // to the end of its run: on a busy machine it may reach this program
    // only after the batch has ended.
    SetConsoleCtrlHandler(nullptr, TRUE);
    const bool sent = GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    const DWORD waited = WaitForSingleObject(process.hProcess, 30000);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    ASSERT_TRUE(sent) << GetLastError();
    ASSERT_EQ(waited, WAIT_OBJECT_0);

    // Ended as Ctrl+C ends a program, so a calling script sees it; what was
    // being written is gone, and every output is old or whole.
    EXPECT_EQ(exitCode, static_cast<DWORD>(STATUS_CONTROL_C_EXIT));
    const Outputs after = Survey(library);
    EXPECT_EQ(after.temporaries, 0);
    EXPECT_EQ(after.broken, 0);
    EXPECT_EQ(after.old + after.written, kSongs);
    EXPECT_GT(after.old, 0) << "the batch was not interrupted before its end";
}

}  // namespace
}  // namespace cantrel
