#include "platform/windows/windows_registry.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>

#include "platform/native_path.h"
#include "platform/player_lyrics_folder.h"
#include "support/temp_folder.h"

namespace cantrel {
namespace {

// Keys are written where the player's installer writes them, into
// HKEY_CLASSES_ROOT; each test removes what it wrote.
class RegistryKey {
  public:
    explicit RegistryKey(const std::wstring& subKey) : path_(subKey) {
        EXPECT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key_, nullptr),
                  ERROR_SUCCESS);
    }
    ~RegistryKey() {
        RegCloseKey(key_);
        // The top key of the test, with everything below it.
        const std::wstring top = path_.substr(0, path_.find(L'\\'));
        RegDeleteTreeW(HKEY_CLASSES_ROOT, top.c_str());
    }
    void SetText(const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ) {
        ASSERT_EQ(RegSetValueExW(key_, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                                 static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }
    void SetNumber(const wchar_t* name, DWORD number) {
        ASSERT_EQ(RegSetValueExW(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                                 sizeof number),
                  ERROR_SUCCESS);
    }

  private:
    std::wstring path_;
    HKEY key_ = nullptr;
};

TEST(WindowsRegistryTest, ReadsTextAndNumbersFromTheRealRegistry) {
    RegistryKey key(L"CantrelTestKey\\Sub");
    key.SetText(nullptr, L"default \u00e9\u4e2d");
    key.SetText(L"Plain", L"C:\\Program Files\\Player");
    key.SetNumber(L"Count", 0xFFFFFFFE);
    key.SetText(L"Expand", L"%SystemRoot%", REG_EXPAND_SZ);
    WindowsRegistry registry;
    struct Case {
        const char* value;
        RegValue expected;
    };
    const Case cases[] = {
        {"", std::string("default \xC3\xA9\xE4\xB8\xAD")},
        {"Plain", std::string("C:\\Program Files\\Player")},
        {"plain", std::string("C:\\Program Files\\Player")},  // names ignore case
        {"Count", std::int32_t{-2}},
        {"Expand", std::string()},  // only REG_SZ and REG_DWORD are read
        {"Missing", std::string()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetRegValue(registry, kHkeyClassesRoot, "CantrelTestKey\\Sub", c.value),
                  c.expected)
            << c.value;
    }
    EXPECT_EQ(GetRegValue(registry, kHkeyClassesRoot, "CantrelTestKey\\Nowhere", "Plain"),
              RegValue(std::string()));
}

TEST(WindowsRegistryTest, TextSizesCountUtf8BytesAndTooSmallBuffersAskForMore) {
    RegistryKey key(L"CantrelTestSizes");
    key.SetText(L"Name", L"\u00e9t\u00e9");  // 3 characters, 5 UTF-8 bytes
    WindowsRegistry registry;
    RegHandle handle = 0;
    ASSERT_EQ(registry.Open(kHkeyClassesRoot, "CantrelTestSizes", handle), kErrorSuccess);
    ASSERT_NE(handle, 0u);
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    ASSERT_EQ(registry.Query(handle, "Name", type, nullptr, size), kErrorSuccess);
    EXPECT_EQ(type, kRegSz);
    EXPECT_EQ(size, 6u);  // with the terminating NUL
    std::uint8_t small[3] = {};
    std::uint32_t smallSize = sizeof small;
    EXPECT_EQ(registry.Query(handle, "Name", type, small, smallSize), kErrorMoreData);
    EXPECT_EQ(smallSize, 6u);
    std::uint8_t whole[6] = {};
    std::uint32_t wholeSize = sizeof whole;
    ASSERT_EQ(registry.Query(handle, "Name", type, whole, wholeSize), kErrorSuccess);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(whole), 6),
              std::string("\xC3\xA9t\xC3\xA9\0", 6));
    EXPECT_EQ(registry.Close(handle), kErrorSuccess);
}

// The player's registration leads to its lyrics folder, which the open
// dialog starts in when it exists.
TEST(WindowsRegistryTest, PlayerLyricsFolderComesFromTheRegisteredCommand) {
    testing::TempFolder folder;
    const std::string program = Utf8FromPath(folder.Path() / PathFromUtf8("Pl\xC3\xA4yer"));
    ASSERT_TRUE(CreateDirectoryW(PathFromUtf8(program).c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(PathFromUtf8(program + "\\lyrics").c_str(), nullptr));
    RegistryKey key(L"elkas\\shell\\open\\command");
    key.SetText(nullptr, PathFromUtf8(program + "\\kplayer.exe %1").wstring());
    WindowsRegistry registry;
    EXPECT_EQ(PlayerLyricsFolder(registry), program + "\\lyrics\\");
    const std::optional<std::filesystem::path> start = PlayerLyricsStartFolder();
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(Utf8FromPath(*start), program + "\\lyrics\\");
}

// scripts/test-windows registers a player with `wine reg add`, then runs
// this test alone (the one above replaces the key) with the folder it
// expects; the key is read back through the real calls like any other.
TEST(WindowsRegistryTest, FindsTheKeyTheScriptWroteIntoThePrefix) {
    const wchar_t* expected = _wgetenv(L"CANTREL_EXPECTED_PLAYER_LYRICS");
    if (expected == nullptr) {
        GTEST_SKIP() << "run by scripts/test-windows, which writes the key";
    }
    WindowsRegistry registry;
    EXPECT_EQ(PlayerLyricsFolder(registry), Utf8FromPath(expected));
}

}  // namespace
}  // namespace cantrel
