#include "app/Registrations.h"
#include "entries/ui/CompetitorsWindows.h"
#include "entries/ui/EntriesWindows.h"
#include "shell/ui/MainUnit.h"

void RegisterEntries(TMainFormSetup& aSetup)
{
    RegisterEntriesWindows(aSetup.Factories);
    RegisterCompetitorsWindows(aSetup.Factories);
}
