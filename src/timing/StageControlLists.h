#pragma once

#include <vector>

// The rows of a stage's unsynchronised controls and voided legs, for the windows that keep them.
// They are written by AddUnsyncControl and AddVoidedLeg; they change results only through a later
// evaluation. Each routine runs on a connection of its own; database errors pass to the caller.

struct TUnsyncControlRow
{
    int ID = 0;
    int ControlCode = 0;
};
struct TVoidedLegRow
{
    int ID = 0;
    int FromControl = 0;
    int ToControl = 0;
};

// In the database's order.
std::vector<TUnsyncControlRow> LoadStageUnsyncControls(int aStage);
std::vector<TVoidedLegRow> LoadStageVoidedLegs(int aStage);

void DeleteUnsyncControl(int aID);
void DeleteVoidedLeg(int aID);
