#pragma once

#include "entries/CompetitorStageRows.h"

#include <QDialog>
#include <optional>

class QLabel;
class QPushButton;
class QRadioButton;

// "Start time changed": asks what happens to a stage's result when its start time was changed in
// the competitor dialog. No option is chosen at first; OK without one keeps the new start and the
// result as it is. Recomputing the competition time is offered only when AllowTimeChange is set.
class TStartTimeChangedForm : public QDialog
{
    Q_OBJECT
public:
    explicit TStartTimeChangedForm(QWidget* aParent = nullptr);

    // Set before showing.
    int Stage = 1;
    bool AllowTimeChange = true;

    // The choice after OK.
    TStartTimeChange Choice() const;

    QLabel* DescriptionLabel;
    QRadioButton* DoNotChangeRadio;
    QRadioButton* DeleteTimesRadio;
    QRadioButton* ChangeCompetitionTimeRadio;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    // Shows the dialog for aStage; the choice, or nothing when it was cancelled.
    static std::optional<TStartTimeChange> Ask(QWidget* aParent, int aStage, bool aAllowTimeChange);

protected:
    void showEvent(QShowEvent* aEvent) override;
};
