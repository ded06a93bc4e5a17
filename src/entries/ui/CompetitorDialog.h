#pragma once

#include <optional>

class TMainWindowServices;
class TWindowFactories;
struct TCompetitorDialogRequest;

// The object name of the competitor dialog the main window owns (SharedNewCompetitorForm).
inline constexpr const char* SharedNewCompetitorFormName = "SharedNewCompetitorForm";

// Registers the shared competitor dialog and the runner the main window's RunNewCompetitorForm
// calls: an edit goes to the shared dialog, unless it is showing already (a card read meanwhile can
// ask for it from inside it) or the request presets a stage's start time (the draw); everything
// else, and such an edit, gets a fresh dialog of its own.
void RegisterCompetitorDialog(TWindowFactories& aFactories);

// Shows the competitor dialog for a request: the competitor's ID when it was saved.
std::optional<int> RunCompetitorDialog(
    TMainWindowServices& aServices, const TCompetitorDialogRequest& aRequest);

// Edits competitor aCompetitorID in the competitor dialog (on the Fees page when asked and shown):
// true when it was saved.
bool EditCompetitor(TMainWindowServices& aServices, int aCompetitorID, bool aSelectFeesTab = false);
