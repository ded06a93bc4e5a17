/*
 * Registers the competitors window and the import dialog with the window factories; both are built
 * on the open competition's database when invoked, not at registration.
 */
#include "entries/ui/CompetitorsWindows.h"

#include "core/db/FirebirdDBHelper.h"
#include "entries/ui/EditCompetitors.h"
#include "entries/ui/ImportData.h"
#include "shell/MainCommands.h"
#include "shell/ui/WindowFactories.h"

#include <stdexcept>

namespace {

// Throws rather than handing back a null reference, so opening either window with no competition
// fails with this message.
TFirebirdManager& OpenCompetition()
{
    if (!CompetitionDatabase)
        throw std::runtime_error("No competition is open.");
    return *CompetitionDatabase;
}

} // namespace

void RegisterCompetitorsWindows(TWindowFactories& aFactories)
{
    aFactories.RegisterChildForm(
        ChildFormKey::EditCompetitors, [](TMainWindowServices& aServices) -> QWidget* {
            return new TEditCompetitorsForm(aServices, OpenCompetition());
        });
    aFactories.RegisterModalCommand(ModalCommand::ImportData, [](TMainWindowServices& aServices) {
        TImportDataForm dialog(OpenCompetition(), aServices.MainWidget());
        dialog.exec();
        // The outcome is the same whether the dialog was accepted or cancelled.
        return TModalOutcome { true, -1 };
    });
}
