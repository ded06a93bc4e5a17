/*
 * Checks TPunchRecordFixer, which collects a card's punches with AddPunch and then, in
 * ProcessPunches, places each clock reading on one timeline from the competitor's absolute start.
 * Along the way it computes leg times and flags unsynchronised controls and voided legs for the
 * given stage. The finish reading must be set before ProcessPunches so it is placed after the
 * punches. Tests go through the Process helper and compare fixed absolute and relative times, leg
 * times and the processed finish.
 */
#include "core/evaluation/PunchRecordFixer.h"
#include "core/evaluation/SICardData.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct Punch
{
    int code;
    int time;
};

// Adds every punch with ID -1 and sets the finish before processing; the defaults mean no finish
// punch, no unsynchronised controls, no voided legs and stage 1.
TPunchRecordFixer Process(int aCardType, int aStart, const std::vector<Punch>& aPunches,
    int aFinish = SINoTime, const std::vector<TUnsyncControl>& aUnsync = {},
    const std::vector<TVoidedLeg>& aVoided = {}, int aStage = 1)
{
    TPunchRecordFixer fixer(aCardType);
    for (const Punch& punch : aPunches)
        fixer.AddPunch(punch.code, punch.time, -1);
    fixer.FinishControlTimeAbsolute = aFinish;
    fixer.ProcessPunches(aStart, aUnsync, aVoided, aStage);
    return fixer;
}

} // namespace

TEST(PunchRecordFixer, StartsEmptyWithNoTimes)
{
    const TPunchRecordFixer fixer(2);
    EXPECT_TRUE(fixer.ListOfPunches.empty());
    EXPECT_EQ(fixer.CardType, 2);
    EXPECT_EQ(fixer.CheckControlTimeAbsolute, SINoTime);
    EXPECT_EQ(fixer.ClearControlTimeAbsolute, SINoTime);
    EXPECT_EQ(fixer.StartControlTimeAbsolute, SINoTime);
    EXPECT_EQ(fixer.FinishControlTimeAbsolute, SINoTime);
    // A default record counts as timed, with a valid previous split, no flags and ID -1.
    const TPunchRecord record;
    EXPECT_TRUE(record.IsTimeValid);
    EXPECT_TRUE(record.PrevSplitIsOK);
    EXPECT_FALSE(record.IsControlUnsynched || record.IsLegVoided);
    EXPECT_EQ(record.ID, -1);
}

// The card clock wraps every 12 hours (SI-Card 5) or 24 hours (any other card type); each punch goes
// to the earliest period at or after the previous timed punch.
TEST(PunchRecordFixer, UnwrapsTheCardClock)
{
    struct Case
    {
        const char* name;
        int cardType;
        int start;
        std::vector<Punch> punches;
        int finish;
        std::vector<int> fixed;
        std::vector<int> legs;
        // finishLeg is the time from the last punch to the processed finish.
        int fixedFinish; // 0: no processed finish
        int finishLeg;
    };
    // On the 12-hour card 3900 lies before 37000, so it moves on by 43200 to 47100 (leg 10100). In
    // the long race 39000 needs one step to 82200, and 38000 needs two steps to 124400, because
    // one step to 81200 would still lie before 82200.
    const Case cases[] = {
        { "12-hour clock passes noon", 1, 36000, { { 31, 37000 }, { 32, 3900 }, { 33, 4000 } }, SINoTime,
            { 37000, 47100, 47200 }, { 1000, 10100, 100 }, 0, 0 },
        { "24-hour clock passes midnight", 2, 82800, { { 31, 600 } }, 700, { 87000 }, { 4200 }, 87100, 100 },
        { "card type 0 counts 24 hours", 0, 82800, { { 31, 600 } }, SINoTime, { 87000 }, { 4200 }, 0, 0 },
        { "punch at the start time stays", 1, 36000, { { 31, 36000 } }, 36500, { 36000 }, { 0 }, 36500, 500 },
        { "finish after the last punch wraps", 1, 36000, { { 31, 37000 }, { 32, 39000 } }, 1800,
            { 37000, 39000 }, { 1000, 2000 }, 45000, 6000 },
        { "finish at the last punch's time", 2, 36000, { { 31, 40000 } }, 40000, { 40000 }, { 4000 }, 40000,
            0 },
        { "finish -1 is no finish", 2, 36000, { { 31, 40000 } }, -1, { 40000 }, { 4000 }, 0, 0 },
        { "a long race wraps a 12-hour card twice", 1, 36000, { { 31, 40000 }, { 32, 39000 }, { 33, 38000 } },
            SINoTime, { 40000, 82200, 124400 }, { 4000, 42200, 42200 }, 0, 0 },
        { "a punch before the start is a half-day later", 1, 36000, { { 31, 35000 } }, SINoTime, { 78200 },
            { 42200 }, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TPunchRecordFixer fixer = Process(c.cardType, c.start, c.punches, c.finish);
        ASSERT_EQ(fixer.ListOfPunches.size(), c.fixed.size());
        for (std::size_t i = 0; i < c.fixed.size(); ++i) {
            const TPunchRecord& record = fixer.ListOfPunches[i];
            EXPECT_EQ(record.FixedAbsoluteTime, c.fixed[i]) << i;
            // The relative time is the placed time minus the start, while AbsoluteTime keeps the
            // raw reading.
            EXPECT_EQ(record.FixedRelativeTime, c.fixed[i] - c.start) << i;
            EXPECT_EQ(record.LegTime, c.legs[i]) << i;
            EXPECT_EQ(record.AbsoluteTime, c.punches[i].time) << i;
        }
        EXPECT_EQ(fixer.AbsoluteStartTime, c.start);
        EXPECT_EQ(fixer.FixedFinishControlTimeAbsolute, c.fixedFinish);
        EXPECT_EQ(fixer.FixedFinishControlTimeRelative, c.fixedFinish ? c.fixedFinish - c.start : 0);
        EXPECT_EQ(fixer.FinishControlLegTime, c.finishLeg);
    }
}

// Slots 31-36 of an SI-Card 5 hold punches without a time (61166). Read as a clock time, 61166 lies
// past noon and would push every later punch and the finish half a day on.
TEST(PunchRecordFixer, UntimedPunchDoesNotMoveTheClockReference)
{
    const TPunchRecordFixer fixer
        = Process(1, 36000, { { 31, 37000 }, { 32, SINoTime }, { 33, 37500 } }, 38000);
    const auto& punches = fixer.ListOfPunches;
    EXPECT_FALSE(punches[1].IsTimeValid);
    EXPECT_EQ(punches[1].FixedAbsoluteTime, 37000);
    EXPECT_EQ(punches[1].FixedRelativeTime, 1000);
    EXPECT_EQ(punches[1].LegTime, 0);
    EXPECT_TRUE(punches[2].IsTimeValid);
    EXPECT_EQ(punches[2].FixedAbsoluteTime, 37500);
    EXPECT_EQ(punches[2].LegTime, 500);
    EXPECT_EQ(fixer.FixedFinishControlTimeAbsolute, 38000);
    EXPECT_EQ(fixer.FinishControlLegTime, 500);
}

TEST(PunchRecordFixer, UnsynchronisedControlTakesThePreviousTime)
{
    const std::vector<TUnsyncControl> unsync { { 1, 50 }, { 2, 33 } };
    // Control 50's clock is hours off; control 33 is unsynchronised only in stage 2.
    const TPunchRecordFixer fixer
        = Process(1, 36000, { { 31, 37000 }, { 50, 20000 }, { 32, 37300 }, { 33, 37400 } }, 37600, unsync);
    const auto& p = fixer.ListOfPunches;
    EXPECT_TRUE(p[1].IsControlUnsynched);
    EXPECT_TRUE(p[1].IsTimeValid);
    EXPECT_EQ(p[1].FixedAbsoluteTime, 37000);
    EXPECT_EQ(p[1].FixedRelativeTime, 1000);
    EXPECT_EQ(p[1].LegTime, 0);
    EXPECT_FALSE(p[2].IsControlUnsynched);
    EXPECT_EQ(p[2].LegTime, 300);
    EXPECT_FALSE(p[3].IsControlUnsynched);
    EXPECT_EQ(p[3].LegTime, 100);
    EXPECT_EQ(fixer.FixedFinishControlTimeAbsolute, 37600);

    // An unsynchronised first punch sits at the start.
    const TPunchRecordFixer first = Process(2, 36000, { { 50, 1 }, { 31, 36100 } }, SINoTime, unsync);
    EXPECT_EQ(first.ListOfPunches[0].FixedAbsoluteTime, 36000);
    EXPECT_EQ(first.ListOfPunches[0].FixedRelativeTime, 0);
    EXPECT_EQ(first.ListOfPunches[1].LegTime, 100);
}

TEST(PunchRecordFixer, VoidedLegFlagsThePunchThatEndsIt)
{
    const std::vector<TVoidedLeg> voided { { 1, 31, 32 } };
    struct Case
    {
        const char* name;
        std::vector<Punch> punches;
        int stage;
        std::vector<bool> flags;
    };
    // A punch is flagged when it and the punch before it form the voided pair in that order within
    // the voided stage; any punch in between breaks the pair.
    const Case cases[] = {
        { "leg run as voided", { { 31, 36100 }, { 32, 36200 } }, 1, { false, true } },
        { "leg run the other way", { { 32, 36100 }, { 31, 36200 } }, 1, { false, false } },
        { "voided in another stage", { { 31, 36100 }, { 32, 36200 } }, 2, { false, false } },
        { "controls not neighbours", { { 31, 36100 }, { 40, 36150 }, { 32, 36200 } }, 1,
            { false, false, false } },
        { "leg run twice", { { 31, 36100 }, { 32, 36200 }, { 31, 36300 }, { 32, 36400 } }, 1,
            { false, true, false, true } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TPunchRecordFixer fixer = Process(2, 36000, c.punches, SINoTime, {}, voided, c.stage);
        for (std::size_t i = 0; i < c.flags.size(); ++i)
            EXPECT_EQ(fixer.ListOfPunches[i].IsLegVoided, c.flags[i]) << i;
    }
}

TEST(PunchRecordFixer, ListChecksMatchCodeAndStage)
{
    const std::vector<TUnsyncControl> unsync { { 1, 31 } };
    // IsControlUnsynchronised takes the stage before the code, while IsLegVoided takes the two
    // codes first and the stage last.
    EXPECT_TRUE(IsControlUnsynchronised(unsync, 1, 31));
    EXPECT_FALSE(IsControlUnsynchronised(unsync, 2, 31));
    EXPECT_FALSE(IsControlUnsynchronised(unsync, 1, 32));
    const std::vector<TVoidedLeg> voided { { 2, 31, 32 } };
    EXPECT_TRUE(IsLegVoided(voided, 31, 32, 2));
    EXPECT_FALSE(IsLegVoided(voided, 32, 31, 2));
    EXPECT_FALSE(IsLegVoided(voided, 31, 32, 1));
}
