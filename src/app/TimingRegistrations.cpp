#include "app/Registrations.h"
#include "shell/MainCommands.h"
#include "shell/ui/MainUnit.h"
#include "timing/ui/EditFinishTimes.h"

void RegisterTiming(TMainFormSetup& aSetup)
{
    aSetup.Factories.RegisterChildForm(ChildFormKey::EditFinishTimes, &CreateEditFinishTimesForm);
}
