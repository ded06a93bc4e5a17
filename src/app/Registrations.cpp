/*
 * Runs each part's registration on one setup, shell first, online last.
 */
#include "app/Registrations.h"

void RegisterEveryPart(TMainFormSetup& aSetup)
{
    RegisterShell(aSetup);
    RegisterEntries(aSetup);
    RegisterStartOrg(aSetup);
    RegisterTiming(aSetup);
    RegisterOutput(aSetup);
    RegisterOnline(aSetup);
}
