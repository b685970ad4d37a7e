// The matching pass against song length, and against the plain version that
// edits the whole text in place. Prints the time per line at each length and
// the ratios the goals are stated in.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "core/matching_pass.h"
#include "support/naive_matching_pass.h"
#include "synthetic_song.h"

namespace {

using cantrel::KasBytesSource;
using cantrel::bench::SyntheticSong;

std::u16string Latin1(std::string_view bytes) {
    return std::u16string(bytes.begin(), bytes.end());
}

template <typename Pass>
void RunPass(benchmark::State& state, const SyntheticSong& song, Pass pass) {
    for (auto _ : state) {
        KasBytesSource records(song.kas);
        auto outcome = pass(song.text, records, Latin1);
        benchmark::DoNotOptimize(outcome.text.data());
    }
    state.counters["per_line"] = benchmark::Counter(
        static_cast<double>(song.lines),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

const SyntheticSong& Noisy(std::size_t lines) {
    static std::map<std::size_t, SyntheticSong> songs;
    auto it = songs.find(lines);
    if (it == songs.end()) {
        it = songs.emplace(lines, cantrel::bench::NoisySong(lines, 2026)).first;
    }
    return it->second;
}

const SyntheticSong& Hopeless(std::size_t lines) {
    static std::map<std::size_t, SyntheticSong> songs;
    auto it = songs.find(lines);
    if (it == songs.end()) {
        it = songs.emplace(lines, cantrel::bench::HopelessSong(lines)).first;
    }
    return it->second;
}

void BM_Streaming_Noisy(benchmark::State& state) {
    RunPass(state, Noisy(static_cast<std::size_t>(state.range(0))), cantrel::RunMatchingPass);
}
void BM_Streaming_Hopeless(benchmark::State& state) {
    RunPass(state, Hopeless(static_cast<std::size_t>(state.range(0))), cantrel::RunMatchingPass);
}
void BM_Plain_Noisy(benchmark::State& state) {
    RunPass(state, Noisy(static_cast<std::size_t>(state.range(0))),
            cantrel::testing::NaiveMatchingPass);
}

// Every song length, five repetitions each, and the median taken: this
// machine is shared, and one slow moment would otherwise decide a ratio.
void StreamingRuns(benchmark::internal::Benchmark* runs) {
    runs->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);
    runs->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_Streaming_Noisy)->Apply(StreamingRuns);
BENCHMARK(BM_Streaming_Hopeless)->Apply(StreamingRuns);
// The plain version takes about a minute at 100,000 lines: once is enough.
BENCHMARK(BM_Plain_Noisy)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain_Noisy)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration for the ratios at the end: the
// median of its repetitions where it has several.
class RecordingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((single || median) && run.iterations > 0) {
                seconds[run.run_name.function_name + "/" + run.run_name.args] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
    }
    std::map<std::string, double> seconds;
};

double PerLine(const RecordingReporter& reporter, const std::string& name, double lines) {
    auto it = reporter.seconds.find(name);
    return it == reporter.seconds.end() ? 0.0 : it->second / lines;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nTime per line, from 1,000 to 100,000 lines (goal: within 2x):\n");
    for (const char* kind : {"Noisy", "Hopeless"}) {
        const std::string base = std::string("BM_Streaming_") + kind + "/";
        const double small = PerLine(reporter, base + "1000", 1000);
        const double large = PerLine(reporter, base + "100000", 100000);
        if (small > 0 && large > 0) {
            std::printf("  %-8s  %7.1f ns at 1,000  %7.1f ns at 100,000  ratio %.2f  %s\n", kind,
                        small * 1e9, large * 1e9, large / small,
                        large / small <= 2 ? "ok" : "MISSED");
        }
    }
    auto plain = reporter.seconds.find("BM_Plain_Noisy/100000");
    auto ours = reporter.seconds.find("BM_Streaming_Noisy/100000");
    if (plain != reporter.seconds.end() && ours != reporter.seconds.end()) {
        const double ratio = plain->second / ours->second;
        std::printf("Plain version against ours at 100,000 lines (goal: at least 20x): %.0fx  %s\n",
                    ratio, ratio >= 20 ? "ok" : "MISSED");
    }
    benchmark::Shutdown();
    return 0;
}
