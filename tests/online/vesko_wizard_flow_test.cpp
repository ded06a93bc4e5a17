// The online service wizard's pages and buttons, as tables of presses and reports.
#include "online/VeskoWizardFlow.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using TPage = TVeskoWizardPage;

// Name turns a page into text so that a failed EXPECT_EQ prints a readable page name. The array is
// indexed by the page's integer value, so its ten entries must keep the order in which
// TVeskoWizardPage declares its pages.
std::string Name(TPage aPage)
{
    static const char* const names[] = { "StartSheet", "StartImportSheet", "ImportDataSettingsSheet",
        "StartUploadStartTimesSheet", "StartUploadResultsSheet", "LoginSheet", "CompetitionsSheet",
        "FinalSheet", "FinalSheetUploadStartTimes", "FinalSheetUploadResults" };
    return names[int(aPage)];
}

// One step of a walk through the wizard.
enum class TStep { Next, NextWithRow, Back, LoginOk, LoginFailed, OperationOk, OperationFailed };

// Both Next steps pass the operation chosen on the start page. The bool says whether a competition
// row is selected. The other four steps are the calls that report how a login or an operation
// ended.
void Apply(TVeskoWizardFlow& aFlow, TStep aStep, TVeskoOperationType aChosen)
{
    switch (aStep) {
    case TStep::Next:
        aFlow.Next(aChosen, false);
        break;
    case TStep::NextWithRow:
        aFlow.Next(aChosen, true);
        break;
    case TStep::Back:
        aFlow.Back();
        break;
    case TStep::LoginOk:
        aFlow.GoToCompetitionSelectionStep();
        break;
    case TStep::LoginFailed:
        aFlow.CancelNextStepFromLogin();
        break;
    case TStep::OperationOk:
        aFlow.GoToFinalStep();
        break;
    case TStep::OperationFailed:
        aFlow.CancelNextStepFromSelectCompetition();
        break;
    }
}

// Each case builds a fresh flow and applies its steps, always passing the same chosen operation.
// It then checks the page reached, whether Back is enabled, and that the flow still holds the
// chosen operation. An import passes one more page, its settings, than an upload does. So an
// import needs three Next presses to reach the login page and an upload needs two.
TEST(VeskoWizardFlow, PagesOfEachWalk)
{
    using S = TStep;
    struct TCase
    {
        const char* Name;
        TVeskoOperationType Chosen;
        std::vector<TStep> Steps;
        TPage Page;
        bool BackEnabled;
    };
    // On the login page Next only starts the login, and the page changes only when the outcome is
    // reported. A walk to the competitions therefore takes one Next more than a walk to the login
    // page. A failed login stays on the login page with Back off, and a failed operation stays on
    // the competitions page with Back on.
    const TCase cases[] = {
        { "import: start to login", otImportData, { S::Next, S::Next, S::Next }, TPage::LoginSheet, true },
        { "start times: start to login", otUploadStartTimes, { S::Next, S::Next }, TPage::LoginSheet, true },
        { "results: start to login", otUploadResults, { S::Next, S::Next }, TPage::LoginSheet, true },
        { "back from the import introduction", otImportData, { S::Next, S::Back }, TPage::StartSheet, false },
        { "back from the start-times introduction", otUploadStartTimes, { S::Next, S::Back },
            TPage::StartSheet, false },
        { "back from the results introduction", otUploadResults, { S::Next, S::Back }, TPage::StartSheet,
            false },
        { "back from the import settings", otImportData, { S::Next, S::Next, S::Back },
            TPage::StartImportSheet, true },
        { "back from login: the import settings", otImportData, { S::Next, S::Next, S::Next, S::Back },
            TPage::ImportDataSettingsSheet, true },
        { "back from login: the start-times page", otUploadStartTimes, { S::Next, S::Next, S::Back },
            TPage::StartUploadStartTimesSheet, true },
        { "back from login: the results page", otUploadResults, { S::Next, S::Next, S::Back },
            TPage::StartUploadResultsSheet, true },
        { "login reaches the competitions", otUploadResults, { S::Next, S::Next, S::Next, S::LoginOk },
            TPage::CompetitionsSheet, true },
        { "failed login stays", otImportData, { S::Next, S::Next, S::Next, S::Next, S::LoginFailed },
            TPage::LoginSheet, false },
        { "back from the competitions", otImportData,
            { S::Next, S::Next, S::Next, S::Next, S::LoginOk, S::Back }, TPage::LoginSheet, true },
        { "next without a row does nothing", otUploadStartTimes,
            { S::Next, S::Next, S::Next, S::LoginOk, S::Next }, TPage::CompetitionsSheet, true },
        { "import done", otImportData,
            { S::Next, S::Next, S::Next, S::Next, S::LoginOk, S::NextWithRow, S::OperationOk },
            TPage::FinalSheet, false },
        { "start times done", otUploadStartTimes,
            { S::Next, S::Next, S::Next, S::LoginOk, S::NextWithRow, S::OperationOk },
            TPage::FinalSheetUploadStartTimes, false },
        { "results done", otUploadResults,
            { S::Next, S::Next, S::Next, S::LoginOk, S::NextWithRow, S::OperationOk },
            TPage::FinalSheetUploadResults, false },
        { "failed operation stays", otUploadResults,
            { S::Next, S::Next, S::Next, S::LoginOk, S::NextWithRow, S::OperationFailed },
            TPage::CompetitionsSheet, true },
        // While a worker runs Next and Back do nothing, whatever the window sends.
        { "presses while logging in", otImportData, { S::Next, S::Next, S::Next, S::Next, S::Back, S::Next },
            TPage::LoginSheet, false },
    };
    for (const TCase& c : cases) {
        // Tags every failure inside this iteration with the case's name, because all the cases
        // share the same three checks.
        SCOPED_TRACE(c.Name);
        TVeskoWizardFlow flow;
        for (const TStep step : c.Steps)
            Apply(flow, step, c.Chosen);
        EXPECT_EQ(Name(flow.Page()), Name(c.Page));
        EXPECT_EQ(flow.State().BackEnabled, c.BackEnabled);
        // Every Next in a walk passes the same operation, so this checks that the choice made on
        // the start page is the one kept.
        EXPECT_EQ(flow.OperationType(), c.Chosen);
    }
}

// Follows one upload-results walk and compares the whole button state after each press and each
// report. Only the fields a step is expected to change are updated in the running expected value.
TEST(VeskoWizardFlow, ButtonsAfterEachStepAndReport)
{
    TVeskoWizardFlow flow;
    EXPECT_EQ(flow.OperationType(), otImportData);
    TVeskoWizardState expected;
    // A default-constructed TVeskoWizardState must equal the flow's state on the start page.
    EXPECT_EQ(flow.State(), expected); // start page: Next, Back disabled, Cancel; no Close

    // Next returns None whenever it only changes the page and starts no work.
    EXPECT_EQ(flow.Next(otUploadResults, false), TVeskoWizardAction::None);
    EXPECT_EQ(
        flow.Next(otImportData, false), TVeskoWizardAction::None); // the radio counts on the start page only
    // The second Next passed import, but upload results is kept.
    EXPECT_EQ(flow.OperationType(), otUploadResults);

    // The login step.
    EXPECT_EQ(flow.Next(otImportData, false), TVeskoWizardAction::StartLogin);
    // Next on the login page returns StartLogin. While the login runs, Next and Back are off and
    // the cancel-download button and the login status are shown.
    expected.Page = TPage::LoginSheet;
    expected.OperationType = otUploadResults;
    expected.NextEnabled = false;
    expected.BackEnabled = false;
    expected.CancelDownloadCompetitionsVisible = true;
    expected.LoginStatusVisible = true;
    EXPECT_EQ(flow.State(), expected);
    // WorkerRunning stays true from StartLogin until a login outcome is reported.
    EXPECT_TRUE(flow.WorkerRunning());

    flow.CancelNextStepFromLogin(); // red text, Next on, Back off
    // After a failed login, Next comes back on for a retry, the cancel-download button hides and
    // the status is marked as an error. Back stays off, as the expected value is left unchanged
    // for it.
    expected.NextEnabled = true;
    expected.CancelDownloadCompetitionsVisible = false;
    expected.LoginStatusIsError = true;
    EXPECT_EQ(flow.State(), expected);
    EXPECT_FALSE(flow.WorkerRunning());

    EXPECT_EQ(flow.Next(otImportData, false), TVeskoWizardAction::StartLogin); // again
    flow.GoToCompetitionSelectionStep();
    // A successful login opens the competitions page, turns Back on and clears the error flag.
    // Next stays enabled, carried over from the failed attempt.
    expected.Page = TPage::CompetitionsSheet;
    expected.BackEnabled = true;
    expected.LoginStatusIsError = false;
    EXPECT_EQ(flow.State(), expected);

    // The operation step: no row, nothing; with a row the worker starts without Cancel.
    EXPECT_EQ(flow.Next(otImportData, false), TVeskoWizardAction::None);
    // Without a selected row, Next returns None and leaves every field as it was.
    EXPECT_EQ(flow.State(), expected);
    EXPECT_EQ(flow.Next(otImportData, true), TVeskoWizardAction::StartOperation);
    // Unlike the login, the operation hides the ordinary Cancel button as well. In its place it
    // shows the cancel-data button and the loading status.
    expected.NextEnabled = false;
    expected.BackEnabled = false;
    expected.CancelVisible = false;
    expected.CancelDownloadCompetitionDataVisible = true;
    expected.LoadingDataStatusVisible = true;
    EXPECT_EQ(flow.State(), expected); // an upload shows no progress bar

    flow.CancelNextStepFromSelectCompetition();
    // A failed operation restores Next, Back and Cancel and marks the loading status as an error.
    expected.NextEnabled = true;
    expected.BackEnabled = true;
    expected.CancelVisible = true;
    expected.CancelDownloadCompetitionDataVisible = false;
    expected.LoadingDataStatusIsError = true;
    EXPECT_EQ(flow.State(), expected);

    EXPECT_EQ(flow.Next(otImportData, true), TVeskoWizardAction::StartOperation);
    flow.GoToFinalStep(); // only Close
    const TVeskoWizardState& done = flow.State();
    EXPECT_EQ(Name(done.Page), Name(TPage::FinalSheetUploadResults));
    EXPECT_TRUE(done.CloseVisible);
    EXPECT_FALSE(done.NextVisible);
    EXPECT_FALSE(done.BackVisible);
    EXPECT_FALSE(done.CancelVisible);
    // On a final page Next returns None, even with a row selected.
    EXPECT_EQ(flow.Next(otImportData, true), TVeskoWizardAction::None);
}

// The import needs one more page than the uploads before the login page, so the loop presses Next
// until the login page appears. It then starts the login, reports success and starts the operation
// with a row selected. Only the import may show the progress bar.
TEST(VeskoWizardFlow, OnlyTheImportShowsTheProgressBar)
{
    for (const TVeskoOperationType operation : { otImportData, otUploadStartTimes, otUploadResults }) {
        TVeskoWizardFlow flow;
        flow.Next(operation, false);
        while (flow.Page() != TPage::LoginSheet)
            flow.Next(operation, false);
        flow.Next(operation, false);
        flow.GoToCompetitionSelectionStep();
        flow.Next(operation, true);
        EXPECT_EQ(flow.State().ProgressBarVisible, operation == otImportData) << operation;
    }
}

} // namespace
