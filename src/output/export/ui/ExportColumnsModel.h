#pragma once

#include <QAbstractTableModel>

class TExportDefinition;

// The columns of an export definition for the editor's table: "Text" (the presentation text) and
// "Quotes" (a check mark). Read-only; the editor calls Refill after every change of the list.
class TExportColumnsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TExportColumnsModel(TExportDefinition& aDefinition, QObject* aParent = nullptr);

    void Refill();

    int rowCount(const QModelIndex& aParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& aParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& aIndex, int aRole = Qt::DisplayRole) const override;
    QVariant headerData(
        int aSection, Qt::Orientation aOrientation, int aRole = Qt::DisplayRole) const override;

private:
    TExportDefinition& fDefinition;
};
