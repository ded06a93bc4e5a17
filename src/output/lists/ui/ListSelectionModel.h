#pragma once

#include "output/lists/ListSelection.h"

#include <QAbstractListModel>

// The lists window's selection panel as a checkable list: one row per group of a TListSelection,
// ticked as it says. A tick the organiser changes is written into the selection and reported by
// TicksChanged; changes made by the window itself (Reload) are not.
class TListSelectionModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit TListSelectionModel(TListSelection& aSelection, QObject* aParent = nullptr);

    // The selection's rows or ticks changed as a whole.
    void Reload();
    void SetColumnTitle(const QString& aTitle);

    int rowCount(const QModelIndex& aParent = {}) const override;
    QVariant data(const QModelIndex& aIndex, int aRole) const override;
    bool setData(const QModelIndex& aIndex, const QVariant& aValue, int aRole) override;
    Qt::ItemFlags flags(const QModelIndex& aIndex) const override;
    QVariant headerData(int aSection, Qt::Orientation aOrientation, int aRole) const override;

signals:
    void TicksChanged();

private:
    TListSelection& fSelection;
    QString fColumnTitle;
};
