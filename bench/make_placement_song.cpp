// Writes one generated noisy song as the files a user has, SONG.KAS and
// SONG.txt (windows-1252), for timing `tag` with and without the placement
// of unmatched timings on a song of that size:
//
//   make_placement_song FOLDER LINES [SEED]
#include <cstdio>
#include <fstream>
#include <string>

#include "placement_songs.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_placement_song FOLDER LINES [SEED]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::size_t lines = std::stoul(argv[2]);
    const auto seed = static_cast<std::uint32_t>(argc > 3 ? std::stoul(argv[3]) : 1);
    const cantrel::bench::PlacementSong song =
        cantrel::bench::MakePlacementSong(lines, seed, cantrel::bench::NoiseMix{});
    // Every character of the lyrics lies within Latin-1, which windows-1252
    // writes as the byte of the same number.
    std::string lyrics;
    lyrics.reserve(song.text.size());
    for (char16_t c : song.text) {
        lyrics += static_cast<char>(c);
    }
    std::ofstream(folder + "/song.txt", std::ios::binary) << lyrics;
    std::ofstream(folder + "/song.KAS", std::ios::binary) << song.kas;
    return 0;
}
