#pragma once

#include "core/base/Variant.h"

#include <QString>

class TFbQuery;

// The finish desk's list of competitors for a stage: ID (as CompetitorID), names, start number,
// club long name, class name and the stage's start, finish and total times, finish type and chip
// number. With a competitor ID only that competitor's row is read: after a readout the window
// refreshes the one row that changed, never the whole list. aStage must be 1..10.
void PrepareFinishTimesCompetitorsQuery(TFbQuery& aQuery, int aStage, int aCompetitorID = -1);

// The total-time column's value, which is also its sort key: the competition time for finish type
// 1, minus the finish type for types 2 to 5, and -1000 without a result (type 0 or none), so that
// sorting lists competitors without result, then mp, dns, dnf and disq, then the times.
Variant FinishTimesTotalSortValue(const Variant& aFinishType, const Variant& aCompetitionTime);
// What the cell shows: the competition time in the settings' ResultsTimeFormat for type 1, the
// finish-type word for the others, nothing when the finish type is Null.
QString FinishTimesTotalText(const Variant& aFinishType, const Variant& aCompetitionTime, int aFirstStart);
