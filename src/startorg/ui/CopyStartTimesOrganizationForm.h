#pragma once

#include <QDialog>

class QPushButton;
class QSpinBox;

// "Copy start times organization": replaces the start organisation of the "To stage" by that of the
// "From stage" after a question. Cancel is the default button, so Enter changes nothing. A copy onto
// the same stage is refused; a failed copy is shown and the dialog stays open.
class TCopyStartTimesOrganizationForm : public QDialog
{
    Q_OBJECT
public:
    // aNumberOfStages: the competition's stages, the range of both spins.
    explicit TCopyStartTimesOrganizationForm(int aNumberOfStages, QWidget* aParent = nullptr);

    // The target stage the To spin starts at (1 at creation).
    int ToStage = 1;

    QSpinBox* FromStageSpin = nullptr;
    QSpinBox* ToStageSpin = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    void showEvent(QShowEvent* aEvent) override;

private:
    void OKButtonClick();

    int fNumberOfStages = 1;
};
