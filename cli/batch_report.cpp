/*
 * Writes a batch's results as JSON, CSV or an HTML page, the format being chosen by the report's
 * extension. A report is opened once, given each song in turn and then finished; only a successful
 * finish commits the file. JSON and CSV send each song to the file as it arrives, while the page
 * keeps a small row per song because its counts, chart and sorting need them all. Failures travel
 * back as false, or as a null report, with the sentence in the caller's error string.
 */
#include "cli/batch_report.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "cli/json_writer.h"
#include "cli/lrc_reader_notes.h"
#include "platform/path_text.h"
#include "platform/prepared_file.h"
#include "platform/unicode_text.h"

namespace cantrel {

namespace {

std::string Joined(const std::vector<std::string>& items, const char* separator) {
    std::string text;
    for (const std::string& item : items) {
        if (!text.empty()) {
            text += separator;
        }
        text += item;
    }
    return text;
}

// A report appears only once complete, and is on the disk when it is closed.
// An existing file may be notes of the user's that happen to share the name:
// replaced only when asked, as every output is.
bool BeginReport(PreparedFile& file, const std::string& path, bool overwrite, std::string& error) {
    // Asking to keep an existing file is not an error for the file itself, so that case has to be
    // tested separately after a successful start and turned into a refusal here.
    WriteOptions options;
    options.existing = overwrite ? ExistingTarget::kReplace : ExistingTarget::kKeep;
    if (const Status begun = file.Begin(path, options); !begun) {
        error = begun.Message();
        return false;
    }
    if (file.KeptExisting()) {
        error =
            Quoted(path) + " already exists; add --overwrite to replace it. Nothing was written.";
        return false;
    }
    return true;
}

// The reports speak the batch's language: true, or false with the sentence.
bool Put(PreparedFile& file, std::string_view text, std::string& error) {
    // The error string is assigned on success as well, so the return value, not the string, tells
    // whether the write worked.
    const Status written = file.Append(text);
    error = written.Message();
    return written.Ok();
}

bool EndReport(PreparedFile& file, std::string& error) {
    // Commit runs only if Finish succeeded, and either failure ends up in the same status. The
    // file must not be committed before the last Put, since this is the step that makes the report
    // appear.
    Status closed = file.Finish();
    closed = closed ? file.Commit() : closed;
    if (!closed) {
        error = closed.Message();
        return false;
    }
    // BeginReport already refused a file that was there at the start, so one kept at this point
    // appeared in the meantime.
    if (file.KeptExisting()) {
        error = Quoted(file.Path()) +
                " was made by someone else while the batch ran; it was kept, and the report was "
                "not written.";
        return false;
    }
    return true;
}

void StringArrayMember(JsonObjectWriter& json, std::string_view key,
                       const std::vector<std::string>& items) {
    json.BeginArray(key);
    for (const std::string& item : items) {
        json.ArrayString(item);
    }
    json.EndArray();
}

class JsonReport final : public BatchReport {
  public:
    bool Open(const std::string& path, bool overwrite, std::string& error) {
        return BeginReport(file_, path, overwrite, error) && Put(file_, "[", error);
    }
    // Each song's object is streamed: a song that fits its lyrics badly can
    // list millions of unmatched timings.
    bool Add(const SongReport& song, std::string& error) override {
        // The separator is written before each object rather than after it, so no comma trails the
        // last one. Two songs give "[", a line break and the first object, then a comma, a line
        // break and the second.
        if (!Put(file_, first_ ? "\n  " : ",\n  ", error)) {
            return false;
        }
        first_ = false;
        // The writer hands its pieces to this lambda, which passes them straight to the file and
        // leaves any failure's sentence in the caller's error string. Nothing of the object needs
        // to be collected here first.
        JsonObjectWriter json([&](std::string_view piece) { return Put(file_, piece, error); }, -1);
        // The members are written in alphabetical order of their keys, including the two that
        // appear only with placement. A new member belongs at its sorted place to keep that order.
        json.Member("kas", song.kasPath);
        json.Member("lines", song.lines);
        json.Member("lrcMarkWithoutHeader", song.lrcMarkWithoutHeader);
        json.Member("lrcNotUtf8", song.lrcNotUtf8);
        json.Member("lrcStartsUntagged", song.lrcStartsUntimed);
        json.Member("lyrics", song.lyricsPath);
        json.Member("match", song.match);
        json.Member("message", song.message);
        json.Member("misses", song.misses);
        // The flag is stored as a misfit but reported as a fit, so it is negated here; the CSV
        // column turns it round in the same way.
        json.Member("nameFitsFormat", !song.nameMisfit);
        json.Member("outcome", OutcomeName(song.outcome));
        StringArrayMember(json, "outputs", song.written);
        // An unmatched song gets null rather than 0, so that a reader can tell "no percentage"
        // from a match of zero percent.
        json.Member("percent", song.matched ? nlohmann::json(PercentOf(song)) : nlohmann::json());
        if (placement_) {
            json.Member("placed", song.placed);
        }
        StringArrayMember(json, "skipped", song.skipped);
        if (placement_) {
            json.Member("taggedLines", song.taggedLines);
        }
        json.BeginArray("unmatched");
        song.unmatched.ForEach([&json](std::u16string_view item) { json.ArrayText(item); });
        json.EndArray();
        json.Member("verdict", song.verdict);
        return json.Finish();
    }
    bool Finish(std::string& error) override {
        // With no songs the array closes directly, giving "[]"; otherwise the bracket goes on a
        // line of its own. The closing text must be in the file before EndReport commits it.
        return Put(file_, first_ ? "]\n" : "\n]\n", error) && EndReport(file_, error);
    }

    explicit JsonReport(bool placement) : placement_(placement) {}

  private:
    PreparedFile file_;
    bool first_ = true;
    bool placement_;
};

// These are the characters that would end or confuse a bare field: the separator, the quote and
// both line-end characters.
bool NeedsQuotes(const std::string& value) {
    return value.find_first_of(",\"\r\n") != std::string::npos;
}

// Inside a quoted field a quote is written twice.
void AppendQuotedText(std::string_view value, std::string& out) {
    for (char c : value) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
}

// A plain value is returned untouched. A value such as say "hi" becomes "say ""hi""", with the
// outer quotes added here and the inner ones doubled by AppendQuotedText.
std::string CsvField(const std::string& value) {
    if (!NeedsQuotes(value)) {
        return value;
    }
    std::string quoted = "\"";
    AppendQuotedText(value, quoted);
    return quoted + "\"";
}

class CsvReport final : public BatchReport {
  public:
    bool Open(const std::string& path, bool overwrite, std::string& error) {
        // The column names must stay in step with Add: seven fields, then the unmatched timings,
        // then six more, and finally the two placement columns if asked for. Those come last, so
        // the other columns keep their positions with or without them.
        return BeginReport(file_, path, overwrite, error) &&
               Put(file_,
                   "kas,lyrics,outputs,lines,misses,match,verdict,unmatched,outcome,message,"
                   "lrc_starts_untagged,name_fits_format,lrc_not_utf8,lrc_mark_without_header" +
                       std::string(placement_ ? ",placed,tagged_lines" : "") + "\r\n",
                   error);
    }
    bool Add(const SongReport& song, std::string& error) override {
        // Lists go into one field, an item a line.
        const std::string before[] = {song.kasPath,
                                      song.lyricsPath,
                                      Joined(song.written, "\n"),
                                      std::to_string(song.lines),
                                      std::to_string(song.misses),
                                      song.match,
                                      song.verdict};
        // The fields are split into two arrays because the unmatched timings sit between them and
        // may be written to the file in several pieces. Moving a field from one array to the other
        // shifts the columns against the header.
        const std::string after[] = {OutcomeName(song.outcome),
                                     song.message,
                                     song.lrcStartsUntimed ? "yes" : "no",
                                     song.nameMisfit ? "no" : "yes",
                                     song.lrcNotUtf8 ? "yes" : "no",
                                     song.lrcMarkWithoutHeader ? "yes" : "no"};
        std::string row;
        for (std::size_t k = 0; k < std::size(before); ++k) {
            row += (k == 0 ? "" : ",") + CsvField(before[k]);
        }
        row += ',';
        // The unmatched timings are written as they are rendered, in pieces,
        // never joined into one string: there may be millions.
        if (!WriteUnmatchedField(song.unmatched, row, error)) {
            return false;
        }
        for (const std::string& field : after) {
            row += "," + CsvField(field);
        }
        if (placement_) {
            row += "," + std::to_string(song.placed) + "," + std::to_string(song.taggedLines);
        }
        return Put(file_, row + "\r\n", error);
    }
    bool Finish(std::string& error) override { return EndReport(file_, error); }
    explicit CsvReport(bool placement) : placement_(placement) {}

  private:
    bool placement_;
    // The field CsvField would make of the items joined by line ends, with
    // `row` before it. It is quoted when it holds a line end, that is when
    // it holds two items or more, or when its one item needs it.
    bool WriteUnmatchedField(const UnmatchedList& unmatched, std::string& row, std::string& error) {
        // Whether to quote must be known before the first item is written, as the opening quote
        // may already have left for the file later on. The size settles it for two items or more,
        // so only a lone item has to be examined. An empty list gives an empty, unquoted field.
        const bool quoted = unmatched.size() > 1 ||
                            (unmatched.size() == 1 && NeedsQuotes(ToUtf8(unmatched.Item(0))));
        if (quoted) {
            row += '"';
        }
        bool first = true;
        bool written = true;
        unmatched.ForEach([&](std::u16string_view item) {
            // The callback has no way to stop the iteration, so after a failed write the remaining
            // calls return at once. This also keeps the error string from being overwritten by a
            // later write.
            if (!written) {
                return;
            }
            if (!first) {
                row += '\n';
            }
            first = false;
            AppendQuotedText(ToUtf8(item), row);
            // At 65536 bytes or more the buffer goes to the file and starts again empty. An item
            // is never split, so the buffer can exceed the limit by part of one item. A shorter
            // remainder stays in the row for the caller to write.
            if (row.size() >= (1 << 16)) {
                written = Put(file_, row, error);
                row.clear();
            }
        });
        if (quoted) {
            row += '"';
        }
        return written;
    }

    PreparedFile file_;
};

// Works on single bytes, which is sound for UTF-8 because no byte of a multi-byte character equals
// an ASCII one. Each character is looked at once, so the ampersands of the inserted entities are
// not escaped again: a<b becomes a&lt;b.
std::string Html(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// A page row shows a song's first unmatched timings, enough to see what went
// wrong, and how many more there are; the JSON and CSV reports list them all.
// The page is built at the end, so every row is held until then.
constexpr std::size_t kShownUnmatched = 50;

// With 120 timings the first 50 are joined by blanks and followed by "and 70 more"; with 50 or
// fewer the closing note is left out. The result is plain text, and Table escapes it.
std::string ShownUnmatched(const UnmatchedList& unmatched) {
    std::string shown;
    const std::size_t count = std::min(unmatched.size(), kShownUnmatched);
    for (std::size_t k = 0; k < count; ++k) {
        if (k > 0) {
            shown += ' ';
        }
        shown += ToUtf8(unmatched.Item(k));
    }
    if (unmatched.size() > count) {
        shown += " \xE2\x80\xA6 and " + std::to_string(unmatched.size() - count) + " more";
    }
    return shown;
}

// One row of the page's table, kept small: the page is sorted at the end.
struct HtmlRow {
    std::string kas;
    std::string match;
    std::string verdict;
    std::int64_t lines = 0;
    std::int64_t misses = 0;
    std::string unmatched;
    SongOutcome outcome = SongOutcome::kConverted;
    std::string message;
    bool matched = false;
    double percent = 0.0;
    bool lrcStartsUntagged = false;
    bool nameMisfit = false;
    std::int64_t placed = 0;
    bool headerAlways = false;
    bool lrcNotUtf8 = false;
    bool lrcMarkWithoutHeader = false;
};

class HtmlReport final : public BatchReport {
  public:
    explicit HtmlReport(bool placement) : placement_(placement) {}
    bool Open(const std::string& path, bool overwrite, std::string& error) {
        // Only the file is begun here, so an existing report is refused before any song is added;
        // the page's text is written in Finish.
        return BeginReport(file_, path, overwrite, error);
    }

    bool Add(const SongReport& song, std::string& error) override {
        (void)error;
        // The timings are cut down to their short form now, so the row does not hold on to the
        // song's full list. An unmatched song gets 0.0 as its percentage, which the page never
        // treats as a match because the matched flag is tested with it.
        rows_.push_back({song.kasPath, song.match, song.verdict, song.lines, song.misses,
                         ShownUnmatched(song.unmatched), song.outcome, song.message, song.matched,
                         song.matched ? PercentOf(song) : 0.0, song.lrcStartsUntimed,
                         song.nameMisfit, song.placed, song.headerAlways, song.lrcNotUtf8,
                         song.lrcMarkWithoutHeader});
        return true;
    }

    bool Finish(std::string& error) override {
        // Worst first: songs that could not be matched at all, then the
        // lowest percentages.
        std::stable_sort(rows_.begin(), rows_.end(), [](const HtmlRow& a, const HtmlRow& b) {
            if (a.matched != b.matched) {
                return !a.matched;
            }
            return a.percent < b.percent;
        });
        std::string page = Head() + Histogram() + Table() + "</body>\n</html>\n";
        return Put(file_, page, error) && EndReport(file_, error);
    }

  private:
    std::string Head() const {
        std::size_t matched = 0;
        std::size_t needLook = 0;
        std::size_t untagged = 0;
        std::size_t misfits = 0;
        std::size_t notUtf8 = 0;
        std::size_t markWithoutHeader = 0;
        bool headerAlways = false;
        for (const HtmlRow& row : rows_) {
            matched += row.matched ? 1 : 0;
            // A song counts once even if it both failed and matched poorly. The limit of 95 also
            // appears in Table, which colours the same songs, and in the chart, where the bins
            // below 95 are red; the three have to change together.
            needLook += (IsFailure(row.outcome) || (row.matched && row.percent < 95.0)) ? 1 : 0;
            untagged += row.lrcStartsUntagged ? 1 : 0;
            misfits += row.nameMisfit ? 1 : 0;
            notUtf8 += row.lrcNotUtf8 ? 1 : 0;
            markWithoutHeader += row.lrcMarkWithoutHeader ? 1 : 0;
            // One row with the flag is enough to choose the wording of the summary note below,
            // whereas Table decides for each row by its own flag.
            headerAlways = headerAlways || row.headerAlways;
        }
        std::string notes;
        if (untagged > 0) {
            notes += "<p>" + std::to_string(untagged) +
                     " LRC files start with an untagged line, which players such as FFmpeg, mpv "
                     "and Kid3 refuse or take for untimed lyrics; --remove-untagged, or a header "
                     "(--name-format, --artist, --title, --album, --by), puts a tagged line "
                     "first.</p>\n";
        }
        if (notUtf8 > 0) {
            notes += "<p>" + std::to_string(notUtf8) + " " + kNotUtf8Note + "</p>\n";
        }
        if (markWithoutHeader > 0) {
            notes +=
                "<p>" + std::to_string(markWithoutHeader) + " " + kMarkWithoutHeaderNote + "</p>\n";
        }
        if (misfits > 0) {
            notes +=
                "<p>" + std::to_string(misfits) +
                (headerAlways
                     ? " names do not fit --name-format; their LRC files have only the "
                       "header [by:Cantrel].</p>\n"
                     : " names do not fit --name-format; their LRC files have no header.</p>\n");
        }
        return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
               "<title>Cantrel batch report</title>\n<style>\n"
               "body{font-family:sans-serif;margin:2em;color:#222}\n"
               "table{border-collapse:collapse;width:100%}\n"
               "th,td{border:1px solid #ccc;padding:4px 8px;text-align:left;vertical-align:top}\n"
               "th{background:#eee}\n"
               "td.num{text-align:right}\n"
               "tr.poor td{background:#fdecea}\ntr.failed td{background:#f8d7da}\n"
               "svg text{font-family:sans-serif;font-size:11px}\n"
               "</style>\n</head>\n<body>\n<h1>Cantrel batch report</h1>\n<p>" +
               std::to_string(rows_.size()) + " songs, " + std::to_string(matched) + " matched, " +
               std::to_string(needLook) + " to look at (below 95% or not converted).</p>\n" + notes;
    }

    std::string Histogram() const {
        // Twenty bins of five percent; a perfect match has a bin of its own.
        constexpr int kBins = 21;
        std::array<std::size_t, kBins> counts{};
        for (const HtmlRow& row : rows_) {
            if (!row.matched) {
                continue;
            }
            // The cast cuts off the fraction: 72 percent gives 14.4 and lands in bin 14, for 70 to
            // 75. Just under 100, 99.9 gives 19.98, which the clamp brings to 19, so the last bin
            // holds nothing but full matches. The clamp also keeps the index from going below
            // zero.
            const double bin =
                row.percent >= 100.0 ? 20.0 : std::clamp(row.percent / 5.0, 0.0, 19.0);
            counts[static_cast<std::size_t>(bin)]++;
        }
        // The minimum of one keeps the division for the bar heights defined when no song matched.
        const std::size_t most =
            std::max<std::size_t>(1, *std::max_element(counts.begin(), counts.end()));
        constexpr int kBarWidth = 32;
        constexpr int kHeight = 200;
        constexpr int kLeft = 40;
        std::string svg =
            "<h2>Match percentages</h2>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
            "width=\"" +
            std::to_string(kLeft + kBins * kBarWidth + 10) + "\" height=\"" +
            std::to_string(kHeight + 64) +
            "\" role=\"img\" aria-label=\"Histogram of match percentages\">\n";
        svg += "<line x1=\"" + std::to_string(kLeft) + "\" y1=\"" + std::to_string(kHeight + 24) +
               "\" x2=\"" + std::to_string(kLeft + kBins * kBarWidth) + "\" y2=\"" +
               std::to_string(kHeight + 24) + "\" stroke=\"#444\"/>\n";
        for (int k = 0; k < kBins; ++k) {
            const std::size_t count = counts[static_cast<std::size_t>(k)];
            // Multiplying before dividing keeps the precision of whole numbers: with 8 songs in
            // the fullest bin, 3 songs give 200 * 3 / 8 = 75 units. The fullest bin always reaches
            // the full height. A very small share can round down to 0, but its count is still
            // printed.
            const int height = static_cast<int>(kHeight * count / most);
            const int x = kLeft + k * kBarWidth;
            const char* colour = k == 20 ? "#2e7d32" : k == 19 ? "#9ccc65" : "#e57373";
            const std::string label = k == 20 ? "100" : std::to_string(k * 5);
            // SVG counts y downwards, so a bar starts at the base line, 224, less its height: one
            // of 75 units starts at 149. The 24 units above the tallest bar leave room for its
            // count. The bar is 4 units narrower than its slot, which leaves a gap between
            // neighbours.
            svg += "<rect x=\"" + std::to_string(x + 2) + "\" y=\"" +
                   std::to_string(kHeight + 24 - height) + "\" width=\"" +
                   std::to_string(kBarWidth - 4) + "\" height=\"" + std::to_string(height) +
                   "\" fill=\"" + colour + "\"><title>" + label +
                   (k == 20 ? "%" : "-" + std::to_string(k * 5 + 5) + "%") + ": " +
                   std::to_string(count) + " songs</title></rect>\n";
            if (count > 0) {
                svg += "<text x=\"" + std::to_string(x + kBarWidth / 2) + "\" y=\"" +
                       std::to_string(kHeight + 20 - height) + "\" text-anchor=\"middle\">" +
                       std::to_string(count) + "</text>\n";
            }
            svg += "<text x=\"" + std::to_string(x + kBarWidth / 2) + "\" y=\"" +
                   std::to_string(kHeight + 40) + "\" text-anchor=\"middle\">" + label +
                   "</text>\n";
        }
        svg += "<text x=\"" + std::to_string(kLeft + kBins * kBarWidth / 2) + "\" y=\"" +
               std::to_string(kHeight + 58) + "\" text-anchor=\"middle\">match (%)</text>\n";
        svg += "</svg>\n";
        return svg;
    }

    std::string Table() const {
        std::string table =
            "<h2>Songs, worst match first</h2>\n<table>\n<thead><tr><th>Song</th><th>Match</th>"
            "<th>Verdict</th><th>Lines</th><th>Misses</th><th>Unmatched timings</th>" +
            std::string(placement_ ? "<th>Placed</th>" : "") +
            "<th>Outcome</th></tr></thead>\n<tbody>\n";
        for (const HtmlRow& row : rows_) {
            // Failure is tested first, so a song that matched poorly and then failed is shown as
            // failed.
            const char* rowClass = IsFailure(row.outcome)              ? " class=\"failed\""
                                   : row.matched && row.percent < 95.0 ? " class=\"poor\""
                                                                       : "";
            // The outcome cell is gathered as plain text, message and notes alike, and escaped
            // once as a whole when the row is written. Escaping a part earlier would make its
            // entities show up literally.
            std::string outcome = OutcomeName(row.outcome);
            if (!row.message.empty()) {
                outcome += ": " + row.message;
            }
            if (row.lrcStartsUntagged) {
                outcome += "; the LRC file starts with an untagged line";
            }
            if (row.lrcNotUtf8) {
                outcome += "; the LRC file is not UTF-8 and holds characters beyond ASCII";
            }
            if (row.lrcMarkWithoutHeader) {
                outcome += "; the LRC file has a byte-order mark and no header";
            }
            if (row.nameMisfit) {
                outcome += row.headerAlways
                               ? "; the name does not fit --name-format (header [by:Cantrel] alone)"
                               : "; the name does not fit --name-format (no header)";
            }
            table += "<tr" + std::string(rowClass) + "><td>" + Html(row.kas) +
                     "</td><td class=\"num\">" + Html(row.match) + "</td><td>" + Html(row.verdict) +
                     "</td><td class=\"num\">" + std::to_string(row.lines) +
                     "</td><td class=\"num\">" + std::to_string(row.misses) + "</td><td>" +
                     Html(row.unmatched) + "</td>" +
                     (placement_ ? "<td class=\"num\">" + std::to_string(row.placed) + "</td>"
                                 : std::string()) +
                     "<td>" + Html(outcome) + "</td></tr>\n";
        }
        return table + "</tbody>\n</table>\n";
    }

    PreparedFile file_;
    std::vector<HtmlRow> rows_;
    bool placement_;
};

}  // namespace

// Converts the song's ratio to the percentage scale of the reports, so 0.5 becomes 50. All three
// formats use it, and the page's limits and bins are on this scale.
double PercentOf(const SongReport& song) {
    return song.ratio * 100.0;
}

// Accepts the same extensions as OpenBatchReport below; a new format has to be added to both, and
// to HasEmptyReportName.
bool IsKnownReportExtension(const std::string& path) {
    const std::string extension = ExtensionOf(path);
    return extension == ".json" || extension == ".csv" || extension == ".html" ||
           extension == ".htm";
}

// Catches a path whose file name is nothing but the extension, such as "reports/.csv". The name is
// lowered first, so ".CSV" is caught too.
bool HasEmptyReportName(const std::string& path) {
    std::string name(NameOf(path));
    for (char& c : name) {
        c = AsciiLower(c);
    }
    return name == ".json" || name == ".csv" || name == ".html" || name == ".htm";
}

std::unique_ptr<BatchReport> OpenBatchReport(const std::string& path, bool overwrite,
                                             bool placement, std::string& error) {
    const std::string extension = ExtensionOf(path);
    if (extension == ".json") {
        auto report = std::make_unique<JsonReport>(placement);
        // Open belongs to the concrete classes, so it is called before the report is handed over
        // as a BatchReport. If it fails, the report is destroyed on return and the caller gets
        // null, with the reason already in the error string.
        return report->Open(path, overwrite, error) ? std::move(report) : nullptr;
    }
    if (extension == ".csv") {
        auto report = std::make_unique<CsvReport>(placement);
        return report->Open(path, overwrite, error) ? std::move(report) : nullptr;
    }
    if (extension == ".html" || extension == ".htm") {
        auto report = std::make_unique<HtmlReport>(placement);
        return report->Open(path, overwrite, error) ? std::move(report) : nullptr;
    }
    error = "The report \"" + path + "\" must end in .json, .csv or .html.";
    return nullptr;
}

}  // namespace cantrel
