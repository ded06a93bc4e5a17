// Competition snapshot figures: a competition of 10,000 competitors, 5 stages with a 25-punch
// readout for every competitor on every stage, 300 clubs and 60 classes, loaded from an embedded
// database with the stored punches matched to the courses, sorted, and freed. Peak memory is the
// process's peak resident set (getrusage).
#include "BenchMain.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/evaluation/CardEvaluationData.h"
#include "core/evaluation/CompetitorPunches.h"
#include "core/evaluation/SICardData.h"
#include "core/model/Competition.h"
#include "support/BenchCompetitionBuilder.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <random>
#include <sys/resource.h>

using namespace BenchCompetition;

namespace {

Competition* TheCompetition = nullptr;

// As a result upload or a split-time export loads it: everything with the punches matched to the
// courses, sorted by class and name; then freed. The number of punch records loaded.
std::size_t LoadSortFree()
{
    auto snapshot = std::make_unique<TCompetition>();
    snapshot->SortCompetitorsBy = cstCategoryName;
    snapshot->SortCompetitorsBySecondLevel = cstLastNameFirstName;
    snapshot->SortClubsBy = clstLongName;
    snapshot->Load(TheCompetition->Manager(), TheCompetition->Connection(), true, true, true, true, true,
        true, false, false, false, true);
    std::size_t records = 0;
    for (const auto& competitor : snapshot->ListOfCompetitors)
        for (const auto& stage : competitor->ListOfPunchRecords)
            records += stage.size();
    return records;
}

void BM_SnapshotLoadSortFree(benchmark::State& state)
{
    std::size_t records = 0;
    for (auto _ : state) {
        records = LoadSortFree();
        benchmark::DoNotOptimize(records);
    }
    state.counters["competitors"] = Competitors;
    state.counters["punch_records"] = double(records);
    state.counters["peak_rss_MiB"] = double(PeakRssKiB()) / 1024.0;
}
BENCHMARK(BM_SnapshotLoadSortFree)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same without the punches: the competitor rows and the small tables.
void BM_SnapshotLoadWithoutPunches(benchmark::State& state)
{
    for (auto _ : state) {
        auto snapshot = std::make_unique<TCompetition>();
        snapshot->SortCompetitorsBy = cstCategoryName;
        snapshot->SortCompetitorsBySecondLevel = cstLastNameFirstName;
        snapshot->Load(TheCompetition->Manager(), TheCompetition->Connection(), true, true, true, true, true,
            true, false, false, false, false);
        benchmark::DoNotOptimize(snapshot->ListOfCompetitors.size());
    }
}
BENCHMARK(BM_SnapshotLoadWithoutPunches)->Unit(benchmark::kMillisecond)->Iterations(3);

// For comparison: the punches of the same snapshot through LoadCompetitorsPunches, read on the one
// connection it is given.
void BM_SnapshotLoadPunchesOnOneConnection(benchmark::State& state)
{
    for (auto _ : state) {
        auto snapshot = std::make_unique<TCompetition>();
        snapshot->Load(TheCompetition->Manager(), TheCompetition->Connection(), true, true, true, true, true,
            true, false, false, false, false);
        TFbQuery query;
        query.SetConnection(&TheCompetition->Connection());
        const TCardEvaluationContext context = LoadCardEvaluationContext(query);
        LoadCompetitorsPunches(query, context, snapshot->ListOfCompetitors, snapshot->ListOfCategories,
            snapshot->ListOfCourses, true, Variant::Null());
        benchmark::DoNotOptimize(snapshot->ListOfCompetitors.size());
    }
}
BENCHMARK(BM_SnapshotLoadPunchesOnOneConnection)->Unit(benchmark::kMillisecond)->Iterations(1);

// The reference for the snapshot's figures: the punch rows it reads (all of qrvSIPunches, as the
// stored-punch loader asks for them) fetched through our Firebird layer on the same connection,
// every field value read and nothing built. BM_SnapshotLoadSortFree over this is what the
// snapshot's objects, matching and sorting cost beyond the engine's own fetch.
void BM_ReferenceFetchPunchRows(benchmark::State& state)
{
    std::int64_t rows = 0;
    for (auto _ : state) {
        TFbQuery query;
        query.SetConnection(&TheCompetition->Connection());
        query.SetSQL(QStringLiteral("select ReadoutID, ID, Code, PunchTime from qrvSIPunches"));
        std::int64_t sum = 0;
        rows = 0;
        for (query.Open(); !query.Eof(); query.Next()) {
            sum += query.Field(0).AsInteger() + query.Field(1).AsInteger() + query.Field(2).AsInteger();
            const TFbField time = query.Field(3);
            sum += time.IsNull() ? SINoTime : time.AsInteger();
            ++rows;
        }
        query.Close();
        benchmark::DoNotOptimize(sum);
    }
    state.counters["punch_rows"] = double(rows);
    state.counters["rows_per_s"]
        = benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReferenceFetchPunchRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// Sorting alone, on a loaded snapshot: class name with name second, then start time.
void BM_SnapshotSort(benchmark::State& state)
{
    TCompetition snapshot;
    snapshot.Load(TheCompetition->Manager(), TheCompetition->Connection(), true, true, true, false, false,
        true, false, false, false, false);
    snapshot.SortCompetitorsBySecondLevel = cstLastNameFirstName;
    int round = 0;
    for (auto _ : state)
        snapshot.SortCompetitors(round++ % 2 == 0 ? cstCategoryName : cstStartTimeFirstStage);
}
BENCHMARK(BM_SnapshotSort)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [] {
        Competition competition;
        TheCompetition = &competition;
        KeepBenchDatabase(competition.FileName());
        std::fprintf(
            stderr, "peak RSS after writing the competition: %.1f MiB\n", double(PeakRssKiB()) / 1024.0);
        // Every figure is of a warm process: the first load of a process also grows its heap, starts
        // the evaluation threads' heaps and loads the tables' metadata, which would fall on whichever
        // benchmark runs first (the load here, not its reference). One untimed load does that for
        // all of them; the peak memory figures include it.
        benchmark::DoNotOptimize(LoadSortFree());
        benchmark::RunSpecifiedBenchmarks();
        std::fprintf(stderr, "peak RSS of the process: %.1f MiB\n", double(PeakRssKiB()) / 1024.0);
        TheCompetition = nullptr;
    });
}
