// Start-time blocks: the block settings in minutes and hundredths, the clubs' blocks drawn and spread
// over the stages, and deleting blocks.

#include "StartOrgTestData.h"
#include "core/base/RandomSource.h"
#include "startorg/StartTimeBlocks.h"
#include "support/MessageCapture.h"
#include "support/QuestionAnswerer.h"

#include <map>
#include <numeric>
#include <set>

namespace {

// Every test in this fixture works on a competition made with three stages, which is why stage 7
// further down lies outside it.
class StartTimeBlocks : public TStartOrgCompetition
{
protected:
    void SetUp() override { MakeCompetition(3); }
};

// The blocks of each club in aStages order, by club.
std::map<int, std::vector<int>> BlocksByClub(const std::vector<TClubBlock>& aBlocks)
{
    // Within each club the blocks keep the order they have in aBlocks, so the tests below read the
    // first entry as the first stage's block.
    std::map<int, std::vector<int>> byClub;
    for (const TClubBlock& block : aBlocks)
        byClub[block.ClubID].push_back(block.Block);
    return byClub;
}

} // namespace

TEST(ClubBlocks, EvenSpreadShiftsTheFirstBlockByBlocksOverStages)
{
    const struct
    {
        int MaxBlocks;
        std::vector<int> Stages;
        // The stage numbers never enter the offsets; only how many stages there are and MaxBlocks
        // do.
        std::map<int, std::vector<int>> FirstToLater; // first block -> blocks of the further stages
    } cases[] = {
        { 1, { 1, 2, 3 }, { { 1, { 1, 1 } } } },
        { 4, { 1, 2 }, { { 1, { 3 } }, { 2, { 4 } }, { 3, { 1 } }, { 4, { 2 } } } },
        // 4/3 gives the offset 1, 8/3 the offset 3.
        { 4, { 1, 2, 3 }, { { 1, { 2, 4 } }, { 2, { 3, 1 } }, { 3, { 4, 2 } }, { 4, { 1, 3 } } } },
        // 5/2 = 2.5: halves go to the even neighbour, 2.
        { 5, { 2, 5 }, { { 1, { 3 } }, { 2, { 4 } }, { 3, { 5 } }, { 4, { 1 } }, { 5, { 2 } } } },
        // 10/4 x 1 = 2.5 -> 2, x 2 = 5, x 3 = 7.5 -> 8.
        { 10, { 1, 2, 3, 4 }, { { 1, { 3, 6, 9 } }, { 9, { 1, 4, 7 } } } },
    };
    // Three hundred clubs with a fixed seed make it all but certain that every first block from 1
    // to MaxBlocks is drawn, and the draw repeats on each run.
    std::vector<int> clubs(300);
    std::iota(clubs.begin(), clubs.end(), 1);
    TRandomSource random(3);
    for (const auto& test : cases) {
        const std::vector<TClubBlock> blocks
            = ComputeClubBlocks(test.MaxBlocks, test.Stages, true, clubs, random);
        // One entry per club per stage.
        ASSERT_EQ(blocks.size(), clubs.size() * test.Stages.size());
        std::set<int> firstsSeen;
        for (const auto& [club, list] : BlocksByClub(blocks)) {
            firstsSeen.insert(list[0]);
            const auto expected = test.FirstToLater.find(list[0]);
            // Only the first blocks listed in FirstToLater are checked; the ten-block case lists
            // just 1 and 9.
            if (expected != test.FirstToLater.end())
                EXPECT_EQ(std::vector<int>(list.begin() + 1, list.end()), expected->second)
                    << "M " << test.MaxBlocks << ", first " << list[0];
        }
        EXPECT_EQ(int(firstsSeen.size()), test.MaxBlocks) << "every first block occurs";
        // The leading entries belong to one club and follow the order of Stages.
        for (std::size_t i = 0; i < test.Stages.size(); ++i)
            EXPECT_EQ(blocks[i].Stage, test.Stages[i]);
    }
}

TEST(ClubBlocks, WithoutSpreadEveryStageIsDrawnAndASeedRepeats)
{
    std::vector<int> clubs(200);
    std::iota(clubs.begin(), clubs.end(), 1);
    TRandomSource random(8);
    // Without spread each of stages 1 and 3 gets its own draw in 1 to 6.
    const std::vector<TClubBlock> blocks = ComputeClubBlocks(6, { 1, 3 }, false, clubs, random);
    int sameInBothStages = 0;
    for (const auto& [club, list] : BlocksByClub(blocks)) {
        ASSERT_EQ(list.size(), 2u);
        for (int block : list) {
            EXPECT_GE(block, 1);
            EXPECT_LE(block, 6);
        }
        sameInBothStages += list[0] == list[1] ? 1 : 0;
    }
    // Independent draws agree about once in six.
    EXPECT_GT(sameInBothStages, 10);
    EXPECT_LT(sameInBothStages, 70);

    // A fresh source with the same seed must give the identical list, and an empty stage list
    // gives no blocks at all.
    TRandomSource again(8);
    EXPECT_EQ(ComputeClubBlocks(6, { 1, 3 }, false, clubs, again), blocks);
    EXPECT_TRUE(ComputeClubBlocks(6, {}, true, clubs, again).empty());
}

TEST_F(StartTimeBlocks, ClubsGetBlocksInTheTickedStagesOnly)
{
    AddClub(1);
    // Stage 2 is not ticked below, so club 2 keeps its 9 there; 9 also lies outside the 1 to 3
    // range that is drawn.
    AddClub(2, {}, QStringLiteral("StartTimeBlock2=9;StartTimeBlock3=9"));
    AddClub(3); // no competitors: still gets blocks
    TRandomSource random(1);
    TMessageCapture messages;
    // Three blocks, stages 1 and 3, spread on.
    ASSERT_TRUE(SetClubsStartTimeBlocks(3, { 1, 3 }, true, random));
    EXPECT_TRUE(messages.Errors.isEmpty());
    EXPECT_EQ(Value("select count(*) from qrvClub where StartTimeBlock1 between 1 and 3 and StartTimeBlock3 "
                    "between 1 and 3")
                  .toInt(),
        3);
    EXPECT_EQ(Value("select StartTimeBlock2 from qrvClub where ID=2"), Variant(9));
    // Only club 2 has a stage 2 block, so no other club gained one.
    EXPECT_EQ(Value("select count(*) from qrvClub where StartTimeBlock2 is not null").toInt(), 1);
}

// A failure part-way once left the clubs before it with their new blocks and said nothing.
TEST_F(StartTimeBlocks, AFailureMidAssignmentStoresNothingAndSaysWhy)
{
    // Every club starts at 7, outside the drawn range 1 to 3, so any stored new block would show
    // in the count.
    for (int id = 1; id <= 5; ++id)
        AddClub(id, {}, QStringLiteral("StartTimeBlock1=7"));
    FailUpdates(QStringLiteral("qrvClub"), QStringLiteral("new.ID = 4"));
    TRandomSource random(1);
    TMessageCapture messages;
    EXPECT_FALSE(SetClubsStartTimeBlocks(3, { 1 }, false, random));
    ASSERT_EQ(messages.Errors.size(), 1);
    EXPECT_TRUE(messages.Errors[0].contains("E_INJECTED"));
    // All five still at 7 means the clubs before club 4 were not changed either.
    EXPECT_EQ(Value("select count(*) from qrvClub where StartTimeBlock1 = 7").toInt(), 5);
}

TEST_F(StartTimeBlocks, SettingsAreMinutesShownAndHundredthsStored)
{
    // The stored values are hundredths of a second: 90000 / 6000 = 15 minutes, 720000 / 6000 =
    // 120, 60000 / 6000 = 10.
    SetCompetition(QStringLiteral("BlockLength2=90000, LastStartTime2=720000, LastStartTime3=60000"));
    TBlockSettings settings = ReadBlockSettings(*CompetitionData);
    EXPECT_FALSE(settings[0].Ticked);
    EXPECT_TRUE(settings[1].Ticked);
    EXPECT_EQ(settings[1].LengthMinutes, 15);
    EXPECT_EQ(settings[1].LastStartMinutes, 120);
    EXPECT_FALSE(settings[2].Ticked); // a last start alone does not tick the stage
    EXPECT_EQ(settings[2].LastStartMinutes, 10);

    // Spins follow the stage's own box; stages above the competition's are not usable.
    EXPECT_TRUE(AreBlockSpinsEnabled(settings, 2, 3));
    EXPECT_FALSE(AreBlockSpinsEnabled(settings, 1, 3));
    EXPECT_FALSE(IsBlockStageEnabled(4, 3));
    settings[4].Ticked = true;
    // Stage 5 is ticked but lies above the three stages, so its spins stay off.
    EXPECT_FALSE(AreBlockSpinsEnabled(settings, 5, 3));

    // Fields are ticked, block length and last start in minutes: 30 × 6000 = 180000 and 90 × 6000
    // = 540000.
    settings[0] = { true, 30, 90 };
    settings[2].Ticked = false;
    settings[4] = {};
    TMessageCapture messages;
    ASSERT_TRUE(StoreBlockSettings(settings));
    EXPECT_EQ(
        Value("select BlockLength1 || '/' || LastStartTime1 || '/' || BlockLength2 from qrvCompetition"),
        Variant("180000/540000/90000"));
    // An unticked stage stores null for both values, even though stage 3 was read with a last
    // start of 10 minutes.
    EXPECT_TRUE(Value("select LastStartTime3 from qrvCompetition").isNull());
    EXPECT_TRUE(Value("select BlockLength3 from qrvCompetition").isNull());

    settings[1].LengthMinutes = 0;
    // The stage is given as its number counted from 1, not as the array index.
    EXPECT_EQ(FindStageWithoutBlockLength(settings), 2);
    EXPECT_FALSE(StoreBlockSettings(settings));
    EXPECT_EQ(messages.Errors, QStringList { "Length of a block must be greater than 0." });
    // The refused store leaves the value from the earlier store in place.
    EXPECT_EQ(Value("select BlockLength2 from qrvCompetition"), Variant(90000));
}

TEST_F(StartTimeBlocks, AFailedSettingsStoreSaysWhy)
{
    // The store fails as soon as it writes a block length for stage 1.
    FailUpdates(QStringLiteral("qrvCompetition"), QStringLiteral("new.BlockLength1 is not null"));
    TBlockSettings settings {};
    settings[0] = { true, 10, 60 };
    TMessageCapture messages;
    EXPECT_FALSE(StoreBlockSettings(settings));
    ASSERT_EQ(messages.Errors.size(), 1);
    EXPECT_TRUE(messages.Errors[0].contains("E_INJECTED"));
}

TEST_F(StartTimeBlocks, DeletingAsksAndClearsOneStage)
{
    AddClub(1, {}, QStringLiteral("StartTimeBlock1=2;StartTimeBlock2=3"));
    AddClass(1, QStringLiteral("M21"));
    AddCompetitor(1, 1, QStringLiteral("1"), QStringLiteral("StartTimeBlock1=4;StartTimeBlock2=5"));
    TQuestionAnswerer answers;
    // Answers are taken in order, so the first question gets No.
    answers.Answers = { TModalResult::mrNo, TModalResult::mrYes, TModalResult::mrYes, TModalResult::mrYes };
    EXPECT_FALSE(DeleteStartTimeBlocks(1, true, true));
    // Only the one question is asked before the deletion is given up.
    EXPECT_EQ(answers.Questions, QStringList { "Are you sure you want to delete all blocks?" });
    EXPECT_EQ(Value("select StartTimeBlock1 from qrvClub"), Variant(2));

    // With the third flag off, the competitors' stage 1 blocks stay at 4 while the club's is
    // cleared.
    EXPECT_TRUE(DeleteStartTimeBlocks(1, true, false));
    EXPECT_TRUE(Value("select StartTimeBlock1 from qrvClub").isNull());
    EXPECT_EQ(Value("select StartTimeBlock1 from qrvCompetitor"), Variant(4));
    // Here only the competitors are cleared, and the club's stage 2 block of 3 survives.
    EXPECT_TRUE(DeleteStartTimeBlocks(2, false, true));
    EXPECT_TRUE(Value("select StartTimeBlock2 from qrvCompetitor").isNull());
    EXPECT_EQ(Value("select StartTimeBlock2 from qrvClub"), Variant(3));
    // Stage 7 of a three-stage competition: runs and changes nothing visible.
    EXPECT_TRUE(DeleteStartTimeBlocks(7, true, true));
    EXPECT_EQ(Value("select StartTimeBlock2 from qrvClub"), Variant(3));
}
