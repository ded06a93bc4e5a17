#pragma once

#include "shell/CompetitionFiles.h"

#include <QAbstractTableModel>

// The local competition files as the selection dialog lists them: "File name", "Competition",
// "No. stages", "Date", "First start"; read only.
class TCompetitionFilesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum TColumn {
        FileNameColumn,
        CompetitionNameColumn,
        StagesColumn,
        DateColumn,
        FirstStartColumn,
        ColumnCount
    };

    explicit TCompetitionFilesModel(QObject* aParent = nullptr);

    // Reads the folder again (ListCompetitionFiles).
    void Fill(const QString& aFolder);
    const std::vector<TCompetitionFileInfo>& Files() const { return fFiles; }

    int rowCount(const QModelIndex& aParent = {}) const override;
    int columnCount(const QModelIndex& aParent = {}) const override;
    QVariant data(const QModelIndex& aIndex, int aRole = Qt::DisplayRole) const override;
    QVariant headerData(
        int aSection, Qt::Orientation aOrientation, int aRole = Qt::DisplayRole) const override;

private:
    std::vector<TCompetitionFileInfo> fFiles;
};
