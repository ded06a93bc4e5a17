#pragma once

class TFbQuery;

// The finish desk's list of competitors for a stage: ID (as CompetitorID), names, start number,
// club long name, class name and the stage's start, finish and total times, finish type and chip
// number. With a competitor ID only that competitor's row is read: after a readout the window
// refreshes the one row that changed, never the whole list. aStage must be 1..10.
void PrepareFinishTimesCompetitorsQuery(TFbQuery& aQuery, int aStage, int aCompetitorID = -1);
