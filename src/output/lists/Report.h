#pragma once

#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// The catalogue of the twenty predefined lists (start lists, results, split times, counts,
// statistics, missing competitors, the prize-giving check) and the per-list memory of the groups
// the organiser ticked. The entries live for the whole run; the lists window writes the options
// chosen there into them, so a list reopens with the options last used. Every generation works
// on a copy of an entry with its columns expanded for the chosen stage (AssignWithColumnsConvert).
// Main thread only.

// The enumerations are stored as bytes; their values are fixed.
enum TGroupBy : std::uint8_t { gbNone = 0, gbClub = 1, gbClass = 2, gbCourse = 3 };

enum TSortBy : std::uint8_t {
    sbID = 0,
    sbCompetitorName = 1,
    sbStartNumber = 2,
    sbCategory = 3,
    sbStartTime = 4,
    sbOneStageResults = 5,
    sbFinalResults = 6,
    sbOneStageCourseResults = 7,
};

// A set of TSortBy in one byte, bit n standing for member n.
class TSortBySet
{
public:
    constexpr TSortBySet() = default;
    constexpr TSortBySet(std::initializer_list<TSortBy> aMembers)
    {
        for (const TSortBy member : aMembers)
            fBits = std::uint8_t(fBits | (1u << member));
    }
    static constexpr TSortBySet FromByte(std::uint8_t aBits)
    {
        TSortBySet set;
        set.fBits = aBits;
        return set;
    }
    constexpr std::uint8_t ToByte() const { return fBits; }
    constexpr bool Contains(TSortBy aMember) const { return (fBits >> aMember) & 1u; }
    friend constexpr bool operator==(TSortBySet, TSortBySet) = default;

private:
    std::uint8_t fBits = 0;
};

enum TReportType : std::uint8_t {
    rtCompetitorsByName = 0,
    rtCompetitorsByClubs = 1,
    rtCompetitorsByClasses = 2,
    rtStartListByTime = 3,
    rtStartListByClubs = 4,
    rtStartListByClasses = 5,
    rtOneStageResults = 6,
    rtAllStagesResultsUnofficial = 7,
    rtNumberOfCompetitorsInCategories = 8,
    rtNumberOfCompetitorsInCourses = 9,
    rtNumberOfCompetitorsInClubs = 10,
    rtSplitTimes = 11,
    rtOneStageCourseResults = 12,
    rtCompetitorsByCourses = 13,
    rtStartListByCourses = 14,
    rtSplitTimesByCourses = 15,
    rtMissingRunners = 16,
    rtCompetitorsStatistics = 17,
    rtAllStagesResultsOfficial = 18,
    rtPrizeGivingCeremony = 19,
    rtNumReports = 20, // the count: twenty lists
};

enum TReportColumnType : std::uint8_t {
    rcID = 0,
    rcTotalCounter = 1,
    rcGroupCounter = 2,
    rcStartNumber = 3,
    rcFullName = 4,
    rcChipNumber = 5,
    rcClubLongName = 6,
    rcClubShortName = 7,
    rcCountryLongName = 8,
    rcCountryShortName = 9,
    rcCategory = 10,
    rcStartTimes = 11,
    rcOneStageResult = 12,
    rcResultsPosition = 13,
    rcOneStageTimeBehindFirstRunner = 14,
    rcOneStageResultForAllStages = 15,
    rcAllStagesTime = 16,
    rcAllStagesTimeBehindFirstRunner = 17,
    rcAllStagesResultsPosition = 18,
    rcOneStagePosition = 19,
    rcNumberOfCompetitorsInCategory = 20,
    rcNumberOfVacantsInCategory = 21,
    rcNumberOfCompetitorsAndVacantsInCategory = 22,
    rcNumberOfCompetitorsInCourse = 23,
    rcNumberOfVacantsInCourse = 24,
    rcNumberOfCompetitorsAndVacantsInCourse = 25,
    rcCourse = 26,
    rcNumberOfCompetitorsInClub = 27,
    rcNumberOfVacantsInClub = 28,
    rcNumberOfCompetitorsAndVacantsInClub = 29,
    rcSplitTimes = 30,
    rcLegTime = 31,
    rcControlCode = 32,
    rcTotalTime = 33,
    rcSplitTimePosition = 34,
    rcSplitTimeLegPosition = 35,
    rcSplitTimeTotalPosition = 36,
    rcCourseName = 37,
    rcStatisticsNumberCompetitors = 38,
    rcCourseResultsPosition = 39,
    rcTimeBehindForPrizeGiving = 40,
    rcNumItems = 41, // the count
};

// Horizontal alignment of a column, in the order the catalogue stores it.
enum class TAlignment : std::uint8_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

// One column of a list.
struct TReportColumn
{
    // SplitTimeOrder starts at 0.
    static TReportColumn Create(TReportColumnType aColumnType, bool aVisible, TAlignment aAlignment,
        const QString& aCaption, bool aAllStages, int aStage, bool aBold);
    // Copies everything but SplitTimeOrder.
    void Assign(const TReportColumn& aColumn);

    bool Visible = true; // a hidden column is generated but not shown
    TReportColumnType ColumnType = rcID;
    TAlignment Alignment = TAlignment::taLeftJustify;
    QString Caption; // translation key of the column title; empty for split-time columns
    bool AllStages = false;
    int Stage = -1; // -1: no stage (the selected one); set by the column expansion
    int SplitTimeOrder = 0; // the 1-based split index after expansion
    bool Bold = false;

    friend bool operator==(const TReportColumn&, const TReportColumn&) = default;
};

// One predefined list, or a working copy of one.
class TReport
{
public:
    // GroupBy none, SortBy name, nothing allowed, no columns, and the option defaults: vacants,
    // leave space and NC not offered (NC on), all stages, lines, separate pages and running
    // offered (lines on), first N not offered (0), 10 split times a line with their positions.
    TReport(TReportType aReportType, const QString& aCaption = QString());

    void AddColumn(const TReportColumn& aReportColumn) { Columns.push_back(aReportColumn); }

    // Makes this report a working copy of aReport for aSelectedStage (1..10): the options, sorts
    // and caption of aReport, its columns expanded: split times into aReport's NumSplitTimesPerLine
    // numbered columns (each followed by its position column when aReport shows positions), start
    // times into one column per stage (1..aSelectedStage with aAllStages, else the selected one),
    // the stage results of the overall lists into a time and a position column per stage
    // 1..aSelectedStage, a stage result into the selected stage. ReportType and this report's own
    // ShowSplitTimePositions stay.
    void AssignWithColumnsConvert(const TReport& aReport, int aSelectedStage, bool aAllStages);
    // A new working copy, as the lists window makes one for every generation.
    static TReport WorkingCopy(const TReport& aReport, int aSelectedStage, bool aAllStages);

    TGroupBy GroupBy = gbNone;
    TSortBy SortBy = sbCompetitorName;
    TSortBySet AllowedSort;
    TReportType ReportType;
    QString Caption; // translation key of the list title
    std::vector<TReportColumn> Columns;

    // Display options: whether the lists window offers each, and its value.
    bool ShowVacantsEnabled = false;
    bool ShowVacantsValue = false;
    bool LeaveSpaceForNameEnabled = false;
    bool LeaveSpaceForNameValue = false;
    bool AllStagesEnabled = true;
    bool AllStagesValue = false;
    bool ShowLinesEnabled = true;
    bool ShowLines = true;
    bool SeparatePagesEnabled = true;
    bool SeparatePages = false;
    bool ShowNCEnabled = false;
    bool ShowNC = true;
    bool ShowFirstNRunnersEnabled = false;
    int ShowFirstNRunners = 0; // 0: all
    bool ShowOnlyRunning = false;
    bool ShowOnlyRunningEnabled = true;

    int NumSplitTimesPerLine = 10;
    bool ShowSplitTimePositions = true; // a position column follows each split time
};

// The English texts of the catalogue's translation keys (list titles and column titles); empty
// for an unknown key.
QString ListTextDefault(const QString& aKey);
// The translated text of a catalogue key (the main window's texts).
QString TranslatedListText(const QString& aKey);

// The catalogue, indexed by TReportType; the rtNumReports slot stays empty. Made by
// CreatePredefinedReports while the main window is created, freed by FreePredefinedReports when it
// is destroyed (SetPredefinedReportsHooks).
extern std::array<std::unique_ptr<TReport>, rtNumReports + 1> PredefinedReports;
// Clears every slot, then makes the twenty entries.
void CreatePredefinedReports();
void FreePredefinedReports();

// The groups (clubs, classes or courses) ticked for one list and stage.
struct TReportSelectionItem
{
    // IDs of clubs, classes or courses; 0 stands for the competitors without a club (or course).
    QList<int> ListOfSelectedIDs;
    // The groups the organiser unticked. A group is in unless its ID is here, so a club, class or
    // course made after the choice comes up ticked instead of silently dropping out of the list.
    QList<int> ListOfUncheckedIDs;
    // False: the organiser has not chosen yet, which counts as every group.
    bool UserHasSetSelection = false;

    // The one rule of the selection panel and the list generation: whether the group of aID (a
    // Null ID as 0) is in the list.
    bool IsSelected(int aID) const { return !UserHasSetSelection || !ListOfUncheckedIDs.contains(aID); }
};

// The selection memory: one item per list type (rtNumReports included) and stage 1..10.
class TReportSelectionManager
{
public:
    // aStage 1..10, aReportType up to rtNumReports; anything else raises std::out_of_range.
    TReportSelectionItem& GetSelectionItem(TReportType aReportType, int aStage);
    const TReportSelectionItem& GetSelectionItem(TReportType aReportType, int aStage) const;
    // The item's ID list, filled and read in place.
    QList<int>& GetListOfIDs(TReportType aReportType, int aStage);
    // Every other stage of the list gets the source stage's IDs (ticked and unticked) and flag.
    void CopyListOfIDsToAllOtherStages(TReportType aReportType, int aSourceStage);
    // Forgets every selection, so that ticked groups of one competition never apply to another.
    void Reset();

private:
    std::array<std::array<TReportSelectionItem, 10>, rtNumReports + 1> SelectionItems;
};

// The one selection memory, for the whole run.
extern TReportSelectionManager ReportSelections;
