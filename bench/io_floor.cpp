// The least any batch converter must do, as a floor to measure against: for
// every KAS file in a folder, read it and its lyrics and write one output of
// about an LRC's size (the lyrics plus a ten-character tag a line), beside
// the song or under an output folder. Uses the same number of threads as the
// converter it is compared with. With --durable it also makes its outputs
// durable the cheapest way there is, one flush of the file system at the end,
// as a converter that says "done" only for files on the disk must.
//
//   io_floor FOLDER --jobs N [--out-dir DIR] [--durable]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool IsKas(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".kas";
}

}  // namespace

int main(int argc, char** argv) {
    const bool durable = argc > 1 && std::strcmp(argv[argc - 1], "--durable") == 0;
    if (durable) {
        --argc;
    }
    if ((argc != 4 && argc != 6) || std::strcmp(argv[2], "--jobs") != 0 ||
        (argc == 6 && std::strcmp(argv[4], "--out-dir") != 0)) {
        std::fprintf(stderr, "usage: io_floor FOLDER --jobs N [--out-dir DIR] [--durable]\n");
        return 2;
    }
    const fs::path root = argv[1];
    const std::string outDir = argc == 6 ? argv[5] : "";
    // Opened before writing, so the flush reports what goes wrong meanwhile.
    const int fileSystem = durable ? ::open(root.c_str(), O_RDONLY | O_DIRECTORY) : -1;
    std::vector<std::string> songs;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && IsKas(entry.path())) {
            songs.push_back(entry.path().string());
        }
    }
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> bytes{0};
    auto work = [&] {
        for (std::size_t k = next++; k < songs.size(); k = next++) {
            const std::string& kas = songs[k];
            const std::string stem = kas.substr(0, kas.size() - 3);
            std::string records = Read(kas);
            std::string lyrics = Read(stem + "txt");
            const std::size_t lines =
                static_cast<std::size_t>(std::count(lyrics.begin(), lyrics.end(), '\n'));
            lyrics.append(10 * lines, ' ');
            std::string output = stem + "floor";
            if (!outDir.empty()) {
                const fs::path target =
                    fs::path(outDir) / fs::path(output).lexically_relative(root);
                fs::create_directories(target.parent_path());
                output = target.string();
            }
            std::ofstream(output, std::ios::binary) << lyrics;
            bytes += records.size() + lyrics.size();
        }
    };
    std::vector<std::thread> workers;
    for (int k = 0; k < std::atoi(argv[3]); ++k) {
        workers.emplace_back(work);
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    if (durable && ::syncfs(fileSystem) != 0) {
        std::perror("syncfs");
        return 1;
    }
    std::printf("%zu songs, %zu bytes\n", songs.size(), bytes.load());
    return 0;
}
