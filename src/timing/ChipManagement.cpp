/*
 * Reads and edits one competitor's stored card readout for a stage. LoadChipCompetitor gathers the
 * competitor's stage columns, and LoadChipReadoutView turns the readout into display rows and
 * header times. The editing calls change punches, card times or the readout the competitor points
 * to. An original readout is never changed: ReadoutToChange first copies it and points the
 * competitor's PunchID column at the copy, and RevertChipReadout deletes the copy and points back.
 * Card times are seconds on the card's clock, while the competitor's start is hundredths after the
 * stage's first start. Each call opens its own query; insert, delete, revert and saving times each
 * run in one transaction.
 */
#include "timing/ChipManagement.h"

#include "core/base/Functions.h"
#include "core/base/Globals.h"
#include "core/base/TimeFormatting.h"
#include "core/base/Translations.h"
#include "core/db/CompetitorStatements.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/evaluation/SICardData.h"
#include "core/evaluation/StoredReadout.h"
#include "core/fb/FbError.h"
#include "core/fb/FbQuery.h"
#include "core/fb/FbTransaction.h"
#include "timing/QueryTransaction.h"
#include "timing/StoredReadouts.h"

#include <cmath>
#include <memory>

namespace {

std::unique_ptr<TFbQuery> OwnQuery(bool aAutoCommit)
{
    if (!CompetitionDatabase)
        throw EFirebirdError(QStringLiteral("No competition is open"));
    return CompetitionDatabase->GetFirebirdQueryObject(nullptr, aAutoCommit, true);
}

QString Stage(const TChipCompetitor& aCompetitor)
{
    // The stage is checked against 1..10 before it becomes part of a column name.
    if (aCompetitor.Stage < 1 || aCompetitor.Stage > 10)
        throw EChipManagementError("Stage out of range");
    return QString::number(aCompetitor.Stage);
}

QString ClockTime(int aSeconds)
{
    // SINoTime gives empty text; other values are taken as seconds of the day and shown as
    // absolute HH:MM:SS.
    return aSeconds == SINoTime ? QString()
                                : FormatTimeHundredths(Variant(aSeconds * 100), stdfAbsoluteHHMMSS, 0);
}

int StartSeconds(const TChipCompetitor& aCompetitor)
{
    // Hundredths are turned into seconds, rounded half away from zero: 361250 gives 3613. No start
    // gives 0.
    return aCompetitor.StartTime.isNumber() ? int(std::lround(aCompetitor.StartTime.toDouble() / 100.0)) : 0;
}

// The competitor's readout of the stage to change: a copy of an original made first (with the
// competitor pointed at it), the readout itself when it is a copy already, -1 without one.
// aNewPunchID receives the ID in the changed readout of punch aPunchID (-1 when it is not there).
int ReadoutToChange(TFbQuery& aQuery, const TChipCompetitor& aCompetitor, int aPunchID, int& aNewPunchID)
{
    // Cleared first, so every early return leaves -1.
    aNewPunchID = -1;
    if (!aCompetitor.ReadoutID.isNumber())
        return -1;
    const int readout = aCompetitor.ReadoutID.toInt();
    aQuery.SetSQL(QStringLiteral("select OriginalReadoutID from qrvSICardReadout where ID=:ID"));
    aQuery.ParamByName(QStringLiteral("ID")).SetValue(readout);
    aQuery.Open();
    const bool exists = !aQuery.Eof();
    // A null OriginalReadoutID marks an original; a copy names its original there.
    const bool original = exists && aQuery.Field(0).IsNull();
    aQuery.Close();
    if (!exists)
        return -1;
    if (!original) {
        // A copy is edited in place, so its punch IDs are unchanged.
        aNewPunchID = aPunchID;
        return readout;
    }
    // aCompetitor is const, and its ReadoutID still names the original until the competitor is
    // loaded again.
    const int copy = CopyCardReadout(readout, aQuery, aPunchID, aNewPunchID);
    aQuery.SetSQL(QStringLiteral("update qrvCompetitor set PunchID") + Stage(aCompetitor)
        + QStringLiteral("=:ReadoutID where ID=:ID"));
    aQuery.ParamByName(QStringLiteral("ReadoutID")).SetValue(copy);
    aQuery.ParamByName(QStringLiteral("ID")).SetValue(aCompetitor.ID);
    aQuery.ExecSQL();
    return copy;
}

std::vector<std::pair<int, std::pair<int, int>>> LoadPunches(TFbQuery& aQuery, int aReadoutID)
{
    std::vector<std::pair<int, std::pair<int, int>>> punches; // ID, (code, time)
    // Ordered by ID, which is the order of the punches; InsertChipPunch rewrites the punches to
    // set that order.
    aQuery.SetSQL(QStringLiteral(
        "select ID, Code, PunchTime from qrvSIPunches where ReadoutID=:ID order by ReadoutID, ID"));
    aQuery.ParamByName(QStringLiteral("ID")).SetValue(aReadoutID);
    for (aQuery.Open(); !aQuery.Eof(); aQuery.Next())
        punches.push_back(
            { aQuery.Field(0).AsInteger(), { aQuery.Field(1).AsInteger(), aQuery.Field(2).AsInteger() } });
    aQuery.Close();
    return punches;
}

void CheckTime(int aSeconds)
{
    // A negative time, such as one from a failed parse, stops the call before anything is written.
    if (aSeconds < 0)
        throw EChipManagementError(
            Tr(QStringLiteral("STR_INVALID_VALUE"), QStringLiteral("Invalid value")).toStdString());
}

} // namespace

QColor ChipPunchRowColor(const TChipPunchRow& aRow)
{
    // A course control with no punch is shown light red and a punch on no course line light blue;
    // other rows get a default-constructed, invalid QColor.
    if (aRow.Punched.isEmpty())
        return QColor(255, 240, 240);
    if (aRow.Course.isEmpty())
        return QColor(222, 235, 250);
    return {};
}

int StageFirstStart(int aStage)
{
    // A temporary competitor lets Stage() check the number.
    TChipCompetitor competitor;
    competitor.Stage = aStage;
    const auto query = OwnQuery(true);
    query->SetSQL(
        QStringLiteral("select FirstStart") + Stage(competitor) + QStringLiteral(" from qrvCompetition"));
    query->Open();
    // No competition row or a null column gives 0.
    return query->Eof() || query->Field(0).IsNull() ? 0 : query->Field(0).AsInteger();
}

TChipCompetitor LoadChipCompetitor(int aStage, int aCompetitorID)
{
    TChipCompetitor competitor;
    competitor.ID = aCompetitorID;
    competitor.Stage = aStage;
    const QString s = Stage(competitor);
    const auto query = OwnQuery(true);
    query->SetSQL(QStringLiteral(
        "select CategoryID, StartTime%1, PunchID%1, CourseID%1 from qrvCompetitor where ID=:ID")
                      .arg(s));
    query->ParamByName(QStringLiteral("ID")).SetValue(aCompetitorID);
    query->Open();
    if (query->Eof())
        throw EChipManagementError("The competitor does not exist");
    // A null class reads as 0; start, readout and course stay variants and may be null.
    competitor.CategoryID = query->Field(0).IsNull() ? 0 : query->Field(0).AsInteger();
    competitor.StartTime = query->Field(1).AsVariant();
    competitor.ReadoutID = query->Field(2).AsVariant();
    competitor.CourseID = query->Field(3).AsVariant();
    query->Close();
    competitor.FirstStart = StageFirstStart(aStage);
    return competitor;
}

TChipReadoutView LoadChipReadoutView(const TChipCompetitor& aCompetitor)
{
    TChipReadoutView view;
    // A competitor without a start is shown from 0.
    const Variant start = aCompetitor.StartTime.isNumber() ? aCompetitor.StartTime : Variant(0);
    const int readout = aCompetitor.ReadoutID.isNumber() ? aCompetitor.ReadoutID.toInt() : -1;
    const TReadoutForDisplay display = LoadReadoutForDisplay(
        start, aCompetitor.Stage, readout, aCompetitor.CourseID, aCompetitor.CategoryID);
    view.IsOriginal = display.IsOriginal;
    const auto settings = CurrentSettings();
    // The base for total times, in seconds of the day: first start 36000 and StartTime 60000
    // hundredths give 36600.
    const int absoluteStart = aCompetitor.FirstStart + StartSeconds(aCompetitor);
    int number = 0;
    for (const TControlPreparedForDisplay& line : display.Controls) {
        TChipPunchRow& row = view.Rows.emplace_back();
        const TPunchRecord* punch = line.PunchRecord;
        // Only course lines are numbered, "1.", "2." and so on; extra punches get no number.
        if (!line.CourseCode.isEmpty())
            row.Number = QString::number(++number) + QLatin1Char('.');
        row.Course
            = (punch && punch->IsLegVoided && !line.CourseCode.isEmpty() ? QStringLiteral("*") : QString())
            + line.CourseCode;
        if (punch) {
            row.ID = punch->ID;
            row.Punched = QString::number(punch->Code);
            // An unsynchronised control gets no leg time but keeps its total time.
            if (!punch->IsControlUnsynched)
                row.LegTime
                    = FormatTimeHundredths(Variant(punch->LegTime * 100), settings->ResultsTimeFormat, 0);
            row.TotalTime = FormatTimeHundredths(
                Variant(punch->FixedRelativeTime * 100), settings->OtherTimeFormat, absoluteStart);
            row.Seconds = punch->FixedRelativeTime;
        }
    }
    // The finish row is always added, with ID ChipRowFinish, even without a finish punch.
    TChipPunchRow& finish = view.Rows.emplace_back();
    finish.ID = ChipRowFinish;
    finish.Course = QStringLiteral("F");
    if (display.Fixer && display.Fixer->HasFinish()) {
        finish.Punched = QStringLiteral("F");
        finish.LegTime = FormatTimeHundredths(
            Variant(display.Fixer->FinishControlLegTime * 100), settings->ResultsTimeFormat, 0);
        finish.TotalTime = FormatTimeHundredths(Variant(display.Fixer->FixedFinishControlTimeRelative * 100),
            settings->OtherTimeFormat, absoluteStart);
        finish.Seconds = display.Fixer->FixedFinishControlTimeRelative;
        // Wrapped to the time of day: 90000 becomes 3600.
        view.FinishTime = ClockTime(display.Fixer->FixedFinishControlTimeAbsolute % 86400);
    }
    // Header times come only from an existing readout; a missing or null column shows empty.
    if (readout >= 0) {
        const auto query = OwnQuery(true);
        query->SetSQL(QStringLiteral(
            "select CardType, ClearTime, CheckTime, StartTime from qrvSICardReadout where ID=:ID"));
        query->ParamByName(QStringLiteral("ID")).SetValue(readout);
        query->Open();
        if (!query->Eof()) {
            const auto time = [&](int aField) {
                return query->Field(aField).IsNull() ? SINoTime : query->Field(aField).AsInteger();
            };
            view.CardType = query->Field(0).IsNull() ? 0 : query->Field(0).AsInteger();
            view.ClearTime = ClockTime(time(1));
            view.CheckTime = ClockTime(time(2));
            view.StartTime = ClockTime(time(3));
        }
    }
    return view;
}

namespace {

// Seconds of the day on the card's own clock: 12 hours for a card 5, 24 for a card 6.
int OnCardClock(int aSeconds, int aCardType)
{
    // Only times past a whole period wrap: exactly 43200 stays, and 50000 with type 1 becomes
    // 6800. Types other than 1 and 2 pass unchanged.
    if (aCardType == 1)
        while (aSeconds > 43200)
            aSeconds -= 43200;
    else if (aCardType == 2)
        while (aSeconds > 86400)
            aSeconds -= 86400;
    return aSeconds;
}

} // namespace

int GetSeconds(const QString& aText, int aCardType, const TChipCompetitor& aCompetitor)
{
    const TStartTimeDisplayFormat format = CurrentSettings()->InputTimeFormat;
    int n = TimeTextToSeconds(aText, format, aCompetitor.Stage, 0, true);
    // A negative result is a parse failure and is returned as it is.
    if (n < 0)
        return n;
    // Non-absolute input is a time after the competitor's start. With first start 36000, start 0
    // and an input of 600 seconds, the card time is 36600.
    if (format != stdfAbsoluteHHMMSS) {
        if (!aCompetitor.StartTime.isNumber())
            throw EChipManagementError(
                Tr(QStringLiteral("STR_ERROR_NO_START_TIME"), QStringLiteral("No start time")).toStdString());
        n += aCompetitor.FirstStart + StartSeconds(aCompetitor);
    }
    return OnCardClock(n, aCardType);
}

QString ChipManagementTimeText(const Variant& aFinishType, const Variant& aCompetitionTime, int aFirstStart)
{
    // Without a finish type the stored time is shown raw, or empty when there is none.
    if (!aFinishType.isNumber())
        return aCompetitionTime.isEmpty() ? QString() : aCompetitionTime.toString();
    // Finish type 1 shows the time; other types show the finish type's text.
    if (aFinishType.toInt() == 1)
        return FormatTimeHundredths(aCompetitionTime, CurrentSettings()->ResultsTimeFormat, aFirstStart);
    return GetFinishTypeText(aFinishType.toInt());
}

QString PunchTimeForInput(int aSeconds, const TChipCompetitor& aCompetitor)
{
    // Uses the same base, first start plus the competitor's start, that GetSeconds adds.
    return FormatTimeHundredths(Variant(aSeconds * 100), CurrentSettings()->InputTimeFormat,
        aCompetitor.FirstStart + StartSeconds(aCompetitor));
}

int ReadoutCardType(const TChipCompetitor& aCompetitor)
{
    // No readout gives card type 0, which OnCardClock leaves unwrapped.
    if (!aCompetitor.ReadoutID.isNumber())
        return 0;
    const auto query = OwnQuery(true);
    query->SetSQL(QStringLiteral("select CardType from qrvSICardReadout where ID=:ID"));
    query->ParamByName(QStringLiteral("ID")).SetValue(aCompetitor.ReadoutID);
    query->Open();
    return query->Eof() || query->Field(0).IsNull() ? 0 : query->Field(0).AsInteger();
}

void EditChipPunch(const TChipCompetitor& aCompetitor, int aPunchID, int aCode, int aSeconds)
{
    // The time is checked before any copy is made.
    CheckTime(aSeconds);
    const auto query = OwnQuery(true);
    int punch = -1;
    const int readout = ReadoutToChange(*query, aCompetitor, aPunchID, punch);
    if (readout < 0)
        return;
    // The finish row writes the readout's FinishTime and ignores aCode.
    if (aPunchID == ChipRowFinish) {
        query->SetSQL(QStringLiteral("update qrvSICardReadout set FinishTime=:FinishTime where ID=:ID"));
        query->ParamByName(QStringLiteral("FinishTime")).SetValue(aSeconds);
        query->ParamByName(QStringLiteral("ID")).SetValue(readout);
    } else {
        query->SetSQL(
            QStringLiteral("update qrvSIPunches set Code=:Code, PunchTime=:PunchTime where ID=:ID"));
        query->ParamByName(QStringLiteral("Code")).SetValue(aCode);
        query->ParamByName(QStringLiteral("PunchTime")).SetValue(aSeconds);
        // The punch's ID in the changed readout, which differs from aPunchID after a copy.
        query->ParamByName(QStringLiteral("ID")).SetValue(punch);
    }
    query->ExecSQL();
}

int ChipInsertPosition(const std::vector<TChipPunchRow>& aRows, int aFocusedRow, bool aInsert)
{
    // Stored punches in display order: course lines first, extra punches after; the grid shows every
    // stored punch once.
    const int rows = int(aRows.size());
    int before = 0; // stored punches shown above the focused row
    // An invalid focus means the first row when inserting and the last row when appending.
    if (aFocusedRow < 0 || aFocusedRow >= rows)
        aFocusedRow = aInsert ? 0 : rows - 1;
    for (int i = 0; i < aFocusedRow && i < rows; ++i)
        if (aRows[std::size_t(i)].ID >= 0)
            ++before;
    // Happens only with no rows at all; the position is then 0.
    if (aFocusedRow < 0)
        return 0;
    const TChipPunchRow& focused = aRows[std::size_t(aFocusedRow)];
    if (focused.ID == ChipRowFinish)
        return before; // after every punch
    // Take rows punch 5, a missed control -1, punch 7 and the finish. Focus on row 2 counts one
    // punch above it, so appending gives 2 and inserting gives 1. On the missed control both give
    // 1.
    return aInsert || focused.ID < 0 ? before : before + 1;
}

void InsertChipPunch(const TChipCompetitor& aCompetitor, bool aInsert, int aPosition, int aCode, int aSeconds)
{
    // The position alone says where the punch goes.
    Q_UNUSED(aInsert);
    CheckTime(aSeconds);
    const auto query = OwnQuery(false);
    RunInTransaction(*query, [&] {
        int unused = -1;
        // -1 as punch ID means no punch needs mapping to the copy.
        const int readout = ReadoutToChange(*query, aCompetitor, -1, unused);
        if (readout < 0)
            return;
        const auto punches = LoadPunches(*query, readout);
        query->SetSQL(QStringLiteral(
            "insert into qrvSIPunches (ReadoutID, Code, PunchTime) values (:ReadoutID, :Code, :PunchTime)"));
        const auto write = [&](int aPunchCode, int aTime) {
            query->ParamByName(QStringLiteral("ReadoutID")).SetValue(readout);
            query->ParamByName(QStringLiteral("Code")).SetValue(aPunchCode);
            query->ParamByName(QStringLiteral("PunchTime")).SetValue(aTime);
            query->ExecSQL();
        };
        // Every punch is written again so that the order by ID is the new order.
        const int position = std::clamp(aPosition, 0, int(punches.size()));
        std::vector<int> oldIDs;
        for (int i = 0; i <= int(punches.size()); ++i) {
            if (i == position)
                write(aCode, aSeconds);
            if (i < int(punches.size())) {
                write(punches[std::size_t(i)].second.first, punches[std::size_t(i)].second.second);
                oldIDs.push_back(punches[std::size_t(i)].first);
            }
        }
        // The old rows are deleted by the IDs collected above; an empty readout has none.
        if (!oldIDs.empty()) {
            query->SetSQL(QStringLiteral("delete from qrvSIPunches where ID in (") + FormatIDList(oldIDs)
                + QStringLiteral(")"));
            query->ExecSQL();
        }
    });
}

void DeleteChipPunch(const TChipCompetitor& aCompetitor, int aPunchID)
{
    // The finish row and lines without a punch have negative IDs and are ignored.
    if (aPunchID < 0)
        return;
    const auto query = OwnQuery(false);
    RunInTransaction(*query, [&] {
        int punch = -1;
        // Nothing is deleted when there is no readout or the punch is not in it.
        if (ReadoutToChange(*query, aCompetitor, aPunchID, punch) < 0 || punch < 0)
            return;
        query->SetSQL(QStringLiteral("delete from qrvSIPunches where ID=:ID"));
        query->ParamByName(QStringLiteral("ID")).SetValue(punch);
        query->ExecSQL();
    });
}

bool RevertChipReadout(const TChipCompetitor& aCompetitor)
{
    if (!aCompetitor.ReadoutID.isNumber())
        return false;
    const int copy = aCompetitor.ReadoutID.toInt();
    bool reverted = false;
    const auto query = OwnQuery(false);
    RunInTransaction(*query, [&] {
        query->SetSQL(QStringLiteral("select OriginalReadoutID from qrvSICardReadout where ID=:ID"));
        query->ParamByName(QStringLiteral("ID")).SetValue(copy);
        query->Open();
        const Variant original = query->Eof() ? Variant::Null() : query->Field(0).AsVariant();
        query->Close();
        // Only a copy has an original to return to; for an original nothing changes and false is
        // returned.
        if (!original.isNumber())
            return;
        query->SetSQL(QStringLiteral("update qrvCompetitor set PunchID") + Stage(aCompetitor)
            + QStringLiteral("=:ReadoutID where ID=:ID"));
        query->ParamByName(QStringLiteral("ReadoutID")).SetValue(original);
        query->ParamByName(QStringLiteral("ID")).SetValue(aCompetitor.ID);
        query->ExecSQL();
        // The punches go before the readout row itself, so no punch is left naming a deleted
        // readout.
        query->SetSQL(QStringLiteral("delete from qrvSIPunches where ReadoutID=:ID"));
        query->ParamByName(QStringLiteral("ID")).SetValue(copy);
        query->ExecSQL();
        query->SetSQL(QStringLiteral("delete from qrvSICardReadout where ID=:ID"));
        query->ParamByName(QStringLiteral("ID")).SetValue(copy);
        query->ExecSQL();
        // Set only after all three statements ran.
        reverted = true;
    });
    return reverted;
}

void SaveChipTimes(const TChipCompetitor& aCompetitor, const TChipReadoutView& aShown, const QString& aStart,
    const QString& aFinish)
{
    const int cardType = ReadoutCardType(aCompetitor);
    // The boxes hold clock times of the card, whatever the input format: a box is read as one, and
    // only when the organiser changed it (an untouched time is never written back). Both are read
    // before anything is written.
    const auto changed = [&](const QString& aText, const QString& aShownText) {
        const QString text = aText.trimmed();
        // Shown "10:00:00" and typed " 10:00:00 " count as unchanged, and an empty box cannot
        // clear a time.
        if (text.isEmpty() || text == aShownText.trimmed())
            return -1;
        const int seconds = TimeTextToSeconds(text, stdfAbsoluteHHMMSS, aCompetitor.Stage, 0, true);
        // An invalid second box throws here, before anything is written for the first.
        CheckTime(seconds);
        return OnCardClock(seconds, cardType);
    };
    const int start = changed(aStart, aShown.StartTime);
    const int finish = changed(aFinish, aShown.FinishTime);
    // When nothing changed, no copy of the readout is made.
    if (start < 0 && finish < 0)
        return;
    const auto query = OwnQuery(false);
    RunInTransaction(*query, [&] {
        int unused = -1;
        const int readout = ReadoutToChange(*query, aCompetitor, -1, unused);
        if (readout < 0)
            return;
        for (const auto& [column, seconds] : { std::pair { QStringLiteral("StartTime"), start },
                 std::pair { QStringLiteral("FinishTime"), finish } }) {
            // Each column is written only when its box was changed.
            if (seconds < 0)
                continue;
            query->SetSQL(QStringLiteral("update qrvSICardReadout set ") + column
                + QStringLiteral("=:Time where ID=:ID"));
            query->ParamByName(QStringLiteral("Time")).SetValue(seconds);
            query->ParamByName(QStringLiteral("ID")).SetValue(readout);
            query->ExecSQL();
        }
    });
}

void SetChipReadoutID(const TChipCompetitor& aCompetitor, const QString& aText)
{
    bool ok = false;
    // The text must be a whole number; it is written without checking that such a readout exists.
    const int readout = aText.toInt(&ok);
    if (!ok)
        throw EChipManagementError(Tr(QStringLiteral("STR_ERROR"), QStringLiteral("Error!")).toStdString());
    const auto query = OwnQuery(true);
    query->SetSQL(QStringLiteral("update qrvCompetitor set PunchID") + Stage(aCompetitor)
        + QStringLiteral(" = :ReadoutID where ID=:ID"));
    query->ParamByName(QStringLiteral("ReadoutID")).SetValue(readout);
    query->ParamByName(QStringLiteral("ID")).SetValue(aCompetitor.ID);
    query->ExecSQL();
}
