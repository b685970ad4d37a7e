// A karaoke file and its lyrics, both arbitrary bytes, through everything a
// song goes through: loading, the matching pass, both clean-ups and both
// exports. Besides not crashing, it checks that
// - tags the pass writes are ten-character "[mm:ss.xx]" tags in front of
//   lines that are otherwise unchanged;
// - the SNC bytes parse back into the timed lines they came from;
// - the LRC bytes are the text and read back as it;
// - the clean-ups never lose a tagged line.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <regex>

#include "core/kas_records.h"
#include "core/lenient_number.h"
#include "core/match_rating.h"
#include "core/matching_pass.h"
#include "document/clean_up.h"
#include "document/lrc_export.h"
#include "document/lyrics_text.h"
#include "document/snc_export.h"
#include "fuzz_checks.h"
#include "platform/code_page.h"

using namespace cantrel;
using fuzz::Require;

namespace {

const TextCodec& CodePage() {
    static std::unique_ptr<TextCodec> codec = [] { return OpenCodePage("windows-1252").Take(); }();
    return *codec;
}

// A line's leading time tags, read with a pattern rather than the program's
// own reader: each gives its eight timestamp digits (hours only from 100
// minutes on), or "" for 100 hours or more.
std::vector<std::string> TimestampsOf(std::u16string_view& line) {
    std::string narrow;
    for (char16_t c : line) {
        narrow += c < 0x80 ? static_cast<char>(c) : '?';
    }
    static const std::regex kTag(R"(^\[([0-9]+):([0-9]{2})\.([0-9]{2})[0-9]?\])");
    std::vector<std::string> stamps;
    std::smatch match;
    std::size_t at = 0;
    while (std::regex_search(narrow.cbegin() + static_cast<std::ptrdiff_t>(at), narrow.cend(),
                             match, kTag)) {
        std::string minutes = match[1].str();
        minutes.erase(0, std::min(minutes.find_first_not_of('0'), minutes.size()));
        const unsigned long long value =
            minutes.size() > 6 ? 1'000'000 : std::stoull("0" + minutes);
        char digits[9] = "";
        if (value < 6000) {
            std::snprintf(digits, sizeof digits, "%02llu%02llu", value < 100 ? 0 : value / 60,
                          value < 100 ? value : value % 60);
            stamps.push_back(std::string(digits) + match[2].str() + match[3].str());
        } else {
            stamps.push_back("");
        }
        at += static_cast<std::size_t>(match.length(0));
    }
    line.remove_prefix(at);
    return stamps;
}

// The timed lines of a text, as the SNC writer should give them back: an
// entry a tag, each with the words after the line's last tag; nothing at all
// when a time of 100 hours or more is met.
void CheckSnc(std::u16string_view text, bool built, const std::string& snc) {
    std::vector<std::pair<std::string, std::u16string>> expected;
    const std::vector<std::u16string_view> lines = fuzz::SplitCrLf(text);
    bool refused = false;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        std::u16string_view words = lines[k];
        const std::vector<std::string> stamps = TimestampsOf(words);
        if (k == 0 && !stamps.empty() && stamps[0] != "00000000") {
            expected.emplace_back("00000000", u" ");
        }
        for (const std::string& stamp : stamps) {
            refused = refused || stamp.empty();
            expected.emplace_back(stamp, std::u16string(words));
        }
    }
    Require(built != refused, "SNC refuses exactly the times of 100 hours or more");
    if (!built) {
        return;
    }
    const std::u16string decoded = CodePage().Decode(snc);
    std::u16string_view rest = decoded;
    std::vector<std::pair<std::string, std::u16string>> entries;
    while (!rest.empty()) {
        Require(rest.substr(0, 2) == u"\u00A2\u00E2", "an entry starts with its marker");
        Require(rest.size() >= 14 && rest.substr(10, 4) == u"\u00A2\u00D0\r\n",
                "eight digits end with the end marker and CR LF");
        std::string digits;
        for (char16_t c : rest.substr(2, 8)) {
            Require(c >= u'0' && c <= u'9', "a timestamp is digits");
            digits += static_cast<char>(c);
        }
        rest.remove_prefix(14);
        const std::size_t end = rest.find(u"\r\n");
        Require(end != std::u16string_view::npos, "the words end with CR LF");
        entries.emplace_back(digits, std::u16string(rest.substr(0, end)));
        rest.remove_prefix(end + 2);
    }
    Require(entries == expected, "the SNC entries are the timed lines, a tag each");
}

// Every line of `before` that starts with "[" is still a line of `after`, in
// the same order; what else `after` holds must satisfy `extraAllowed`.
template <typename Allowed>
void CheckKeepsTaggedLines(std::u16string_view before, std::u16string_view after, bool onlyTagged,
                           Allowed extraAllowed) {
    const std::vector<std::u16string_view> old = fuzz::SplitCrLf(before);
    const std::vector<std::u16string_view> now = fuzz::SplitCrLf(after);
    std::size_t k = 0;
    for (std::u16string_view line : old) {
        if (onlyTagged && (line.empty() || line[0] != u'[')) {
            continue;
        }
        while (k < now.size() && now[k] != line) {
            Require(extraAllowed(now[k]), "nothing but allowed lines is added");
            ++k;
        }
        Require(k < now.size(), "a tagged line survives the clean-up");
        ++k;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 10) {
        return 0;
    }
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::u16string afterText = fuzz::Latin1(input.substr(0, 4));
    const std::u16string slackText = fuzz::Latin1(input.substr(4, 4));
    const std::size_t kasSize = (static_cast<std::size_t>(data[8]) << 4) % (size - 9 + 1);
    const std::string_view kas = input.substr(9, kasSize);
    const std::string_view lyrics = input.substr(9 + kasSize);

    const DecodedText decoded = DecodeSongText(lyrics, CodePage());
    const LyricsLines lines = CollectLyricLines(std::u16string_view(decoded.text));
    KasBytesSource records{std::string(kas)};
    const MatchOutcome outcome = RunMatchingPass(
        lines.text, records, [](std::string_view bytes) { return CodePage().Decode(bytes); });
    (void)RateMatch(outcome.missCount, lines.count, ".");
    outcome.unmatched.ForEach([](std::u16string_view item) {
        Require(fuzz::IsWellFormedTag(item), "an unmatched timing starts with a tag");
    });

    // Without any "[" in the lyrics, only the pass writes one: each at the
    // start of a line that is otherwise as it was.
    if (lines.text.find(u'[') == std::u16string::npos) {
        const std::vector<std::u16string_view> in = fuzz::SplitCrLf(lines.text);
        const std::vector<std::u16string_view> out = fuzz::SplitCrLf(outcome.text);
        Require(in.size() == out.size(), "the pass keeps the number of lines");
        for (std::size_t k = 0; k < in.size(); ++k) {
            if (!out[k].empty() && out[k][0] == u'[') {
                Require(fuzz::IsWellFormedTag(out[k]), "a written tag is [mm:ss.xx]");
                Require(out[k].substr(10) == in[k], "a tag is put in front of the line");
            } else {
                Require(out[k] == in[k], "an untagged line stays as it was");
            }
        }
    }

    const TextCodec& codec = decoded.utf8 ? Utf8Codec() : CodePage();
    std::string bytes;
    std::string error;
    if (BuildLrcBytes(outcome.text, codec, ExportStyle{}, bytes, error)) {
        Require(codec.Decode(bytes) == outcome.text, "the LRC bytes read back as the text");
    }
    const bool built = BuildSncBytes(outcome.text, codec, bytes, error);
    if (!decoded.utf8) {
        CheckSnc(outcome.text, built, bytes);
    }

    std::u16string removed = outcome.text;
    RemoveUntaggedLines(removed);
    CheckKeepsTaggedLines(outcome.text, removed, true, [](std::u16string_view) { return false; });

    std::u16string filled = outcome.text;
    AddEmptyLines(filled, ReadLenientNumber(afterText), ReadLenientNumber(slackText));
    CheckKeepsTaggedLines(outcome.text, filled, false, [](std::u16string_view line) {
        return line.size() == 11 && fuzz::IsWellFormedTag(line) && line[10] == u' ';
    });
    return 0;
}
