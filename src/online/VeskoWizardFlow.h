#pragma once

#include <QString>

// The pages, buttons and status labels of the online service wizard ("Connect to Vesko") as a
// plain state machine: the window shows the state and starts the workers this class asks for.

// The wizard's translation scope (its window class).
inline const QString VeskoWizardScope = QStringLiteral("TImportCompetitionFromVeskoWizardForm");

// The operation the organiser chose on the start page.
enum TVeskoOperationType : int { otImportData = 0, otUploadStartTimes = 1, otUploadResults = 2 };

// The wizard's pages, in the order of its page stack.
enum class TVeskoWizardPage {
    StartSheet,
    StartImportSheet,
    ImportDataSettingsSheet,
    StartUploadStartTimesSheet,
    StartUploadResultsSheet,
    LoginSheet,
    CompetitionsSheet,
    FinalSheet,
    FinalSheetUploadStartTimes,
    FinalSheetUploadResults,
};
constexpr int VeskoWizardPageCount = 10;

// What the window shows.
struct TVeskoWizardState
{
    TVeskoWizardPage Page = TVeskoWizardPage::StartSheet;
    TVeskoOperationType OperationType = otImportData;

    bool CloseVisible = false;
    bool BackVisible = true;
    bool BackEnabled = false;
    bool NextVisible = true;
    bool NextEnabled = true;
    bool CancelVisible = true;

    bool CancelDownloadCompetitionsVisible = false; // login page
    bool LoginStatusVisible = false;
    bool LoginStatusIsError = false;

    bool CancelDownloadCompetitionDataVisible = false; // competitions page
    bool LoadingDataStatusVisible = false;
    bool LoadingDataStatusIsError = false;
    bool ProgressBarVisible = false;

    bool operator==(const TVeskoWizardState&) const = default;
};

// What a press of Next asks the window to do besides showing the new state.
enum class TVeskoWizardAction {
    None,
    StartLogin, // store the account in the settings and start the competition-list download
    StartOperation, // start the chosen operation on the selected competition
};

class TVeskoWizardFlow
{
public:
    const TVeskoWizardState& State() const { return fState; }
    TVeskoWizardPage Page() const { return fState.Page; }
    TVeskoOperationType OperationType() const { return fState.OperationType; }
    // A worker step (login or operation) has started and not yet reported.
    bool WorkerRunning() const { return fWorkerRunning; }

    // Next: on the start page aChosen is the operation of the chosen radio button; on the
    // competitions page nothing happens without a selected row (aRowSelected).
    TVeskoWizardAction Next(TVeskoOperationType aChosen, bool aRowSelected);
    void Back();

    // The reports of the login step's worker.
    void GoToCompetitionSelectionStep();
    void CancelNextStepFromLogin();
    // The reports of the operation step's worker.
    void GoToFinalStep();
    void CancelNextStepFromSelectCompetition();

    // The page that ends the operation.
    static TVeskoWizardPage FinalPage(TVeskoOperationType aOperation);

private:
    void ShowPage(TVeskoWizardPage aPage) { fState.Page = aPage; }

    TVeskoWizardState fState;
    bool fWorkerRunning = false;
};
