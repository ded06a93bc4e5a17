/*
 * Registers the custom-fields and fees dialogs as modal commands and the fee overview as a child
 * window. Each works on the open competition's database.
 */
#include "entries/ui/FeeWindows.h"

#include "core/db/FirebirdDBHelper.h"
#include "entries/ui/CustomFieldsForm.h"
#include "entries/ui/EditFees.h"
#include "entries/ui/FeeOverviewForm.h"
#include "shell/MainCommands.h"
#include "shell/ui/WindowFactories.h"

namespace {

template <class Dialog> TModalCommandHandler ModalDialog()
{
    return [](TMainWindowServices& aServices) -> TModalOutcome {
        // With no competition open the command returns an empty outcome and shows nothing.
        if (!CompetitionDatabase)
            return {};
        Dialog dialog(aServices, *CompetitionDatabase, aServices.MainWidget());
        dialog.exec();
        // Reports the command as handled whatever the dialog's result was.
        return { true };
    };
}

} // namespace

void RegisterFeeWindows(TWindowFactories& aFactories)
{
    aFactories.RegisterModalCommand(ModalCommand::CustomFields, ModalDialog<TCustomFieldsForm>());
    aFactories.RegisterModalCommand(ModalCommand::Fees, ModalDialog<TEditFeesForm>());
    aFactories.RegisterChildForm(ChildFormKey::FeeOverview, [](TMainWindowServices& aServices) -> QWidget* {
        if (!CompetitionDatabase)
            return nullptr;
        return new TFeeOverviewForm(aServices, *CompetitionDatabase);
    });
}
