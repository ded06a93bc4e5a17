#pragma once

#include "core/base/Globals.h"
#include "core/base/ListSorted.h"
#include "startorg/StartOrganizationItem.h"

#include <QColor>
#include <QString>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class TStartTimesOrganization;

// The grid of the start organisation window: rows of start times against start lanes, each cell
// listing the items that have a start at that time in that lane. Built from the window's cached
// items; apart from the draw window's rows of the same names.
namespace StartTimesOrganization {

struct TStartTimeInfo
{
    int Box = -1; // -1 for a row, the lane for a cell
    int StartTimeInSeconds = 0; // after the stage's zero time
    std::vector<TOrganizationItem> Items; // the items starting there, not owned
};

// Rows in start-time order.
class TStartTimesInfoList : public TListSorted<TStartTimeInfo>
{
public:
    int Compare(const TStartTimeInfo* aItem1, const TStartTimeInfo* aItem2) const override;
};

// Colour aIndex (1..) of an item in its lane: ten colours, then black.
QColor ItemColorOfIndex(int aIndex);

// What a lane cell shows behind its text.
enum class TCellState {
    Empty,
    Single, // one item, no clash
    Crowded, // two or more items start at the same time in one lane
    CourseClash, // the item's course starts at the same time in another lane
    FirstControlClash, // the item's first control starts at the same time in another lane
};
// #FF3E3E, #FFC9AE, #FCF5AD; nothing for an empty or a single cell.
std::optional<QColor> CellStateBackground(TCellState aState);
// A "Start time" cell whose time is not a whole minute.
inline const QColor OddStartTimeBackground { 0xFB, 0xF0, 0xCE };
// The focused cell, also when the grid is not active.
inline const QColor FocusedCellBackground { 0xA5, 0xBE, 0xED };

class TStartOrganizationGrid
{
public:
    TStartOrganizationGrid() = default;
    TStartOrganizationGrid(const TStartOrganizationGrid&) = delete;
    TStartOrganizationGrid& operator=(const TStartOrganizationGrid&) = delete;

    // FillStartTimes, FillCellsData and SetColors over aData's items for aLaneCount lanes. The grid
    // refers to aData's objects until the next fill or Clear.
    void Fill(const TStartTimesOrganization& aData, int aLaneCount);
    void Clear();

    // Rows: every start of every organised item (its runner count, at least 1, at its interval; one
    // start when the interval is 0), then a row for every whole minute from 0 to the last start
    // (none beyond 10000 minutes but the row 0).
    void FillStartTimes(const TStartTimesOrganization& aData);
    // One cell per lane and row holding the row's items of that lane.
    void FillCellsData(int aLaneCount);
    // Per lane, the items in the order of their first starts get the colours 1, 2, …
    void SetColors();

    int RowCount() const { return fList.Count(); }
    int LaneCount() const { return fLaneCount; }
    const TStartTimeInfo& Row(int aRow) const { return *fList[aRow]; }
    // aLane 1..LaneCount().
    const TStartTimeInfo& Cell(int aRow, int aLane) const;
    TCellState CellState(int aRow, int aLane) const;
    // The row of aSeconds, or -1.
    int FindRow(int aSeconds) const;
    // The row and lane where aItem has its first start, or -1 for the row.
    std::pair<int, int> FirstStartCell(const TOrganizationItem& aItem) const;

    // The item's colour (index 1..), 0 when it has none.
    int ColorIndex(const TOrganizationItem& aItem) const;

    // The "Start time" text: the row's time in aFormat with aZeroTimeSeconds (the stage's first
    // start) as the clock offset.
    QString StartTimeText(int aRow, TStartTimeDisplayFormat aFormat, int aZeroTimeSeconds) const;
    // Nothing for a whole minute (the system's colour), else OddStartTimeBackground.
    std::optional<QColor> StartTimeBackground(int aRow) const;
    // The cell's items joined by ", ": class and course names, first controls as "First control:
    // " and the code.
    QString CellText(int aRow, int aLane) const;
    // The colour of the cell's one coloured item; nothing for several items.
    std::optional<QColor> CellTextColor(int aRow, int aLane) const;
    std::optional<QColor> CellBackground(int aRow, int aLane) const
    {
        return CellStateBackground(CellState(aRow, aLane));
    }

    // The status-bar text of a cell (fixed words, never translated); empty for the "Start time"
    // column (aLane 0) or outside the grid.
    QString StatusText(int aRow, int aLane) const;
    // The names of the classes that run the course in the stage, joined by ", ".
    QString GetClassesTextFromCourse(const qrvCourse& aCourse) const;
    // The class lists of the courses of the stage that begin at aCode, joined by ", ".
    QString GetClassesTextFromFirstControl(const QString& aCode) const;

private:
    TStartTimeInfo& AddRow(int aSeconds);
    void FillCellStates();
    // An item's lane, or 0.
    int LaneOf(const TOrganizationItem& aItem) const;

    const TStartTimesOrganization* fData = nullptr;
    std::vector<std::unique_ptr<TStartTimeInfo>> fRows;
    TStartTimesInfoList fList;
    int fLaneCount = 0;
    std::vector<TStartTimeInfo> fCells; // row by row, lane 1 first
    std::vector<TCellState> fCellStates;
    std::unordered_map<TOrganizationItem, int, TOrganizationItemHash> fColors;
};

} // namespace StartTimesOrganization
