/*
 * Registers the timing windows: the finish-times desk and chip management as child forms, and
 * three per-stage dialogs as modal commands run through one template.
 */
#include "app/Registrations.h"
#include "core/base/TimeFormatting.h"
#include "output/labels/ResultSheets.h"
#include "shell/MainCommands.h"
#include "shell/ui/MainUnit.h"
#include "timing/ui/BatchProcessCompetitorsForm.h"
#include "timing/ui/ChipManagementForm.h"
#include "timing/ui/EditFinishTimes.h"
#include "timing/ui/UnsyncControlsForm.h"
#include "timing/ui/VoidedLegsForm.h"

namespace {

// Shows a per-stage dialog of the timing windows modally on the main window's stage.
template <class Form> TModalOutcome RunStageDialog(TMainWindowServices& aServices)
{
    // Each form gets the main window's selected stage, the open competition's stage count, and the
    // main widget as parent. The outcome is Ok only on Accepted; a rejected or closed dialog gives
    // not Ok.
    Form form(aServices.SelectedStage(), OpenCompetitionStages().NumberOfStages(), aServices.MainWidget());
    TModalOutcome outcome;
    outcome.Ok = form.exec() == QDialog::Accepted;
    return outcome;
}

} // namespace

void RegisterTiming(TMainFormSetup& aSetup)
{
    TWindowFactories& factories = aSetup.Factories;
    // The finish desk's result-sheet settings read label designs through the labels code.
    factories.RegisterChildForm(
        ChildFormKey::EditFinishTimes, [](TMainWindowServices& aServices) -> QWidget* {
            auto* desk = new TEditFinishTimesForm(aServices);
            // The reader is set on the new desk before the factory returns it.
            desk->ResultSheetDesignReader = &ReadResultSheetDesignFacts;
            return desk;
        });
    factories.RegisterChildForm(ChildFormKey::ChipManagement,
        [](TMainWindowServices& aServices) -> QWidget* { return new TChipManagementForm(&aServices); });
    // Each line instantiates RunStageDialog for its own form class.
    factories.RegisterModalCommand(ModalCommand::UnsyncControls, RunStageDialog<TUnsyncControlsForm>);
    factories.RegisterModalCommand(ModalCommand::VoidedLegs, RunStageDialog<TVoidedLegsForm>);
    factories.RegisterModalCommand(ModalCommand::BatchProcess, RunStageDialog<TBatchProcessCompetitorsForm>);
}
