#pragma once

#include "core/base/Globals.h"
#include "startorg/StartOrganizationGrid.h"

#include <QAbstractTableModel>
#include <QPersistentModelIndex>

class QMimeData;

// The start organisation grid as rows of start times against lanes: column 0 "Start time", then one
// column per lane. Texts, text colours and backgrounds come from the grid; the focused cell is
// marked in its own colour. A lane cell holding items can be dragged (the mime data name the cell)
// and every lane cell takes drops of a tree item or a cell; the drop itself is the window's.
class TStartTimesGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // A dragged tree item: "<kind>:<ID or code>" (see TStartItemsTreeModel).
    static constexpr const char* ItemMimeType = "application/x-quorva-start-item";
    // A dragged cell: "<start time in seconds>:<lane>".
    static constexpr const char* CellMimeType = "application/x-quorva-start-cell";

    explicit TStartTimesGridModel(QObject* aParent = nullptr);

    // Shows aGrid (which must outlive its use here) with the start times in aFormat after
    // aZeroTimeSeconds; null shows nothing.
    void SetGrid(const StartTimesOrganization::TStartOrganizationGrid* aGrid, TStartTimeDisplayFormat aFormat,
        int aZeroTimeSeconds);
    void SetFocusedCell(const QModelIndex& aIndex);

    int rowCount(const QModelIndex& aParent = {}) const override;
    int columnCount(const QModelIndex& aParent = {}) const override;
    QVariant data(const QModelIndex& aIndex, int aRole = Qt::DisplayRole) const override;
    QVariant headerData(
        int aSection, Qt::Orientation aOrientation, int aRole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& aIndex) const override;

    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& aIndexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
    bool canDropMimeData(const QMimeData* aData, Qt::DropAction aAction, int aRow, int aColumn,
        const QModelIndex& aParent) const override;
    bool dropMimeData(const QMimeData* aData, Qt::DropAction aAction, int aRow, int aColumn,
        const QModelIndex& aParent) override;

    // The cell's mime text for a drag.
    static QByteArray CellMimeText(int aStartTimeInSeconds, int aLane);

signals:
    // Something was dropped on the lane cell of aRow (a copy of its mime data is given).
    void DropRequested(const QString& aFormat, const QByteArray& aPayload, int aRow, int aLane);

private:
    bool IsLaneCell(const QModelIndex& aIndex) const;

    const StartTimesOrganization::TStartOrganizationGrid* fGrid = nullptr;
    TStartTimeDisplayFormat fFormat = stdfAbsoluteHHMMSS;
    int fZeroTimeSeconds = 0;
    QPersistentModelIndex fFocused;
};
