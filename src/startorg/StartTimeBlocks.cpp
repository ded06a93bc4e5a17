/*
 * Converts each stage's block settings between the competition row's hundredths and the dialog's
 * minutes, checks and stores them, and draws, stores and clears the clubs' block numbers.
 * ReadBlockSettings and StoredBlockStage are the two directions of that conversion, and
 * StoreBlockSettings runs FindStageWithoutBlockLength before it touches the database.
 * SetClubsStartTimeBlocks reads the club IDs, has ComputeClubBlocks work out every block first,
 * and only then issues the updates, committing once at the end.
 */
#include "startorg/StartTimeBlocks.h"

#include "core/base/RandomSource.h"
#include "core/base/Translations.h"
#include "core/db/FirebirdDBHelper.h"
#include "startorg/StartOrganizationData.h"

#include <algorithm>

namespace {

int StoredToMinutes(const Variant& aStored)
{
    if (aStored.isEmpty())
        return 0;
    // Example: 9000 hundredths is 1.5 minutes and gives 2; 15000 is 2.5 and also gives 2, the even
    // neighbour.
    return int(RoundHalfEven(aStored.toDouble() / double(HundredthsPerMinute)));
}

// a / b to the nearest whole number, halves to the even neighbour, exactly (a >= 0, b > 0).
std::int64_t DivideRoundHalfEven(std::int64_t aNumerator, std::int64_t aDenominator)
{
    const std::int64_t quotient = aNumerator / aDenominator;
    const std::int64_t twiceRemainder = 2 * (aNumerator % aDenominator);
    // Example: 5 / 2 gives quotient 2 and twice the remainder 2, a tie, so the even 2 stays; 10 /
    // 3 gives 3 with twice the remainder 2 < 3, so 3; 5 / 3 gives 1 with 4 > 3, so 2.
    if (twiceRemainder > aDenominator || (twiceRemainder == aDenominator && quotient % 2 != 0))
        return quotient + 1;
    return quotient;
}

} // namespace

TBlockSettings ReadBlockSettings(const qrvCompetition& aCompetition)
{
    TBlockSettings settings;
    for (int stage = 1; stage <= MaxStages; ++stage) {
        TBlockStageSettings& row = settings[std::size_t(stage - 1)];
        const Variant length = aCompetition.GetStartTimeBlockLength(stage);
        // Only the block length decides the tick; the last start is read for every stage, and is 0
        // where nothing is stored.
        row.Ticked = !length.isEmpty();
        row.LengthMinutes = StoredToMinutes(length);
        row.LastStartMinutes = StoredToMinutes(aCompetition.GetLastStartTime(stage));
    }
    return settings;
}

TStoredBlockStage StoredBlockStage(const TBlockStageSettings& aStage)
{
    if (!aStage.Ticked)
        return { Variant::Null(), Variant::Null() };
    // Multiplied in 64 bits, so large minute counts do not overflow int before being stored.
    return { Variant(std::int64_t(aStage.LengthMinutes) * HundredthsPerMinute),
        Variant(std::int64_t(aStage.LastStartMinutes) * HundredthsPerMinute) };
}

int FindStageWithoutBlockLength(const TBlockSettings& aSettings)
{
    for (int stage = 1; stage <= MaxStages; ++stage) {
        const TBlockStageSettings& row = aSettings[std::size_t(stage - 1)];
        // An unticked stage is never checked, whatever its length.
        if (row.Ticked && row.LengthMinutes <= 0)
            return stage;
    }
    return 0;
}

QString BlockLengthIsZeroText()
{
    return Tr(QStringLiteral("STR_BLOCK_LENGTH_IS_ZERO"),
        QStringLiteral("Length of a block must be greater than 0."));
}

bool IsBlockStageEnabled(int aStage, int aNumberOfStages)
{
    // Stages past MaxStages are refused even when the competition claims more.
    return aStage >= 1 && aStage <= std::min(aNumberOfStages, MaxStages);
}

bool AreBlockSpinsEnabled(const TBlockSettings& aSettings, int aStage, int aNumberOfStages)
{
    // The short-circuit keeps the array index in range: aStage - 1 is only read for an enabled
    // stage.
    return IsBlockStageEnabled(aStage, aNumberOfStages) && aSettings[std::size_t(aStage - 1)].Ticked;
}

bool StoreBlockSettings(const TBlockSettings& aSettings)
{
    // Checked before any query is created, so a refused save never touches the database.
    if (FindStageWithoutBlockLength(aSettings) != 0) {
        ShowErrorMessage(BlockLengthIsZeroText());
        return false;
    }
    try {
        auto query = NewCompetitionQuery(true);
        query->SetSQL(QStringLiteral(
            "update qrvCompetition set BlockLength1=:BL1, BlockLength2=:BL2, BlockLength3=:BL3, "
            "BlockLength4=:BL4,BlockLength5=:BL5, BlockLength6=:BL6,BlockLength7=:BL7, "
            "BlockLength8=:BL8,BlockLength9=:BL9, BlockLength10=:BL10,LastStartTime1=:LST1,"
            "LastStartTime2=:LST2,LastStartTime3=:LST3,LastStartTime4=:LST4,LastStartTime5=:LST5,"
            "LastStartTime6=:LST6,LastStartTime7=:LST7,LastStartTime8=:LST8,LastStartTime9=:LST9,"
            "LastStartTime10=:LST10"));
        // One parameter pair per stage, named BLn and LSTn to match the statement, so each stage's
        // two columns get NULL together when it is unticked.
        for (int stage = 1; stage <= MaxStages; ++stage) {
            const TStoredBlockStage stored = StoredBlockStage(aSettings[std::size_t(stage - 1)]);
            query->ParamByName(QStringLiteral("BL") + QString::number(stage)).SetValue(stored.BlockLength);
            query->ParamByName(QStringLiteral("LST") + QString::number(stage)).SetValue(stored.LastStartTime);
        }
        query->ExecSQL();
        return true;
    } catch (const std::exception& e) {
        ShowSavingError(QStringLiteral("Storing the block settings failed"), e);
        return false;
    }
}

std::vector<TClubBlock> ComputeClubBlocks(int aMaxNumBlocks, const std::vector<int>& aStages,
    bool aDistributeEvenly, const std::vector<int>& aClubIDs, TRandomSource& aRandom)
{
    // Clamped to at least 1 so the modulo and the draw below always have a non-empty range.
    const std::int64_t blocks = std::max(aMaxNumBlocks, 1);
    const auto stageCount = std::int64_t(aStages.size());
    std::vector<TClubBlock> result;
    if (stageCount == 0)
        return result;
    result.reserve(aClubIDs.size() * aStages.size());
    for (const int clubID : aClubIDs) {
        // first stays 0 until the club's first draw; blocks run from 1, so 0 means none drawn yet.
        std::int64_t first = 0;
        std::int64_t dayNumber = 0;
        for (const int stage : aStages) {
            std::int64_t block = 0;
            if (aDistributeEvenly && first != 0) {
                ++dayNumber;
                // Example: 5 blocks, 3 stages, first block 4. Day 1: the shift is round(5/3) = 2,
                // giving 6, which wraps to 1. Day 2: the shift is round(10/3) = 3, giving 7, which
                // wraps to 2.
                block = first + DivideRoundHalfEven(blocks * dayNumber, stageCount) % blocks;
                if (block > blocks)
                    block -= blocks;
            } else {
                // Without even distribution every stage is drawn; first is still recorded but only
                // the even branch reads it.
                block = aRandom.Between(1, blocks);
                if (first == 0)
                    first = block;
            }
            result.push_back({ clubID, stage, int(block) });
        }
    }
    return result;
}

bool SetClubsStartTimeBlocks(
    int aMaxNumBlocks, const std::vector<int>& aStages, bool aDistributeEvenly, TRandomSource& aRandom)
{
    try {
        for (const int stage : aStages)
            StageColumn(QStringLiteral("StartTimeBlock"), stage); // refuses a bad stage before anything runs
        // Every club ID is read before any update is issued.
        std::vector<int> clubIDs;
        {
            auto clubs = NewCompetitionQuery(true);
            clubs->SetSQL(QStringLiteral("select ID from qrvClub order by ID"));
            for (clubs->Open(); !clubs->Eof(); clubs->Next())
                clubIDs.push_back(clubs->Field(0).AsInteger());
        }
        const std::vector<TClubBlock> blocks
            = ComputeClubBlocks(aMaxNumBlocks, aStages, aDistributeEvenly, clubIDs, aRandom);
        auto changes = NewCompetitionQuery(false);
        // One prepared statement per stage column.
        for (const int stage : aStages) {
            changes->SetSQL(QStringLiteral("update qrvClub set ")
                + StageColumn(QStringLiteral("StartTimeBlock"), stage)
                + QStringLiteral(" = :Block where ID = :ID"));
            // Only the blocks of the current stage's column are written by its statement.
            for (const TClubBlock& block : blocks) {
                if (block.Stage != stage)
                    continue;
                changes->ParamByName(QStringLiteral("Block")).SetValue(block.Block);
                changes->ParamByName(QStringLiteral("ID")).SetValue(block.ClubID);
                changes->ExecSQL();
            }
        }
        // Reached only after every update has run; an exception on the way goes to the catch
        // without committing.
        changes->Transaction()->Commit();
        return true;
    } catch (const std::exception& e) {
        ShowSavingError(QStringLiteral("Setting the clubs' start-time blocks failed"), e);
        return false;
    }
}

bool DeleteStartTimeBlocks(int aStage, bool aDeleteClubBlocks, bool aDeleteCompetitorBlocks)
{
    // The question is asked even when both flags are false, and the result is then false.
    if (!IsConfirmed(Tr(QStringLiteral("STR_SURE_TO_DELETE_BLOCKS"),
            QStringLiteral("Are you sure you want to delete all blocks?"))))
        return false;
    try {
        // Built before any statement runs, so a refused stage ends in the catch with nothing
        // cleared.
        const QString column = StageColumn(QStringLiteral("StartTimeBlock"), aStage);
        auto query = NewCompetitionQuery(true);
        if (aDeleteClubBlocks) {
            query->SetSQL(QStringLiteral("update qrvClub set ") + column + QStringLiteral("=null"));
            query->ExecSQL();
        }
        if (aDeleteCompetitorBlocks) {
            query->SetSQL(QStringLiteral("update qrvCompetitor set ") + column + QStringLiteral("=null"));
            query->ExecSQL();
        }
        // True when at least one clearing statement ran.
        return aDeleteClubBlocks || aDeleteCompetitorBlocks;
    } catch (const std::exception& e) {
        ShowSavingError(QStringLiteral("Deleting start-time blocks failed"), e);
        return false;
    }
}
