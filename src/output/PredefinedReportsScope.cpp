/*
 * Ties the predefined report catalogue to this object's lifetime and clears report selections each
 * time the notifier emits CompetitionOpened.
 */
#include "output/PredefinedReportsScope.h"

#include "output/Report.h"
#include "shell/CompetitionNotifier.h"

TPredefinedReportsScope::TPredefinedReportsScope(TCompetitionNotifier* aNotifier)
{
    CreatePredefinedReports();
    // With a null notifier the connection stays empty, and disconnecting it in the destructor does
    // nothing.
    if (aNotifier)
        fResetConnection = QObject::connect(
            aNotifier, &TCompetitionNotifier::CompetitionOpened, aNotifier, [] { ReportSelections.Reset(); });
}

TPredefinedReportsScope::~TPredefinedReportsScope()
{
    QObject::disconnect(fResetConnection);
    FreePredefinedReports();
}
