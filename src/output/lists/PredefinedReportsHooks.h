#pragma once

struct TProgramHooks;

// Hands the main window the predefined lists' steps: the catalogue made while it is created
// (CreatePredefinedReports) and freed when it is destroyed (FreePredefinedReports), and the list
// selections forgotten after a competition is created or selected (ReportSelections.Reset), so
// that groups ticked for one competition never apply to another. src/app calls it on the setup's
// hooks before the main window is made.
void SetPredefinedReportsHooks(TProgramHooks& aHooks);
