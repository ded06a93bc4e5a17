// The row model keeps values compactly (empty fields take no room, whole numbers 8 bytes) in
// blocks of rows: every value must read back exactly as it was given, across block boundaries,
// after type changes within a field, and after edits; shown texts made on demand must follow edits.
#include "shell/grid/GridRowModel.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr int Rows = 1300; // more than two blocks

void ExpectSame(const Variant& aActual, const Variant& aExpected, const std::string& aWhere)
{
    EXPECT_EQ(aActual.type(), aExpected.type()) << aWhere;
    if (!aExpected.isEmpty()) {
        EXPECT_EQ(aActual, aExpected) << aWhere;
    }
}

} // namespace

TEST(GridRowStorage, EveryValueReadsBackExactly)
{
    const std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    const QDateTime when(QDate(2026, 5, 17), QTime(10, 30));
    // Per field, the value of a row.
    const std::vector<std::pair<QString, std::function<Variant(int)>>> fields = {
        { "ALLNULL", [](int) { return Variant::Null(); } },
        { "ALLUNASSIGNED", [](int) { return Variant(); } },
        { "INTEGERS", [](int aRow) { return Variant(std::int64_t(aRow) * 1000000007); } },
        { "SOMENULL", [](int aRow) { return aRow % 3 == 0 ? Variant::Null() : Variant(aRow); } },
        // Numbers at the very bottom of the range, Null and unassigned side by side.
        { "EXTREMES",
            [lowest](int aRow) {
                switch (aRow % 5) {
                case 0:
                    return Variant(lowest);
                case 1:
                    return Variant(lowest + 1);
                case 2:
                    return Variant::Null();
                case 3:
                    return Variant();
                default:
                    return Variant(std::numeric_limits<std::int64_t>::max());
                }
            } },
        // Whole numbers for two blocks and a half, then texts.
        { "LATETEXT",
            [](int aRow) { return aRow < 1100 ? Variant(aRow) : Variant(QStringLiteral("t%1").arg(aRow)); } },
        // Null for a block and more, then one float.
        { "LATEFLOAT", [](int aRow) { return aRow == 600 ? Variant(2.5) : Variant::Null(); } },
        { "MIXED",
            [when](int aRow) {
                switch (aRow % 4) {
                case 0:
                    return Variant(QStringLiteral("Novak"));
                case 1:
                    return Variant(when.addSecs(aRow));
                case 2:
                    return Variant(aRow / 7.0);
                default:
                    return Variant(aRow);
                }
            } },
    };
    QStringList names;
    for (const auto& [name, value] : fields)
        names.append(name);
    std::vector<std::vector<Variant>> rows;
    for (int row = 0; row < Rows; ++row) {
        std::vector<Variant> values;
        for (const auto& [name, value] : fields)
            values.push_back(value(row));
        if (row % 2 == 1)
            values.resize(values.size() - 1); // a short row: the last field stays unassigned
        rows.push_back(std::move(values));
    }
    TGridRowModel model;
    model.SetRows(names, std::move(rows));
    ASSERT_EQ(model.RowCount(), Rows);
    for (int row = 0; row < Rows; ++row)
        for (int field = 0; field < int(fields.size()); ++field) {
            const bool shortened = row % 2 == 1 && field == int(fields.size()) - 1;
            ExpectSame(model.FieldValue(row, field),
                shortened ? Variant() : fields[std::size_t(field)].second(row),
                names[field].toStdString() + " row " + std::to_string(row));
        }
    EXPECT_TRUE(model.FieldValue(Rows, 0).isUnassigned());
}

TEST(GridRowStorage, EditsAndAddedFieldsKeepTheOtherValues)
{
    TGridRowModel model;
    std::vector<std::vector<Variant>> rows;
    for (int row = 0; row < Rows; ++row)
        rows.push_back({ Variant(row), Variant::Null() });
    model.SetRows({ "ID", "NOTE" }, std::move(rows));
    TGridColumn id;
    id.FieldName = "ID";
    TGridColumn note;
    note.FieldName = "NOTE";
    note.DisplayText = [](const Variant& aValue, const TGridRowModel&, int) {
        return aValue.isEmpty() ? QStringLiteral("-") : aValue.toString();
    };
    model.SetColumns({ id, note });
    EXPECT_EQ(model.ShownText(700, 1), "-");

    // Values of other types into a field of whole numbers and into one of Nulls only.
    model.SetValue(700, 0, Variant(QStringLiteral("x")));
    model.SetValue(701, 0, Variant::Null());
    model.SetValue(702, 0, Variant(std::numeric_limits<std::int64_t>::min()));
    model.SetValue(700, 1, Variant(QStringLiteral("late")));
    model.SetValue(1, 1, Variant(5));
    model.SetValue(2, 1, Variant::Null()); // stays as it was
    ExpectSame(model.FieldValue(699, 0), Variant(699), "before");
    ExpectSame(model.FieldValue(700, 0), Variant(QStringLiteral("x")), "text");
    ExpectSame(model.FieldValue(701, 0), Variant::Null(), "null");
    ExpectSame(model.FieldValue(702, 0), Variant(std::numeric_limits<std::int64_t>::min()), "lowest");
    ExpectSame(model.FieldValue(703, 0), Variant(703), "after");
    ExpectSame(model.FieldValue(1, 1), Variant(5), "number in nulls");
    ExpectSame(model.FieldValue(2, 1), Variant::Null(), "null in nulls");
    ExpectSame(model.FieldValue(1299, 1), Variant::Null(), "last");
    // The texts already made follow the edits; others are made from the new values.
    EXPECT_EQ(model.ShownText(700, 1), "late");
    EXPECT_EQ(model.ShownText(1, 1), "5");
    EXPECT_EQ(model.ShownText(2, 1), "-");

    // A calculated column added to the loaded rows gets a field of its own in every row.
    TGridColumn half;
    half.FieldName = "HALF";
    half.Calculated = [](const TGridRowModel& aRows, int aRow) {
        const Variant value = aRows.FieldValue(aRow, "ID");
        return value.isNumber() ? Variant(value.toInt64() / 2) : Variant::Null();
    };
    model.SetColumns({ id, note, half });
    ASSERT_EQ(model.FieldNames(), (QStringList { "ID", "NOTE", "HALF" }));
    ExpectSame(model.Value(1299, 2), Variant(649), "calculated");
    ExpectSame(model.Value(700, 2), Variant::Null(), "calculated from text");
    ExpectSame(model.FieldValue(1299, 0), Variant(1299), "kept");
    EXPECT_EQ(model.ShownText(700, 1), "late");
}
