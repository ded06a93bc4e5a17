#include "app/Registrations.h"
#include "shell/MainCommands.h"
#include "shell/ui/MainUnit.h"
#include "startorg/ui/EditStartTimesForm.h"
#include "startorg/ui/StartListRegistration.h"

void RegisterStartOrg(TMainFormSetup& aSetup)
{
    RegisterStartListWindows(aSetup.Factories);
    aSetup.Factories.RegisterChildForm(ChildFormKey::EditStartTimes,
        [](TMainWindowServices& aServices) { return new TEditStartTimesForm(aServices.SelectedStage()); });
}
