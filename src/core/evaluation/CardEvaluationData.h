#pragma once

#include "core/evaluation/CardEvaluation.h"
#include "core/evaluation/PunchRecordFixer.h"

#include <vector>

class TFbConnection;
class TFbQuery;

// The stage settings of card evaluation as the competition database holds them. Each routine runs
// its statements on the given query (its connection and transaction); database errors pass to the
// caller.

// Every qrvUnsyncControl row, every stage; without a query on the shared competition connection.
std::vector<TUnsyncControl> LoadUnsyncControls(TFbQuery& aQuery);
std::vector<TUnsyncControl> LoadUnsyncControls();
// Every qrvVoidedLegs row, every stage; without a query on the shared competition connection.
std::vector<TVoidedLeg> LoadVoidedLegs(TFbQuery& aQuery);
std::vector<TVoidedLeg> LoadVoidedLegs();
// The unsynchronised controls, voided legs, number of stages and stage first starts
// (FirstStart1..10 of qrvCompetition; a stage whose first start is Null has none).
TCardEvaluationContext LoadCardEvaluationContext(TFbQuery& aQuery);
// The same on a new query over aConnection and its default transaction (the shared competition
// connection when null).
TCardEvaluationContext LoadCardEvaluationContext(TFbConnection* aConnection = nullptr);
