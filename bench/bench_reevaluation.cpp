// Re-evaluation speed on 10,000 competitors in 60 classes with stored 25-punch readouts: a whole
// stage with times (load and commit included), and one competitor as every punch edit runs it.
#include "BenchMain.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/fb/FbQuery.h"
#include "support/BenchCompetitionBuilder.h"
#include "timing/Reevaluation.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A function-local static, built on its first use inside the first benchmark and then shared by
// both benchmarks. Its setup is not repeated for each run.
Competition& TheCompetition()
{
    static Competition competition;
    return competition;
}

void BM_ReevaluateStageWithTimes(benchmark::State& aState)
{
    auto& competition = TheCompetition();
    int written = 0;
    for (auto _ : aState) {
        // A new query object is made inside the loop, so getting it counts in every timed
        // iteration.
        const auto query = competition.Manager().GetFirebirdQueryObject(nullptr, false, true);
        TReevaluation run;
        run.fStage = 2;
        // Only the last iteration's return value is kept, and it is reported as the written
        // counter.
        written = run.ReevaluateData(true, *query);
    }
    aState.counters["written"] = written;
    // Items are iterations times the competitor count, so items per second reads as competitors
    // per second.
    aState.SetItemsProcessed(aState.iterations() * BenchCompetition::Competitors);
}
// Wall-clock time is used, so time spent off this thread's CPU, such as waiting on the database,
// is counted.
BENCHMARK(BM_ReevaluateStageWithTimes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReevaluateOneCompetitor(benchmark::State& aState)
{
    auto& competition = TheCompetition();
    int id = 1;
    for (auto _ : aState) {
        const auto query = competition.Manager().GetFirebirdQueryObject(nullptr, false, true);
        TReevaluation run;
        run.fStage = 2;
        // Only this one competitor is reevaluated in each iteration.
        run.fCompetitorIDs = { id };
        run.ReevaluateData(true, *query);
        // Steps through the IDs in turn and wraps to 1 after the last one, so each iteration works
        // on a different competitor.
        id = id % BenchCompetition::Competitors + 1;
    }
    aState.SetItemsProcessed(aState.iterations());
}
BENCHMARK(BM_ReevaluateOneCompetitor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
