#pragma once

#include "core/base/Globals.h"
#include "startorg/StartOrganizationItem.h"

#include <QString>

class TStartTimesOrganization;

// The start lane, first start and interval of one item, as typed in the details dialog, and their
// storing.

enum class TDetailsError {
    None,
    TimeBeforeFirstStart, // the first start lies before the stage's first start
    WrongFirstStartFormat,
    WrongIntervalFormat,
};

struct TDetailsCheck
{
    TDetailsError Error = TDetailsError::None;
    int FirstStartSeconds = 0; // after the stage's zero time
    int IntervalSeconds = 0;
};

// The first start in aInputFormat for aStage (checked against the stage's first start), the interval
// as minutes and seconds (neither part limited; 0 is accepted).
TDetailsCheck CheckStartTimeOrganizationDetails(
    const QString& aFirstStart, const QString& aInterval, int aStage, TStartTimeDisplayFormat aInputFormat);
// STR_TIME_BEFORE_FIRST_START or STR_WRONG_TIME_FORMAT; empty for None.
QString DetailsErrorMessage(TDetailsError aError);

// What the details dialog gave when it closed with OK.
struct TDetailsAnswers
{
    int Box = 1;
    QString FirstStart; // text in the settings' InputTimeFormat
    QString Interval; // text as minutes and seconds
    bool Remove = false; // the item leaves the stage's organisation: no box, first start, interval
};

// ProcessDragDrop's storing: puts the answers into aItem for the data's stage (a bad time text is
// refused with its message and stores nothing) and writes them at once on the shared competition
// query, then commits the shared transaction. A first control without a row gets one. On a failure
// the transaction is rolled back, STR_ERROR_SAVING_DATA is shown with its cause and the item gets
// its stored values back, so the grid and the tree never show what the database does not hold.
// True when stored.
bool ProcessDragDrop(
    TStartTimesOrganization& aData, const TOrganizationItem& aItem, const TDetailsAnswers& aAnswers);
