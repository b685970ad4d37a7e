// Writes the largest songs the program accepts, for measuring its time and
// peak memory at the limit (lyrics files are refused beyond 8 MB):
//
//   hopeless   2.79 million one-character lines ("a" CR LF) beside 2 million
//              records of which none fits a line, so every line is given up
//              after five records and those five are read and listed again;
//   normal     a song of the same size as it should be: lines of six ordinary
//              words, one record per line, each finding its line;
//   lone_cr    4 million one-character lines ended by a lone CR, the most
//              lines 8 MB can hold, beside the hopeless records;
//   matching   2.79 million lines "ab" ended by a lone CR, each with a record
//              that finds it, so every line gets a tag;
//   strays     the same lines, each with four records that fit no line before
//              the one that finds it: every line tagged, and four unmatched
//              timings a line kept to the end (their times are never tags).
//
//   make_big_song FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

constexpr long kHopelessLines = 2'790'000;
constexpr long kHopelessRecords = 2'000'000;
constexpr long kLoneCrLines = 4'000'000;

// A record's time bytes: six bits each, offset by 64, counting fifths of a
// second. Times repeat every 800 seconds, as they may.
std::string RecordAt(long fifths, const std::string& syllable) {
    std::string record;
    record += static_cast<char>(64 + fifths / 64);
    record += static_cast<char>(64 + fifths % 64);
    record += syllable.substr(0, 2);
    return record;
}

std::string Record(long index, const std::string& syllable) {
    return RecordAt(index * 3 % 4000, syllable);
}

const std::string kEndMark(";\0\0\0", 4);

std::string HopelessRecords() {
    const std::string syllables[] = {"AB", "Hi", "Zz", "a ", "  "};
    std::mt19937 random(1);
    std::string kas;
    kas.reserve(4 * kHopelessRecords + 4);
    for (long k = 0; k < kHopelessRecords; ++k) {
        kas += Record(k, syllables[random() % 5]);
    }
    return kas + kEndMark;
}

std::string Repeated(const std::string& line, long times) {
    std::string text;
    text.reserve(line.size() * static_cast<std::size_t>(times));
    for (long k = 0; k < times; ++k) {
        text += line;
    }
    return text;
}

bool Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_big_song FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const std::string hopelessKas = HopelessRecords();
    const std::string hopelessLyrics = Repeated("a\r\n", kHopelessLines);

    // Short common words, six to a line: about 248,000 lines in the same
    // number of bytes as the hopeless lyrics.
    const char* const words[] = {"the",    "love",  "night",   "you",  "heart", "time", "dream",
                                 "and",    "light", "morning", "fire", "home",  "down", "river",
                                 "summer", "hold",  "sky",     "road", "never", "rain", "tonight"};
    std::mt19937 random(2);
    std::string normalLyrics;
    std::string normalKas;
    for (long line = 0; normalLyrics.size() < hopelessLyrics.size(); ++line) {
        std::string text;
        for (int k = 0; k < 6; ++k) {
            text += (k == 0 ? "" : " ") + std::string(words[random() % std::size(words)]);
        }
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
        normalLyrics += text + "\r\n";
        std::string syllable = text.substr(0, 2);
        syllable[1] = static_cast<char>(syllable[1] >= 'a' ? syllable[1] - 'a' + 'A' : syllable[1]);
        normalKas += Record(line, syllable);
    }
    normalKas += kEndMark;

    std::string matchingKas;
    for (long k = 0; k < kHopelessLines; ++k) {
        matchingKas += Record(k, "AB");
    }
    matchingKas += kEndMark;

    // Strays at times from 400 to 800 seconds, the records that find their
    // lines below 400 seconds: no stray's tag ever ends up in the text.
    const std::string strays[] = {"Zz", "Q1", "Hi", "Yo"};
    std::string straysKas;
    for (long k = 0; k < kHopelessLines; ++k) {
        for (long j = 0; j < 4; ++j) {
            straysKas += RecordAt(2000 + (k * 4 + j) % 2000, strays[j]);
        }
        straysKas += RecordAt(k * 3 % 2000, "AB");
    }
    straysKas += kEndMark;

    const bool written = Write(folder / "hopeless.txt", hopelessLyrics) &&
                         Write(folder / "hopeless.KAS", hopelessKas) &&
                         Write(folder / "normal.txt", normalLyrics) &&
                         Write(folder / "normal.KAS", normalKas) &&
                         Write(folder / "lone_cr.txt", Repeated("a\r", kLoneCrLines)) &&
                         Write(folder / "lone_cr.KAS", hopelessKas) &&
                         Write(folder / "matching.txt", Repeated("ab\r", kHopelessLines)) &&
                         Write(folder / "matching.KAS", matchingKas) &&
                         Write(folder / "strays.txt", Repeated("ab\r", kHopelessLines)) &&
                         Write(folder / "strays.KAS", straysKas);
    if (!written) {
        std::fprintf(stderr, "make_big_song: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
