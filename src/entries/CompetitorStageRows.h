#pragma once

#include "core/base/Globals.h"
#include "core/base/Variant.h"
#include "core/db/DBSchema.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

class TCompetitionStages;
struct TReadoutForDisplay;

// The per-stage rows of the competitor dialog, as data: what the start-time, chip, block and
// course boxes show and accept, and the e-Punching lines of a stage's stored readout.

// A typed start time of a stage: Null for an empty box, else hundredths after the stage's first
// start; a bad text gives the message to show instead (STR_TIME_BEFORE_FIRST_START for a clock
// time before the first start, STR_INVALID_START_TIME otherwise).
struct TStartTimeParse
{
    bool Ok = false;
    Variant Value = Variant::Null();
    QString Message;
};
TStartTimeParse ParseStartTime(const QString& aText, TStartTimeDisplayFormat aFormat, int aStage,
    const TCompetitionStages* aStages = nullptr);
// The box text of a start time (hundredths after the stage's first start); empty for Null.
QString StartTimeText(const Variant& aStartTime, TStartTimeDisplayFormat aFormat, int aStage,
    const TCompetitionStages* aStages = nullptr);

// A whole number that fits the integer columns, or nothing; an empty (blank) text gives Null.
std::optional<Variant> ParseIntegerText(const QString& aText);
// Chip numbers: empty or a whole number.
bool IsValidChipText(const QString& aText);
// Blocks: empty or a whole number above 0.
bool IsValidBlockText(const QString& aText);

// One course of the competition as the course boxes need it.
struct TCourseListEntry
{
    int ID = 0;
    QString Name;
    int Stage = 0;
    Variant GroupID = Variant::Null();
};
// The course box of one stage: enabled or not, its items after the empty first one, and the
// selected item (index into Items; -1 none).
struct TCourseChoice
{
    bool Enabled = false;
    std::vector<const TCourseListEntry*> Items;
    int Selected = -1;
    // The course the box stands for: Null for nothing or the empty item.
    Variant CourseID() const;
};
// With no class (aHasClass false) the box is disabled and empty; courses using loops offer the
// courses of the class's group of the stage (aClassGroupID), a colour-coded event the stage's
// courses; anything else leaves the box disabled and empty.
TCourseChoice CourseChoiceForStage(int aCoursesType, bool aHasClass, const Variant& aClassGroupID, int aStage,
    const std::vector<TCourseListEntry>& aCourses, const Variant& aCompetitorCourseID);

// Copying a chip number typed in stage aChangedStage (1 to 3; later stages copy nothing) to the
// later stages up to aNumberOfStages. The question is needed when a later box holds text; the
// targets are the empty later boxes, or all later boxes when the answer was Yes.
bool ChipCopyNeedsQuestion(int aChangedStage, const std::array<QString, MaxStages>& aChipTexts);
std::vector<int> ChipCopyTargets(int aChangedStage, int aNumberOfStages,
    const std::array<QString, MaxStages>& aChipTexts, bool aOverwrite);

// What the organiser chose when a stage's start time changed while the stage has a result.
enum class TStartTimeChange { KeepNewStart, DoNotChange, DeleteTimes, ChangeCompetitionTime };
// The result columns of one stage.
struct TStageResult
{
    Variant StartTime = Variant::Null();
    Variant FinishTime = Variant::Null();
    Variant CompetitionTime = Variant::Null();
    Variant FinishType = Variant::Null();
};
// The competition time may be recomputed only when there is a finish time and a new start before it.
bool AllowCompetitionTimeChange(const TStageResult& aResult);
// The stage's columns after the choice; aPreviousStart is the start time before the edit.
TStageResult ApplyStartTimeChange(
    const TStageResult& aResult, const Variant& aPreviousStart, TStartTimeChange aChange);

// One line of the e-Punching grid.
enum class TEPunchingStyle { Normal, MissingControl, AdditionalControl };
struct TEPunchingRow
{
    QString Order;
    QString Course;
    QString Punched;
    QString LegTime;
    QString TotalTime;
    TEPunchingStyle Style = TEPunchingStyle::Normal;
};
// The lines of a loaded readout and the finish line; none when nothing was loaded (no start).
std::vector<TEPunchingRow> EPunchingRows(const TReadoutForDisplay& aReadout,
    TStartTimeDisplayFormat aResultsFormat, TStartTimeDisplayFormat aOtherFormat);
