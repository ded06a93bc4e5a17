#pragma once

#include "core/base/Variant.h"
#include "core/evaluation/CardEvaluation.h"
#include "core/evaluation/CourseEntries.h"
#include "core/evaluation/PunchRecordFixer.h"
#include "core/evaluation/SplitAlignment.h"

#include <QStringList>
#include <memory>
#include <vector>

class TFbConnection;
class TFbQuery;

// Sets on aQuery the statement that reads a competitor's course row of a stage: the competitor's own
// course when aCourseID is not Null, else the course of the class of aCategoryID for the stage. The
// caller executes it; no row means the competitor has no course.
void PrepareCompetitorCourseQuery(TFbQuery& aQuery, int aStage, const Variant& aCourseID, int aCategoryID);

// The course entries of the current row of an open course statement: Control1, Control2, ... as
// text up to the first Null one (at most 70; an empty text counts).
QStringList ReadCourseEntries(const TFbQuery& aQuery);

// A stored readout processed from the competitor's start and paired with its course, line by line.
struct TReadoutForDisplay
{
    TCardEvaluationStatus Status = TCardEvaluationStatus::NoStartTime;
    bool IsOriginal = true; // false for an edited copy of another readout
    std::unique_ptr<TPunchRecordFixer> Fixer;
    // Lines point into Fixer's punch list; they stay valid as long as this object lives, moved or not.
    std::vector<TControlPreparedForDisplay> Controls;
};

// Loads readout aReadoutID with its punches (in punch-ID order), processes them from aStartTime
// (hundredths after the stage's first start) and aligns them with the competitor's course of the
// stage (aCourseID, else the class's). With a Null start, or a stage without a first start, nothing
// is loaded (Status tells which). A readout that does not exist gives a card-type-1 fixer without
// punches or finish and the course entries alone, all missing. Database errors pass to the caller.
TReadoutForDisplay LoadReadoutForDisplay(TFbQuery& aQuery, const Variant& aStartTime, int aStage,
    int aReadoutID, const Variant& aCourseID, int aCategoryID, const TCardEvaluationContext& aContext);
// The same on a new query over the shared competition connection, with the stage settings read
// from the database.
TReadoutForDisplay LoadReadoutForDisplay(
    const Variant& aStartTime, int aStage, int aReadoutID, const Variant& aCourseID, int aCategoryID);
