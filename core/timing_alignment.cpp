#include "core/timing_alignment.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace cantrel {

namespace {

// A record of the song: a tag on `tagLine`, or the unmatched timing `timing`.
// Lines and records are counted in 32 bits (a song's lyrics are at most a few
// megabytes), so that a record and a state take little room: a song may have
// a million of each.
struct Record {
    std::int64_t time = 0;
    std::int32_t tagLine = -1;
    std::uint32_t timing = 0;
    // The lines it may time, 0-based, inclusive, and those it may time as
    // the first record of a segment (see Forward): about where the matching
    // pass put it, or the lines between the tags around it.
    std::int32_t low = 0;
    std::int32_t high = -1;
    std::int32_t startLow = 0;
    std::int32_t startHigh = -1;
    // Its states kept, in `states`.
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

struct State {
    double backward = 0;  // scaled (see scale_)
    float forward = 0;    // scaled likewise, the likeliest of the record's near 1
    float emission = 0;
    std::int32_t line = 0;
    // Its characters fit the line, or a line up to three away.
    bool byLetters = false;
};

// How likely a record is to time a line, and whether its characters say so.
struct Emission {
    double weight = 0;
    bool byLetters = false;
};

// How long the song's lines last, from the tags that follow each other: their
// median, and a sample of them (as logs) where there
// are enough, since songs differ (a ballad's lines are long and even, a rap's
// short and uneven) and so do the ways karaoke files are timed.
struct LineLengths {
    double usualSeconds = 3.5;
    std::vector<double> logSeconds;  // at most kSample of them, evenly picked
    static constexpr std::size_t kSample = 64;
    static constexpr std::size_t kEnough = 8;
};

// The likelihood of the time between two records that time lines `lines`
// apart (the lines between having no record), with the cost of those lines
// folded in. One line lasts as the song's lines do; several, about as many
// times its usual length, or now and then they hold a long pause. A row is
// worked out when a gap of its length first comes up: a song uses few.
class Gaps {
  public:
    Gaps(const LineLengths& lengths, const AlignmentRates& rates)
        : lengths_(lengths),
          rates_(rates),
          table_(static_cast<std::size_t>(kSteps) * Width()),
          filled_(kSteps, false) {
        if (lengths.logSeconds.size() >= LineLengths::kEnough) {
            // Silverman's rule of thumb, on the logs, for the normal kernel;
            // the triweight kernel's support is about three times as wide.
            const std::vector<double>& logs = lengths.logSeconds;
            double mean = 0;
            for (double x : logs) {
                mean += x;
            }
            mean /= static_cast<double>(logs.size());
            double variance = 0;
            for (double x : logs) {
                variance += (x - mean) * (x - mean);
            }
            const double deviation = std::sqrt(variance / static_cast<double>(logs.size()));
            bandwidth_ =
                2.978 *
                std::max(0.05, 0.9 * deviation * std::pow(static_cast<double>(logs.size()), -0.2));
        }
    }

    // The row for a gap of `hundredths`, indexed by lines apart (1..longestSkip).
    const double* Row(std::int64_t hundredths) {
        const std::size_t step =
            static_cast<std::size_t>(std::clamp<std::int64_t>(hundredths / 10, 0, kSteps - 1));
        double* row = &table_[step * Width()];
        if (!filled_[step]) {
            filled_[step] = true;
            Fill(static_cast<double>(step), row);
        }
        return row;
    }

  private:
    static constexpr int kSteps = 3000;  // of a tenth of a second: five minutes
    static constexpr double kStepSeconds = 0.1;
    static constexpr double kRoot = 2.5066282746310002;  // the square root of two pi

    std::size_t Width() const { return static_cast<std::size_t>(rates_.longestSkip + 1); }

    static double LogNormal(double logSeconds, double seconds, double logMedian, double sigma) {
        const double z = (logSeconds - logMedian) / sigma;
        return std::exp(-0.5 * z * z) / (seconds * sigma * kRoot);
    }

    void Fill(double step, double* row) const {
        const double seconds = std::max(0.05, (step + 0.5) * kStepSeconds);
        const double logSeconds = std::log(seconds);
        const double usual = lengths_.usualSeconds;
        for (int d = 1; d <= rates_.longestSkip; ++d) {
            const double cost = std::pow(rates_.missing, d - 1) * (1 - rates_.missing);
            const double sigma = std::max(0.15, rates_.lengthSpread / std::sqrt(d));
            double density =
                (1 - rates_.pause) * LogNormal(logSeconds, seconds, std::log(d * usual), sigma) +
                rates_.pause * LogNormal(logSeconds, seconds, std::log(d * usual + 12.0), 0.8);
            if (d == 1 && bandwidth_ > 0) {
                // The triweight kernel, as smooth as the normal one for this
                // and far cheaper: a song asks for a few hundred rows.
                double sum = 0;
                for (double x : lengths_.logSeconds) {
                    const double u = (logSeconds - x) / bandwidth_;
                    if (u > -1 && u < 1) {
                        const double v = 1 - u * u;
                        sum += v * v * v;
                    }
                }
                const double seen =
                    sum * (35.0 / 32.0) /
                    (static_cast<double>(lengths_.logSeconds.size()) * bandwidth_ * seconds);
                density = (1 - rates_.unseenLength) * seen + rates_.unseenLength * density;
            }
            row[d] = cost * (density + 1e-7);
        }
    }

    const LineLengths& lengths_;
    const AlignmentRates& rates_;
    double bandwidth_ = 0;
    std::vector<double> table_;
    std::vector<bool> filled_;
};

// A line's length as the tags one after the other show it: the time between
// tags on neighbouring lines, or, in a song with few of those, the time
// between two tags shared among the lines from one to the other (a few at
// most, so that a tag the pass put far off says nothing).
LineLengths LineLengthsOf(const std::vector<Record>& records, int longestSkip) {
    std::vector<std::int64_t> steps;
    for (int most : {1, longestSkip}) {
        steps.clear();
        for (std::size_t j = 1; j < records.size(); ++j) {
            const Record& a = records[j - 1];
            const Record& b = records[j];
            const std::int64_t lines = b.tagLine - a.tagLine;
            if (a.tagLine >= 0 && lines >= 1 && lines <= most && b.time > a.time &&
                b.time - a.time < 30000) {
                steps.push_back((b.time - a.time) / lines);
            }
        }
        if (steps.size() >= LineLengths::kEnough) {
            break;
        }
    }
    LineLengths lengths;
    if (steps.empty()) {
        return lengths;
    }
    const std::size_t every = (steps.size() + LineLengths::kSample - 1) / LineLengths::kSample;
    for (std::size_t k = 0; k < steps.size() && steps.size() >= LineLengths::kEnough; k += every) {
        lengths.logSeconds.push_back(std::log(static_cast<double>(steps[k]) / 100.0));
    }
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2),
                     steps.end());
    lengths.usualSeconds =
        std::clamp(static_cast<double>(steps[steps.size() / 2]) / 100.0, 0.8, 15.0);
    return lengths;
}

class Alignment {
  public:
    Alignment(const std::vector<std::u16string_view>& lyrics,
              const std::vector<std::int64_t>& tagTimes, const std::vector<AlignedTiming>& timings,
              const AlignmentRates& rates)
        : lyrics_(lyrics), openingOf_(lyrics.size(), 0), timings_(timings), rates_(rates) {
        records_.reserve(timings.size() + static_cast<std::size_t>(std::count_if(
                                              tagTimes.begin(), tagTimes.end(),
                                              [](std::int64_t t) { return t != kUntagged; })));
        for (std::size_t k = 0; k < lyrics.size(); ++k) {
            if (tagTimes[k] != kUntagged) {
                Record record;
                record.time = tagTimes[k];
                record.tagLine = static_cast<std::int32_t>(k);
                records_.push_back(record);
            }
        }
        for (std::size_t t = 0; t < timings.size(); ++t) {
            Record record;
            record.time = timings[t].hundredths;
            record.timing = static_cast<std::uint32_t>(t);
            records_.push_back(record);
        }
        std::stable_sort(records_.begin(), records_.end(),
                         [](const Record& a, const Record& b) { return a.time < b.time; });
        lengths_ = LineLengthsOf(records_, rates_.longestSkip);
        // Room for every line's opening, so that one read never moves those
        // read before (two are often held at once); the pages of the lines
        // never read are never touched.
        openings_.reserve(lyrics.size());
        // Likewise the states: a song's worth of them is allocated once, and
        // only what is used is ever touched.
        states_.reserve(records_.size() * static_cast<std::size_t>(rates_.mostStates));
        SetReach();
    }

    std::vector<LineChoice> Run() {
        Gaps gaps(lengths_, rates_);
        Forward(gaps);
        std::vector<LineChoice> choices(timings_.size());
        for (std::size_t start = 0; start < records_.size();) {
            std::size_t end = start + 1;
            while (end < records_.size() && !segmentStart_[end]) {
                ++end;
            }
            Backward(gaps, start, end - 1, choices);
            start = end;
        }
        return choices;
    }

  private:
    // Where a record's line may lie: around its tag, or across the lines
    // between the tags before and after it, and `reach` lines beyond.
    void SetReach() {
        const std::int64_t lineCount = static_cast<std::int64_t>(lyrics_.size());
        const std::int64_t reach = rates_.reach;
        std::vector<std::int64_t> nextTag(records_.size(), lineCount);
        for (std::size_t j = records_.size(), next = lineCount; j-- > 0;) {
            nextTag[j] = static_cast<std::int64_t>(next);
            if (records_[j].tagLine >= 0) {
                next = static_cast<std::size_t>(records_[j].tagLine);
            }
        }
        std::int64_t previousTag = -1;
        for (std::size_t j = 0; j < records_.size(); ++j) {
            Record& record = records_[j];
            std::int64_t low;
            std::int64_t high;
            if (record.tagLine >= 0) {
                low = record.tagLine - reach;
                high = record.tagLine + reach;
                previousTag = record.tagLine;
            } else {
                low = std::min(previousTag, nextTag[j]) + 1 - reach;
                high = std::max(previousTag, nextTag[j]) - 1 + reach;
                high = std::min(high, low + 4 * reach);  // a stretch lost to the pass
            }
            record.low = static_cast<std::int32_t>(std::max<std::int64_t>(low, 0));
            record.high = static_cast<std::int32_t>(std::min(high, lineCount - 1));
            std::int64_t startLow;
            std::int64_t startHigh;
            if (record.tagLine >= 0) {
                // A tag may have come from the record of a line next to it.
                startLow = std::max<std::int64_t>(record.tagLine - 1, 0);
                startHigh = std::min<std::int64_t>(record.tagLine + 1, lineCount - 1);
            } else {
                startLow = std::max<std::int64_t>(std::min(previousTag, nextTag[j]) + 1, 0);
                startHigh = std::min({std::max(previousTag, nextTag[j]) - 1,
                                      startLow + 2 * rates_.longestSkip, lineCount - 1});
                if (startHigh < startLow) {  // between adjacent tags
                    startLow = std::max<std::int64_t>(startLow - 1, 0);
                    startHigh = std::min(startLow + 1, lineCount - 1);
                }
            }
            record.startLow = static_cast<std::int32_t>(startLow);
            record.startHigh = static_cast<std::int32_t>(startHigh);
        }
    }

    const LineOpening& Line(std::int64_t k) const {
        const std::uint32_t at = openingOf_[static_cast<std::size_t>(k)];
        return at != 0 ? openings_[at - 1] : Read(k);
    }
    [[gnu::noinline]] const LineOpening& Read(std::int64_t k) const {
        openings_.push_back(OpeningOf(lyrics_[static_cast<std::size_t>(k)]));
        openingOf_[static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(openings_.size());
        return openings_.back();
    }

    bool FitsExactlyAround(const SyllableOpening& syllable, std::int64_t from,
                           std::int64_t to) const {
        from = std::max<std::int64_t>(from, 0);
        to = std::min(to, static_cast<std::int64_t>(lyrics_.size()) - 1);
        for (std::int64_t k = from; k <= to; ++k) {
            if (FitsExactly(syllable, Line(k))) {
                return true;
            }
        }
        return false;
    }

    // The likelihood of record `r` timing line `k`.
    Emission EmissionOf(const Record& r, std::int64_t k) const {
        if (r.tagLine >= 0) {
            if (k == r.tagLine) {
                return {1.0, true};
            }
            if (PassCouldTake(Line(k), Line(r.tagLine))) {
                return {rates_.tagOnAnotherFitting, true};
            }
            return {k + 1 == r.tagLine || k == r.tagLine + 1 ? rates_.tagOnANeighbour
                                                             : rates_.tagOnAnother,
                    false};
        }
        const SyllableOpening& syllable = timings_[r.timing].syllable;
        switch (FitOf(syllable, Line(k))) {
            case Fit::kExact:
                return {PassReads(syllable, Line(k)) ? rates_.exactThePassReads : 1.0, true};
            case Fit::kLaterWord:
                return {rates_.laterWord, true};
            case Fit::kWrongLetter:
                return {rates_.wrongLetter, true};
            case Fit::kFirstLetter:
                return {rates_.firstLetter, true};
            case Fit::kLoose:
                return {rates_.loose, true};
            case Fit::kNone:
                break;
        }
        if (FitsExactlyAround(syllable, k - 1, k - 1) ||
            FitsExactlyAround(syllable, k + 1, k + 1)) {
            return {rates_.nextLinesLetters, true};
        }
        if (FitsExactlyAround(syllable, k - 3, k - 2) ||
            FitsExactlyAround(syllable, k + 2, k + 3)) {
            return {rates_.nearbyLinesLetters, true};
        }
        return {rates_.noFit, false};
    }

    // The likelihood of record `r` being a stray, the song having reached
    // line `k` (-1 before its first line): a stray often repeats the letters
    // of a line close by.
    double StrayEmission(const Record& r, std::int64_t k) const {
        if (r.tagLine >= 0) {
            return rates_.tagOfAStray;
        }
        const bool copies = k >= 0 && FitsExactlyAround(timings_[r.timing].syllable, k - 2, k + 3);
        return rates_.strayRandom + (copies ? rates_.strayCopy : 0.0);
    }

    // The weight of record `between` being a stray between records i and j.
    double StrayBetween(std::size_t i, std::size_t between, std::size_t j, std::int64_t k) const {
        const double seconds =
            std::max(0.5, static_cast<double>(records_[j].time - records_[i].time) / 100.0);
        return rates_.stray * StrayEmission(records_[between], k) / seconds;
    }
    double StrayAtAnEnd(std::size_t between, std::int64_t k) const {
        return rates_.stray * StrayEmission(records_[between], k) / lengths_.usualSeconds;
    }

    // The weight of the lines before the first a segment's first record
    // times, or after the last its last record times, having no record: at
    // the song's ends only (a segment within it starts where the song lost
    // its thread), and for a few lines only, since lyrics often run on past
    // the karaoke file or open with a title.
    double Untimed(std::int64_t lines) const {
        return std::pow(rates_.missing, static_cast<double>(std::min<std::int64_t>(lines, 3)));
    }
    double Opening(std::size_t segment, std::int64_t line) const {
        return segment == 0 ? Untimed(line) : 1.0;
    }
    double Closing(std::size_t last, std::int64_t line) const {
        return last + 1 == records_.size()
                   ? Untimed(static_cast<std::int64_t>(lyrics_.size()) - 1 - line)
                   : 1.0;
    }

    // Forward over the records. A record that no state of the ones before
    // can lead to starts a new segment, aligned on its own.
    void Forward(Gaps& gaps) {
        const std::size_t count = records_.size();
        scale_.assign(count, 1.0);
        segmentStart_.assign(count, false);
        std::size_t segment = 0;
        for (std::size_t j = 0; j < count; ++j) {
            Record& r = records_[j];
            // The lines this record's states may take: those the states
            // before reach, or, to start a segment, those it may start at.
            std::int64_t low = r.low;
            std::int64_t high = r.high;
            double total = 0;
            if (j > segment && Reach(j, segment, low, high)) {
                weight_.assign(static_cast<std::size_t>(high - low + 1), 0.0);
                if (Arrive(gaps, j, segment, low, high)) {
                    total = Weigh(r, low);
                }
            }
            if (!(total > 0) || !std::isfinite(total)) {
                segment = j;
                segmentStart_[j] = true;
                low = r.startLow;
                high = r.startHigh;
                weight_.assign(static_cast<std::size_t>(std::max<std::int64_t>(0, high - low + 1)),
                               0.0);
                for (std::size_t s = 0; s < weight_.size(); ++s) {
                    weight_[s] = Opening(segment, low + static_cast<std::int64_t>(s));
                }
                total = Weigh(r, low);
                if (!(total > 0) || !std::isfinite(total)) {
                    candidates_.clear();  // no line at all: nothing to align
                    total = 1.0;
                }
            }
            Keep(r);
            for (std::size_t s = r.first; s < r.first + r.count; ++s) {
                states_[s].forward /= total;
            }
            scale_[j] = total;
        }
    }

    // The candidates for record r's states from the weights of reaching its
    // lines from `low` on, each times its emission; their sum.
    double Weigh(const Record& r, std::int64_t low) {
        double total = 0;
        candidates_.clear();
        for (std::size_t s = 0; s < weight_.size(); ++s) {
            if (weight_[s] > 0) {
                const std::int64_t line = low + static_cast<std::int64_t>(s);
                const Emission emission = EmissionOf(r, line);
                const double w = weight_[s] * (1 - rates_.stray) * emission.weight;
                total += w;
                State state;
                state.line = static_cast<std::int32_t>(line);
                state.forward = static_cast<float>(w);
                state.emission = static_cast<float>(emission.weight);
                state.byLetters = emission.byLetters;
                candidates_.push_back(state);
            }
        }
        return total;
    }

    // Keeps the likely ones of `candidates_` (in line order) as record r's
    // states. Where the song has lost its thread (the pass's tags all over
    // the place), many lines are about as likely: only the likeliest are
    // followed, so that the cost stays linear.
    void Keep(Record& r) {
        double best = 0;
        for (const State& c : candidates_) {
            best = std::max<double>(best, c.forward);
        }
        const double floor = best * rates_.prune;
        std::erase_if(candidates_, [&](const State& c) { return c.forward < floor; });
        const std::size_t most = static_cast<std::size_t>(rates_.mostStates);
        if (candidates_.size() > most) {
            std::stable_sort(candidates_.begin(), candidates_.end(),
                             [](const State& a, const State& b) { return a.forward > b.forward; });
            candidates_.resize(most);
            std::sort(candidates_.begin(), candidates_.end(),
                      [](const State& a, const State& b) { return a.line < b.line; });
        }
        r.first = static_cast<std::uint32_t>(states_.size());
        r.count = static_cast<std::uint32_t>(candidates_.size());
        states_.insert(states_.end(), candidates_.begin(), candidates_.end());
    }

    // The lines the states of the records before j reach, within j's own.
    bool Reach(std::size_t j, std::size_t segment, std::int64_t& low, std::int64_t& high) const {
        const Record& r = records_[j];
        std::int64_t from = std::numeric_limits<std::int64_t>::max();
        std::int64_t to = std::numeric_limits<std::int64_t>::min();
        for (std::size_t i = j - 1;; --i) {
            const Record& before = records_[i];
            if (before.count > 0) {
                from = std::min<std::int64_t>(from, states_[before.first].line + 1);
                to = std::max<std::int64_t>(
                    to, states_[before.first + before.count - 1].line + rates_.longestSkip);
            }
            if (i == segment || i + 2 == j) {
                break;
            }
        }
        if (j == segment + 1) {
            // The record before may be a stray, and this one the first to
            // time a line.
            from = std::min<std::int64_t>(from, r.startLow);
            to = std::max<std::int64_t>(to, r.startHigh);
        }
        low = std::max(low, from);
        high = std::min(high, to);
        return low <= high;
    }

    // The weight of reaching each of record j's lines `low` to `high` from
    // the records before it (the one before, or the one before that with
    // the one between a stray), scaled as record j-1, into weight_; false
    // when nothing reaches them.
    bool Arrive(Gaps& gaps, std::size_t j, std::size_t segment, std::int64_t low,
                std::int64_t high) {
        const Record& r = records_[j];
        bool reached = false;
        for (std::size_t i = j - 1;; --i) {
            const Record& from = records_[i];
            const double* row = gaps.Row(r.time - from.time);
            const bool strayBetween = i + 1 < j;
            const double rescale = strayBetween ? 1.0 / scale_[j - 1] : 1.0;
            for (std::size_t s = from.first; s < from.first + from.count; ++s) {
                const State& state = states_[s];
                double base = state.forward * rescale;
                if (strayBetween) {
                    base *= StrayBetween(i, i + 1, j, state.line);
                }
                for (int d = 1; d <= rates_.longestSkip; ++d) {
                    const std::int64_t k = state.line + d;
                    if (k > high) {
                        break;
                    }
                    if (k >= low) {
                        weight_[static_cast<std::size_t>(k - low)] += base * row[d];
                        reached = true;
                    }
                }
            }
            if (i == segment || i + 2 == j) {
                break;
            }
        }
        // Or the record before was a stray and this is the segment's first
        // line record.
        if (j == segment + 1) {
            const double start = StrayAtAnEnd(segment, -1) / scale_[segment];
            for (std::int64_t k = std::max<std::int64_t>(low, r.startLow);
                 k <= std::min<std::int64_t>(high, r.startHigh); ++k) {
                weight_[static_cast<std::size_t>(k - low)] += start * Opening(segment, k);
                reached = true;
            }
        }
        return reached;
    }

    void Backward(Gaps& gaps, std::size_t first, std::size_t last,
                  std::vector<LineChoice>& choices) {
        // Each state's weight of what follows, scaled so that forward times
        // backward is the weight of the alignments through it over the
        // segment's whole scale.
        for (std::size_t j = last + 1; j-- > first;) {
            const Record& r = records_[j];
            const double rescale[2] = {j + 1 <= last ? 1.0 / scale_[j + 1] : 0.0,
                                       j + 2 <= last ? 1.0 / (scale_[j + 1] * scale_[j + 2]) : 0.0};
            const double toEnd = j + 1 == last ? 1.0 / scale_[last] : 0.0;
            for (std::size_t s = r.first; s < r.first + r.count; ++s) {
                State& state = states_[s];
                double sum = 0;
                if (j == last) {
                    sum += Closing(last, state.line);
                } else if (j + 1 == last) {
                    sum += StrayAtAnEnd(last, state.line) * Closing(last, state.line) * toEnd;
                }
                for (std::size_t i = j + 1; i <= std::min(last, j + 2); ++i) {
                    const Record& to = records_[i];
                    const double* row = gaps.Row(to.time - r.time);
                    double factor = (1 - rates_.stray) * rescale[i - j - 1];
                    if (i == j + 2) {
                        factor *= StrayBetween(j, j + 1, i, state.line);
                    }
                    for (std::size_t s2 = to.first; s2 < to.first + to.count; ++s2) {
                        const State& next = states_[s2];
                        const std::int64_t d = next.line - state.line;
                        if (d >= 1 && d <= rates_.longestSkip) {
                            sum += factor * row[d] * next.emission * next.backward;
                        }
                    }
                }
                state.backward = sum;
            }
        }
        double whole = 0;
        for (std::size_t j = last >= first + 1 ? last - 1 : last; j <= last; ++j) {
            const Record& r = records_[j];
            for (std::size_t s = r.first; s < r.first + r.count; ++s) {
                const State& state = states_[s];
                const double end =
                    (j == last ? 1.0 : StrayAtAnEnd(last, state.line)) * Closing(last, state.line);
                whole += state.forward * end * (j == last ? 1.0 : 1.0 / scale_[last]);
            }
        }
        if (!(whole > 0) || !std::isfinite(whole)) {
            return;
        }
        for (std::size_t j = first; j <= last; ++j) {
            const Record& r = records_[j];
            if (r.tagLine >= 0) {
                continue;
            }
            LineChoice& choice = choices[r.timing];
            for (std::size_t s = r.first; s < r.first + r.count; ++s) {
                const double likelihood = states_[s].forward * states_[s].backward / whole;
                if (likelihood > choice.likelihood) {
                    choice = {states_[s].line, std::min(likelihood, 1.0), states_[s].byLetters};
                }
            }
        }
    }

    const std::vector<std::u16string_view>& lyrics_;
    // The openings of the lines read so far, and where each line's is (one
    // past its index; 0 for a line not read): where the song has lost its
    // thread, records look at few of its lines.
    mutable std::vector<LineOpening> openings_;
    mutable std::vector<std::uint32_t> openingOf_;
    const std::vector<AlignedTiming>& timings_;
    const AlignmentRates& rates_;
    std::vector<Record> records_;
    std::vector<State> states_;
    // Each record's forward weights were divided by its entry: the weight of
    // the alignments up to it over that of those up to the record before.
    std::vector<double> scale_;
    std::vector<bool> segmentStart_;
    std::vector<double> weight_;     // of the record being reached, by line
    std::vector<State> candidates_;  // its states before the unlikely are dropped
    LineLengths lengths_;
};

}  // namespace

std::vector<LineChoice> AlignTimings(const std::vector<std::u16string_view>& lyrics,
                                     const std::vector<std::int64_t>& tagTimes,
                                     const std::vector<AlignedTiming>& timings,
                                     const AlignmentRates& rates) {
    if (timings.empty() || lyrics.empty()) {
        return std::vector<LineChoice>(timings.size());
    }
    return Alignment(lyrics, tagTimes, timings, rates).Run();
}

}  // namespace cantrel
