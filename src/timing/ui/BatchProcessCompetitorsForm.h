#pragma once

#include "timing/BatchFinishTypes.h"

#include <QDialog>
#include <QSet>
#include <memory>
#include <vector>

class QComboBox;
class QSpinBox;
class QToolButton;
class TDataGrid;

// "Batch process": one finish type for many competitors of a stage, typically "did not start" for
// every competitor whose chip was not read (their chip numbers loaded from a file hide them).
class TBatchProcessCompetitorsForm : public QDialog
{
    Q_OBJECT
public:
    TBatchProcessCompetitorsForm(int aStage, int aNumberOfStages, QWidget* aParent = nullptr);
    ~TBatchProcessCompetitorsForm() override;

    void FillGrid();
    // Replaces the chip list by the file's lines and refills; a file that cannot be read shows the
    // message and leaves the list empty.
    void LoadChipNumbers(const QString& aFileName);
    // Asks, then writes the chosen finish type to the selected rows and refills.
    void SetFinishTypeButtonClick();
    int Stage() const;

    QSpinBox* StageSpin = nullptr;
    QComboBox* FinishTypeCombo = nullptr;
    QToolButton* SetFinishTypeButton = nullptr;
    QToolButton* LoadChipNumbersButton = nullptr;
    QToolButton* ShowVacantsButton = nullptr;
    TDataGrid* Grid = nullptr;

private:
    void FillFinishTypeCombo();

    std::vector<TBatchCompetitorRow> fRows;
    QSet<QString> fChipLines;
    // Read by the time columns, which may draw while the window is being destroyed.
    std::shared_ptr<int> fFirstStart = std::make_shared<int>(0);
};
