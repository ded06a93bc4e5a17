/*
 * Presents a TListSelection as a one-column checkable Qt list model. The model holds the selection
 * by reference, so the selection must outlive it. Reads go straight to the selection every time.
 * setData writes a changed tick and emits both dataChanged and TicksChanged, while Reload only
 * makes the views query everything again.
 */
#include "output/lists/ui/ListSelectionModel.h"

TListSelectionModel::TListSelectionModel(TListSelection& aSelection, QObject* aParent)
    : QAbstractListModel(aParent)
    , fSelection(aSelection)
{
}

void TListSelectionModel::Reload()
{
    // An empty reset pair makes views re-read the row count and every row, and it emits no
    // TicksChanged.
    beginResetModel();
    endResetModel();
}

void TListSelectionModel::SetColumnTitle(const QString& aTitle)
{
    fColumnTitle = aTitle;
    emit headerDataChanged(Qt::Horizontal, 0, 0);
}

int TListSelectionModel::rowCount(const QModelIndex& aParent) const
{
    return aParent.isValid() ? 0 : fSelection.RowCount();
}

QVariant TListSelectionModel::data(const QModelIndex& aIndex, int aRole) const
{
    // Rows past RowCount give nothing, which covers a selection that shrank before Reload.
    if (!aIndex.isValid() || aIndex.row() >= fSelection.RowCount())
        return {};
    if (aRole == Qt::DisplayRole)
        return fSelection.Caption(aIndex.row());
    if (aRole == Qt::CheckStateRole)
        return fSelection.IsTicked(aIndex.row()) ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool TListSelectionModel::setData(const QModelIndex& aIndex, const QVariant& aValue, int aRole)
{
    if (!aIndex.isValid() || aRole != Qt::CheckStateRole || aIndex.row() >= fSelection.RowCount())
        return false;
    // A partially checked value counts as unticked.
    const bool ticked = aValue.value<Qt::CheckState>() == Qt::Checked;
    // A tick that is already in place returns true without any signal, so repeating it reports no
    // change.
    if (ticked == fSelection.IsTicked(aIndex.row()))
        return true;
    fSelection.SetTicked(aIndex.row(), ticked);
    emit dataChanged(aIndex, aIndex, { Qt::CheckStateRole });
    emit TicksChanged();
    return true;
}

Qt::ItemFlags TListSelectionModel::flags(const QModelIndex& aIndex) const
{
    // ItemIsUserCheckable lets the view toggle a row through setData with CheckStateRole.
    return aIndex.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable
                            : Qt::NoItemFlags;
}

QVariant TListSelectionModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const
{
    if (aSection == 0 && aOrientation == Qt::Horizontal && aRole == Qt::DisplayRole)
        return fColumnTitle;
    return {};
}
