// Export figures on the benchmark competition (10,000 competitors, 5 stages, a 25-punch readout for
// every competitor on every stage): the fixed competitor export and a user-defined export definition
// written to memory from a snapshot loaded once, and, for reference, each export's full load.
#include "BenchMain.h"
#include "core/base/WindowsCodePages.h"
#include "core/model/Competition.h"
#include "output/export/ExportData.h"
#include "output/export/ExportDefinitions.h"
#include "support/BenchCompetitionBuilder.h"

#include <QBuffer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace BenchCompetition;

namespace {

// Points to the competition that main builds for the length of the benchmark run and is null
// otherwise, so every benchmark here must run inside the RunBenchmarks callback.
Competition* TheCompetition = nullptr;
// Both exports are written for this stage, so the two write figures cover the same stage.
constexpr int Stage = 3;

// The snapshot back in its loaded order, without the places of an earlier run.
void Restore(TCompetition& aSnapshot)
{
    // The fixed export leaves ListOfCompetitors sorted by class and place. Sorting it back by ID
    // makes every timed iteration begin from the same order, rather than from input the previous
    // iteration already sorted.
    std::sort(aSnapshot.ListOfCompetitors.begin(), aSnapshot.ListOfCompetitors.end(),
        [](const auto& a, const auto& b) { return a->ID < b->ID; });
    // Clearing Position makes the next export compute every place again. Otherwise it would find
    // the places of the previous iteration already set.
    for (const auto& competitor : aSnapshot.ListOfCompetitors)
        competitor->Position = Variant::Null();
}

// Places rebuilt, the sort by class and place, every line written.
void BM_ExportFixedCSV(benchmark::State& state)
{
    // The snapshot is loaded once, outside the loop, so the figure holds only the writing. The
    // cost of the load is measured on its own by BM_LoadForFixedExport.
    TCompetition snapshot;
    LoadCompetitionForFixedExport(snapshot, TheCompetition->Manager(), TheCompetition->Connection());
    qint64 bytes = 0;
    for (auto _ : state) {
        // Restoring the snapshot and creating the buffer are kept out of the measured time.
        state.PauseTiming();
        Restore(snapshot);
        // Each iteration gets a fresh buffer, so buffer.size() is the size of one file, not the
        // sum of all files written so far.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        state.ResumeTiming();
        const TExportSummary summary
            = WriteFixedCompetitorExport(snapshot, Stage, true, TWindowsCodePage::Windows1250, buffer);
        // Passing the line count to DoNotOptimize keeps the summary, and so the write, from being
        // optimised away.
        benchmark::DoNotOptimize(summary.Lines);
        // Only the size of the last file written is kept, and it becomes the file_KiB counter.
        bytes = buffer.size();
    }
    // With one item per competitor, items per second reads as competitors exported per second.
    state.SetItemsProcessed(state.iterations() * Competitors);
    // For example, 2,097,152 bytes are reported as 2048 KiB.
    state.counters["file_KiB"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_ExportFixedCSV)->Unit(benchmark::kMillisecond);

// Builds one export column. Quotes are on for every column type except simple expressions. aText
// goes into Text for a text column and into AdvancedExpression for any other type.
std::unique_ptr<TUserDefinedExportColumn> Column(
    TExportColumnType aType, int aCode, const char* aText = "", bool aStage = false)
{
    auto column = std::make_unique<TUserDefinedExportColumn>();
    column->ColumnType = aType;
    // ExportType holds one byte, so aCode is expected to fit in 0 to 255.
    column->ExportType = std::uint8_t(aCode);
    column->UseQuotes = aType != ectSimpleExpression;
    (aType == ectText ? column->Text : column->AdvancedExpression) = QString::fromLatin1(aText);
    column->AdvancedExpressionIsStageExpression = aStage;
    return column;
}

// 6 data columns, 1 text, 3 expressions.
TExportDefinition BenchDefinition()
{
    TExportDefinition definition;
    definition.Header = QStringLiteral("Export");
    auto& columns = definition.ListOfExportColumns;
    // Each code in this list becomes a simple-expression column, with empty text and the stage
    // flag off.
    for (const int code : { exCompetitorDatabaseID, exCompetitorLastName, exCompetitorFirstName,
             exCompetitorChipNumber, exCompetitorStartTime, exCompetitorCompetitionTime })
        columns.push_back(Column(ectSimpleExpression, code));
    columns.push_back(Column(ectText, 0, "Spring Cup"));
    columns.push_back(
        Column(ectAdvancedExpression, 0, "COMPETITOR_CLASS + ' / ' + COMPETITOR_CLUB_SHORT_NAME"));
    // This is the one column marked as a stage expression. It writes the stage time when the
    // competitor is classified and the text 'nc' otherwise.
    columns.push_back(Column(ectAdvancedExpression, 0,
        "if(COMPETITOR_CLASSIFIED(STAGE), COMPETITOR_COMPETITION_TIME2(STAGE), 'nc')", true));
    columns.push_back(Column(ectAdvancedExpression, 0, "COMPETITOR_START_FEE * 2"));
    return definition;
}

// Unlike the fixed export, nothing is paused or restored between iterations. Each write starts
// from the snapshot exactly as the previous write left it.
void BM_ExportUserDefined(benchmark::State& state)
{
    TCompetition snapshot;
    // This uses a different loader from the fixed export. Its separate cost is shown by
    // BM_LoadForExportRun.
    LoadCompetitionForExportRun(snapshot, TheCompetition->Manager(), TheCompetition->Connection());
    TExportDefinition definition = BenchDefinition();
    // The definition is checked once, before the loop, so the check is not part of the timed
    // writes.
    CheckExportDefinition(definition);
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        const TExportSummary summary = WriteExportDefinitionRows(
            definition, snapshot, Stage, false, TWindowsCodePage::Windows1252, buffer);
        benchmark::DoNotOptimize(summary.Lines);
        bytes = buffer.size();
    }
    state.SetItemsProcessed(state.iterations() * Competitors);
    state.counters["file_KiB"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_ExportUserDefined)->Unit(benchmark::kMillisecond);

// For reference: what each export loads before it writes, with the punches matched to the courses.
void BM_LoadForFixedExport(benchmark::State& state)
{
    // The snapshot is declared inside the loop, so each iteration loads into an empty competition,
    // and the destruction of the snapshot is timed as well.
    for (auto _ : state) {
        TCompetition snapshot;
        LoadCompetitionForFixedExport(snapshot, TheCompetition->Manager(), TheCompetition->Connection());
        benchmark::DoNotOptimize(snapshot.ListOfCompetitors.size());
    }
    state.SetItemsProcessed(state.iterations() * Competitors);
}
BENCHMARK(BM_LoadForFixedExport)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadForExportRun(benchmark::State& state)
{
    for (auto _ : state) {
        TCompetition snapshot;
        LoadCompetitionForExportRun(snapshot, TheCompetition->Manager(), TheCompetition->Connection());
        benchmark::DoNotOptimize(snapshot.ListOfCompetitors.size());
    }
    state.SetItemsProcessed(state.iterations() * Competitors);
}
BENCHMARK(BM_LoadForExportRun)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// All benchmarks share the one Competition built inside the callback. Its pointer is valid only
// while RunSpecifiedBenchmarks runs.
int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [] {
        Competition competition;
        TheCompetition = &competition;
        benchmark::RunSpecifiedBenchmarks();
        // Peak memory is printed after all benchmarks have run, so it includes building the
        // competition.
        std::fprintf(stderr, "peak RSS of the process: %.1f MiB\n", double(PeakRssKiB()) / 1024.0);
        // Reset before the local competition is destroyed at the end of the callback, so the
        // pointer never refers to a dead object.
        TheCompetition = nullptr;
    });
}
