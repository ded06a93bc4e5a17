/*
 * Wires the predefined lists' creation, their freeing and the selection reset into the program
 * hooks, each as a lambda.
 */
#include "output/lists/PredefinedReportsHooks.h"

#include "output/lists/Report.h"
#include "shell/ProgramHooks.h"

void SetPredefinedReportsHooks(TProgramHooks& aHooks)
{
    aHooks.CreatePredefinedReports = [] { CreatePredefinedReports(); };
    aHooks.FreePredefinedReports = [] { FreePredefinedReports(); };
    aHooks.ResetReportSelections = [] { ReportSelections.Reset(); };
}
