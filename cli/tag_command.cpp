#include "cli/tag_command.h"

#include "cli/cli_app.h"
#include "cli/common_options.h"
#include "cli/json_writer.h"
#include "cli/song_input.h"
#include "platform/unicode_text.h"

namespace cantrel {

namespace {

struct TagOptions {
    std::string kasPath;
    bool json = false;
    std::optional<std::string> placement;
};

// The song as one JSON object, streamed: the text and the unmatched list are
// the bulk of it and never exist as a whole in UTF-8. A failed write shows in
// the stream's state.
void WriteSongAsJson(const SongState& state, const DocumentSettings& settings,
                     const std::optional<Placement>& placement, std::ostream& out) {
    JsonObjectWriter json(
        [&out](std::string_view piece) {
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            return static_cast<bool>(out);
        },
        2);
    json.Member("encoding", state.LyricsAreUtf8 ? std::string("UTF-8") : settings.codePage.Name());
    json.Member("kas", state.KasPath);
    json.Member("lines", state.LineCount);
    json.Member("lyrics", state.LyricsPath);
    json.Member("match", state.MatchLabel);
    json.Member("misses", state.MissCount);
    if (placement) {
        // What the placement put in; the rating and the unmatched list stay
        // the matching pass's own, and taggedLines says how much of the song
        // is timed now.
        json.BeginArray("placed");
        for (const PlacedTiming& timing : placement->placed) {
            json.ArrayValue(
                {{"confidence", timing.confidence == Confidence::kSure ? "sure" : "maybe"},
                 {"line", timing.line},
                 {"syllable", ToUtf8(timing.syllable)},
                 {"tag", ToUtf8(timing.tag)}});
        }
        json.EndArray();
        json.Member("taggedLines", placement->taggedLines);
    }
    json.TextMember("text", state.LyricsText);
    json.BeginArray("unmatched");
    state.Unmatched.ForEach([&json](std::u16string_view item) { json.ArrayText(item); });
    json.EndArray();
    json.Member("verdict", state.VerdictLabel);
    json.Finish();
}

int RunTag(const TagOptions& options, const CommonOptions& common, std::ostream& out,
           std::ostream& err) {
    RunSettings run = MakeRunSettings(common, err);
    if (!run.settings) {
        return kExitUsage;
    }
    if (!IsAcceptedInput(options.kasPath, false, err)) {
        return kExitFailed;
    }
    SongState state;
    if (!LoadSongFromKas(options.kasPath, state, *run.settings, err)) {
        return kExitFailed;
    }
    std::optional<Placement> placement;
    if (options.placement) {
        placement = PlaceUnmatched(state, PlacementLevelOf(options.placement));
    }
    if (options.json) {
        WriteSongAsJson(state, *run.settings, placement, out);
        out << "\n";
    } else {
        // In pieces: the text may run to tens of megabytes.
        ToUtf8Pieces(state.LyricsText, [&out](std::string_view piece) {
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        });
    }
    out.flush();
    return out ? kExitOk : kExitFailed;
}

}  // namespace

void AddTagCommand(CLI::App& app, CommonOptions& common, std::function<int()>& action,
                   std::ostream& out, std::ostream& err) {
    auto options = std::make_shared<TagOptions>();
    CLI::App* command = app.add_subcommand(
        "tag",
        "Load the lyrics beside SONG.KAS, match them to its timings and print the "
        "tagged text (UTF-8).");
    command->add_option("SONG.KAS", options->kasPath, "The karaoke file")->required();
    command->add_flag("--json", options->json,
                      "Print one JSON object: lines, misses, match, verdict, unmatched, text");
    AddPlacementOption(*command, options->placement);
    AddCodePageOption(*command, common);
    command->footer(
        "Examples:\n  cantrel-cli tag examples/demo.KAS --json\n"
        "  cantrel-cli tag examples/demo.KAS --json --place-unmatched");
    command->callback([options, &common, &action, &out, &err] {
        action = [options, &common, &out, &err] { return RunTag(*options, common, out, err); };
    });
}

}  // namespace cantrel
