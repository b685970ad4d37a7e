#include "cli/convert_command.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include "cli/batch_report.h"
#include "cli/batch_summary.h"
#include "cli/cli_app.h"
#include "cli/common_options.h"
#include "cli/ordered_songs.h"
#include "cli/progress_bar.h"
#include "cli/replace_committer.h"
#include "cli/song_feed.h"
#include "platform/disk_flush.h"
#include "platform/prepared_file.h"
#include "platform/process_limits.h"

namespace cantrel {

namespace {

struct ConvertOptions {
    BatchOptions batch;
    std::optional<std::string> offset;
    std::optional<std::string> jobs;
    std::optional<std::string> report;
};

// Songs a worker takes from the feed at once and reports together.
constexpr std::size_t kSongsATurn = 8;
// A song with this many unmatched timings is reported at once rather than
// held with the rest of its turn.
constexpr std::size_t kHeavySong = 4096;

// Makes the output folder of a song under --out-dir; a failure is the song's.
bool MakeOutputFolders(const ConversionRequest& request, std::string& madeFolder,
                       std::string& error) {
    for (const auto& output : request.outputs) {
        const std::size_t slash = output.second.rfind('/');
        const std::string_view folder =
            std::string_view(output.second).substr(0, slash == std::string::npos ? 0 : slash);
        if (folder.empty() || folder == madeFolder) {
            continue;
        }
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec && !std::filesystem::is_directory(folder)) {
            error = "Cannot make the folder \"" + std::string(folder) + "\": " + ec.message() + ".";
            return false;
        }
        madeFolder = folder;
    }
    return true;
}

// The folder given to --out-dir must be a folder, or not exist yet.
bool CheckOutputFolder(const std::optional<std::string>& outDir, std::ostream& err) {
    std::error_code ec;
    if (outDir && std::filesystem::exists(*outDir, ec) &&
        !std::filesystem::is_directory(*outDir, ec)) {
        err << "Error: --out-dir \"" << *outDir << "\" is a file, not a folder.\n";
        return false;
    }
    return true;
}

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
    if (!CheckOutputFolder(options.batch.outDir, err)) {
        return kExitFailed;
    }
    BatchOptions batch = options.batch;
    if (options.offset) {
        batch.offset = ParseSeconds(*options.offset);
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
    DiskFlusher flusher;
    SongFeed feed(batch);
    const std::size_t outputsASong = (batch.lrc || !batch.snc ? 1 : 0) + (batch.snc ? 1 : 0);
    std::optional<ReplaceCommitter> committer;
    try {
        // Each song waiting to replace files holds them open.
        committer.emplace(ordered, flusher, WaitingSongsFor(outputsASong));
    } catch (const std::system_error& problem) {
        err << "Error: cannot start the thread that puts outputs in place: "
            << problem.code().message() << ".\n";
        return kExitFailed;
    }

    std::atomic<std::size_t> done{0};
    std::atomic<unsigned> running{0};
    std::mutex doneMutex;
    std::condition_variable workersChanged;
    auto work = [&] {
        std::string madeFolder;  // outputs come folder by folder
        std::vector<FedSong> turn;
        std::vector<std::pair<std::size_t, SongReport>> finished;
        while (feed.NextFew(kSongsATurn, turn)) {
            ordered.WaitForRoom(turn.front().index, [&] { committer->Hurry(); });
            for (FedSong& fed : turn) {
                if (!fed.request) {
                    finished.emplace_back(fed.index, std::move(*fed.refused));
                    continue;
                }
                const ConversionRequest& request = *fed.request;
                std::vector<PreparedOutput> outputs;
                SongReport song;
                std::string error;
                if (batch.outDir && !MakeOutputFolders(request, madeFolder, error)) {
                    song.kasPath = request.kasPath;
                    song.outcome = SongOutcome::kWriteFailed;
                    song.message = error;
                    finished.emplace_back(fed.index, std::move(song));
                    continue;
                }
                try {
                    song = ConvertSong(request, *run.settings, flusher, outputs);
                } catch (const std::exception& problem) {
                    // One song that cannot be handled (memory, say) never stops
                    // the batch.
                    outputs.clear();
                    song = SongReport();
                    song.kasPath = request.kasPath;
                    song.outcome = SongOutcome::kUnreadable;
                    song.message = std::string("Cannot convert it: ") + problem.what() + ".";
                }
                // New files take their names at once: at worst a power cut
                // leaves one empty, and an empty output is written again by
                // the next run; the flush at the end makes them durable. Only
                // files that replace contents wait for their file system to
                // be flushed, since the old contents are at stake; on file
                // systems flushed file by file they were flushed already.
                std::vector<PreparedOutput> replacing;
                for (auto output = outputs.begin(); output != outputs.end();) {
                    if (!output->place.eachFile && output->file.ReplacesContents()) {
                        replacing.push_back(std::move(*output));
                        output = outputs.erase(output);
                    } else {
                        ++output;
                    }
                }
                CommitSong(song, outputs, flusher);
                if (!replacing.empty()) {
                    committer->Add(fed.index, std::move(song), std::move(replacing));
                } else if (song.unmatched.size() >= kHeavySong) {
                    ordered.Deliver(fed.index, std::move(song));
                } else {
                    finished.emplace_back(fed.index, std::move(song));
                }
            }
            ordered.Deliver(finished);
            done += turn.size();
        }
        --running;
        workersChanged.notify_one();
    };

    const unsigned jobs = options.jobs ? ParseJobs(*options.jobs).value_or(1) : DefaultJobs();
    // Counting costs a walk of the folders: only for a person watching.
    ProgressBar progress(err, showProgress ? SongFeed::Count(batch) : 0, showProgress);
    {
        std::vector<std::jthread> workers;
        std::string startError;
        running = jobs;
        for (unsigned k = 0; k < jobs; ++k) {
            try {
                workers.emplace_back(work);
            } catch (const std::system_error& problem) {
                running -= jobs - k;
                startError = problem.code().message();
                break;
            }
        }
        if (workers.size() < jobs) {
            err << (workers.empty() ? "Error" : "Warning") << ": only " << workers.size() << " of "
                << jobs << " workers could start (" << startError << ")"
                << (workers.empty() ? ".\n" : "; going on with them.\n");
        }
        std::unique_lock lock(doneMutex);
        while (running > 0) {
            workersChanged.wait_for(lock, std::chrono::milliseconds(100));
            progress.Update(done);
        }
        if (workers.empty()) {
            committer->Finish();
            return kExitFailed;
        }
    }
    committer->Finish();
    progress.Finish();

    int status = summary.AnyFailed() ? kExitFailed : kExitOk;
    // Nothing counts as written until it is on the disk.
    std::string error;
    if (!flusher.FlushAll(error)) {
        err << "Error: " << error << "\n";
        status = kExitFailed;
    }
    if (const std::string folder = FolderWithoutSafeNaming(); !folder.empty()) {
        err << "Note: the file system holding \"" << folder
            << "\" can neither link files nor rename without replacing, so outputs there "
               "were first made as empty files, then filled.\n";
    }
    if (report) {
        error = ordered.ReportError();
        if (!error.empty() || !report->Finish(error)) {
            err << "Error: " << error << "\n";
            status = kExitFailed;
        }
    }
    summary.Print(out, err);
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
    AddJobsOption(*command, options->jobs);
    command->add_flag("--overwrite", options->batch.overwrite,
                      "Replace existing outputs (otherwise they are kept and counted as skipped)");
    AddOffsetOption(*command, options->offset);
    command->add_option("--report", options->report,
                        "Also write a report: FILE.json, FILE.csv or FILE.html (a page with a "
                        "histogram and every song, worst match first)");
    AddCodePageOption(*command, common);
    command->footer(
        "Exit status: 0 when every song was converted or skipped and every output is on the "
        "disk, 1 otherwise.\n"
        "Examples:\n  cantrel-cli convert ~/Karaoke --report report.html\n"
        "  cantrel-cli convert ~/Karaoke --lrc --snc --out-dir ~/Lyrics --jobs 4");
    command->callback([options, &common, &action, &out, &err, showProgress] {
        action = [options, &common, &out, &err, showProgress] {
            return RunConvert(*options, common, out, err, showProgress);
        };
    });
}

}  // namespace cantrel
