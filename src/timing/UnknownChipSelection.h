#pragma once

#include <QString>
#include <vector>

class TFbQuery;
class TGridRowModel;

// The rules of the unknown-chip dialog (TUnknownChipNumberForm), kept apart from it so they are
// tested without a screen. The dialog lists competitors in a grid whose rows carry the columns of
// qrvCompetitor (ID, StartNumber, FirstName, LastName, ...); rows are row numbers of that model.

// The competitor the organiser has chosen.
struct TSelectedCompetitor
{
    int ID = -1; // -1: none
    QString Name; // last name, a blank, first name
    int StartNumber = -1; // -1: none
};

// The dialog's list: every competitor, or in duplicated mode those holding aCardNumber as the
// stage's chip number (bound, never written into the text). aStage must be 1..10.
void PrepareUnknownChipCompetitorsQuery(TFbQuery& aQuery, int aStage, int aCardNumber, bool aDuplicated);

// The check box "Set chip number for all following days" is offered outside duplicated mode while
// the stage is before the competition's last.
bool OffersChipNumberForFollowingStages(bool aDuplicated, int aStage, int aNumberOfStages);

// The competitor of row aRow; none for -1.
TSelectedCompetitor SelectedCompetitorOfRow(const TGridRowModel& aRows, int aRow);

// The first of aShownRows (in the order shown) whose start number is exactly aText (blanks around
// it ignored); -1 when none is.
int FindRowByStartNumber(
    const TGridRowModel& aRows, const std::vector<int>& aShownRows, const QString& aText);

// After a filter change: the first row still shown, or -1.
int FirstShownRow(const std::vector<int>& aShownRows);

// What OK writes outside duplicated mode: aCardNumber as the competitor's chip number of aStage, or
// of every stage from aStage to aNumberOfStages with aAllFollowingStages; on a connection of its own,
// committed at once. In duplicated mode OK writes nothing (the caller does not call this).
void WriteUnknownChipNumber(
    int aCompetitorID, int aStage, int aCardNumber, bool aAllFollowingStages, int aNumberOfStages);
