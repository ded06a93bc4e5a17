#include "app/Registrations.h"
#include "output/PredefinedReportsHooks.h"
#include "shell/ui/MainUnit.h"

void RegisterOutput(TMainFormSetup& aSetup)
{
    SetPredefinedReportsHooks(aSetup.Hooks);
}
