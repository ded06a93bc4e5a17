// Start-list draw figures: "Draw all for this stage" on a competition of 10,000 competitors in 60
// classes and 300 clubs (the layout of bench_snapshot's competition, without card readouts), 10% of
// them early or late starters, 1% with fixed times, with start-time blocks off and on (a fifth of the
// clubs holding a block). BM_DrawAllStage reads the cache, draws and writes every class;
// BM_DrawEngine draws the same members in memory only. Competitors per second are items per second.
#include "BenchMain.h"
#include "core/base/RandomSource.h"
#include "core/db/CompetitionData.h"
#include "core/db/FirebirdDBHelper.h"
#include "startorg/StartListDraw.h"
#include "startorg/StartListDrawCache.h"
#include "startorg/StartOrganizationData.h"
#include "support/TempCompetitionDatabase.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <random>

namespace {

constexpr int Competitors = 10000;
constexpr int Clubs = 300;
constexpr int Classes = 60;
// The competition is written with a single stage, and both benchmarks draw it.
constexpr int Stage = 1;

// Builds the competition database in its constructor and opens it as the current competition. The
// destructor releases the global CompetitionData and then closes the database. main keeps a single
// instance alive across every run of both benchmarks.
class DrawCompetition
{
public:
    DrawCompetition()
    {
        QElapsedTimer timer;
        timer.start();
        TFirebirdManager manager(fDatabase.FileName());
        auto query = manager.GetFirebirdQueryObject(nullptr, false, true);
        const auto exec = [&](const QString& aSql) {
            query->SetSQL(aSql);
            query->ExecSQL();
        };
        exec(QStringLiteral(
            "insert into qrvCompetition (ID, CompetitionName, NumberOfStages, DBVersion, "
            "Set_CoursesType, FirstStart1, LastStartTime1) values (1, 'Bench', 1, 406, 0, 36000, "
            "720000)"));
        // A single generator seeded with 1 serves the clubs and then the competitors. Any change
        // to the order or number of random() calls therefore changes the whole competition.
        std::mt19937 random(1);
        // Clubs 5, 10 … 300 (60 of them) get a block from 1 to 4; every other club gets null.
        for (int club = 1; club <= Clubs; ++club)
            exec(
                QStringLiteral("insert into qrvClub (ID, LongName, ShortName, StartFeeType, StartTimeBlock1) "
                               "values (%1, 'Orienteering club %1', 'OK%1', 0, %2)")
                    .arg(club)
                    .arg(club % 5 == 0 ? QString::number(int(random() % 4) + 1) : QStringLiteral("null")));
        // Each class gets its own course with one control, 31 + class (so 32 to 91).
        for (int category = 1; category <= Classes; ++category) {
            exec(QStringLiteral(
                "insert into qrvCourse (ID, CourseName, Stage, Control1) values (%1, 'Course %1', 1, "
                "'%2')")
                     .arg(category)
                     .arg(31 + category));
            // Ten start lanes, each class from the first start at one-minute intervals.
            exec(QStringLiteral(
                "insert into qrvCategory (ID, CategoryName, CourseID1, StartBox1, FirstStart1, "
                "StartInterval1) values (%1, 'Class %1', %1, %2, 0, 6000)")
                     .arg(category)
                     .arg(category % 10 + 1));
        }
        // The insert is prepared once, and only its parameters change for each of the 10,000 rows.
        query->SetSQL(
            QStringLiteral("insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, "
                           "IsVacant, StartFeeType, IsRunning1, FinishType1, StartTimeType1, StartTime1) "
                           "values (:ID, :First, :Last, :Club, :Class, :Vacant, 0, 1, 0, :Type, :Time)"));
        const QStringList lastNames = { "Novák", "Svoboda", "Dvořák", "Černý", "Procházka", "Kučera",
            "Veselý", "Horák", "Němec", "Marek", "Pospíšil", "Hájek", "Jelínek", "Král", "Růžička", "Beneš" };
        const QStringList firstNames = { "Jan", "Petr", "Eva", "Jana", "Pavel", "Lucie", "Tomáš", "Anna" };
        for (int id = 1; id <= Competitors; ++id) {
            // A roll from 0 to 99 picks the start-time type: 0–4 gives 2, 5–9 gives 3, 10 gives 4,
            // and everything else gives 1. That is 5%, 5%, 1% and 89%.
            const int draw = int(random() % 100);
            const int type = draw < 5 ? 2 : (draw < 10 ? 3 : (draw < 11 ? 4 : 1));
            query->ParamByName("ID").SetValue(id);
            query->ParamByName("First").SetValue(firstNames[int(random() % firstNames.size())]);
            query->ParamByName("Last").SetValue(lastNames[int(random() % lastNames.size())]);
            query->ParamByName("Club").SetValue(int(random() % Clubs) + 1);
            // Classes are dealt round-robin: id 1 goes to class 1, id 60 to class 60, and id 61
            // back to class 1. This leaves 40 classes with 167 competitors and 20 with 166.
            query->ParamByName("Class").SetValue((id - 1) % Classes + 1);
            // Every 200th competitor is vacant, which makes 50 in all.
            query->ParamByName("Vacant").SetValue(id % 200 == 0 ? 1 : 0);
            query->ParamByName("Type").SetValue(type);
            // Only type 4 draws a fixed time: one of 150 values, each a multiple of 6000. Every
            // other type writes null and consumes no random value here.
            query->ParamByName("Time").SetValue(
                type == 4 ? Variant(int(random() % 150) * 6000) : Variant::Null());
            query->ExecSQL();
        }
        // All rows are committed once, at the end, before the competition is opened.
        query->Transaction()->Commit();
        std::fprintf(stderr, "competition of %d competitors written in %.1f s\n", Competitors,
            double(timer.elapsed()) / 1000.0);
        // The database is opened only after the commit, so the loaded competition sees every row.
        OpenCompetitionDatabase(fDatabase.FileName());
    }
    ~DrawCompetition()
    {
        // CompetitionData is released before the database it was loaded from is closed.
        CompetitionData.reset();
        CloseCompetitionDatabase();
    }

    // Switches start-time blocks in the database and reloads CompetitionData, so the next cache
    // load and draw see the setting. Each benchmark calls it first with its own argument.
    static void SetBlocks(bool aOn)
    {
        auto query = NewCompetitionQuery(true);
        query->SetSQL(aOn
                ? QStringLiteral("update qrvCompetition set Set_UsingBlocks = 1, BlockLength1 = 180000")
                : QStringLiteral("update qrvCompetition set Set_UsingBlocks = 0, BlockLength1 = null"));
        query->ExecSQL();
        TCompetitionData::ReloadCompetitionData();
    }

private:
    TempCompetitionDatabase fDatabase { false };
};

// Read the cache, draw every class of the stage and write the start times.
void BM_DrawAllStage(benchmark::State& state)
{
    DrawCompetition::SetBlocks(state.range(0) != 0);
    // The generator is created once, outside the loop, so each iteration continues the sequence
    // and draws a different start list.
    TRandomSource random(1);
    std::size_t items = 0;
    for (auto _ : state) {
        // The cache is built inside the loop, so reading it is part of the timed work.
        TStartListDrawCache cache;
        cache.LoadCachedData(Stage, *CompetitionData);
        const std::vector<TStartItem> stageItems = cache.Items(Stage);
        items = stageItems.size();
        TStartListDraw draw(*CompetitionData, cache.Clubs(), random);
        if (!draw.DrawAll(stageItems))
            state.SkipWithError("the draw failed");
    }
    // Items are counted as all 10,000 competitors for each iteration. The "items" counter
    // separately reports how many start items the cache produced.
    state.SetItemsProcessed(std::int64_t(state.iterations()) * Competitors);
    state.counters["items"] = double(items);
}
// Runs are capped at three, since each one writes every class's start times.
BENCHMARK(BM_DrawAllStage)->Arg(0)->Arg(1)->ArgName("blocks")->Unit(benchmark::kMillisecond)->Iterations(3);

// The draw in memory alone, on members read once.
void BM_DrawEngine(benchmark::State& state)
{
    DrawCompetition::SetBlocks(state.range(0) != 0);
    // Everything below, up to the loop, is set up only once: the cache, the settings source and
    // the members for each item.
    TStartListDrawCache cache;
    cache.LoadCachedData(Stage, *CompetitionData);
    const std::vector<TStartItem> items = cache.Items(Stage);
    TRandomSource random(1);
    TStartListDraw draw(*CompetitionData, cache.Clubs(), random);
    std::vector<TCompetitorHelpers> members;
    auto query = NewCompetitionQuery(true);
    // Members are read once per start item through the club index. members[i] matches items[i],
    // and the loop relies on that.
    for (const TStartItem& item : items)
        members.push_back(LoadDrawMembers(*query, item, cache.ClubIndex()));
    for (auto _ : state) {
        std::size_t placed = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            // A new engine is made for each item on every iteration. Nothing is written back, so
            // the database stays unchanged between iterations.
            TStartListDrawEngine engine(draw.SettingsFor(items[i]), random);
            placed += engine.Draw(members[i]).Times.size();
        }
        benchmark::DoNotOptimize(placed);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * Competitors);
}
BENCHMARK(BM_DrawEngine)->Arg(0)->Arg(1)->ArgName("blocks")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The competition is built inside the callback, so it is written once for all benchmarks and
    // arguments and destroyed after they finish.
    return RunBenchmarks(argc, argv, [] {
        DrawCompetition competition;
        benchmark::RunSpecifiedBenchmarks();
    });
}
