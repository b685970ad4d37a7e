#pragma once

#include <cstdint>
#include <string>

namespace cantrel::bench {

// A made-up song for measuring: lyric lines and the KAS records that time
// them, in the shape real files have.
struct SyntheticSong {
    std::u16string text;  // lines ended by CR LF, as a load leaves them
    std::string kas;      // the records and the closing ";" record
    std::size_t lines = 0;
};

// Records mostly follow the lines; about one line in twenty has no record,
// one record in twenty fits no line, and one pair in twenty is swapped.
SyntheticSong NoisySong(std::size_t lines, std::uint32_t seed);

// No record fits any line, so every line is given up after five records.
SyntheticSong HopelessSong(std::size_t lines);

// The same song as files: lyrics bytes (windows-1252) and KAS bytes.
std::string LyricsBytes(const SyntheticSong& song);

}  // namespace cantrel::bench
