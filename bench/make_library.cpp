// Writes a made-up karaoke library for measuring the batch: COUNT songs of
// 20 to 80 lines, a KAS file and its lyrics each, a hundred to a folder.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "synthetic_song.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_library FOLDER COUNT\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const long count = std::atol(argv[2]);
    for (long k = 0; k < count; ++k) {
        const std::filesystem::path folder = root / ("disc" + std::to_string(k / 100));
        std::filesystem::create_directories(folder);
        const std::size_t lines = 20 + static_cast<std::size_t>((k * 7919) % 61);
        cantrel::bench::SyntheticSong song =
            cantrel::bench::NoisySong(lines, static_cast<std::uint32_t>(k));
        const std::string stem = (folder / ("song" + std::to_string(k))).string();
        std::ofstream(stem + ".KAS", std::ios::binary) << song.kas;
        std::ofstream(stem + ".txt", std::ios::binary) << cantrel::bench::LyricsBytes(song);
    }
    return 0;
}
