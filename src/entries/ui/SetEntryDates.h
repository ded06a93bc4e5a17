#pragma once

#include <QDialog>
#include <array>

class QComboBox;
class QPushButton;
class TFirebirdManager;
class TMainWindowServices;
class TNullableDateEdit;

// "Set entry dates": how many entry dates the competition has (1 to 5) and each date. OK checks and
// stores them; a refused date or a failed save shows its message, focuses the box and keeps the
// dialog open with what was typed.
class TSetEntryDatesForm : public QDialog
{
    Q_OBJECT
public:
    TSetEntryDatesForm(
        TMainWindowServices& aServices, const TFirebirdManager& aDatabase, QWidget* aParent = nullptr);

    QComboBox* NumEntryDatesCombo;
    std::array<TNullableDateEdit*, 5> EntryDateEdits {};
    QPushButton* OKButton;
    QPushButton* CancelButton;

    void accept() override;

private:
    void EnableDates();

    TMainWindowServices& fServices;
    const TFirebirdManager& fDatabase;
};
