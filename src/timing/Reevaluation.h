#pragma once

#include <QList>
#include <functional>

class TFbQuery;

// Evaluates the stored readouts attached to a stage's competitors again (after courses, punches,
// unsynchronised controls or voided legs changed) and writes the new finish types, and optionally the
// start, finish and competition times, back to the competitors. Competitors without a course, a
// readout or a start time in the stage keep what they have.
//
// Everything is read and written in one transaction, committed once at the end; any failure rolls
// it all back and passes on. It reads through the query it is given, so it may run on any thread
// that owns that query's connection.
class TReevaluation
{
public:
    int fStage = 1;
    QList<int> fCompetitorIDs; // empty: every competitor
    // Called before each competitor is evaluated with its 1-based position and the number loaded, on
    // the running thread.
    std::function<void(int aPosition, int aCount)> fProgress;

    // Returns the number of competitors written. aQuery must have auto-commit off; its transaction is
    // started when it is not active.
    int ReevaluateData(bool aUpdateTimes, TFbQuery& aQuery);
    // The same on a connection of its own to the open competition database.
    int ReevaluateData(bool aUpdateTimes);
};

// A competitor's result of a stage evaluated again from its readout, with start, finish and
// competition time; on a connection of its own, synchronously.
void ReevaluateCompetitor(int aStage, int aCompetitorID);
