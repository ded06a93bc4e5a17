/*
 * Declares the read-only competitions model of the online service wizard: the wizard fills it
 * through SetCompetitions and reads a chosen row back through Competition.
 */
#pragma once

#include "online/ParseCompetitions.h"

#include <QAbstractTableModel>
#include <QList>

// The competitions grid of the online service wizard: "ID", "Competition name", "Stages", read-only.
class TVeskoCompetitionsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TVeskoCompetitionsModel(QObject* aParent = nullptr);

    void SetCompetitions(const QList<TCompetitionParseHelper>& aCompetitions);
    // aRow must lie between 0 and rowCount() - 1; at() does not clamp it.
    const TCompetitionParseHelper& Competition(int aRow) const { return fCompetitions.at(aRow); }

    int rowCount(const QModelIndex& aParent = {}) const override;
    int columnCount(const QModelIndex& aParent = {}) const override;
    QVariant data(const QModelIndex& aIndex, int aRole = Qt::DisplayRole) const override;
    QVariant headerData(
        int aSection, Qt::Orientation aOrientation, int aRole = Qt::DisplayRole) const override;

private:
    QList<TCompetitionParseHelper> fCompetitions;
};
