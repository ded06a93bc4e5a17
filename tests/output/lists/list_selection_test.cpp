// The lists window's selection panel and commands without a screen, on the three-stage
// competition of the list tests.
#include "ListsFixture.h"
#include "output/lists/ListCommands.h"
#include "output/lists/ListSelection.h"

#include <gtest/gtest.h>

using namespace lists_fixture;

namespace {

class ListPanel : public ::testing::Test
{
protected:
    void SetUp() override { FillThreeStages(db); }

    // The panel of aType on aStage as the window loads it.
    TListSelection Load(TReportType aType, int aStage)
    {
        const TReport copy = TReport::WorkingCopy(*PredefinedReports[aType], aStage, false);
        TListSelection selection;
        selection.Load(ReadSelectionRows(db.Query(), copy, aStage), SelectionGrouping(copy),
            ReportSelections.GetSelectionItem(aType, aStage));
        return selection;
    }

    static QStringList Captions(const TListSelection& aSelection)
    {
        QStringList captions;
        for (int row = 0; row < aSelection.RowCount(); ++row)
            captions << (aSelection.IsTicked(row) ? u'+' : u'-') + aSelection.Caption(row);
        captions.sort();
        return captions;
    }

    static int RowOf(const TListSelection& aSelection, const QString& aCaption)
    {
        for (int row = 0; row < aSelection.RowCount(); ++row)
            if (aSelection.Caption(row) == aCaption)
                return row;
        ADD_FAILURE() << aCaption.toStdString();
        return 0;
    }

    TListsDatabase db;
};

} // namespace

// What each grouping offers: clubs with the row of competitors without a club, classes (also for
// the start list by time), the stage's courses with the row of competitors without a course, which
// reads "No course", not the club text.
TEST_F(ListPanel, RowsCaptionsAndColumnTitles)
{
    struct Case
    {
        TReportType Type;
        int Stage;
        QStringList Rows;
        QString ColumnTitle;
        QString Caption;
    };
    const Case cases[] = {
        { rtStartListByClubs, 1, { "+Alpha OK", "+Beta IF", "+Gamma SK", "+No club/Individual" }, "Club",
            "Clubs (4/4)" },
        { rtOneStageResults, 1, { "+D21", "+H21", "+H50", "+Open" }, "Class", "Classes (4/4)" },
        { rtStartListByTime, 1, { "+D21", "+H21", "+H50", "+Open" }, "Class", "Classes (4/4)" },
        { rtCompetitorsByCourses, 1, { "+A", "+B", "+C", "+No course" }, "Course", "Courses (4/4)" },
        { rtCompetitorsByCourses, 3, { "+A3", "+No course" }, "Course", "Courses (2/2)" },
        { rtCompetitorsByName, 1, {}, "", "None (0/0)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Type));
        const TListSelection selection = Load(c.Type, c.Stage);
        EXPECT_EQ(Captions(selection), c.Rows);
        EXPECT_EQ(SelectionColumnTitle(selection.Grouping()), c.ColumnTitle);
        EXPECT_EQ(selection.PanelCaption(), c.Caption);
    }
}

// A group is in unless the organiser unticked it: a class made after the choice comes up ticked
// and is listed, the unticked one stays out, in the panel and in the list alike.
TEST_F(ListPanel, GroupsMadeAfterTheChoiceComeUpTicked)
{
    TListSelection selection = Load(rtOneStageResults, 1);
    selection.SetTicked(RowOf(selection, "D21"), false);
    selection.Remember(ReportSelections, rtOneStageResults, 1);
    EXPECT_EQ(selection.StatusText(), "Selection: Classes (3/4)");

    db.Insert("qrvCategory", { { "ID", 5 }, { "CategoryName", "H35" }, { "CourseID1", 11 } });
    db.Competitor(16,
        { { "FirstName", "Kai" }, { "LastName", "Ruud" }, { "CategoryID", 5 }, { "FinishType1", 1 },
            { "CompetitionTime1", 190000 } });
    const TListSelection again = Load(rtOneStageResults, 1);
    EXPECT_EQ(Captions(again), QStringList({ "+H21", "+H35", "+H50", "+Open", "-D21" }));
    const TListTable list = db.List(rtOneStageResults, 1);
    QStringList titles;
    for (const TListRow& row : list.Rows)
        if (row.Kind == lrkClassTitle)
            titles << row.Title->section(u' ', 0, 0);
    EXPECT_EQ(titles, QStringList({ "H21", "H35", "Open" }));
}

// Club and class choices go to every stage; a course belongs to one stage, so its choice stays.
TEST_F(ListPanel, MemoryPerListAndStage)
{
    TListSelection clubs = Load(rtStartListByClubs, 2);
    clubs.SetTicked(RowOf(clubs, "Beta IF"), false);
    clubs.Remember(ReportSelections, rtStartListByClubs, 2);
    for (int stage = 1; stage <= 10; ++stage) {
        const TReportSelectionItem& item = ReportSelections.GetSelectionItem(rtStartListByClubs, stage);
        EXPECT_TRUE(item.UserHasSetSelection) << stage;
        EXPECT_EQ(item.ListOfUncheckedIDs, QList<int>({ 2 })) << stage;
    }
    EXPECT_EQ(Captions(Load(rtStartListByClubs, 3)),
        QStringList({ "+Alpha OK", "+Gamma SK", "+No club/Individual", "-Beta IF" }));
    // Another list keeps its own memory.
    EXPECT_TRUE(Load(rtCompetitorsByClubs, 2).AllTicked());

    TListSelection courses = Load(rtCompetitorsByCourses, 1);
    courses.SetTicked(RowOf(courses, "No course"), false);
    courses.Remember(ReportSelections, rtCompetitorsByCourses, 1);
    EXPECT_EQ(
        ReportSelections.GetSelectionItem(rtCompetitorsByCourses, 1).ListOfUncheckedIDs, QList<int>({ 0 }));
    EXPECT_FALSE(ReportSelections.GetSelectionItem(rtCompetitorsByCourses, 2).UserHasSetSelection);
    EXPECT_TRUE(Load(rtCompetitorsByCourses, 2).AllTicked());
}

TEST_F(ListPanel, CheckAllAndInvert)
{
    TListSelection selection = Load(rtOneStageResults, 1);
    selection.CheckUncheckAll(); // all ticked: none
    EXPECT_EQ(selection.TickedCount(), 0);
    selection.SetTicked(0, true);
    selection.CheckUncheckAll(); // some ticked: all
    EXPECT_TRUE(selection.AllTicked());
    selection.SetTicked(1, false);
    selection.Invert();
    EXPECT_EQ(selection.TickedCount(), 1);
    EXPECT_TRUE(selection.IsTicked(1));
}

// The commands cover the twenty lists once; the overall results share the split button.
TEST(ListCommands, EveryListOnce)
{
    QList<int> types;
    for (const TListCommand& command : ListCommands())
        types << command.Type;
    types << OverallResultsType(true);
    std::sort(types.begin(), types.end());
    QList<int> all;
    for (int type = 0; type < rtNumReports; ++type)
        all << type;
    EXPECT_EQ(types, all);
    EXPECT_EQ(OverallResultsType(false), rtAllStagesResultsUnofficial);
    EXPECT_EQ(OverallResultsCaption(true), "Official results");
}

TEST(ListCommands, OptionsAndSortItems)
{
    CreatePredefinedReports();
    TReport& startList = *PredefinedReports[rtStartListByClubs];
    // Offered options are written; the others keep their value.
    SetListOption(startList, TListOption::AllStages, true);
    SetListOption(startList, TListOption::ShowVacants, true);
    EXPECT_TRUE(ListOptionValue(startList, TListOption::AllStages));
    EXPECT_FALSE(IsListOptionOffered(startList, TListOption::ShowVacants));
    EXPECT_FALSE(ListOptionValue(startList, TListOption::ShowVacants));
    SetShowFirstNRunners(startList, 3);
    EXPECT_EQ(startList.ShowFirstNRunners, 0);
    TReport& results = *PredefinedReports[rtOneStageResults];
    SetShowFirstNRunners(results, 3);
    EXPECT_EQ(results.ShowFirstNRunners, 3);
    SetShowFirstNRunners(results, 200000);
    EXPECT_EQ(results.ShowFirstNRunners, 100000);

    EXPECT_FALSE(StageChangeChangesList(startList));
    EXPECT_TRUE(StageChangeChangesList(*PredefinedReports[rtStartListByCourses]));

    struct Case
    {
        TReportType Type;
        QStringList Texts;
        int Selected;
    };
    const Case cases[] = {
        { rtStartListByClubs, { "ID", "Name", "Start number", "Class", "Start time" }, 4 },
        { rtCompetitorsByName, { "ID", "Name", "Start number", "Class" }, 1 },
        { rtOneStageResults, { "Results" }, 0 },
        { rtAllStagesResultsOfficial, { "Final results" }, 0 },
        { rtCompetitorsStatistics, {}, -1 },
    };
    for (const Case& c : cases) {
        const std::vector<TSortItem> items = SortItems(*PredefinedReports[c.Type]);
        QStringList texts;
        for (const TSortItem& item : items)
            texts << item.Text;
        EXPECT_EQ(texts, c.Texts) << int(c.Type);
        EXPECT_EQ(SelectedSortItem(items, *PredefinedReports[c.Type]), c.Selected) << int(c.Type);
    }
    FreePredefinedReports();
}
