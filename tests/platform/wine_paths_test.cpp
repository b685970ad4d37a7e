/*
 * Checks how a Windows folder path becomes a local one inside a Wine prefix, from the drive link
 * up to the lyrics folder that a player's registration leads to. WinePrefix builds a small prefix
 * on disk, and the tests that use it add folders, links or registry files before asking. Expected
 * folders are built on canonical paths, since the results have their links resolved. The last test
 * also changes WINEPREFIX for the whole process and puts it back.
 */
#include "platform/wine_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/player_lyrics_folder.h"
#include "platform/wine_registry.h"
#include "support/temp_folder.h"

namespace cantrel {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// A prefix laid out as Wine lays it out: drives are links in dosdevices.
class WinePrefix {
  public:
    WinePrefix() {
        fs::create_directories(DriveC());
        fs::create_directories(Dosdevices());
        // The target is relative to dosdevices itself, so it leads to this prefix's own drive_c
        // wherever the temporary folder lies. Other drives have no link until a test adds one.
        fs::create_directory_symlink("../drive_c", Dosdevices() / "c:");
    }
    fs::path Path() const { return folder_.Path() / "prefix"; }
    fs::path DriveC() const { return Path() / "drive_c"; }
    fs::path Dosdevices() const { return Path() / "dosdevices"; }
    // Tests write files relative to this folder, one level above the prefix, hence names such as
    // "prefix/user.reg".
    const TempFolder& Folder() const { return folder_; }

  private:
    TempFolder folder_;
};

TEST(MapWindowsFolderTest, FindsTheFolderBehindTheDriveLink) {
    WinePrefix prefix;
    fs::create_directories(prefix.DriveC() / "Program Files" / "Player" / "Lyrics");
    fs::create_directories(prefix.DriveC() / "Músicas");
    fs::create_directories(prefix.DriveC() / "Both" / "Songs");
    // Needs a case-sensitive file system, or this would be the folder made just above.
    fs::create_directories(prefix.DriveC() / "Both" / "songs");
    prefix.Folder().Write("prefix/drive_c/Program Files/Player/readme.txt", "x");
    fs::create_directory_symlink("../nowhere", prefix.Dosdevices() / "e:");

    const fs::path c = fs::canonical(prefix.DriveC());
    const fs::path lyrics = c / "Program Files" / "Player" / "Lyrics";
    struct Case {
        // A std::string rather than a pointer, so that the last case can carry a NUL: its length
        // of 24 keeps the NUL and the "\Player" after it. Cut at the NUL, it would name the
        // existing Program Files folder.
        std::string windows;
        std::optional<fs::path> local;
    };
    const Case cases[] = {
        {"C:\\Program Files\\Player\\Lyrics\\", lyrics},
        {"c:\\program files\\PLAYER\\lyrics", lyrics},
        {"C:/Program Files/Player/Lyrics", lyrics},
        {"C:\\Program Files\\.\\Player\\..\\Player\\\\Lyrics", lyrics},
        {"C:\\..\\..\\Program Files\\Player\\Lyrics", lyrics},
        {"C:\\", c},
        {"C:", c},
        {"C:\\MÚSICAS", c / "Músicas"},
        // A name that exists as it is written wins over one that differs in case.
        {"C:\\Both\\songs", c / "Both" / "songs"},
        {"C:\\Both\\Songs", c / "Both" / "Songs"},
        {"C:\\Program Files\\Player\\readme.txt", std::nullopt},
        {"C:\\Program Files\\Missing\\", std::nullopt},
        {"D:\\Program Files", std::nullopt},  // no link
        {"E:\\", std::nullopt},               // a link to nothing
        {"\\Program Files\\Player", std::nullopt},
        {"Program Files\\Player", std::nullopt},
        {"\\\\server\\share", std::nullopt},
        {"C:Program Files", std::nullopt},
        {"1:\\", std::nullopt},
        {"", std::nullopt},
        {std::string("C:\\Program Files\0\\Player", 24), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapWindowsFolder(prefix.Path(), c.windows), c.local) << c.windows;
    }
}

TEST(MapWindowsFolderTest, DriveZLeadsToTheRoot) {
    WinePrefix prefix;
    fs::create_directory_symlink("/", prefix.Dosdevices() / "z:");
    fs::create_directories(prefix.Folder().Path() / "Outside" / "Data");
    const fs::path outside = fs::canonical(prefix.Folder().Path() / "Outside");

    std::string windows = "Z:";
    // relative_path drops the leading slash, so each name gets one backslash: /tmp/x/Outside
    // becomes Z:\tmp\x\Outside.
    for (const fs::path& name : outside.relative_path()) {
        windows += "\\" + name.string();
    }
    EXPECT_EQ(MapWindowsFolder(prefix.Path(), windows + "\\DATA\\"), outside / "Data") << windows;
    EXPECT_EQ(MapWindowsFolder(prefix.Path(), "z:\\"), fs::path("/"));
}

TEST(WinePrefixTest, ChosenAsWineChoosesIt) {
    struct Case {
        const char* winePrefix;
        const char* home;
        std::optional<fs::path> prefix;
    };
    // An empty variable counts as unset: WINEPREFIX then gives way to .wine under the home folder,
    // and without a home there is no prefix at all.
    const Case cases[] = {
        {"/opt/prefix", "/home/ann", fs::path("/opt/prefix")},
        {nullptr, "/home/ann", fs::path("/home/ann/.wine")},
        {"", "/home/ann", fs::path("/home/ann/.wine")},
        {nullptr, nullptr, std::nullopt},
        {nullptr, "", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WinePrefixFrom(c.winePrefix, c.home), c.prefix)
            << (c.winePrefix ? c.winePrefix : "(unset)") << ", " << (c.home ? c.home : "(unset)");
    }
}

// Backslashes and quotes are escaped twice, once for C++ and once for the registry file. The value
// reads back as C:\Program Files\Player\KPLAY.EXE "%1", so the lyrics folder is expected beside
// KPLAY.EXE.
const char* const kRegisteredPlayer =
    "WINE REGISTRY Version 2\n"
    "[Software\\\\Classes\\\\elkas\\\\shell\\\\open\\\\command] 1700000000\n"
    "@=\"C:\\\\Program Files\\\\Player\\\\KPLAY.EXE \\\"%1\\\"\"\n";

TEST(PlayerLyricsStartFolderTest, FollowsTheRegistryToTheLocalFolder) {
    WinePrefix installed;
    installed.Folder().Write("prefix/user.reg", kRegisteredPlayer);
    fs::create_directories(installed.DriveC() / "Program Files" / "Player" / "Lyrics");
    const fs::path lyrics =
        fs::canonical(installed.DriveC()) / "Program Files" / "Player" / "Lyrics";
    EXPECT_EQ(PlayerLyricsStartFolder(installed.Path()), lyrics);

    // Registration and folder are both needed: here the key is present without the folder, and in
    // the next prefix the folder without the key.
    WinePrefix withoutFolder;
    withoutFolder.Folder().Write("prefix/user.reg", kRegisteredPlayer);
    fs::create_directories(withoutFolder.DriveC() / "Program Files" / "Player");
    EXPECT_EQ(PlayerLyricsStartFolder(withoutFolder.Path()), std::nullopt);

    WinePrefix notRegistered;
    notRegistered.Folder().Write("prefix/user.reg", "WINE REGISTRY Version 2\n");
    fs::create_directories(notRegistered.DriveC() / "Program Files" / "Player" / "lyrics");
    EXPECT_EQ(PlayerLyricsStartFolder(notRegistered.Path()), std::nullopt);

    EXPECT_EQ(PlayerLyricsStartFolder(installed.Folder().Path() / "no-prefix"), std::nullopt);
}

TEST(PlayerLyricsStartFolderTest, UsesThePrefixFromTheEnvironment) {
    WinePrefix installed;
    // The key is in system.reg here and in user.reg in the test above; either file must do.
    installed.Folder().Write("prefix/system.reg", kRegisteredPlayer);
    fs::create_directories(installed.DriveC() / "Program Files" / "Player" / "lyrics");

    // The text is copied before setenv runs, which may invalidate the pointer that getenv
    // returned.
    const char* saved = std::getenv("WINEPREFIX");
    const std::optional<std::string> old = saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("WINEPREFIX", installed.Path().c_str(), 1);
    // The answer is taken while the variable names this prefix, but compared only after the old
    // value is back.
    std::optional<fs::path> found = PlayerLyricsStartFolder();
    if (old) {
        ::setenv("WINEPREFIX", old->c_str(), 1);
    } else {
        ::unsetenv("WINEPREFIX");
    }
    EXPECT_EQ(found, fs::canonical(installed.DriveC()) / "Program Files" / "Player" / "lyrics");
}

}  // namespace
}  // namespace cantrel
