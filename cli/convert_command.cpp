/*
 * Registers the convert subcommand and runs a whole batch for it. Reading the command line only
 * fills a shared ConvertOptions and stores a closure in the caller's action; the work starts when
 * that closure is called. RunConvert checks the settings, the report's name, the output folder and
 * the export choices, and opens the report, all before RunBatch starts. What RunBatch tells its
 * listener goes to the summary, the report and the progress bar. The exit status is put together
 * afterwards from failed songs, the flush and the report.
 */
#include "cli/convert_command.h"

#include <filesystem>

#include "batch/batch_run.h"
#include "cli/batch_report.h"
#include "cli/batch_summary.h"
#include "cli/cli_app.h"
#include "cli/common_options.h"
#include "cli/export_options.h"
#include "cli/progress_bar.h"
#include "platform/native_path.h"
#include "platform/path_text.h"

namespace cantrel {

namespace {

struct ConvertOptions {
    BatchOptions batch;
    ExportChoiceOptions choices;
    // Kept as text until RunConvert parses it; null means DefaultJobs decides.
    std::optional<std::string> jobs;
    std::optional<std::string> report;
    // Null when --place-unmatched is absent. Its mere presence is also passed on to the report,
    // apart from the level it names.
    std::optional<std::string> placement;
};

// The folder given to --out-dir must be a folder, or not exist yet.
bool CheckOutputFolder(const std::optional<std::string>& outDir, std::ostream& err) {
    // These overloads set ec instead of throwing. A path whose state cannot be read makes exists()
    // false, so it passes here like a folder not made yet.
    std::error_code ec;
    if (outDir && std::filesystem::exists(PathFromUtf8(*outDir), ec) &&
        !std::filesystem::is_directory(PathFromUtf8(*outDir), ec)) {
        err << "Error: --out-dir \"" << *outDir << "\" is a file, not a folder.\n";
        return false;
    }
    return true;
}

int RunConvert(const ConvertOptions& options, const CommonOptions& common, std::ostream& out,
               std::ostream& err, bool showProgress) {
    // Has to live until RunBatch returns, since the batch gets a pointer into run.settings below.
    RunSettings run = MakeRunSettings(common, err);
    if (!run.settings) {
        return kExitUsage;
    }
    if (options.report && HasEmptyReportName(*options.report)) {
        err << "Error: the report \"" << *options.report
            << "\" has an empty name: give one before the extension, such as report"
            << NameOf(*options.report) << ".\n";
        return kExitUsage;
    }
    if (options.report && !IsKnownReportExtension(*options.report)) {
        err << "Error: the report \"" << *options.report
            << "\" must end in .json, .csv or .html.\n";
        return kExitUsage;
    }
    // A failure and not a usage error: the answer depends on what is on the disk, not on how the
    // line was written.
    if (!CheckOutputFolder(options.batch.outDir, err)) {
        return kExitFailed;
    }
    // Keep this alive through RunBatch too: the choices may hold a plain pointer to the codec that
    // resolved owns, and copying them into batch copies only that pointer.
    std::optional<ResolvedChoices> resolved = ResolveExportChoices(options.choices, err);
    if (!resolved) {
        return kExitUsage;
    }
    BatchOptions batch = options.batch;
    batch.choices = resolved->choices;
    // A file name that is not UTF-8 is read in the songs' code page, as their
    // lyrics are.
    batch.choices.nameCodePage = &run.settings->codePage;
    batch.choices.placement = PlacementLevelOf(options.placement);
    std::unique_ptr<BatchReport> report;
    std::string reportError;
    // Opened before the first song, so a report that cannot be made ends the run before any
    // converting is done.
    if (options.report) {
        report = OpenBatchReport(*options.report, options.batch.overwrite,
                                 options.placement.has_value(), reportError);
        if (!report) {
            err << "Error: " << reportError << "\n";
            return kExitFailed;
        }
    }

    BatchSummary summary;
    // Counting costs a walk of the folders: only for a person watching.
    ProgressBar progress(err, showProgress ? CountSongs(batch) : 0, showProgress);
    BatchListener listener;
    // Neither callback takes a lock, so they count on being called one at a time even with several
    // workers. They hold references to locals of this function and must not be called after it
    // returns.
    listener.song = [&](const SongReport& song) {
        summary.Add(song);
        // The first report error stops further adding and stays in reportError for the end; the
        // songs themselves go on and are still counted in the summary.
        if (report && reportError.empty()) {
            report->Add(song, reportError);
        }
    };
    listener.progress = [&](std::size_t done) { progress.Update(done); };
    const unsigned jobs = options.jobs ? ParseJobs(*options.jobs).value_or(1) : DefaultJobs();
    const BatchEnd end = RunBatch(batch, *run.settings, jobs, listener);
    // The bar draws on err, so it is finished before any message is written there.
    progress.Finish();

    // With 8 jobs and 3 workers this is a warning and the run counts as usual; with 0 workers it
    // is an error, and the function returns without a summary.
    if (end.workers < jobs) {
        err << (end.workers == 0 ? "Error" : "Warning") << ": only " << end.workers << " of "
            << jobs << " workers could start (" << end.startProblem << ")"
            << (end.workers == 0 ? ".\n" : "; going on with them.\n");
    }
    if (end.workers == 0) {
        return kExitFailed;
    }
    // From here the status only gets worse: later steps may set kExitFailed, but none sets it back
    // to kExitOk.
    int status = summary.AnyFailed() ? kExitFailed : kExitOk;
    if (!end.flushProblem.empty()) {
        err << "Error: " << end.flushProblem << "\n";
        status = kExitFailed;
    }
    if (!end.folderWithoutSafeNaming.empty()) {
        err << "Note: the file system holding \"" << end.folderWithoutSafeNaming
            << "\" can neither link files nor rename without replacing, so outputs there "
               "were first made as empty files, then filled.\n";
    }
    // Finish is called only when no song failed to be added. Either way the reason is in
    // reportError by the time it is printed.
    if (report && (!reportError.empty() || !report->Finish(reportError))) {
        err << "Error: " << reportError << "\n";
        status = kExitFailed;
    }
    summary.Print(out, err);
    return status;
}

}  // namespace

void AddConvertCommand(CLI::App& app, CommonOptions& common, std::function<int()>& action,
                       std::ostream& out, std::ostream& err, bool showProgress) {
    // Shared because the options bind to its fields and are filled after this function has
    // returned; the closures below hold it until the action has run.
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
    AddExportChoiceOptions(*command, options->choices, ExportOptionSet{});
    AddPlacementOption(*command, options->placement);
    command->add_option("--report", options->report,
                        "Also write a report: FILE.json, FILE.csv or FILE.html (a page with a "
                        "histogram and every song, worst match first)");
    AddCodePageOption(*command, common);
    command->footer(
        "Exit status: 0 when every song was converted or skipped and every output is on the "
        "disk, 1 otherwise.\n"
        "Examples:\n  cantrel-cli convert ~/Karaoke --report report.html\n"
        "  cantrel-cli convert ~/Karaoke --lrc --snc --out-dir ~/Lyrics --jobs 4\n"
        "  cantrel-cli convert ~/Karaoke --name-format \"%{artist} - %{title}\" --encoding utf-8");
    // CLI11 calls this while parsing, so it only stores the work. common, out and err are held by
    // reference and must outlive the stored action.
    command->callback([options, &common, &action, &out, &err, showProgress] {
        action = [options, &common, &out, &err, showProgress] {
            return RunConvert(*options, common, out, err, showProgress);
        };
    });
}

}  // namespace cantrel
