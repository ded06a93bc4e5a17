// Grid figures: the competitors of the benchmark competition (10,000 in 300 clubs and 60 classes)
// in the program's grid widget, offscreen, with 30 columns (two lookups, ten times through a
// display callback, money from the database and a calculated fee, check boxes): loaded from the
// database, filtered, grouped with summaries and sorted. Rows per second are items per second.
#include "BenchMain.h"
#include "core/base/TimeFormatting.h"
#include "shell/ui/DataGrid.h"
#include "support/BenchCompetitionBuilder.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace BenchCompetition;

namespace {

// Set by main while the benchmarks run and null at other times.
Competition* TheCompetition = nullptr;
TDataGrid* TheGrid = nullptr;
// Kept so that BM_GridSortFirstAfterLoad can apply the same columns again.
std::vector<TGridColumn> TheColumns;

// Selects five stages of times and finish types. Only the first Stages of them get grid columns.
const char* const GridSql
    = "select ID, StartNumber, LastName, FirstName, ClubID, CategoryID, IsVacant, ChipNumber1, PaidAmount, "
      "StartTime1, StartTime2, StartTime3, StartTime4, StartTime5, CompetitionTime1, CompetitionTime2, "
      "CompetitionTime3, CompetitionTime4, CompetitionTime5, FinishType1, FinishType2, FinishType3, "
      "FinishType4, FinishType5, StartFeeType, YearOfBirth, NationalID, WREID, ChipRented from qrvCompetitor";

// Runs aSql on the competition's connection and builds a lookup from ID to aListField.
std::shared_ptr<const TGridLookup> Lookup(const QString& aSql, const QString& aListField)
{
    TFbQuery query;
    query.SetConnection(&TheCompetition->Connection());
    query.SetSQL(aSql);
    return TGridLookup::FromQuery(query, QStringLiteral("ID"), aListField);
}

std::vector<TGridColumn> Columns()
{
    std::vector<TGridColumn> columns;
    // Returns a reference to the last element of the vector. Any later add may move the elements,
    // so each returned reference must be fully used before the next add is called.
    const auto add = [&](const QString& aField, TGridCellKind aKind = TGridCellKind::Text) -> TGridColumn& {
        TGridColumn column;
        column.FieldName = aField;
        column.Caption = aField;
        column.Kind = aKind;
        column.AllowFiltering = true;
        columns.push_back(column);
        return columns.back();
    };
    // The row count summary sits on the ID column.
    add("ID").Summary = TSummaryKind::Count;
    add("STARTNUMBER");
    add("LASTNAME").IncSearch = true;
    add("FIRSTNAME");
    TGridColumn& club = add("CLUBID", TGridCellKind::Lookup);
    club.Lookup = Lookup("select * from qrvClub", "LONGNAME");
    // Sorting uses the club's long name instead of its ID.
    club.SortByDisplayText = true;
    add("CATEGORYID", TGridCellKind::Lookup).Lookup = Lookup("select * from qrvCategory", "CATEGORYNAME");
    add("ISVACANT", TGridCellKind::CheckBox);
    add("CHIPNUMBER1");
    add("PAIDAMOUNT", TGridCellKind::Money).Summary = TSummaryKind::Sum;
    TGridColumn& fee = add("StartFeeField", TGridCellKind::Money);
    fee.Summary = TSummaryKind::Sum;
    // Reads field 5 of the row, which is CategoryID in GridSql's order. For example, category 9
    // gives 12.5 and category 10 gives 20.0.
    fee.Calculated = [](const TGridRowModel& aModel, int aRow) {
        return Variant(aModel.FieldValue(aRow, 5).toInt() % 3 == 0 ? 12.5 : 20.0);
    };
    // Adds one start-time column and one competition-time column for each stage.
    for (const char* prefix : { "STARTTIME", "COMPETITIONTIME" })
        for (int stage = 1; stage <= Stages; ++stage) {
            TGridColumn& time = add(QString::fromLatin1(prefix) + QString::number(stage));
            time.DisplayText = [](const Variant& aValue, const TGridRowModel&, int) {
                // The values are hundredths of a second, shown relative to FirstStart.
                return FormatTimeHundredths(aValue, stdfRelativeHHMMSS, FirstStart);
            };
        }
    for (int stage = 1; stage <= Stages; ++stage)
        add("FINISHTYPE" + QString::number(stage));
    add("STARTFEETYPE");
    add("YEAROFBIRTH");
    add("NATIONALID");
    add("WREID");
    add("CHIPRENTED", TGridCellKind::CheckBox);
    return columns;
}

// Replaces every row of the grid with a fresh result of GridSql.
void Load()
{
    TFbQuery query;
    query.SetConnection(&TheCompetition->Connection());
    query.SetSQL(QString::fromLatin1(GridSql));
    TheGrid->Rows().LoadFromQuery(query);
    QApplication::processEvents(); // the view lays out and paints its first rows
}

void BM_GridLoad(benchmark::State& state)
{
    // Every iteration loads all the rows again, so the layout and paint after each load are timed
    // too.
    for (auto _ : state)
        Load();
    // Items are rows, so items per second reads as rows loaded per second.
    state.SetItemsProcessed(state.iterations() * TheGrid->Rows().RowCount());
    state.counters["columns"] = double(TheGrid->Rows().ColumnCount());
}
BENCHMARK(BM_GridLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

// Name begins with "Nov" (the filter row), in one class (the value drop-down).
void BM_GridFilter(benchmark::State& state)
{
    const int lastName = TheGrid->Rows().ColumnOfField("LASTNAME");
    const int category = TheGrid->Rows().ColumnOfField("CATEGORYID");
    // The class list is read once, before the loop. classes[10] is its eleventh entry, so the list
    // needs at least eleven.
    const std::vector<TGridFilterListItem> classes = TheGrid->Filter().FilterList(category);
    int shown = 0;
    for (auto _ : state) {
        TheGrid->SetFilterText(lastName, "Nov");
        TheGrid->Filter().SetValueFilter(category, classes[10]);
        QApplication::processEvents();
        // The count is read after processing events, once the filtered view has been applied.
        shown = TheGrid->ShownRowCount();
        state.PauseTiming();
        // Clearing the filter is kept out of the measured time, so each iteration filters the full
        // set of rows.
        TheGrid->ClearFilter();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * TheGrid->Rows().RowCount());
    state.counters["shown"] = shown;
}
BENCHMARK(BM_GridFilter)->Unit(benchmark::kMillisecond);

// By class, then club, with group footers: counts and two money sums per group and in the footer.
void BM_GridGroup(benchmark::State& state)
{
    // Footers are switched on only for this benchmark and switched off after it.
    TheGrid->SetGroupFootersVisible(true);
    std::size_t groups = 0;
    for (auto _ : state) {
        TheGrid->GroupByField("CATEGORYID");
        TheGrid->GroupByField("CLUBID");
        QApplication::processEvents();
        // The number of group rows from the last iteration becomes the group_rows counter.
        groups = TheGrid->Groups().GroupRows().size();
        state.PauseTiming();
        TheGrid->ClearGrouping();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    // Turned off again, so the other benchmarks measure the grid without footers.
    TheGrid->SetGroupFootersVisible(false);
    state.SetItemsProcessed(state.iterations() * TheGrid->Rows().RowCount());
    state.counters["group_rows"] = double(groups);
}
BENCHMARK(BM_GridGroup)->Unit(benchmark::kMillisecond);

// Club by name, then last name; the collation keys are made once per load and kept.
void BM_GridSort(benchmark::State& state)
{
    const int club = TheGrid->Rows().ColumnOfField("CLUBID");
    const int lastName = TheGrid->Rows().ColumnOfField("LASTNAME");
    for (auto _ : state) {
        TheGrid->SortBy(club);
        TheGrid->SortBy(lastName, Qt::AscendingOrder, true);
        QApplication::processEvents();
        state.PauseTiming();
        // The sort is cleared outside the measured time, so every iteration sorts from the
        // unsorted order. The collation keys made earlier are kept.
        TheGrid->ClearSort();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * TheGrid->Rows().RowCount());
}
BENCHMARK(BM_GridSort)->Unit(benchmark::kMillisecond);

// The same, the first time after a load: the collation keys of both columns made as well.
void BM_GridSortFirstAfterLoad(benchmark::State& state)
{
    const int club = TheGrid->Rows().ColumnOfField("CLUBID");
    const int lastName = TheGrid->Rows().ColumnOfField("LASTNAME");
    for (auto _ : state) {
        state.PauseTiming();
        TheGrid->ClearSort();
        TheGrid->Rows().SetColumns(TheColumns); // forgets the shown texts and sort keys
        QApplication::processEvents();
        // Only the two SortBy calls and the repaint that follows them are timed.
        state.ResumeTiming();
        TheGrid->SortBy(club);
        TheGrid->SortBy(lastName, Qt::AscendingOrder, true);
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * TheGrid->Rows().RowCount());
}
BENCHMARK(BM_GridSortFirstAfterLoad)->Unit(benchmark::kMillisecond);

} // namespace

// The grid and the competition live on the callback's stack for the whole run.
int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv, [] {
        Competition competition(false);
        TheCompetition = &competition;
        {
            TFbQuery update;
            update.SetConnection(&competition.Connection());
            // For example, ID 10 gets a paid amount of 3 × 10.5 = 31.5 and IsVacant 0, and ID 11
            // gets 42.0 and IsVacant 1.
            update.SetSQL("update qrvCompetitor set PaidAmount = mod(ID, 7) * 10.5, IsVacant = mod(ID, 2)");
            update.ExecSQL();
            // Committed before the grid reads the rows on the same connection.
            competition.Connection().DefaultTransaction()->Commit();
        }
        TDataGrid grid;
        // A fixed window size keeps the number of painted rows the same from one run to the next.
        grid.resize(1200, 800);
        grid.SetFilterRowVisible(true);
        grid.SetFooterVisible(true);
        TheColumns = Columns();
        TGridLayout layout;
        layout.Columns = TheColumns;
        layout.Options.IncSearch = true;
        grid.ApplyLayout(layout);
        grid.show();
        TheGrid = &grid;
        // Loading once here means the filter, group and sort benchmarks have rows even when
        // BM_GridLoad is not selected.
        Load();
        benchmark::RunSpecifiedBenchmarks();
        // Both pointers are cleared before the grid and the competition go out of scope.
        TheGrid = nullptr;
        TheCompetition = nullptr;
    });
}
