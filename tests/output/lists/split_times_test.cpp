// Split-time lists: control-code rows, two rows per line of splits, leg and cumulative positions,
// and the marks of the leading times.

#include "ListsFixture.h"

#include <gtest/gtest.h>

using namespace lists_fixture;

namespace {

// One stage at 10:00:00; course "Long" of 12 controls (31 to 42), whose control 37 has an
// unsynchronised clock and whose leg 40 to 41 is voided. Class M runs it; class N too, led by a
// runner whose result was typed in (no start time, so no split records).
struct Splits : ::testing::Test
{
    void SetUp() override
    {
        db.Insert("qrvCompetition",
            { { "ID", 1 }, { "CompetitionName", "Splits" }, { "NumberOfStages", 1 }, { "FirstStart1", 36000 },
                { "Date1", QDateTime(QDate(2026, 6, 13), QTime(0, 0)) } });
        db.Course(1, "Long", 1, 7000, 250, { 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42 });
        db.Insert("qrvCategory", { { "ID", 1 }, { "CategoryName", "M" }, { "CourseID1", 1 } });
        db.Insert("qrvCategory", { { "ID", 2 }, { "CategoryName", "N" }, { "CourseID1", 1 } });
        db.Insert("qrvUnsyncControl", { { "ID", 1 }, { "Stage", 1 }, { "ControlCode", 37 } });
        db.Insert(
            "qrvVoidedLegs", { { "ID", 1 }, { "Stage", 1 }, { "FromControl", 40 }, { "ToControl", 41 } });

        Runner(1, 1, "W", { 100, 100, 100, 100, 90, 100, 100, 100, 100, 100, 100, 100 });
        Runner(2, 1, "X", { 110, 110, 110, 110, 90, 110, 110, 110, 110, 110, 110, 110 });
        Runner(3, 1, "Y", { 105, 105, 105, 105, 90, 105, 105, 105, 105, 105, 105, 105 });
        Runner(4, 1, "Z", { 100, 100, 100, 100, 95, 100, 100, 100, 100, 100, 100, 100 });
        Runner(5, 1, "Missed", { 100, 100, 0, 100, 100, 100, 100, 100, 100, 100, 100, 100 }, 5);
        Runner(6, 1, "Extra", { 120, 120, 120, 120, 120, 120, 120, 120, 120, 120, 120, 120 }, 1, true);
        db.Competitor(11,
            { { "LastName", "Typed" }, { "CategoryID", 2 }, { "FinishType1", 1 },
                { "CompetitionTime1", 100000 } },
            1);
        Runner(12, 2, "N2", { 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100 });
        Runner(13, 2, "N3", { 90, 110, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100 });
    }

    // A runner starting at 10:00:00 with these legs (0: the control is missed) and 50 s to the
    // finish; with aExtra a punch on control 99 and a second punch on 31 on the way.
    void Runner(int aID, int aClass, const char* aName, const QList<int>& aLegs, int aFinishType = 1,
        bool aExtra = false)
    {
        std::vector<std::pair<int, int>> punches;
        int clock = 36000;
        for (int k = 0; k < aLegs.size(); ++k) {
            clock += aLegs[k] ? aLegs[k] : 100;
            if (aLegs[k])
                punches.emplace_back(31 + k, clock);
            if (aExtra && k == 1)
                punches.emplace_back(99, clock + 5);
            if (aExtra && k == 3)
                punches.emplace_back(31, clock + 5);
        }
        clock += 50;
        db.Readout(aID, clock, punches);
        db.Competitor(aID,
            { { "LastName", aName }, { "CategoryID", aClass }, { "StartTime1", 0 },
                { "FinishType1", aFinishType }, { "CompetitionTime1", (clock - 36000) * 100 },
                { "PunchID1", aID } },
            1);
    }

    TListsDatabase db;
};

} // namespace

// Twelve controls at ten a line: two lines, so two code rows and four rows per runner. Worth
// reading: W, X and Y share the fastest leg to control 5, all "(1)" and marked, and Z is "(4)";
// control 7 (unsynchronised) shows "----" without positions; the voided leg marks "*11-41"; the
// runner who missed control 3 shows "----" there, no leg time at control 4 and no cumulative
// positions from then on, while its cumulative times stay; extra punches change nothing; class N,
// led by a runner without records, shows the codes of the next runner and is ranked all the same.
TEST_F(Splits, TwelveControlsAtTenALine)
{
    EXPECT_EQ(db.List(rtSplitTimes, 1).Dump().toStdString(), R"golden(title: Split times (stage 1)
columns: Pos.> | St. No.> | Name< | Time 1> | 1.> | > | 2.> | > | 3.> | > | 4.> | > | 5.> | > | 6.> | > | 7.> | > | 8.> | > | 9.> | > | 10.> | >
class "M     (7000m, 250m)"
codes: ~ | ~ | ~ | ~ | 1-31 | ~ | 2-32 | ~ | 3-33 | ~ | 4-34 | ~ | 5-35 | ~ | 6-36 | ~ | 7-37 | ~ | 8-38 | ~ | 9-39 | ~ | 10-40 | ~
codes: ~ | ~ | ~ | ~ | *11-41 | ~ | 12-42 | ~ | F | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #1: 1. |  | W | 20:40 | *10:01:40* | *(1)* | *10:03:20* | *(1)* | *10:05:00* | *(1)* | *10:06:40* | *(1)* | *10:08:10* | *(1)* | *10:09:50* | *(1)* | ---- |  | *10:13:10* | *(1)* | *10:14:50* | *(1)* | *10:16:30* | *(1)*
data #1: ~ | ~ | ~ | ~ | *01:40* | *(1)* | *01:40* | *(1)* | *01:40* | *(1)* | *01:40* | *(1)* | *01:30* | *(1)* | *01:40* | *(1)* | ---- |  | *03:20* | *(1)* | *01:40* | *(1)* | *01:40* | *(1)*
data #1: ~ | ~ | ~ | ~ | *10:18:10* | *(1)* | *10:19:50* | *(1)* | *10:20:40* | *(1)* | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #1: ~ | ~ | ~ | ~ | *01:40* | *(1)* | *01:40* | *(1)* | *00:50* | *(1)* | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #4: 2. |  | Z | 20:45 | *10:01:40* | *(1)* | *10:03:20* | *(1)* | *10:05:00* | *(1)* | *10:06:40* | *(1)* | 10:08:15 | (2) | 10:09:55 | (2) | ---- |  | 10:13:15 | (2) | 10:14:55 | (2) | 10:16:35 | (2)
data #4: ~ | ~ | ~ | ~ | *01:40* | *(1)* | *01:40* | *(1)* | *01:40* | *(1)* | *01:40* | *(1)* | 01:35 | (4) | *01:40* | *(1)* | ---- |  | *03:20* | *(1)* | *01:40* | *(1)* | *01:40* | *(1)*
data #4: ~ | ~ | ~ | ~ | 10:18:15 | (2) | 10:19:55 | (2) | 10:20:45 | (2) | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #4: ~ | ~ | ~ | ~ | *01:40* | *(1)* | *01:40* | *(1)* | *00:50* | *(1)* | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #3: 3. |  | Y | 21:35 | 10:01:45 | (4) | 10:03:30 | (4) | 10:05:15 | (3) | 10:07:00 | (3) | 10:08:30 | (3) | 10:10:15 | (3) | ---- |  | 10:13:45 | (3) | 10:15:30 | (3) | 10:17:15 | (3)
data #3: ~ | ~ | ~ | ~ | 01:45 | (4) | 01:45 | (4) | 01:45 | (3) | 01:45 | (3) | *01:30* | *(1)* | 01:45 | (4) | ---- |  | 03:30 | (4) | 01:45 | (4) | 01:45 | (4)
data #3: ~ | ~ | ~ | ~ | 10:19:00 | (3) | 10:20:45 | (3) | 10:21:35 | (3) | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #3: ~ | ~ | ~ | ~ | 01:45 | (4) | 01:45 | (4) | *00:50* | *(1)* | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #2: 4. |  | X | 22:30 | 10:01:50 | (5) | 10:03:40 | (5) | 10:05:30 | (4) | 10:07:20 | (4) | 10:08:50 | (4) | 10:10:40 | (4) | ---- |  | 10:14:20 | (4) | 10:16:10 | (4) | 10:18:00 | (4)
data #2: ~ | ~ | ~ | ~ | 01:50 | (5) | 01:50 | (5) | 01:50 | (4) | 01:50 | (4) | *01:30* | *(1)* | 01:50 | (5) | ---- |  | 03:40 | (5) | 01:50 | (5) | 01:50 | (5)
data #2: ~ | ~ | ~ | ~ | 10:19:50 | (4) | 10:21:40 | (4) | 10:22:30 | (4) | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #2: ~ | ~ | ~ | ~ | 01:50 | (5) | 01:50 | (5) | *00:50* | *(1)* | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #6: 5. |  | Extra | 24:50 | 10:02:00 | (6) | 10:04:00 | (6) | 10:06:00 | (5) | 10:08:00 | (5) | 10:10:00 | (5) | 10:12:00 | (5) | ---- |  | 10:16:00 | (5) | 10:18:00 | (5) | 10:20:00 | (5)
data #6: ~ | ~ | ~ | ~ | 02:00 | (6) | 02:00 | (6) | 02:00 | (5) | 02:00 | (5) | 02:00 | (6) | 02:00 | (6) | ---- |  | 04:00 | (6) | 02:00 | (6) | 02:00 | (6)
data #6: ~ | ~ | ~ | ~ | 10:22:00 | (5) | 10:24:00 | (5) | 10:24:50 | (5) | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #6: ~ | ~ | ~ | ~ | 02:00 | (6) | 02:00 | (6) | *00:50* | *(1)* | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #5:  |  | Missed | mp | *10:01:40* | *(1)* | *10:03:20* | *(1)* | ---- |  | 10:06:40 |  | 10:08:20 |  | 10:10:00 |  | ---- |  | 10:13:20 |  | 10:15:00 |  | 10:16:40 |
data #5: ~ | ~ | ~ | ~ | *01:40* | *(1)* | *01:40* | *(1)* | ---- |  |  |  | 01:40 | (5) | *01:40* | *(1)* | ---- |  | *03:20* | *(1)* | *01:40* | *(1)* | *01:40* | *(1)*
data #5: ~ | ~ | ~ | ~ | 10:18:20 |  | 10:20:00 |  | 10:20:50 |  | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #5: ~ | ~ | ~ | ~ | *01:40* | *(1)* | *01:40* | *(1)* | *00:50* | *(1)* | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
line
class "N     (7000m, 250m)"
codes: ~ | ~ | ~ | ~ | 1-31 | ~ | 2-32 | ~ | 3-33 | ~ | 4-34 | ~ | 5-35 | ~ | 6-36 | ~ | 7-37 | ~ | 8-38 | ~ | 9-39 | ~ | 10-40 | ~
codes: ~ | ~ | ~ | ~ | *11-41 | ~ | 12-42 | ~ | F | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #11: 1. |  | Typed | 16:40 |  |  | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #11: ~ | ~ | ~ | ~ |  |  | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #12: 2. |  | N2 | 20:50 | 10:01:40 | (2) | *10:03:20* | *(1)* | *10:05:00* | *(1)* | *10:06:40* | *(1)* | *10:08:20* | *(1)* | *10:10:00* | *(1)* | ---- |  | *10:13:20* | *(1)* | *10:15:00* | *(1)* | *10:16:40* | *(1)*
data #12: ~ | ~ | ~ | ~ | 01:40 | (2) | *01:40* | *(1)* | *01:40* | *(1)* | *01:40* | *(1)* | *01:40* | *(1)* | *01:40* | *(1)* | ---- |  | *03:20* | *(1)* | *01:40* | *(1)* | *01:40* | *(1)*
data #12: ~ | ~ | ~ | ~ | *10:18:20* | *(1)* | *10:20:00* | *(1)* | *10:20:50* | *(1)* | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #12: ~ | ~ | ~ | ~ | *01:40* | *(1)* | *01:40* | *(1)* | *00:50* | *(1)* | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #13: 2. |  | N3 | 20:50 | *10:01:30* | *(1)* | *10:03:20* | *(1)* | *10:05:00* | *(1)* | *10:06:40* | *(1)* | *10:08:20* | *(1)* | *10:10:00* | *(1)* | ---- |  | *10:13:20* | *(1)* | *10:15:00* | *(1)* | *10:16:40* | *(1)*
data #13: ~ | ~ | ~ | ~ | *01:30* | *(1)* | 01:50 | (2) | *01:40* | *(1)* | *01:40* | *(1)* | *01:40* | *(1)* | *01:40* | *(1)* | ---- |  | *03:20* | *(1)* | *01:40* | *(1)* | *01:40* | *(1)*
data #13: ~ | ~ | ~ | ~ | *10:18:20* | *(1)* | *10:20:00* | *(1)* | *10:20:50* | *(1)* | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
data #13: ~ | ~ | ~ | ~ | *01:40* | *(1)* | *01:40* | *(1)* | *00:50* | *(1)* | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~
)golden");
}

// By courses the two classes are one group, led by the typed-in result: the codes are the next
// runner's and everybody on the course is ranked together.
TEST_F(Splits, ByCoursesOneGroupOfBothClasses)
{
    const TListTable table = db.List(rtSplitTimesByCourses, 1);
    ASSERT_GE(table.Rows.size(), 3u);
    EXPECT_EQ(table.Rows[0].Kind, lrkCourseTitle);
    EXPECT_EQ(*table.Rows[0].Title, "Long     (7000m, 250m)");
    EXPECT_EQ(table.Rows[1].Kind, lrkControlCodes);
    EXPECT_EQ(table.Rows[2].Kind, lrkControlCodes);
    EXPECT_EQ(table.Text(2, 5), "*11-41");
    // N3's first leg (1:30) beats all of class M's.
    for (const TListRow& row : table.Rows)
        if (row.CompetitorID == 13) {
            EXPECT_EQ(table.Text(row.Cells[6]), "(1)");
            break;
        }
    int rows = 0;
    for (const TListRow& row : table.Rows)
        rows += row.Kind == lrkData ? 1 : 0;
    EXPECT_EQ(rows, 8 * 4 + 2); // the typed-in result has one line
}

// Five splits a line: three lines for twelve controls and the finish.
TEST_F(Splits, FiveSplitsALine)
{
    PredefinedReports[rtSplitTimes]->NumSplitTimesPerLine = 5;
    const TListTable table = db.List(rtSplitTimes, 1);
    EXPECT_EQ(table.Columns.size(), 4u + 10u);
    QStringList codes;
    for (const TListRow& row : table.Rows)
        if (row.Kind == lrkControlCodes)
            codes << table.Text(row.Cells[12]).value_or("~");
    EXPECT_EQ(codes, QStringList({ "5-35", "10-40", "~", "5-35", "10-40", "~" }));
    int winnerRows = 0;
    for (const TListRow& row : table.Rows)
        winnerRows += row.CompetitorID == 1 ? 1 : 0;
    EXPECT_EQ(winnerRows, 6);
}

// A generation may be run again on the same rows (the positions are computed afresh), and a single
// split cell asked for alone reads as in the table.
TEST_F(Splits, GeneratedAgainAndCellByCell)
{
    const TReport copy = TReport::WorkingCopy(*PredefinedReports[rtSplitTimes], 1, false);
    TListData data = ReadListData(db.Query(), copy, 1);
    TListGeneration generation(copy, 1, data, TListsDatabase::Environment());
    const TListTable first = generation.GenerateReport();
    const TListTable second = generation.GenerateReport();
    EXPECT_EQ(second.Dump(), first.Dump());
    EXPECT_EQ(
        TListGeneration(copy, 1, data, TListsDatabase::Environment()).GenerateReport().Dump(), first.Dump());

    const qrvListsView& z = *data.Competitors[1]; // Z, second in class M
    ASSERT_EQ(z.CompetitorID, 4);
    TReportColumn column
        = TReportColumn::Create(rcLegTime, true, TAlignment::taRightJustify, QString(), false, -1, false);
    column.SplitTimeOrder = 5;
    const TListCellValue leg = generation.GetValueForCompetitor(z, column, 1, 1, 1);
    EXPECT_EQ(leg.Text, "01:35");
    EXPECT_EQ(leg.Style, TListCellStyle::Plain);
    column.ColumnType = rcSplitTimeLegPosition;
    EXPECT_EQ(generation.GetValueForCompetitor(z, column, 1, 1, 1).Text, "(4)");
    column.ColumnType = rcTotalTime;
    column.SplitTimeOrder = 1;
    const TListCellValue total = generation.GetValueForCompetitor(z, column, 1, 1, 1);
    EXPECT_EQ(total.Text, "10:01:40");
    EXPECT_EQ(total.Style, TListCellStyle::Leader);
}
