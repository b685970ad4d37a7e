/*
 * Checks how the player's start command is found in a registry and cut down to its lyrics folder.
 * FindWineRegValue reads the text of one Wine registry file, WineRegistry chooses between the
 * user's file and the system's, and GetRegValue turns any reader's answer into plain text or a
 * number. PlayerLyricsFolder sits on top and is tested with a fake reader that knows a single
 * value. The fixture prefix gives real files to read, and the other texts are built in the tests.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "platform/player_lyrics_folder.h"
#include "platform/wine_registry.h"
#include "support/temp_folder.h"

namespace cantrel {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempFolder;

// Relative to the classes root. In the Wine files the same key is written below Software\Classes.
constexpr const char* kCommandKey = "elkas\\shell\\open\\command";

std::string Bytes(const char* text, std::size_t size) {
    // The size is passed because building a string from the pointer alone would stop at the first
    // NUL.
    return std::string(text, size);
}

// Knows one value, the player's command, and nothing else, so a test also
// sees that the question arrives as it was put.
class CommandOnly : public RegistryReader {
  public:
    explicit CommandOnly(std::optional<RegValue> command) : command_(std::move(command)) {}

    std::optional<RegValue> Read(RegRoot root, const std::string& subKey,
                                 const std::string& valueName) override {
        // Compares exactly, case included, although Wine's names match in any case. A question
        // changed on its way therefore shows up as a missing value.
        if (root == RegRoot::kClassesRoot && subKey == kCommandKey && valueName.empty()) {
            return command_;
        }
        return std::nullopt;
    }

  private:
    std::optional<RegValue> command_;
};

TEST(GetRegValueTest, TextEndsAtItsFirstNulAndNothingIsTheEmptyText) {
    struct Case {
        const char* what;
        std::optional<RegValue> stored;
        const char* valueName;
        RegValue expected;
    };
    // The first row stores ten bytes: four of text, a NUL, "rest" and another NUL. The text ends
    // at the first NUL, so four bytes remain. A missing value becomes empty text, so the caller
    // cannot tell it from a stored empty one.
    const Case cases[] = {
        {"text and its NUL", std::string("C:\\x\0rest\0", 10), "", std::string("C:\\x")},
        {"text without a NUL", std::string("abcd"), "", std::string("abcd")},
        {"empty text", std::string(1, '\0'), "", std::string()},
        {"number", 42, "", 42},
        {"negative number", -1, "", -1},
        {"nothing", std::nullopt, "", std::string()},
        {"another value of the key", std::string("x"), "name", std::string()},
    };
    for (const Case& c : cases) {
        CommandOnly registry(c.stored);
        EXPECT_EQ(GetRegValue(registry, RegRoot::kClassesRoot, kCommandKey, c.valueName),
                  c.expected)
            << c.what;
    }
    CommandOnly registry(std::string("x"));
    EXPECT_EQ(GetRegValue(registry, RegRoot::kClassesRoot, "elkas\\shell", ""),
              RegValue(std::string()));
}

TEST(RegValueAsTextTest, TextAsItIsNumbersAsDigits) {
    EXPECT_EQ(RegValueAsText(std::string("C:\\Player\\")), "C:\\Player\\");
    EXPECT_EQ(RegValueAsText(std::string()), "");
    EXPECT_EQ(RegValueAsText(42), "42");
    EXPECT_EQ(RegValueAsText(0), "0");
    // The smallest 32-bit number is written as a difference because 2147483648 does not fit an int
    // before the minus is applied.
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
    // Keys and values are found in any case. Rows such as Binary and Missing both expect empty
    // text: after GetRegValue, a value that is neither text nor number looks just like one that is
    // not there.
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
        {"kplay.settings", "Long", std::string()},
        {"kplay.settings", "Missing", std::string()},
        // The user's key is the key: the machine's values under the same name are not mixed in.
        {"kplay.settings", "Machine", std::string()},
        {"no.such.key", "", std::string()},
        {"elkas\\shell", "", std::string()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetRegValue(registry, RegRoot::kClassesRoot, c.key, c.value), c.expected)
            << c.key << " / " << c.value;
    }
}

TEST(WineRegistryTest, MissingPrefixHasNoKeys) {
    WineRegistry registry(fs::path(CANTREL_TEST_DATA) / "wine" / "no-such-prefix");
    // Read itself tells a missing value from an empty one; the difference is lost in GetRegValue,
    // as the next check shows.
    EXPECT_EQ(registry.Read(RegRoot::kClassesRoot, kCommandKey, ""), std::nullopt);
    EXPECT_EQ(GetRegValue(registry, RegRoot::kClassesRoot, kCommandKey, ""),
              RegValue(std::string()));
}

// Has to be the first line of a file for anything in it to be read, so the tests put it in front
// of the bodies they try.
const std::string kHeader = "WINE REGISTRY Version 2\n";

TEST(WineRegistryTest, TheUsersFileAnswersWhenItHasTheKey) {
    // The same system file stands in every case and holds the command, so any answer other than
    // machine shows that the user's file was the one that counted.
    const std::string system = ReadBytes((FixturePrefix() / "system.reg").string());
    const std::string machine = "C:\\Old Place\\KPLAY.EXE \"%1\"";
    struct Case {
        const char* what;
        std::string user;  // "folder" for a folder in its place
        std::string expected;
    };
    // An empty expected text is the user's answer, not a failure: the key exists in user.reg, so
    // the system file is not asked. The files write a backslash as two, and C++ doubles each of
    // those again, hence four in a row.
    const Case cases[] = {
        {"the user's command",
         kHeader + "[Software\\\\Classes\\\\elkas\\\\shell\\\\open\\\\command]\n@=\"mine\"\n",
         "mine"},
        {"another key only", kHeader + "[Software\\\\Classes\\\\elkas\\\\shell]\n@=\"x\"\n",
         machine},
        {"a key whose name only starts alike",
         kHeader + "[Software\\\\Classes\\\\elkas\\\\shell\\\\open\\\\commander]\n@=\"x\"\n",
         machine},
        // Wine does not write a key that holds only subkeys; it still exists,
        // and its values are the user's, that is none.
        {"a key below it",
         kHeader + "[Software\\\\Classes\\\\elkas\\\\shell\\\\open\\\\command\\\\x]\n@=\"x\"\n",
         ""},
        {"the key without its default value",
         kHeader + "[Software\\\\Classes\\\\elkas\\\\shell\\\\open\\\\command]\n\"other\"=\"x\"\n",
         ""},
        {"a folder", "folder", machine},
        {"an empty file", "", machine},
        {"UTF-16", Bytes("\xff\xfe\0[\0", 5), machine},
        {"no header, so Wine would not load it",
         "[Software\\\\Classes\\\\elkas\\\\shell\\\\open\\\\command]\n@=\"mine\"\n", machine},
    };
    for (const Case& c : cases) {
        TempFolder prefix;
        prefix.Write("system.reg", system);
        // A folder exists under the name but has no text to read, so a check for existence alone
        // would not be enough to fall back to the system file.
        if (c.user == "folder") {
            fs::create_directory(prefix.Path() / "user.reg");
        } else {
            prefix.Write("user.reg", c.user);
        }
        WineRegistry registry(prefix.Path());
        EXPECT_EQ(GetRegValue(registry, RegRoot::kClassesRoot, kCommandKey, ""),
                  RegValue(c.expected))
            << c.what;
    }
}

// The value "v" of key "K" in a file of the given body.
std::optional<RegValue> ValueIn(const std::string& body, const char* name = "v") {
    // Drops keyExists, so a missing key and a key without the value both come back as nullopt.
    return FindWineRegValue(kHeader + body, "K", name).value;
}

TEST(FindWineRegValueTest, UndoesStringEscapes) {
    struct Case {
        std::string written;
        std::string text;
    };
    // The raw strings show the escapes as they stand in the file. In the octal row \101 is A,
    // \1011 is A followed by a plain 1, and \60 is the digit 0. In the hex row \x00e9f is é
    // followed by a plain f. An \x without a hex digit after it stands for the letter x.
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
        EXPECT_EQ(ValueIn("[K]\n\"v\"=\"" + c.written + "\"\n"), RegValue(c.text)) << c.written;
    }
    // The escapes in the key's name are undone before it is compared in any case: \xe9 becomes é,
    // and \] is a bracket that does not end the name. The number after the closing bracket is not
    // part of the name.
    const WineRegLookup escapedKey = FindWineRegValue(
        kHeader + R"([Software\\Classes\\caf\xe9 \"\]x] 1700000000)" + "\n\"v\"=\"1\"\n",
        "software\\CLASSES\\café \"]X", "V");
    EXPECT_EQ(escapedKey, (WineRegLookup{true, std::string("1")}));
}

TEST(FindWineRegValueTest, ReadsTextAndNumbersOnly) {
    struct Case {
        std::string line;
        std::optional<RegValue> value;
    };
    // A dword is taken as a signed 32-bit number, so 80000000 gives the smallest one. The bytes of
    // hex(1) are UTF-16 with the low byte first: 4f,00 is O and 4b,00 is K, while a lone 4b at the
    // end is half a character and is dropped. A backslash at the end of a line carries the bytes
    // on to the next.
    const Case cases[] = {
        {"\"v\"=\"text\"", std::string("text")},
        {"\"V\" = \"blanks around\"  ", std::string("blanks around")},
        {"\"v\"=dword:0000002a", 42},
        {"\"v\"=dword:80000000", std::int32_t{-2147483647 - 1}},
        {"\"v\"=dword:7", 7},
        {"\"v\"=str(1):\"typed text\"", std::string("typed text")},
        // A REG_SZ stored without its NUL, which Wine writes out as bytes.
        {"\"v\"=hex(1):4f,00,4b,00", std::string("OK")},
        {"\"v\"=hex(1):4f,00,4b", std::string("O")},
        {"\"v\"=hex(1):41,00,\\\n  42,00,\\\n  43,00", std::string("ABC")},
        {"\"v\"=str(2):\"%ProgramFiles%\"", std::nullopt},
        {"\"v\"=hex(7):61,00,00,00,00,00", std::nullopt},
        {"\"v\"=hex(4):2a,00,00,00", std::nullopt},
        {"\"v\"=hex:01,02", std::nullopt},
        {"\"v\"=hex:01,\\\n  02", std::nullopt},
        {"\"other\"=\"x\"", std::nullopt},
    };
    for (const Case& c : cases) {
        std::string crlf;
        for (char ch : c.line) {
            // Line breaks inside a continued hex value are changed too, so the continuation is
            // tried with CR LF as well.
            crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        }
        EXPECT_EQ(ValueIn("[K]\n" + c.line + "\n"), c.value) << c.line;
        EXPECT_EQ(ValueIn("[K]\r\n" + crlf + "\r\n"), c.value) << c.line << " (CR LF)";
    }
    // The default value may be written as @ or as an empty quoted name; both answer to the empty
    // name.
    EXPECT_EQ(ValueIn("[K]\n@=\"default\"\n", ""), RegValue(std::string("default")));
    EXPECT_EQ(ValueIn("[K]\n\"\"=\"default\"\n", ""), RegValue(std::string("default")));
}

TEST(FindWineRegValueTest, NeedsTheHeader) {
    const std::string body = "[K]\n@=\"x\"\n";
    struct Case {
        std::string text;
        bool read;
    };
    // A byte order mark before the header or blanks after it do no harm, but an empty line before
    // it is enough for the text not to be read.
    const Case cases[] = {
        {kHeader + body, true},
        {"WINE REGISTRY Version 2\r\n" + body, true},
        {"\xEF\xBB\xBF" + kHeader + body, true},
        {"WINE REGISTRY Version 2 \t\n" + body, true},
        {body, false},
        {"WINE REGISTRY Version 1\n" + body, false},
        {"\n" + kHeader + body, false},
        {"", false},
    };
    for (const Case& c : cases) {
        // A text that is refused answers like one without the key, not with an error of its own.
        const WineRegLookup expected =
            c.read ? WineRegLookup{true, std::string("x")} : WineRegLookup{};
        EXPECT_EQ(FindWineRegValue(c.text, "K", ""), expected) << c.text;
    }
}

TEST(FindWineRegValueTest, OfAKeyOrValueNamedTwiceTheLaterCounts) {
    struct Case {
        std::string body;
        std::optional<RegValue> value;
    };
    // A second section for the same key adds to the first instead of replacing it. A [k] without v
    // leaves the 1 from [K] standing, and a [k] with v as 3 overrides it.
    const Case cases[] = {
        {"[K]\n\"v\"=\"1\"\n\"V\"=\"2\"\n", std::string("2")},
        {"[K]\n\"v\"=\"1\"\n[Other]\n\"v\"=\"2\"\n[k]\n\"b\"=\"3\"\n", std::string("1")},
        {"[K]\n\"v\"=\"1\"\n[Other]\n\"v\"=\"2\"\n[k]\n\"v\"=dword:3\n", 3},
        // A line Wine cannot load leaves the value as it was; one of another
        // type takes its place.
        {"[K]\n\"v\"=\"1\"\n\"v\"=dword:xyz\n", std::string("1")},
        {"[K]\n\"v\"=\"1\"\n\"v\"=hex:01\n", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValueIn(c.body), c.value) << c.body;
    }
}

TEST(FindWineRegValueTest, SkipsGarbageLines) {
    // A line that starts like a key but cannot be read as one still ends the key before it, so the
    // value under "[broken" belongs to nothing. The dword of nine digits is refused because eight
    // already fill 32 bits.
    const std::string garbage[] = {
        "[unterminated key",
        "[ends in an escape\\",
        "[broken\n\"v\"=\"belongs to no key\"",
        "[K\n\"v\"=\"belongs to no key\"",
        "\"v\"",
        "\"v\"=",
        "\"unterminated name=\"x\"",
        "\"v\"=\"unterminated",
        "\"v\"=\"x\" trailing",
        "\"v\"=dword:",
        "\"v\"=dword:xyz",
        "\"v\"=dword:123456789",
        "\"v\"=hex(1):0g",
        "\"v\"=hex(1):01 02",
        "\"v\"=hex(:01",
        "\"v\"=hex(1:01",
        "\"v\"=str(1)\"x\"",
        "\"v\"=str(1):dword:00000001",
        "\"v\"=word:1",
        // Goes on into the next key's line, which still is one.
        "\"v\"=hex(1):41,00,\\",
        "\"v\"=hex(1):41,00,\\\n  zz",
        "@",
        "=\"x\"",
        "v=\"x\"",
        Bytes("\xff\xfe\0\x01", 4),
        "\\",
        "\"\\",
    };
    for (const std::string& g : garbage) {
        // The garbage stands after v has been set and before [After]. A misreading would either
        // change the 1 or swallow the next key, and the two lookups catch one each.
        const std::string text =
            kHeader + "[K]\n\"v\"=\"1\"\n" + g + "\n[After]\n\"after\"=\"2\"\n[K]\n";
        EXPECT_EQ(FindWineRegValue(text, "K", "v"), (WineRegLookup{true, std::string("1")})) << g;
        EXPECT_EQ(FindWineRegValue(text, "After", "after"), (WineRegLookup{true, std::string("2")}))
            << g;
    }
}

TEST(FindWineRegValueTest, DamagedFilesReadTheSameWhateverTheCaseOfTheNames) {
    // Random damage to a real file must never crash the reader, and whatever
    // it reads is found again under the same names in another case.
    const std::string original = ReadBytes((FixturePrefix() / "user.reg").string());
    // Characters with a meaning in the format, so that damage hits quotes, brackets and escapes
    // far more often than random bytes would.
    const std::string tricky = "\\\"[]=@:,\n\r(x0";
    const char* const names[][2] = {
        {"Software\\Classes\\elkas\\shell\\open\\command", ""},
        {"Software\\Classes\\kplay.settings", "Counter"},
        {"Software\\Classes\\kplay.settings", "HexText"},
        {"Software\\Classes\\kplay.settings", "After Long"},
    };
    // The seed is fixed and the generator's sequence is set by the C++ standard, so a failing
    // round comes back on the next run.
    std::mt19937 random(20240601);
    for (int round = 0; round < 3000; ++round) {
        std::string text = original;
        int edits = 1 + static_cast<int>(random() % 6);
        // One to six edits. The loop stops once the text is empty, because the position is taken
        // modulo its size and that must not be zero.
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
                    // Cuts the file off at a random point, which may fall inside an escape or a
                    // name; at 0 nothing is left.
                    text.resize(at);
                    break;
            }
        }
        for (const auto& [key, value] : names) {
            std::string upperKey = key;
            std::string upperValue = value;
            for (std::string* name : {&upperKey, &upperValue}) {
                for (char& ch : *name) {
                    // Changes ASCII letters only, which is enough because the names above hold no
                    // others.
                    ch = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
                }
            }
            const WineRegLookup found = FindWineRegValue(text, key, value);
            // What can still be read after the damage is not predicted, only that both spellings
            // find the same. The next check adds that a value is never reported for a key that
            // does not exist.
            ASSERT_EQ(FindWineRegValue(text, upperKey, upperValue), found) << text;
            ASSERT_TRUE(found.keyExists || !found.value) << text;
        }
    }
}

TEST(PlayerLyricsFolderTest, CutsTheProgramOffTheCommand) {
    struct Case {
        std::optional<RegValue> command;
        std::optional<std::string> folder;
    };
    // Adds the NUL that stored text ends with; it must not count as one of the characters to cut.
    auto text = [](const std::string& s) { return RegValue(s + '\0'); };
    // Fourteen characters are cut from the end, the length of KPLAY.EXE "%1": nine for the
    // program, one blank, four for the argument. It is the count that matters, not the name, so
    // ÄÖÜAY.EXE is cut as well. PLAY.EXE "%1" has thirteen and gives no folder. The row of ten
    // characters would pass if its 20 bytes were counted instead.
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
        {12345, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        CommandOnly registry(c.command);
        EXPECT_EQ(PlayerLyricsFolder(registry), c.folder)
            << (c.command ? RegValueAsText(*c.command) : "(nothing)");
    }
}

}  // namespace
}  // namespace cantrel
