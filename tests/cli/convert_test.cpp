#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/kas_bytes.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace cantrel {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;

const std::string kCli = std::string(CANTREL_BIN_DIR) + "/cantrel-cli";

// A small library with one song of each kind a real one holds.
class ConvertTest : public ::testing::Test {
  protected:
    void SetUp() override {
        unsetenv("CANTREL_CODEPAGE");
        const std::string kas = testing::KasBytes({{1, "Aa"}, {2, "Bb"}, {3, "Cc"}});
        Write("lib/good.KAS", kas);
        Write("lib/good.txt", "Aa one\r\nBb two\r\nCc three\r\n");
        Write("lib/sub/poor.kas", testing::KasBytes({{1, "Aa"}, {3, "Cc"}}));
        Write("lib/sub/poor.txt", "Aa one\r\nBb two\r\nCc three\r\nDd four\r\n");
        Write("lib/sub/nolyrics.KAS", kas);
        Write("lib/sub/short.KAS", kas);
        Write("lib/sub/short.txt", "Just one line\r\n");
        Write("lib/notes.txt", "not a song");
    }

    std::string Write(const std::string& name, std::string_view bytes) {
        return folder_.Write(name, bytes);
    }
    std::string Path(const std::string& name) { return folder_.PathOf(name); }

    testing::ProgramRun Convert(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "convert");
        return testing::RunProgram(kCli, arguments);
    }

    testing::TempFolder folder_;
};

TEST_F(ConvertTest, EachSongEndsWithItsOutcomeAndTheBatchGoesOn) {
    testing::ProgramRun run = Convert({Path("lib"), Path("lib/missing.KAS")});
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    // The songs in the batch's order: each folder's entries by name.
    EXPECT_EQ(run.out,
              "5 songs: 2 converted, 0 skipped, 1 no lyrics, 1 too short, 1 unreadable, 0 write "
              "failed\nWorst matches:\n  75.0% Match  Poor Match  " +
                  Path("lib/sub/poor.kas") + "\n  100.0% Match  Exact Match! :)  " +
                  Path("lib/good.KAS") + "\n");
    // Failures are told on standard error, each with its reason, and nothing
    // else is: no progress bar where nobody watches.
    EXPECT_EQ(run.err, "Failed:\n  " + Path("lib/sub/nolyrics.KAS") +
                           ": no lyrics: There's no Lyrics for this karaoke file. Looked for \"" +
                           Path("lib/sub/nolyrics.txt") + "\".\n  " + Path("lib/sub/short.KAS") +
                           ": too short: Lyrics MUST have at least 2 lines! You likely have the "
                           "wrong lyrics for this kas file. The lyrics file \"" +
                           Path("lib/sub/short.txt") + "\" holds 1 line.\n  " +
                           Path("lib/missing.KAS") +
                           ": unreadable: Cannot read the karaoke file \"" +
                           Path("lib/missing.KAS") + "\": it does not exist.\n");
    EXPECT_EQ(ReadBytes(Path("lib/good.lrc")),
              "[00:01.00]Aa one\r\n[00:02.00]Bb two\r\n[00:03.00]Cc three\r\n");
    EXPECT_TRUE(fs::exists(Path("lib/sub/poor.lrc")));
    EXPECT_FALSE(fs::exists(Path("lib/sub/short.lrc")));
    EXPECT_FALSE(fs::exists(Path("lib/good.snc")));  // LRC only, by default

    // Only converted and skipped songs: success.
    run = Convert({Path("lib/good.KAS"), "--snc"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out,
              "1 song: 1 converted, 0 skipped, 0 no lyrics, 0 too short, 0 unreadable, 0 write "
              "failed\nWorst matches:\n  100.0% Match  Exact Match! :)  " +
                  Path("lib/good.KAS") + "\n");
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(fs::exists(Path("lib/good.snc")));
}

TEST_F(ConvertTest, ExistingOutputsAreKeptUnlessOverwriteIsGiven) {
    Write("lib/good.lrc", "corrected by hand");
    Write("lib/sub/poor.lrc", "read-only copy");
    fs::permissions(Path("lib/sub/poor.lrc"), fs::perms::owner_read);
    // What a power cut can leave of an output: empty, so nothing to keep.
    Write("lib/again.KAS", ReadBytes(Path("lib/good.KAS")));
    Write("lib/again.txt", ReadBytes(Path("lib/good.txt")));
    Write("lib/again.lrc", "");
    // Or its length in zero bytes, where its name reached the disk before its
    // bytes did: nothing to keep either.
    Write("lib/zeros.KAS", ReadBytes(Path("lib/good.KAS")));
    Write("lib/zeros.txt", ReadBytes(Path("lib/good.txt")));
    Write("lib/zeros.lrc", std::string(53, '\0'));

    testing::ProgramRun run = Convert({Path("lib/good.KAS"), Path("lib/sub/poor.kas"),
                                       Path("lib/again.KAS"), Path("lib/zeros.KAS")});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    // Worst first; songs that match alike keep the batch's order.
    const std::string worst = "Worst matches:\n  75.0% Match  Poor Match  " +
                              Path("lib/sub/poor.kas") + "\n  100.0% Match  Exact Match! :)  " +
                              Path("lib/good.KAS") + "\n";
    EXPECT_EQ(run.out,
              "4 songs: 2 converted, 2 skipped, 0 no lyrics, 0 too short, 0 unreadable, 0 write "
              "failed\nKept (the output exists; --overwrite replaces it):\n  " +
                  Path("lib/good.lrc") + "\n  " + Path("lib/sub/poor.lrc") + "\n" + worst +
                  "  100.0% Match  Exact Match! :)  " + Path("lib/again.KAS") +
                  "\n  100.0% Match  Exact Match! :)  " + Path("lib/zeros.KAS") + "\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadBytes(Path("lib/good.lrc")), "corrected by hand");
    for (const char* written : {"lib/again.lrc", "lib/zeros.lrc"}) {
        EXPECT_EQ(ReadBytes(Path(written)),
                  "[00:01.00]Aa one\r\n[00:02.00]Bb two\r\n[00:03.00]Cc three\r\n")
            << written;
    }

    run = Convert({Path("lib/good.KAS"), Path("lib/sub/poor.kas"), "--overwrite"});
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_EQ(run.out,
              "2 songs: 1 converted, 0 skipped, 0 no lyrics, 0 too short, 0 unreadable, 1 write "
              "failed\n" +
                  worst);
    EXPECT_EQ(run.err, "Failed:\n  " + Path("lib/sub/poor.kas") +
                           ": write failed: Cannot write \"" + Path("lib/sub/poor.lrc") +
                           "\": the file is read-only.\n");
    EXPECT_NE(ReadBytes(Path("lib/good.lrc")), "corrected by hand");
    EXPECT_EQ(ReadBytes(Path("lib/sub/poor.lrc")), "read-only copy");

    // One output replaced, one new, for the same song: both land.
    Write("lib/again.lrc", "corrected by hand");
    run = Convert({Path("lib/again.KAS"), "--lrc", "--snc", "--overwrite"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out,
              "1 song: 1 converted, 0 skipped, 0 no lyrics, 0 too short, 0 unreadable, 0 write "
              "failed\nWorst matches:\n  100.0% Match  Exact Match! :)  " +
                  Path("lib/again.KAS") + "\n");
    EXPECT_EQ(ReadBytes(Path("lib/again.lrc")), ReadBytes(Path("lib/good.lrc")));
    EXPECT_TRUE(fs::exists(Path("lib/again.snc")));
}

// A song one of whose outputs is refused is a failed song, and the batch
// says nothing of it was written: its other output must not land either,
// least of all over one corrected by hand.
TEST_F(ConvertTest, ASongWithARefusedOutputWritesNoneOfThem) {
    Write("lib/late.KAS", testing::KasBytes({{1, "Aa"}, {2, "Bb"}}));
    // SNC cannot hold a time of 100 hours; LRC keeps the line as it is. The
    // line comes after the last timing, so no line is missed.
    Write("lib/late.txt", "Aa one\r\nBb two\r\n[6000:00.00]later\r\n");
    Write("lib/late.lrc", "corrected by hand");
    testing::ProgramRun run = Convert({Path("lib/late.KAS"), "--lrc", "--snc", "--overwrite"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out,
              "1 song: 0 converted, 0 skipped, 0 no lyrics, 0 too short, 0 unreadable, 1 write "
              "failed\nWorst matches:\n  100.0% Match  Exact Match! :)  " +
                  Path("lib/late.KAS") + "\n");
    EXPECT_EQ(run.err, "Failed:\n  " + Path("lib/late.KAS") +
                           ": write failed: Line 3 has a time of 100 hours or more, which SNC "
                           "cannot hold. Nothing was written.\n");
    EXPECT_EQ(ReadBytes(Path("lib/late.lrc")), "corrected by hand");
    EXPECT_FALSE(fs::exists(Path("lib/late.snc")));
}

TEST_F(ConvertTest, OutDirKeepsTheFoldersBelowEachPath) {
    testing::ProgramRun run =
        Convert({Path("lib"), "--lrc", "--snc", "--out-dir", Path("out"), "--offset", "-0.5"});
    EXPECT_EQ(run.exitCode, 1) << run.out;
    std::vector<std::string> written;
    for (const auto& entry : fs::recursive_directory_iterator(Path("out"))) {
        if (entry.is_regular_file()) {
            written.push_back(entry.path().lexically_relative(Path("out")).generic_string());
        }
    }
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written,
              (std::vector<std::string>{"good.lrc", "good.snc", "sub/poor.lrc", "sub/poor.snc"}));
    EXPECT_FALSE(fs::exists(Path("lib/good.lrc")));
    EXPECT_EQ(ReadBytes(Path("out/good.lrc")),
              "[00:00.50]Aa one\r\n[00:01.50]Bb two\r\n[00:02.50]Cc three\r\n");
}

TEST_F(ConvertTest, AWalkedLibraryKeepsTheOutputsFoundThere) {
    // Beside the songs, and under an output folder where one output is
    // empty (nothing to keep) and another was corrected by hand.
    Write("lib/good.lrc", "by hand beside");
    Write("out/sub/poor.lrc", "by hand under out");
    Write("out/good.lrc", "");
    const std::string expected = "[00:01.00]Aa one\r\n[00:02.00]Bb two\r\n[00:03.00]Cc three\r\n";

    // What both runs say, but for the output they keep.
    auto summary = [this](const std::string& kept) {
        return "4 songs: 1 converted, 1 skipped, 1 no lyrics, 1 too short, 0 unreadable, 0 write "
               "failed\nKept (the output exists; --overwrite replaces it):\n  " +
               Path(kept) + "\nWorst matches:\n  75.0% Match  Poor Match  " +
               Path("lib/sub/poor.kas") + "\n  100.0% Match  Exact Match! :)  " +
               Path("lib/good.KAS") + "\n";
    };
    const std::string failed =
        "Failed:\n  " + Path("lib/sub/nolyrics.KAS") +
        ": no lyrics: There's no Lyrics for this karaoke file. Looked for \"" +
        Path("lib/sub/nolyrics.txt") + "\".\n  " + Path("lib/sub/short.KAS") +
        ": too short: Lyrics MUST have at least 2 lines! You likely have the wrong lyrics for "
        "this kas file. The lyrics file \"" +
        Path("lib/sub/short.txt") + "\" holds 1 line.\n";

    testing::ProgramRun run = Convert({Path("lib")});
    EXPECT_EQ(run.out, summary("lib/good.lrc"));
    EXPECT_EQ(run.err, failed);
    EXPECT_EQ(ReadBytes(Path("lib/good.lrc")), "by hand beside");
    EXPECT_TRUE(fs::exists(Path("lib/sub/poor.lrc")));

    run = Convert({Path("lib"), "--out-dir", Path("out")});
    EXPECT_EQ(run.out, summary("out/sub/poor.lrc"));
    EXPECT_EQ(run.err, failed);
    EXPECT_EQ(ReadBytes(Path("out/sub/poor.lrc")), "by hand under out");
    EXPECT_EQ(ReadBytes(Path("out/good.lrc")), expected);
}

TEST_F(ConvertTest, OneJobOrTwoGiveTheSameOutputsAndReport) {
    // Enough songs that two jobs really interleave.
    for (int k = 0; k < 150; ++k) {
        const std::string name = "many/song" + std::to_string(k);
        Write(name + ".KAS", testing::KasBytes({{1.0 + k % 7, "Aa"}, {9, "Zz"}, {12, "Cc"}}));
        Write(name + ".txt", k % 10 == 3 ? "one line\r\n" : "Aa\r\nBb\r\nCc\r\n");
    }
    std::string reports[2];
    std::string outputs[2];
    for (int jobs : {1, 2}) {
        const std::string out = Path("out" + std::to_string(jobs));
        const std::string report = Path("report" + std::to_string(jobs) + ".json");
        testing::ProgramRun run = Convert({Path("many"), "--snc", "--lrc", "--out-dir", out,
                                           "--jobs", std::to_string(jobs), "--report", report});
        EXPECT_EQ(run.exitCode, 1);
        std::string all;
        for (int k = 0; k < 150; ++k) {
            all += ReadBytes(out + "/song" + std::to_string(k) + ".lrc") + "|" +
                   ReadBytes(out + "/song" + std::to_string(k) + ".snc") + "|";
        }
        outputs[jobs - 1] = all;
        std::string text = ReadBytes(report);
        // The folder as the JSON report writes it (a Windows path's "\\"
        // doubled), taken literally.
        const std::string inJson = nlohmann::json(out).dump();
        const std::string folderText = inJson.substr(1, inJson.size() - 2);
        for (std::size_t at = text.find(folderText); at != std::string::npos;
             at = text.find(folderText, at)) {
            text.replace(at, folderText.size(), "OUT");
        }
        reports[jobs - 1] = text;
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    EXPECT_EQ(reports[0], reports[1]);
    EXPECT_EQ(nlohmann::json::parse(reports[0]).size(), 150u);
}

TEST_F(ConvertTest, ReportsReadBackInEveryFormat) {
    // A name with a comma and two stray records: fields that need quoting.
    Write("lib/x/live, encore.KAS",
          testing::KasBytes({{1, "Aa"}, {2, "Zz"}, {3, "Qq"}, {4, "Bb"}}));
    Write("lib/x/live, encore.txt", "Aa\r\nBb\r\n");
    for (const char* name : {"report.json", "report.csv", "report.html"}) {
        testing::ProgramRun run = Convert({Path("lib"), "--report", Path(name), "--overwrite"});
        EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    }

    nlohmann::json songs = nlohmann::json::parse(ReadBytes(Path("report.json")));
    ASSERT_EQ(songs.size(), 5u);
    std::map<std::string, nlohmann::json> byName;
    for (const nlohmann::json& song : songs) {
        byName[fs::path(song["kas"].get<std::string>()).filename().string()] = song;
    }
    EXPECT_EQ(byName["good.KAS"]["outcome"], "converted");
    EXPECT_EQ(byName["good.KAS"]["lines"], 3);
    EXPECT_EQ(byName["good.KAS"]["match"], "100.0% Match");
    EXPECT_EQ(byName["good.KAS"]["verdict"], "Exact Match! :)");
    EXPECT_EQ(byName["good.KAS"]["outputs"], nlohmann::json::array({Path("lib/good.lrc")}));
    EXPECT_EQ(byName["poor.kas"]["misses"], 1);
    EXPECT_EQ(byName["poor.kas"]["percent"], 75.0);
    EXPECT_EQ(byName["poor.kas"]["unmatched"], nlohmann::json::array());
    EXPECT_EQ(byName["nolyrics.KAS"]["outcome"], "no lyrics");
    EXPECT_EQ(byName["short.KAS"]["outcome"], "too short");
    EXPECT_TRUE(byName["short.KAS"]["percent"].is_null());
    EXPECT_EQ(byName["live, encore.KAS"]["unmatched"],
              nlohmann::json::array({"[00:02.00]Zz", "[00:03.00]Qq"}));

    // CSV: a header and one row a song, in the batch's order, with fields
    // that hold a comma, a quote or a line end quoted (a quote doubled), and
    // rows ended by CR LF.
    EXPECT_EQ(ReadBytes(Path("report.csv")),
              "kas,lyrics,outputs,lines,misses,match,verdict,unmatched,outcome,message,"
              "lrc_starts_untagged,name_fits_format,lrc_not_utf8,lrc_mark_without_header\r\n" +
                  Path("lib/good.KAS") + "," + Path("lib/good.txt") + "," + Path("lib/good.lrc") +
                  ",3,0,100.0% Match,Exact Match! :),,converted,,no,yes,no,no\r\n" +
                  Path("lib/sub/nolyrics.KAS") + "," + Path("lib/sub/nolyrics.txt") +
                  ",,0,0,,,,no lyrics,\"There's no Lyrics for this karaoke file. Looked for \"\"" +
                  Path("lib/sub/nolyrics.txt") + "\"\".\",no,yes,no,no\r\n" +
                  Path("lib/sub/poor.kas") + "," + Path("lib/sub/poor.txt") + "," +
                  Path("lib/sub/poor.lrc") +
                  ",4,1,75.0% Match,Poor Match,,converted,,no,yes,no,no\r\n" +
                  Path("lib/sub/short.KAS") + "," + Path("lib/sub/short.txt") +
                  ",,1,0,,,,too short,\"Lyrics MUST have at least 2 lines! You likely have the "
                  "wrong lyrics for this kas file. The lyrics file \"\"" +
                  Path("lib/sub/short.txt") + "\"\" holds 1 line.\",no,yes,no,no\r\n\"" +
                  Path("lib/x/live, encore.KAS") + "\",\"" + Path("lib/x/live, encore.txt") +
                  "\",\"" + Path("lib/x/live, encore.lrc") +
                  "\",2,0,100.0% Match,Exact Match! :),\"[00:02.00]Zz\n[00:03.00]Qq\",converted,,"
                  "no,yes,no,no\r\n");

    // HTML: self-contained, one SVG histogram, one table row a song, worst first.
    std::string html = ReadBytes(Path("report.html"));
    auto count = [&html](const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = html.find(what); at != std::string::npos;
             at = html.find(what, at + 1)) {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(count("<svg"), 1u);
    EXPECT_EQ(count("<tr"), 6u);  // the header and five songs
    EXPECT_EQ(count("<script"), 0u);
    EXPECT_EQ(count("http://") + count("https://"), 1u);  // the SVG namespace only
    EXPECT_LT(html.find("no lyrics"), html.find("75.0% Match"));
    EXPECT_LT(html.find("75.0% Match"), html.find("100.0% Match"));
}

// A song can give up on millions of records. The page shows the first fifty
// of a song's unmatched timings and how many more there are; the JSON and CSV
// reports list every one.
TEST_F(ConvertTest, ThePageShowsTheFirstFiftyUnmatchedTimings) {
    // Five strays give up each of twelve lines, read again for every line and
    // once more past the last.
    Write("many/strays.KAS",
          testing::KasBytes({{1, "Q1"}, {2, "Q2"}, {3, "Q3"}, {4, "Q4"}, {5, "Q5"}}));
    std::string lyrics;
    for (int k = 0; k < 12; ++k) {
        lyrics += "Words\r\n";
    }
    Write("many/strays.txt", lyrics);
    std::vector<std::string> items;
    for (int k = 0; k < 65; ++k) {
        items.push_back("[00:0" + std::to_string(k % 5 + 1) + ".00]Q" + std::to_string(k % 5 + 1));
    }
    for (const char* name : {"report.json", "report.csv", "report.html"}) {
        testing::ProgramRun run = Convert({Path("many"), "--report", Path(name), "--overwrite"});
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    }

    nlohmann::json songs = nlohmann::json::parse(ReadBytes(Path("report.json")));
    ASSERT_EQ(songs.size(), 1u);
    EXPECT_EQ(songs[0]["unmatched"], nlohmann::json(items));

    std::string field;
    for (const std::string& item : items) {
        field += (field.empty() ? "\"" : "\n") + item;
    }
    EXPECT_EQ(ReadBytes(Path("report.csv")),
              "kas,lyrics,outputs,lines,misses,match,verdict,unmatched,outcome,message,"
              "lrc_starts_untagged,name_fits_format,lrc_not_utf8,lrc_mark_without_header\r\n" +
                  Path("many/strays.KAS") + "," + Path("many/strays.txt") + "," +
                  Path("many/strays.lrc") + ",12,13,-8.3% Match,Poor Match," + field +
                  "\",converted,,yes,yes,no,no\r\n");

    std::string shown;
    for (std::size_t k = 0; k < 50; ++k) {
        shown += (k == 0 ? "" : " ") + items[k];
    }
    EXPECT_NE(
        ReadBytes(Path("report.html")).find("<td>" + shown + " \xE2\x80\xA6 and 15 more</td>"),
        std::string::npos);
}

// The export options of lrc and snc apply to every song of a batch, byte for
// byte as lrc writes them; the summary and report count the LRC files that
// start untagged and list the names that do not fit the name format.
TEST_F(ConvertTest, ExportOptionsApplyToEverySongAsLrcAppliesThem) {
    const std::string kas = testing::KasBytes({{1, "Aa"}, {2, "Bb"}, {9, "Cc"}});
    const std::string lyrics = "Intro, untimed\r\nAa one\r\nBb two\r\nCc caf\xE9\r\n";
    Write("pop/Someone - First.KAS", kas);
    Write("pop/Someone - First.txt", lyrics);
    Write("pop/Untitled.KAS", kas);
    Write("pop/Untitled.txt", lyrics);

    testing::ProgramRun run =
        Convert({Path("pop"), "--lrc", "--snc", "--name-format", "%{artist} - %{title}", "--eol",
                 "lf", "--encoding", "utf-8", "--report", Path("pop.json")});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(ReadBytes(Path("pop/Someone - First.lrc")),
              "[ar:Someone]\n[ti:First]\nIntro, untimed\n[00:01.00]Aa one\n[00:02.00]Bb two\n"
              "[00:09.00]Cc caf\xC3\xA9\n");
    EXPECT_EQ(ReadBytes(Path("pop/Untitled.lrc")),
              "Intro, untimed\n[00:01.00]Aa one\n[00:02.00]Bb two\n[00:09.00]Cc caf\xC3\xA9\n");
    // The SNC takes the encoding, but neither the LF line ends nor a header;
    // its first line is untagged, so no empty entry at 0 goes before it.
    EXPECT_EQ(ReadBytes(Path("pop/Untitled.snc")),
              "\xA2\xE2"
              "00000100\xA2\xD0\r\nAa one\r\n"
              "\xA2\xE2"
              "00000200\xA2\xD0\r\nBb two\r\n"
              "\xA2\xE2"
              "00000900\xA2\xD0\r\nCc caf\xC3\xA9\r\n");
    const std::string worst = "Worst matches:\n  75.0% Match  Poor Match  " +
                              Path("pop/Someone - First.KAS") + "\n  75.0% Match  Poor Match  " +
                              Path("pop/Untitled.KAS") + "\n";
    EXPECT_EQ(run.out,
              "2 songs: 2 converted, 0 skipped, 0 no lyrics, 0 too short, 0 unreadable, 0 write "
              "failed\n"
              "1 of 2 LRC files start with an untagged line, which players such as FFmpeg, mpv "
              "and Kid3 refuse or take for untimed lyrics; --remove-untagged, or a header "
              "(--name-format, --artist, --title, --album, --by), puts a tagged line first.\n"
              "Names that do not fit --name-format (written without a header):\n  " +
                  Path("pop/Untitled.KAS") + "\n" + worst);
    EXPECT_EQ(run.err, "");
    nlohmann::json songs = nlohmann::json::parse(ReadBytes(Path("pop.json")));
    ASSERT_EQ(songs.size(), 2u);
    EXPECT_EQ(songs[0]["lrcStartsUntagged"], false);
    EXPECT_EQ(songs[0]["nameFitsFormat"], true);
    EXPECT_EQ(songs[1]["lrcStartsUntagged"], true);
    EXPECT_EQ(songs[1]["nameFitsFormat"], false);

    // The clean-up options, on the batch and on lrc alike.
    const std::vector<std::string> cleanUp = {
        "--remove-untagged", "--add-empty", "2", "--slack", "0.5", "--offset", "0.25"};
    std::vector<std::string> arguments = {Path("pop"), "--overwrite"};
    arguments.insert(arguments.end(), cleanUp.begin(), cleanUp.end());
    run = Convert(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // No file starts untagged now; back in the code page, é is what the
    // summary warns of.
    EXPECT_EQ(run.out,
              "2 songs: 2 converted, 0 skipped, 0 no lyrics, 0 too short, 0 unreadable, 0 write "
              "failed\n"
              "2 of 2 LRC files are not UTF-8 and hold characters beyond ASCII, which most "
              "readers (FFmpeg, mpv, Kid3, JavaScript players) drop or show as U+FFFD; --encoding "
              "utf-8, or --for-players, writes them in UTF-8.\n" +
                  worst);
    EXPECT_EQ(run.err, "");
    arguments = {"lrc", Path("pop/Untitled.KAS"), "-o", "-"};
    arguments.insert(arguments.end(), cleanUp.begin(), cleanUp.end());
    testing::ProgramRun lrc = testing::RunProgram(kCli, arguments);
    ASSERT_EQ(lrc.exitCode, 0) << lrc.err;
    EXPECT_EQ(lrc.out,
              "[00:01.25]Aa one\r\n[00:02.25]Bb two\r\n[00:04.25] \r\n[00:09.25]Cc caf\xE9\r\n");
    EXPECT_EQ(ReadBytes(Path("pop/Untitled.lrc")), lrc.out);
}

TEST_F(ConvertTest, UsageErrorsStopBeforeAnySongIsTouched) {
    struct Case {
        std::vector<std::string> arguments;
        std::string err;  // all of it
    };
    const std::string usage = "Run with --help for more information.\n";
    const Case cases[] = {
        {{}, "PATH is required\n" + usage},
        {{Path("lib"), "--report", Path("report.txt")},
         "Error: the report \"" + Path("report.txt") + "\" must end in .json, .csv or .html.\n"},
        {{Path("lib"), "--jobs", "0"}, "--jobs takes a number from 1 to 64, not \"0\"\n" + usage},
        {{Path("lib"), "--offset", "soon"},
         "--offset takes a number of seconds above -6000 and below 6000, such as 2.5 or -0.75, "
         "not \"soon\"\n" +
             usage},
    };
    for (const Case& c : cases) {
        testing::ProgramRun run = Convert(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(fs::exists(Path("lib/good.lrc")));
}

}  // namespace
}  // namespace cantrel
