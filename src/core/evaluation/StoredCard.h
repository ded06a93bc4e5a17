#pragma once

#include "core/base/Variant.h"
#include "core/evaluation/CardEvaluation.h"
#include "core/evaluation/CourseEntries.h"
#include "core/evaluation/PunchRecordFixer.h"

#include <optional>
#include <span>
#include <vector>

// A competitor's stored readout of one stage as the database delivers it, for the split-time
// lists, the upload document and the readout displays.
struct TStoredPunch
{
    int Code = 0;
    int PunchTime = 0; // card seconds
    int ID = -1; // the stored punch's ID, -1 when not needed
};

struct TStoredCardOfStage
{
    Variant CardType; // Null when the competitor has no stored readout for the stage
    Variant FinishTime; // the readout's finish (card seconds); Null or 61166 when none
    std::vector<TStoredPunch> Punches; // in punch-ID order
};

// The stored card processed from the competitor's start (hundredths after the stage's first start):
// a fixer of the readout's card type (a 24-hour clock without a readout) holding every punch and the
// finish. None when the start is Null or the stage has no first start: the competitor then gets no
// records for the stage.
std::optional<TPunchRecordFixer> ProcessStoredCard(const TStoredCardOfStage& aCard, const Variant& aStartTime,
    int aStage, const TCardEvaluationContext& aContext);
// The same from the card's parts, its punches held anywhere.
std::optional<TPunchRecordFixer> ProcessStoredCard(const Variant& aCardType, const Variant& aFinishTime,
    std::span<const TStoredPunch> aPunches, const Variant& aStartTime, int aStage,
    const TCardEvaluationContext& aContext);

// A competitor's stored readout of one stage with what evaluating it needs of the competitor.
struct TCompetitorStoredCard
{
    int CompetitorID = 0;
    Variant StartTime; // hundredths after the stage's first start; Null when none
    Variant CourseID; // the competitor's own course of the stage; Null when none
    Variant CategoryID;
    TStoredCardOfStage Card; // CardType Null when the competitor has no stored readout
};

// What a competitor's stage gets from its stored card: the split records matched to its course
// (CourseNumControls set), or, without matching, every processed punch as it is (CourseNumControls
// none).
struct TStagePunchRecords
{
    std::vector<TPunchRecord> Records;
    std::optional<int> CourseNumControls;
};

// None when the competitor has no start time, the stage no first start, or (when matching) the
// competitor no course.
std::optional<TStagePunchRecords> EvaluateStoredCard(const TCompetitorStoredCard& aCard, int aStage,
    bool aProcessPunchesToResembleCourse, const TCourseEntries* aCourse,
    const TCardEvaluationContext& aContext);
// The same from what a processed card gives (see ProcessStoredCard).
std::optional<TStagePunchRecords> EvaluateStoredCard(std::optional<TPunchRecordFixer> aFixer,
    bool aProcessPunchesToResembleCourse, const TCourseEntries* aCourse);
