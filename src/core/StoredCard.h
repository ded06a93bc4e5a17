#pragma once

#include "core/CardEvaluation.h"
#include "core/PunchRecordFixer.h"
#include "core/Variant.h"

#include <optional>
#include <vector>

// A competitor's stored readout of one stage as the database delivers it, for the split-time
// lists, the upload document and the readout displays.
struct TStoredPunch {
    int Code = 0;
    int PunchTime = 0; // card seconds
    int ID = -1;       // the stored punch's ID, -1 when not needed
};

struct TStoredCardOfStage {
    Variant CardType;   // Null when the competitor has no stored readout for the stage
    Variant FinishTime; // the readout's finish (card seconds); Null or 61166 when none
    std::vector<TStoredPunch> Punches; // in punch-ID order
};

// The stored card processed from the competitor's start (hundredths after the stage's first start):
// a fixer of the readout's card type (a 24-hour clock without a readout) holding every punch and the
// finish. None when the start is Null or the stage has no first start: the competitor then gets no
// records for the stage.
std::optional<TPunchRecordFixer> ProcessStoredCard(const TStoredCardOfStage& aCard, const Variant& aStartTime,
    int aStage, const TCardEvaluationContext& aContext);
