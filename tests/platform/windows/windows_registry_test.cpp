#include "platform/windows/windows_registry.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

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
    void SetBytes(const wchar_t* name, DWORD type, std::string_view bytes) {
        ASSERT_EQ(RegSetValueExW(key_, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                                 static_cast<DWORD>(bytes.size())),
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
    key.SetText(L"Cut", std::wstring(L"first\0second", 12));
    // Longer than the first read makes room for, so it is read again.
    const std::wstring longText = std::wstring(3000, L'\u00e9') + L"end";
    key.SetText(L"Long", longText);
    std::string longUtf8;
    for (int i = 0; i < 3000; ++i) {
        longUtf8 += "\xC3\xA9";
    }
    longUtf8 += "end";
    key.SetNumber(L"Count", 0xFFFFFFFE);
    key.SetText(L"Expand", L"%SystemRoot%", REG_EXPAND_SZ);
    key.SetBytes(L"Binary", REG_BINARY, "\1\2\3\4");
    key.SetBytes(L"Short", REG_DWORD, "\1\2");  // a number two bytes short
    WindowsRegistry registry;
    struct Case {
        const char* value;
        RegValue expected;
    };
    const Case cases[] = {
        {"", std::string("default \xC3\xA9\xE4\xB8\xAD")},
        {"Plain", std::string("C:\\Program Files\\Player")},
        {"plain", std::string("C:\\Program Files\\Player")},  // names ignore case
        {"Cut", std::string("first")},
        {"Long", longUtf8},
        {"Count", std::int32_t{-2}},
        {"Expand", std::string()},  // only REG_SZ and REG_DWORD are read
        {"Binary", std::string()},
        {"Short", std::string()},
        {"Missing", std::string()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetRegValue(registry, RegRoot::kClassesRoot, "CantrelTestKey\\Sub", c.value),
                  c.expected)
            << c.value;
    }
    EXPECT_EQ(GetRegValue(registry, RegRoot::kClassesRoot, "cantreltestkey\\SUB", "Plain"),
              RegValue(std::string("C:\\Program Files\\Player")));
    EXPECT_EQ(registry.Read(RegRoot::kClassesRoot, "CantrelTestKey\\Nowhere", "Plain"),
              std::nullopt);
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
