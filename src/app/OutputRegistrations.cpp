#include "app/Registrations.h"
#include "output/design/ui/DesignCommands.h"
#include "output/design/ui/DesignLabel.h"
#include "output/design/ui/DesignUserDefinedReport.h"
#include "output/export/ui/ExportCommands.h"
#include "output/labels/ui/PrintAllLabelsForm.h"
#include "output/labels/ui/ResultSheetPrinting.h"
#include "output/lists/PredefinedReportsHooks.h"
#include "output/lists/ui/ListsForm.h"
#include "output/reports/ui/ClubReceipt.h"
#include "shell/MainCommands.h"
#include "shell/ui/MainUnit.h"
#include "timing/ResultSheets.h"

void RegisterOutput(TMainFormSetup& aSetup)
{
    SetPredefinedReportsHooks(aSetup.Hooks);
    aSetup.Factories.RegisterChildForm(ChildFormKey::Lists, &CreateListsForm);

    // The label designer; the labels command opens it on the chosen design.
    aSetup.Factories.RegisterChildForm(ChildFormKey::DesignLabel, &CreateDesignLabelForm);
    // The report designer; the custom-reports command opens it on the chosen report.
    aSetup.Factories.RegisterChildForm(
        ChildFormKey::DesignUserDefinedReport, &CreateDesignUserDefinedReportForm);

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

    // The design commands: the selection dialog, then the designer with the chosen design.
    aSetup.Factories.RegisterModalCommand(ModalCommand::Labels, [](TMainWindowServices& aServices) {
        TModalOutcome outcome;
        outcome.Ok = LabelsCommand(aServices);
        return outcome;
    });
    aSetup.Factories.RegisterModalCommand(ModalCommand::CustomReports, [](TMainWindowServices& aServices) {
        TModalOutcome outcome;
        outcome.Ok = CustomReportsCommand(aServices);
        return outcome;
    });
    // "Export data" and the export-definition editor.
    aSetup.Factories.RegisterModalCommand(ModalCommand::ExportData, [](TMainWindowServices& aServices) {
        ExportDataCommand(aServices.MainWidget());
        return TModalOutcome {};
    });
    aSetup.Factories.RegisterModalCommand(ModalCommand::NewExport, [](TMainWindowServices& aServices) {
        NewExportCommand(aServices.MainWidget());
        return TModalOutcome {};
    });
    aSetup.Factories.RegisterModalCommand(ModalCommand::PrintAllLabels, [](TMainWindowServices& aServices) {
        TPrintAllLabelsForm form(aServices, aServices.MainWidget());
        form.exec();
        return TModalOutcome {};
    });
}
