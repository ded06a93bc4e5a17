#include "app/Registrations.h"
#include "online/LocalHttpServer.h"
#include "online/ui/EventorIntegration.h"
#include "online/ui/ResultsHttpServer.h"
#include "online/ui/VeskoCommands.h"
#include "shell/CompetitionNotifier.h"
#include "shell/MainCommands.h"
#include "shell/ui/MainUnit.h"

#include <QPointer>
#include <memory>

namespace {

// The results server belongs to the main window: made when its window is first opened, it keeps
// serving while that window is closed, follows the open competition, hands each request to the
// main window's log (SomeUpdate, which only queues it) and is stopped when the main window closes,
// before the competition and the settings go.
TLocalHttpServer& ResultsServer(QPointer<TLocalHttpServer>& aServer, TMainWindowServices& aServices)
{
    if (aServer)
        return *aServer;
    QWidget* mainWidget = aServices.MainWidget();
    auto* server = new TLocalHttpServer(mainWidget);
    if (TCompetitionNotifier* notifier = CompetitionNotifier())
        server->FollowCompetition(*notifier);
    server->SetRequestLog(
        [services = &aServices](const TServedRequestInfo& aRequest) { services->SomeUpdate(aRequest); });
    if (auto* mainForm = qobject_cast<TMainForm*>(mainWidget))
        QObject::connect(mainForm, &TMainForm::Closed, server, &TLocalHttpServer::StopAndWait);
    aServer = server;
    return *server;
}

} // namespace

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
    factories.RegisterModalCommand(ModalCommand::DownloadFromEventor, [](TMainWindowServices& aServices) {
        TEventorIntegrationForm form(aServices.MainWidget());
        form.exec();
        return TModalOutcome();
    });
    factories.RegisterChildForm(ChildFormKey::ResultsHttpServer,
        [server = std::make_shared<QPointer<TLocalHttpServer>>()](
            TMainWindowServices& aServices) -> QWidget* {
            auto* form = new TResultsHttpServerForm(ResultsServer(*server, aServices));
            QObject::connect(form, &TResultsHttpServerForm::HelpRequested, form,
                [&aServices](int aTopic) { aServices.ShowHelp(aTopic); });
            return form;
        });
}
