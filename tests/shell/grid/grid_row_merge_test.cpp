// Merging a few changed rows into a loaded row model (a finish desk refreshing the one competitor
// a readout changed), on a real table.
#include "core/fb/FbQuery.h"
#include "shell/grid/GridFilterProxy.h"
#include "support/TempDatabase.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(GridRowMerge, ReplacesLoadedRowsInPlaceAndAppendsNewOnes)
{
    TempDatabase database;
    database.exec("create table T (ID integer, NAME varchar(20), SECS integer)");
    database.exec("insert into T values (1, 'Zupan', 300)");
    database.exec("insert into T values (2, 'Novak', 100)");
    database.exec("insert into T values (3, 'Horvat', 200)");

    TGridRowModel rows;
    TGridColumn name;
    name.FieldName = "NAME";
    TGridColumn time;
    time.FieldName = "SECS";
    time.DisplayText = [](const Variant& aValue, const TGridRowModel&, int) {
        return aValue.isEmpty() ? QString() : QStringLiteral("%1 s").arg(aValue.toInt());
    };
    TGridColumn doubled;
    doubled.FieldName = "DOUBLED";
    doubled.Calculated = [](const TGridRowModel& aModel, int aRow) {
        const Variant value = aModel.FieldValue(aRow, "SECS");
        return value.isEmpty() ? value : Variant(2 * value.toInt());
    };
    rows.SetColumns({ name, time, doubled });
    TGridFilterProxy filter;
    filter.SetRowModel(&rows);
    filter.SetSortColumns({ { 1, Qt::AscendingOrder } });

    const auto query = database.manager().GetFirebirdQueryObject(nullptr, true, true);
    query->SetSQL("select ID, NAME, SECS from T order by ID");
    rows.LoadFromQuery(*query);
    ASSERT_EQ(rows.ShownText(0, 1), "300 s"); // the texts are made
    ASSERT_EQ(filter.Rows(), (std::vector<int> { 1, 2, 0 }));

    // Zupan's time changes: the same row, its texts and calculated value follow at once.
    database.exec("update T set SECS = 50 where ID = 1");
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);
    query->SetSQL("select ID, NAME, SECS from T where ID = :ID");
    query->ParamByName("ID").SetValue(1);
    rows.MergeFromQuery(*query, "ID");
    EXPECT_EQ(rows.RowCount(), 3);
    EXPECT_EQ(rows.ShownText(0, 1), "50 s");
    EXPECT_EQ(rows.Value(0, 2), Variant(100));
    EXPECT_EQ(rows.ShownText(1, 1), "100 s");
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(reset.size(), 0);
    // The order holds until the next sort; the new ranks then put Zupan first.
    EXPECT_EQ(filter.Rows(), (std::vector<int> { 1, 2, 0 }));
    filter.SetSortColumns({ { 1, Qt::AscendingOrder } });
    EXPECT_EQ(filter.Rows(), (std::vector<int> { 0, 1, 2 }));

    // A row that was not loaded is appended.
    query->Close();
    database.exec("insert into T values (4, 'Kos', null)");
    query->ParamByName("ID").SetValue(4);
    rows.MergeFromQuery(*query, "ID");
    ASSERT_EQ(rows.RowCount(), 4);
    EXPECT_EQ(rows.FieldValue(3, "NAME"), Variant("Kos"));
    EXPECT_TRUE(rows.Value(3, 2).isNull());
    EXPECT_EQ(filter.ShownRowCount(), 4);

    // A key the query does not give is refused.
    query->SetSQL("select NAME from T");
    EXPECT_THROW(rows.MergeFromQuery(*query, "ID"), std::runtime_error);
    query->Close();
}
