/*
 * Presents an export definition's column list as a read-only table of two columns. Column 0 gives
 * each column's presentation text for both display and tooltip, and column 1 gives a check state
 * from UseQuotes. The model keeps only a reference to the definition and reads the list again on
 * every call, so Refill has nothing to copy: it only tells the views to query everything anew.
 */
#include "output/export/ui/ExportColumnsModel.h"

#include "core/base/Translations.h"
#include "output/export/ExportDefinitions.h"

TExportColumnsModel::TExportColumnsModel(TExportDefinition& aDefinition, QObject* aParent)
    : QAbstractTableModel(aParent)
    , fDefinition(aDefinition)
{
}

void TExportColumnsModel::Refill()
{
    // An empty reset pair is enough because nothing is cached here; after endResetModel the views
    // ask rowCount and data again against the current list.
    beginResetModel();
    endResetModel();
}

int TExportColumnsModel::rowCount(const QModelIndex& aParent) const
{
    // A valid parent means a child level, which a flat table does not have, so it gets no rows.
    return aParent.isValid() ? 0 : int(fDefinition.ListOfExportColumns.size());
}

int TExportColumnsModel::columnCount(const QModelIndex& aParent) const
{
    return aParent.isValid() ? 0 : 2;
}

QVariant TExportColumnsModel::data(const QModelIndex& aIndex, int aRole) const
{
    // Rejects rows past the end, which a view can still ask for when the list shrank before Refill
    // ran.
    if (!aIndex.isValid() || aIndex.row() >= rowCount())
        return {};
    const TUserDefinedExportColumn& column = *fDefinition.ListOfExportColumns[std::size_t(aIndex.row())];
    if (aIndex.column() == 0 && (aRole == Qt::DisplayRole || aRole == Qt::ToolTipRole))
        return column.GetPresentationText();
    if (aIndex.column() == 1 && aRole == Qt::CheckStateRole)
        return column.UseQuotes ? Qt::Checked : Qt::Unchecked;
    return {};
}

QVariant TExportColumnsModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const
{
    if (aOrientation != Qt::Horizontal || aRole != Qt::DisplayRole)
        return {};
    const QString scope = QStringLiteral("TDataExportForm");
    return aSection == 0 ? TrIn(scope, QStringLiteral("ColumnText"), QStringLiteral("Text"))
                         : TrIn(scope, QStringLiteral("ColumnQuotes"), QStringLiteral("Quotes"));
}
