// The grid's row model, filter/sort proxy and grouping proxy on small tables, without a widget.
#include "core/base/Functions.h"
#include "shell/grid/GridExport.h"
#include "shell/grid/GridGroupProxy.h"
#include "support/MessageCapture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace {

const Variant Null = Variant::Null();

// Names, club, a check box and a money column; rows are given per test.
struct Grid
{
    explicit Grid(
        std::vector<std::vector<Variant>> aRows, std::vector<TGridColumn> aColumns = DefaultColumns())
    {
        Rows.SetColumns(std::move(aColumns));
        Rows.SetRows({ "ID", "NAME", "CLUB", "PAID", "FEE", "TIME" }, std::move(aRows));
        Filter.SetRowModel(&Rows);
        Groups.SetFilterProxy(&Filter);
    }

    static std::vector<TGridColumn> DefaultColumns()
    {
        std::vector<TGridColumn> columns(6);
        columns[0].FieldName = "ID";
        columns[1].FieldName = "name"; // fields bind case-insensitively
        columns[2].FieldName = "CLUB";
        columns[3].FieldName = "PAID";
        columns[3].Kind = TGridCellKind::CheckBox;
        columns[4].FieldName = "FEE";
        columns[4].Kind = TGridCellKind::Money;
        columns[4].Summary = TSummaryKind::Sum;
        columns[5].FieldName = "TIME";
        for (TGridColumn& column : columns)
            column.AllowFiltering = true;
        return columns;
    }

    // IDs of the shown rows in display order.
    std::vector<int> ShownIDs() const
    {
        std::vector<int> ids;
        for (int row : Filter.Rows())
            ids.push_back(Rows.FieldValue(row, "ID").toInt());
        return ids;
    }

    TGridRowModel Rows;
    TGridFilterProxy Filter;
    TGridGroupProxy Groups;
};

std::vector<std::vector<Variant>> People()
{
    return {
        { 1, "Čapek", "Alpha", 1, 20.0, 100 },
        { 2, "černý", "Beta", 0, 20.0, Null },
        { 3, "Cejka", "Alpha", Null, Null, 300 },
        { 4, Null, Null, 1, 12.5, 100 },
        { 5, "", "Beta", 0, 12.5, 200 },
    };
}

std::vector<int> IDs(std::initializer_list<int> aIDs)
{
    return aIDs;
}

} // namespace

TEST(GridFilter, FilterRowTextsPerColumnKind)
{
    struct Case
    {
        int Column;
        QString Text;
        std::vector<int> Shown;
    };
    const Case cases[] = {
        { 1, "č", IDs({ 1, 2 }) }, // begins with, any case, only the háček letters
        { 1, "Č", IDs({ 1, 2 }) },
        { 1, "CE", IDs({ 3 }) },
        { 3, "Checked", IDs({ 1, 4 }) }, // Null is neither checked nor unchecked
        { 3, "unchecked", IDs({ 2, 5 }) },
        { 0, "1", IDs({ 1 }) }, // numbers equal: 1, not 10 or 11
        { 5, "100", IDs({ 1, 4 }) },
        { 4, "12.5", IDs({ 4, 5 }) },
        { 2, "x", IDs({}) },
    };
    for (const Case& c : cases) {
        Grid grid(People());
        grid.Filter.SetFilterText(c.Column, c.Text);
        EXPECT_EQ(grid.ShownIDs(), c.Shown) << c.Text.toStdString();
        EXPECT_TRUE(grid.Filter.IsFiltered());
        grid.Filter.ClearFilter();
        EXPECT_EQ(grid.ShownIDs(), IDs({ 1, 2, 3, 4, 5 }));
    }
}

TEST(GridFilter, DropDownConditionsColumnsAndPredicateAreAnded)
{
    Grid grid(People());
    using TKind = TGridFilterListItem::TKind;
    // Blanks: Null and the empty text alike.
    grid.Filter.SetValueFilter(1, TGridFilterListItem { TKind::Blanks, {}, {} });
    EXPECT_EQ(grid.ShownIDs(), IDs({ 4, 5 }));
    grid.Filter.SetValueFilter(1, TGridFilterListItem { TKind::NonBlanks, {}, {} });
    EXPECT_EQ(grid.ShownIDs(), IDs({ 1, 2, 3 }));
    // A second column narrows further, the window's predicate too.
    grid.Filter.SetFilterText(2, "al");
    EXPECT_EQ(grid.ShownIDs(), IDs({ 1, 3 }));
    QSignalSpy changed(&grid.Filter, &TGridFilterProxy::FilterChanged);
    grid.Filter.SetRowPredicate([&](int aRow) { return grid.Rows.FieldValue(aRow, "ID").toInt() != 3; });
    EXPECT_EQ(grid.ShownIDs(), IDs({ 1 }));
    EXPECT_EQ(changed.count(), 0); // the predicate is the window's, not a filter condition
    grid.Filter.ClearFilter();
    EXPECT_EQ(grid.ShownIDs(), IDs({ 1, 2, 4, 5 }));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(grid.Filter.IsFiltered());
}

TEST(GridFilter, ValueDropDownListsAndItsHook)
{
    Grid grid(People());
    const auto texts = [&](int aColumn) {
        QStringList list;
        for (const auto& item : grid.Filter.FilterList(aColumn))
            list.append(item.Text);
        return list;
    };
    EXPECT_EQ(texts(2), QStringList({ "All", "Blanks", "Non blanks", "Alpha", "Beta" }));
    EXPECT_EQ(texts(3), QStringList({ "All", "Checked", "Unchecked" }));
    EXPECT_EQ(texts(4), QStringList({ "All", "Blanks", "Non blanks", FormatMoney(12.5), FormatMoney(20) }));
    grid.Filter.SetFilterListHook(
        [](int, std::vector<TGridFilterListItem>& aList) { aList.erase(aList.begin() + 1); });
    EXPECT_EQ(texts(2), QStringList({ "All", "Non blanks", "Alpha", "Beta" }));
    // Choosing a shown value keeps its rows; All removes the condition.
    grid.Filter.SetValueFilter(2, grid.Filter.FilterList(2)[3]);
    EXPECT_EQ(grid.ShownIDs(), IDs({ 2, 5 }));
    grid.Filter.SetValueFilter(2, grid.Filter.FilterList(2)[0]);
    EXPECT_FALSE(grid.Filter.IsFiltered());
}

TEST(GridSort, StableMultiColumnTotalOrder)
{
    // A total-time column as windows fill it: -1000 no result, -5..-2 the finish types, times.
    Grid grid({
        { 1, "b", "X", 0, 0.0, 3000 },
        { 2, "a", "X", 0, 0.0, -1000 },
        { 3, "c", "Y", 0, 0.0, -2 },
        { 4, "d", "Y", 0, 0.0, 1500 },
        { 5, "e", "X", 0, 0.0, -5 },
        { 6, "f", "Y", 0, 0.0, 1500 },
        { 7, "g", "X", 0, 0.0, Null },
    });
    grid.Filter.SetSortColumns({ { 5, Qt::AscendingOrder } });
    EXPECT_EQ(grid.ShownIDs(), IDs({ 7, 2, 5, 3, 4, 6, 1 })); // Null, -1000, -5, -2, ties in load order
    grid.Filter.SetSortColumns({ { 5, Qt::DescendingOrder } });
    EXPECT_EQ(grid.ShownIDs(), IDs({ 1, 4, 6, 3, 5, 2, 7 }));
    // Club first, then time: Shift+click adds, a second click turns round.
    grid.Filter.ToggleSortColumn(2, false);
    grid.Filter.ToggleSortColumn(5, true);
    EXPECT_EQ(grid.ShownIDs(), IDs({ 7, 2, 5, 1, 3, 4, 6 }));
    grid.Filter.ToggleSortColumn(2, true);
    EXPECT_EQ(grid.ShownIDs(), IDs({ 3, 4, 6, 7, 2, 5, 1 }));
    grid.Filter.ToggleSortColumn(1, false);
    EXPECT_EQ(grid.ShownIDs(), IDs({ 2, 1, 3, 4, 5, 6, 7 }));
}

TEST(GridSort, MixedKindsAndCaseSortCleanly)
{
    // Numbers, number-like texts, texts, dates and Nulls in one column: numbers before texts, texts
    // by case-insensitive collation, equal texts in load order.
    std::vector<std::vector<Variant>> rows;
    const std::vector<Variant> values = { "10", 9, "abc", Null, 2.5, "ABC", "9",
        QDateTime(QDate(2026, 1, 1), QTime()), "Ábc", 3, "b", std::numeric_limits<double>::quiet_NaN() };
    for (std::size_t i = 0; i < values.size(); ++i)
        rows.push_back({ int(i + 1), values[i], "", 0, 0.0, 0 });
    const std::vector<std::vector<Variant>> once = rows;
    for (int round = 0; round < 3; ++round)
        rows.insert(rows.end(), once.begin(), once.end()); // many equal keys
    Grid grid(rows);
    grid.Filter.SetSortColumns({ { 1, Qt::AscendingOrder } });
    std::vector<int> first;
    for (int row : grid.Filter.Rows())
        if (first.size() < 12 && row < 12)
            first.push_back(grid.Rows.FieldValue(row, "ID").toInt());
    EXPECT_EQ(first, IDs({ 4, 12, 5, 10, 2, 8, 1, 7, 3, 6, 9, 11 }));
}

TEST(GridGroups, OneAndTwoLevelsWithEmptyGroupText)
{
    Grid grid(People());
    grid.Groups.SetEmptyGroupText(2, "Not in group");
    grid.Groups.SetGroupColumns({ 2 });
    ASSERT_EQ(grid.Groups.rowCount(), 3);
    QStringList texts;
    for (int i = 0; i < 3; ++i)
        texts.append(grid.Groups.index(i, 0).data().toString());
    EXPECT_EQ(texts, QStringList({ "Not in group   (1)", "Alpha   (2)", "Beta   (2)" }));
    const QModelIndex alpha = grid.Groups.index(1, 0);
    EXPECT_EQ(grid.Groups.Group(alpha)->Key.toString(), "Alpha");
    ASSERT_EQ(grid.Groups.rowCount(alpha), 2);
    EXPECT_EQ(grid.Groups.SourceRow(grid.Groups.index(1, 0, alpha)), 2);
    EXPECT_EQ(grid.Groups.index(1, 1, alpha).data().toString(), "Cejka");

    // Second level by the check box; a filter takes rows out of the groups.
    grid.Groups.AddGroupColumn(3);
    grid.Filter.SetValueFilter(2, TGridFilterListItem { TGridFilterListItem::TKind::NonBlanks, {}, {} });
    ASSERT_EQ(grid.Groups.rowCount(), 2); // the empty club is filtered away
    const QModelIndex beta = grid.Groups.index(1, 0);
    EXPECT_EQ(beta.data().toString(), "Beta   (2)");
    ASSERT_EQ(grid.Groups.rowCount(beta), 1); // both unchecked
    EXPECT_EQ(grid.Groups.index(0, 0, beta).data(TGridGroupProxy::GroupLevelRole).toInt(), 1);
    EXPECT_EQ(grid.Groups.rowCount(grid.Groups.index(0, 0, beta)), 2);
    const QModelIndex alphaAgain = grid.Groups.index(0, 0);
    EXPECT_EQ(grid.Groups.rowCount(alphaAgain), 2); // Null and checked
    // Display order runs through the expanded tree.
    EXPECT_LT(
        grid.Groups.DisplayOrder(alphaAgain), grid.Groups.DisplayOrder(grid.Groups.index(0, 0, alphaAgain)));
    grid.Groups.ClearGrouping();
    EXPECT_EQ(grid.Groups.rowCount(), 4);
    EXPECT_EQ(grid.Groups.RowKind(grid.Groups.index(0, 0)), TGridGroupProxy::TRowKind::Data);
}

TEST(GridGroups, SummariesSkipNullsAndAFlatFeeReachesTheFooter)
{
    std::vector<TGridColumn> columns = Grid::DefaultColumns();
    columns[0].Summary = TSummaryKind::Count;
    columns[5].Summary = TSummaryKind::Average;
    Grid grid(People(), columns);
    EXPECT_EQ(grid.Groups.FooterSummary(4).toDouble(), 65.0);
    EXPECT_EQ(grid.Groups.FooterSummary(0).toInt(), 5);
    EXPECT_EQ(grid.Groups.FooterSummary(5).toDouble(), 175.0); // four times, the Null skipped

    // A club whose entries pay a flat 100: three 20s count as 100, in its group and in the footer.
    Grid fees({
        { 1, "a", "Flat", 0, 20.0, 0 },
        { 2, "b", "Flat", 0, 20.0, 0 },
        { 3, "c", "Flat", 0, 20.0, 0 },
        { 4, "d", "Other", 0, 12.5, 0 },
        { 5, "e", "Other", 0, Null, 0 },
    });
    fees.Groups.SetShowGroupFooters(true);
    fees.Groups.SetSummaryOverride(
        [](const TGridGroupProxy::TGroup& aGroup, int aColumn, const Variant&) -> std::optional<Variant> {
            if (aColumn == 4 && aGroup.Key.toString() == "Flat")
                return Variant(100.0);
            return std::nullopt;
        });
    fees.Groups.SetGroupColumns({ 2 });
    const QModelIndex flat = fees.Groups.index(0, 0);
    ASSERT_EQ(fees.Groups.rowCount(flat), 4); // three rows and the group footer
    const QModelIndex footer = fees.Groups.index(3, 4, flat);
    EXPECT_EQ(fees.Groups.RowKind(footer), TGridGroupProxy::TRowKind::GroupFooter);
    EXPECT_EQ(footer.data().toString(), FormatMoney(100));
    EXPECT_EQ(fees.Groups.GroupSummary(fees.Groups.index(1, 0), 4).toDouble(), 12.5);
    EXPECT_EQ(fees.Groups.FooterSummary(4).toDouble(), 112.5);
    // Ungrouped, the footer is the plain sum again.
    fees.Groups.ClearGrouping();
    EXPECT_EQ(fees.Groups.FooterSummary(4).toDouble(), 72.5);
}

TEST(GridRowModel, CalculatedColumnsLookupsAndShownTexts)
{
    auto clubs = std::make_shared<TGridLookup>();
    clubs->Add(1, "Zeta");
    clubs->Add(2, "alpha");
    std::vector<TGridColumn> columns(4);
    columns[0].FieldName = "CLUB";
    columns[0].Kind = TGridCellKind::Lookup;
    columns[0].Lookup = clubs;
    columns[0].SortByDisplayText = true;
    columns[1].FieldName = "Double";
    columns[1].Calculated = [](const TGridRowModel& aModel, int aRow) {
        const Variant fee = aModel.FieldValue(aRow, "fee");
        return fee.isNumber() ? Variant(fee.toDouble() * 2) : Null;
    };
    columns[1].Kind = TGridCellKind::Money;
    columns[2].FieldName = "FEE";
    columns[2].DisplayText = [](const Variant& aValue, const TGridRowModel&, int aRow) {
        return aValue.isEmpty() ? QStringLiteral("-")
                                : QStringLiteral("%1@%2").arg(aValue.toString()).arg(aRow);
    };
    columns[3].FieldName = "MISSING";
    TGridRowModel rows;
    rows.SetColumns(columns);
    rows.SetRows({ "CLUB", "FEE" }, { { 1, 10.0 }, { 2, Null }, { 7, 5.0 } });
    EXPECT_EQ(rows.ShownText(0, 0), "Zeta");
    EXPECT_EQ(rows.ShownText(2, 0), ""); // a key not in the list
    EXPECT_EQ(rows.Value(0, 1).toDouble(), 20.0);
    EXPECT_EQ(rows.ShownText(0, 1), FormatMoney(20));
    EXPECT_EQ(rows.ShownText(1, 1), "");
    EXPECT_EQ(rows.ShownText(1, 2), "-");
    EXPECT_EQ(rows.ShownText(2, 2), "5@2");
    EXPECT_TRUE(rows.Value(0, 3).isUnassigned());
    // The club column sorts by name: alpha before Zeta, the unknown key (no text) first.
    const std::vector<int>& ranks = rows.SortRanks(0);
    EXPECT_LT(ranks[2], ranks[1]);
    EXPECT_LT(ranks[1], ranks[0]);
    EXPECT_EQ(rows.FindRow("club", 2), 1);
}

TEST(GridExport, AFailedWriteKeepsTheOldFileAndShowsTheCause)
{
    TMessageCapture messages;
    QTemporaryDir folder;
    Grid grid(People());
    const TGridExportTable table = BuildGridExportTable(grid.Groups, { 0, 1 }, true);
    const QString missing = folder.filePath("missing/out");
    EXPECT_FALSE(ExportGridToCsv(table, missing + ".csv"));
    EXPECT_FALSE(ExportGridToXlsx(table, missing + ".xlsx", "Sheet"));
    ASSERT_EQ(messages.Errors.size(), 2);
    for (const QString& message : messages.Errors)
        EXPECT_TRUE(message.startsWith("Error occured while exporting data: ")) << message.toStdString();
    // The target is a folder: the workbook is written, but cannot take its place; nothing is left.
    const QString blocked = folder.filePath("blocked.xlsx");
    QDir(folder.path()).mkpath("blocked.xlsx/inside");
    EXPECT_FALSE(ExportGridToXlsx(table, blocked, "Sheet"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}
