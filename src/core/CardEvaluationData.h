#pragma once

#include "core/CardEvaluation.h"
#include "core/PunchRecordFixer.h"

#include <vector>

class TFbConnection;
class TFbQuery;

// The stage settings of card evaluation as the competition database holds them. Each routine runs
// its statements on the given query (its connection and transaction); database errors pass to the
// caller.

// Every qrvUnsyncControl row, every stage.
std::vector<TUnsyncControl> LoadUnsyncControls(TFbQuery& aQuery);
// Every qrvVoidedLegs row, every stage.
std::vector<TVoidedLeg> LoadVoidedLegs(TFbQuery& aQuery);
// The unsynchronised controls, voided legs and stage first starts (FirstStart1..10 of
// qrvCompetition; a stage whose first start is Null has none).
TCardEvaluationContext LoadCardEvaluationContext(TFbQuery& aQuery);
// The same on a new query over aConnection and its default transaction (the shared competition
// connection when null).
TCardEvaluationContext LoadCardEvaluationContext(TFbConnection* aConnection = nullptr);
