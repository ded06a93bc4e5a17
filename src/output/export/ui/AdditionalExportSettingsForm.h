#pragma once

#include "output/export/DataExport.h"

#include <QDialog>

class QRadioButton;
class QSpinBox;

// "Additional settings": the stage an export definition runs for, or all stages.
class TAdditionalExportSettingsForm : public QDialog
{
    Q_OBJECT
public:
    // aNumberOfStages bounds the stage spin (at least 1).
    explicit TAdditionalExportSettingsForm(int aNumberOfStages, QWidget* aParent = nullptr);

    TExportStageChoice Choice() const;

    QRadioButton* OneStageRadio() const { return fOneStageRadio; }
    QRadioButton* AllStagesRadio() const { return fAllStagesRadio; }
    QSpinBox* StagesSpin() const { return fStagesSpin; }

private:
    QRadioButton* fOneStageRadio;
    QRadioButton* fAllStagesRadio;
    QSpinBox* fStagesSpin;
};
