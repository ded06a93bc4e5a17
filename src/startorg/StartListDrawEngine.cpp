/*
 * Draws the start times of one item in memory, without database access. Draw sorts members into
 * three groups: fixed starters, whose times are kept and reserved; list A, holding early starters,
 * late starters and normal starters with a block when blocks apply; and plain normal starters.
 * SetTimes2 then places earlies, then normals by block or in one run, then lates. Every placement
 * goes through Place, which moves the shared position counter fCounter past fixed times; a start
 * time is FirstStart + position × StartInterval. SeparateClubs pulls clubmates apart after each
 * shuffle.
 */
#include "startorg/StartListDrawEngine.h"

#include "core/base/Functions.h"
#include "core/base/RandomSource.h"

#include <algorithm>
#include <limits>

namespace {

// Rounds toward minus infinity, unlike /. For FloorDiv(-7, 2), q = -3 and the remainder -1 has a
// different sign, so the result is -4. b must not be 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// For example, CeilDiv(7, 2) = -FloorDiv(-7, 2) = 4.
std::int64_t CeilDiv(std::int64_t a, std::int64_t b)
{
    return -FloorDiv(-a, b);
}

// Two competitors without a club are never clubmates.
bool AreClubmates(const TCompetitorHelper& a, const TCompetitorHelper& b)
{
    return !a.ClubID.isEmpty() && !b.ClubID.isEmpty() && a.ClubID == b.ClubID;
}

bool HasBlock(const TCompetitorHelper& aCompetitor, int aStage)
{
    return !aCompetitor.GetStartTimeBlock(aStage).isEmpty();
}

} // namespace

// A missing, non-numeric or unknown type is drawn as normal.
int EffectiveStartTimeType(const Variant& aStartTimeType)
{
    if (!aStartTimeType.isNumber())
        return StartTypeNormal;
    const std::int64_t type = aStartTimeType.toInt64();
    return type == StartTypeEarly || type == StartTypeLate || type == StartTypeFixed ? int(type)
                                                                                     : StartTypeNormal;
}

bool HasFinishData(const TCompetitorHelper& aCompetitor, int aStage)
{
    return aCompetitor.GetFinishType(aStage) != Variant(0);
}

TStartListDrawEngine::TStartListDrawEngine(const TItemDrawSettings& aSettings, TRandomSource& aRandom)
    : fSettings(aSettings)
    , fRandom(aRandom)
{
}

int TStartListDrawEngine::GetCountCompetitorsWithStartType(
    const TCompetitorList& aList, int aStage, int aStartTimeType)
{
    return int(std::count_if(aList.begin(), aList.end(), [&](const TCompetitorHelper* aCompetitor) {
        return EffectiveStartTimeType(aCompetitor->GetStartTimeType(aStage)) == aStartTimeType;
    }));
}

// Appends to aSelection without clearing it. aBlock filters only normal starters; earlies and
// lates are picked whatever their block.
void TStartListDrawEngine::SelectCompetitorsOfStartType(const TCompetitorList& aList,
    TCompetitorList& aSelection, int aStage, const Variant& aBlock, int aStartTimeType)
{
    for (const TCompetitorHelper* competitor : aList) {
        if (EffectiveStartTimeType(competitor->GetStartTimeType(aStage)) != aStartTimeType)
            continue;
        if (aStartTimeType == StartTypeNormal && competitor->GetStartTimeBlock(aStage) != aBlock)
            continue;
        aSelection.push_back(competitor);
    }
}

// Matches by pointer, so every selected competitor leaves both lists, whichever one it came from.
void TStartListDrawEngine::RemoveAssignedCompetitors(
    TCompetitorList& aList, TCompetitorList& aNormalList, TCompetitorList& aSelection)
{
    const std::set<const TCompetitorHelper*> assigned(aSelection.begin(), aSelection.end());
    const auto isAssigned
        = [&](const TCompetitorHelper* aCompetitor) { return assigned.contains(aCompetitor); };
    std::erase_if(aList, isAssigned);
    std::erase_if(aNormalList, isAssigned);
    aSelection.clear();
}

// The forward pass moves the first of a clubmate pair to the first later gap whose neighbours are
// not its clubmates. The backward pass moves the last of a pair to such a gap before it. With
// clubs A, A, B, C the forward pass finds p = 3 and moves the first A behind B, giving A, B, A, C.
void TStartListDrawEngine::SeparateClubs(TCompetitorList& aList)
{
    const auto n = std::int64_t(aList.size());
    const auto move = [&](std::int64_t aFrom, std::int64_t aTo) {
        const TCompetitorHelper* moved = aList[std::size_t(aFrom)];
        aList.erase(aList.begin() + aFrom);
        aList.insert(aList.begin() + aTo, moved);
    };
    const auto at = [&](std::int64_t aIndex) -> const TCompetitorHelper* {
        return aIndex >= 0 && aIndex < n ? aList[std::size_t(aIndex)] : nullptr;
    };
    const auto mateOf = [&](const TCompetitorHelper& aHolder, std::int64_t aIndex) {
        const TCompetitorHelper* other = at(aIndex);
        return other && AreClubmates(aHolder, *other);
    };

    // Each move takes away at least one pair of neighbouring clubmates and makes none, so both passes
    // end.
    std::int64_t i = 0;
    while (i <= n - 2) {
        const TCompetitorHelper& holder = *aList[std::size_t(i)];
        if (AreClubmates(holder, *aList[std::size_t(i + 1)])) {
            std::int64_t p = i + 2;
            // p = n means the end of the list, where only the competitor before it has to be
            // checked.
            while (p <= n && (mateOf(holder, p - 1) || mateOf(holder, p)))
                ++p;
            if (p <= n) {
                // Behind the competitor that stood at p - 1, which moves one place forward.
                move(i, p - 1);
                // i is examined again, because a different competitor now stands there.
                continue;
            }
        }
        ++i;
    }
    i = n - 1;
    while (i >= 1) {
        const TCompetitorHelper& holder = *aList[std::size_t(i)];
        if (AreClubmates(holder, *aList[std::size_t(i - 1)])) {
            std::int64_t p = i - 2;
            // p = -1 means the front, where only the competitor at 0 is checked.
            while (p >= -1 && (mateOf(holder, p) || mateOf(holder, p + 1)))
                --p;
            if (p >= -1) {
                move(i, p + 1);
                continue;
            }
        }
        --i;
    }
}

bool TStartListDrawEngine::StartTimeTakenByFixedTime(std::int64_t aStartTime) const
{
    return fFixedTimes.contains(aStartTime);
}

TDrawResult TStartListDrawEngine::Draw(const TCompetitorHelpers& aMembers)
{
    const int stage = fSettings.Stage;
    const std::int64_t interval = fSettings.StartInterval;
    // Blocks need a block length and a positive interval. Without both, normal starters holding
    // blocks go to the plain normal list and are drawn as if they had none.
    const bool blocksForItem = !fSettings.BlockLength.isEmpty() && interval > 0;
    TDrawResult result;
    if (aMembers.empty())
        return result;
    if (blocksForItem && fSettings.BlockLength.toInt64() <= 0) {
        result.Refusal = TDrawRefusal::BlockLengthNotPositive;
        return result;
    }

    TCompetitorList listA;
    TCompetitorList normal;
    fFixedTimes.clear();
    for (const TCompetitorHelper& member : aMembers) {
        const int type = EffectiveStartTimeType(member.GetStartTimeType(stage));
        if (type == StartTypeFixed) {
            // Kept, block or not; its time stays free for nobody else.
            const Variant time = member.GetStartTime(stage);
            if (time.isNumber())
                fFixedTimes.insert(time.toInt64());
        } else if ((fSettings.UsingBlocks && HasBlock(member, stage) && blocksForItem)
            || type == StartTypeEarly || type == StartTypeLate) {
            listA.push_back(&member);
        } else {
            normal.push_back(&member);
        }
    }
    // Only normal starters in A are drawn by block. A non-numeric block, or one below 1, refuses
    // the whole item before any time is drawn.
    for (const TCompetitorHelper* member : listA) {
        if (EffectiveStartTimeType(member->GetStartTimeType(stage)) != StartTypeNormal)
            continue;
        const Variant block = member->GetStartTimeBlock(stage);
        if (!block.isNumber() || block.toInt64() < 1) {
            result.Refusal = TDrawRefusal::BlockBelowOne;
            result.CompetitorName = member->Name;
            result.Block = block;
            return result;
        }
    }

    fTakenPositions.clear();
    // Fixed times on the start grid become positions. With FirstStart 600 and interval 60, time
    // 720 is position 2, while 750 (off the grid) and 540 (before the first start) take none.
    // FreePositions and FirstFreePosition binary-search this list, so it must be ascending.
    if (interval > 0)
        for (const std::int64_t time : fFixedTimes)
            if ((time - fSettings.FirstStart) % interval == 0 && time >= fSettings.FirstStart)
                fTakenPositions.push_back((time - fSettings.FirstStart) / interval);
    fCounter = 0;
    fTimes.clear();
    // A time that does not fit in 32 bits refuses the item and discards every time drawn so far.
    try {
        SetTimes2(listA, normal);
    } catch (const TOutOfRange&) {
        result.Refusal = TDrawRefusal::TimeOutOfRange;
        return result;
    }
    result.Times = std::move(fTimes);
    return result;
}

// fCounter carries on through the three phases, so earlies take the first free positions, normals
// follow them, and lates come after the last normal.
void TStartListDrawEngine::SetTimes2(TCompetitorList& aListA, TCompetitorList& aNormal)
{
    const int stage = fSettings.Stage;
    TCompetitorList selection;
    SelectCompetitorsOfStartType(aListA, selection, stage, Variant(), StartTypeEarly);
    ShuffleList(selection, fRandom);
    SeparateClubs(selection);
    PlaceAll(selection);
    RemoveAssignedCompetitors(aListA, aNormal, selection);

    ShuffleList(aNormal, fRandom);
    if (!fSettings.BlockLength.isEmpty() && fSettings.StartInterval > 0)
        SetStartTimesByBlocks(aListA, aNormal, fSettings.BlockLength.toInt64());
    else
        SetStartTimesNoBlocks(aNormal);

    SelectCompetitorsOfStartType(aListA, selection, stage, Variant(), StartTypeLate);
    ShuffleList(selection, fRandom);
    SeparateClubs(selection);
    PlaceAll(selection);
    RemoveAssignedCompetitors(aListA, aNormal, selection);
}

// Block b covers times above BlockLength × (b - 1) up to BlockLength × b. With FirstStart 0,
// interval 100 and block length 1000, block 1 has positions 0 to 10 (11 slots, time 0 included)
// and block 2 has positions 11 to 20. Each block takes all its holders first, then fills its
// remaining free slots from the shuffled normal list. Holders beyond the free slots run past the
// block's end.
void TStartListDrawEngine::SetStartTimesByBlocks(
    TCompetitorList& aListA, TCompetitorList& aNormal, std::int64_t aBlockLength)
{
    const int stage = fSettings.Stage;
    // The lowest block still held by a normal starter of A, or 0 when none is left.
    const auto nextHolderBlock = [&] {
        std::int64_t lowest = 0;
        for (const TCompetitorHelper* competitor : aListA) {
            if (EffectiveStartTimeType(competitor->GetStartTimeType(stage)) != StartTypeNormal)
                continue;
            const std::int64_t block = competitor->GetStartTimeBlock(stage).toInt64();
            if (lowest == 0 || block < lowest)
                lowest = block;
        }
        return lowest;
    };

    std::int64_t block = 1;
    TCompetitorList selection;
    while (GetCountCompetitorsWithStartType(aListA, stage, StartTypeNormal) > 0 || !aNormal.empty()) {
        SelectCompetitorsOfStartType(aListA, selection, stage, Variant(block), StartTypeNormal);
        ShuffleList(selection, fRandom);
        const std::int64_t low = aBlockLength * (block - 1);
        const std::int64_t high = aBlockLength * block;
        // Block 1 also holds time 0; every other block starts after its low bound.
        const std::int64_t first
            = std::max(fCounter, block == 1 ? FirstPositionAtOrAbove(low) : FirstPositionAtOrAbove(low + 1));
        const std::int64_t freeSlots = FreePositions(first, LastPositionAtOrBelow(high));
        for (std::size_t next = 0; std::int64_t(selection.size()) < freeSlots && next < aNormal.size();
             ++next)
            selection.push_back(aNormal[next]);
        SeparateClubs(selection);
        fCounter = first;
        PlaceAll(selection);
        const bool placedAny = !selection.empty();
        RemoveAssignedCompetitors(aListA, aNormal, selection);

        // Every remaining holder's block lies above the current one, and each branch below stops
        // at the lowest such block, so no block with holders is skipped.
        const std::int64_t holderBlock = nextHolderBlock();
        if (aNormal.empty()) {
            // Nothing left to fill blocks with: straight to the next block that has holders.
            if (holderBlock == 0)
                break;
            block = holderBlock;
        } else if (!placedAny) {
            // This block had no free slot: on to the block of the next free slot, or of the next
            // holders when they come first.
            const std::int64_t slotTime
                = fSettings.FirstStart + FirstFreePosition(fCounter) * fSettings.StartInterval;
            // With block length 1000, a free slot at time 3500 gives CeilDiv = 4, the block above
            // 3000 up to 4000. The result is always at least the next block.
            const std::int64_t slotBlock = std::max(block + 1, CeilDiv(slotTime, aBlockLength));
            block = holderBlock == 0 ? slotBlock : std::min(slotBlock, holderBlock);
        } else {
            ++block;
        }
    }
}

void TStartListDrawEngine::SetStartTimesNoBlocks(TCompetitorList& aNormal)
{
    ShuffleList(aNormal, fRandom);
    SeparateClubs(aNormal);
    PlaceAll(aNormal);
    aNormal.clear();
}

void TStartListDrawEngine::PlaceAll(const TCompetitorList& aList)
{
    for (const TCompetitorHelper* competitor : aList)
        Place(*competitor);
}

// Positions on a fixed time are skipped and left empty. Afterwards fCounter stands one past the
// position just used.
void TStartListDrawEngine::Place(const TCompetitorHelper& aCompetitor)
{
    const std::int64_t first = fSettings.FirstStart;
    const std::int64_t interval = fSettings.StartInterval;
    // With no interval every slot is the first start: all get it, whatever a fixed time holds.
    if (interval != 0)
        while (StartTimeTakenByFixedTime(first + fCounter * interval))
            ++fCounter;
    const std::int64_t time = first + fCounter * interval;
    // The check comes before the time is recorded, so a time out of range leaves no entry and ends
    // the draw through TOutOfRange.
    if (time < std::numeric_limits<std::int32_t>::min() || time > std::numeric_limits<std::int32_t>::max())
        throw TOutOfRange {};
    fTimes.push_back({ aCompetitor.ID, std::int32_t(time) });
    ++fCounter;
}

// Never below position 0. With FirstStart 500 and interval 100, time 1001 gives CeilDiv(501, 100)
// = 6, which is time 1100.
std::int64_t TStartListDrawEngine::FirstPositionAtOrAbove(std::int64_t aTime) const
{
    return std::max<std::int64_t>(0, CeilDiv(aTime - fSettings.FirstStart, fSettings.StartInterval));
}

// With FirstStart 500 and interval 100, time 2000 gives position 15. A time before FirstStart
// gives a negative position, which FreePositions counts as no slots.
std::int64_t TStartListDrawEngine::LastPositionAtOrBelow(std::int64_t aTime) const
{
    return FloorDiv(aTime - fSettings.FirstStart, fSettings.StartInterval);
}

// Counts the positions in [aFrom, aTo] and subtracts the taken ones found by binary search: [0,
// 10] with 2 and 5 taken gives 11 - 2 = 9.
std::int64_t TStartListDrawEngine::FreePositions(std::int64_t aFrom, std::int64_t aTo) const
{
    if (aTo < aFrom)
        return 0;
    const auto taken = std::upper_bound(fTakenPositions.begin(), fTakenPositions.end(), aTo)
        - std::lower_bound(fTakenPositions.begin(), fTakenPositions.end(), aFrom);
    return aTo - aFrom + 1 - taken;
}

// Steps over taken positions that follow each other without a gap: with 3, 4 and 6 taken, starting
// from 3 gives 5.
std::int64_t TStartListDrawEngine::FirstFreePosition(std::int64_t aFrom) const
{
    std::int64_t position = aFrom;
    for (auto taken = std::lower_bound(fTakenPositions.begin(), fTakenPositions.end(), aFrom);
         taken != fTakenPositions.end() && *taken == position; ++taken)
        ++position;
    return position;
}
