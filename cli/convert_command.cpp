#include "cli/convert_command.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "cli/batch_report.h"
#include "cli/batch_summary.h"
#include "cli/cli_app.h"
#include "cli/common_options.h"
#include "cli/progress_bar.h"
#include "cli/song_feed.h"
#include "platform/files.h"

namespace cantrel {

namespace {

struct ConvertOptions {
    BatchOptions batch;
    unsigned jobs = 0;
    std::optional<std::string> report;
};

// Songs leave the batch in the order they were planned, whichever thread
// finished them, so the report is the same for any number of jobs.
class OrderedSongs {
  public:
    OrderedSongs(BatchSummary& summary, BatchReport* report) : summary_(summary), report_(report) {}

    void Deliver(std::size_t index, SongReport song) {
        std::lock_guard lock(mutex_);
        Place(index, std::move(song));
        EmitReady();
    }

    // Several songs under one lock.
    void Deliver(std::vector<std::pair<std::size_t, SongReport>>& songs) {
        std::lock_guard lock(mutex_);
        for (auto& [index, song] : songs) {
            Place(index, std::move(song));
        }
        songs.clear();
        EmitReady();
    }

    void Emit(const SongReport& song) {
        summary_.Add(song);
        if (report_ != nullptr && reportError_.empty()) {
            report_->Add(song, reportError_);
        }
    }

    const std::string& ReportError() const { return reportError_; }

  private:
    // Songs finish nearly in order, so the ones waiting for an earlier song
    // sit in a short window by their distance from it. The window's slots
    // are reused, not allocated a song.
    void Place(std::size_t index, SongReport&& song) {
        const std::size_t slot = start_ + (index - next_);
        if (window_.size() <= slot) {
            window_.resize(slot + 1);
        }
        window_[slot] = std::move(song);
    }

    void EmitReady() {
        while (start_ < window_.size() && window_[start_]) {
            Emit(*window_[start_]);
            window_[start_].reset();
            ++start_;
            ++next_;
        }
        if (start_ == window_.size()) {
            window_.clear();  // keeps its memory
            start_ = 0;
        } else if (start_ >= 64 && start_ * 2 >= window_.size()) {
            window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(start_));
            start_ = 0;
        }
    }

    std::mutex mutex_;
    std::vector<std::optional<SongReport>> window_;  // song `next_` sits at `start_`
    std::size_t start_ = 0;
    std::size_t next_ = 0;
    BatchSummary& summary_;
    BatchReport* report_;
    std::string reportError_;
};

// Puts a song's finished files in place. A file whose target someone made
// meanwhile is kept as theirs and the song counts as skipped for it.
void CommitSong(SongReport& song, std::vector<PreparedFile>& files) {
    for (PreparedFile& file : files) {
        std::string error;
        if (!file.Commit(error)) {
            song.outcome = SongOutcome::kWriteFailed;
            song.message = error;
        } else if (file.KeptExisting()) {
            std::erase(song.written, file.Path());
            song.skipped.push_back(file.Path());
        }
    }
    files.clear();
    if (song.outcome == SongOutcome::kConverted && song.written.empty()) {
        song.outcome = SongOutcome::kSkipped;
    }
}

// Songs that replace existing files wait here, their new files complete
// under temporary names, while a thread of its own puts them in place a group
// at a time: one flush of the file system makes a whole group durable, far
// cheaper than a flush a file, and the converting threads never wait for the
// disk.
class Committer {
  public:
    explicit Committer(OrderedSongs& songs) : songs_(songs), thread_([this] { Run(); }) {}
    ~Committer() { Finish(); }

    void Add(std::size_t index, SongReport song, std::vector<PreparedFile> files) {
        std::unique_lock lock(mutex_);
        // Waiting songs take memory: never let too many pile up.
        roomLeft_.wait(lock, [this] { return waiting_.size() < kMostWaiting; });
        waiting_.push_back({index, std::move(song), std::move(files)});
        if (waiting_.size() >= kGroupSize) {
            groupReady_.notify_one();
        }
    }

    // Puts everything in place and stops the thread.
    void Finish() {
        {
            std::lock_guard lock(mutex_);
            if (finishing_) {
                return;
            }
            finishing_ = true;
        }
        groupReady_.notify_one();
        thread_.join();
    }

  private:
    // Each flush also commits the file system's journal: fewer, larger
    // groups cost less, up to a few hundred songs.
    static constexpr std::size_t kGroupSize = 256;
    static constexpr std::size_t kMostWaiting = 4 * kGroupSize;
    struct Entry {
        std::size_t index;
        SongReport song;
        std::vector<PreparedFile> files;
    };

    void Run() {
        for (;;) {
            std::vector<Entry> group;
            bool last = false;
            {
                std::unique_lock lock(mutex_);
                groupReady_.wait(lock,
                                 [this] { return finishing_ || waiting_.size() >= kGroupSize; });
                group.swap(waiting_);
                last = finishing_;
            }
            roomLeft_.notify_all();
            Commit(group);
            if (last) {
                return;
            }
        }
    }

    void Commit(std::vector<Entry>& group) {
        std::set<std::string> folders;
        for (const Entry& entry : group) {
            for (const PreparedFile& file : entry.files) {
                folders.insert(file.Folder());
            }
        }
        std::set<dev_t> synced;
        std::string syncError;
        for (const std::string& folder : folders) {
            struct stat info {};
            if (::stat(folder.c_str(), &info) == 0 && synced.insert(info.st_dev).second &&
                !SyncFileSystem(folder, syncError)) {
                synced.erase(info.st_dev);
            }
        }
        for (Entry& entry : group) {
            CommitSong(entry.song, entry.files);
            songs_.Deliver(entry.index, std::move(entry.song));
        }
    }

    OrderedSongs& songs_;
    std::mutex mutex_;
    std::condition_variable groupReady_;
    std::condition_variable roomLeft_;
    std::vector<Entry> waiting_;
    bool finishing_ = false;
    std::thread thread_;
};

// Songs a worker takes from the feed at once and reports together.
constexpr std::size_t kSongsATurn = 8;

int RunConvert(const ConvertOptions& options, const CommonOptions& common, std::ostream& out,
               std::ostream& err, bool showProgress) {
    RunSettings run = MakeRunSettings(common, err);
    if (!run.settings) {
        return kExitUsage;
    }
    if (options.report && !IsKnownReportExtension(*options.report)) {
        err << "Error: the report \"" << *options.report
            << "\" must end in .json, .csv or .html.\n";
        return kExitUsage;
    }
    std::unique_ptr<BatchReport> report;
    if (options.report) {
        std::string error;
        report = OpenBatchReport(*options.report, error);
        if (!report) {
            err << "Error: " << error << "\n";
            return kExitFailed;
        }
    }

    BatchSummary summary;
    OrderedSongs ordered(summary, report.get());
    Committer committer(ordered);
    SongFeed feed(options.batch);

    std::atomic<std::size_t> done{0};
    std::atomic<unsigned> running{0};
    std::mutex doneMutex;
    std::condition_variable workersChanged;
    auto work = [&] {
        std::string madeFolder;  // outputs come folder by folder
        std::vector<FedSong> turn;
        std::vector<std::pair<std::size_t, SongReport>> finished;
        while (feed.NextFew(kSongsATurn, turn)) {
            for (FedSong& fed : turn) {
                if (!fed.request) {
                    finished.emplace_back(fed.index, std::move(*fed.refused));
                    continue;
                }
                const ConversionRequest& request = *fed.request;
                if (options.batch.outDir) {
                    for (const auto& output : request.outputs) {
                        const std::size_t slash = output.second.rfind('/');
                        const std::string_view folder =
                            std::string_view(output.second)
                                .substr(0, slash == std::string::npos ? 0 : slash);
                        if (!folder.empty() && folder != madeFolder) {
                            std::error_code ec;
                            std::filesystem::create_directories(folder, ec);
                            madeFolder = folder;
                        }
                    }
                }
                std::vector<PreparedFile> files;
                SongReport song;
                try {
                    song = ConvertSong(request, *run.settings, files);
                } catch (const std::exception& problem) {
                    // One song that cannot be handled (memory, say) never stops
                    // the batch.
                    files.clear();
                    song.kasPath = request.kasPath;
                    song.outcome = SongOutcome::kUnreadable;
                    song.message = std::string("Cannot convert it: ") + problem.what() + ".";
                }
                // New files take their names at once; at worst a power cut
                // leaves one empty, and an empty output is written again by
                // the next run. Only files that replace others wait for a
                // flush of the disk: there the old contents are at stake.
                std::vector<PreparedFile> replacing;
                for (auto file = files.begin(); file != files.end();) {
                    if (file->ReplacesExisting()) {
                        replacing.push_back(std::move(*file));
                        file = files.erase(file);
                    } else {
                        ++file;
                    }
                }
                CommitSong(song, files);
                if (replacing.empty()) {
                    finished.emplace_back(fed.index, std::move(song));
                } else {
                    committer.Add(fed.index, std::move(song), std::move(replacing));
                }
            }
            ordered.Deliver(finished);
            done += turn.size();
        }
        --running;
        workersChanged.notify_one();
    };

    const unsigned jobs =
        options.jobs > 0 ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
    // Counting costs a walk of the folders: only for a person watching.
    ProgressBar progress(err, showProgress ? SongFeed::Count(options.batch) : 0, showProgress);
    {
        running = jobs;
        std::vector<std::jthread> workers;
        for (unsigned k = 0; k < jobs; ++k) {
            workers.emplace_back(work);
        }
        std::unique_lock lock(doneMutex);
        while (running > 0) {
            workersChanged.wait_for(lock, std::chrono::milliseconds(100));
            progress.Update(done);
        }
    }
    committer.Finish();
    progress.Finish();

    int status = summary.AnyFailed() ? kExitFailed : kExitOk;
    if (report) {
        std::string error = ordered.ReportError();
        if (!error.empty() || !report->Finish(error)) {
            err << "Error: " << error << "\n";
            status = kExitFailed;
        }
    }
    summary.Print(out);
    return status;
}

}  // namespace

void AddConvertCommand(CLI::App& app, CommonOptions& common, std::function<int()>& action,
                       std::ostream& out, std::ostream& err, bool showProgress) {
    auto options = std::make_shared<ConvertOptions>();
    CLI::App* command =
        app.add_subcommand("convert",
                           "Convert whole libraries: every KAS file given, or found in the folders "
                           "given, to LRC (and/or SNC), with a summary and a report.");
    command
        ->add_option("PATH", options->batch.paths,
                     "KAS files, or folders searched recursively for them (.kas in any case)")
        ->required();
    command->add_flag("--lrc", options->batch.lrc, "Write LRC files (the default)");
    command->add_flag("--snc", options->batch.snc, "Write SNC files");
    command->add_option("--out-dir", options->batch.outDir,
                        "Write under DIR, keeping the folders below each PATH (default: beside "
                        "each KAS file)");
    command->add_option("--jobs", options->jobs, "Songs converted at once (default: one a core)")
        ->check(CLI::PositiveNumber);
    command->add_flag("--overwrite", options->batch.overwrite,
                      "Replace existing outputs (otherwise they are kept and counted as skipped)");
    AddOffsetOption(*command, options->batch.offset);
    command->add_option("--report", options->report,
                        "Also write a report: FILE.json, FILE.csv or FILE.html (a page with a "
                        "histogram and every song, worst match first)");
    AddCodePageOption(*command, common);
    command->footer(
        "Exit status: 0 when every song was converted or skipped, 1 when any failed.\n"
        "Examples:\n  cantrel-cli convert ~/Karaoke --report report.html\n"
        "  cantrel-cli convert ~/Karaoke --lrc --snc --out-dir ~/Lyrics --jobs 4");
    command->callback([options, &common, &action, &out, &err, showProgress] {
        action = [options, &common, &out, &err, showProgress] {
            return RunConvert(*options, common, out, err, showProgress);
        };
    });
}

}  // namespace cantrel
