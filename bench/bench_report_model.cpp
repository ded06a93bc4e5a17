// A user-defined report over a whole competition: 10,000 competitors in 60 classes and 300 clubs,
// one stage, no punches, the snapshot loaded as the report preview loads it and grouped by classes.
// The group header, the data band and the group footer hold ten boxes each (names, stage values,
// fees with the money format, counters, class and course values). BM_EvaluateUserDefinedReport
// times the evaluation alone on the loaded snapshot (items are competitors); BM_LoadReportSnapshot
// times the load it needs, for reference.
#include "core/db/FirebirdDBHelper.h"
#include "output/UserDefinedReportEvaluation.h"
#include "support/TempCompetitionDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <random>

namespace {

constexpr int Competitors = 10000;
constexpr int Clubs = 300;
constexpr int Classes = 60;
constexpr int Countries = 30;

class Competition
{
public:
    Competition()
        : fDatabase(false)
    {
        QElapsedTimer timer;
        timer.start();
        fManager = std::make_unique<TFirebirdManager>(fDatabase.FileName());
        auto query = fManager->GetFirebirdQueryObject(nullptr, false, true);
        const auto exec = [&](const QString& aSql) {
            query->SetSQL(aSql);
            query->ExecSQL();
        };
        exec(QStringLiteral(
            "insert into qrvCompetition (ID, CompetitionName, CompetitionPlace, NumberOfStages, "
            "FirstStart1, EntryDate1, AllDaysChipRentFee, DBVersion) values (1, 'Bench', 'Brno', 1, "
            "36000, '2026-03-01', 3, 406)"));
        for (int country = 1; country <= Countries; ++country)
            exec(QStringLiteral(
                "insert into qrvCountry (ID, LongName, ShortName) values (%1, 'Country %1', 'C%1')")
                     .arg(country));
        for (int club = 1; club <= Clubs; ++club)
            exec(QStringLiteral(
                "insert into qrvClub (ID, LongName, ShortName, CountryID, StartFeeType) values "
                "(%1, 'Orienteering club %1', 'OK%1', %2, 0)")
                     .arg(club)
                     .arg(club % Countries + 1));
        for (int category = 1; category <= Classes; ++category) {
            exec(QStringLiteral("insert into qrvCourse (ID, CourseName, Stage, Length, Climb) values (%1, "
                                "'Course %1', 1, 5000, 150)")
                     .arg(category));
            exec(QStringLiteral(
                "insert into qrvCategory (ID, CategoryName, CourseID1, Date1AllDaysFee) values "
                "(%1, 'Class %1', %1, %2)")
                     .arg(category)
                     .arg(10 + category % 7));
        }
        query->SetSQL(QStringLiteral(
            "insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, StartNumber, IsVacant, "
            "StartFeeType, EntryDate, IsRunning1, ChipRented, ChipNumber1, StartTime1, FinishType1, "
            "CompetitionTime1) values (:ID, :First, :Last, :Club, :Class, :StartNumber, :Vacant, 0, "
            "'2026-02-20', "
            "1, :Rented, :Chip, :Start, 1, :Time)"));
        std::mt19937 random(1);
        const QStringList lastNames = { "Novák", "Svoboda", "Dvořák", "Černý", "Procházka", "Kučera",
            "Veselý", "Horák", "Němec", "Marek", "Pospíšil", "Hájek", "Jelínek", "Král", "Růžička", "Beneš" };
        const QStringList firstNames = { "Jan", "Petr", "Eva", "Jana", "Pavel", "Lucie", "Tomáš", "Anna" };
        for (int id = 1; id <= Competitors; ++id) {
            query->ParamByName("ID").SetValue(id);
            query->ParamByName("First").SetValue(firstNames[int(random() % firstNames.size())]);
            query->ParamByName("Last").SetValue(lastNames[int(random() % lastNames.size())]);
            query->ParamByName("Club").SetValue(int(random() % Clubs) + 1);
            query->ParamByName("Class").SetValue((id - 1) % Classes + 1);
            query->ParamByName("StartNumber").SetValue(id);
            query->ParamByName("Vacant").SetValue(id % 200 == 0 ? 1 : 0);
            query->ParamByName("Rented").SetValue(int(random() % 4 == 0));
            query->ParamByName("Chip").SetValue(100000 + id);
            query->ParamByName("Start").SetValue(int(random() % 7200) * 100);
            query->ParamByName("Time").SetValue(int(180000 + random() % 360000) / 100 * 100);
            query->ExecSQL();
        }
        query->Transaction()->Commit();

        fConnection = fManager->GetFirebirdConnection(false);
        fTransaction = fManager->GetFirebirdTransaction();
        fConnection->SetDefaultTransaction(fTransaction.get());
        fTransaction->SetDefaultConnection(fConnection.get());
        fManager->OpenConnection(*fConnection, *fTransaction);
        std::fprintf(stderr, "competition of %d competitors written in %.1f s\n", Competitors,
            double(timer.elapsed()) / 1000.0);
    }

    TFirebirdManager& Manager() { return *fManager; }
    TFbConnection& Connection() { return *fConnection; }

private:
    TempCompetitionDatabase fDatabase;
    std::unique_ptr<TFirebirdManager> fManager;
    std::unique_ptr<TFbTransaction> fTransaction;
    std::unique_ptr<TFbConnection> fConnection;
};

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
    state.SetItemsProcessed(std::int64_t(state.iterations()) * Competitors);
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
    state.SetItemsProcessed(std::int64_t(state.iterations()) * Competitors);
}
BENCHMARK(BM_EvaluateUserDefinedReport)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    Competition competition;
    TheCompetition = &competition;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TheCompetition = nullptr;
    return 0;
}
