#include "app/Registrations.h"
#include "output/PredefinedReportsHooks.h"
#include "output/ui/ClubReceipt.h"
#include "output/ui/DesignLabel.h"
#include "output/ui/ResultSheetPrinting.h"
#include "shell/MainCommands.h"
#include "shell/ui/MainUnit.h"
#include "timing/ResultSheets.h"

void RegisterOutput(TMainFormSetup& aSetup)
{
    SetPredefinedReportsHooks(aSetup.Hooks);

    // The label designer; the labels command opens it on the chosen design.
    aSetup.Factories.RegisterChildForm(ChildFormKey::DesignLabel, &CreateDesignLabelForm);

    // The clubs window's "Receipt for club": the club's ID is the command's argument.
    aSetup.Factories.RegisterModalCommand(
        ModalCommand::ClubReceipt, [](TMainWindowServices& aServices, const QVariant& aArgument) {
            bool isInt = false;
            const int clubID = aArgument.toInt(&isInt);
            TModalOutcome outcome;
            outcome.Ok = isInt && ShowClubReceipt(aServices, clubID);
            return outcome;
        });

    // The finish desk's result sheets: the competitors and the stage come as a TResultSheetsJob.
    aSetup.Factories.RegisterModalCommand(
        ModalCommand::PrintResultSheets, [](TMainWindowServices& aServices, const QVariant& aArgument) {
            TModalOutcome outcome;
            if (const auto job = TResultSheetsJob::FromVariant(aArgument))
                outcome.Ok = PrintResultSheets(aServices, job->CompetitorIDs, job->Stage);
            return outcome;
        });
}
