// What the placement pass adds to the matching pass: both on the same songs in
// one run, the matching pass alone and followed by DistinctTimings and
// SuggestPlacements, from 10,000 to 1,000,000 lines, on three kinds of input:
//
//   Noisy     one noisy song of that many lines. Its records can tell only
//             12,288 times apart (41 minutes in fifths of a second), so past
//             a few thousand lines its times repeat: the matching pass then
//             drops from its unmatched list every record whose time some
//             tagged line shows, which is nearly all of them, and the tags
//             fall back to zero every few thousand lines.
//   Songs     the same number of lines as noisy songs of 400 lines each, each
//             matched and placed on its own: what a real song gives the
//             placement, where about a third of the records are unmatched.
//   Hopeless  one song no record fits (HopelessSong): every line is given up
//             after the same five records, read again after each rewind, so
//             the unmatched list holds five timings half a million times over
//             for DistinctTimings to read, and one gap spans the whole song.
//
// Prints the share the placement adds and its time per line at each length.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/matching_pass.h"
#include "core/placement.h"
#include "placement_songs.h"
#include "synthetic_song.h"

namespace {

using cantrel::KasBytesSource;

struct BenchSong {
    std::u16string text;
    std::string kas;
};

// The songs of one benchmark and their lines in all.
struct Workload {
    std::vector<BenchSong> songs;
    std::size_t lines = 0;
};

constexpr std::size_t kSongLines = 400;

BenchSong Noisy(std::size_t lines, std::uint32_t seed) {
    cantrel::bench::PlacementSong song = cantrel::bench::MakePlacementSong(lines, seed);
    return {std::move(song.text), std::move(song.kas)};
}

enum class Kind { kNoisy, kSongs, kHopeless };

const Workload& WorkloadOf(Kind kind, std::size_t lines) {
    static std::map<std::pair<Kind, std::size_t>, Workload> made;
    auto it = made.find({kind, lines});
    if (it != made.end()) {
        return it->second;
    }
    Workload workload;
    workload.lines = lines;
    switch (kind) {
        case Kind::kNoisy:
            workload.songs.push_back(Noisy(lines, 2026));
            break;
        case Kind::kSongs:
            for (std::size_t k = 0; k < lines / kSongLines; ++k) {
                workload.songs.push_back(Noisy(kSongLines, 2026 + static_cast<std::uint32_t>(k)));
            }
            break;
        case Kind::kHopeless: {
            cantrel::bench::SyntheticSong song = cantrel::bench::HopelessSong(lines);
            workload.songs.push_back({std::move(song.text), std::move(song.kas)});
            break;
        }
    }
    return made.emplace(std::make_pair(kind, lines), std::move(workload)).first->second;
}

const Workload& WorkloadOf(Kind kind, const benchmark::State& state) {
    return WorkloadOf(kind, static_cast<std::size_t>(state.range(0)));
}

cantrel::MatchOutcome Match(const BenchSong& song) {
    KasBytesSource records(song.kas);
    return cantrel::RunMatchingPass(song.text, records, cantrel::bench::DecodeSyllable);
}

void PerLine(benchmark::State& state, const Workload& workload) {
    state.counters["per_line"] = benchmark::Counter(
        static_cast<double>(workload.lines),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Matching(benchmark::State& state, Kind kind) {
    const Workload& workload = WorkloadOf(kind, state);
    for (auto _ : state) {
        for (const BenchSong& song : workload.songs) {
            cantrel::MatchOutcome outcome = Match(song);
            benchmark::DoNotOptimize(outcome.text.data());
        }
    }
    PerLine(state, workload);
}

void MatchingAndPlacement(benchmark::State& state, Kind kind) {
    const Workload& workload = WorkloadOf(kind, state);
    std::size_t timings = 0;
    std::size_t suggestions = 0;
    for (auto _ : state) {
        timings = 0;
        suggestions = 0;
        for (const BenchSong& song : workload.songs) {
            cantrel::MatchOutcome outcome = Match(song);
            const auto distinct = cantrel::DistinctTimings(outcome.unmatched);
            const auto placed = cantrel::SuggestPlacements(outcome.text, distinct);
            benchmark::DoNotOptimize(placed.data());
            timings += distinct.size();
            suggestions += placed.size();
        }
    }
    PerLine(state, workload);
    // What the placement had to do: distinct unmatched timings and the
    // suggestions it made, over all the songs.
    state.counters["timings"] = static_cast<double>(timings);
    state.counters["suggested"] = static_cast<double>(suggestions);
}

// The placement alone, on matching outcomes made before the clock starts:
// the difference of the two above, measured directly; and of it,
// DistinctTimings alone.
std::vector<cantrel::MatchOutcome> Outcomes(const Workload& workload) {
    std::vector<cantrel::MatchOutcome> outcomes;
    for (const BenchSong& song : workload.songs) {
        outcomes.push_back(Match(song));
    }
    return outcomes;
}

void Placement(benchmark::State& state, Kind kind) {
    const Workload& workload = WorkloadOf(kind, state);
    const std::vector<cantrel::MatchOutcome> outcomes = Outcomes(workload);
    for (auto _ : state) {
        for (const cantrel::MatchOutcome& outcome : outcomes) {
            const auto distinct = cantrel::DistinctTimings(outcome.unmatched);
            const auto placed = cantrel::SuggestPlacements(outcome.text, distinct);
            benchmark::DoNotOptimize(placed.data());
        }
    }
    PerLine(state, workload);
}

void Distinct(benchmark::State& state, Kind kind) {
    const Workload& workload = WorkloadOf(kind, state);
    const std::vector<cantrel::MatchOutcome> outcomes = Outcomes(workload);
    for (auto _ : state) {
        for (const cantrel::MatchOutcome& outcome : outcomes) {
            const auto distinct = cantrel::DistinctTimings(outcome.unmatched);
            benchmark::DoNotOptimize(distinct.data());
        }
    }
    PerLine(state, workload);
}

void BM_Matching_Noisy(benchmark::State& state) {
    Matching(state, Kind::kNoisy);
}
void BM_MatchingAndPlacement_Noisy(benchmark::State& state) {
    MatchingAndPlacement(state, Kind::kNoisy);
}
void BM_Placement_Noisy(benchmark::State& state) {
    Placement(state, Kind::kNoisy);
}
void BM_DistinctTimings_Noisy(benchmark::State& state) {
    Distinct(state, Kind::kNoisy);
}
void BM_Matching_Songs(benchmark::State& state) {
    Matching(state, Kind::kSongs);
}
void BM_MatchingAndPlacement_Songs(benchmark::State& state) {
    MatchingAndPlacement(state, Kind::kSongs);
}
void BM_Placement_Songs(benchmark::State& state) {
    Placement(state, Kind::kSongs);
}
void BM_DistinctTimings_Songs(benchmark::State& state) {
    Distinct(state, Kind::kSongs);
}
void BM_Matching_Hopeless(benchmark::State& state) {
    Matching(state, Kind::kHopeless);
}
void BM_MatchingAndPlacement_Hopeless(benchmark::State& state) {
    MatchingAndPlacement(state, Kind::kHopeless);
}
void BM_Placement_Hopeless(benchmark::State& state) {
    Placement(state, Kind::kHopeless);
}
void BM_DistinctTimings_Hopeless(benchmark::State& state) {
    Distinct(state, Kind::kHopeless);
}

// The machine is shared: five repetitions and their median, three at a
// million lines, where each run takes long enough to stand on its own.
void Runs(benchmark::internal::Benchmark* runs) {
    runs->Arg(10000)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);
    runs->Unit(benchmark::kMillisecond);
}
void LongRuns(benchmark::internal::Benchmark* runs) {
    runs->Arg(1000000)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}
void HopelessRuns(benchmark::internal::Benchmark* runs) {
    runs->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}
// The benchmarks of one input and length run one after the other, so a slow
// moment of the machine weighs on them alike.
BENCHMARK(BM_Matching_Noisy)->Apply(Runs);
BENCHMARK(BM_MatchingAndPlacement_Noisy)->Apply(Runs);
BENCHMARK(BM_Placement_Noisy)->Apply(Runs);
BENCHMARK(BM_DistinctTimings_Noisy)->Apply(Runs);
BENCHMARK(BM_Matching_Songs)->Apply(Runs);
BENCHMARK(BM_MatchingAndPlacement_Songs)->Apply(Runs);
BENCHMARK(BM_Placement_Songs)->Apply(Runs);
BENCHMARK(BM_DistinctTimings_Songs)->Apply(Runs);
BENCHMARK(BM_Matching_Noisy)->Apply(LongRuns);
BENCHMARK(BM_MatchingAndPlacement_Noisy)->Apply(LongRuns);
BENCHMARK(BM_Placement_Noisy)->Apply(LongRuns);
BENCHMARK(BM_DistinctTimings_Noisy)->Apply(LongRuns);
BENCHMARK(BM_Matching_Songs)->Apply(LongRuns);
BENCHMARK(BM_MatchingAndPlacement_Songs)->Apply(LongRuns);
BENCHMARK(BM_Placement_Songs)->Apply(LongRuns);
BENCHMARK(BM_DistinctTimings_Songs)->Apply(LongRuns);
BENCHMARK(BM_Matching_Hopeless)->Apply(HopelessRuns);
BENCHMARK(BM_MatchingAndPlacement_Hopeless)->Apply(HopelessRuns);
BENCHMARK(BM_Placement_Hopeless)->Apply(HopelessRuns);
BENCHMARK(BM_DistinctTimings_Hopeless)->Apply(HopelessRuns);

// Keeps each benchmark's median time per iteration, and its counters, for the
// figures at the end.
class RecordingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((single || median) && run.iterations > 0) {
                const std::string name = run.run_name.function_name + "/" + run.run_name.args;
                seconds[name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
                for (const auto& [counter, value] : run.counters) {
                    counters[name + ":" + counter] = value.value;
                }
            }
        }
    }
    double Seconds(const std::string& name) const { return Find(seconds, name); }
    double Counter(const std::string& name, const char* counter) const {
        return Find(counters, name + ":" + counter);
    }

  private:
    static double Find(const std::map<std::string, double>& values, const std::string& name) {
        auto it = values.find(name);
        return it == values.end() ? 0.0 : it->second;
    }
    std::map<std::string, double> seconds;
    std::map<std::string, double> counters;
};

struct Figures {
    double matching = 0;
    double both = 0;
    double alone = 0;
    double distinct = 0;
    double timings = 0;
    double suggested = 0;
    double Added() const { return matching > 0 ? (both - matching) / matching : 0.0; }
};

Figures FiguresOf(const RecordingReporter& reporter, const std::string& kind,
                  const std::string& lines) {
    const std::string both = "BM_MatchingAndPlacement_" + kind + "/" + lines;
    Figures figures;
    figures.matching = reporter.Seconds("BM_Matching_" + kind + "/" + lines);
    figures.both = reporter.Seconds(both);
    figures.alone = reporter.Seconds("BM_Placement_" + kind + "/" + lines);
    figures.distinct = reporter.Seconds("BM_DistinctTimings_" + kind + "/" + lines);
    figures.timings = reporter.Counter(both, "timings");
    figures.suggested = reporter.Counter(both, "suggested");
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // The goal is judged on the placement measured alone against the matching
    // pass alone: the difference of the two runs with and without it adds the
    // noise of both, which on this shared machine can exceed the placement.
    const char* const titles[] = {"one noisy song", "noisy songs of 400 lines"};
    const char* const kinds[] = {"Noisy", "Songs"};
    for (int k = 0; k < 2; ++k) {
        const Figures at = FiguresOf(reporter, kinds[k], "100000");
        if (at.matching > 0 && at.alone > 0) {
            const double share = at.alone / at.matching;
            std::printf(
                "\n100,000 lines, %s (%.0f timings, %.0f suggested): matching %.1f ms; "
                "the placement %.1f ms, %.1f%% of it (goal: at most 20%%)  %s\n",
                titles[k], at.timings, at.suggested, at.matching * 1e3, at.alone * 1e3, share * 100,
                share <= 0.20 ? "ok" : "MISSED");
            std::printf(
                "  DistinctTimings %.1f ms of it; matching then placement in one run "
                "%.1f ms, %+.1f%% on the matching pass\n",
                at.distinct * 1e3, at.both * 1e3, at.Added() * 100);
        }
    }
    for (int k = 0; k < 2; ++k) {
        std::printf("Time per line, %s:\n", titles[k]);
        double first = 0.0;
        double last = 0.0;
        for (const char* lines : {"10000", "100000", "1000000"}) {
            const Figures at = FiguresOf(reporter, kinds[k], lines);
            const double count = std::stod(lines);
            if (at.alone <= 0) {
                continue;
            }
            first = first == 0.0 ? at.alone / count : first;
            last = at.alone / count;
            std::printf(
                "  %8s lines  matching %7.1f ns  placement %6.1f ns (%5.1f%%; in one "
                "run %+6.1f%%)  %.0f timings, %.0f suggested\n",
                lines, at.matching / count * 1e9, at.alone / count * 1e9,
                at.alone / at.matching * 100, at.Added() * 100, at.timings, at.suggested);
        }
        if (first > 0 && last > 0) {
            std::printf(
                "  placement per line, 1,000,000 lines against 10,000: %.2fx (goal: within "
                "2x, linear growth)  %s\n",
                last / first, last / first <= 2 ? "ok" : "MISSED");
        }
    }
    const Figures hopeless = FiguresOf(reporter, "Hopeless", "100000");
    if (hopeless.matching > 0 && hopeless.alone > 0) {
        std::printf(
            "Hopeless song of 100,000 lines (%.0f timings, one gap of every line): "
            "matching %.1f ms; the placement %.1f ms (%.0f ns a line, %.1f%% of the "
            "matching pass), DistinctTimings %.1f ms of it; in one run %.1f ms, "
            "%+.1f%%\n",
            hopeless.timings, hopeless.matching * 1e3, hopeless.alone * 1e3,
            hopeless.alone / 1e5 * 1e9, hopeless.alone / hopeless.matching * 100,
            hopeless.distinct * 1e3, hopeless.both * 1e3, hopeless.Added() * 100);
    }
    benchmark::Shutdown();
    return 0;
}
