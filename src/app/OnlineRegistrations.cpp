#include "app/Registrations.h"
#include "online/ui/VeskoCommands.h"
#include "shell/MainCommands.h"
#include "shell/ui/MainUnit.h"

void RegisterOnline(TMainFormSetup& aSetup)
{
    TWindowFactories& factories = aSetup.Factories;
    factories.RegisterModalCommand(ModalCommand::ConnectToVesko, [](TMainWindowServices& aServices) {
        const TConnectToVeskoResult result = RunConnectToVeskoCommand(aServices.MainWidget());
        TModalOutcome outcome;
        outcome.Ok = result.Result == QDialog::Accepted;
        outcome.OperationType = int(result.OperationType);
        return outcome;
    });
    factories.RegisterModalCommand(ModalCommand::DownloadArchive, [](TMainWindowServices& aServices) {
        RunDownloadArchiveCommand(aServices.MainWidget());
        return TModalOutcome();
    });
}
