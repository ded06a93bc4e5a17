// A user-defined report over a whole competition: the benchmark competition (10,000 competitors in 60
// classes and 300 clubs) without readouts, the snapshot loaded as the report preview loads it and
// grouped by classes.
// The group header, the data band and the group footer hold ten boxes each (names, stage values,
// fees with the money format, counters, class and course values). BM_EvaluateUserDefinedReport
// times the evaluation alone on the loaded snapshot (items are competitors); BM_LoadReportSnapshot
// times the load it needs, for reference.
#include "BenchMain.h"
#include "output/reports/UserDefinedReportEvaluation.h"
#include "support/BenchCompetitionBuilder.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

Competition* TheCompetition = nullptr;

void AddBoxes(TReportBand& aBand, std::initializer_list<TUserDefinedReportBoxDataType> aDataTypes)
{
    for (TUserDefinedReportBoxDataType dataType : aDataTypes) {
        TReportBox& box = aBand.AddBox();
        box.BoxType = udrbtSimpleExpression;
        box.SimpleExpressionBoxDataType = dataType;
        if (dataType == rdtCompetitorFee || dataType == rdtFeeOfCompetitorsInCategoryGroup) {
            box.AddStartFee = box.AddChipRentFee = true;
            box.FormatString = QStringLiteral("%2.2m");
            box.FormatDataType = TFormatDataType::ftFloat;
        }
    }
}

// A start list with fees by class: ten boxes in each of the three bands.
std::unique_ptr<TUserDefinedReport> MakeReport()
{
    auto report = std::make_unique<TUserDefinedReport>();
    report->GroupBy = udgbCategories;
    report->SortCompetitorsGroupBy = cstCategoryName;
    report->SortCompetitorsBy = cstLastNameFirstName;
    AddBoxes(report->AddBand(udrbGroupHeader),
        { rdtGroupedByCategoryName, rdtGroupedByCategoryCourseName, rdtGroupedByCategoryCourseLength,
            rdtGroupedByCategoryCourseClimb, rdtNumberOfCompetitorsInGroupedCategory,
            rdtNumberOfCompetitorsInCategoryGroup, rdtGroupNumber, rdtCompetitionName, rdtCompetitionPlace,
            rdtDate });
    AddBoxes(report->AddBand(udrbData),
        { rdtDataNumberInGroup, rdtCompetitorLastNameFirstName, rdtCompetitorStartNumber,
            rdtCompetitorChipNumber, rdtCompetitorClubLongName, rdtCompetitorClubCountryShortName,
            rdtCompetitorStartTime, rdtCompetitorCompetitionTime, rdtCompetitorCourseLength,
            rdtCompetitorFee });
    AddBoxes(report->AddBand(udrbGroupFooter),
        { rdtGroupedByCategoryName, rdtNumberOfCompetitorsInCategoryGroup, rdtFeeOfCompetitorsInCategoryGroup,
            rdtGroupedByCategoryCourseName, rdtGroupNumber, rdtPageNumber, rdtCompetitionName, rdtDate,
            rdtTime, rdtCompetitionPlace });
    return report;
}

void BM_LoadReportSnapshot(benchmark::State& state)
{
    const std::unique_ptr<TUserDefinedReport> report = MakeReport();
    for (auto _ : state) {
        std::unique_ptr<TCompetition> snapshot
            = LoadReportSnapshot(*report, TheCompetition->Manager(), TheCompetition->Connection());
        benchmark::DoNotOptimize(snapshot->ListOfCompetitors.size());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * BenchCompetition::Competitors);
}
BENCHMARK(BM_LoadReportSnapshot)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EvaluateUserDefinedReport(benchmark::State& state)
{
    const std::unique_ptr<TUserDefinedReport> report = MakeReport();
    const std::unique_ptr<TCompetition> snapshot
        = LoadReportSnapshot(*report, TheCompetition->Manager(), TheCompetition->Connection());
    std::size_t items = 0;
    for (auto _ : state) {
        const TUserDefinedReportEvaluation evaluation = EvaluateUserDefinedReport(*report, *snapshot);
        items = evaluation.Items.size();
        benchmark::DoNotOptimize(items);
    }
    state.counters["band_instances"] = double(items);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * BenchCompetition::Competitors);
}
BENCHMARK(BM_EvaluateUserDefinedReport)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [] {
        Competition competition(false);
        TheCompetition = &competition;
        benchmark::RunSpecifiedBenchmarks();
        TheCompetition = nullptr;
    });
}
