/*
 * Declares the options that shape an export and turns their text into export choices, in two
 * steps. AddExportChoiceOptions binds each option to a field and checks single values while the
 * command line is read. ResolveExportChoices later parses the same text again and settles what
 * needs more than one option or an opened code page, reporting a refusal on err. The second step
 * relies on the checks of the first, so a range or pattern rule changed in one must be changed in
 * the other.
 */
#include "cli/export_options.h"

#include <cstdio>

#include "cli/common_options.h"
#include "document/lrc_export.h"
#include "platform/path_text.h"

namespace cantrel {

namespace {

// Accepts both spellings in any ASCII case, so "UTF-8" and "Utf8" match but "utf_8" does not.
bool NamesUtf8(const std::string& name) {
    std::string lower;
    for (char c : name) {
        lower += AsciiLower(c);
    }
    return lower == "utf-8" || lower == "utf8";
}

// A header value is written into the file as it stands, so one that could
// end its line is refused; the value itself is not repeated, since it would
// put those characters on the user's terminal.
CLI::Validator HeaderText() {
    // CLI11 takes an empty string as accepted and any other as the refusal. The text starts with
    // "takes" so that it reads as a sentence after the option's name.
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const std::optional<HeaderBreaker> breaker = FindHeaderBreaker(text);
            if (!breaker) {
                return {};
            }
            // At least four hex digits are printed, so a line feed reads U+000A. Even eight digits
            // need only 11 bytes with the prefix and the ending null.
            char character[16];
            std::snprintf(character, sizeof character, "U+%04X",
                          static_cast<unsigned>(breaker->character));
            return "takes text without control characters, not one holding " +
                   std::string(character) + " (character " + std::to_string(breaker->position) +
                   ")";
        },
        "TEXT");
}

}  // namespace

void AddExportChoiceOptions(CLI::App& command, ExportChoiceOptions& options, ExportOptionSet set) {
    command.add_flag("--remove-untagged", options.removeUntagged,
                     "First remove every line that does not start with a tag");
    // The value stays text after the check; the range here must be the one ResolveExportChoices
    // parses it with.
    AddSecondsOption(command, "--add-empty", options.addEmptyAfter,
                     "First insert an empty timed line X seconds after a line followed by a "
                     "pause of at least X + slack seconds",
                     SecondsRange::kAboveZero);
    AddSecondsOption(command, "--slack", options.slack, "The slack for --add-empty (default 1.0)",
                     SecondsRange::kFromZero);
    AddOffsetOption(command, options.offset);
    command.add_option("--encoding", options.encoding,
                       "Write the files in this encoding: utf-8 or a code page such as "
                       "windows-1252 (default: the lyrics' own). A character it cannot hold "
                       "stops the export");
    // Without this group the fields keep their defaults, which ResolveExportChoices reads as not
    // given, so it needs no knowledge of the command.
    if (set.lrc) {
        command.add_flag("--bom", options.byteOrderMark,
                         "Start LRC files with a UTF-8 byte-order mark (the files are then "
                         "UTF-8; alone, it means --encoding utf-8)");
        command
            .add_option("--eol", options.lineEnds, "Line ends of LRC files: crlf (default) or lf")
            ->check(CLI::Validator(
                [](std::string& text) -> std::string {
                    // Compared exactly: "LF" in capitals is refused.
                    return text == "crlf" || text == "lf"
                               ? std::string()
                               : "takes crlf or lf, not \"" + text + "\"";
                },
                "crlf|lf"));
        command.add_option("--artist", options.artist, "Start LRC files with the line [ar:TEXT]")
            ->check(HeaderText());
        command.add_option("--title", options.title, "Start LRC files with the line [ti:TEXT]")
            ->check(HeaderText());
        command.add_option("--album", options.album, "Start LRC files with the line [al:TEXT]")
            ->check(HeaderText());
        command
            .add_option("--by", options.by,
                        "Start LRC files with the line [by:TEXT] (who made the file)")
            ->check(HeaderText());
    }
    // Both flags are needed, because these two options write LRC headers and the pattern reads
    // them from a song's file name.
    if (set.lrc && set.nameFormat) {
        command.add_flag("--for-players", options.forPlayers,
                         "Write LRC files every player reads: UTF-8 without a byte-order mark, "
                         "LF line ends, and a header first (the --name-format fields, else "
                         "[by:Cantrel]); an option given beside it wins where it says otherwise");
        command
            .add_option("--name-format", options.nameFormat,
                        "Take the artist, title and album of each song's header from its file "
                        "name, such as \"%{artist} - %{title}\"; a name that does not fit gets no "
                        "header and is listed")
            ->check(CLI::Validator(
                [](std::string& text) -> std::string {
                    // Parsed only for the verdict here; the pattern itself is parsed again when
                    // the choices are resolved.
                    std::string error;
                    return NameFormat::Parse(text, error) ? std::string() : error;
                },
                "PATTERN"));
    }
}

std::optional<ResolvedChoices> ResolveExportChoices(const ExportChoiceOptions& options,
                                                    std::ostream& err) {
    ResolvedChoices resolved;
    ExportChoices& choices = resolved.choices;
    choices.changes.removeUntagged = options.removeUntagged;
    // The slack is read only inside this branch, so --slack without --add-empty changes nothing.
    if (options.addEmptyAfter) {
        choices.changes.addEmptyAfter =
            ParseSeconds(*options.addEmptyAfter, SecondsRange::kAboveZero);
        if (options.slack) {
            // Dereferenced without a test because the option was already checked with the same
            // range; a wider range there would let an empty optional through to here.
            choices.changes.slack = *ParseSeconds(*options.slack, SecondsRange::kFromZero);
        }
    }
    if (options.offset) {
        choices.changes.offset = ParseSeconds(*options.offset);
        choices.changes.offsetAsWritten = *options.offset;
    }

    ExportStyle& style = choices.style;
    if (options.encoding && NamesUtf8(*options.encoding)) {
        // Points to the shared UTF-8 codec, so ownedEncoding stays null on this path.
        style.encoding = &Utf8Codec();
    } else if (options.encoding) {
        if (options.encoding->empty()) {
            err << "Error: --encoding needs a name, such as utf-8 or windows-1252.\n";
            return std::nullopt;
        }
        Result<std::unique_ptr<TextCodec>> encoding = OpenCodePage(*options.encoding);
        if (!encoding) {
            err << "Error: " << encoding.Message() << "\n";
            return std::nullopt;
        }
        // resolved owns the codec and the style only points to it. Returning resolved moves the
        // owner, not the codec, so the pointer stays good for as long as the caller keeps the
        // whole struct.
        resolved.ownedEncoding = encoding.Take();
        // UTF-16, for one, is refused here: it writes the letter A as two bytes.
        if (!KeepsAscii(*resolved.ownedEncoding)) {
            err << "Error: \"" << *options.encoding
                << "\" is not an encoding lyrics files are written in: it does not keep ASCII "
                   "letters, digits and line ends as single bytes.\n";
            return std::nullopt;
        }
        style.encoding = resolved.ownedEncoding.get();
    }
    // Goes with no --encoding or with a UTF-8 one; beside windows-1252 it is refused, since the
    // mark would not match the bytes after it.
    if (options.byteOrderMark) {
        if (options.encoding && !NamesUtf8(*options.encoding)) {
            err << "Error: --bom writes a UTF-8 byte-order mark; it cannot go with --encoding "
                << *options.encoding << ".\n";
            return std::nullopt;
        }
        style.encoding = &Utf8Codec();
        style.byteOrderMark = true;
    }
    // An absent option does not equal "lf", which gives the CRLF default.
    style.lineFeedsOnly = options.lineEnds == "lf";
    if (options.forPlayers) {
        // What every reader measured takes in full; the options given beside
        // it say otherwise where they are given.
        if (!options.encoding && !options.byteOrderMark) {
            // Sets lrcEncoding and leaves encoding null, so the preset names an encoding for LRC
            // files alone.
            style.lrcEncoding = &Utf8Codec();
        }
        // Replaces the value set above, as the preset turns the default round: no --eol now means
        // LF, and "crlf" still gives CRLF.
        style.lineFeedsOnly = !options.lineEnds || *options.lineEnds == "lf";
        choices.headerAlways = true;
    }
    // The order must match the header's fields: artist, title, album, by. Options not given arrive
    // as empty strings.
    style.header = {options.artist, options.title, options.album, options.by};
    if (options.nameFormat) {
        std::string error;
        // The pattern passed this same parser while the command line was read, so error is not
        // looked at.
        choices.nameFormat = NameFormat::Parse(*options.nameFormat, error);
    }
    return resolved;
}

}  // namespace cantrel
