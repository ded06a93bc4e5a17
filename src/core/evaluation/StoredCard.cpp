/*
 * Turns a competitor's stored readout of a stage into split records. ProcessStoredCard builds a
 * punch fixer from the card type, finish and punches, then processes the punches from the
 * competitor's start. EvaluateStoredCard either matches that fixer against the course or takes its
 * punches unchanged. The overloads taking structs only unpack them and forward to the part-level
 * ones, so each check is written once.
 */
#include "core/evaluation/StoredCard.h"

#include "core/evaluation/SICardData.h"

std::optional<TPunchRecordFixer> ProcessStoredCard(const TStoredCardOfStage& aCard, const Variant& aStartTime,
    int aStage, const TCardEvaluationContext& aContext)
{
    return ProcessStoredCard(aCard.CardType, aCard.FinishTime, aCard.Punches, aStartTime, aStage, aContext);
}

std::optional<TPunchRecordFixer> ProcessStoredCard(const Variant& aCardType, const Variant& aFinishTime,
    std::span<const TStoredPunch> aPunches, const Variant& aStartTime, int aStage,
    const TCardEvaluationContext& aContext)
{
    // Punches can only be placed in time with both a start time and the stage's first start;
    // without either, nothing is built.
    const std::optional<int> firstStart = aContext.FirstStart(aStage);
    if (aStartTime.isEmpty() || !firstStart)
        return std::nullopt;
    // A non-numeric card type, such as Null, becomes 0.
    std::optional<TPunchRecordFixer> fixer(std::in_place, aCardType.isNumber() ? aCardType.toInt() : 0);
    fixer->ListOfPunches.reserve(aPunches.size());
    for (const TStoredPunch& punch : aPunches)
        fixer->AddPunch(punch.Code, punch.PunchTime, punch.ID);
    // The readout is reached directly, so a Null finish means "none" and a finish at 0 (noon or
    // midnight on the card's clock) stays a real time.
    fixer->FinishControlTimeAbsolute = aFinishTime.isNumber() ? aFinishTime.toInt() : -1;
    // Processing runs only after every punch and the finish are set, so it sees the whole card.
    fixer->ProcessPunches(*GetAbsoluteStartSeconds(aStartTime, *firstStart), aContext.UnsyncControls,
        aContext.VoidedLegs, aStage);
    return fixer;
}

std::optional<TStagePunchRecords> EvaluateStoredCard(const TCompetitorStoredCard& aCard, int aStage,
    bool aProcessPunchesToResembleCourse, const TCourseEntries* aCourse,
    const TCardEvaluationContext& aContext)
{
    // Checked before the card is processed, so no processing is done when matching is asked for
    // without a course.
    if (aProcessPunchesToResembleCourse && !aCourse)
        return std::nullopt;
    return EvaluateStoredCard(ProcessStoredCard(aCard.Card, aCard.StartTime, aStage, aContext),
        aProcessPunchesToResembleCourse, aCourse);
}

std::optional<TStagePunchRecords> EvaluateStoredCard(
    std::optional<TPunchRecordFixer> aFixer, bool aProcessPunchesToResembleCourse, const TCourseEntries* aCourse)
{
    // Repeated here because this overload is also called directly.
    if (!aFixer || (aProcessPunchesToResembleCourse && !aCourse))
        return std::nullopt;
    TStagePunchRecords result;
    if (aProcessPunchesToResembleCourse) {
        TCourseMatch match = MatchPunchesToCourse(*aFixer, *aCourse);
        result.Records = std::move(match.Records);
        result.CourseNumControls = match.CourseNumControls;
    } else {
        // The fixer is taken by value, so its punch list can be moved out rather than copied.
        result.Records = std::move(aFixer->ListOfPunches);
    }
    return result;
}
