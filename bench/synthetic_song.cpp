/*
 * Builds repeatable lyric texts and their four-byte timing records: one song with occasional
 * noise, one whose syllables fit none of its lines. Both generators draw lines from one word list,
 * widen them into the text and pack each record as two time bytes and two syllable bytes. The
 * random engine's output is used directly, so a seed gives the same song with any standard
 * library, but adding or reordering a draw changes the songs.
 */
#include "synthetic_song.h"

#include <random>
#include <vector>

namespace cantrel::bench {

namespace {

const char* const kWords[] = {"morning", "harbour", "lantern", "sailor",   "evening", "river",
                              "journey", "window",  "garden",  "silver",   "thunder", "meadow",
                              "candle",  "winter",  "summer",  "mountain", "valley",  "shadow",
                              "golden",  "whisper", "dancing", "falling",  "rising",  "turning"};

std::string Record(double seconds, const std::string& syllable) {
    long fifths = std::lround(seconds * 5);
    fifths %= 64 * 64;
    std::string record;
    record += static_cast<char>(64 + fifths / 64);
    record += static_cast<char>(64 + fifths % 64);
    record += syllable.substr(0, 2);
    return record;
}

std::string LineWords(std::mt19937& random) {
    std::string line;
    const int words = 4 + static_cast<int>(random() % 5);
    for (int k = 0; k < words; ++k) {
        std::string word = kWords[random() % std::size(kWords)];
        if (k == 0) {
            word[0] = static_cast<char>(word[0] - 'a' + 'A');
        }
        if (k > 0) {
            line += ' ';
        }
        line += word;
    }
    return line;
}

std::u16string Widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

}  // namespace

SyntheticSong NoisySong(std::size_t lines, std::uint32_t seed) {
    std::mt19937 random(seed);
    SyntheticSong song;
    song.lines = lines;
    std::vector<std::string> records;
    for (std::size_t k = 0; k < lines; ++k) {
        const std::string line = LineWords(random);
        song.text += Widen(line) + u"\r\n";
        const double seconds = 10.0 + 3.6 * static_cast<double>(k);
        const unsigned roll = random() % 20;
        if (roll == 0) {
            continue;  // a line without a record
        }
        // The stray goes in before the line's own record and one second earlier, so the times
        // still ascend.
        if (roll == 1) {
            records.push_back(Record(seconds - 1.0, "Qx"));  // a record of no line
        }
        records.push_back(Record(seconds, line.substr(0, 2)));
        // The swap is with the preceding record in the file, which the very first record lacks.
        if (roll == 2 && records.size() >= 2) {
            std::swap(records[records.size() - 1], records[records.size() - 2]);
        }
    }
    for (const std::string& record : records) {
        song.kas += record;
    }
    // The explicit length keeps the zero bytes; a plain literal would end at the first.
    song.kas += std::string(";\0\0\0", 4);
    return song;
}

SyntheticSong HopelessSong(std::size_t lines) {
    std::mt19937 random(7);
    SyntheticSong song;
    song.lines = lines;
    for (std::size_t k = 0; k < lines; ++k) {
        song.text += Widen(LineWords(random)) + u"\r\n";
        // No word in the list starts with "z", so this syllable cannot match any line.
        std::string syllable = "Z";
        syllable += static_cast<char>('0' + k % 10);
        song.kas += Record(10.0 + 3.6 * static_cast<double>(k), syllable);
    }
    song.kas += std::string(";\0\0\0", 4);
    return song;
}

std::string LyricsBytes(const SyntheticSong& song) {
    return std::string(song.text.begin(), song.text.end());
}

}  // namespace cantrel::bench
