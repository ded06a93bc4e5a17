/*
 * Runs the online service wizard and the archive download dialog modally as stack objects, freed
 * on return; the wizard's exit code and chosen operation come back together.
 */
#include "online/ui/VeskoCommands.h"

#include "online/ui/DownloadArchiveFromVesko.h"
#include "online/ui/ImportCompetitionFromVeskoWizard.h"

TConnectToVeskoResult RunConnectToVeskoCommand(QWidget* aParent)
{
    TImportCompetitionFromVeskoWizardForm wizard(aParent);
    const auto result = QDialog::DialogCode(wizard.exec());
    return { result, wizard.OperationType() };
}

void RunDownloadArchiveCommand(QWidget* aParent)
{
    TDownloadArchiveFromVeskoForm dialog(aParent);
    dialog.exec();
}
