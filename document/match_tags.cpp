/*
 * Runs the matching pass for one song and stores its result in the state. The records are opened
 * and checked first, the text then goes through the pass, and the outcome comes back as new text,
 * a miss count and labels. Both failing returns come before the state is touched, so a refused
 * song keeps its text and labels.
 */
#include "document/match_tags.h"

#include "core/match_rating.h"
#include "core/matching_pass.h"
#include "platform/kas_file_source.h"

namespace cantrel {

std::optional<Message> MatchTags(SongState& state, const DocumentSettings& settings) {
    Result<std::unique_ptr<KasFileSource>> opened = KasFileSource::Open(state.KasPath);
    if (!opened) {
        return Message{"Error", opened.Message(), Problem::kKasUnreadable};
    }
    std::unique_ptr<KasFileSource> records = opened.Take();
    if (records->HoldsNoRecords()) {
        // Matching nothing would count no line as missed and rate the song
        // an exact match; say what is wrong instead, and change nothing.
        return Message{"Error",
                       "The karaoke file \"" + state.KasPath +
                           "\" holds no timing records, so there is nothing to match.",
                       Problem::kNoRecords};
    }
    const TextCodec& codePage = settings.codePage;
    // The text leaves the state here, so a return before it is stored again below would lose the
    // lyrics.
    MatchOutcome outcome =
        RunMatchingPass(std::move(state.LyricsText), *records,
                        [&codePage](std::string_view bytes) { return codePage.Decode(bytes); });
    records.reset();

    state.LyricsText = std::move(outcome.text);
    state.MissCount = outcome.missCount;
    state.Unmatched = std::move(outcome.unmatched);
    MatchRating rating = RateMatch(state.MissCount, state.LineCount, settings.decimalSeparator);
    state.MatchLabel = rating.percentText;
    state.VerdictLabel = rating.verdict;
    return std::nullopt;
}

}  // namespace cantrel
