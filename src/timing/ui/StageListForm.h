#pragma once

#include "core/base/Variant.h"

#include <QDialog>
#include <QStringList>
#include <vector>

class QPushButton;
class QSpinBox;
class TDataGrid;

// The frame of the small per-stage list windows: a stage spin that only its arrows move (starting at
// the main window's stage, which it leaves alone), a read-only grid, an add and a delete button (also
// the Insert and Delete keys in the grid) and "Close". A subclass reads its rows and does the adding
// and deleting; a failure is shown as an error.
class TStageListForm : public QDialog
{
    Q_OBJECT
public:
    TStageListForm(int aStage, int aNumberOfStages, QWidget* aParent = nullptr);

    int Stage() const;
    void SetStage(int aStage);
    void Refill();

    QSpinBox* StageSpin = nullptr;
    TDataGrid* Grid = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* DeleteButton = nullptr;
    QPushButton* CloseButton = nullptr;

protected:
    // Called by the subclass's constructor once its buttons' texts and columns are known.
    void Setup(const QString& aAddText, const QString& aDeleteText, const QStringList& aFieldNames,
        const QStringList& aCaptions);
    virtual std::vector<std::vector<Variant>> LoadRows(int aStage) = 0; // ID first
    virtual bool AddRow(int aStage) = 0; // false when cancelled
    virtual void DeleteRow(int aID) = 0;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void AddClicked();
    void DeleteClicked();

    QStringList fFieldNames;
};
