/*
 * Converts the competitor dialog's per-stage boxes to and from stored values and works out the
 * dialog's stage-level choices. Start times are stored as hundredths of seconds and shown relative
 * to the stage's first start; number boxes go through ParseIntegerText, which separates empty text
 * from invalid text. Course lists, chip-number copying between stages and the handling of a
 * changed start on a stage with a result are decided here, and EPunchingRows turns a prepared
 * readout into table rows with a style for each row.
 */
#include "entries/CompetitorStageRows.h"

#include "core/base/TimeFormatting.h"
#include "core/base/Translations.h"
#include "core/evaluation/StoredReadout.h"

#include <limits>

namespace {

// Seconds of a card without a finish punch.
constexpr int NoFinishPunch = 61166;

// Zero for a stage outside the competition's stages or without a first start, so times are then
// formatted without an offset.
int FirstStartSeconds(int aStage, const TCompetitionStages& aStages)
{
    if (aStage < 1 || aStage > aStages.NumberOfStages())
        return 0;
    const Variant firstStart = aStages.GetFirstStart(aStage);
    return firstStart.isEmpty() ? 0 : firstStart.toInt();
}

} // namespace

TStartTimeParse ParseStartTime(
    const QString& aText, TStartTimeDisplayFormat aFormat, int aStage, const TCompetitionStages* aStages)
{
    // An empty box is valid and stores Null.
    if (aText.trimmed().isEmpty())
        return { true, Variant::Null(), {} };
    const TCompetitionStages& stages = aStages ? *aStages : OpenCompetitionStages();
    // A negative result is an error; TimeTextBeforeFirstStart is checked first so that case gets
    // its own message.
    const int seconds = TimeTextToSeconds(aText, aFormat, aStage, 0, false, &stages);
    if (seconds == TimeTextBeforeFirstStart)
        return { false, Variant::Null(),
            Tr(QStringLiteral("STR_TIME_BEFORE_FIRST_START"),
                QStringLiteral("Start time before first start.")) };
    if (seconds < 0)
        return { false, Variant::Null(),
            Tr(QStringLiteral("STR_INVALID_START_TIME"), QStringLiteral("Invalid start time.")) };
    // Seconds are stored as hundredths: 36000 becomes 3600000.
    return { true, Variant(std::int64_t(seconds) * 100), {} };
}

QString StartTimeText(
    const Variant& aStartTime, TStartTimeDisplayFormat aFormat, int aStage, const TCompetitionStages* aStages)
{
    // A Null start time shows as an empty box.
    if (aStartTime.isEmpty())
        return {};
    const TCompetitionStages& stages = aStages ? *aStages : OpenCompetitionStages();
    return FormatTimeHundredths(aStartTime, aFormat, FirstStartSeconds(aStage, stages));
}

// Three results: Null for empty text, nullopt for text that is not a whole number or lies outside
// int, otherwise the value; " 42 " gives 42 and "3000000000" gives nullopt.
std::optional<Variant> ParseIntegerText(const QString& aText)
{
    const QString text = aText.trimmed();
    if (text.isEmpty())
        return Variant::Null();
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return Variant(std::int64_t(value));
}

bool IsValidChipText(const QString& aText)
{
    return ParseIntegerText(aText).has_value();
}

bool IsValidBlockText(const QString& aText)
{
    const std::optional<Variant> value = ParseIntegerText(aText);
    // Empty or positive; "0" is invalid.
    return value && (value->isEmpty() || value->toInt64() > 0);
}

Variant TCourseChoice::CourseID() const
{
    // A Selected outside Items, such as -1, means no course.
    if (Selected < 0 || Selected >= int(Items.size()))
        return Variant::Null();
    return Variant(Items[std::size_t(Selected)]->ID);
}

TCourseChoice CourseChoiceForStage(int aCoursesType, bool aHasClass, const Variant& aClassGroupID, int aStage,
    const std::vector<TCourseListEntry>& aCourses, const Variant& aCompetitorCourseID)
{
    TCourseChoice choice;
    // Without a class the choice stays empty and disabled.
    if (!aHasClass)
        return choice;
    // Courses type 2 lists the courses of the class's group; type 1 lists the courses of this
    // stage; any other type leaves the choice disabled.
    if (aCoursesType == 2 && !aClassGroupID.isEmpty()) {
        for (const TCourseListEntry& course : aCourses) {
            if (!course.GroupID.isEmpty() && course.GroupID == aClassGroupID)
                choice.Items.push_back(&course);
        }
    } else if (aCoursesType == 1) {
        for (const TCourseListEntry& course : aCourses) {
            if (course.Stage == aStage)
                choice.Items.push_back(&course);
        }
    } else {
        // Type 2 without a group reaches this branch too, so it lists nothing.
        return choice;
    }
    // Items point into aCourses, which must outlive the choice.
    choice.Enabled = true;
    if (!aCompetitorCourseID.isEmpty()) {
        // When several items share the competitor's course ID, the last one is selected.
        for (std::size_t i = 0; i < choice.Items.size(); ++i) {
            if (Variant(choice.Items[i]->ID) == aCompetitorCourseID)
                choice.Selected = int(i);
        }
    }
    return choice;
}

bool ChipCopyNeedsQuestion(int aChangedStage, const std::array<QString, MaxStages>& aChipTexts)
{
    // Only a change in stages 1 to 3 is copied onward.
    if (aChangedStage < 1 || aChangedStage > 3)
        return false;
    // Later stages are checked up to MaxStages, not only the competition's stages.
    for (int stage = aChangedStage + 1; stage <= MaxStages; ++stage) {
        if (!aChipTexts[std::size_t(stage - 1)].isEmpty())
            return true;
    }
    return false;
}

std::vector<int> ChipCopyTargets(
    int aChangedStage, int aNumberOfStages, const std::array<QString, MaxStages>& aChipTexts, bool aOverwrite)
{
    std::vector<int> targets;
    if (aChangedStage < 1 || aChangedStage > 3)
        return targets;
    // Targets stop at the competition's last stage: with stage 1 changed, 3 stages, later texts
    // "", "7" and no overwrite, the result is {2}.
    for (int stage = aChangedStage + 1; stage <= std::min(aNumberOfStages, MaxStages); ++stage) {
        if (aOverwrite || aChipTexts[std::size_t(stage - 1)].isEmpty())
            targets.push_back(stage);
    }
    return targets;
}

bool AllowCompetitionTimeChange(const TStageResult& aResult)
{
    // Both times set and the start before the finish.
    return !aResult.FinishTime.isEmpty() && !aResult.StartTime.isEmpty()
        && aResult.StartTime.toInt64() < aResult.FinishTime.toInt64();
}

TStageResult ApplyStartTimeChange(
    const TStageResult& aResult, const Variant& aPreviousStart, TStartTimeChange aChange)
{
    TStageResult result = aResult;
    switch (aChange) {
    case TStartTimeChange::KeepNewStart:
        break;
    case TStartTimeChange::DoNotChange:
        // The start goes back to the stored one, so the stored result stays consistent with it.
        result.StartTime = aPreviousStart;
        break;
    case TStartTimeChange::DeleteTimes:
        // The result is removed; finish type 0 means no result.
        result.FinishTime = Variant::Null();
        result.CompetitionTime = Variant::Null();
        result.FinishType = Variant(0);
        break;
    case TStartTimeChange::ChangeCompetitionTime:
        // Finish minus the new start: finish 400000 and start 360000 give 40000; otherwise the
        // competition time stays as it was.
        if (AllowCompetitionTimeChange(aResult))
            result.CompetitionTime = Variant(aResult.FinishTime.toInt64() - aResult.StartTime.toInt64());
        break;
    }
    return result;
}

std::vector<TEPunchingRow> EPunchingRows(const TReadoutForDisplay& aReadout,
    TStartTimeDisplayFormat aResultsFormat, TStartTimeDisplayFormat aOtherFormat)
{
    std::vector<TEPunchingRow> rows;
    // A readout without a fixer gives no rows, not even a finish row.
    if (!aReadout.Fixer)
        return rows;
    const TPunchRecordFixer& fixer = *aReadout.Fixer;
    const auto hundredths = [](int aSeconds) { return Variant(std::int64_t(aSeconds) * 100); };
    int order = 0;
    for (const TControlPreparedForDisplay& line : aReadout.Controls) {
        TEPunchingRow row;
        // Only lines with a course code are numbered, so extra punches do not advance the order.
        if (!line.CourseCode.isEmpty()) {
            row.Order = QStringLiteral("%1.").arg(++order);
            row.Course = line.CourseCode;
            // A voided leg shows its course code with a leading "*".
            if (line.PunchRecord && line.PunchRecord->IsLegVoided)
                row.Course.prepend(QLatin1Char('*'));
        }
        if (const TPunchRecord* punch = line.PunchRecord) {
            row.Punched = QString::number(punch->Code);
            // An unsynchronised control gets no leg time, but its total time is still shown.
            if (!punch->IsControlUnsynched)
                row.LegTime = FormatTimeHundredths(hundredths(punch->LegTime), aResultsFormat, 0);
            row.TotalTime = FormatTimeHundredths(
                hundredths(punch->FixedRelativeTime), aOtherFormat, fixer.AbsoluteStartTime);
        }
        rows.push_back(std::move(row));
    }
    TEPunchingRow finish;
    finish.Course = QStringLiteral("F");
    // The finish row is always added; it shows a punch only when the card has a finish and its
    // absolute finish time is not NoFinishPunch.
    if (fixer.FinishControlTimeAbsolute != NoFinishPunch && fixer.HasFinish()) {
        finish.Punched = QStringLiteral("F");
        finish.LegTime = FormatTimeHundredths(hundredths(fixer.FinishControlLegTime), aResultsFormat, 0);
        finish.TotalTime = FormatTimeHundredths(
            hundredths(fixer.FixedFinishControlTimeRelative), aOtherFormat, fixer.AbsoluteStartTime);
    }
    rows.push_back(std::move(finish));
    // A row without a punch is a missing control; a punch without a course code is an additional
    // one; any other row keeps its default style.
    for (TEPunchingRow& row : rows) {
        if (row.Punched.isEmpty())
            row.Style = TEPunchingStyle::MissingControl;
        else if (row.Course.isEmpty())
            row.Style = TEPunchingStyle::AdditionalControl;
    }
    return rows;
}
