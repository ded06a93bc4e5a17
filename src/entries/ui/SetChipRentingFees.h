#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class TFirebirdManager;
class TMainWindowServices;

// "Set chip renting fees": the fee for one stage and for all stages. OK stores both (an empty box
// stores 0); a failed save shows its message and keeps the dialog open.
class TSetChipRentingFeesForm : public QDialog
{
    Q_OBJECT
public:
    TSetChipRentingFeesForm(
        TMainWindowServices& aServices, const TFirebirdManager& aDatabase, QWidget* aParent = nullptr);

    QLineEdit* OneStageFeeEdit;
    QLineEdit* AllStagesFeeEdit;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    void accept() override;

private:
    TMainWindowServices& fServices;
    const TFirebirdManager& fDatabase;
};
