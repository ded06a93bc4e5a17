#pragma once

#include "core/base/Globals.h"
#include "core/db/DBSchema.h"
#include "core/model/ClassPlaces.h"
#include "output/lists/ListDataSets.h"
#include "output/lists/ListTable.h"
#include "output/lists/Report.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TFbQuery;

// Generation of a predefined list into a TListTable: which competitors are listed (the groups
// ticked in the selection panel, the first-N limit, the prize-giving check), their numbering,
// places with ties, times behind the group's first, group titles and separators, split-time rows
// with leg and cumulative positions, count lists with their total, and the statistics.
//
// Reading and building are apart: ReadListData runs the list's data set and reads the classes,
// courses, competition row and (for split-time lists) punches on the query it is given, on any
// thread that owns that query; TListGeneration then builds the table from those rows in memory and
// needs no database. The row objects live only as long as the TListData; the table holds texts.

// One row of the statistics list: a label and a count, as read.
struct TStatisticsRow
{
    QString CompetitorsType;
    QString NumCompetitors;
};

// What a list is generated from.
struct TListData
{
    // The competition row (first starts, dates, stage names, course switch); null when the
    // database has none.
    std::unique_ptr<qrvCompetition> Competition;
    // Competitor lists: the data set's rows in its order (with the view's columns of the stages up
    // to the list's; later stages unassigned), every class, every course of every stage.
    std::vector<std::unique_ptr<qrvListsView>> Competitors;
    std::vector<std::unique_ptr<qrvCategory>> Categories;
    std::vector<std::unique_ptr<qrvCourse>> Courses;
    // Count lists and the statistics.
    std::vector<TCompetitorsInCategoryOrCourse> Counts;
    std::vector<TStatisticsRow> Statistics;
};

// Reads what aReport (a working copy) for aStage needs, through aQuery (its connection and
// transaction): the shared competition query on the GUI thread, a pooled query elsewhere. The
// split-time lists get every competitor's evaluated punches of the stage. A stage outside 1..10
// raises std::out_of_range before anything is read; database errors pass on.
TListData ReadListData(TFbQuery& aQuery, const TReport& aReport, int aStage);
// The competitor data set's rows in its order (the rows of GetCompetitorsDataSetSQL). The rows
// are read unsorted and sorted in memory (ListRowOrder.h; rows equal in the whole order by their
// competitor IDs), or, for an order of names, put in the order of a second statement that sorts
// only their IDs and order columns (rows equal in the whole order as the database puts them).
// aBetweenStatements runs between the group ranks and the rows, or between the two statements (a
// test commits a change there).
std::vector<std::unique_ptr<qrvListsView>> ReadCompetitorRows(TFbQuery& aQuery, const TReport& aReport,
    int aStage, const std::function<void()>& aBetweenStatements = {});

// What generation takes from outside besides the rows.
struct TListEnvironment
{
    // The groups ticked per list and stage; null: every group.
    const TReportSelectionManager* Selections = &ReportSelections;
    // Time formats and finish-type words; null: the program's current settings.
    std::shared_ptr<const TSettings> Settings = CurrentSettings();
    // "Now" of the prize-giving check (local clock time).
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };
};

// The number of prize places the prize-giving check guards.
constexpr int PrizePlaces = 3;

// One generation of one list. aReport is the working copy (TReport::WorkingCopy) and aStage the
// selected stage (1..10); aData is changed in memory while the table is built (split positions,
// prize-giving values) and may be generated from again.
class TListGeneration
{
public:
    TListGeneration(const TReport& aReport, int aStage, TListData& aData, TListEnvironment aEnvironment = {});
    ~TListGeneration();

    // The whole table: count lists, the statistics, or a competitor list by the list's type.
    TListTable GenerateReport();
    TListTable GenerateReportWithCompetitors();
    TListTable GenerateNumberOfCompetitorsInSomethingReport();
    TListTable GenerateCompetitorStatisticsReport();

    // The table's columns: one per visible column of the working copy.
    void ResetColumns(TListTable& aTable) const;
    static TListColumn CreateColumn(const TReportColumn& aColumn, int aStage);

    // The cell of aColumn for competitor aCompetitor in aStage (the cell's stage), with the list's
    // counters; a split column's split order is aColumn's SplitTimeOrder.
    TListCellValue GetValueForCompetitor(const qrvListsView& aCompetitor, const TReportColumn& aColumn,
        int aTotalCounter, int aGroupCounter, int aStage) const;
    // The cell of a count list's row number aTotalCounter, or of the total row (-1).
    QString GetValueForNumberOfCompetitorsInCategoryOrCourse(
        const TCompetitorsInCategoryOrCourse* aCompetitorsInCategory, const TReportColumn& aColumn,
        int aTotalCounter);

    // Leg and cumulative positions at every control, per class or course (split-time lists).
    void CalculateSplitTimePositions();
    // Ranks the records of one group control by control, up to its largest record count.
    static void CalculateSplitTimePositionsForCompetitors(
        const std::vector<qrvListsView*>& aListOfCompetitors, int aStage);

    // Whether aCompetitor is listed by the prize-giving check (its reason and time are then set):
    // a runner still out who, finishing now, could still take a prize place, or whose class has
    // fewer than three ranked, or whose time cannot be told. Its values are restored afterwards.
    bool CheckPrizeGiving(qrvListsView& aCompetitor);

private:
    bool IsSelected(const qrvListsView& aCompetitor) const;
    bool PassesFirstN(const qrvListsView& aCompetitor) const;
    int FirstStartOf(int aStage) const;
    QString FormatTime(const Variant& aHundredths, TStartTimeDisplayFormat aFormat, int aOffset) const;
    QString FinishTypeText(const Variant& aFinishType) const;
    QString LengthAndClimb(const qrvCourse& aCourse) const;
    const qrvCategory* FindCategory(int aID) const;
    const qrvCourse* FindCourse(const Variant& aID) const;
    void AddGroupTitle(
        TListTable& aTable, TListRowKind aKind, const QString& aTitle, bool& aFirstTitlePending);
    // The competitor whose control codes head the group that aIndex's competitor opens.
    const qrvListsView* CodesOfGroup(std::size_t aIndex) const;
    // aCodesOf: the competitor whose codes head the group, null when this one opens none.
    void AddSplitRows(TListTable& aTable, const qrvListsView& aCompetitor, const qrvListsView* aCodesOf,
        const std::vector<int>& aVisible, int aTotalCounter, int aGroupCounter);
    void FillCompetitorRow(TListTable& aTable, TListRow& aRow, const qrvListsView& aCompetitor,
        const std::vector<int>& aVisible, int aTotalCounter, int aGroupCounter, bool aSkipSplitColumns);
    // What a split cell shows, before it is text.
    struct TSplitCell
    {
        enum class TKind { Empty, Missing, Seconds, Position } Kind = TKind::Empty;
        std::int64_t Value = 0; // seconds, or the position
        TStartTimeDisplayFormat Format = stdfRelativeMMMSS;
        int Offset = 0; // seconds after midnight, for the absolute format
        bool Leader = false;
    };
    int SplitClockOffset(const qrvListsView& aCompetitor) const;
    TSplitCell DescribeSplitCell(
        const qrvListsView& aCompetitor, TReportColumnType aType, int aSplit, int aOffset) const;
    TListCellValue SplitCellValue(const TSplitCell& aCell) const;
    TListCell SplitCellInTable(TListTable& aTable, const TSplitCell& aCell);
    TListTable NewTable() const;

    const TReport& fReport;
    const int fStage;
    TListData& fData;
    const TListEnvironment fEnvironment;
    const std::shared_ptr<const TSettings> fSettingsSnapshot;
    const TSettings& fSettings;
    std::unique_ptr<TClassPlaces> fPlaces;
    QHash<int, const qrvCategory*> fCategories;
    QHash<int, const qrvCourse*> fCourses;
    std::optional<TReportSelectionItem> fSelection; // none: every group
    const qrvListsView* fFirstCompetitorInGroup = nullptr;
    // The texts of split cells already in the table being made, by position and by seconds shown.
    static constexpr std::int64_t MaxCachedSeconds = 7 * 86400;
    std::int32_t fMissingText = TListCell::Unset;
    std::vector<std::int32_t> fPositionTexts;
    std::array<std::vector<std::int32_t>, 3> fSecondsTexts; // by TStartTimeDisplayFormat
    int CountTotalCompetitors = 0;
    int CountTotalVacants = 0;
};

// Reads and generates in one go (the lists window's refresh on the GUI thread).
TListTable GenerateList(
    TFbQuery& aQuery, const TReport& aReport, int aStage, const TListEnvironment& aEnvironment = {});
