#pragma once

#include "startorg/StartTimeBlocks.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QPushButton;
class QSpinBox;

// "Blocks": each stage's block length and last start, in whole minutes. A ticked stage uses blocks;
// its spins follow its own box, and stages above the competition's are disabled. OK stores all ten
// stages and closes; a zero length or a failed store keeps the dialog open. The caller reloads
// CompetitionData afterwards.
class TBlockSettingsForm : public QDialog
{
    Q_OBJECT
public:
    // Shows the settings aCompetition holds (the live CompetitionData).
    explicit TBlockSettingsForm(const qrvCompetition& aCompetition, QWidget* aParent = nullptr);

    // The settings as the controls hold them.
    TBlockSettings Settings() const;

    void accept() override;

    std::array<QCheckBox*, MaxStages> StageChecks {};
    std::array<QSpinBox*, MaxStages> BlockLengthSpins {};
    std::array<QSpinBox*, MaxStages> LastStartSpins {};
    QPushButton* OKButton;
    QPushButton* CancelButton;

private:
    void EnableControls();

    int fNumberOfStages;
};
