#include "platform/temporary_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <utime.h>

#ifdef _WIN32
#include <io.h>
#else
#include <sys/file.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace cantrel {
namespace {

using testing::NamesIn;
using testing::TempFolder;

TEST(TemporaryFilesTest, OnlyTemporariesOfAKilledRunAreRemoved) {
    TempFolder folder;
    auto temporary = [&](const std::string& name, bool old) {
        const std::string path = folder.Write(name, "half");
        if (old) {
            utimbuf longAgo{1000000000, 1000000000};
            ::utime(path.c_str(), &longAgo);
        }
        return path;
    };
    temporary(".song.lrc.cantrel-tmp-k3x9q2ab", true);  // left by a killed run
    temporary(".song.lrc.cantrel-tmp-k3x9q2", true);    // not our pattern
    // A user's backup that merely looks like a temporary: a dot and eight
    // letters or digits are not enough, the program's own word must be there.
    temporary(".song.lrc.20240101", true);
    temporary(".song.lrc.k3x9q2ab", true);
#ifndef _WIN32
    // Nor this; on Windows it would be the first file again, as names there
    // ignore case.
    temporary(".song.lrc.cantrel-tmp-K3X9Q2AB", true);
#endif
    temporary(".other.lrc.cantrel-tmp-k3x9q2ab", true);  // another output's
    temporary(".song.lrc.cantrel-tmp-fresh000", false);  // another run's, just begun
    const std::string held = temporary(".song.lrc.cantrel-tmp-held0000", true);
    // A run still writing it: it holds a lock on it, and on Windows merely
    // having it open is enough, since the removal asks to share it with none.
    const int holder = ::open(held.c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
#ifndef _WIN32
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
#endif

    EXPECT_EQ(RemoveStaleTemporaries(folder.Path().string(), "song.lrc"), 1u);
    ::close(holder);
    std::vector<std::string> left = {
        ".other.lrc.cantrel-tmp-k3x9q2ab", ".song.lrc.20240101",
        ".song.lrc.cantrel-tmp-fresh000",  ".song.lrc.cantrel-tmp-held0000",
        ".song.lrc.cantrel-tmp-k3x9q2",    ".song.lrc.k3x9q2ab"};
#ifndef _WIN32
    left.insert(left.begin() + 2, ".song.lrc.cantrel-tmp-K3X9Q2AB");
#endif
    EXPECT_EQ(NamesIn(folder), left);

    // A listing the caller already has tells whether there is anything to
    // sweep: names that only look alike do not count.
    EXPECT_TRUE(ListsTemporaryOf(left, "song.lrc"));
    EXPECT_TRUE(ListsTemporaryOf(left, "other.lrc"));
    EXPECT_FALSE(ListsTemporaryOf(left, "third.lrc"));
    EXPECT_FALSE(
        ListsTemporaryOf({".song.lrc.20240101", ".song.lrc.cantrel-tmp-k3x9q2"}, "song.lrc"));
    EXPECT_EQ(RemoveStaleTemporaries(folder.Path().string(), "song.lrc"), 1u);  // was held
    EXPECT_EQ(RemoveStaleTemporaries(folder.Path().string(), "other.lrc"), 1u);

    // A name at the limit has its temporaries cut to fit.
    const std::string longName = std::string(251, 'n') + ".lrc";
    EXPECT_TRUE(IsTemporaryOf("." + longName.substr(0, 233) + ".cantrel-tmp-abcdefgh", longName));
    EXPECT_FALSE(IsTemporaryOf("." + longName + ".cantrel-tmp-abcdefgh", longName));
}

}  // namespace
}  // namespace cantrel
