#pragma once

#include <functional>

// Steps of the program's start-up and shut-down that belong to parts built on their own (grid
// views, predefined lists). The program fills them in before the main window is made; a step left
// empty is skipped. Each runs on the GUI thread at its place in the order.
struct TProgramHooks
{
    // While the main window is created, after the logger: the five view managers, then the default
    // views of the countries, clubs, classes and courses grids.
    std::function<void()> CreateViewManagers;
    // After the last competition is opened: the default competitors view.
    std::function<void()> BuildDefaultCompetitorsView;
    // Then the views file.
    std::function<void()> LoadViewsFile;
    // At shut-down, after the settings file.
    std::function<void()> SaveViewsFile;
    // After a competition is created or selected: the competitors views start afresh.
    std::function<void()> ResetCompetitorsViews;
    // When the main window is destroyed, with the settings.
    std::function<void()> FreeViewManagers;
    // The catalogue of predefined lists, for the whole run.
    std::function<void()> CreatePredefinedReports;
    std::function<void()> FreePredefinedReports;
    // After a competition is created or selected: the lists window forgets its list choices.
    std::function<void()> ResetReportSelections;
};

// Runs aStep when it is set.
inline void RunProgramHook(const std::function<void()>& aStep)
{
    if (aStep)
        aStep();
}
