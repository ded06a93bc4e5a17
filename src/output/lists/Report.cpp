/*
 * Builds the catalogue of predefined lists and holds the global memory of their selections.
 * MakeEntry builds one TReport per list type from three tables: a caption, grouping and sort
 * table, an options table and a column layout. ColumnLook gives each column type its title key and
 * alignment, and CreatePredefinedReports stores the resulting reports in PredefinedReports.
 * TReport::WorkingCopy turns a catalogue entry into the form a list is generated from, expanding
 * the split-time, start-time and all-stages result columns for the chosen stage. ListTextDefault
 * and TranslatedListText resolve title keys to translations or English defaults.
 * TReportSelectionManager keeps one selection item per list type and stage.
 */
#include "output/lists/Report.h"

#include "core/base/Translations.h"

#include <QHash>
#include <stdexcept>

// One slot per list type plus one more; CreatePredefinedReports fills slots 0 to rtNumReports - 1
// and leaves the last slot empty.
std::array<std::unique_ptr<TReport>, rtNumReports + 1> PredefinedReports;
// The selection memory shared by the lists; its Reset is the step the hooks hand to the program.
TReportSelectionManager ReportSelections;

namespace {

// Title key and alignment of each column type (the same in every list that uses the type).
struct TColumnLook
{
    // A translation key, not the shown text; an empty key gives the column no title (see
    // TranslatedListText).
    const char* Caption;
    TAlignment Alignment;
};

// Types that are not listed, such as rcSplitTimePosition and rcOneStagePosition, fall to the
// default: no title key and left-justified.
TColumnLook ColumnLook(TReportColumnType aType)
{
    switch (aType) {
    case rcTotalCounter:
        return { "LIST_COLUMN_TOTAL_COUNTER", TAlignment::taRightJustify };
    case rcGroupCounter:
        return { "LIST_COLUMN_GROUP_COUNTER", TAlignment::taRightJustify };
    case rcID:
        return { "LIST_COLUMN_ID", TAlignment::taRightJustify };
    case rcStartNumber:
        return { "LIST_COLUMN_START_NUMBER", TAlignment::taRightJustify };
    case rcChipNumber:
        return { "LIST_COLUMN_CHIP_NUMBER", TAlignment::taRightJustify };
    case rcFullName:
        return { "LIST_COLUMN_FULL_NAME", TAlignment::taLeftJustify };
    case rcCategory:
        return { "LIST_COLUMN_CATEGORY", TAlignment::taLeftJustify };
    case rcCourseName:
        return { "LIST_COLUMN_COURSE_NAME", TAlignment::taLeftJustify };
    case rcClubShortName:
        return { "LIST_COLUMN_CLUB_SHORT_NAME", TAlignment::taLeftJustify };
    case rcClubLongName:
        return { "LIST_COLUMN_CLUB_LONG_NAME", TAlignment::taLeftJustify };
    case rcCountryLongName:
        return { "LIST_COLUMN_COUNTRY_LONG_NAME", TAlignment::taLeftJustify };
    case rcCountryShortName:
        return { "LIST_COLUMN_COUNTRY_SHORT_NAME", TAlignment::taLeftJustify };
    case rcStartTimes:
        return { "LIST_COLUMN_START_TIME", TAlignment::taRightJustify };
    case rcResultsPosition:
    case rcCourseResultsPosition:
    case rcAllStagesResultsPosition:
        // The three position types share one title key and are told apart only by their type.
        return { "LIST_COLUMN_RESULTS_POSITION", TAlignment::taRightJustify };
    case rcOneStageResult:
    case rcOneStageResultForAllStages:
        return { "LIST_COLUMN_FINISH_TIME", TAlignment::taRightJustify };
    case rcOneStageTimeBehindFirstRunner:
        return { "LIST_COLUMN_TIME_BEHIND_FIRST_RUNNER", TAlignment::taRightJustify };
    case rcAllStagesTime:
        return { "LIST_COLUMN_ALL_STAGES_TIME", TAlignment::taRightJustify };
    case rcAllStagesTimeBehindFirstRunner:
        return { "LIST_COLUMN_TIME_BEHIND_FIRST_RUNNER_ALL_STAGES", TAlignment::taRightJustify };
    case rcNumberOfCompetitorsInCategory:
    case rcNumberOfCompetitorsInCourse:
    case rcNumberOfCompetitorsInClub:
        return { "LIST_COLUMN_NUM_COMPETITORS", TAlignment::taRightJustify };
    case rcNumberOfVacantsInCategory:
    case rcNumberOfVacantsInCourse:
    case rcNumberOfVacantsInClub:
        return { "LIST_COLUMN_NUM_VACANTS", TAlignment::taRightJustify };
    case rcNumberOfCompetitorsAndVacantsInCategory:
    case rcNumberOfCompetitorsAndVacantsInCourse:
    case rcNumberOfCompetitorsAndVacantsInClub:
        return { "LIST_COLUMN_NUM_COMPETITORS_AND_VACANTS", TAlignment::taRightJustify };
    case rcCourse:
        return { "LIST_COLUMN_COURSE", TAlignment::taLeftJustify };
    case rcSplitTimes:
        // Split-time columns carry no title key of their own.
        return { "", TAlignment::taRightJustify };
    case rcTimeBehindForPrizeGiving:
        return { "LIST_COLUMN_REASON", TAlignment::taLeftJustify };
    case rcStatisticsNumberCompetitors:
        return { "LIST_COLUMN_NUM_COMPETITORS", TAlignment::taRightJustify };
    default:
        return { "", TAlignment::taLeftJustify };
    }
}

// Gives a column its type's look, with all stages off and stage -1; WorkingCopy later sets the
// stage for the per-stage columns.
TReportColumn Column(TReportColumnType aType, bool aVisible = true, bool aBold = false)
{
    const TColumnLook look = ColumnLook(aType);
    return TReportColumn::Create(
        aType, aVisible, look.Alignment, QString::fromLatin1(look.Caption), false, -1, aBold);
}

// The nine columns most lists start from; with a course name after the class, and the chip
// number shown or hidden.
void AddBase(TReport& aReport, bool aWithCourse, bool aChipVisible)
{
    // This is the order the columns take in the list; the ID, the club's long name and the
    // country's long name start hidden.
    aReport.AddColumn(Column(rcID, false));
    aReport.AddColumn(Column(rcStartNumber));
    aReport.AddColumn(Column(rcChipNumber, aChipVisible));
    aReport.AddColumn(Column(rcFullName));
    aReport.AddColumn(Column(rcCategory));
    if (aWithCourse)
        aReport.AddColumn(Column(rcCourseName));
    aReport.AddColumn(Column(rcClubShortName));
    aReport.AddColumn(Column(rcClubLongName, false));
    aReport.AddColumn(Column(rcCountryLongName, false));
    aReport.AddColumn(Column(rcCountryShortName));
}

// One cell of the options table: offered flag and value.
struct TOption
{
    bool Enabled;
    bool Value;
};

struct TOptions
{
    // The members are declared in the order of the braced values in MakeEntry's option table, so
    // moving one member shifts every option.
    TOption Vacants, LeaveSpace, AllStages, Lines, SeparatePages, NC;
    // This only says whether the first-N option is offered; SetOptions always starts its count at
    // 0.
    bool FirstN;
    TOption Running;
};

// Copies each option's offered flag and value onto the report's paired fields.
void SetOptions(TReport& aReport, const TOptions& aOptions)
{
    aReport.ShowVacantsEnabled = aOptions.Vacants.Enabled;
    aReport.ShowVacantsValue = aOptions.Vacants.Value;
    aReport.LeaveSpaceForNameEnabled = aOptions.LeaveSpace.Enabled;
    aReport.LeaveSpaceForNameValue = aOptions.LeaveSpace.Value;
    aReport.AllStagesEnabled = aOptions.AllStages.Enabled;
    aReport.AllStagesValue = aOptions.AllStages.Value;
    aReport.ShowLinesEnabled = aOptions.Lines.Enabled;
    aReport.ShowLines = aOptions.Lines.Value;
    aReport.SeparatePagesEnabled = aOptions.SeparatePages.Enabled;
    aReport.SeparatePages = aOptions.SeparatePages.Value;
    aReport.ShowNCEnabled = aOptions.NC.Enabled;
    aReport.ShowNC = aOptions.NC.Value;
    aReport.ShowFirstNRunnersEnabled = aOptions.FirstN;
    aReport.ShowFirstNRunners = 0;
    aReport.ShowOnlyRunningEnabled = aOptions.Running.Enabled;
    aReport.ShowOnlyRunning = aOptions.Running.Value;
}

// The sorts offered by the competitor lists; the start lists also offer the start time.
const TSortBySet SortsOfCompetitorLists { sbID, sbCompetitorName, sbStartNumber, sbCategory };
const TSortBySet SortsOfStartLists { sbID, sbCompetitorName, sbStartNumber, sbCategory, sbStartTime };

std::unique_ptr<TReport> MakeEntry(TReportType aType)
{
    struct TEntry
    {
        const char* Caption;
        TGroupBy GroupBy;
        TSortBy SortBy;
        TSortBySet Allowed;
    };
    // Indexed by TReportType, so the rows must stay in the enum's order, one row for each type
    // below rtNumReports; an empty set of allowed sorts offers no choice of sort.
    static const TEntry entries[rtNumReports] = {
        { "LISTS_REPORT_COMPETITORS_BY_NAME", gbNone, sbCompetitorName, SortsOfCompetitorLists },
        { "LISTS_REPORT_COMPETITORS_BY_CLUBS", gbClub, sbCompetitorName, SortsOfCompetitorLists },
        { "LISTS_REPORT_COMPETITORS_BY_CLASSES", gbClass, sbCompetitorName, SortsOfCompetitorLists },
        { "LISTS_REPORT_START_LIST_BY_TIME", gbNone, sbStartTime, SortsOfStartLists },
        { "LISTS_REPORT_START_LIST_BY_CLUBS", gbClub, sbStartTime, SortsOfStartLists },
        { "LISTS_REPORT_START_LIST_BY_CLASSES", gbClass, sbStartTime, SortsOfStartLists },
        { "LISTS_REPORT_ONE_STAGE_RESULTS", gbClass, sbOneStageResults, { sbOneStageResults } },
        { "LISTS_REPORT_MULTIPLE_STAGE_RESULTS", gbClass, sbFinalResults, { sbFinalResults } },
        { "LISTS_REPORT_COMPETITORS_IN_CATEGORIES", gbNone, sbCompetitorName, {} },
        { "LISTS_REPORT_COMPETITORS_IN_COURSES", gbNone, sbCompetitorName, {} },
        { "LISTS_REPORT_COMPETITORS_IN_CLUBS", gbNone, sbCompetitorName, {} },
        { "LISTS_REPORT_SPLIT_TIMES", gbClass, sbOneStageResults, { sbOneStageResults } },
        { "LISTS_REPORT_ONE_STAGE_COURSE_RESULTS", gbCourse, sbOneStageResults, { sbOneStageResults } },
        { "LISTS_REPORT_COMPETITORS_BY_COURSES", gbCourse, sbCompetitorName, SortsOfCompetitorLists },
        { "LISTS_REPORT_START_LIST_BY_COURSES", gbCourse, sbStartTime, SortsOfStartLists },
        { "LISTS_REPORT_SPLIT_TIMES_BY_COURSES", gbCourse, sbOneStageResults, { sbOneStageResults } },
        { "LISTS_REPORT_MISSING_COMPETITORS", gbNone, sbCompetitorName, SortsOfStartLists },
        { "LISTS_REPORT_COMPETITORS_STATISTICS", gbNone, sbCompetitorName, {} },
        { "LISTS_REPORT_MULTIPLE_STAGE_RESULTS", gbClass, sbFinalResults, { sbFinalResults } },
        { "LISTS_REPORT_PRIZE_GIVING_CEREMONY_CHECK", gbClass, sbFinalResults, { sbFinalResults } },
    };
    // aType must be below rtNumReports, because the table has no row for rtNumReports itself.
    const TEntry& entry = entries[aType];
    auto report = std::make_unique<TReport>(aType, QString::fromLatin1(entry.Caption));
    report->GroupBy = entry.GroupBy;
    report->SortBy = entry.SortBy;
    report->AllowedSort = entry.Allowed;

    // Offered flag / value of: vacants, leave space, all stages, lines, separate pages, NC, first N,
    // running.
    switch (aType) {
    case rtCompetitorsByName:
        // Each pair is { offered, value }: here NC is { 1, 1 }, offered and on, while all stages
        // is { 0, 0 }, neither offered nor on.
        SetOptions(*report, { { 1, 0 }, { 1, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 1, 1 }, false, { 1, 0 } });
        break;
    case rtCompetitorsByClubs:
        SetOptions(*report, { { 0, 0 }, { 0, 0 }, { 0, 0 }, { 1, 1 }, { 1, 0 }, { 1, 1 }, false, { 1, 0 } });
        break;
    case rtCompetitorsByClasses:
    case rtCompetitorsByCourses:
        SetOptions(*report, { { 1, 1 }, { 1, 1 }, { 0, 0 }, { 1, 1 }, { 1, 0 }, { 1, 1 }, false, { 1, 0 } });
        break;
    case rtStartListByTime:
        SetOptions(*report, { { 1, 0 }, { 1, 0 }, { 1, 0 }, { 1, 1 }, { 0, 0 }, { 1, 1 }, false, { 1, 0 } });
        break;
    case rtStartListByClubs:
        SetOptions(*report, { { 0, 0 }, { 0, 0 }, { 1, 0 }, { 1, 1 }, { 1, 0 }, { 1, 1 }, false, { 1, 0 } });
        break;
    case rtStartListByClasses:
    case rtStartListByCourses:
        SetOptions(*report, { { 1, 0 }, { 1, 0 }, { 1, 0 }, { 1, 1 }, { 1, 0 }, { 1, 1 }, false, { 1, 0 } });
        break;
    case rtOneStageResults:
    case rtSplitTimes:
    case rtOneStageCourseResults:
    case rtSplitTimesByCourses:
        SetOptions(*report, { { 0, 0 }, { 0, 0 }, { 0, 0 }, { 1, 1 }, { 1, 0 }, { 1, 0 }, true, { 1, 0 } });
        break;
    case rtAllStagesResultsUnofficial:
    case rtAllStagesResultsOfficial:
    case rtPrizeGivingCeremony:
        SetOptions(*report, { { 0, 0 }, { 0, 0 }, { 0, 0 }, { 1, 1 }, { 1, 0 }, { 0, 0 }, true, { 1, 0 } });
        break;
    case rtNumberOfCompetitorsInCategories:
    case rtNumberOfCompetitorsInCourses:
        // Lines is { 0, 1 } here: not offered to the user, but on.
        SetOptions(*report, { { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 1 }, { 0, 0 }, { 1, 1 }, false, { 1, 1 } });
        break;
    case rtNumberOfCompetitorsInClubs:
        SetOptions(*report, { { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 1 }, { 0, 0 }, { 1, 1 }, false, { 1, 0 } });
        break;
    case rtMissingRunners:
        // The missing-competitors list offers no option; only NC is on.
        SetOptions(*report, { { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 1 }, false, { 0, 0 } });
        break;
    case rtCompetitorsStatistics:
        SetOptions(*report, { { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 1 }, { 0, 0 }, { 0, 1 }, false, { 0, 0 } });
        break;
    case rtNumReports:
        break;
    }

    TReport& r = *report;
    // The column layout; the counter or position column, where a list has one, comes before the
    // base columns.
    switch (aType) {
    case rtCompetitorsByName:
        r.AddColumn(Column(rcTotalCounter));
        AddBase(r, false, true);
        break;
    case rtCompetitorsByClubs:
        r.AddColumn(Column(rcGroupCounter));
        r.AddColumn(Column(rcTotalCounter));
        AddBase(r, false, true);
        break;
    case rtCompetitorsByClasses:
        r.AddColumn(Column(rcGroupCounter));
        AddBase(r, false, true);
        break;
    case rtCompetitorsByCourses:
        r.AddColumn(Column(rcGroupCounter));
        AddBase(r, true, true);
        break;
    case rtStartListByTime:
    case rtMissingRunners:
        r.AddColumn(Column(rcTotalCounter));
        AddBase(r, false, true);
        r.AddColumn(Column(rcStartTimes));
        break;
    case rtStartListByClubs:
    case rtStartListByClasses:
        r.AddColumn(Column(rcGroupCounter));
        AddBase(r, false, true);
        r.AddColumn(Column(rcStartTimes));
        break;
    case rtStartListByCourses:
        r.AddColumn(Column(rcGroupCounter));
        AddBase(r, true, true);
        r.AddColumn(Column(rcStartTimes));
        break;
    case rtOneStageResults:
        r.AddColumn(Column(rcResultsPosition));
        AddBase(r, false, false);
        r.AddColumn(Column(rcOneStageResult));
        r.AddColumn(Column(rcOneStageTimeBehindFirstRunner));
        break;
    case rtOneStageCourseResults:
        r.AddColumn(Column(rcCourseResultsPosition));
        AddBase(r, true, false);
        r.AddColumn(Column(rcOneStageResult));
        r.AddColumn(Column(rcOneStageTimeBehindFirstRunner));
        break;
    case rtAllStagesResultsUnofficial:
    case rtAllStagesResultsOfficial:
        r.AddColumn(Column(rcAllStagesResultsPosition));
        AddBase(r, false, false);
        r.AddColumn(Column(rcOneStageResultForAllStages));
        r.AddColumn(Column(rcAllStagesTime));
        r.AddColumn(Column(rcAllStagesTimeBehindFirstRunner));
        break;
    // The count lists skip AddBase: a counter, the group's name and three counts.
    case rtNumberOfCompetitorsInCategories:
        r.AddColumn(Column(rcTotalCounter));
        r.AddColumn(Column(rcCategory));
        r.AddColumn(Column(rcNumberOfCompetitorsInCategory));
        r.AddColumn(Column(rcNumberOfVacantsInCategory));
        r.AddColumn(Column(rcNumberOfCompetitorsAndVacantsInCategory));
        break;
    case rtNumberOfCompetitorsInCourses:
        r.AddColumn(Column(rcTotalCounter));
        r.AddColumn(Column(rcCourse));
        r.AddColumn(Column(rcNumberOfCompetitorsInCourse));
        r.AddColumn(Column(rcNumberOfVacantsInCourse));
        r.AddColumn(Column(rcNumberOfCompetitorsAndVacantsInCourse));
        break;
    case rtNumberOfCompetitorsInClubs:
        r.AddColumn(Column(rcTotalCounter));
        r.AddColumn(Column(rcClubLongName));
        r.AddColumn(Column(rcNumberOfCompetitorsInClub));
        r.AddColumn(Column(rcNumberOfVacantsInClub));
        r.AddColumn(Column(rcNumberOfCompetitorsAndVacantsInClub));
        break;
    // The split-time lists skip AddBase: a position, the start number, the name, a bold time and
    // the split-time column that WorkingCopy expands.
    case rtSplitTimes:
        r.AddColumn(Column(rcResultsPosition));
        r.AddColumn(Column(rcStartNumber));
        r.AddColumn(Column(rcFullName));
        r.AddColumn(Column(rcOneStageResult, true, true));
        r.AddColumn(Column(rcSplitTimes));
        break;
    case rtSplitTimesByCourses:
        r.AddColumn(Column(rcCourseResultsPosition));
        r.AddColumn(Column(rcStartNumber));
        r.AddColumn(Column(rcFullName));
        r.AddColumn(Column(rcCategory));
        r.AddColumn(Column(rcOneStageResult, true, true));
        r.AddColumn(Column(rcSplitTimes));
        break;
    case rtCompetitorsStatistics: {
        // Two columns of one type, told apart by position and title.
        TReportColumn type = Column(rcStatisticsNumberCompetitors);
        // The first column's key is replaced after Column has given it the competitors key, so the
        // two columns show "Type" and "Competitors".
        type.Caption = QStringLiteral("LIST_COLUMN_NUM_TYPE_OF_COMPETITORS");
        r.AddColumn(type);
        r.AddColumn(Column(rcStatisticsNumberCompetitors));
        break;
    }
    // The prize-giving check has no counter or position column: the base columns, then the reason.
    case rtPrizeGivingCeremony:
        AddBase(r, false, false);
        r.AddColumn(Column(rcTimeBehindForPrizeGiving));
        break;
    case rtNumReports:
        break;
    }
    return report;
}

} // namespace

TReportColumn TReportColumn::Create(TReportColumnType aColumnType, bool aVisible, TAlignment aAlignment,
    const QString& aCaption, bool aAllStages, int aStage, bool aBold)
{
    TReportColumn column;
    column.Visible = aVisible;
    column.ColumnType = aColumnType;
    column.Alignment = aAlignment;
    column.Caption = aCaption;
    column.AllStages = aAllStages;
    column.Stage = aStage;
    // SplitTimeOrder starts at 0; WorkingCopy numbers the expanded split-time columns from 1.
    column.SplitTimeOrder = 0;
    column.Bold = aBold;
    return column;
}

// Copies every field Create sets except SplitTimeOrder, which keeps the value the target already
// has.
void TReportColumn::Assign(const TReportColumn& aColumn)
{
    Visible = aColumn.Visible;
    ColumnType = aColumn.ColumnType;
    Alignment = aColumn.Alignment;
    Caption = aColumn.Caption;
    AllStages = aColumn.AllStages;
    Stage = aColumn.Stage;
    Bold = aColumn.Bold;
}

TReport::TReport(TReportType aReportType, const QString& aCaption)
    : ReportType(aReportType)
    , Caption(aCaption)
{
}

// Copies the sort and option settings of aReport and rebuilds the columns for one stage;
// ReportType is not copied, so WorkingCopy sets it through the constructor beforehand.
void TReport::AssignWithColumnsConvert(const TReport& aReport, int aSelectedStage, bool aAllStages)
{
    GroupBy = aReport.GroupBy;
    SortBy = aReport.SortBy;
    AllowedSort = aReport.AllowedSort;
    Caption = aReport.Caption;
    ShowVacantsEnabled = aReport.ShowVacantsEnabled;
    ShowVacantsValue = aReport.ShowVacantsValue;
    LeaveSpaceForNameEnabled = aReport.LeaveSpaceForNameEnabled;
    LeaveSpaceForNameValue = aReport.LeaveSpaceForNameValue;
    AllStagesEnabled = aReport.AllStagesEnabled;
    AllStagesValue = aReport.AllStagesValue;
    ShowLinesEnabled = aReport.ShowLinesEnabled;
    ShowLines = aReport.ShowLines;
    SeparatePagesEnabled = aReport.SeparatePagesEnabled;
    SeparatePages = aReport.SeparatePages;
    ShowNCEnabled = aReport.ShowNCEnabled;
    ShowNC = aReport.ShowNC;
    ShowOnlyRunningEnabled = aReport.ShowOnlyRunningEnabled;
    ShowOnlyRunning = aReport.ShowOnlyRunning;
    NumSplitTimesPerLine = aReport.NumSplitTimesPerLine;
    ShowFirstNRunnersEnabled = aReport.ShowFirstNRunnersEnabled;
    ShowFirstNRunners = aReport.ShowFirstNRunners;

    // Columns are cleared first, so the call replaces the columns rather than adding to them.
    Columns.clear();
    const auto copy = [](const TReportColumn& aSource) {
        TReportColumn column;
        column.Assign(aSource);
        return column;
    };
    for (const TReportColumn& source : aReport.Columns) {
        switch (source.ColumnType) {
        case rcSplitTimes:
            // Each split-time column becomes NumSplitTimesPerLine columns numbered from 1, each
            // followed by a position column when positions are shown. Three per line with
            // positions gives time 1, position 1, time 2, position 2, time 3, position 3; with 0
            // per line the column disappears.
            for (int i = 1; i <= aReport.NumSplitTimesPerLine; ++i) {
                TReportColumn time = copy(source);
                time.SplitTimeOrder = i;
                Columns.push_back(time);
                if (aReport.ShowSplitTimePositions) {
                    TReportColumn position = time;
                    position.ColumnType = rcSplitTimePosition;
                    Columns.push_back(position);
                }
            }
            break;
        case rcStartTimes:
            // One start column for the selected stage, or, with aAllStages, one for each stage
            // from 1 up to it: stage 3 with all stages gives stages 1, 2 and 3.
            for (int s = aAllStages ? 1 : aSelectedStage; s <= aSelectedStage; ++s) {
                TReportColumn start = copy(source);
                start.Stage = s;
                Columns.push_back(start);
            }
            break;
        case rcOneStageResultForAllStages:
            // Each stage up to the selected one gets a time column, typed rcOneStageResult, and an
            // untitled, left-justified position column: stage 2 gives time 1, position 1, time 2,
            // position 2.
            for (int s = 1; s <= aSelectedStage; ++s) {
                TReportColumn time = copy(source);
                time.ColumnType = rcOneStageResult;
                time.Stage = s;
                Columns.push_back(time);
                TReportColumn position = copy(source);
                position.ColumnType = rcOneStagePosition;
                position.Stage = s;
                position.Caption.clear();
                position.Alignment = TAlignment::taLeftJustify;
                Columns.push_back(position);
            }
            break;
        case rcOneStageResult: {
            TReportColumn time = copy(source);
            // A one-stage result column shows the selected stage.
            time.Stage = aSelectedStage;
            Columns.push_back(time);
            break;
        }
        default:
            // Every other column is copied as it is, keeping the source's stage.
            Columns.push_back(copy(source));
            break;
        }
    }
}

TReport TReport::WorkingCopy(const TReport& aReport, int aSelectedStage, bool aAllStages)
{
    // The copy takes the list type here; AssignWithColumnsConvert copies the caption and
    // everything else.
    TReport copy(aReport.ReportType);
    copy.AssignWithColumnsConvert(aReport, aSelectedStage, aAllStages);
    return copy;
}

QString ListTextDefault(const QString& aKey)
{
    // English texts for the title keys; a key that is not listed gives an empty string.
    static const QHash<QString, QString> texts {
        { "LISTS_REPORT_COMPETITORS_BY_NAME", "Competitors by name" },
        { "LISTS_REPORT_COMPETITORS_BY_CLUBS", "Competitors by clubs" },
        { "LISTS_REPORT_COMPETITORS_BY_CLASSES", "Competitors by classes" },
        { "LISTS_REPORT_START_LIST_BY_TIME", "Start list by time (stage %d%s)" },
        { "LISTS_REPORT_START_LIST_BY_CLUBS", "Start list by clubs (stage %d%s)" },
        { "LISTS_REPORT_START_LIST_BY_CLASSES", "Start list by classes (stage %d%s)" },
        { "LISTS_REPORT_ONE_STAGE_RESULTS", "Results (stage %d%s)" },
        { "LISTS_REPORT_MULTIPLE_STAGE_RESULTS", "Overall results after stage %d" },
        { "LISTS_REPORT_COMPETITORS_IN_CATEGORIES", "Competitors in classes" },
        { "LISTS_REPORT_COMPETITORS_IN_COURSES", "Competitors in courses" },
        { "LISTS_REPORT_COMPETITORS_IN_CLUBS", "Competitors in clubs" },
        { "LISTS_REPORT_SPLIT_TIMES", "Split times (stage %d%s)" },
        { "LISTS_REPORT_ONE_STAGE_COURSE_RESULTS", "Results by courses (stage %d%s)" },
        { "LISTS_REPORT_COMPETITORS_BY_COURSES", "Competitors by courses (stage %d%s)" },
        { "LISTS_REPORT_START_LIST_BY_COURSES", "Start list by courses (stage%d%s)" },
        { "LISTS_REPORT_SPLIT_TIMES_BY_COURSES", "Split times by courses (stage%d%s)" },
        { "LISTS_REPORT_MISSING_COMPETITORS", "Missing competitors" },
        { "LISTS_REPORT_COMPETITORS_STATISTICS", "Statistics" },
        { "LISTS_REPORT_PRIZE_GIVING_CEREMONY_CHECK", "Check prize giving ceremony" },
        { "LIST_COLUMN_TOTAL_COUNTER", "No." },
        { "LIST_COLUMN_GROUP_COUNTER", "No." },
        { "LIST_COLUMN_ID", "ID" },
        { "LIST_COLUMN_START_NUMBER", "St. No." },
        { "LIST_COLUMN_CHIP_NUMBER", "Chip No." },
        { "LIST_COLUMN_FULL_NAME", "Name" },
        { "LIST_COLUMN_CATEGORY", "Class" },
        { "LIST_COLUMN_COURSE_NAME", "Course" },
        { "LIST_COLUMN_CLUB_SHORT_NAME", "Club" },
        { "LIST_COLUMN_CLUB_LONG_NAME", "Club" },
        { "LIST_COLUMN_COUNTRY_LONG_NAME", "Country" },
        { "LIST_COLUMN_COUNTRY_SHORT_NAME", "Country" },
        { "LIST_COLUMN_START_TIME", "Start" },
        { "LIST_COLUMN_RESULTS_POSITION", "Pos." },
        { "LIST_COLUMN_FINISH_TIME", "Time" },
        { "LIST_COLUMN_TIME_BEHIND_FIRST_RUNNER", "Time+" },
        { "LIST_COLUMN_ALL_STAGES_TIME", "Time" },
        { "LIST_COLUMN_TIME_BEHIND_FIRST_RUNNER_ALL_STAGES", "Time+" },
        { "LIST_COLUMN_NUM_COMPETITORS", "Competitors" },
        { "LIST_COLUMN_NUM_VACANTS", "Vacants" },
        { "LIST_COLUMN_NUM_COMPETITORS_AND_VACANTS", "Total" },
        { "LIST_COLUMN_COURSE", "Course" },
        { "LIST_COLUMN_REASON", "Reason" },
        { "LIST_COLUMN_NUM_TYPE_OF_COMPETITORS", "Type" },
    };
    return texts.value(aKey);
}

QString TranslatedListText(const QString& aKey)
{
    // An empty key, as on split-time and untyped columns, gives no title without any lookup.
    if (aKey.isEmpty())
        return QString();
    // The key is translated, with the English text as its default.
    return Tr(aKey, ListTextDefault(aKey));
}

void CreatePredefinedReports()
{
    // The slots are emptied first, so a second call frees the earlier catalogue before filling it
    // again; the extra slot at rtNumReports stays empty.
    for (auto& slot : PredefinedReports)
        slot.reset();
    // type runs from 0 to rtNumReports - 1, the range MakeEntry's table covers.
    for (int type = 0; type < rtNumReports; ++type)
        PredefinedReports[std::size_t(type)] = MakeEntry(TReportType(type));
}

void FreePredefinedReports()
{
    for (auto& slot : PredefinedReports)
        slot.reset();
}

TReportSelectionItem& TReportSelectionManager::GetSelectionItem(TReportType aReportType, int aStage)
{
    // Accepts types up to and including rtNumReports and stages 1 to 10; anything else throws
    // std::out_of_range, so stage 0 or stage 11 throws.
    if (aReportType > rtNumReports || aStage < 1 || aStage > 10)
        throw std::out_of_range("list selection of an unknown list type or stage");
    // Stage 1 is index 0.
    return SelectionItems[aReportType][std::size_t(aStage - 1)];
}

const TReportSelectionItem& TReportSelectionManager::GetSelectionItem(
    TReportType aReportType, int aStage) const
{
    // Delegates to the non-const overload, which only checks the bounds and returns a reference,
    // so the checks live in one place.
    return const_cast<TReportSelectionManager*>(this)->GetSelectionItem(aReportType, aStage);
}

QList<int>& TReportSelectionManager::GetListOfIDs(TReportType aReportType, int aStage)
{
    return GetSelectionItem(aReportType, aStage).ListOfSelectedIDs;
}

void TReportSelectionManager::CopyListOfIDsToAllOtherStages(TReportType aReportType, int aSourceStage)
{
    // The source is copied by value before the loop; each other stage of the type then receives
    // its selected IDs, unchecked IDs and chosen flag.
    const TReportSelectionItem source = GetSelectionItem(aReportType, aSourceStage);
    // Stages 1 to 10, the same range GetSelectionItem accepts.
    for (int stage = 1; stage <= 10; ++stage) {
        if (stage == aSourceStage)
            continue;
        TReportSelectionItem& item = GetSelectionItem(aReportType, stage);
        item.ListOfSelectedIDs.clear();
        item.UserHasSetSelection = source.UserHasSetSelection;
        item.ListOfSelectedIDs = source.ListOfSelectedIDs;
        item.ListOfUncheckedIDs = source.ListOfUncheckedIDs;
    }
}

void TReportSelectionManager::Reset()
{
    // Every type and stage loses its IDs and its chosen flag, so no tick from before the reset
    // carries over.
    for (auto& byStage : SelectionItems)
        for (TReportSelectionItem& item : byStage) {
            item.ListOfSelectedIDs.clear();
            item.ListOfUncheckedIDs.clear();
            item.UserHasSetSelection = false;
        }
}
