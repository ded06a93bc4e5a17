#pragma once

#include "core/base/Variant.h"
#include "core/db/DBSchema.h"

#include <QString>

// One competitor while an item's start list is drawn: what the draw needs, as values.
struct TCompetitorHelper
{
    int ID = 0;
    Variant ClubID; // Null: no club
    QString Name; // for messages: last name, a blank and first name
    TStageValues StartTime;
    TStageValues StartTimeType;
    TStageValues StartTimeBlock; // own block, filled from the club's where empty
    TStageValues FinishType;

    // A stage outside 1..10 gives an unassigned value.
    Variant GetStartTime(int aStage) const { return GetStageValue(StartTime, aStage); }
    Variant GetStartTimeType(int aStage) const { return GetStageValue(StartTimeType, aStage); }
    Variant GetStartTimeBlock(int aStage) const { return GetStageValue(StartTimeBlock, aStage); }
    Variant GetFinishType(int aStage) const { return GetStageValue(FinishType, aStage); }
};
