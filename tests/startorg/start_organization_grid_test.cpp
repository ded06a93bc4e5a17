// The start organisation grid over items made in memory: rows and cells, colours per lane, clash
// backgrounds, texts, the status bar and the highest lane in use.

#include "StartOrgMemoryData.h"
#include "startorg/StartOrganizationGrid.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace StartTimesOrganization;

namespace {

// "time:text" for every cell of aLane that has items.
QStringList LaneCells(const TStartOrganizationGrid& aGrid, int aLane)
{
    QStringList cells;
    for (int row = 0; row < aGrid.RowCount(); ++row)
        if (!aGrid.Cell(row, aLane).Items.empty())
            cells.append(QStringLiteral("%1:%2")
                             .arg(aGrid.Row(row).StartTimeInSeconds)
                             .arg(aGrid.CellText(row, aLane)));
    return cells;
}

std::vector<int> RowTimes(const TStartOrganizationGrid& aGrid)
{
    std::vector<int> times;
    for (int row = 0; row < aGrid.RowCount(); ++row)
        times.push_back(aGrid.Row(row).StartTimeInSeconds);
    return times;
}

std::vector<int> Minutes(int aFrom, int aTo)
{
    std::vector<int> times;
    for (int minute = aFrom; minute <= aTo; ++minute)
        times.push_back(minute * 60);
    return times;
}

} // namespace

TEST(StartOrganizationGrid, NothingOrganisedGivesTheRowZeroOnly)
{
    TStartOrgMemoryData items;
    items.AddClass(1, QStringLiteral("M21"));
    TStartTimesOrganization& data = items.Make();
    TStartOrganizationGrid grid;
    grid.Fill(data, std::max(data.GetLastUsedBox(), 1));
    ASSERT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(grid.LaneCount(), 1);
    EXPECT_EQ(grid.Row(0).StartTimeInSeconds, 0);
    EXPECT_EQ(grid.CellText(0, 1), QString());
    EXPECT_EQ(grid.CellState(0, 1), TCellState::Empty);
    EXPECT_EQ(grid.StatusText(0, 1), QString());
}

TEST(StartOrganizationGrid, RowsFollowEachItemsRunnersAndInterval)
{
    struct TCase
    {
        const char* Name;
        int Runners, FirstStart, Interval;
        QStringList Starts; // of lane 1
        std::vector<int> OddRows; // rows off the whole minute
        int Rows;
    };
    const TCase cases[] = {
        { "every two minutes", 5, 600, 120, { "600:M21", "720:M21", "840:M21", "960:M21", "1080:M21" }, {},
            19 },
        { "every 90 seconds", 5, 600, 90, { "600:M21", "690:M21", "780:M21", "870:M21", "960:M21" },
            { 690, 870 }, 17 + 2 },
        { "no runners: its first start", 0, 600, 120, { "600:M21" }, {}, 11 },
        { "interval 0: one start", 5, 630, 0, { "630:M21" }, { 630 }, 11 + 1 },
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        TStartOrgMemoryData items;
        TCategoryForStartTimes* m21 = items.AddClass(1, QStringLiteral("M21"), 0, test.Runners);
        TStartOrgMemoryData::Place(m21, 1, test.FirstStart, test.Interval);
        TStartOrganizationGrid grid;
        grid.Fill(items.Make(), 1);
        EXPECT_EQ(LaneCells(grid, 1), test.Starts);
        EXPECT_EQ(grid.RowCount(), test.Rows);
        std::vector<int> odd;
        for (int row = 0; row < grid.RowCount(); ++row) {
            if (grid.StartTimeBackground(row)) {
                EXPECT_EQ(*grid.StartTimeBackground(row), OddStartTimeBackground);
                odd.push_back(grid.Row(row).StartTimeInSeconds);
            }
        }
        EXPECT_EQ(odd, test.OddRows);
        // Every whole minute up to the last start has its row.
        for (int time :
            Minutes(0, test.Starts.isEmpty() ? 0 : test.Starts.last().section(':', 0, 0).toInt() / 60))
            EXPECT_GE(grid.FindRow(time), 0) << time;
    }
}

TEST(StartOrganizationGrid, ALastStartBeyondTenThousandMinutesGivesNoMinuteRows)
{
    TStartOrgMemoryData items;
    TCourseForStartTimes* course = items.AddCourse(1, QStringLiteral("A"), QStringLiteral("31"), 2);
    TStartOrgMemoryData::Place(course, 2, 60, 10001 * 60);
    TStartOrganizationGrid grid;
    grid.Fill(items.Make(), 2);
    EXPECT_EQ(RowTimes(grid), std::vector<int>({ 0, 60, 60 + 10001 * 60 }));
    EXPECT_EQ(LaneCells(grid, 2), QStringList({ "60:A", QStringLiteral("%1:A").arg(60 + 10001 * 60) }));
}

TEST(StartOrganizationGrid, CellsShowClashesAndListEveryItem)
{
    TStartOrgMemoryData items;
    TCourseForStartTimes* a = items.AddCourse(1, QStringLiteral("A"), QStringLiteral("31"));
    items.AddCourse(2, QStringLiteral("B"), QStringLiteral(" 31")); // the same control, with a blank
    TCourseForStartTimes* c = items.AddCourse(3, QStringLiteral("C"), QStringLiteral("31 "));
    items.AddCourse(4, QStringLiteral("D"), QStringLiteral("45"));
    TCategoryForStartTimes* m21 = items.AddClass(1, QStringLiteral("M21"), 1);
    TCategoryForStartTimes* w21 = items.AddClass(2, QStringLiteral("W21"), 1);
    TCategoryForStartTimes* h10 = items.AddClass(3, QStringLiteral("H10"), 4);
    TCategoryForStartTimes* d10 = items.AddClass(4, QStringLiteral("D10"));
    TFirstControlForStartTimes* fc45 = items.AddFirstControl(QStringLiteral("45"));
    TStartTimesOrganization& data = items.Make();
    // Classes of one course at 10:00 in lanes 1 and 2: both orange.
    TStartOrgMemoryData::Place(m21, 1, 600);
    TStartOrgMemoryData::Place(w21, 2, 600);
    // Two courses beginning at 31 at 20:00 in lanes 1 and 3: both yellow.
    TStartOrgMemoryData::Place(a, 1, 1200);
    TStartOrgMemoryData::Place(c, 3, 1200);
    // Two items in lane 4 at 30:00: red, listing both; a class elsewhere at that time without a clash.
    TStartOrgMemoryData::Place(h10, 4, 1800);
    TStartOrgMemoryData::Place(fc45, 4, 1800);
    TStartOrgMemoryData::Place(d10, 5, 1800);

    TStartOrganizationGrid grid;
    grid.Fill(data, 5);
    const int at10 = grid.FindRow(600), at20 = grid.FindRow(1200), at30 = grid.FindRow(1800);
    EXPECT_EQ(grid.CellState(at10, 1), TCellState::CourseClash);
    EXPECT_EQ(grid.CellState(at10, 2), TCellState::CourseClash);
    EXPECT_EQ(*grid.CellBackground(at10, 1), QColor(0xFF, 0xC9, 0xAE));
    EXPECT_EQ(grid.CellState(at20, 1), TCellState::FirstControlClash);
    EXPECT_EQ(grid.CellState(at20, 3), TCellState::FirstControlClash);
    EXPECT_EQ(*grid.CellBackground(at20, 3), QColor(0xFC, 0xF5, 0xAD));
    EXPECT_EQ(grid.CellState(at30, 4), TCellState::Crowded);
    EXPECT_EQ(*grid.CellBackground(at30, 4), QColor(0xFF, 0x3E, 0x3E));
    EXPECT_EQ(grid.CellText(at30, 4), "H10, First control: 45");
    EXPECT_FALSE(grid.CellTextColor(at30, 4)); // several items: no one colour
    // D10 has no course: nothing to clash with; the first control 45 stands in the same row.
    EXPECT_EQ(grid.CellState(at30, 5), TCellState::Single);
    EXPECT_FALSE(grid.CellBackground(at30, 5));
    EXPECT_EQ(grid.CellState(at10, 3), TCellState::Empty);

    EXPECT_EQ(grid.StatusText(at30, 4), "Class: H10 | First control: 45 (Classes: H10)");
    EXPECT_EQ(grid.StatusText(at20, 1), "Course: A (Classes: M21, W21)");
    EXPECT_EQ(grid.StatusText(at20, 0), QString());
    // The classes of every course beginning at the code, trimmed as the first controls are.
    EXPECT_EQ(grid.GetClassesTextFromFirstControl(QStringLiteral("31")), "M21, W21");
    EXPECT_EQ(grid.FirstStartCell(w21), std::make_pair(at10, 2));
}

TEST(StartOrganizationGrid, ColoursFollowTheFirstStartsOfEachLane)
{
    TStartOrgMemoryData items;
    std::vector<TCategoryForStartTimes*> lane1;
    for (int i = 0; i < 12; ++i)
        lane1.push_back(items.AddClass(i + 1, QStringLiteral("L1-%1").arg(i + 1)));
    TCategoryForStartTimes* other = items.AddClass(50, QStringLiteral("L2"), 0, 3);
    // Lane 1: the classes placed in reverse, so their first starts and not the list order decide.
    for (int i = 0; i < 12; ++i)
        TStartOrgMemoryData::Place(lane1[std::size_t(i)], 1, (12 - i) * 60);
    TStartOrgMemoryData::Place(other, 2, 30 * 60);
    TStartOrganizationGrid grid;
    grid.Fill(items.Make(), 2);
    EXPECT_EQ(grid.ColorIndex(lane1[11]), 1); // the earliest first start
    EXPECT_EQ(grid.ColorIndex(lane1[10]), 2);
    EXPECT_EQ(grid.ColorIndex(lane1[0]), 12);
    EXPECT_EQ(grid.ColorIndex(other), 1); // every lane counts from 1
    EXPECT_EQ(*grid.CellTextColor(grid.FindRow(60), 1), QColor(0x00, 0x00, 0xFF));
    EXPECT_EQ(*grid.CellTextColor(grid.FindRow(12 * 60), 1), QColor(0x00, 0x00, 0x00)); // the 12th: black
    const std::vector<QColor> table = { QColor("#0000FF"), QColor("#FF0000"), QColor("#008000"),
        QColor("#800080"), QColor("#00FF00"), QColor("#808000"), QColor("#000080"), QColor("#00FFFF"),
        QColor("#FFFF00"), QColor("#C0DCC0"), QColor("#000000"), QColor("#000000") };
    for (int index = 1; index <= 12; ++index)
        EXPECT_EQ(ItemColorOfIndex(index), table[std::size_t(index - 1)]) << index;
}

TEST(StartOrganizationGrid, TheHighestLaneInUseCountsOnlyTheStagesItems)
{
    TStartOrgMemoryData items;
    TCategoryForStartTimes* m21 = items.AddClass(1, QStringLiteral("M21"));
    TCourseForStartTimes* later = items.AddCourse(1, QStringLiteral("A"), QStringLiteral("31"), 1, 2);
    TFirstControlForStartTimes* otherStage = items.AddFirstControl(QStringLiteral("31"), 1, 2);
    TFirstControlForStartTimes* control = items.AddFirstControl(QStringLiteral("45"));
    TStartTimesOrganization& data = items.Make();
    EXPECT_EQ(data.GetLastUsedBox(), 0);
    TStartOrgMemoryData::Place(m21, 3, 0);
    TStartOrgMemoryData::Place(control, 5, 0);
    // A course of stage 2 and a first control of stage 2 are not organised here.
    later->SetStartBox(1, 9);
    otherStage->StartBox = 8;
    EXPECT_EQ(data.GetLastUsedBox(), 5);
    TStartOrgMemoryData::Unplace(control);
    EXPECT_EQ(data.GetLastUsedBox(), 3);
}
