#pragma once

#include "core/base/Variant.h"
#include "core/evaluation/CourseEntries.h"
#include "core/evaluation/PunchRecordFixer.h"

#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class TSICardData;

// Card evaluation: a competitor's SportIdent card of one stage turned into a finish time, a
// competition time less the voided legs, a finish type and the split records matched against the
// course.
//
// Times: competitor start and finish times are hundredths relative to the stage's first start; the
// first start is seconds since midnight; card times are seconds of the card's clock.

// What evaluation needs of the competition besides the card. The lists hold the rows of every
// stage; the routines pick those of the stage they evaluate.
struct TCardEvaluationContext
{
    std::array<std::optional<int>, 11> FirstStarts {}; // index = stage 1..10; none when the stage has none
    std::vector<TUnsyncControl> UnsyncControls;
    std::vector<TVoidedLeg> VoidedLegs;
    int NumberOfStages = 1;

    // None for a stage outside 1..10 or one without a first start.
    std::optional<int> FirstStart(int aStage) const;
    void SetFirstStart(int aStage, std::optional<int> aSeconds);
};

// The start in seconds since midnight that a card is processed from: (start + first start x 100) /
// 100 to the nearest whole second, halves going to the even neighbour. None for a Null start.
std::optional<int> GetAbsoluteStartSeconds(const Variant& aStartTime, int aFirstStart);

// A processed fixer holding the card's punches, or null when aStartTime (seconds since midnight) is
// Null or the card has no finish punch. The card's check, clear and start times are not copied.
std::unique_ptr<TPunchRecordFixer> CreatePunchFixerForCard(const TSICardData& aCardData,
    const Variant& aStartTime, int aStage, const TCardEvaluationContext& aContext);

// The card's finish in hundredths relative to the stage's first start, unwrapped past the last timed
// punch; -1 when the card has no finish punch, the start (seconds since midnight) is Null or the
// stage has no first start.
int GetCardFinishTime(const TSICardData& aCardData, const Variant& aStartTime, int aStage,
    const TCardEvaluationContext& aContext);

// The card's start punch in seconds relative to the stage's first start, moved forward by up to two
// half-days (SI-Card 5) or one day (SI-Card 6) while negative; -1 when the card has no start punch or
// the stage has no first start.
int GetCardStartTime(const TSICardData& aCardData, int aStage, const TCardEvaluationContext& aContext);

// Hundredths spent on aVoidedLeg on this card: every pair of neighbouring punches that runs the leg
// counts (twice when run twice); controls that are not neighbours count nothing.
int GetVoidedLegDuration(const TPunchRecordFixer& aFixer, const TVoidedLeg& aVoidedLeg, int aStage);

// Finish minus start (hundredths), less the stage's voided legs found on the card when one is given.
int GetCompetitionTimeWithoutVoidedLegs(int aStartTime, int aFinishTime, int aStage,
    const TSICardData* aCardData, const TCardEvaluationContext& aContext);

enum class TCardEvaluationStatus {
    Evaluated,
    NoStartTime, // the competitor has no start time: nothing is decided
    NoFirstStart, // the stage has no first start: times cannot be related to it
};

struct TCardEvaluation
{
    TCardEvaluationStatus Status = TCardEvaluationStatus::NoStartTime;
    int FinishType = 0; // 1 OK, 3 did not finish, 5 mispunch
    Variant FinishTime; // hundredths after the first start; Null without a finish punch
    Variant CompetitionTime; // hundredths less the voided legs; Null without a finish punch
    QString MissingControls; // the missing course entries as written, ", " between them

    bool IsEvaluated() const { return Status == TCardEvaluationStatus::Evaluated; }
};

// The result of a card against the competitor's course for a stage. aStartTime is the competitor's
// start in hundredths after the stage's first start. A card without a finish punch is "did not
// finish" even when controls are missing. When the status is not Evaluated the caller keeps what it
// had.
TCardEvaluation EvaluateCardData(const TSICardData& aCardData, const Variant& aStartTime,
    const TCourseEntries& aCourseControls, int aStage, const TCardEvaluationContext& aContext);

// The split records of a stage: one per course entry in course order (the first punch listed by the
// entry after the previous matched one, or a record without time), then a finish record "F".
// Punches not on the course, or out of order, are left out.
struct TCourseMatch
{
    std::vector<TPunchRecord> Records;
    int CourseNumControls = 0;
};
TCourseMatch MatchPunchesToCourse(const TPunchRecordFixer& aFixer, const TCourseEntries& aCourse);
