// Start organisation window figures on 10,000 competitors in 150 classes, 100 courses beginning at
// 30 first controls, organised over 12 lanes: ten first controls, the courses of ten others and the
// classes of the rest each hold their own lane, first start and interval.
// BM_StartOrganizationRefresh: load (runner counts, conflicts cleared), then the tree and the grid
// filled into their item models. BM_StartOrganizationDrop: one item's settings stored and the same
// refill, as every drop does. Start items (classes, courses, first controls) per second are items
// per second.
#include "BenchMain.h"
#include "core/db/CompetitionData.h"
#include "core/db/FirebirdDBHelper.h"
#include "startorg/StartOrganizationDetails.h"
#include "startorg/StartOrganizationGrid.h"
#include "startorg/StartOrganizationTree.h"
#include "startorg/StartTimesOrganization.h"
#include "startorg/ui/StartItemsTreeModel.h"
#include "startorg/ui/StartTimesGridModel.h"
#include "support/TempCompetitionDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// The figures below set the scale that the constructor writes out; only Lanes is also used by the
// window, where the grid is filled over that many lanes.
constexpr int Competitors = 10000;
constexpr int Classes = 150;
constexpr int Courses = 100;
constexpr int FirstControls = 30;
constexpr int Lanes = 12;
constexpr int Stage = 1;
// 150 classes, 100 courses and 30 first controls give 280 start items. Each iteration of either
// benchmark counts all 280 of them as processed, whatever it changed.
constexpr int StartItems = Classes + Courses + FirstControls;

class StartOrganizationCompetition
{
public:
    // Writes the whole competition through one query and one transaction, committed at the end. It
    // then opens the file as the program's competition and reloads the global data, which both
    // benchmarks dereference. It is built once, around all benchmarks.
    StartOrganizationCompetition()
    {
        QElapsedTimer timer;
        timer.start();
        TFirebirdManager manager(fDatabase.FileName());
        auto query = manager.GetFirebirdQueryObject(nullptr, false, true);
        // One query object runs every statement, so all inserts share the transaction that is
        // committed after the competitors.
        const auto exec = [&](const QString& aSql) {
            query->SetSQL(aSql);
            query->ExecSQL();
        };
        exec(QStringLiteral("insert into qrvCompetition (ID, CompetitionName, NumberOfStages, DBVersion, "
                            "Set_CoursesType, FirstStart1) values (1, 'Bench', 1, 406, 0, 36000)"));
        // Course c begins at control 31 + c % 30; which level organises it goes by that control.
        const auto level
            = [](int aCourse) { return (aCourse % FirstControls) / 10; }; // 0 control, 1 course, 2 classes
        // nextLane and firstStart share this counter. nextLane hands out lanes 1 to 12 in turn.
        // firstStart reads the counter after nextLane has moved it, so it must be called after
        // nextLane for the same item.
        int lane = 0;
        const auto nextLane = [&] { return lane++ % Lanes + 1; };
        const auto firstStart = [&] { return (lane / Lanes) * 30000; }; // five minutes apart per round
        // Codes 31 to 40 are exactly the first controls whose courses fall in level 0, so each of
        // them gets its own lane here.
        for (int code = 0; code < 10; ++code) {
            const int box = nextLane();
            exec(QStringLiteral(
                "insert into qrvFirstControl (Stage, Code, StartBox, FirstStart, StartInterval) "
                "values (1, '%1', %2, %3, 6000)")
                     .arg(31 + code)
                     .arg(box)
                     .arg(firstStart()));
        }
        // Level 1 picks courses 10 to 19, 40 to 49, 70 to 79 and 100, since 100 % 30 is 10: 31
        // courses get a lane. For example, course 45 gives 45 % 30 = 15 and level 1. All other
        // courses store null box, start and interval.
        for (int course = 1; course <= Courses; ++course) {
            const bool organised = level(course) == 1;
            const int box = organised ? nextLane() : 0;
            exec(QStringLiteral(
                "insert into qrvCourse (ID, CourseName, Stage, Control1, StartBox1, FirstStart1, "
                "StartInterval1) values (%1, 'Course %1', 1, '%2', %3, %4, %5)")
                     .arg(course)
                     .arg(31 + course % FirstControls)
                     .arg(organised ? QString::number(box) : QStringLiteral("null"))
                     .arg(organised ? QString::number(firstStart()) : QStringLiteral("null"))
                     .arg(organised ? QStringLiteral("6000") : QStringLiteral("null")));
        }
        // Classes 101 to 150 wrap onto courses 1 to 50, so class 101 runs course 1. Level 2 then
        // selects 30 classes on courses 20 to 29, 50 to 59 and 80 to 89, plus classes 120 to 129:
        // 40 classes in all.
        for (int category = 1; category <= Classes; ++category) {
            const int course = (category - 1) % Courses + 1;
            const bool organised = level(course) == 2;
            const int box = organised ? nextLane() : 0;
            exec(QStringLiteral(
                "insert into qrvCategory (ID, CategoryName, CourseID1, StartBox1, FirstStart1, "
                "StartInterval1) values (%1, 'Class %1', %2, %3, %4, %5)")
                     .arg(category)
                     .arg(course)
                     .arg(organised ? QString::number(box) : QStringLiteral("null"))
                     .arg(organised ? QString::number(firstStart()) : QStringLiteral("null"))
                     .arg(organised ? QStringLiteral("6000") : QStringLiteral("null")));
        }
        // Prepared once with named parameters and executed 10,000 times. (id - 1) % 150 + 1 gives
        // classes 1 to 100 67 competitors each and classes 101 to 150 66 each.
        query->SetSQL(
            QStringLiteral("insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, IsVacant, "
                           "StartFeeType, IsRunning1, FinishType1, StartTimeType1) values (:ID, 'First', "
                           "'Last', :Class, 0, 0, 1, 0, 1)"));
        for (int id = 1; id <= Competitors; ++id) {
            query->ParamByName("ID").SetValue(id);
            query->ParamByName("Class").SetValue((id - 1) % Classes + 1);
            query->ExecSQL();
        }
        // Committed before the program opens the same file through its own connection.
        query->Transaction()->Commit();
        std::fprintf(stderr, "competition of %d competitors written in %.1f s\n", Competitors,
            double(timer.elapsed()) / 1000.0);
        // Opening must come before the reload, because ReloadCompetitionData reads the open
        // competition.
        OpenCompetitionDatabase(fDatabase.FileName());
        TCompetitionData::ReloadCompetitionData();
    }
    ~StartOrganizationCompetition()
    {
        // The global data is dropped before the database it was read from is closed.
        CompetitionData.reset();
        CloseCompetitionDatabase();
    }

private:
    // As a member, it is constructed before the constructor body runs, so its file exists when the
    // manager opens it.
    TempCompetitionDatabase fDatabase { false };
};

// What the window holds and shows: the data, the grid and the two item models.
struct Window
{
    TStartTimesOrganization Data;
    StartTimesOrganization::TStartOrganizationGrid Grid;
    TStartItemsTreeModel TreeModel;
    TStartTimesGridModel GridModel;

    // Rebuilds both views from Data, as the window does after a load or a drop.
    void Fill()
    {
        // Detaches the grid model before Grid.Fill rebuilds the grid it shows, then attaches it
        // again once the grid is filled.
        GridModel.SetGrid(nullptr, stdfAbsoluteHHMMSS, 0);
        TreeModel.SetNodes(FillClassesTreeView(Data, {}, 0));
        Grid.Fill(Data, Lanes);
        GridModel.SetGrid(&Grid, stdfAbsoluteHHMMSS, 36000);
    }
};

void BM_StartOrganizationRefresh(benchmark::State& state)
{
    Window window;
    std::size_t organised = 0;
    for (auto _ : state) {
        // Detached before ReloadData, so the model is not pointing at a grid built from the data
        // being replaced.
        window.GridModel.SetGrid(nullptr, stdfAbsoluteHHMMSS, 0);
        window.Data.ReloadData(Stage, *CompetitionData);
        window.Fill();
        // Read inside the loop, so the counter reports the last iteration's organised items.
        organised = window.Data.OrganizedItems().size();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * StartItems);
    state.counters["organised"] = double(organised);
    state.counters["rows"] = double(window.Grid.RowCount());
}
BENCHMARK(BM_StartOrganizationRefresh)->Unit(benchmark::kMillisecond);

void BM_StartOrganizationDrop(benchmark::State& state)
{
    Window window;
    window.Data.ReloadData(Stage, *CompetitionData);
    window.Fill();
    // A class organised by itself moves between two lanes and times.
    TCategoryForStartTimes* moved = nullptr;
    // Takes the first class with a start box of its own for the stage. Only classes of level 2
    // courses have one.
    for (const auto& category : window.Data.Categories())
        if (!category->GetStartBox(Stage).isEmpty()) {
            moved = category.get();
            break;
        }
    if (!moved) {
        state.SkipWithError("no organised class");
        return;
    }
    TDetailsAnswers answers;
    answers.Interval = QStringLiteral("01:00");
    // Even rounds store lane 5 at 10:20:00 and odd rounds lane 7 at 10:40:00. Every drop therefore
    // changes the stored settings rather than writing the same ones again.
    int round = 0;
    for (auto _ : state) {
        answers.Box = round % 2 == 0 ? 5 : 7;
        answers.FirstStart = round % 2 == 0 ? QStringLiteral("10:20:00") : QStringLiteral("10:40:00");
        ++round;
        // ProcessDragDrop stores the answers for the class, and a false return ends the run as an
        // error.
        if (!ProcessDragDrop(window.Data, moved, answers)) {
            state.SkipWithError("the store failed");
            return;
        }
        window.Fill();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * StartItems);
}
BENCHMARK(BM_StartOrganizationDrop)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The competition is made inside the callback, so it exists for every benchmark and is
    // destroyed after they have all run.
    return RunBenchmarks<QApplication>(argc, argv, [] {
        StartOrganizationCompetition competition;
        benchmark::RunSpecifiedBenchmarks();
    });
}
