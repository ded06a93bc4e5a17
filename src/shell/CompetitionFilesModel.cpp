/*
 * A read-only table model over the vector that ListCompetitionFiles returns. Fill swaps the whole
 * vector inside a model reset, so views drop every row at once; data and headerData turn each
 * TCompetitionFileInfo into the five columns.
 */
#include "shell/CompetitionFilesModel.h"

#include "core/base/Translations.h"

#include <QLocale>

TCompetitionFilesModel::TCompetitionFilesModel(QObject* aParent)
    : QAbstractTableModel(aParent)
{
}

void TCompetitionFilesModel::Fill(const QString& aFolder)
{
    beginResetModel();
    fFiles = ListCompetitionFiles(aFolder);
    endResetModel();
}

int TCompetitionFilesModel::rowCount(const QModelIndex& aParent) const
{
    // The table is flat: a valid parent has no children.
    return aParent.isValid() ? 0 : int(fFiles.size());
}

int TCompetitionFilesModel::columnCount(const QModelIndex& aParent) const
{
    return aParent.isValid() ? 0 : ColumnCount;
}

QVariant TCompetitionFilesModel::data(const QModelIndex& aIndex, int aRole) const
{
    // Rows past the end give an empty value instead of reading outside the vector.
    if (!aIndex.isValid() || aIndex.row() >= rowCount())
        return {};
    const TCompetitionFileInfo& file = fFiles[aIndex.row()];
    // Every column from StagesColumn onward (stages, date, first start) is right-aligned; the two
    // text columns are left-aligned.
    if (aRole == Qt::TextAlignmentRole)
        return aIndex.column() >= StagesColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                               : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (aRole != Qt::DisplayRole)
        return {};
    switch (aIndex.column()) {
    case FileNameColumn:
        return file.FileName;
    case CompetitionNameColumn:
        return file.CompetitionName;
    case StagesColumn:
        // An empty value shows a blank cell, not 0, for unreadable files.
        return file.NumberOfStages.isEmpty() ? QVariant() : QVariant(file.NumberOfStages.toInt());
    case DateColumn:
        // The date follows the user's locale in short form; an invalid date, as for an unreadable
        // file, shows as empty.
        return file.Date.isValid() ? QLocale().toString(file.Date, QLocale::ShortFormat) : QString();
    case FirstStartColumn:
        return file.FirstStart;
    default:
        return {};
    }
}

QVariant TCompetitionFilesModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const
{
    if (aOrientation != Qt::Horizontal || aRole != Qt::DisplayRole)
        return {};
    const QString scope = QStringLiteral("TSelectCompetitionForm");
    switch (aSection) {
    case FileNameColumn:
        return TrIn(scope, QStringLiteral("FileNameColumn"), QStringLiteral("File name"));
    case CompetitionNameColumn:
        return TrIn(scope, QStringLiteral("CompetitionNameColumn"), QStringLiteral("Competition"));
    case StagesColumn:
        return TrIn(scope, QStringLiteral("StagesColumn"), QStringLiteral("No. stages"));
    case DateColumn:
        return TrIn(scope, QStringLiteral("DateColumn"), QStringLiteral("Date"));
    case FirstStartColumn:
        return TrIn(scope, QStringLiteral("FirstStartColumn"), QStringLiteral("First start"));
    default:
        return {};
    }
}
