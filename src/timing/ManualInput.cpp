/*
 * Carries a typed finish from the panel's edits to the database in a fixed order.
 * ProcessManualInput loads the competitor's stage row, turns the edits into hundredths with
 * GetDataFromManualInput, checks them against the start with CheckManualInput, then updates
 * finish, finish type and competition time and rereads the row to build the readout line. Times
 * move as hundredths after the stage's first start, while FirstStart itself is seconds after
 * midnight, so the clock-time format converts between the two. ManualInputTimesOfFinish runs that
 * conversion the other way to fill the edits from a stored finish.
 */
#include "timing/ManualInput.h"

#include "core/base/Functions.h"
#include "core/base/TimeFormatting.h"
#include "core/base/Translations.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/evaluation/CardEvaluation.h"
#include "timing/ChipCheck.h"
#include "timing/DecimalText.h"
#include "timing/QueryTransaction.h"

#include <QTime>
#include <limits>

namespace {

// One day in hundredths, 24 * 3600 * 100. It pushes a clock finish past midnight and keeps
// headroom below the int limit for that addition.
constexpr std::int64_t DayHundredths = 8640000;

// An edit's number: empty is 0; otherwise decimal digits, blanks around ignored.
std::optional<int> EditValue(const QString& aText)
{
    const QString text = aText.trimmed();
    // A blank edit counts as 0, so a time may be typed in minutes and seconds only. Text that
    // ParseDecimalDigits rejects gives nothing, which the caller reports as that edit's wrong
    // field.
    if (text.isEmpty())
        return 0;
    return ParseDecimalDigits(text);
}

// Formats a stored time in the settings' OtherTimeFormat against the stage's first start, for the
// start and finish cells and the notes.
QString Other(const Variant& aTime, int aFirstStart)
{
    return FormatTimeHundredths(aTime, CurrentSettings()->OtherTimeFormat, aFirstStart);
}

// Zero becomes empty text because the edits read empty as 0. For example, a finish of 0 hours 5
// minutes fills Hours "" and Minutes "5".
QString Part(std::int64_t aValue)
{
    return aValue == 0 ? QString() : QString::number(aValue);
}

// aStage is text appended to the column name, so "3" reads FirstStart3. With no competition row
// the first start is 0.
int FirstStartOf(TFbQuery& aQuery, const QString& aStage)
{
    aQuery.SetSQL(QStringLiteral("select FirstStart") + aStage + QStringLiteral(" from qrvCompetition"));
    aQuery.Open();
    const int firstStart = aQuery.Eof() ? 0 : aQuery.Field(0).AsInteger();
    aQuery.Close();
    return firstStart;
}

} // namespace

// Only stdfRelativeMMMSS uses minutes and seconds; every other format also shows hours.
TManualInputLayout ManualInputLayout(TStartTimeDisplayFormat aFormat)
{
    return aFormat == stdfRelativeMMMSS ? TManualInputLayout::MinutesSeconds
                                        : TManualInputLayout::HoursMinutesSeconds;
}

bool TManualInputTimes::AnyTyped(TManualInputLayout aLayout) const
{
    // The Hours edit counts only in the hours layout, so text left in it while the minutes layout
    // is in use does not count as a typed time.
    return !Minutes.trimmed().isEmpty() || !Seconds.trimmed().isEmpty()
        || (aLayout == TManualInputLayout::HoursMinutesSeconds && !Hours.trimmed().isEmpty());
}

// Edits are checked in the order hours, minutes, seconds, and the first one that fails is returned
// as WrongField with no finish.
TManualInputData GetDataFromManualInput(
    const TManualInputTimes& aTimes, TStartTimeDisplayFormat aFormat, int aFirstStart, int aChosenFinishType)
{
    TManualInputData data;
    const TManualInputLayout layout = ManualInputLayout(aFormat);
    std::int64_t hours = 0;
    if (layout == TManualInputLayout::HoursMinutesSeconds) {
        const std::optional<int> value = EditValue(aTimes.Hours);
        // The 23-hour limit applies only to a clock time; relative hours have no upper limit here.
        if (!value || (aFormat == stdfAbsoluteHHMMSS && *value > 23)) {
            data.WrongField = TManualInputField::Hours;
            return data;
        }
        hours = *value;
    }
    const std::optional<int> minutes = EditValue(aTimes.Minutes);
    // In the minutes-and-seconds layout minutes are unlimited, so 125 minutes 30 seconds is
    // accepted.
    if (!minutes || (layout == TManualInputLayout::HoursMinutesSeconds && *minutes >= 60)) {
        data.WrongField = TManualInputField::Minutes;
        return data;
    }
    const std::optional<int> seconds = EditValue(aTimes.Seconds);
    if (!seconds || *seconds >= 60) {
        data.WrongField = TManualInputField::Seconds;
        return data;
    }
    // Example: 1:02:03 gives (3600 + 120 + 3) * 100 = 372300. For a clock time with a first start
    // of 36000 s, 10:30:00 gives (37800 - 36000) * 100 = 180000. A clock time before the first
    // start goes negative, and CheckManualInput moves it by a day.
    std::int64_t finish = (hours * 3600 + std::int64_t(*minutes) * 60 + *seconds) * 100;
    if (aFormat == stdfAbsoluteHHMMSS)
        finish -= std::int64_t(aFirstStart) * 100;
    // A time the database cannot hold is a typing error, not a finish.
    if (finish > std::numeric_limits<int>::max() - DayHundredths
        || finish < std::numeric_limits<int>::min()) {
        // The error is put on the edit carrying the largest part: hours, or minutes in the minutes
        // layout.
        data.WrongField = layout == TManualInputLayout::HoursMinutesSeconds ? TManualInputField::Hours
                                                                            : TManualInputField::Minutes;
        return data;
    }
    // Edits that are all empty still parse as 0 and pass. TimeTyped tells them apart from a typed
    // 0:00:00.
    data.TimeTyped = aTimes.AnyTyped(layout);
    if (data.TimeTyped) {
        data.Finish = Variant(int(finish));
        data.FinishType = aChosenFinishType;
    } else {
        // With nothing typed, Finish stays Null and the chosen type 1 becomes 0, which clears the
        // result. Any other chosen type is kept without a time.
        data.FinishType = aChosenFinishType == 1 ? 0 : aChosenFinishType;
    }
    return data;
}

QString ManualInputProblemText(TManualInputProblem aProblem)
{
    // None, and any value not listed, gives empty text.
    switch (aProblem) {
    case TManualInputProblem::NoCompetitor:
        return Tr(QStringLiteral("STR_SELECT_COMPETITOR_FIRST"),
            QStringLiteral("You must select a competitor first"));
    case TManualInputProblem::InputNotCorrect:
        return Tr(QStringLiteral("STR_INPUT_NOT_CORRECT"), QStringLiteral("Input not correct"));
    case TManualInputProblem::NoStartTime:
        return Tr(QStringLiteral("STR_COMPETITOR_DOES_NOT_HAVE_START_TIME"),
            QStringLiteral("Competitor does not have start tme yet"));
    case TManualInputProblem::FinishNotAfterStart:
        return Tr(QStringLiteral("STR_FINISH_TIME_BEFORE_START_TIME"),
            QStringLiteral("Start time must be before finish time"));
    case TManualInputProblem::None:
        break;
    }
    return {};
}

TManualInputResult CheckManualInput(
    const TManualInputData& aData, const Variant& aStartTime, TStartTimeDisplayFormat aFormat, int aStage)
{
    TManualInputResult result;
    // The finish type is copied before any check, so a refused result still carries it.
    result.FinishType = aData.FinishType;
    if (!aData.IsCorrect()) {
        result.Problem = TManualInputProblem::InputNotCorrect;
        return result;
    }
    // A Null finish returns with no problem and Null times, so the update writes Null. This case
    // needs no start time.
    if (aData.Finish.isEmpty())
        return result; // the result is cleared: times Null
    if (aStartTime.isEmpty()) {
        result.Problem = TManualInputProblem::NoStartTime;
        return result;
    }
    const int start = aStartTime.toInt();
    int finish = aData.Finish.toInt();
    // A clock time before the start was taken after midnight.
    if (aFormat == stdfAbsoluteHHMMSS && finish < start)
        finish += int(DayHundredths);
    // A finish equal to the start is refused as well.
    if (finish <= start && aData.TimeTyped) {
        result.Problem = TManualInputProblem::FinishNotAfterStart;
        return result;
    }
    result.Finish = Variant(finish);
    // Start and finish are both hundredths after the first start, and the competition time for the
    // stage is derived from them.
    result.CompetitionTime = Variant(
        GetCompetitionTimeWithoutVoidedLegs(start, finish, aStage, nullptr, TCardEvaluationContext()));
    return result;
}

TManualInputTimes ManualInputTimesOfFinish(
    const Variant& aFinish, TStartTimeDisplayFormat aFormat, int aFirstStart)
{
    TManualInputTimes times;
    // A Null or other non-number finish leaves every edit empty.
    if (!aFinish.isNumber())
        return times;
    std::int64_t finish = aFinish.toInt64();
    // The minutes layout ignores the first start and puts all hours into minutes.
    if (ManualInputLayout(aFormat) == TManualInputLayout::MinutesSeconds) {
        std::int64_t minutes = 0;
        int seconds = 0;
        SplitTimeToMinutesAndSeconds(finish, minutes, seconds);
        times.Minutes = Part(minutes);
        times.Seconds = Part(seconds);
        return times;
    }
    // Adding the first start back turns relative hundredths into a time of day.
    if (aFormat == stdfAbsoluteHHMMSS)
        finish += std::int64_t(aFirstStart) * 100;
    std::int64_t hours = 0;
    int minutes = 0;
    int seconds = 0;
    SplitTimeToHoursMinutesSeconds(finish, hours, minutes, seconds);
    // Wraps times past midnight. Example: first start 36000 s, finish 8280000 gives 11880000,
    // which is 33 hours, shown as 9. This reverses the day that CheckManualInput added.
    if (aFormat == stdfAbsoluteHHMMSS && hours > 23)
        hours %= 24;
    times.Hours = Part(hours);
    times.Minutes = Part(minutes);
    times.Seconds = Part(seconds);
    return times;
}

int ManualInputFinishType(int aStoredType, bool aAutoSet, int aLastManualType)
{
    // A stored type of 0 means none is stored. Any other stored type wins over the settings.
    if (aStoredType != 0)
        return aStoredType;
    return aAutoSet ? aLastManualType : 1;
}

std::optional<int> FindCompetitorByStartNumber(TFbQuery& aQuery, const QString& aText)
{
    const std::optional<int> startNumber = ParseDecimalDigits(aText.trimmed());
    if (!startNumber)
        return std::nullopt;
    // When several competitors share a start number, ordering by ID makes the lowest ID win.
    aQuery.SetSQL(
        QStringLiteral("select ID from qrvCompetitor where StartNumber = :StartNumber order by ID"));
    aQuery.ParamByName(QStringLiteral("StartNumber")).SetValue(*startNumber);
    aQuery.Open();
    std::optional<int> id;
    if (!aQuery.Eof())
        id = aQuery.Field(0).AsInteger();
    aQuery.Close();
    return id;
}

std::optional<TManualInputCompetitor> LoadManualInputCompetitor(
    TFbQuery& aQuery, int aCompetitorID, int aStage)
{
    // The stage passes CheckedStage before it becomes part of the column names.
    const QString s = QString::number(CheckedStage(aStage));
    // The first start is read first because the query is then reset for the competitor's row.
    const int firstStart = FirstStartOf(aQuery, s);
    aQuery.SetSQL(
        QStringLiteral("select qrvCompetitor.ID, StartNumber, FirstName, LastName, CategoryName, ChipNumber")
        + s + QStringLiteral(", StartTime") + s + QStringLiteral(", FinishTime") + s
        + QStringLiteral(", FinishType") + s
        + QStringLiteral(", ChipRented, ChipReturned from qrvCompetitor left outer join qrvCategory on "
                         "qrvCategory.ID = CategoryID where qrvCompetitor.ID = :ID"));
    aQuery.ParamByName(QStringLiteral("ID")).SetValue(aCompetitorID);
    aQuery.Open();
    if (aQuery.Eof()) {
        aQuery.Close();
        return std::nullopt;
    }
    // Fields are read by position in the select list, so changing the column list means changing
    // these indices.
    TManualInputCompetitor competitor;
    competitor.ID = aQuery.Field(0).AsInteger();
    competitor.StartNumber = aQuery.Field(1).AsVariant();
    competitor.Name = BuildFullName(aQuery.Field(2).AsVariant(), aQuery.Field(3).AsVariant());
    competitor.ClassName = aQuery.Field(4).AsString();
    competitor.ChipNumber = aQuery.Field(5).AsVariant();
    competitor.StartTime = aQuery.Field(6).AsVariant();
    competitor.FinishTime = aQuery.Field(7).AsVariant();
    competitor.FinishType = aQuery.Field(8).AsInteger();
    // Rented and returned are true only for a stored 1.
    competitor.ChipRented = aQuery.Field(9).AsInteger() == 1;
    competitor.ChipReturned = aQuery.Field(10).AsInteger() == 1;
    competitor.FirstStart = firstStart;
    aQuery.Close();
    return competitor;
}

QString ManualInputStartTimeLine(const TManualInputCompetitor& aCompetitor)
{
    return Tr(QStringLiteral("STR_START_TIME"), QStringLiteral("Start time")) + QStringLiteral(": ")
        + Other(aCompetitor.StartTime, aCompetitor.FirstStart);
}

TManualInputOutcome ProcessManualInput(int aCompetitorID, int aStage, const TManualInputTimes& aTimes,
    int aChosenFinishType, TStartTimeDisplayFormat aFormat)
{
    TManualInputOutcome outcome;
    // A negative ID means no competitor is selected, and the database is not touched.
    if (aCompetitorID < 0) {
        outcome.Problem = TManualInputProblem::NoCompetitor;
        return outcome;
    }
    if (!CompetitionDatabase)
        throw EFirebirdError(QStringLiteral("No competition database is open."));
    const TPooledQuery query(*CompetitionDatabase, true);
    try {
        const std::optional<TManualInputCompetitor> old
            = LoadManualInputCompetitor(*query, aCompetitorID, aStage);
        if (!old) {
            RollbackIfActive(*query);
            outcome.Problem = TManualInputProblem::NoCompetitor;
            return outcome;
        }
        // The competitor's own first start converts a clock time to relative hundredths.
        const TManualInputData data
            = GetDataFromManualInput(aTimes, aFormat, old->FirstStart, aChosenFinishType);
        const TManualInputResult result = CheckManualInput(data, old->StartTime, aFormat, aStage);
        if (result.Problem != TManualInputProblem::None) {
            RollbackIfActive(*query);
            outcome.Problem = result.Problem;
            // WrongField is set only for InputNotCorrect; for the other problems it stays None.
            outcome.WrongField = data.WrongField;
            return outcome;
        }

        const QString s = QString::number(aStage);
        // Finish, type and competition time are bound as parameters, so Null values are written as
        // Null.
        query->SetSQL(QStringLiteral("update qrvCompetitor set FinishTime") + s
            + QStringLiteral(" = :FinishTime, FinishType") + s
            + QStringLiteral(" = :FinishType, CompetitionTime") + s
            + QStringLiteral(" = :CompetitionTime where ID = :ID"));
        query->ParamByName(QStringLiteral("FinishTime")).SetValue(result.Finish);
        query->ParamByName(QStringLiteral("FinishType")).SetValue(result.FinishType);
        query->ParamByName(QStringLiteral("CompetitionTime")).SetValue(result.CompetitionTime);
        query->ParamByName(QStringLiteral("ID")).SetValue(aCompetitorID);
        query->ExecSQL();

        // The row is reread after the update so the line shows the stored values.
        const std::optional<TManualInputCompetitor> now
            = LoadManualInputCompetitor(*query, aCompetitorID, aStage);
        RollbackIfActive(*query);
        // If the reread finds no row, the line falls back to the values loaded before the update.
        const TManualInputCompetitor& competitor = now ? *now : *old;
        TReadoutLine& line = outcome.Line;
        line.CompetitorID = aCompetitorID;
        line.InputTime = ReadoutInputTimeText(QTime::currentTime(), competitor.FirstStart);
        line.InputType = rlitManual;
        line.StartNumber = competitor.StartNumber;
        line.Name = competitor.Name;
        line.ClassName = competitor.ClassName;
        line.ChipNumber = competitor.ChipNumber.isEmpty() ? QString() : competitor.ChipNumber.toString();
        line.StartTime = Other(competitor.StartTime, competitor.FirstStart);
        // A clock finish after midnight is shown from result.Finish, which already includes the
        // added day.
        line.FinishTime = Other(result.Finish, competitor.FirstStart);
        // Only type 1 shows the competition time in ResultsTimeFormat. Other types show their type
        // text.
        line.TotalTime = result.FinishType == 1 ? FormatTimeHundredths(result.CompetitionTime,
                             CurrentSettings()->ResultsTimeFormat, competitor.FirstStart)
                                                : GetFinishTypeText(result.FinishType);
        // A previous finish is noted only when one was stored and it differs from the new one.
        if (!old->FinishTime.isEmpty() && old->FinishTime != result.Finish)
            line.AddNote(
                Tr(QStringLiteral("STR_PREVIOUS_FINISH_TIME"), QStringLiteral("Previous finish time"))
                + QStringLiteral(": ") + Other(old->FinishTime, old->FirstStart));
        if (old->FinishType != 0 && old->FinishType != result.FinishType)
            line.AddNote(
                Tr(QStringLiteral("STR_PREVIOUS_FINISH_TYPE"), QStringLiteral("Previous finish type"))
                + QStringLiteral(": ") + GetFinishTypeText(old->FinishType));
        if (competitor.ChipRented)
            line.AddNote(GetChipRentedReturnedString(competitor.ChipReturned));
        // AddNote always inserts ReadoutLineBreak, so any appended note marks the status as notes.
        if (line.Name.contains(ReadoutLineBreak))
            line.Status = Variant(int(rlsNotes));
        return outcome;
    } catch (...) {
        // On any exception, whatever the transaction holds is rolled back before the exception is
        // rethrown.
        RollbackIfActive(*query);
        throw;
    }
}
