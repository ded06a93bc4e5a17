#pragma once

#include "shell/grid/GridColumn.h"
#include "startorg/StartTimesInfo.h"

#include <QStyledItemDelegate>
#include <vector>

class TDataGrid;

// The rows of one start item in the draw window's grid: one grid row per row of the item's list
// (competitors and free slots in start-time order), shown as DisplayStartTimeInfo gives them.

// The grid's columns, in order.
namespace StartTimesColumn {
constexpr int Row = 0; // hidden: the row's place in the list
constexpr int StartTime = 1;
constexpr int DbId = 2;
constexpr int StartNumber = 3;
constexpr int Name = 4;
constexpr int Category = 5;
constexpr int Course = 6;
constexpr int Club = 7;
constexpr int StartType = 8;
constexpr int Block = 9;
constexpr int Count = 10;
} // namespace StartTimesColumn

class TStartTimesGridRows
{
public:
    // The columns with their captions in the current language.
    static TGridLayout Layout();

    // Shows the rows of aList in the grid (the list keeps owning them).
    void Fill(TDataGrid& aGrid, const TStartTimesInfoList& aList, const TStartTimesStageContext& aContext,
        TStartTimeDisplayFormat aTimeFormat);
    void Clear(TDataGrid& aGrid);

    int Count() const { return int(fRows.size()); }
    // The row object of a grid row, or null.
    const TStartTimeInfo* RowAt(int aRow) const;
    const TStartTimeInfoDisplay* DisplayAt(int aRow) const;
    // The grid row of a competitor, or -1.
    int RowOfCompetitor(int aCompetitorID) const;

private:
    std::vector<const TStartTimeInfo*> fRows;
    std::vector<TStartTimeInfoDisplay> fDisplays;
};

// Paints the colours of the rows: the row's own, then the start-type and block cells'.
class TStartTimesGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    TStartTimesGridDelegate(const TStartTimesGridRows& aRows, QObject* aParent);

    // The background a cell gets, or none (the column's own).
    std::optional<QColor> CellBackground(int aRow, int aColumn) const;

protected:
    void initStyleOption(QStyleOptionViewItem* aOption, const QModelIndex& aIndex) const override;

private:
    const TStartTimesGridRows& fRows;
};
