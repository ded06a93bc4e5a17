/*
 * Presents a start organisation grid to Qt views as a table. Column 0 shows start times, and
 * columns 1 to LaneCount show the lanes. SetGrid resets the whole model, while SetFocusedCell
 * repaints only the old and new cells. For drag and drop, mimeData packs the dragged cell's start
 * time and lane, and dropMimeData checks the drop and emits DropRequested, leaving any change of
 * the grid to the receiver.
 */
#include "startorg/ui/StartTimesGridModel.h"

#include "core/base/Translations.h"

#include <QBrush>
#include <QGuiApplication>
#include <QMimeData>
#include <QPalette>

using namespace StartTimesOrganization;

TStartTimesGridModel::TStartTimesGridModel(QObject* aParent)
    : QAbstractTableModel(aParent)
{
}

void TStartTimesGridModel::SetGrid(
    const TStartOrganizationGrid* aGrid, TStartTimeDisplayFormat aFormat, int aZeroTimeSeconds)
{
    // The reset around the swap makes views drop every cached index. The grid is not owned here.
    beginResetModel();
    fGrid = aGrid;
    fFormat = aFormat;
    fZeroTimeSeconds = aZeroTimeSeconds;
    endResetModel();
}

void TStartTimesGridModel::SetFocusedCell(const QModelIndex& aIndex)
{
    // A persistent index follows row and column changes. Only the background role of the old and
    // new cells is re-read.
    const QModelIndex previous = fFocused;
    fFocused = aIndex;
    if (previous.isValid())
        emit dataChanged(previous, previous, { Qt::BackgroundRole });
    if (aIndex.isValid())
        emit dataChanged(aIndex, aIndex, { Qt::BackgroundRole });
}

int TStartTimesGridModel::rowCount(const QModelIndex& aParent) const
{
    return aParent.isValid() || !fGrid ? 0 : fGrid->RowCount();
}

int TStartTimesGridModel::columnCount(const QModelIndex& aParent) const
{
    // There is one extra column for the start times, so 3 lanes give 4 columns.
    return aParent.isValid() || !fGrid ? 0 : 1 + fGrid->LaneCount();
}

bool TStartTimesGridModel::IsLaneCell(const QModelIndex& aIndex) const
{
    // Column 0 holds the start times, so lane cells are columns 1 to LaneCount.
    return fGrid && aIndex.isValid() && aIndex.column() >= 1 && aIndex.column() <= fGrid->LaneCount()
        && aIndex.row() >= 0 && aIndex.row() < fGrid->RowCount();
}

QVariant TStartTimesGridModel::data(const QModelIndex& aIndex, int aRole) const
{
    if (!fGrid || !aIndex.isValid() || aIndex.row() >= fGrid->RowCount())
        return {};
    const int row = aIndex.row();
    const int lane = aIndex.column();
    switch (aRole) {
    case Qt::DisplayRole:
        // The column number is the lane number because column 0 holds the start time.
        return lane == 0 ? fGrid->StartTimeText(row, fFormat, fZeroTimeSeconds) : fGrid->CellText(row, lane);
    case Qt::ForegroundRole:
        if (lane >= 1)
            if (const auto color = fGrid->CellTextColor(row, lane))
                return QBrush(*color);
        return {};
    case Qt::BackgroundRole: {
        // The focused colour overrides every other background, in the start-time column too.
        if (aIndex == fFocused)
            return QBrush(FocusedCellBackground);
        if (lane == 0) {
            if (const auto color = fGrid->StartTimeBackground(row))
                return QBrush(*color);
            // Without a colour of its own, the start-time column gets the palette's button colour.
            return QBrush(QGuiApplication::palette().color(QPalette::Button));
        }
        if (const auto color = fGrid->CellBackground(row, lane))
            return QBrush(*color);
        return {};
    }
    case Qt::ToolTipRole:
        return lane >= 1 ? fGrid->StatusText(row, lane) : QVariant();
    default:
        return {};
    }
}

QVariant TStartTimesGridModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const
{
    if (aOrientation != Qt::Horizontal || aRole != Qt::DisplayRole)
        return QAbstractTableModel::headerData(aSection, aOrientation, aRole);
    if (aSection == 0)
        return TrIn(QStringLiteral("TEditStartTimesForm"), QStringLiteral("FixedBandColumn"),
            QStringLiteral("Start time"));
    return Tr(QStringLiteral("STR_LANE"), QStringLiteral("Lane")) + QLatin1Char(' ')
        + QString::number(aSection);
}

Qt::ItemFlags TStartTimesGridModel::flags(const QModelIndex& aIndex) const
{
    if (!aIndex.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (IsLaneCell(aIndex)) {
        flags |= Qt::ItemIsDropEnabled;
        // Every lane cell takes drops, but only a cell holding items can be dragged.
        if (!fGrid->Cell(aIndex.row(), aIndex.column()).Items.empty())
            flags |= Qt::ItemIsDragEnabled;
    }
    return flags;
}

QStringList TStartTimesGridModel::mimeTypes() const
{
    return { QString::fromLatin1(ItemMimeType), QString::fromLatin1(CellMimeType) };
}

QByteArray TStartTimesGridModel::CellMimeText(int aStartTimeInSeconds, int aLane)
{
    // For example, 36000 seconds and lane 2 give "36000:2".
    return QByteArray::number(aStartTimeInSeconds) + ':' + QByteArray::number(aLane);
}

QMimeData* TStartTimesGridModel::mimeData(const QModelIndexList& aIndexes) const
{
    // A drag carries the one cell where it started.
    for (const QModelIndex& index : aIndexes) {
        // Indexes outside the lanes, or on empty cells, are skipped. The first remaining index
        // gives the data, and with none left there is no drag.
        if (!IsLaneCell(index) || fGrid->Cell(index.row(), index.column()).Items.empty())
            continue;
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(CellMimeType),
            CellMimeText(fGrid->Row(index.row()).StartTimeInSeconds, index.column()));
        return data;
    }
    return nullptr;
}

bool TStartTimesGridModel::canDropMimeData(
    const QMimeData* aData, Qt::DropAction, int aRow, int aColumn, const QModelIndex& aParent) const
{
    // Dropped between rows the view gives the parent invalid and a row: only a cell takes a drop.
    if (!aData || aRow != -1 || aColumn != -1 || !IsLaneCell(aParent))
        return false;
    return aData->hasFormat(QString::fromLatin1(ItemMimeType))
        || aData->hasFormat(QString::fromLatin1(CellMimeType));
}

bool TStartTimesGridModel::dropMimeData(
    const QMimeData* aData, Qt::DropAction aAction, int aRow, int aColumn, const QModelIndex& aParent)
{
    if (!canDropMimeData(aData, aAction, aRow, aColumn, aParent))
        return false;
    // The item format is checked first, so data carrying both formats is reported as an item.
    for (const char* format : { ItemMimeType, CellMimeType }) {
        const QString name = QString::fromLatin1(format);
        if (aData->hasFormat(name)) {
            // The target is reported by its row and column, and true is returned although the
            // model itself changes nothing.
            emit DropRequested(name, aData->data(name), aParent.row(), aParent.column());
            return true;
        }
    }
    return false;
}
