// The catalogue of predefined lists, the column expansion and the selection memory.

#include "output/lists/PredefinedReportsHooks.h"
#include "output/lists/Report.h"
#include "shell/ProgramHooks.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Looks a column type up by its integer value in the names table, so the table's order has to
// follow the enumerators' order exactly; one entry out of place shifts every later name and makes
// the column strings below mismatch.
QString ColumnName(TReportColumnType aType)
{
    // Being static, the table is built once and shared by every call; the last name belongs to the
    // prize-giving reason column, the newest type the catalogue checks.
    static const char* const names[] = { "ID", "TotalCounter", "GroupCounter", "StartNumber", "FullName",
        "ChipNumber", "ClubLongName", "ClubShortName", "CountryLongName", "CountryShortName", "Category",
        "StartTimes", "OneStageResult", "ResultsPosition", "OneStageTimeBehind", "OneStageResultForAllStages",
        "AllStagesTime", "AllStagesTimeBehind", "AllStagesResultsPosition", "OneStagePosition",
        "CompetitorsInCategory", "VacantsInCategory", "CompetitorsAndVacantsInCategory",
        "CompetitorsInCourse", "VacantsInCourse", "CompetitorsAndVacantsInCourse", "Course",
        "CompetitorsInClub", "VacantsInClub", "CompetitorsAndVacantsInClub", "SplitTimes", "LegTime",
        "ControlCode", "TotalTime", "SplitTimePosition", "SplitTimeLegPosition", "SplitTimeTotalPosition",
        "CourseName", "StatisticsNumberCompetitors", "CourseResultsPosition", "TimeBehindForPrizeGiving" };
    // Every name is plain ASCII, so the Latin-1 conversion gives the same text as UTF-8 would.
    return QString::fromLatin1(names[aType]);
}

// "(Name)" for a hidden column, "Name!" for a bold one; the stage and split order when set.
QString Columns(const TReport& aReport)
{
    // Builds one word per column in the report's order, so the expected strings check both which
    // columns exist and where they sit.
    QStringList parts;
    for (const TReportColumn& column : aReport.Columns) {
        QString text = ColumnName(column.ColumnType);
        // A stage of -1 means the column is not tied to a stage and gets no suffix; an expanded
        // working copy sets it, as in "StartTimes@3".
        if (column.Stage != -1)
            text += QStringLiteral("@%1").arg(column.Stage);
        // A split order of 0 means the column is not one of the expanded split columns; the first
        // split column of an expanded copy reads "SplitTimes#1".
        if (column.SplitTimeOrder != 0)
            text += QStringLiteral("#%1").arg(column.SplitTimeOrder);
        // The bold mark is added after the stage and split suffixes, so a bold result of stage 2
        // reads "OneStageResult@2!".
        if (column.Bold)
            text += u'!';
        // The parentheses wrap the whole word, suffixes included, so a hidden club name column
        // reads "(ClubLongName)".
        parts << (column.Visible ? text : u'(' + text + u')');
    }
    return parts.join(u' ');
}

// Packs the eight window options of a report into one line, so a single string comparison covers
// every enabled flag and its starting value.
QString Options(const TReport& r)
{
    // Each option becomes "enabled/value" with 0 or 1 for each half; for example an option that is
    // offered but starts off reads "1/0".
    const auto cell = [](bool aEnabled, bool aValue) {
        return QStringLiteral("%1/%2").arg(int(aEnabled)).arg(int(aValue));
    };
    // The seventh field is just the enabled flag of the first-N-runners option, since its count is
    // checked on its own; the names line "1/0 1/0 0/0 0/0 0/0 1/1 0 1/0" therefore offers vacants
    // and name space off, first N not offered.
    return QStringList { cell(r.ShowVacantsEnabled, r.ShowVacantsValue),
        cell(r.LeaveSpaceForNameEnabled, r.LeaveSpaceForNameValue),
        cell(r.AllStagesEnabled, r.AllStagesValue), cell(r.ShowLinesEnabled, r.ShowLines),
        cell(r.SeparatePagesEnabled, r.SeparatePages), cell(r.ShowNCEnabled, r.ShowNC),
        QString::number(int(r.ShowFirstNRunnersEnabled)), cell(r.ShowOnlyRunningEnabled, r.ShowOnlyRunning) }
        .join(u' ');
}

// The run of competitor columns shared by most lists, with the ID and two name columns hidden; the
// expected column strings are built by adding counters and result columns around it.
const QString Base = QStringLiteral(
    "(ID) StartNumber ChipNumber FullName Category ClubShortName (ClubLongName) (CountryLongName) "
    "CountryShortName");
// The same run with the course name inserted after the class, used by the lists grouped by course.
const QString BaseWithCourse
    = QStringLiteral("(ID) StartNumber ChipNumber FullName Category CourseName ClubShortName (ClubLongName) "
                     "(CountryLongName) CountryShortName");
// The search text has a space on each side, so only the chip column between start number and name
// is wrapped; the parameter is taken by value, so Base itself stays unchanged.
QString ChipHidden(QString aBase)
{
    return aBase.replace(QStringLiteral(" ChipNumber "), QStringLiteral(" (ChipNumber) "));
}

// Every test gets a newly built catalogue and frees it afterwards, so the changes some tests make
// to predefined entries cannot reach the next test.
struct CatalogueFixture : ::testing::Test
{
    void SetUp() override { CreatePredefinedReports(); }
    void TearDown() override { FreePredefinedReports(); }
};

} // namespace

// Checks each predefined list against a full description: caption key, grouping, sorting, allowed
// sorts as one byte, option flags and columns.
TEST_F(CatalogueFixture, TheTwentyListsAsDefined)
{
    struct Entry
    {
        TReportType Type;
        const char* Caption;
        TGroupBy GroupBy;
        TSortBy SortBy;
        int Allowed;
        const char* Options;
        QString Columns;
    };
    const Entry entries[] = {
        { rtCompetitorsByName, "LISTS_REPORT_COMPETITORS_BY_NAME", gbNone, sbCompetitorName, 15,
            "1/0 1/0 0/0 0/0 0/0 1/1 0 1/0", "TotalCounter " + Base },
        { rtCompetitorsByClubs, "LISTS_REPORT_COMPETITORS_BY_CLUBS", gbClub, sbCompetitorName, 15,
            "0/0 0/0 0/0 1/1 1/0 1/1 0 1/0", "GroupCounter TotalCounter " + Base },
        { rtCompetitorsByClasses, "LISTS_REPORT_COMPETITORS_BY_CLASSES", gbClass, sbCompetitorName, 15,
            "1/1 1/1 0/0 1/1 1/0 1/1 0 1/0", "GroupCounter " + Base },
        { rtStartListByTime, "LISTS_REPORT_START_LIST_BY_TIME", gbNone, sbStartTime, 31,
            "1/0 1/0 1/0 1/1 0/0 1/1 0 1/0", "TotalCounter " + Base + " StartTimes" },
        { rtStartListByClubs, "LISTS_REPORT_START_LIST_BY_CLUBS", gbClub, sbStartTime, 31,
            "0/0 0/0 1/0 1/1 1/0 1/1 0 1/0", "GroupCounter " + Base + " StartTimes" },
        { rtStartListByClasses, "LISTS_REPORT_START_LIST_BY_CLASSES", gbClass, sbStartTime, 31,
            "1/0 1/0 1/0 1/1 1/0 1/1 0 1/0", "GroupCounter " + Base + " StartTimes" },
        { rtOneStageResults, "LISTS_REPORT_ONE_STAGE_RESULTS", gbClass, sbOneStageResults, 32,
            "0/0 0/0 0/0 1/1 1/0 1/0 1 1/0",
            "ResultsPosition " + ChipHidden(Base) + " OneStageResult OneStageTimeBehind" },
        { rtAllStagesResultsUnofficial, "LISTS_REPORT_MULTIPLE_STAGE_RESULTS", gbClass, sbFinalResults, 64,
            "0/0 0/0 0/0 1/1 1/0 0/0 1 1/0",
            "AllStagesResultsPosition " + ChipHidden(Base)
                + " OneStageResultForAllStages AllStagesTime AllStagesTimeBehind" },
        { rtNumberOfCompetitorsInCategories, "LISTS_REPORT_COMPETITORS_IN_CATEGORIES", gbNone,
            sbCompetitorName, 0, "0/0 0/0 0/0 0/1 0/0 1/1 0 1/1",
            "TotalCounter Category CompetitorsInCategory VacantsInCategory CompetitorsAndVacantsInCategory" },
        { rtNumberOfCompetitorsInCourses, "LISTS_REPORT_COMPETITORS_IN_COURSES", gbNone, sbCompetitorName, 0,
            "0/0 0/0 0/0 0/1 0/0 1/1 0 1/1",
            "TotalCounter Course CompetitorsInCourse VacantsInCourse CompetitorsAndVacantsInCourse" },
        { rtNumberOfCompetitorsInClubs, "LISTS_REPORT_COMPETITORS_IN_CLUBS", gbNone, sbCompetitorName, 0,
            "0/0 0/0 0/0 0/1 0/0 1/1 0 1/0",
            "TotalCounter ClubLongName CompetitorsInClub VacantsInClub CompetitorsAndVacantsInClub" },
        { rtSplitTimes, "LISTS_REPORT_SPLIT_TIMES", gbClass, sbOneStageResults, 32,
            "0/0 0/0 0/0 1/1 1/0 1/0 1 1/0",
            "ResultsPosition StartNumber FullName OneStageResult! SplitTimes" },
        { rtOneStageCourseResults, "LISTS_REPORT_ONE_STAGE_COURSE_RESULTS", gbCourse, sbOneStageResults, 32,
            "0/0 0/0 0/0 1/1 1/0 1/0 1 1/0",
            "CourseResultsPosition " + ChipHidden(BaseWithCourse) + " OneStageResult OneStageTimeBehind" },
        { rtCompetitorsByCourses, "LISTS_REPORT_COMPETITORS_BY_COURSES", gbCourse, sbCompetitorName, 15,
            "1/1 1/1 0/0 1/1 1/0 1/1 0 1/0", "GroupCounter " + BaseWithCourse },
        { rtStartListByCourses, "LISTS_REPORT_START_LIST_BY_COURSES", gbCourse, sbStartTime, 31,
            "1/0 1/0 1/0 1/1 1/0 1/1 0 1/0", "GroupCounter " + BaseWithCourse + " StartTimes" },
        { rtSplitTimesByCourses, "LISTS_REPORT_SPLIT_TIMES_BY_COURSES", gbCourse, sbOneStageResults, 32,
            "0/0 0/0 0/0 1/1 1/0 1/0 1 1/0",
            "CourseResultsPosition StartNumber FullName Category OneStageResult! SplitTimes" },
        { rtMissingRunners, "LISTS_REPORT_MISSING_COMPETITORS", gbNone, sbCompetitorName, 31,
            "0/0 0/0 0/0 0/0 0/0 0/1 0 0/0", "TotalCounter " + Base + " StartTimes" },
        { rtCompetitorsStatistics, "LISTS_REPORT_COMPETITORS_STATISTICS", gbNone, sbCompetitorName, 0,
            "0/0 0/0 0/0 0/1 0/0 0/1 0 0/0", "StatisticsNumberCompetitors StatisticsNumberCompetitors" },
        { rtAllStagesResultsOfficial, "LISTS_REPORT_MULTIPLE_STAGE_RESULTS", gbClass, sbFinalResults, 64,
            "0/0 0/0 0/0 1/1 1/0 0/0 1 1/0",
            "AllStagesResultsPosition " + ChipHidden(Base)
                + " OneStageResultForAllStages AllStagesTime AllStagesTimeBehind" },
        { rtPrizeGivingCeremony, "LISTS_REPORT_PRIZE_GIVING_CEREMONY_CHECK", gbClass, sbFinalResults, 64,
            "0/0 0/0 0/0 1/1 1/0 0/0 1 1/0", ChipHidden(Base) + " TimeBehindForPrizeGiving" },
    };
    // Stops before the loop when a report type lacks an entry, so a new type cannot pass without
    // being described here.
    ASSERT_EQ(std::size(entries), std::size_t(rtNumReports));
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.Caption);
        // The catalogue holds owning pointers; the test only reads through the raw pointer and
        // never frees it.
        const TReport* r = PredefinedReports[e.Type].get();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->ReportType, e.Type);
        EXPECT_EQ(r->Caption, QLatin1String(e.Caption));
        EXPECT_EQ(r->GroupBy, e.GroupBy);
        EXPECT_EQ(r->SortBy, e.SortBy);
        EXPECT_EQ(r->AllowedSort.ToByte(), e.Allowed);
        EXPECT_EQ(Options(*r), QLatin1String(e.Options));
        EXPECT_EQ(Columns(*r), e.Columns);
        // The predefined entries all start with no first-N limit, ten splits per line and split
        // positions shown; the options window changes these later.
        EXPECT_EQ(r->ShowFirstNRunners, 0);
        EXPECT_EQ(r->NumSplitTimesPerLine, 10);
        EXPECT_TRUE(r->ShowSplitTimePositions);
        // Stages and split orders are filled in only by a working copy, so no predefined column
        // carries them.
        for (const TReportColumn& column : r->Columns) {
            EXPECT_FALSE(column.AllStages);
            EXPECT_EQ(column.SplitTimeOrder, 0);
        }
    }
    // The catalogue has a slot at the index one past the last type, and it stays empty.
    EXPECT_EQ(PredefinedReports[rtNumReports], nullptr);
    // The statistics columns are told apart by title.
    EXPECT_EQ(PredefinedReports[rtCompetitorsStatistics]->Columns[0].Caption,
        "LIST_COLUMN_NUM_TYPE_OF_COMPETITORS");
    // Both statistics columns have the same type, so their captions are the only thing that tells
    // them apart.
    EXPECT_EQ(PredefinedReports[rtCompetitorsStatistics]->Columns[1].Caption, "LIST_COLUMN_NUM_COMPETITORS");
    // The club count shows the long club name.
    EXPECT_TRUE(PredefinedReports[rtNumberOfCompetitorsInClubs]->Columns[1].Visible);
}

// Checks, for every column type listed, each column of that type in every predefined list: its
// caption key, its alignment and the English text the key translates to.
TEST_F(CatalogueFixture, ColumnTitlesAndAlignmentsByType)
{
    struct Look
    {
        TReportColumnType Type;
        const char* Caption;
        TAlignment Alignment;
        const char* English;
    };
    const Look looks[] = {
        { rcTotalCounter, "LIST_COLUMN_TOTAL_COUNTER", TAlignment::taRightJustify, "No." },
        { rcGroupCounter, "LIST_COLUMN_GROUP_COUNTER", TAlignment::taRightJustify, "No." },
        { rcID, "LIST_COLUMN_ID", TAlignment::taRightJustify, "ID" },
        { rcStartNumber, "LIST_COLUMN_START_NUMBER", TAlignment::taRightJustify, "St. No." },
        { rcChipNumber, "LIST_COLUMN_CHIP_NUMBER", TAlignment::taRightJustify, "Chip No." },
        { rcFullName, "LIST_COLUMN_FULL_NAME", TAlignment::taLeftJustify, "Name" },
        { rcCategory, "LIST_COLUMN_CATEGORY", TAlignment::taLeftJustify, "Class" },
        { rcCourseName, "LIST_COLUMN_COURSE_NAME", TAlignment::taLeftJustify, "Course" },
        { rcClubShortName, "LIST_COLUMN_CLUB_SHORT_NAME", TAlignment::taLeftJustify, "Club" },
        { rcClubLongName, "LIST_COLUMN_CLUB_LONG_NAME", TAlignment::taLeftJustify, "Club" },
        { rcCountryLongName, "LIST_COLUMN_COUNTRY_LONG_NAME", TAlignment::taLeftJustify, "Country" },
        { rcCountryShortName, "LIST_COLUMN_COUNTRY_SHORT_NAME", TAlignment::taLeftJustify, "Country" },
        { rcStartTimes, "LIST_COLUMN_START_TIME", TAlignment::taRightJustify, "Start" },
        { rcResultsPosition, "LIST_COLUMN_RESULTS_POSITION", TAlignment::taRightJustify, "Pos." },
        { rcCourseResultsPosition, "LIST_COLUMN_RESULTS_POSITION", TAlignment::taRightJustify, "Pos." },
        { rcAllStagesResultsPosition, "LIST_COLUMN_RESULTS_POSITION", TAlignment::taRightJustify, "Pos." },
        { rcOneStageResult, "LIST_COLUMN_FINISH_TIME", TAlignment::taRightJustify, "Time" },
        { rcOneStageResultForAllStages, "LIST_COLUMN_FINISH_TIME", TAlignment::taRightJustify, "Time" },
        { rcOneStageTimeBehindFirstRunner, "LIST_COLUMN_TIME_BEHIND_FIRST_RUNNER", TAlignment::taRightJustify,
            "Time+" },
        { rcAllStagesTime, "LIST_COLUMN_ALL_STAGES_TIME", TAlignment::taRightJustify, "Time" },
        { rcAllStagesTimeBehindFirstRunner, "LIST_COLUMN_TIME_BEHIND_FIRST_RUNNER_ALL_STAGES",
            TAlignment::taRightJustify, "Time+" },
        { rcNumberOfCompetitorsInCategory, "LIST_COLUMN_NUM_COMPETITORS", TAlignment::taRightJustify,
            "Competitors" },
        { rcNumberOfVacantsInCourse, "LIST_COLUMN_NUM_VACANTS", TAlignment::taRightJustify, "Vacants" },
        { rcNumberOfCompetitorsAndVacantsInClub, "LIST_COLUMN_NUM_COMPETITORS_AND_VACANTS",
            TAlignment::taRightJustify, "Total" },
        { rcCourse, "LIST_COLUMN_COURSE", TAlignment::taLeftJustify, "Course" },
        { rcSplitTimes, "", TAlignment::taRightJustify, "" },
        { rcTimeBehindForPrizeGiving, "LIST_COLUMN_REASON", TAlignment::taLeftJustify, "Reason" },
    };
    // Counts every column that was checked; without the lower bound below, a lookup that found no
    // columns at all would pass silently.
    int seen = 0;
    for (const Look& look : looks)
        for (const auto& report : PredefinedReports) {
            // Skips empty slots, such as the one past the last report type.
            if (!report)
                continue;
            for (const TReportColumn& column : report->Columns) {
                if (column.ColumnType != look.Type)
                    continue;
                SCOPED_TRACE(ColumnName(look.Type).toStdString());
                EXPECT_EQ(column.Caption, QLatin1String(look.Caption));
                EXPECT_EQ(column.Alignment, look.Alignment);
                // The caption is stored as a key and only turned into English by the translation
                // lookup, so the key and the text are both pinned.
                EXPECT_EQ(TranslatedListText(column.Caption), QLatin1String(look.English));
                ++seen;
            }
        }
    EXPECT_GT(seen, 100);
    // A report caption keeps its placeholders after translation, to be filled with the stage
    // later.
    EXPECT_EQ(TranslatedListText(QStringLiteral("LISTS_REPORT_START_LIST_BY_COURSES")),
        "Start list by courses (stage%d%s)");
}

// Checks how a working copy expands the columns of a predefined list for one stage or for all
// stages, and which settings it keeps.
TEST_F(CatalogueFixture, ColumnExpansionForAStage)
{
    struct Case
    {
        const char* Name;
        TReportType Type;
        int Stage;
        bool AllStages;
        bool Positions;
        QString Expected;
    };
    // The split list grows into ten split columns, one per split on a line, each followed by its
    // position column when positions are on; the overall results add a result and a position
    // column for each stage up to the chosen one.
    const Case cases[] = {
        { "split times with positions", rtSplitTimes, 1, false, true,
            "ResultsPosition StartNumber FullName OneStageResult@1! SplitTimes#1 SplitTimePosition#1 "
            "SplitTimes#2 "
            "SplitTimePosition#2 SplitTimes#3 SplitTimePosition#3 SplitTimes#4 SplitTimePosition#4 "
            "SplitTimes#5 "
            "SplitTimePosition#5 SplitTimes#6 SplitTimePosition#6 SplitTimes#7 SplitTimePosition#7 "
            "SplitTimes#8 "
            "SplitTimePosition#8 SplitTimes#9 SplitTimePosition#9 SplitTimes#10 SplitTimePosition#10" },
        { "split times without positions", rtSplitTimes, 2, false, false,
            "ResultsPosition StartNumber FullName OneStageResult@2! SplitTimes#1 SplitTimes#2 SplitTimes#3 "
            "SplitTimes#4 SplitTimes#5 SplitTimes#6 SplitTimes#7 SplitTimes#8 SplitTimes#9 SplitTimes#10" },
        { "start list of one stage", rtStartListByTime, 3, false, true,
            "TotalCounter " + Base + " StartTimes@3" },
        { "start list of all stages", rtStartListByTime, 3, true, true,
            "TotalCounter " + Base + " StartTimes@1 StartTimes@2 StartTimes@3" },
        { "overall results after stage 2", rtAllStagesResultsOfficial, 2, false, true,
            "AllStagesResultsPosition " + ChipHidden(Base)
                + " OneStageResult@1 OneStagePosition@1 OneStageResult@2 OneStagePosition@2 AllStagesTime "
                  "AllStagesTimeBehind" },
        { "one-stage results", rtOneStageResults, 4, true, true,
            "ResultsPosition " + ChipHidden(Base) + " OneStageResult@4 OneStageTimeBehind" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TReport& source = *PredefinedReports[c.Type];
        // The flag is set on the predefined entry because the expansion reads it from the source;
        // the first two cases differ only in this flag.
        source.ShowSplitTimePositions = c.Positions;
        const TReport copy = TReport::WorkingCopy(source, c.Stage, c.AllStages);
        EXPECT_EQ(Columns(copy), c.Expected);
        EXPECT_EQ(copy.ReportType, c.Type);
        EXPECT_EQ(Options(copy), Options(source));
        EXPECT_EQ(copy.Caption, source.Caption);
        // Even with the source flag off, as in the second case, the copy's own flag is on.
        EXPECT_TRUE(copy.ShowSplitTimePositions); // a working copy keeps its own
    }

    // A stage position column has no title and is left-aligned.
    const TReport overall = TReport::WorkingCopy(*PredefinedReports[rtAllStagesResultsOfficial], 1, false);
    // Index 11 in the copy for stage 1: the position column at 0, the nine base columns at 1 to 9,
    // the stage-1 result at 10, so the stage-1 position comes next.
    const TReportColumn& position = overall.Columns[11];
    EXPECT_EQ(position.ColumnType, rcOneStagePosition);
    EXPECT_TRUE(position.Caption.isEmpty());
    EXPECT_EQ(position.Alignment, TAlignment::taLeftJustify);

    // The options chosen in the window reach the copy; a copy over an old copy replaces its columns.
    TReport& results = *PredefinedReports[rtOneStageResults];
    results.ShowFirstNRunners = 3;
    results.SortBy = sbID;
    TReport copy = TReport::WorkingCopy(*PredefinedReports[rtSplitTimes], 1, false);
    // Takes the options and the columns of the one-stage results, expanded for stage 2, into an
    // existing copy of the split list; the old split columns do not survive, yet the report type
    // stays that of the split list.
    copy.AssignWithColumnsConvert(results, 2, false);
    EXPECT_EQ(copy.ReportType, rtSplitTimes);
    EXPECT_EQ(copy.ShowFirstNRunners, 3);
    EXPECT_EQ(copy.SortBy, sbID);
    EXPECT_EQ(Columns(copy), "ResultsPosition " + ChipHidden(Base) + " OneStageResult@2 OneStageTimeBehind");
}

TEST_F(CatalogueFixture, CreatingAgainGivesFreshEntries)
{
    PredefinedReports[rtOneStageResults]->ShowFirstNRunners = 5;
    // Creating while entries already exist replaces them with fresh defaults, so the first-N value
    // of 5 set just before is gone.
    CreatePredefinedReports();
    EXPECT_EQ(PredefinedReports[rtOneStageResults]->ShowFirstNRunners, 0);
    FreePredefinedReports();
    // Freeing empties every slot, the spare one past the last type included.
    for (const auto& slot : PredefinedReports)
        EXPECT_EQ(slot, nullptr);
}

// Checks copying a selection to every stage, resetting, and the range of stages the manager
// accepts.
TEST(ReportSelections, CopyToOtherStagesAndReset)
{
    TReportSelectionManager manager;
    // The list of IDs handed out is the item's selected-ID list, as the check in the stage loop
    // shows, and can be written through the returned reference.
    manager.GetListOfIDs(rtStartListByClubs, 2) = { 0, 7, 3 };
    manager.GetSelectionItem(rtStartListByClubs, 2).ListOfUncheckedIDs = { 5 };
    manager.GetSelectionItem(rtStartListByClubs, 2).UserHasSetSelection = true;
    // Stage 5 gets its own values first to show that the copy overwrites them with those of stage
    // 2.
    manager.GetListOfIDs(rtStartListByClubs, 5) = { 99 };
    manager.GetSelectionItem(rtStartListByClubs, 5).ListOfUncheckedIDs = { 7 };
    manager.CopyListOfIDsToAllOtherStages(rtStartListByClubs, 2);
    for (int stage = 1; stage <= 10; ++stage) {
        const TReportSelectionItem& item = manager.GetSelectionItem(rtStartListByClubs, stage);
        EXPECT_EQ(item.ListOfSelectedIDs, QList<int>({ 0, 7, 3 })) << stage;
        EXPECT_EQ(item.ListOfUncheckedIDs, QList<int>({ 5 })) << stage;
        EXPECT_TRUE(item.UserHasSetSelection) << stage;
        // Only the unticked group is out; a group never seen (42) is in.
        EXPECT_TRUE(item.IsSelected(7) && item.IsSelected(42) && !item.IsSelected(5)) << stage;
    }
    // The copy touches only the report type it was asked for; the other types stay empty.
    EXPECT_TRUE(manager.GetListOfIDs(rtStartListByClasses, 1).isEmpty());

    // The manager also has a slot one past the last report type, and the reset clears it as well,
    // which is why the loop below runs up to and including that index.
    manager.GetSelectionItem(rtNumReports, 10).UserHasSetSelection = true;
    manager.GetListOfIDs(rtNumReports, 10) = { 1 };
    manager.GetSelectionItem(rtNumReports, 10).ListOfUncheckedIDs = { 2 };
    manager.Reset();
    for (int type = 0; type <= rtNumReports; ++type)
        for (int stage = 1; stage <= 10; ++stage) {
            const TReportSelectionItem& item = manager.GetSelectionItem(TReportType(type), stage);
            EXPECT_FALSE(item.UserHasSetSelection);
            EXPECT_TRUE(item.ListOfSelectedIDs.isEmpty());
            EXPECT_TRUE(item.ListOfUncheckedIDs.isEmpty());
            // After the reset no item has an unticked group, so any ID counts as selected.
            EXPECT_TRUE(item.IsSelected(2));
        }

    // Stages are numbered 1 to 10; stage 0 and stage 11 both throw rather than give an item.
    EXPECT_THROW(manager.GetSelectionItem(rtOneStageResults, 0), std::out_of_range);
    EXPECT_THROW(manager.GetSelectionItem(rtOneStageResults, 11), std::out_of_range);
}

// The main window's steps: the catalogue for its life, and selections forgotten after a competition
// is created or selected.
TEST(ReportSelections, MainWindowSteps)
{
    // The hooks are the steps the main window runs: building the catalogue, forgetting selections
    // and freeing the catalogue.
    TProgramHooks hooks;
    SetPredefinedReportsHooks(hooks);
    RunProgramHook(hooks.CreatePredefinedReports);
    ASSERT_NE(PredefinedReports[rtCompetitorsByName], nullptr);
    // The selection is written into the program-wide manager, the one the reset hook has to clear.
    ReportSelections.GetListOfIDs(rtCompetitorsByClubs, 1) = { 4 };
    ReportSelections.GetSelectionItem(rtCompetitorsByClubs, 1).UserHasSetSelection = true;
    // Resetting clears the flag and the remembered IDs but leaves the catalogue built, as the free
    // step below still finds it.
    RunProgramHook(hooks.ResetReportSelections);
    EXPECT_FALSE(ReportSelections.GetSelectionItem(rtCompetitorsByClubs, 1).UserHasSetSelection);
    EXPECT_TRUE(ReportSelections.GetListOfIDs(rtCompetitorsByClubs, 1).isEmpty());
    // After this step every later lookup in the catalogue finds an empty slot until it is built
    // again.
    RunProgramHook(hooks.FreePredefinedReports);
    EXPECT_EQ(PredefinedReports[rtCompetitorsByName], nullptr);
}
