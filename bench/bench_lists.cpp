// Predefined lists of a large competition (the snapshot competition: 10,000 competitors, 60 classes,
// 5 stages, 25 punches a stage): the official overall results after stage 5 and the split times of
// stage 5 generated into a list table from rows already read, and the place tables against the
// entity ranking they replace. Reading the rows (and for the split times the punches) is measured
// apart, each beside its reference (BM_ReferenceFetch…: the same rows fetched bare); the target of
// each read is at most 1.5 times its reference. Items are competitors.
#include "BenchMain.h"
#include "core/model/ClassPlaces.h"
#include "output/lists/ListDataSets.h"
#include "output/lists/ListGeneration.h"
#include "output/lists/Report.h"
#include "support/BenchCompetitionBuilder.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

using BenchCompetition::Stages;

Competition* TheCompetition = nullptr;

TListEnvironment Environment()
{
    TListEnvironment environment;
    environment.Selections = nullptr; // every group
    environment.Settings = std::make_shared<TSettings>();
    environment.Now = [] { return QDateTime(QDate(2026, 6, 13), QTime(12, 0)); };
    return environment;
}

TReport WorkingCopy(TReportType aType)
{
    return TReport::WorkingCopy(*PredefinedReports[aType], Stages, false);
}

TListData Read(TReportType aType)
{
    TFbQuery query;
    query.SetConnection(&TheCompetition->Connection());
    TListData data = ReadListData(query, WorkingCopy(aType), Stages);
    TheCompetition->Connection().DefaultTransaction()->Commit();
    return data;
}

// The rows of each list, read once for the generation benchmarks.
TListData& RowsOf(TReportType aType)
{
    static TListData overall;
    static TListData splits;
    static bool read = false;
    if (!read) {
        overall = Read(rtAllStagesResultsOfficial);
        splits = Read(rtSplitTimes);
        read = true;
    }
    return aType == rtSplitTimes ? splits : overall;
}

void Reading(benchmark::State& state, TReportType aType)
{
    std::size_t rows = 0;
    for (auto _ : state) {
        const TListData data = Read(aType);
        rows = data.Competitors.size();
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(rows));
    state.counters["rows"] = double(rows);
}

void Generating(benchmark::State& state, TReportType aType)
{
    TListData& data = RowsOf(aType);
    const TReport copy = WorkingCopy(aType);
    const TListEnvironment environment = Environment();
    std::size_t tableRows = 0;
    for (auto _ : state) {
        auto table
            = std::make_unique<TListTable>(TListGeneration(copy, Stages, data, environment).GenerateReport());
        tableRows = table->Rows.size();
        benchmark::DoNotOptimize(tableRows);
        // Freeing the table is not part of making it.
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(data.Competitors.size()));
    state.counters["competitors"] = double(data.Competitors.size());
    state.counters["table_rows"] = double(tableRows);
}

// Reading apart: the data set's rows, the classes, courses and competition row; for the split times
// also every competitor's readout of stage 5 matched to its course.
void BM_ReadOverallResults(benchmark::State& state)
{
    Reading(state, rtAllStagesResultsOfficial);
}
BENCHMARK(BM_ReadOverallResults)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadSplitTimes(benchmark::State& state)
{
    Reading(state, rtSplitTimes);
}
BENCHMARK(BM_ReadSplitTimes)->Unit(benchmark::kMillisecond)->Iterations(3);

// The references of the two reads: the same rows fetched through our Firebird layer, one prepared
// statement a table, every field value read and nothing built. The list rows are those of the
// list's statement (its filter, no order) with the columns the read selects: the view's columns of
// stages 1..5 and the stage's course.
QString ListRowsSql(TReportType aType)
{
    const TCompetitorsDataSetParts parts = GetCompetitorsDataSetParts(WorkingCopy(aType), Stages);
    QString select = QStringLiteral(
        "select qrvListsView.CompetitorID, StartNumber, CategoryName, FirstName, LastName, CountryLongName, "
        "CountryShortName, ClubLongName, ClubShortName, CategoryID, ClubID, IsVacant");
    for (const char* family : { "ChipNumber", "StartTime", "FinishTime", "FinishType", "NotClassified",
             "CompetitionTime", "CourseID", "IsRunning", "ResultIsRemote" })
        for (int stage = 1; stage <= Stages; ++stage)
            select += QStringLiteral(", qrvListsView.") + QLatin1String(family) + QString::number(stage);
    select += QStringLiteral(", CourseName, CourseID%1 as CourseID").arg(Stages);
    return select + parts.From + parts.Where;
}

// Every field of every row of aSql; the number of rows.
std::int64_t FetchRows(TFbQuery& aQuery, const QString& aSql)
{
    aQuery.SetSQL(aSql);
    std::int64_t rows = 0;
    std::size_t characters = 0;
    for (aQuery.Open(); !aQuery.Eof(); aQuery.Next()) {
        for (int i = 0; i < aQuery.FieldCount(); ++i)
            characters += std::size_t(aQuery.Field(i).AsVariant().isEmpty() ? 0 : 1);
        ++rows;
    }
    aQuery.Close();
    benchmark::DoNotOptimize(characters);
    return rows;
}

void FetchingReference(benchmark::State& state, const QStringList& aStatements)
{
    std::int64_t rows = 0;
    for (auto _ : state) {
        TFbQuery query;
        query.SetConnection(&TheCompetition->Connection());
        rows = 0;
        for (const QString& sql : aStatements)
            rows += FetchRows(query, sql);
        TheCompetition->Connection().DefaultTransaction()->Commit();
    }
    state.counters["rows"] = double(rows);
}

// The classes ranked by name, as the read puts the rows in the list's order with them.
const QString RankedClassesSql
    = QStringLiteral("select ID, CategoryName from qrvCategory order by upper(CategoryName), ID");

// BM_ReadOverallResults's rows: the classes ranked, the list rows, the classes, the courses and the
// competition row.
void BM_ReferenceFetchOverallResultRows(benchmark::State& state)
{
    FetchingReference(state,
        { RankedClassesSql, ListRowsSql(rtAllStagesResultsOfficial),
            QStringLiteral("select * from qrvCategory"), QStringLiteral("select * from qrvCourse"),
            QStringLiteral("select * from qrvCompetition") });
}
BENCHMARK(BM_ReferenceFetchOverallResultRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// BM_ReadSplitTimes's rows: those (the list is by class: the classes ranked too), every competitor's
// class, start, course and readout of stage 5 (the punch load reads them for all), and the listed
// competitors' readouts of stage 5 and their punches.
void BM_ReferenceFetchSplitTimeRows(benchmark::State& state)
{
    const QString listed = QStringLiteral(" join qrvCompetitor c on %1 = c.PunchID%2 where c.IsVacant = 0 and "
                                          "c.FinishType%2 <> 0 and c.FinishType%2 <> 4");
    FetchingReference(state,
        { RankedClassesSql, ListRowsSql(rtSplitTimes), QStringLiteral("select * from qrvCategory"),
            QStringLiteral("select * from qrvCourse"), QStringLiteral("select * from qrvCompetition"),
            QStringLiteral(
                "select ID, CategoryID, StartTime%1, CourseID%1, PunchID%1 from qrvCompetitor order by ID")
                .arg(Stages),
            QStringLiteral("select r.ID, r.FinishTime, r.CardType from qrvSICardReadout r")
                + listed.arg(QStringLiteral("r.ID")).arg(Stages),
            QStringLiteral("select p.ReadoutID, p.ID, p.Code, p.PunchTime from qrvSIPunches p")
                + listed.arg(QStringLiteral("p.ReadoutID")).arg(Stages) });
}
BENCHMARK(BM_ReferenceFetchSplitTimeRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// Official overall results after stage 5: five stage times with their places, the overall time,
// place and time behind, grouped by class.
void BM_ListOverallResults(benchmark::State& state)
{
    Generating(state, rtAllStagesResultsOfficial);
}
BENCHMARK(BM_ListOverallResults)->Unit(benchmark::kMillisecond);

// Split times of stage 5: positions at every control of every class, two rows per line of ten.
void BM_ListSplitTimes(benchmark::State& state)
{
    Generating(state, rtSplitTimes);
}
BENCHMARK(BM_ListSplitTimes)->Unit(benchmark::kMillisecond);

// The place of every competitor in its class in stage 1, over the same rows: the tables (made
// afresh in every iteration) ...
void BM_PlaceTables(benchmark::State& state)
{
    const auto& rows = RowsOf(rtAllStagesResultsOfficial).Competitors;
    for (auto _ : state) {
        const TClassPlaces places(rows);
        long sum = 0;
        for (const auto& row : rows)
            if (row->IsCompetitionTimeOK(1))
                sum += places.CompetitorsInFrontInClass(*row, 1) + 1;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(rows.size()));
}
BENCHMARK(BM_PlaceTables)->Unit(benchmark::kMillisecond);

// ... and the entity count, one walk over the whole list per competitor.
void BM_ReferenceQuadraticPlaces(benchmark::State& state)
{
    const auto& rows = RowsOf(rtAllStagesResultsOfficial).Competitors;
    for (auto _ : state) {
        long sum = 0;
        for (const auto& row : rows)
            if (row->IsCompetitionTimeOK(1))
                sum += row->GetNumberOfCompetitorsInFrontInClass(rows, 1) + 1;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(rows.size()));
}
BENCHMARK(BM_ReferenceQuadraticPlaces)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [] {
        Competition competition;
        TheCompetition = &competition;
        KeepBenchDatabase(competition.FileName());
        // The generator leaves the not-classified flags unset; the program writes 0 (and the split
        // list shows only classified runners).
        {
            TFbQuery query;
            query.SetConnection(&competition.Connection());
            query.SetSQL(QStringLiteral("update qrvCompetitor set NotClassified1 = 0, NotClassified2 = 0, "
                                        "NotClassified3 = 0, NotClassified4 = 0, NotClassified5 = 0"));
            query.ExecSQL();
            competition.Connection().DefaultTransaction()->Commit();
        }
        CreatePredefinedReports();
        // Every figure is of a warm process: the first read of a process also grows its heap by the
        // rows' size and loads the views' metadata, which would fall on whichever benchmark runs
        // first (the reads here, not their references). Reading both lists once untimed does that
        // for all of them; the generation benchmarks use these rows.
        RowsOf(rtSplitTimes);
        benchmark::RunSpecifiedBenchmarks();
        FreePredefinedReports();
        std::fprintf(stderr, "peak RSS of the process: %.1f MiB\n", double(PeakRssKiB()) / 1024.0);
        TheCompetition = nullptr;
    });
}
