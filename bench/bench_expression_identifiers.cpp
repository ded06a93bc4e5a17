// Label expressions over a loaded competition: 10,000 competitors with results in three stages, 300
// clubs, 60 classes. For every competitor the context is set and ten label expressions are parsed,
// evaluated and freed, as a label sheet of the whole competition does; two of them are places and
// one an overall time, and the place tables are built afresh in every iteration. Items are
// evaluations. A second benchmark builds only the place tables, for their share of the first.
#include "BenchMain.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/model/Competition.h"
#include "output/expr/ExpressionIdentifiers.h"
#include "support/TempCompetitionDatabase.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <random>

namespace {

// Size of the generated competition. The item count of BM_LabelExpressionsOfEveryCompetitor is
// also based on it.
constexpr int Competitors = 10000;
constexpr int Stages = 3;
constexpr int Clubs = 300;
constexpr int Classes = 60;
constexpr int Countries = 30;
// The same first start is written for all three stages.
constexpr int FirstStart = 36000; // 10:00

// What a result label of the last stage shows.
const QString LabelExpressions[] = {
    QStringLiteral("COMPETITOR_FIRST_NAME_LAST_NAME"),
    QStringLiteral("COMPETITOR_CLASS"),
    QStringLiteral("COMPETITOR_CLUB_LONG_NAME"),
    QStringLiteral("if(COMPETITOR_START_NUMBER<>-1, COMPETITOR_START_NUMBER, '')"),
    QStringLiteral("if(COMPETITOR_CHIP_NUMBER(1)<>-1, COMPETITOR_CHIP_NUMBER(1), '')"),
    QStringLiteral("COMPETITOR_START_TIME(3)"),
    QStringLiteral("COMPETITOR_COMPETITION_TIME(3)"),
    QStringLiteral("COMPETITOR_ONE_STAGE_POSITION(3)"),
    QStringLiteral("COMPETITOR_OVERALL_POSITION(3)"),
    QStringLiteral("COMPETITOR_OVERALL_TIME(3)"),
};

// Writes a complete competition into a temporary database in its constructor, then loads it into
// Snapshot. The benchmarks read that Snapshot. The printed time covers both the writing and the
// loading.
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
        // Reuses one query object for every insert statement.
        const auto exec = [&](const QString& aSql) {
            query->SetSQL(aSql);
            query->ExecSQL();
        };
        exec(QStringLiteral("insert into qrvCompetition (ID, CompetitionName, NumberOfStages, FirstStart1, "
                            "FirstStart2, FirstStart3, DBVersion) values (1, 'Bench', %1, %2, %2, %2, 406)")
                 .arg(Stages)
                 .arg(FirstStart));
        // The countries are written before the clubs, because the club rows refer to them.
        for (int country = 1; country <= Countries; ++country)
            exec(QStringLiteral(
                "insert into qrvCountry (ID, LongName, ShortName) values (%1, 'Country %1', 'C%1')")
                     .arg(country));
        // For example, club 30 gets country 1 and club 1 gets country 2, so each of the 30
        // countries receives 10 clubs.
        for (int club = 1; club <= Clubs; ++club)
            exec(QStringLiteral(
                "insert into qrvClub (ID, LongName, ShortName, CountryID, StartFeeType) values "
                "(%1, 'Orienteering club %1', 'OK%1', %2, 0)")
                     .arg(club)
                     .arg(club % Countries + 1));
        // Each class has one course per stage, with ID class * 10 + stage. For example, class 7 at
        // stage 2 uses course 72. The IDs stay unique only while Stages is below 10.
        for (int category = 1; category <= Classes; ++category) {
            for (int stage = 1; stage <= Stages; ++stage)
                exec(
                    QStringLiteral("insert into qrvCourse (ID, CourseName, Stage, Length, Climb) values (%1, "
                                   "'Course %1', %2, 5000, 150)")
                        .arg(category * 10 + stage)
                        .arg(stage));
            exec(QStringLiteral("insert into qrvCategory (ID, CategoryName, CourseID1, CourseID2, CourseID3) "
                                "values (%1, 'Class %1', %2, %3, %4)")
                     .arg(category)
                     .arg(category * 10 + 1)
                     .arg(category * 10 + 2)
                     .arg(category * 10 + 3));
        }

        // The competitor insert is prepared once. For each competitor, only its parameters are set
        // again before ExecSQL.
        query->SetSQL(QStringLiteral(
            "insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, StartNumber, IsVacant, "
            "StartFeeType, ChipNumber1, StartTime1, FinishType1, CompetitionTime1, StartTime2, FinishType2, "
            "CompetitionTime2, StartTime3, FinishType3, CompetitionTime3) values (:ID, :First, :Last, :Club, "
            ":Class, :StartNumber, 0, 0, :Chip, :Start1, :Type1, :Time1, :Start2, :Type2, :Time2, :Start3, "
            ":Type3, :Time3)"));
        // A fixed seed makes every run build the same competition.
        std::mt19937 random(1);
        const QStringList lastNames = { "Novák", "Svoboda", "Dvořák", "Černý", "Procházka", "Kučera",
            "Veselý", "Horák", "Němec", "Marek", "Pospíšil", "Hájek", "Jelínek", "Král", "Růžička", "Beneš" };
        const QStringList firstNames = { "Jan", "Petr", "Eva", "Jana", "Pavel", "Lucie", "Tomáš", "Anna" };
        for (int id = 1; id <= Competitors; ++id) {
            query->ParamByName("ID").SetValue(id);
            query->ParamByName("First").SetValue(firstNames[int(random() % firstNames.size())]);
            query->ParamByName("Last").SetValue(lastNames[int(random() % lastNames.size())]);
            query->ParamByName("Club").SetValue(int(random() % Clubs) + 1);
            // Classes are assigned in turn. For example, ID 61 is in class 1 again, which gives
            // each class 166 or 167 competitors.
            query->ParamByName("Class").SetValue((id - 1) % Classes + 1);
            query->ParamByName("StartNumber").SetValue(id);
            query->ParamByName("Chip").SetValue(100000 + id);
            for (int stage = 1; stage <= Stages; ++stage) {
                // Mostly normal results, one in twelve something else (disqualified, did not start...).
                const int finishType = random() % 12 == 0 ? int(random() % 5) + 1 : 1;
                // Start times are in hundredths of a second, a whole number of seconds within two
                // hours of the first start.
                query->ParamByName(QStringLiteral("Start%1").arg(stage)).SetValue(int(random() % 7200) * 100);
                query->ParamByName(QStringLiteral("Type%1").arg(stage)).SetValue(finishType);
                // Finish type 4 is written with no competition time.
                if (finishType == 4)
                    query->ParamByName(QStringLiteral("Time%1").arg(stage)).SetValue(Variant::Null());
                else
                    query->ParamByName(QStringLiteral("Time%1").arg(stage))
                        .SetValue(int(180000 + random() % 360000) / 100 * 100);
            }
            query->ExecSQL();
        }
        // The inserts are committed first, so the separate connection opened below sees the rows.
        query->Transaction()->Commit();

        // The load runs on its own connection and transaction. Each is made the other's default
        // before the connection is opened.
        fConnection = fManager->GetFirebirdConnection(false);
        fTransaction = fManager->GetFirebirdTransaction();
        fConnection->SetDefaultTransaction(fTransaction.get());
        fTransaction->SetDefaultConnection(fConnection.get());
        fManager->OpenConnection(*fConnection, *fTransaction);

        // The competitors are loaded sorted by class name.
        Snapshot.SortCompetitorsBy = cstCategoryName;
        Snapshot.Load(
            *fManager, *fConnection, true, true, true, true, true, false, false, false, false, false);
        std::fprintf(stderr, "competition of %d competitors written and loaded in %.1f s\n",
            int(Snapshot.ListOfCompetitors.size()), double(timer.elapsed()) / 1000.0);
    }

private:
    // Members are destroyed in reverse order, so the database file outlives the manager, the
    // connection and the transaction. The connection is also released before its transaction.
    TempCompetitionDatabase fDatabase;
    std::unique_ptr<TFirebirdManager> fManager;
    std::unique_ptr<TFbTransaction> fTransaction;
    std::unique_ptr<TFbConnection> fConnection;

public:
    // Last, so that it goes before the connection it was read on.
    TCompetition Snapshot;
};

Competition* TheCompetition = nullptr;

// Sets the expression type and the stage on the shared snapshot. The settings stay in place after
// this benchmark ends.
void BM_LabelExpressionsOfEveryCompetitor(benchmark::State& state)
{
    TCompetition& c = TheCompetition->Snapshot;
    c.ExpressionType = etLabels;
    c.StageForExpression = 3;
    // The identifier function is made once, outside the loop. It reads whatever competitor the
    // snapshot currently points at.
    const TIdentifierFunction identifiers
        = ExpressionIdentifierFunction(c, TExpressionVocabulary::Competitor);
    std::size_t characters = 0;
    for (auto _ : state) {
        // Clearing the place tables forces the first place lookup in each iteration to build them
        // again.
        c.ResetPlacesInClass();
        for (const auto& competitor : c.ListOfCompetitors) {
            // The competitor must be set before parsing, because the identifiers are bound to
            // values while parsing.
            c.CompetitorForExpression = competitor.get();
            for (const QString& expression : LabelExpressions)
                characters += CreateExpression(expression, identifiers)->AsString().size();
        }
    }
    benchmark::DoNotOptimize(characters);
    // Each iteration evaluates 10,000 × 10 = 100,000 expressions.
    state.SetItemsProcessed(std::int64_t(state.iterations()) * Competitors * std::size(LabelExpressions));
}
BENCHMARK(BM_LabelExpressionsOfEveryCompetitor)->Unit(benchmark::kMillisecond);

// The place tables alone: the stage table and the overall table of stage 3, built from scratch.
void BM_PlaceTablesOfOneStage(benchmark::State& state)
{
    TCompetition& c = TheCompetition->Snapshot;
    // Any competitor would do here; the place lookups are only a way to make the tables get built.
    const TCompetitorForLoad& first = *c.ListOfCompetitors.front();
    for (auto _ : state) {
        c.ResetPlacesInClass();
        // Only the first lookup of each kind builds its table, after the reset.
        benchmark::DoNotOptimize(c.GetStagePlaceInClass(first, 3) + c.GetOverallPlaceInClass(first, 3));
    }
}
BENCHMARK(BM_PlaceTablesOfOneStage)->Unit(benchmark::kMillisecond);

} // namespace

// The competition is built before any benchmark runs and is destroyed once they all finish.
int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [] {
        Competition competition;
        TheCompetition = &competition;
        benchmark::RunSpecifiedBenchmarks();
        TheCompetition = nullptr;
    });
}
