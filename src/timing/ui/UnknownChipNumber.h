#pragma once

#include "timing/ReadoutProcessorWindow.h"
#include "timing/UnknownChipSelection.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDataGrid;

// "Unknown chip number": the organiser finds the competitor a card belongs to, by start number or
// in the list, and OK gives the competitor the chip (for this stage, or for the following ones
// too). In duplicated mode ("Duplicated chip number") only the competitors holding the chip are
// listed and OK only chooses; "Show all" lists everybody again and leaves that mode. "Save to
// errors buffer" closes with the result AbortResult. The rules live in UnknownChipSelection.
class TUnknownChipNumberForm : public QDialog
{
    Q_OBJECT
public:
    static constexpr int AbortResult = 3;
    static inline const QString SettingsGroup
        = QStringLiteral("Software/Quorva/Properties/UnknownChipNumberForm");

    explicit TUnknownChipNumberForm(QWidget* aParent = nullptr);
    ~TUnknownChipNumberForm() override;

    // Set by the caller before showing.
    int Stage = 1;
    int CardNumber = 0;
    bool IsDuplicatedChipNumber = false;
    // Opens the shared competitor dialog on a competitor; true when it was saved. Connected by the
    // finish-desk window; without it a double click does nothing.
    std::function<bool(int aCompetitorID)> EditCompetitor;

    const TSelectedCompetitor& SelectedCompetitor() const { return mSelectedCompetitor; }
    // The dialog's outcome after it closed.
    TUnknownChipAnswer Answer() const;

    // Shows the dialog modally for a card and gives the organiser's choice.
    static TUnknownChipAnswer Ask(QWidget* aParent, int aStage, int aCardNumber, bool aDuplicated,
        std::function<bool(int aCompetitorID)> aEditCompetitor = {});

    // Reloads the list (and everything shown) from the database.
    void Fill();

    QLineEdit* StartNumberEdit = nullptr;
    QLabel* ChipLabel = nullptr;
    QLabel* NameLabel = nullptr;
    QCheckBox* AllFollowingStagesBox = nullptr;
    QCheckBox* ShowAllBox = nullptr;
    QPushButton* SaveToBufferButton = nullptr;
    QPushButton* OKButton = nullptr;
    TDataGrid* Grid = nullptr;

    void accept() override;

protected:
    void showEvent(QShowEvent* aEvent) override;
    void done(int aResult) override;

private:
    // Fill for the dialog's own events: a database error is shown, not thrown.
    void FillOrReport();
    void Select(int aRow);
    void StartNumberChanged(const QString& aText);
    void FocusedRecordChanged(int aRow);
    void FilterChanged();
    void CellDoubleClicked(int aRow);
    void ShowAllToggled(bool aChecked);
    bool DuplicatedMode() const { return IsDuplicatedChipNumber && !mShowAll; }

    TSelectedCompetitor mSelectedCompetitor;
    bool mShowAll = false;
    int mNumberOfStages = 1;
    bool mFilled = false;
    // Keep the controls' change events from feeding each other.
    bool MayProcessFocusedRecordChange = true;
    bool MayProcessStartNumberChanged = true;
};
