#pragma once

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;
class TDataGrid;
class TFirebirdManager;
class TMainWindowServices;

// "Edit fees": the entry dates with their period colours and the chip renting fees on the left
// (each with a link to its dialog), and every class's start fees per entry-date period, for one
// stage and for all stages, in a grid on the right. A fee typed into the grid is stored at once;
// a failed write shows its message and the cell keeps its stored value. Modal; keeps its size.
class TEditFeesForm : public QDialog
{
    Q_OBJECT
public:
    TEditFeesForm(
        TMainWindowServices& aServices, const TFirebirdManager& aDatabase, QWidget* aParent = nullptr);
    ~TEditFeesForm() override;

    // The background of entry-date period aPeriod (1..5), for its marker and its grid columns.
    static QColor PeriodColor(int aPeriod);

    std::array<QLabel*, 5> DateShapes {};
    std::array<QLabel*, 5> DateLabels {};
    QLabel* SetDatesLink;
    QLabel* OneStageFeeLabel;
    QLabel* AllStagesFeeLabel;
    QLabel* SetChipFeesLink;
    TDataGrid* ClassesGrid;
    QPushButton* CloseButton;

    void SetDates();
    void SetChipRentingFees();
    // Shows the entry dates, their markers and their columns from CompetitionData.
    void FixUserInterface();
    void SetRentFee();
    // Tab: the next shown fee cell is edited, from a row's last to the next row's first (-1: back).
    void MoveToCell(int aBy);

protected:
    void done(int aResult) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void LoadClasses();

    TMainWindowServices& fServices;
    const TFirebirdManager& fDatabase;
};
