/*
 * Passes the main window's factories to the start-list windows' registration.
 */
#include "app/Registrations.h"
#include "shell/ui/MainUnit.h"
#include "startorg/ui/StartListRegistration.h"

void RegisterStartOrg(TMainFormSetup& aSetup)
{
    RegisterStartListWindows(aSetup.Factories);
}
