#include "core/evaluation/StoredCard.h"

#include "core/evaluation/SICardData.h"

std::optional<TPunchRecordFixer> ProcessStoredCard(const TStoredCardOfStage& aCard, const Variant& aStartTime,
    int aStage, const TCardEvaluationContext& aContext)
{
    const std::optional<int> firstStart = aContext.FirstStart(aStage);
    if (aStartTime.isEmpty() || !firstStart)
        return std::nullopt;
    std::optional<TPunchRecordFixer> fixer(
        std::in_place, aCard.CardType.isNumber() ? aCard.CardType.toInt() : 0);
    fixer->ListOfPunches.reserve(aCard.Punches.size());
    for (const TStoredPunch& punch : aCard.Punches)
        fixer->AddPunch(punch.Code, punch.PunchTime, punch.ID);
    // The readout is reached directly, so a Null finish means "none" and a finish at 0 (noon or
    // midnight on the card's clock) stays a real time.
    fixer->FinishControlTimeAbsolute = aCard.FinishTime.isNumber() ? aCard.FinishTime.toInt() : -1;
    fixer->ProcessPunches(*GetAbsoluteStartSeconds(aStartTime, *firstStart), aContext.UnsyncControls,
        aContext.VoidedLegs, aStage);
    return fixer;
}

std::optional<TStagePunchRecords> EvaluateStoredCard(const TCompetitorStoredCard& aCard, int aStage,
    bool aProcessPunchesToResembleCourse, const TCourseEntries* aCourse,
    const TCardEvaluationContext& aContext)
{
    if (aProcessPunchesToResembleCourse && !aCourse)
        return std::nullopt;
    std::optional<TPunchRecordFixer> fixer = ProcessStoredCard(aCard.Card, aCard.StartTime, aStage, aContext);
    if (!fixer)
        return std::nullopt;
    TStagePunchRecords result;
    if (aProcessPunchesToResembleCourse) {
        TCourseMatch match = MatchPunchesToCourse(*fixer, *aCourse);
        result.Records = std::move(match.Records);
        result.CourseNumControls = match.CourseNumControls;
    } else {
        result.Records = std::move(fixer->ListOfPunches);
    }
    return result;
}
