#include "batch/batch_run.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "batch/ordered_songs.h"
#include "batch/replace_committer.h"
#include "platform/disk_flush.h"
#include "platform/native_path.h"
#include "platform/path_text.h"
#include "platform/prepared_file.h"
#include "platform/process_limits.h"

namespace cantrel {

namespace {

// Songs a worker takes from the feed at once and reports together.
constexpr std::size_t kSongsATurn = 8;
// A song with this many unmatched timings is reported at once rather than
// held with the rest of its turn.
constexpr std::size_t kHeavySong = 4096;

// Makes `folder` and any folders above it that are missing, from the top
// down, and tells the flusher of each one this run made (another worker may
// make one at the same moment: then it is that worker's).
bool MakeFolders(const std::filesystem::path& folder, DiskFlusher& flusher, std::error_code& ec) {
    std::vector<std::filesystem::path> missing;
    for (std::filesystem::path at = folder; !at.empty() && !std::filesystem::exists(at, ec);
         at = at.parent_path()) {
        missing.push_back(at);
        if (at == at.parent_path()) {
            break;
        }
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (std::filesystem::create_directory(*it, ec)) {
            flusher.MadeFolder(Utf8FromPath(*it));
        } else if (ec) {
            return false;
        }
    }
    return true;
}

// Makes the output folder of a song under the output folder; a failure is the
// song's. Outputs come folder by folder, so the last one made is remembered.
bool MakeOutputFolders(const ConversionRequest& request, DiskFlusher& flusher,
                       std::string& madeFolder, std::string& error) {
    for (const auto& output : request.outputs) {
        const std::string folder = FolderOf(output.second);
        if (folder == madeFolder) {
            continue;
        }
        std::error_code ec;
        if (!MakeFolders(PathFromUtf8(folder), flusher, ec) &&
            !std::filesystem::is_directory(PathFromUtf8(folder))) {
            error = "Cannot make the folder " + Quoted(folder) + ": " + ec.message() + ".";
            return false;
        }
        madeFolder = folder;
    }
    return true;
}

// One worker: takes songs a few at a time, converts them, puts new outputs in
// place at once and hands replacing ones to the committer.
void Work(SongFeed& feed, const BatchOptions& options, const DocumentSettings& settings,
          DiskFlusher& flusher, OrderedSongs& ordered, ReplaceCommitter& committer,
          std::atomic<std::size_t>& done) {
    std::string madeFolder;
    std::vector<FedSong> turn;
    std::vector<std::pair<std::size_t, SongReport>> finished;
    while (feed.NextFew(kSongsATurn, turn)) {
        ordered.WaitForRoom(turn.front().index, [&] { committer.Hurry(); });
        for (FedSong& fed : turn) {
            if (!fed.request) {
                finished.emplace_back(fed.index, std::move(*fed.refused));
                continue;
            }
            const ConversionRequest& request = *fed.request;
            std::string error;
            if (options.outDir && !MakeOutputFolders(request, flusher, madeFolder, error)) {
                finished.emplace_back(
                    fed.index, FailedSong(request.kasPath, SongOutcome::kWriteFailed, error));
                continue;
            }
            std::vector<PreparedFile> outputs;
            SongReport song;
            try {
                song = ConvertSong(request, settings, options.choices, flusher, outputs);
            } catch (const std::exception& problem) {
                // One song that cannot be handled (memory, say) never stops
                // the batch.
                outputs.clear();
                song = FailedSong(request.kasPath, SongOutcome::kUnreadable,
                                  std::string("Cannot convert it: ") + problem.what() + ".");
            }
            // New files take their names at once: at worst a power cut
            // leaves one empty, or at its length in zero bytes where the
            // name reached the disk before the bytes, and the next run
            // writes either again; the flush at the end makes them durable. Only files
            // that replace contents wait for their file system to be flushed,
            // since the old contents are at stake; on file systems flushed
            // file by file they were flushed already.
            std::vector<PreparedFile> replacing;
            for (auto output = outputs.begin(); output != outputs.end();) {
                if (!output->FlushPlace().eachFile && output->ReplacesContents()) {
                    replacing.push_back(std::move(*output));
                    output = outputs.erase(output);
                } else {
                    ++output;
                }
            }
            CommitSong(song, outputs);
            if (!replacing.empty()) {
                committer.Add(fed.index, std::move(song), std::move(replacing));
            } else if (song.unmatched.size() >= kHeavySong) {
                ordered.Deliver(fed.index, std::move(song));
            } else {
                finished.emplace_back(fed.index, std::move(song));
            }
        }
        ordered.Deliver(finished);
        done += turn.size();
    }
}

}  // namespace

BatchEnd RunBatch(const BatchOptions& options, const DocumentSettings& settings, unsigned jobs,
                  const BatchListener& listener) {
    BatchEnd end;
    OrderedSongs ordered(listener.song);
    DiskFlusher flusher;
    SongFeed feed(options);
    const std::size_t outputsASong = (options.lrc || !options.snc ? 1 : 0) + (options.snc ? 1 : 0);
    std::optional<ReplaceCommitter> committer;
    try {
        // Each song waiting to replace files holds them open.
        committer.emplace(ordered, flusher, WaitingSongsFor(outputsASong));
    } catch (const std::system_error& problem) {
        end.startProblem =
            "cannot start the thread that puts outputs in place: " + problem.code().message();
        return end;
    }

    std::atomic<std::size_t> done{0};
    std::atomic<unsigned> running{0};
    std::mutex doneMutex;
    std::condition_variable workersChanged;
    {
        std::vector<std::jthread> workers;
        running = jobs;
        for (unsigned k = 0; k < jobs; ++k) {
            try {
                workers.emplace_back([&] {
                    Work(feed, options, settings, flusher, ordered, *committer, done);
                    --running;
                    workersChanged.notify_one();
                });
            } catch (const std::system_error& problem) {
                running -= jobs - k;
                end.startProblem = problem.code().message();
                break;
            }
        }
        end.workers = static_cast<unsigned>(workers.size());
        std::unique_lock lock(doneMutex);
        while (running > 0) {
            workersChanged.wait_for(lock, std::chrono::milliseconds(100));
            if (listener.progress) {
                listener.progress(done);
            }
        }
    }
    committer->Finish();
    if (end.workers == 0) {
        return end;
    }
    // Nothing counts as written until it is on the disk.
    if (const Status flushed = flusher.FlushAll(); !flushed) {
        end.flushProblem = flushed.Message();
    }
    end.folderWithoutSafeNaming = FolderWithoutSafeNaming();
    return end;
}

}  // namespace cantrel
