#pragma once

#include "startorg/CompetitorHelper.h"

#include <QString>
#include <cstdint>
#include <set>
#include <vector>

class TRandomSource;

// The draw of one start item's start list, in memory: the members in, (ID, start time) pairs out.
//
// The item's slot k (k = 0, 1, 2 ...) is F + k x I (its first start and interval). Early starters get
// the first slots, then the normal starters, then the late ones; a fixed-time starter keeps its time
// and every placing passes over a slot equal to a fixed time. With blocks (a block length L for the
// stage and I > 0) the normal starters fill the stage block by block, block b being the times from
// L x (b - 1), exclusive, to L x b, inclusive (block 1 also holds 0); a block's holders go first in
// it and normal starters without a block fill its free slots. Each group is shuffled, and members of
// one club are kept apart where the group allows it. The draw always ends.

// Start-time types of a stage.
constexpr int StartTypeNormal = 1;
constexpr int StartTypeEarly = 2;
constexpr int StartTypeLate = 3;
constexpr int StartTypeFixed = 4;

// 2, 3 and 4 as they are; any other value, Null or empty, counts as normal (1).
int EffectiveStartTimeType(const Variant& aStartTimeType);

// Finish data in the stage: a finish type that is not 0 (an empty one counts too).
bool HasFinishData(const TCompetitorHelper& aCompetitor, int aStage);

// The members of an item, and the working lists of the draw, which refer to them.
using TCompetitorHelpers = std::vector<TCompetitorHelper>;
using TCompetitorList = std::vector<const TCompetitorHelper*>;

struct TDrawnStartTime
{
    int CompetitorID = 0;
    std::int32_t StartTime = 0;

    bool operator==(const TDrawnStartTime&) const = default;
};

// What the draw of one item takes besides its members.
struct TItemDrawSettings
{
    int Stage = 1;
    std::int64_t FirstStart = 0; // F, hundredths
    std::int64_t StartInterval = 0; // I, hundredths
    Variant BlockLength; // the stage's block length L (hundredths); empty: no blocks
    bool UsingBlocks = false; // the competition's Set_UsingBlocks is 1: block holders are placed by block
};

enum class TDrawRefusal {
    None,
    BlockLengthNotPositive, // L is 0 or less
    BlockBelowOne, // a block holder's block is below 1 (Competitor names it)
    TimeOutOfRange, // a start time would not fit the StartTime column
};

struct TDrawResult
{
    std::vector<TDrawnStartTime> Times; // in placing order; empty when refused
    TDrawRefusal Refusal = TDrawRefusal::None;
    QString CompetitorName; // BlockBelowOne: the holder's name
    Variant Block; // BlockBelowOne: its block
};

class TStartListDrawEngine
{
public:
    TStartListDrawEngine(const TItemDrawSettings& aSettings, TRandomSource& aRandom);

    // Sorts the members into the early and late starters and block holders (list A), the fixed-time
    // starters and the normal starters, and places them (SetTimes2). Members with finish data are
    // not looked at here: the caller refuses such an item.
    TDrawResult Draw(const TCompetitorHelpers& aMembers);

    // How many competitors of aList have the (effective) start-time type.
    static int GetCountCompetitorsWithStartType(const TCompetitorList& aList, int aStage, int aStartTimeType);
    // Appends to aSelection, in list order, the competitors of aStartTimeType; for the normal type
    // only those whose block is aBlock.
    static void SelectCompetitorsOfStartType(const TCompetitorList& aList, TCompetitorList& aSelection,
        int aStage, const Variant& aBlock, int aStartTimeType);
    // Removes the competitors of aSelection from aList and aNormalList and empties aSelection.
    static void RemoveAssignedCompetitors(
        TCompetitorList& aList, TCompetitorList& aNormalList, TCompetitorList& aSelection);
    // Keeps clubmates (two competitors with the same club; no club has no clubmates) apart: a forward
    // pass moves a competitor followed by a clubmate to the first later place between two
    // non-clubmates, a backward pass does the same towards the front. Where no such place exists the
    // clubmates stay together.
    static void SeparateClubs(TCompetitorList& aList);

    // A fixed-time starter of the item has exactly aStartTime.
    bool StartTimeTakenByFixedTime(std::int64_t aStartTime) const;

private:
    struct TOutOfRange
    {
    };

    void SetTimes2(TCompetitorList& aListA, TCompetitorList& aNormal);
    void SetStartTimesByBlocks(TCompetitorList& aListA, TCompetitorList& aNormal, std::int64_t aBlockLength);
    void SetStartTimesNoBlocks(TCompetitorList& aNormal);
    void PlaceAll(const TCompetitorList& aList);
    void Place(const TCompetitorHelper& aCompetitor);

    // Slot positions (I > 0).
    std::int64_t FirstPositionAtOrAbove(std::int64_t aTime) const;
    std::int64_t LastPositionAtOrBelow(std::int64_t aTime) const;
    std::int64_t FreePositions(std::int64_t aFrom, std::int64_t aTo) const;
    std::int64_t FirstFreePosition(std::int64_t aFrom) const;

    TItemDrawSettings fSettings;
    TRandomSource& fRandom;
    std::set<std::int64_t> fFixedTimes;
    std::vector<std::int64_t> fTakenPositions; // sorted slot positions of fixed times (I > 0)
    std::int64_t fCounter = 0; // the position counter: only grows
    std::vector<TDrawnStartTime> fTimes;
};
