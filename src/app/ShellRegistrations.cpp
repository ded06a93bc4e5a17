/*
 * Registers the shell's program hooks and its competition-file commands. The hooks create, fill,
 * load, save, reset and free the global GridViews manager. Each file command becomes a modal
 * handler whose outcome is Ok only when the command returns Done.
 */
#include "app/Registrations.h"
#include "core/base/Globals.h"
#include "shell/MainCommands.h"
#include "shell/ViewsFile.h"
#include "shell/ViewsUnit.h"
#include "shell/ui/CompetitionFileCommands.h"
#include "shell/ui/MainUnit.h"

namespace {

// Any result other than Done gives an outcome that is not Ok.
TModalOutcome Outcome(TCompetitionCommandResult aResult)
{
    TModalOutcome outcome;
    outcome.Ok = aResult == TCompetitionCommandResult::Done;
    return outcome;
}

// A competition-file command run with the main window as the dialogs' owner.
TModalCommandHandler FileCommand(TCompetitionCommandResult (*aCommand)(QWidget*))
{
    // The lambda captures the function pointer by value, so the handler outlives this call.
    return [aCommand](TMainWindowServices& aServices) { return Outcome(aCommand(aServices.MainWidget())); };
}

} // namespace

void RegisterShell(TMainFormSetup& aSetup)
{
    TProgramHooks& hooks = aSetup.Hooks;
    hooks.CreateViewManagers = [] { GridViews = std::make_unique<TGridViews>(); };
    // This hook and the reset hook dereference GridViews, so they need CreateViewManagers to have
    // run and FreeViewManagers not yet.
    hooks.BuildDefaultCompetitorsView = [] { GridViews->CreateCompetitorsDefaultView(); };
    hooks.LoadViewsFile = [] { LoadViewsFile(); };
    hooks.SaveViewsFile = [] { SaveViewsFile(); };
    hooks.ResetCompetitorsViews
        = [] { GridViews->ResetCompetitorsViews(!CurrentSettings()->LastCompetitionFileName.isEmpty()); };
    hooks.FreeViewManagers = [] { GridViews.reset(); };

    TWindowFactories& factories = aSetup.Factories;
    factories.RegisterModalCommand(ModalCommand::NewCompetition, FileCommand(&RunNewCompetitionCommand));
    factories.RegisterModalCommand(
        ModalCommand::SelectCompetition, FileCommand(&RunSelectCompetitionCommand));
    factories.RegisterModalCommand(ModalCommand::EditCompetition, FileCommand(&RunEditCompetitionCommand));
    factories.RegisterModalCommand(ModalCommand::BackupCompetition,
        FileCommand(static_cast<TCompetitionCommandResult (*)(QWidget*)>(&RunBackupCompetitionCommand)));
    factories.RegisterModalCommand(ModalCommand::RestoreCompetition,
        FileCommand(static_cast<TCompetitionCommandResult (*)(QWidget*)>(&RunRestoreCompetitionCommand)));
}
