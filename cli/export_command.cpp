/*
 * Registers the lrc and snc subcommands, which share one option struct and one run function and
 * differ in the format they carry. Reading the command line stores a closure in the caller's
 * action, and RunExport does the work when it is called. It loads the song, settles the target,
 * places unmatched timings, applies the text changes and builds the whole output in memory before
 * anything is written. Messages go to the error stream, which leaves standard output free for the
 * exported bytes.
 */
#include "cli/export_command.h"

#include <filesystem>

#include "cli/cli_app.h"
#include "cli/common_options.h"
#include "cli/export_options.h"
#include "cli/song_input.h"
#include "document/export_encoding.h"
#include "document/output_guard.h"
#include "document/unmatched_placement.h"
#include "platform/files.h"
#include "platform/native_path.h"
#include "platform/prepared_file.h"
#include "platform/stream_names.h"

namespace cantrel {

namespace {

struct ExportOptions {
    ExportFormat format = ExportFormat::kLrc;
    std::string input;
    // Empty means -o was not given: the target is then derived from the input, and writing to a
    // device is not allowed.
    std::string output;
    bool overwrite = false;
    ExportChoiceOptions choices;
    std::optional<std::string> placement;
};

// Only the last extension is replaced: songs/a.b.kas becomes songs/a.b.lrc. With the lrc command
// and song.lrc as input the result is the input itself, which RunExport compares with the files it
// read.
std::string DefaultOutput(const std::string& input, ExportFormat format) {
    return Utf8FromPath(
        PathFromUtf8(input).replace_extension(format == ExportFormat::kLrc ? ".lrc" : ".snc"));
}

int RunExport(const ExportOptions& options, const CommonOptions& common, std::ostream& out,
              std::ostream& err) {
    RunSettings run = MakeRunSettings(common, err);
    if (!run.settings) {
        return kExitUsage;
    }
    if (!IsAcceptedInput(options.input, true, err)) {
        return kExitFailed;
    }
    // Not const, because the name code page is filled in below. It must outlive BuildExportBytes,
    // as the style may point to the codec it owns.
    std::optional<ResolvedChoices> resolved = ResolveExportChoices(options.choices, err);
    if (!resolved) {
        return kExitUsage;
    }
    const DocumentSettings& settings = *run.settings;
    // A file name that is not UTF-8 is read in the song's code page, as its
    // lyrics are.
    resolved->choices.nameCodePage = &settings.codePage;
    const ExportChoices& choices = resolved->choices;
    SongState state;
    // The extension alone picks the loader: .lrc text is taken as it is, and everything else goes
    // to the karaoke loader, which also finds and matches the lyrics.
    bool loaded = HasLrcExtension(options.input)
                      ? LoadSongFromLrc(options.input, state, settings, err)
                      : LoadSongFromKas(options.input, state, settings, err);
    if (!loaded) {
        return kExitFailed;
    }
    // Settled after loading, because the check against the inputs needs the paths the loader put
    // into state.
    const std::string target =
        options.output.empty() ? DefaultOutput(options.input, options.format) : options.output;
    // Standard output and error under their names are streams, written
    // where they stand as "-" is.
    const std::optional<int> stream = StreamDescriptor(target);
    // "-" and descriptor 1 go to out, descriptor 2 to err. Another descriptor leaves this null and
    // goes on to WriteFileDurably, without the check against the inputs, which is for ordinary
    // paths.
    std::ostream* streamTo = target == "-" || stream == 1 ? &out : stream == 2 ? &err : nullptr;
    // The lyrics file counts as an input as well as the song, and --overwrite does not lift this
    // refusal.
    if (!streamTo && !stream &&
        IsOneOfTheInputs(target, {options.input, state.KasPath, state.LyricsPath})) {
        err << "Error: " << WritesOverAnInput(target)
            << " Give another name with -o. Nothing was written.\n";
        return kExitFailed;
    }

    // Placed before the clean-up, so a placed line counts as tagged there.
    const std::size_t placed =
        options.placement ? PlaceUnmatched(state, PlacementLevelOf(options.placement)).placed.size()
                          : 0;

    // The clean-up does what the Clean Up dialog does, with numbers checked
    // when the command line was read.
    if (std::optional<std::string> refusal = ApplyTextChanges(state.LyricsText, choices.changes)) {
        // The changes touch only the text in memory, so a refusal leaves the target as it was.
        ReportMessage({"Error", *refusal}, err);
        return kExitFailed;
    }
    const SongStyle song = StyleForSong(choices, options.input);
    // A name that does not fit is only noted and the export goes on. The pattern can be
    // dereferenced because a misfit needs one; snc does not offer the option. headerAlways comes
    // from --for-players.
    if (song.nameMisfit) {
        err << "Note: the name of \"" << options.input << "\" does not fit --name-format \""
            << *options.choices.nameFormat
            << (choices.headerAlways ? "\", so the header is [by:Cantrel] alone.\n"
                                     : "\", so no header was written.\n");
    }

    std::string bytes;
    std::string error;
    // Building everything first means that a character the chosen encoding cannot hold stops the
    // export before the target is touched.
    if (!BuildExportBytes(state, options.format, settings, bytes, error, song.style)) {
        ReportMessage({"Error", error}, err);
        return kExitFailed;
    }
    if (streamTo) {
        streamTo->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // The stream may buffer, so a full disk or closed pipe may show only now; without the
        // flush the status below could be a false success.
        streamTo->flush();
        // This way out skips the closing line, and --overwrite plays no part in it.
        return *streamTo ? kExitOk : kExitFailed;
    }
    WriteOptions writing;
    writing.existing = options.overwrite ? ExistingTarget::kReplace : ExistingTarget::kKeep;
    // Only a device the user named with -o (/dev/null, a terminal) is written.
    writing.deviceAllowed = !options.output.empty();
    const Result<WriteOutcome> written = WriteFileDurably(target, bytes, writing);
    if (!written) {
        ReportMessage({"Error", written.Message()}, err);
        return kExitFailed;
    }
    // To the writer, keeping an existing file is a normal outcome, not an error. Here it fails the
    // command, since the file asked for was not written.
    if (written.Value() == WriteOutcome::kKept) {
        err << "Error: \"" << target
            << "\" already exists; add --overwrite to replace it. Nothing was written.\n";
        return kExitFailed;
    }
    err << options.input;
    // A song with a KasPath reads like "a.kas: 40 lines, 2 missed, ..., 1 placed -> a.lrc";
    // without one there are no match figures, and the line is just "a.lrc -> a.snc". The placed
    // count appears whenever the option was given, even when it is 0.
    if (!state.KasPath.empty()) {
        err << ": " << state.LineCount << " lines, " << state.MissCount << " missed, "
            << state.MatchLabel << ", " << state.VerdictLabel;
        if (options.placement) {
            err << ", " << placed << " placed";
        }
    }
    err << " -> " << target << "\n";
    return kExitOk;
}

void AddExportCommand(CLI::App& app, ExportFormat format, CommonOptions& common,
                      std::function<int()>& action, std::ostream& out, std::ostream& err) {
    const bool lrc = format == ExportFormat::kLrc;
    // Made anew on each call, so lrc and snc each keep their own format and values. The closures
    // below share ownership, which keeps the bound fields alive after this function returns.
    auto options = std::make_shared<ExportOptions>();
    options->format = format;
    CLI::App* command = app.add_subcommand(
        lrc ? "lrc" : "snc",
        lrc ? "Write the tagged lyrics as an LRC file."
            : "Write the tagged lines as an SNC file (eight-digit timestamps between markers).");
    command
        ->add_option("INPUT", options->input,
                     "A karaoke file, .kas (its lyrics are loaded and matched first), or an "
                     ".lrc file (its text is taken as it is)")
        ->required();
    command->add_option("-o,--output", options->output,
                        std::string("Where to write (default: INPUT with the extension ") +
                            (lrc ? "lrc" : "snc") + "; - writes to standard output)");
    command->add_flag("--overwrite", options->overwrite,
                      "Replace the output if it exists (otherwise nothing is written)");
    // For snc both flags are false, so the byte-order mark, line ends, header and name options are
    // not offered and their fields keep their defaults.
    AddExportChoiceOptions(*command, options->choices, ExportOptionSet{lrc, lrc});
    AddPlacementOption(*command, options->placement);
    AddCodePageOption(*command, common);
    command->footer(lrc ? "Examples:\n  cantrel-cli lrc examples/demo.KAS\n"
                          "  cantrel-cli lrc song.KAS --remove-untagged -o -\n"
                          "  cantrel-cli lrc \"Artist - Title.KAS\" --name-format \"%{artist} - "
                          "%{title}\" --encoding utf-8 --eol lf"
                        : "Examples:\n  cantrel-cli snc examples/demo.KAS -o demo.snc\n"
                          "  cantrel-cli snc song.lrc --add-empty 5 --slack 1");
    // Parsing only chooses the action; the caller runs it later, so common, out and err must still
    // exist then.
    command->callback([options, &common, &action, &out, &err] {
        action = [options, &common, &out, &err] { return RunExport(*options, common, out, err); };
    });
}

}  // namespace

void AddExportCommands(CLI::App& app, CommonOptions& common, std::function<int()>& action,
                       std::ostream& out, std::ostream& err) {
    AddExportCommand(app, ExportFormat::kLrc, common, action, out, err);
    AddExportCommand(app, ExportFormat::kSnc, common, action, out, err);
}

}  // namespace cantrel
