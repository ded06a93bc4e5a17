#pragma once

#include "core/ui/MyForm.h"
#include "shell/ui/MainWindowServices.h"
#include "timing/ChipManagement.h"

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QMainWindow;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class TAddControlForm;
class TDataGrid;
class TWindowTexts;

// "Chip management": a stage's competitors with the stored readout attached to each, its punches
// paired with the course, and the corrections of that readout (made on a copy of it); or the raw
// stored readouts with their punches. Every change to a competitor's readout evaluates its result
// again.
class TChipManagementForm : public TMyForm, public TCompetitorLocator
{
    Q_OBJECT
public:
    explicit TChipManagementForm(TMainWindowServices* aServices, QWidget* aParent = nullptr);
    ~TChipManagementForm() override;

    static constexpr int ChildFormKey = 13;

    void LocateCompetitor(int aStage, int aCompetitorID) override;
    int Stage() const;
    void Refresh();
    void SetRawMode(bool aRaw);

    // The commands of the punches grid on the focused rows.
    void EditPunch();
    void InsertOrAddControlButtonClick(bool aInsert, const QString& aCode = {});
    void DeleteControl();
    void RevertToOriginal();
    void SaveChanges();
    void SetReadoutID();
    void ReevaluateCompetitor(int aCompetitorID);
    void ReevaluateChipData();
    void EnableDisableControlAddingButtons();
    // The competitor dialog on a competitor (a double click on its row), through the main window;
    // the competitors are read again afterwards.
    void EditCompetitor(int aCompetitorID);

    // Shows the add-control dialog modally; tests replace it to fill and accept the dialog.
    std::function<bool(TAddControlForm&)> RunAddControlDialog;

    QSpinBox* StageSpin = nullptr;
    QAction* CloseAction = nullptr;
    QAction* CompetitorsModeAction = nullptr;
    QAction* RawModeAction = nullptr;
    QAction* InsertAction = nullptr;
    QAction* AddAction = nullptr;
    QAction* DeleteAction = nullptr;
    QAction* RevertAction = nullptr;
    TDataGrid* CompetitorsGrid = nullptr;
    TDataGrid* ReadoutsGrid = nullptr;
    TDataGrid* PunchesGrid = nullptr;
    TDataGrid* RawPunchesGrid = nullptr;
    QLabel* ReadAtLabel = nullptr;
    QLineEdit* ClearEdit = nullptr;
    QLineEdit* CheckEdit = nullptr;
    QLineEdit* StartEdit = nullptr;
    QLineEdit* FinishEdit = nullptr;
    QPushButton* SaveChangesButton = nullptr;

protected:
    void showEvent(QShowEvent* aEvent) override;
    void closeEvent(QCloseEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void BuildCompetitorsGrid();
    void BuildPunchGrids();
    // The grids' column titles in the new language.
    void LanguageChanged();
    void FillCompetitors();
    void FillReadouts();
    void FillEPunching();
    void FillEPunchingForCompetitor();
    void FillEPunchingForChip();
    std::optional<TChipCompetitor> FocusedCompetitor() const;
    int FocusedCompetitorID() const;
    void AfterChange(int aCompetitorID, bool aReevaluate);
    // Runs a correction, showing its failure as an error; false on failure.
    template <class Work> bool Try(Work aWork);

    TMainWindowServices* fServices;
    QMainWindow* fInner = nullptr;
    QStackedWidget* fListStack = nullptr;
    QStackedWidget* fPunchStack = nullptr;
    QAction* fPunchToolbarAction = nullptr;
    TChipReadoutView fView;
    TWindowTexts* fTexts = nullptr;
    bool fLayoutLoaded = false;
    int fFirstStart = 0;
};
