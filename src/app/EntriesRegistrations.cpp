/*
 * Passes the main form setup's window factories to four registration functions for entry, fee,
 * competitor dialog and competitor windows.
 */
#include "app/Registrations.h"
#include "entries/ui/CompetitorDialog.h"
#include "entries/ui/CompetitorsWindows.h"
#include "entries/ui/EntriesWindows.h"
#include "entries/ui/FeeWindows.h"
#include "shell/ui/MainUnit.h"

void RegisterEntries(TMainFormSetup& aSetup)
{
    RegisterEntriesWindows(aSetup.Factories);
    RegisterFeeWindows(aSetup.Factories);
    RegisterCompetitorDialog(aSetup.Factories);
    RegisterCompetitorsWindows(aSetup.Factories);
}
