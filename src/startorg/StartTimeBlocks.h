#pragma once

#include "core/base/Variant.h"
#include "core/db/DBSchema.h"

#include <array>
#include <vector>

class TRandomSource;

// Start-time blocks: consecutive windows of one length after a stage's first start. A club, or a
// single competitor, may hold a block number per stage (from 1); the draw then places its
// competitors inside that block, a competitor's own block going before its club's.

// ---- Block settings: each stage's block length and last start, entered in whole minutes and stored
// in hundredths (minutes x 6000), both NULL for a stage without blocks.

constexpr std::int64_t HundredthsPerMinute = 6000;

struct TBlockStageSettings
{
    bool Ticked = false; // the stage uses blocks
    int LengthMinutes = 0;
    int LastStartMinutes = 0;
};
using TBlockSettings = std::array<TBlockStageSettings, MaxStages>; // element 0 is stage 1

// As the competition row holds them: a stage with a block length is ticked; the minutes are the
// stored hundredths / 6000 (to the nearest minute), 0 where nothing is stored.
TBlockSettings ReadBlockSettings(const qrvCompetition& aCompetition);

// The stored values of one stage: minutes x 6000 when ticked, NULL for both when not.
struct TStoredBlockStage
{
    Variant BlockLength;
    Variant LastStartTime;
};
TStoredBlockStage StoredBlockStage(const TBlockStageSettings& aStage);

// The first ticked stage (1..10) whose block length is 0 or less, or 0 when there is none: the
// dialog shows STR_BLOCK_LENGTH_IS_ZERO for it and stays open.
int FindStageWithoutBlockLength(const TBlockSettings& aSettings);
// "Length of a block must be greater than 0."
QString BlockLengthIsZeroText();

// A stage's row is usable only up to the competition's number of stages; its two spins follow the
// stage's own box, as storing does.
bool IsBlockStageEnabled(int aStage, int aNumberOfStages);
bool AreBlockSpinsEnabled(const TBlockSettings& aSettings, int aStage, int aNumberOfStages);

// Writes all ten stages in one statement on a connection of its own. Refuses (shows
// STR_BLOCK_LENGTH_IS_ZERO) when FindStageWithoutBlockLength finds a stage, and shows the cause of a
// database failure; false in both cases, with nothing stored. The caller reloads CompetitionData.
bool StoreBlockSettings(const TBlockSettings& aSettings);

// ---- Club blocks.

struct TClubBlock
{
    int ClubID = 0;
    int Stage = 0;
    int Block = 0;

    bool operator==(const TClubBlock&) const = default;
};

// Every club gets a block from 1 to aMaxNumBlocks in each of aStages (in the order given), club by
// club in the order of aClubIDs. Without aDistributeEvenly each block is drawn uniformly; with it
// only the club's first block is drawn, and its block in the d-th further stage is shifted from the
// first by aMaxNumBlocks / aStages.size() x d (to the nearest whole number, halves to the even
// neighbour) and wrapped around into 1..aMaxNumBlocks, so that a club that starts early on one day
// starts later on the next. Draws nothing for an empty aStages; aMaxNumBlocks below 1 counts as 1.
std::vector<TClubBlock> ComputeClubBlocks(int aMaxNumBlocks, const std::vector<int>& aStages,
    bool aDistributeEvenly, const std::vector<int>& aClubIDs, TRandomSource& aRandom);

// Reads every club's ID (in ID order) and stores ComputeClubBlocks for them in one transaction on a
// connection of its own: blocks of other stages stay, those of aStages are overwritten. On a failure
// nothing is stored, the cause is shown and logged, and the result is false.
bool SetClubsStartTimeBlocks(
    int aMaxNumBlocks, const std::vector<int>& aStages, bool aDistributeEvenly, TRandomSource& aRandom);

// Asks STR_SURE_TO_DELETE_BLOCKS; on Yes clears the club blocks and/or the competitors' own blocks
// of aStage (1..10), each statement stored by itself. False when not asked to or not confirmed, or
// on a failure (its cause shown).
bool DeleteStartTimeBlocks(int aStage, bool aDeleteClubBlocks, bool aDeleteCompetitorBlocks);
