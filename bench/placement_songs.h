#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cantrel::bench {

// What was done to a record on its way into the file. Each line draws at most
// one kind; a swap takes the next line's record along with it.
enum class NoiseKind : std::uint8_t {
    kClean,             // the line's first two characters, as the singer typed them
    kWrongLetter,       // one of the two characters replaced by a random letter
    kOneLetter,         // the first character only, the second a blank
    kLaterWord,         // the first two letters of the line's second or third word
    kOtherLine,         // the syllable of a line one to three lines away
    kStray,             // a record of no line, between two lines' records
    kSwappedRecords,    // two neighbours' records in the wrong order in the file
    kSwappedSyllables,  // two neighbours' records in order, each with the other's syllable
};
inline constexpr std::size_t kNoiseKindCount = 8;
std::string_view NoiseKindName(NoiseKind kind);

// How a line begins, which decides how its syllable reads and whether the
// matching pass can recognise it at all.
enum class LineShape : std::uint8_t {
    kPlain,        // a capitalised word
    kContraction,  // "I'm", "I'll": the apostrophe is the syllable's second byte
    kShortWord,    // "I know", "A man": a blank is the syllable's second byte
    kPunctuation,  // "'Cause", "(Oh", "\"Hey", "...and", "- "
    kAccented,     // "Étoile", "Über": a letter outside ASCII first
    kOneWord,      // "Oh", "I", "Yeah!"
    kNumber,       // "99 red...", "1, 2, 3"
    kLowercase,    // "and the...": a line that carries on the previous one
    kBlank,        // an empty line between stanzas; never has a record
};
inline constexpr std::size_t kLineShapeCount = 9;
std::string_view LineShapeName(LineShape shape);

// How often each kind of noise strikes, per line. Each line draws one kind at
// most, so the rates add up to the share of lines touched (a swap touches the
// next line too).
struct NoiseMix {
    double wrongLetter = 0.03;
    double oneLetter = 0.015;
    double laterWord = 0.015;
    double otherLine = 0.015;
    double stray = 0.02;  // an extra record after the line's own
    double missing = 0.02;
    double swappedRecords = 0.01;
    double swappedSyllables = 0.01;
    // An empty line between two stanzas, per stanza. Off by default: the
    // lyrics of karaoke files rarely keep them.
    double blankLines = 0.0;
    // The share of lines made to open oddly (see LineShape): the matching
    // pass recognises few of them. Some others open oddly by their first
    // word ("I", "über").
    double oddLineShare = 0.30;
    // The share of verses followed by the chorus: a chorus sung again and
    // again is where the matching pass most often takes a record for the
    // wrong copy of a line.
    double chorus = 1.0;

    // No noise at all: every line has its record, which holds the line's
    // first two characters. The lines are as varied as ever.
    static NoiseMix None() {
        NoiseMix mix;
        mix.wrongLetter = mix.oneLetter = mix.laterWord = mix.otherLine = 0;
        mix.stray = mix.missing = mix.swappedRecords = mix.swappedSyllables = 0;
        return mix;
    }
};

struct RecordTruth {
    std::int64_t line = 0;  // 1-based line the record times; 0 for a stray
    NoiseKind kind = NoiseKind::kClean;
    std::uint16_t fifths = 0;  // the record's time, in fifths of a second
    std::int64_t follows = 0;  // for a stray, the line whose record it follows
};

struct LineTruth {
    LineShape shape = LineShape::kPlain;
    bool chorus = false;     // one of the chorus' lines, repeated word for word
    bool hasRecord = false;  // false for a missing record and a blank line
};

// A made-up song that knows which line every record times.
struct PlacementSong {
    std::u16string text;               // lines ended by CR LF, as a load leaves them
    std::string kas;                   // the records and the closing ";" record
    std::vector<RecordTruth> records;  // one per record, in file order
    std::vector<LineTruth> lines;      // lines[k] is line k + 1
    // True when every record's time differs from every other's: a song longer
    // than the 41 minutes the time bytes can count wraps round to zero.
    bool uniqueTimes = true;
};

// A song of `lines` lines (blank lines included): verses and a four-line
// chorus sung several times, in English-like lines of 2 to 10 words, a few
// of them opening with quotes, punctuation, accented letters (all within
// windows-1252, so that text and syllable bytes agree) or numbers. Its
// records follow the lines 1.5 to 7 seconds apart, with longer pauses
// between some stanzas, and carry the noise `mix` asks for. The same seed
// makes the same song.
PlacementSong MakePlacementSong(std::size_t lines, std::uint32_t seed,
                                const NoiseMix& mix = NoiseMix{});

// A record's two syllable bytes as text: every generated byte is a
// windows-1252 character with the same number in Unicode.
std::u16string DecodeSyllable(std::string_view bytes);

}  // namespace cantrel::bench
