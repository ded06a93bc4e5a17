#pragma once

#include "core/base/Globals.h"
#include "timing/ManualInput.h"

#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// "Manual input panel" of the finish desk: the organiser picks a competitor by start number (or
// from the list of competitors) and types the finish time and finish type; "Input OK" (or Enter in
// the last field) writes it for the window's stage. The rules are in ManualInput.
class TManualInputPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TManualInputPanel(QWidget* aParent = nullptr);

    // Set by the window.
    std::function<int()> Stage;
    // A competitor was chosen: the window focuses it in the list of competitors.
    std::function<void(int aCompetitorID)> CompetitorChosen;
    // An input was written: the window refreshes the row, adds the line and the result sheet.
    std::function<void(const TManualInputOutcome& aOutcome)> InputWritten;
    bool AutoSetFinishType = false;

    // The layout of the settings' InputTimeFormat; focuses the start number when the panel shows.
    void SetInputPanel();
    TManualInputLayout Layout() const { return fLayout; }
    void FillFinishTypeCombo();
    // Selects the finish type of that value; nothing changes when none has it.
    void SelectFinishType(int aFinishType);
    int SelectedFinishType() const;
    // Shows a competitor (none clears the panel); with aSetStartNumber also its start number.
    void FillInSelectedCompetitor(
        const std::optional<TManualInputCompetitor>& aCompetitor, bool aSetStartNumber);
    // The list's double click (or Enter): the competitor with its start number, focus on the time.
    void ChooseCompetitor(int aCompetitorID);
    // Reads the chosen competitor again (the window was activated: it may have changed elsewhere).
    void RefreshSelectedCompetitor();
    // Clears the start number and whatever it chose.
    void ClearStartNumber();
    // "Input OK": validates and writes; a problem is shown and leaves the typed values.
    void ProcessManualInput();

    int SelectedRunnerID() const { return mSelectedRunnerID; }
    int LastManualInputFinishType() const { return mLastManualInputFinishType; }
    TManualInputTimes Times() const;

    QLineEdit* StartNumberEdit = nullptr;
    QLabel* NameLabel = nullptr;
    QLabel* StartTimeLabel = nullptr;
    QComboBox* FinishTypeCombo = nullptr;
    QStackedWidget* TimeLayouts = nullptr;
    QLineEdit* MinutesEditMMSS = nullptr;
    QLineEdit* SecondsEditMMSS = nullptr;
    QLineEdit* HoursEdit = nullptr;
    QLineEdit* MinutesEdit = nullptr;
    QLineEdit* SecondsEdit = nullptr;
    QPushButton* InputOKButton = nullptr;

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void StartNumberChanged(const QString& aText);
    void ClearTimes();
    QLineEdit* FirstTimeEdit() const;
    QLineEdit* EditOf(TManualInputField aField) const;
    std::optional<TManualInputCompetitor> Load(int aCompetitorID) const;

    TManualInputLayout fLayout = TManualInputLayout::HoursMinutesSeconds;
    int mSelectedRunnerID = -1;
    int mLastManualInputFinishType = 1;
    bool mProcessStartNumberChangeEvent = true;
};
