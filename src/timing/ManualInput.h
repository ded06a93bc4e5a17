#pragma once

#include "core/base/Globals.h"
#include "core/base/Variant.h"
#include "timing/ReadoutLine.h"

#include <QString>
#include <optional>

class TFbQuery;

// Manual finish input: the organiser types a competitor's finish time and finish type at the finish
// desk (without electronic punching, or to correct a result by hand). The rules live here, apart
// from the panel, so they are tested without a screen.

// The panel's two layouts: minutes and seconds (the settings' InputTimeFormat 1, mmm:ss), or hours,
// minutes and seconds (0, relative hh:mm:ss, and 2, a clock time of day).
enum class TManualInputLayout { MinutesSeconds, HoursMinutesSeconds };
TManualInputLayout ManualInputLayout(TStartTimeDisplayFormat aFormat);

// The typed texts of the time edits (Hours is not used by the minutes-and-seconds layout).
struct TManualInputTimes
{
    QString Hours;
    QString Minutes;
    QString Seconds;

    // Whether an edit of the layout in use holds any text.
    bool AnyTyped(TManualInputLayout aLayout) const;
};

// The edit whose text is not correct.
enum class TManualInputField { None, Hours, Minutes, Seconds };

// What the panel's edits say.
struct TManualInputData
{
    TManualInputField WrongField = TManualInputField::None; // None: the input is correct
    Variant Finish = Variant::Null(); // hundredths after the stage's first start; Null: no time typed
    int FinishType = 0;
    bool TimeTyped = false;

    bool IsCorrect() const { return WrongField == TManualInputField::None; }
};

// The finish and finish type of the edits. An empty edit counts 0; any other text must be decimal
// digits (blanks around ignored). Minutes are not limited in the minutes-and-seconds layout, 59 at
// most otherwise; seconds 59 at most; hours 23 at most for a clock time. A clock time is made
// relative to aFirstStart (seconds after midnight). With no time typed the finish is Null and the
// chosen type 1 (Normal) becomes 0: the result is cleared.
TManualInputData GetDataFromManualInput(
    const TManualInputTimes& aTimes, TStartTimeDisplayFormat aFormat, int aFirstStart, int aChosenFinishType);

// Why an input is refused.
enum class TManualInputProblem {
    None,
    NoCompetitor, // STR_SELECT_COMPETITOR_FIRST
    InputNotCorrect, // STR_INPUT_NOT_CORRECT, at WrongField
    NoStartTime, // STR_COMPETITOR_DOES_NOT_HAVE_START_TIME
    FinishNotAfterStart, // STR_FINISH_TIME_BEFORE_START_TIME
};
QString ManualInputProblemText(TManualInputProblem aProblem);

// What is written for an input that passed its checks.
struct TManualInputResult
{
    TManualInputProblem Problem = TManualInputProblem::None;
    Variant Finish = Variant::Null();
    Variant CompetitionTime = Variant::Null();
    int FinishType = 0;
};

// The checks against the competitor's start of the stage (hundredths after the first start, Null
// without one): a finish needs a start; a clock finish before the start lies after midnight (one day
// is added); a typed finish must come after the start. The competition time is finish minus start.
TManualInputResult CheckManualInput(
    const TManualInputData& aData, const Variant& aStartTime, TStartTimeDisplayFormat aFormat, int aStage);

// The texts the panel shows for a stored finish (hundredths after the first start; Null: none):
// minutes and seconds, or hours, minutes and seconds, a clock time for format 2. Zero parts stay
// empty.
TManualInputTimes ManualInputTimesOfFinish(
    const Variant& aFinish, TStartTimeDisplayFormat aFormat, int aFirstStart);
// The finish type the panel offers for a competitor: the stored one when it is not 0, else the last
// manual one when "Automatically set finish type" is on, else 1.
int ManualInputFinishType(int aStoredType, bool aAutoSet, int aLastManualType);

// A competitor as the panel shows and the input line names it.
struct TManualInputCompetitor
{
    int ID = -1;
    Variant StartNumber = Variant::Null();
    QString Name; // last name, a blank, first name
    QString ClassName;
    Variant ChipNumber = Variant::Null(); // of the stage
    Variant StartTime = Variant::Null(); // of the stage, hundredths after its first start
    Variant FinishTime = Variant::Null();
    int FinishType = 0;
    bool ChipRented = false;
    bool ChipReturned = false;
    int FirstStart = 0; // the stage's, seconds after midnight (0 without one)
};

// The competitor of the typed start number: the first with exactly that number. Nothing when the
// text (blanks around ignored) is not decimal digits or does not fit, or nobody has it.
std::optional<int> FindCompetitorByStartNumber(TFbQuery& aQuery, const QString& aText);
// The competitor's row for aStage (1..10); nothing when there is none.
std::optional<TManualInputCompetitor> LoadManualInputCompetitor(
    TFbQuery& aQuery, int aCompetitorID, int aStage);

// "Start time: " and the stage's start in OtherTimeFormat.
QString ManualInputStartTimeLine(const TManualInputCompetitor& aCompetitor);

// The outcome of "Input OK".
struct TManualInputOutcome
{
    TManualInputProblem Problem = TManualInputProblem::None;
    TManualInputField WrongField = TManualInputField::None;
    TReadoutLine Line; // for the list of readouts when written
};

// Validates the input for the competitor of aStage and writes finish, finish type and competition
// time (values bound, committed at once); the stored readout and the remote flag stay. On a
// problem nothing is written. Runs on a query of its own; database errors pass on.
TManualInputOutcome ProcessManualInput(int aCompetitorID, int aStage, const TManualInputTimes& aTimes,
    int aChosenFinishType, TStartTimeDisplayFormat aFormat);
