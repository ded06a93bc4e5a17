#pragma once

// What a competition-file command did, so that the main window knows what to refresh.
enum class TCompetitionCommandResult {
    Cancelled, // the organiser stopped before anything changed
    Failed, // a message said why; the competition open before is still open (a failed selection
            // leaves none open)
    Done, // the competition was created, selected, edited, backed up or restored
};
