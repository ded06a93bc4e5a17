#pragma once

#include "core/base/Variant.h"
#include "output/lists/Report.h"

#include <QString>
#include <vector>

class TFbQuery;

// The lists window's selection panel without a screen: the groups (clubs, classes or courses) a
// list offers, which of them are ticked, the panel's caption and what is remembered of the choice.
// A group is ticked unless the organiser unticked it (TReportSelectionItem::IsSelected), so groups
// made after the choice come up ticked.

// The groups the panel offers for a list: every one for club and class grouping and for the start
// list by time, course grouping by the stage's courses, none for the other lists.
enum class TSelectionGrouping { None, Clubs, Classes, Courses };
TSelectionGrouping SelectionGrouping(const TReport& aReport);

// One row of the panel: the group's ID (Null for the competitors without a club or course) and its
// name as read.
struct TSelectionRow
{
    Variant ID;
    QString ObjectName;

    // The ID the selection memory keeps: a Null ID as 0.
    int StoredID() const;
};

// The panel's rows for aReport (a working copy) and aStage, read through aQuery; none for a list
// without a selection. Database errors pass on.
std::vector<TSelectionRow> ReadSelectionRows(TFbQuery& aQuery, const TReport& aReport, int aStage);

// What a row shows: its name; for the Null-ID row "No club/Individual" (clubs) or "No course".
QString SelectionRowCaption(const TSelectionRow& aRow, TSelectionGrouping aGrouping);
// The title of the panel's name column: "Club", "Class" or "Course"; empty without a selection.
QString SelectionColumnTitle(TSelectionGrouping aGrouping);

// The rows of one list and stage with their ticks.
class TListSelection
{
public:
    // New rows, ticked by the remembered choice of aItem.
    void Load(
        std::vector<TSelectionRow> aRows, TSelectionGrouping aGrouping, const TReportSelectionItem& aItem);
    void Clear();

    int RowCount() const { return int(fRows.size()); }
    const TSelectionRow& Row(int aRow) const { return fRows[std::size_t(aRow)]; }
    QString Caption(int aRow) const { return SelectionRowCaption(Row(aRow), fGrouping); }
    bool IsTicked(int aRow) const { return fTicked[std::size_t(aRow)]; }
    void SetTicked(int aRow, bool aTicked) { fTicked[std::size_t(aRow)] = aTicked; }
    int TickedCount() const;
    bool AllTicked() const { return TickedCount() == RowCount(); }
    TSelectionGrouping Grouping() const { return fGrouping; }

    // "Check/Uncheck all": unticks every row when every row is ticked, else ticks every row.
    void CheckUncheckAll();
    // "Invert selection".
    void Invert();

    // Stores the ticks as the choice of aType and aStage: the ticked IDs in row order, the unticked
    // ones, and that the organiser has chosen. Except for course lists (whose courses belong to one
    // stage) the choice goes to every other stage too.
    void Remember(TReportSelectionManager& aSelections, TReportType aType, int aStage) const;

    // The panel's caption: "Clubs", "Classes", "Courses" or "None", then " (ticked/rows)".
    QString PanelCaption() const;
    // The status bar's "Selection: " + the panel's caption.
    QString StatusText() const;

private:
    std::vector<TSelectionRow> fRows;
    std::vector<bool> fTicked;
    TSelectionGrouping fGrouping = TSelectionGrouping::None;
};
