/*
 * Backs the wizard's competitions grid with its own copy of the parsed list. SetCompetitions
 * replaces that list inside a model reset, so attached views drop their rows and selection at
 * once. data reads cells by row index, with text for display and right alignment for the numeric
 * columns.
 */
#include "online/ui/VeskoCompetitionsModel.h"

#include "core/base/Translations.h"
#include "online/VeskoWizardFlow.h"

namespace {
// The enumerators fix the grid's left-to-right order; ColumnCount must stay last because
// columnCount returns it as the number of columns.
enum TColumn { IdColumn, NameColumn, StagesColumn, ColumnCount };
}

TVeskoCompetitionsModel::TVeskoCompetitionsModel(QObject* aParent)
    : QAbstractTableModel(aParent)
{
}

void TVeskoCompetitionsModel::SetCompetitions(const QList<TCompetitionParseHelper>& aCompetitions)
{
    beginResetModel();
    fCompetitions = aCompetitions;
    endResetModel();
}

int TVeskoCompetitionsModel::rowCount(const QModelIndex& aParent) const
{
    return aParent.isValid() ? 0 : int(fCompetitions.size());
}

int TVeskoCompetitionsModel::columnCount(const QModelIndex& aParent) const
{
    return aParent.isValid() ? 0 : ColumnCount;
}

QVariant TVeskoCompetitionsModel::data(const QModelIndex& aIndex, int aRole) const
{
    // Invalid indexes and rows past the end of the list yield an empty value instead of reaching
    // at() out of range.
    if (!aIndex.isValid() || aIndex.row() >= fCompetitions.size())
        return {};
    const TCompetitionParseHelper& competition = fCompetitions.at(aIndex.row());
    if (aRole == Qt::DisplayRole) {
        switch (aIndex.column()) {
        case IdColumn:
            return competition.ID;
        case NameColumn:
            return competition.Name;
        case StagesColumn:
            return competition.NumStages;
        default:
            return {};
        }
    }
    // ID and Stages are right-aligned like numbers; the name column keeps the view's default
    // alignment.
    if (aRole == Qt::TextAlignmentRole && aIndex.column() != NameColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant TVeskoCompetitionsModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const
{
    // Only horizontal display headers have text, taken from the wizard's translation scope with
    // English fallbacks.
    if (aOrientation != Qt::Horizontal || aRole != Qt::DisplayRole)
        return {};
    switch (aSection) {
    case IdColumn:
        return TrIn(VeskoWizardScope, QStringLiteral("CompetitionsGridViewID"), QStringLiteral("ID"));
    case NameColumn:
        return TrIn(
            VeskoWizardScope, QStringLiteral("CompetitionsGridViewName"), QStringLiteral("Competition name"));
    case StagesColumn:
        return TrIn(
            VeskoWizardScope, QStringLiteral("CompetitionsGridViewNumStages"), QStringLiteral("Stages"));
    default:
        return {};
    }
}
