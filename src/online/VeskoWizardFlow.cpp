/*
 * Keeps the wizard's page and every button and label flag in one TVeskoWizardState, and changes it
 * in answer to Next, Back and the workers' reports without touching any widget. Next and Back
 * refuse while a worker step runs. A step starts only when Next on the login or competitions page
 * returns StartLogin or StartOperation. The report calls clear fWorkerRunning again and set the
 * flags for the page that follows.
 */
#include "online/VeskoWizardFlow.h"

TVeskoWizardAction TVeskoWizardFlow::Next(TVeskoOperationType aChosen, bool aRowSelected)
{
    // Guards against a second press while the worker started by the first is still busy, and
    // against presses on a hidden or disabled button.
    if (fWorkerRunning || !fState.NextVisible || !fState.NextEnabled)
        return TVeskoWizardAction::None;
    switch (fState.Page) {
    case TVeskoWizardPage::StartSheet:
        fState.OperationType = aChosen;
        ShowPage(aChosen == otImportData        ? TVeskoWizardPage::StartImportSheet
                : aChosen == otUploadStartTimes ? TVeskoWizardPage::StartUploadStartTimesSheet
                                                : TVeskoWizardPage::StartUploadResultsSheet);
        // Back starts disabled on the start page; any branch page can return there.
        fState.BackEnabled = true;
        return TVeskoWizardAction::None;
    case TVeskoWizardPage::StartImportSheet:
        ShowPage(TVeskoWizardPage::ImportDataSettingsSheet);
        return TVeskoWizardAction::None;
    case TVeskoWizardPage::ImportDataSettingsSheet:
    case TVeskoWizardPage::StartUploadStartTimesSheet:
    case TVeskoWizardPage::StartUploadResultsSheet:
        ShowPage(TVeskoWizardPage::LoginSheet);
        return TVeskoWizardAction::None;
    case TVeskoWizardPage::LoginSheet:
        // Next and Back stay locked until GoToCompetitionSelectionStep or CancelNextStepFromLogin
        // reports.
        fWorkerRunning = true;
        fState.NextEnabled = false;
        fState.BackEnabled = false;
        fState.CancelDownloadCompetitionsVisible = true;
        fState.LoadingDataStatusVisible = false;
        fState.LoginStatusVisible = true;
        fState.LoginStatusIsError = false;
        return TVeskoWizardAction::StartLogin;
    case TVeskoWizardPage::CompetitionsSheet:
        // Without a selected competition the press is ignored and no worker starts.
        if (!aRowSelected)
            return TVeskoWizardAction::None;
        fWorkerRunning = true;
        fState.NextEnabled = false;
        fState.BackEnabled = false;
        fState.CancelDownloadCompetitionDataVisible = true;
        // The main Cancel is hidden while the operation runs; CancelNextStepFromSelectCompetition
        // shows it again, while GoToFinalStep leaves it hidden.
        fState.CancelVisible = false;
        // Only the import has a transfer worth a bar; an upload's answer is a few bytes.
        fState.ProgressBarVisible = fState.OperationType == otImportData;
        fState.LoadingDataStatusVisible = true;
        fState.LoadingDataStatusIsError = false;
        return TVeskoWizardAction::StartOperation;
    case TVeskoWizardPage::FinalSheet:
    case TVeskoWizardPage::FinalSheetUploadStartTimes:
    case TVeskoWizardPage::FinalSheetUploadResults:
        // Next is hidden on the final pages, so the guard above returns before this point.
        break;
    }
    return TVeskoWizardAction::None;
}

void TVeskoWizardFlow::Back()
{
    if (fWorkerRunning || !fState.BackVisible || !fState.BackEnabled)
        return;
    switch (fState.Page) {
    case TVeskoWizardPage::StartImportSheet:
    case TVeskoWizardPage::StartUploadStartTimesSheet:
    case TVeskoWizardPage::StartUploadResultsSheet:
        ShowPage(TVeskoWizardPage::StartSheet);
        // Restores the initial start-page state, with Back disabled.
        fState.BackEnabled = false;
        break;
    case TVeskoWizardPage::ImportDataSettingsSheet:
        ShowPage(TVeskoWizardPage::StartImportSheet);
        break;
    case TVeskoWizardPage::LoginSheet:
        // Back from the login page follows the chosen branch: the import returns through its
        // settings page.
        ShowPage(fState.OperationType == otImportData        ? TVeskoWizardPage::ImportDataSettingsSheet
                : fState.OperationType == otUploadStartTimes ? TVeskoWizardPage::StartUploadStartTimesSheet
                                                             : TVeskoWizardPage::StartUploadResultsSheet);
        break;
    case TVeskoWizardPage::CompetitionsSheet:
        // Hides the previous login's status so the login page looks fresh.
        fState.CancelDownloadCompetitionsVisible = false;
        fState.LoginStatusVisible = false;
        ShowPage(TVeskoWizardPage::LoginSheet);
        break;
    case TVeskoWizardPage::StartSheet:
    case TVeskoWizardPage::FinalSheet:
    case TVeskoWizardPage::FinalSheetUploadStartTimes:
    case TVeskoWizardPage::FinalSheetUploadResults:
        break;
    }
}

void TVeskoWizardFlow::GoToCompetitionSelectionStep()
{
    // The login succeeded: the competitions page opens with Next and Back usable.
    fWorkerRunning = false;
    ShowPage(TVeskoWizardPage::CompetitionsSheet);
    fState.NextEnabled = true;
    fState.BackEnabled = true;
    fState.CancelDownloadCompetitionsVisible = false;
}

void TVeskoWizardFlow::CancelNextStepFromLogin()
{
    fWorkerRunning = false;
    fState.LoginStatusVisible = true;
    fState.LoginStatusIsError = true;
    // The organiser corrects the login and tries again; going back waits for a successful login.
    fState.NextEnabled = true;
    fState.CancelDownloadCompetitionsVisible = false;
    fState.LoadingDataStatusVisible = false;
}

void TVeskoWizardFlow::GoToFinalStep()
{
    fWorkerRunning = false;
    ShowPage(FinalPage(fState.OperationType));
    // With Back and Next hidden, both guards return early, so the final page can't be left; only
    // Close remains.
    fState.BackVisible = false;
    fState.NextVisible = false;
    fState.CloseVisible = true;
    fState.CancelVisible = false;
    fState.CancelDownloadCompetitionDataVisible = false;
    fState.ProgressBarVisible = false;
}

void TVeskoWizardFlow::CancelNextStepFromSelectCompetition()
{
    fWorkerRunning = false;
    fState.LoadingDataStatusVisible = true;
    fState.LoadingDataStatusIsError = true;
    fState.NextEnabled = true;
    fState.BackEnabled = true;
    fState.CancelDownloadCompetitionDataVisible = false;
    fState.CancelVisible = true;
    fState.ProgressBarVisible = false;
}

TVeskoWizardPage TVeskoWizardFlow::FinalPage(TVeskoOperationType aOperation)
{
    switch (aOperation) {
    case otImportData:
        return TVeskoWizardPage::FinalSheet;
    case otUploadStartTimes:
        return TVeskoWizardPage::FinalSheetUploadStartTimes;
    case otUploadResults:
        return TVeskoWizardPage::FinalSheetUploadResults;
    }
    // Reached only for a value outside the three enumerators; it falls back to the import's page.
    return TVeskoWizardPage::FinalSheet;
}
