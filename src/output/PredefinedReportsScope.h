#pragma once

#include <QMetaObject>

class TCompetitionNotifier;

// The predefined lists for the main window's life, in one object that src/app makes right after
// the main window (which owns the competition notifier) and frees before it: the catalogue is made
// now (CreatePredefinedReports) and freed with this object (FreePredefinedReports), and the list
// selections are forgotten (ReportSelections.Reset) whenever a competition is opened, created or
// selected, so that ticked groups of one competition never apply to another.
class TPredefinedReportsScope
{
public:
    // aNotifier may be null (no competition is ever announced).
    explicit TPredefinedReportsScope(TCompetitionNotifier* aNotifier);
    ~TPredefinedReportsScope();
    TPredefinedReportsScope(const TPredefinedReportsScope&) = delete;
    TPredefinedReportsScope& operator=(const TPredefinedReportsScope&) = delete;

private:
    QMetaObject::Connection fResetConnection;
};
