#include "cli/batch_report.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/disk_flush.h"
#include "platform/path_text.h"
#include "platform/prepared_file.h"
#include "platform/temporary_files.h"

namespace cantrel {

namespace {

std::string Extension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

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

// The file a report streams into; it appears only once complete, and is on
// the disk when it is closed.
class ReportFile {
  public:
    bool Open(const std::string& path, std::string& error) {
        if (!file_.Begin(path, {}, error)) {
            return false;
        }
        RemoveStaleTemporaries(file_.Folder(),
                               std::filesystem::path(file_.Target()).filename().string());
        return true;
    }
    bool Write(std::string_view text, std::string& error) { return file_.Append(text, error); }
    bool Close(std::string& error) {
        return file_.Finish(true, error) && file_.Commit(error) &&
               (file_.WrittenInPlace() || FlushFolder(file_.Folder(), error));
    }

  private:
    PreparedFile file_;
};

class JsonReport final : public BatchReport {
  public:
    bool Open(const std::string& path, std::string& error) {
        return file_.Open(path, error) && file_.Write("[", error);
    }
    bool Add(const SongReport& song, std::string& error) override {
        nlohmann::json object = {
            {"kas", song.kasPath},
            {"lyrics", song.lyricsPath},
            {"outputs", song.written},
            {"skipped", song.skipped},
            {"lines", song.lines},
            {"misses", song.misses},
            {"match", song.match},
            {"percent", song.matched ? nlohmann::json(PercentOf(song)) : nlohmann::json()},
            {"verdict", song.verdict},
            {"unmatched", song.unmatched},
            {"outcome", OutcomeName(song.outcome)},
            {"message", song.message},
        };
        std::string text = first_ ? "\n  " : ",\n  ";
        first_ = false;
        text += object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return file_.Write(text, error);
    }
    bool Finish(std::string& error) override {
        return file_.Write(first_ ? "]\n" : "\n]\n", error) && file_.Close(error);
    }

  private:
    ReportFile file_;
    bool first_ = true;
};

std::string CsvField(const std::string& value) {
    if (value.find_first_of(",\"\r\n") == std::string::npos) {
        return value;
    }
    std::string quoted = "\"";
    for (char c : value) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

class CsvReport final : public BatchReport {
  public:
    bool Open(const std::string& path, std::string& error) {
        return file_.Open(path, error) &&
               file_.Write(
                   "kas,lyrics,outputs,lines,misses,match,verdict,unmatched,outcome,message\r\n",
                   error);
    }
    bool Add(const SongReport& song, std::string& error) override {
        // Lists go into one field, an item a line.
        const std::string fields[] = {song.kasPath,
                                      song.lyricsPath,
                                      Joined(song.written, "\n"),
                                      std::to_string(song.lines),
                                      std::to_string(song.misses),
                                      song.match,
                                      song.verdict,
                                      Joined(song.unmatched, "\n"),
                                      OutcomeName(song.outcome),
                                      song.message};
        std::string row;
        for (std::size_t k = 0; k < std::size(fields); ++k) {
            row += (k == 0 ? "" : ",") + CsvField(fields[k]);
        }
        return file_.Write(row + "\r\n", error);
    }
    bool Finish(std::string& error) override { return file_.Close(error); }

  private:
    ReportFile file_;
};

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
};

class HtmlReport final : public BatchReport {
  public:
    bool Open(const std::string& path, std::string& error) { return file_.Open(path, error); }

    bool Add(const SongReport& song, std::string& error) override {
        (void)error;
        rows_.push_back({song.kasPath, song.match, song.verdict, song.lines, song.misses,
                         Joined(song.unmatched, " "), song.outcome, song.message, song.matched,
                         song.matched ? PercentOf(song) : 0.0});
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
        return file_.Write(page, error) && file_.Close(error);
    }

  private:
    std::string Head() const {
        std::size_t matched = 0;
        std::size_t needLook = 0;
        for (const HtmlRow& row : rows_) {
            matched += row.matched ? 1 : 0;
            needLook += (IsFailure(row.outcome) || (row.matched && row.percent < 95.0)) ? 1 : 0;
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
               std::to_string(needLook) + " to look at (below 95% or not converted).</p>\n";
    }

    std::string Histogram() const {
        // Twenty bins of five percent; a perfect match has a bin of its own.
        constexpr int kBins = 21;
        std::array<std::size_t, kBins> counts{};
        for (const HtmlRow& row : rows_) {
            if (!row.matched) {
                continue;
            }
            const double bin =
                row.percent >= 100.0 ? 20.0 : std::clamp(row.percent / 5.0, 0.0, 19.0);
            counts[static_cast<std::size_t>(bin)]++;
        }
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
            const int height = static_cast<int>(kHeight * count / most);
            const int x = kLeft + k * kBarWidth;
            const char* colour = k == 20 ? "#2e7d32" : k == 19 ? "#9ccc65" : "#e57373";
            const std::string label = k == 20 ? "100" : std::to_string(k * 5);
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
            "<th>Verdict</th><th>Lines</th><th>Misses</th><th>Unmatched timings</th>"
            "<th>Outcome</th></tr></thead>\n<tbody>\n";
        for (const HtmlRow& row : rows_) {
            const char* rowClass = IsFailure(row.outcome)              ? " class=\"failed\""
                                   : row.matched && row.percent < 95.0 ? " class=\"poor\""
                                                                       : "";
            std::string outcome = OutcomeName(row.outcome);
            if (!row.message.empty()) {
                outcome += ": " + row.message;
            }
            table += "<tr" + std::string(rowClass) + "><td>" + Html(row.kas) +
                     "</td><td class=\"num\">" + Html(row.match) + "</td><td>" + Html(row.verdict) +
                     "</td><td class=\"num\">" + std::to_string(row.lines) +
                     "</td><td class=\"num\">" + std::to_string(row.misses) + "</td><td>" +
                     Html(row.unmatched) + "</td><td>" + Html(outcome) + "</td></tr>\n";
        }
        return table + "</tbody>\n</table>\n";
    }

    ReportFile file_;
    std::vector<HtmlRow> rows_;
};

}  // namespace

double PercentOf(const SongReport& song) {
    return song.ratio * 100.0;
}

bool IsKnownReportExtension(const std::string& path) {
    const std::string extension = Extension(path);
    return extension == ".json" || extension == ".csv" || extension == ".html" ||
           extension == ".htm";
}

std::unique_ptr<BatchReport> OpenBatchReport(const std::string& path, std::string& error) {
    const std::string extension = Extension(path);
    if (extension == ".json") {
        auto report = std::make_unique<JsonReport>();
        return report->Open(path, error) ? std::move(report) : nullptr;
    }
    if (extension == ".csv") {
        auto report = std::make_unique<CsvReport>();
        return report->Open(path, error) ? std::move(report) : nullptr;
    }
    if (extension == ".html" || extension == ".htm") {
        auto report = std::make_unique<HtmlReport>();
        return report->Open(path, error) ? std::move(report) : nullptr;
    }
    error = "The report \"" + path + "\" must end in .json, .csv or .html.";
    return nullptr;
}

}  // namespace cantrel
