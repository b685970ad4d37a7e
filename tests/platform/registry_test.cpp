#include "platform/registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <vector>

#include "platform/player_lyrics_folder.h"
#include "platform/wine_registry.h"
#include "support/temp_folder.h"

namespace cantrel {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempFolder;

constexpr const char* kCommandKey = "elkas\\shell\\open\\command";

std::string Bytes(const char* text, std::size_t size) {
    return std::string(text, size);
}

// A registry with one key that writes down every call made to it.
class RecordingRegistry : public RegistryApi {
  public:
    static constexpr RegHandle kHandle = 77;

    struct Value {
        std::uint32_t type = 0;
        std::string bytes;
    };

    bool keyExists = true;
    std::map<std::string, Value> values;
    bool failDataQuery = false;
    // What a query with a buffer finds, when the value changed after its size was asked.
    std::optional<std::string> changedBytes;
    std::vector<std::string> calls;

    RegStatus Open(RegHandle root, const std::string& subKey, RegHandle& key) override {
        calls.push_back("open " + subKey);
        key = (keyExists && root == kHkeyClassesRoot && subKey == kCommandKey) ? kHandle : 0;
        return key != 0 ? kErrorSuccess : kErrorFileNotFound;
    }

    RegStatus Query(RegHandle key, const std::string& valueName, std::uint32_t& type,
                    std::uint8_t* data, std::uint32_t& size) override {
        calls.push_back(data == nullptr ? "size '" + valueName + "'"
                                        : "data '" + valueName + "' " + std::to_string(size));
        if (key != kHandle) {
            return kErrorInvalidHandle;
        }
        auto found = values.find(valueName);
        if (found == values.end()) {
            return kErrorFileNotFound;
        }
        type = found->second.type;
        std::string bytes = found->second.bytes;
        if (data != nullptr) {
            if (failDataQuery) {
                return 5;  // ERROR_ACCESS_DENIED
            }
            bytes = changedBytes.value_or(bytes);
            if (size < bytes.size()) {
                size = static_cast<std::uint32_t>(bytes.size());
                return kErrorMoreData;
            }
            std::memcpy(data, bytes.data(), bytes.size());
        }
        size = static_cast<std::uint32_t>(bytes.size());
        return kErrorSuccess;
    }

    RegStatus Close(RegHandle key) override {
        calls.push_back("close " + std::to_string(key));
        return key == kHandle ? kErrorSuccess : kErrorInvalidHandle;
    }
};

TEST(GetRegValueTest, ReadsEachTypeWithTheSameSequenceOfCalls) {
    struct Case {
        const char* what;
        RecordingRegistry::Value stored;
        RegValue expected;
        std::vector<std::string> calls;
    };
    const std::vector<std::string> readAll = {"open elkas\\shell\\open\\command", "size ''",
                                              "data '' 4", "close 77"};
    const Case cases[] = {
        {"text ends at its first NUL",
         {kRegSz, Bytes("C:\\x\0rest\0", 10)},
         std::string("C:\\x"),
         {"open elkas\\shell\\open\\command", "size ''", "data '' 10", "close 77"}},
        {"text without a NUL is the whole buffer", {kRegSz, "abcd"}, std::string("abcd"), readAll},
        {"empty text",
         {kRegSz, Bytes("\0", 1)},
         std::string(),
         {"open elkas\\shell\\open\\command", "size ''", "data '' 1", "close 77"}},
        {"number", {kRegDword, Bytes("\x2a\0\0\0", 4)}, 42, readAll},
        {"negative number", {kRegDword, "\xff\xff\xff\xff"}, -1, readAll},
        {"least significant byte first", {kRegDword, "\x01\x02\x03\x04"}, 0x04030201, readAll},
        {"number too long for four bytes",
         {kRegDword, Bytes("\1\0\0\0\0\0\0\0", 8)},
         std::string(),
         readAll},
        {"binary",
         {kRegBinary, "\x01\x02"},
         std::string(),
         {"open elkas\\shell\\open\\command", "size ''", "close 77"}},
        {"expandable text",
         {kRegExpandSz, Bytes("%x%\0", 4)},
         std::string(),
         {"open elkas\\shell\\open\\command", "size ''", "close 77"}},
    };
    for (const Case& c : cases) {
        RecordingRegistry registry;
        registry.values[""] = c.stored;
        EXPECT_EQ(GetRegValue(registry, kHkeyClassesRoot, kCommandKey, ""), c.expected) << c.what;
        EXPECT_EQ(registry.calls, c.calls) << c.what;
    }
}

TEST(GetRegValueTest, FailuresGiveTheEmptyTextAndStillClose) {
    RecordingRegistry noKey;
    noKey.keyExists = false;
    EXPECT_EQ(GetRegValue(noKey, kHkeyClassesRoot, kCommandKey, ""), RegValue(std::string()));
    EXPECT_EQ(noKey.calls,
              (std::vector<std::string>{"open elkas\\shell\\open\\command", "close 0"}));

    RecordingRegistry noValue;
    noValue.values["other"] = {kRegSz, Bytes("x\0", 2)};
    EXPECT_EQ(GetRegValue(noValue, kHkeyClassesRoot, kCommandKey, "name"), RegValue(std::string()));
    EXPECT_EQ(noValue.calls, (std::vector<std::string>{"open elkas\\shell\\open\\command",
                                                       "size 'name'", "close 77"}));

    for (const RecordingRegistry::Value& stored :
         {RecordingRegistry::Value{kRegSz, Bytes("text\0", 5)},
          RecordingRegistry::Value{kRegDword, Bytes("\x2a\0\0\0", 4)}}) {
        RecordingRegistry failing;
        failing.values["v"] = stored;
        failing.failDataQuery = true;
        EXPECT_EQ(GetRegValue(failing, kHkeyClassesRoot, kCommandKey, "v"), RegValue(std::string()))
            << "type " << stored.type;
        ASSERT_EQ(failing.calls.size(), 4u);
        EXPECT_EQ(failing.calls.back(), "close 77");
    }
}

TEST(GetRegValueTest, TextThatChangedBetweenTheQueries) {
    // Shorter than announced: the rest of the buffer keeps its blanks.
    RecordingRegistry shorter;
    shorter.values[""] = {kRegSz, Bytes("abcdef\0", 7)};
    shorter.changedBytes = "ab";
    EXPECT_EQ(GetRegValue(shorter, kHkeyClassesRoot, kCommandKey, ""),
              RegValue(std::string("ab     ")));

    // Longer than announced: the read fails.
    RecordingRegistry longer;
    longer.values[""] = {kRegSz, Bytes("ab\0", 3)};
    longer.changedBytes = Bytes("abcdef\0", 7);
    EXPECT_EQ(GetRegValue(longer, kHkeyClassesRoot, kCommandKey, ""), RegValue(std::string()));
}

TEST(RegValueAsTextTest, TextAsItIsNumbersAsDigits) {
    EXPECT_EQ(RegValueAsText(std::string("C:\\Player\\")), "C:\\Player\\");
    EXPECT_EQ(RegValueAsText(std::string()), "");
    EXPECT_EQ(RegValueAsText(42), "42");
    EXPECT_EQ(RegValueAsText(0), "0");
    EXPECT_EQ(RegValueAsText(std::int32_t{-2147483647 - 1}), "-2147483648");
}

fs::path FixturePrefix() {
    return fs::path(CANTREL_TEST_DATA) / "wine" / "prefix";
}

TEST(WineRegistryTest, ReadsValuesFromUserThenSystemFile) {
    WineRegistry registry(FixturePrefix());
    struct Case {
        const char* key;
        const char* value;
        RegValue expected;
    };
    const std::string command = "C:\\Program Files\\Player\\KPLAY.EXE \"%1\"";
    const Case cases[] = {
        {kCommandKey, "", command},  // user.reg wins over system.reg
        {"ELKAS\\Shell\\Open\\COMMAND", "", command},
        {"machine.only", "", std::string("from system.reg")},
        {"kplay.settings", "", std::string("from user.reg")},
        {"kplay.settings", "Counter", 42},
        {"kplay.settings", "COUNTER", 42},
        {"kplay.settings", "Negative", -1},
        {"kplay.settings", "Escaped", std::string("back\\slash \"quoted\" café 上海 𝄞")},
        {"kplay.settings", "Cut", std::string("first")},
        {"kplay.settings", "HexText", std::string("OK")},
        {"kplay.settings", "After Long", std::string("still read")},
        {"kplay.settings", "Binary", std::string()},
        {"kplay.settings", "Expand", std::string()},
        {"kplay.settings", "Multi", std::string()},
        {"kplay.settings", "Missing", std::string()},
        // The user's key is the key: the machine's values under the same name are not mixed in.
        {"kplay.settings", "Machine", std::string()},
        {"no.such.key", "", std::string()},
        {"elkas\\shell", "", std::string()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetRegValue(registry, kHkeyClassesRoot, c.key, c.value), c.expected)
            << c.key << " / " << c.value;
    }
}

TEST(WineRegistryTest, AnswersAsTheWindowsCallsDo) {
    WineRegistry registry(FixturePrefix());
    RegHandle key = 99;
    EXPECT_EQ(registry.Open(kHkeyClassesRoot, "no.such.key", key), kErrorFileNotFound);
    EXPECT_EQ(key, 0u);
    EXPECT_EQ(registry.Open(0x80000001 /* HKEY_CURRENT_USER */, "kplay.settings", key),
              kErrorInvalidHandle);
    // Written in the file only as part of its subkey's name, yet it exists.
    ASSERT_EQ(registry.Open(kHkeyClassesRoot, "elkas\\shell", key), kErrorSuccess);
    EXPECT_EQ(registry.Close(key), kErrorSuccess);

    ASSERT_EQ(registry.Open(kHkeyClassesRoot, "kplay.settings", key), kErrorSuccess);
    ASSERT_NE(key, 0u);
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    EXPECT_EQ(registry.Query(key, "after long", type, nullptr, size), kErrorSuccess);
    EXPECT_EQ(type, kRegSz);
    EXPECT_EQ(size, 11u);  // "still read" and its NUL
    std::uint8_t buffer[16] = {};
    size = 10;
    EXPECT_EQ(registry.Query(key, "After Long", type, buffer, size), kErrorMoreData);
    EXPECT_EQ(size, 11u);
    size = sizeof buffer;
    EXPECT_EQ(registry.Query(key, "After Long", type, buffer, size), kErrorSuccess);
    EXPECT_EQ(size, 11u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size), Bytes("still read\0", 11));
    EXPECT_EQ(registry.Query(key, "Missing", type, nullptr, size), kErrorFileNotFound);

    EXPECT_EQ(registry.Close(key), kErrorSuccess);
    EXPECT_EQ(registry.Query(key, "After Long", type, nullptr, size), kErrorInvalidHandle);
    EXPECT_EQ(registry.Close(key), kErrorInvalidHandle);
    EXPECT_EQ(registry.Close(0), kErrorInvalidHandle);
}

TEST(WineRegistryTest, MissingPrefixHasNoKeys) {
    WineRegistry registry(fs::path(CANTREL_TEST_DATA) / "wine" / "no-such-prefix");
    RegHandle key = 99;
    EXPECT_EQ(registry.Open(kHkeyClassesRoot, kCommandKey, key), kErrorFileNotFound);
    EXPECT_EQ(key, 0u);
    EXPECT_EQ(GetRegValue(registry, kHkeyClassesRoot, kCommandKey, ""), RegValue(std::string()));
}

TEST(WineRegistryTest, UnusableUserFileFallsBackToTheSystemFile) {
    const std::string system = ReadBytes((FixturePrefix() / "system.reg").string());
    const std::string unusable[] = {"folder", "", Bytes("\xff\xfe\0[\0", 5),
                                    "[Software\\\\Classes\\\\elkas\\\\shell\\\\open\\\\command]\n"
                                    "@=\"no header, so Wine would not load it\"\n"};
    for (const std::string& user : unusable) {
        TempFolder prefix;
        prefix.Write("system.reg", system);
        if (user == "folder") {
            fs::create_directory(prefix.Path() / "user.reg");
        } else {
            prefix.Write("user.reg", user);
        }
        WineRegistry registry(prefix.Path());
        EXPECT_EQ(GetRegValue(registry, kHkeyClassesRoot, kCommandKey, ""),
                  RegValue(std::string("C:\\Old Place\\KPLAY.EXE \"%1\"")))
            << user;
    }
}

const std::string kHeader = "WINE REGISTRY Version 2\n";

// The data of value `name` under key `key`, or "(none)".
std::string DataOf(const std::vector<WineRegKey>& keys, std::string_view key,
                   std::string_view name) {
    const WineRegKey* found = FindWineKey(keys, key);
    const WineRegValue* value = found != nullptr ? FindWineValue(*found, name) : nullptr;
    return value != nullptr ? value->data : "(none)";
}

TEST(ParseWineRegistryTest, UndoesStringEscapes) {
    struct Case {
        std::string written;
        std::string text;
    };
    const Case cases[] = {
        {R"(a\\b)", "a\\b"},
        {R"(say \"hi\")", "say \"hi\""},
        {R"(\n\r\t\a\b\e\f\v)", "\n\r\t\a\b\x1b\f\v"},
        {R"(\101\1011\60)", "AA10"},  // octal takes at most three digits
        {R"(x\0y)", Bytes("x\0y", 3)},
        {R"(\x41\x4e0a\x00e9f)", "A上éf"},  // hex takes at most four digits
        {R"(\xd834\xdd1e)", "𝄞"},           // a surrogate pair is one character
        {R"(\xd834!)", "\xEF\xBF\xBD!"},    // half a pair cannot be shown
        {R"(\xg\q\])", "xgq]"},
        {"café", "café"},
    };
    for (const Case& c : cases) {
        auto keys = ParseWineRegistry(kHeader + "[K]\n\"v\"=\"" + c.written + "\"\n");
        EXPECT_EQ(DataOf(keys, "K", "v"), c.text + '\0') << c.written;
    }
    auto keys = ParseWineRegistry(kHeader + R"([Software\\Classes\\caf\xe9 \"\]x] 1700000000)" +
                                  "\n\"v\"=\"1\"\n");
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].name, "Software\\Classes\\café \"]x");
}

TEST(ParseWineRegistryTest, ReadsTypesAndContinuedLines) {
    std::string text = ReadBytes((FixturePrefix() / "user.reg").string());
    auto keys = ParseWineRegistry(text);
    const WineRegKey* settings = FindWineKey(keys, "Software\\Classes\\kplay.settings");
    ASSERT_NE(settings, nullptr);
    struct Case {
        const char* name;
        std::uint32_t type;
        std::string data;
    };
    std::string counting;
    for (char b = 0; b <= 0x18; ++b) {
        counting += b;
    }
    const Case cases[] = {
        {"", kRegSz, Bytes("from user.reg\0", 14)},
        {"Counter", kRegDword, Bytes("\x2a\0\0\0", 4)},
        {"Binary", kRegBinary, "\x01\x02\x03"},
        {"Expand", kRegExpandSz, Bytes("%ProgramFiles%\\Player\0", 22)},
        {"Multi", kRegMultiSz, Bytes("a\0b\0\0", 5)},
        {"Long", kRegBinary, counting},
    };
    for (const Case& c : cases) {
        const WineRegValue* value = FindWineValue(*settings, c.name);
        ASSERT_NE(value, nullptr) << c.name;
        EXPECT_EQ(value->type, c.type) << c.name;
        EXPECT_EQ(value->data, c.data) << c.name;
    }

    // CR LF line ends read the same.
    std::string crlf;
    for (char c : text) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    EXPECT_EQ(ParseWineRegistry(crlf), keys);
}

TEST(ParseWineRegistryTest, NeedsTheHeader) {
    const std::string body = "[K]\n@=\"x\"\n";
    struct Case {
        std::string text;
        bool read;
    };
    const Case cases[] = {
        {kHeader + body, true},
        {"WINE REGISTRY Version 2\r\n" + body, true},
        {"\xEF\xBB\xBF" + kHeader + body, true},
        {body, false},
        {"WINE REGISTRY Version 1\n" + body, false},
        {"\n" + kHeader + body, false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DataOf(ParseWineRegistry(c.text), "K", ""), c.read ? Bytes("x\0", 2) : "(none)")
            << c.text;
    }
}

TEST(ParseWineRegistryTest, KeyOrValueNamedTwiceIsMerged) {
    auto keys = ParseWineRegistry(kHeader + "[K]\n\"a\"=\"1\"\n[k]\n\"A\"=\"2\"\n\"b\"=\"3\"\n");
    ASSERT_EQ(keys.size(), 1u);
    ASSERT_EQ(keys[0].values.size(), 2u);
    EXPECT_EQ(DataOf(keys, "K", "a"), Bytes("2\0", 2));
    EXPECT_EQ(DataOf(keys, "K", "b"), Bytes("3\0", 2));
}

TEST(ParseWineRegistryTest, SkipsGarbageLines) {
    const std::string garbage[] = {
        "[unterminated key",
        "[ends in an escape\\",
        "[broken\n\"orphan\"=\"belongs to no key\"",
        "\"name\"",
        "\"name\"=",
        "\"unterminated name=\"x\"",
        "\"name\"=\"unterminated",
        "\"name\"=\"x\" trailing",
        "\"name\"=dword:",
        "\"name\"=dword:xyz",
        "\"name\"=dword:123456789",
        "\"name\"=hex:0g",
        "\"name\"=hex:01 02",
        "\"name\"=hex(:01",
        "\"name\"=hex(7:01",
        "\"name\"=str(2)\"x\"",
        "\"name\"=word:1",
        "\"name\"=hex:01,\\",  // goes on into the next key's line
        "\"name\"=hex:01,\\\n  zz",
        "@",
        "=\"x\"",
        "name=\"x\"",
        Bytes("\xff\xfe\0\x01", 4),
        "\\",
        "\"\\",
    };
    for (const std::string& g : garbage) {
        auto keys = ParseWineRegistry(kHeader + "[Good]\n\"before\"=\"1\"\n" + g +
                                      "\n[After]\n\"after\"=\"2\"\n");
        ASSERT_EQ(keys.size(), 2u) << g;
        EXPECT_EQ(keys[0].values.size(), 1u) << g;
        EXPECT_EQ(DataOf(keys, "Good", "before"), Bytes("1\0", 2)) << g;
        EXPECT_EQ(DataOf(keys, "After", "after"), Bytes("2\0", 2)) << g;
    }
}

TEST(ParseWineRegistryTest, DamagedFilesStayConsistent) {
    // Random damage to a real file must never crash the reader, and whatever
    // it reads must be found again under its own names.
    const std::string original = ReadBytes((FixturePrefix() / "user.reg").string());
    const std::string tricky = "\\\"[]=@:,\n\r(x0";
    std::mt19937 random(20240601);
    for (int round = 0; round < 3000; ++round) {
        std::string text = original;
        int edits = 1 + static_cast<int>(random() % 6);
        for (int e = 0; e < edits && !text.empty(); ++e) {
            std::size_t at = random() % text.size();
            char c = random() % 2 ? tricky[random() % tricky.size()] : static_cast<char>(random());
            switch (random() % 4) {
                case 0:
                    text[at] = c;
                    break;
                case 1:
                    text.insert(at, 1, c);
                    break;
                case 2:
                    text.erase(at, 1);
                    break;
                default:
                    text.resize(at);
                    break;
            }
        }
        auto keys = ParseWineRegistry(text);
        for (const WineRegKey& key : keys) {
            ASSERT_EQ(FindWineKey(keys, key.name), &key) << text;
            for (const WineRegValue& value : key.values) {
                ASSERT_EQ(FindWineValue(key, value.name), &value) << text;
            }
        }
    }
}

TEST(PlayerLyricsFolderTest, CutsTheProgramOffTheCommand) {
    struct Case {
        RecordingRegistry::Value command;
        std::optional<std::string> folder;
    };
    auto text = [](const std::string& s) { return RecordingRegistry::Value{kRegSz, s + '\0'}; };
    const Case cases[] = {
        {text("C:\\Program Files\\Player\\KPLAY.EXE \"%1\""),
         "C:\\Program Files\\Player\\lyrics\\"},
        {text("KPLAY.EXE \"%1\""), "lyrics\\"},  // exactly 14 characters
        {text("PLAY.EXE \"%1\""), std::nullopt},
        {text(""), std::nullopt},
        // Characters, not bytes.
        {text("D:\\Spiele\\ÄÖÜAY.EXE \"%1\""), "D:\\Spiele\\lyrics\\"},
        {text("C:\\🎵\\KPLAY.EXE \"%1\""), "C:\\🎵\\lyrics\\"},
        {text("ÄÖÜÄÖÜÄÖÜÄ"), std::nullopt},  // 20 bytes, 10 characters
        // A byte that is not UTF-8 is one character and is kept as it is.
        {text("C:\\caf\xe9\\K\xffLAY.EXE \"%1\""), "C:\\caf\xe9\\lyrics\\"},
        {{kRegDword, Bytes("\x39\x30\0\0", 4)}, std::nullopt},  // 12345
    };
    for (const Case& c : cases) {
        RecordingRegistry registry;
        registry.values[""] = c.command;
        EXPECT_EQ(PlayerLyricsFolder(registry), c.folder) << c.command.bytes;
    }
    RecordingRegistry none;
    none.keyExists = false;
    EXPECT_EQ(PlayerLyricsFolder(none), std::nullopt);
}

}  // namespace
}  // namespace cantrel
