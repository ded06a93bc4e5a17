#pragma once

#include "core/base/Variant.h"

#include <QColor>
#include <QString>
#include <stdexcept>
#include <vector>

class TFbQuery;

// The corrections of a competitor's stored readout of a stage. A readout as read is never changed:
// the first change copies it and points the competitor's PunchID of the stage at the copy; a copy
// is changed in place, and revert returns to its original. Every operation runs on a connection of
// its own; database errors pass to the caller after a rollback.

// A failure the organiser is told about (the operation has written nothing).
class EChipManagementError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Punch-grid row IDs that are no stored punch.
constexpr int ChipRowNoPunch = -1; // a course control without punch
constexpr int ChipRowFinish = -2;

// One line of the punches grid of a competitor.
struct TChipPunchRow
{
    int ID = ChipRowNoPunch;
    QString Number; // "1.", "2.", ... for rows of a course control
    QString Course; // "*" before a voided leg's control; "F" on the finish row
    QString Punched; // the punched code; "F" on the finish row with a finish time
    QString LegTime; // empty at an unsynchronised control
    QString TotalTime;
    int Seconds = 0; // the fixed relative time; 0 without punch
};
// The background of a row: the missing-control colour without a punched code, the additional-control
// colour with a code but no course control, none otherwise.
QColor ChipPunchRowColor(const TChipPunchRow& aRow);

// The competitor's columns of the stage that the corrections use.
struct TChipCompetitor
{
    int ID = 0;
    int Stage = 1;
    int CategoryID = 0;
    Variant StartTime; // hundredths after the stage's first start
    Variant ReadoutID;
    Variant CourseID;
    int FirstStart = 0; // the stage's first start, seconds after midnight; 0 when it has none
};
// The stage's first start from the competition row, seconds after midnight; 0 when it has none.
int StageFirstStart(int aStage);
// Throws EChipManagementError when the competitor does not exist.
TChipCompetitor LoadChipCompetitor(int aStage, int aCompetitorID);

// The punches grid and the times panel of a competitor.
struct TChipReadoutView
{
    std::vector<TChipPunchRow> Rows; // the finish row last
    bool IsOriginal = true;
    int CardType = 2;
    QString ClearTime, CheckTime, StartTime, FinishTime; // clock times; empty when the card has none
};
TChipReadoutView LoadChipReadoutView(const TChipCompetitor& aCompetitor);

// A time the organiser typed, in the settings' input format, as seconds of the card's clock: a running
// time is taken from the competitor's start; a 12-hour card wraps past 43200, a 24-hour one past 86400.
// A negative value (unreadable text) is returned as it is. Throws EChipManagementError for a running
// time when the competitor has no start.
int GetSeconds(const QString& aText, int aCardType, const TChipCompetitor& aCompetitor);
// The "Time" column of the competitors list: the competition time in the settings' ResultsTimeFormat
// for finish type 1, the finish-type word for any other type (nothing for 0, no result), the stored
// value as it is when the finish type is not set.
QString ChipManagementTimeText(const Variant& aFinishType, const Variant& aCompetitionTime, int aFirstStart);
// A punch's fixed relative seconds in the form the organiser types them.
QString PunchTimeForInput(int aSeconds, const TChipCompetitor& aCompetitor);

// The card type of the competitor's readout; 0 without one.
int ReadoutCardType(const TChipCompetitor& aCompetitor);

// Changes a punch (aPunchID >= 0: code and time) or the finish (ChipRowFinish: the finish time) on the
// copy. The statements are committed one by one. Nothing without a readout.
void EditChipPunch(const TChipCompetitor& aCompetitor, int aPunchID, int aCode, int aSeconds);
// The index among the stored punches at which insert (before) or add (after) puts the new punch: the
// number of rows up to and including aFocusedRow that show a punched code (the finish row counts).
// Without a focused row (-1): 0 for insert, the last row for add.
int ChipInsertPosition(const std::vector<TChipPunchRow>& aRows, int aFocusedRow, bool aInsert);
// Writes a new punch before (insert) or after (add) stored punch aPosition, in one transaction.
void InsertChipPunch(
    const TChipCompetitor& aCompetitor, bool aInsert, int aPosition, int aCode, int aSeconds);
// Deletes a stored punch on the copy, in one transaction; the result is not evaluated again.
void DeleteChipPunch(const TChipCompetitor& aCompetitor, int aPunchID);
// Points the competitor at the original of its copied readout and removes the copy, in one
// transaction. Returns false when the readout is no copy.
bool RevertChipReadout(const TChipCompetitor& aCompetitor);
// "Save changes" of the times panel, whose boxes show the clock times of aShown: writes the start
// and the finish the organiser changed to the copy, in one transaction, each read as a clock time
// on the card's clock whatever the input format. A box left as shown, or emptied, changes nothing.
// Throws EChipManagementError "Invalid value" for a changed box that is no clock time.
void SaveChipTimes(const TChipCompetitor& aCompetitor, const TChipReadoutView& aShown, const QString& aStart,
    const QString& aFinish);
// Attaches readout aText (an integer, not checked against the stored readouts). Throws
// EChipManagementError "Error!" for any other text.
void SetChipReadoutID(const TChipCompetitor& aCompetitor, const QString& aText);
