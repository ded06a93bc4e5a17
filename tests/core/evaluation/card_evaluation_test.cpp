/*
 * Checks the card-evaluation functions that turn an SI-Card readout and a competitor's start into
 * a status, finish and competition times and the missing-control text, together with the course
 * matching used for split lists and the processing of stored readouts. Each test builds a card
 * with MakeCard, a TPunchRecordFixer or a stored-card record. It evaluates that against a
 * TCardEvaluationContext holding the stage's first start, the unsynchronised controls and the
 * voided legs, then compares fields of the result. Card times are clock seconds, while starts
 * passed in and times returned are hundredths of a second counted from the first start.
 */
#include "core/evaluation/CardEvaluation.h"
#include "core/evaluation/SICardData.h"
#include "core/evaluation/StoredCard.h"
#include "support/CardBuilder.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// Sets a first start only for aStage, so any other stage number reads as having none, as the stage
// 11 and stage 2 cases below show; the default 36000 s is 10:00.
TCardEvaluationContext Context(int aFirstStart = 36000, int aStage = 1)
{
    TCardEvaluationContext context;
    context.SetFirstStart(aStage, aFirstStart);
    return context;
}

// Three-entry course used where no alternatives are needed; course matching adds a finish record
// after these, so matched results hold four records.
const QStringList kCourse { "31", "32", "33" };

} // namespace

// The offset in hundredths is rounded to whole seconds with halves going to the even neighbour,
// then added to the first start: 150 (1.5 s) and 250 (2.5 s) both give 36002, 12345 gives 36123,
// and -150 and -151 both give 35998. A Null start gives no value at all.
TEST(CardEvaluation, AbsoluteStartRoundsHalvesToEven)
{
    const std::pair<int, int> cases[] = {
        { 0, 36000 },
        { 49, 36000 },
        { 50, 36000 },
        { 51, 36001 },
        { 150, 36002 },
        { 250, 36002 },
        { 12345, 36123 },
        { -50, 36000 },
        { -150, 35998 },
        { -151, 35998 },
    };
    for (const auto& [hundredths, seconds] : cases)
        EXPECT_EQ(GetAbsoluteStartSeconds(hundredths, 36000), seconds) << hundredths;
    EXPECT_EQ(GetAbsoluteStartSeconds(Variant::Null(), 36000), std::nullopt);
}

// Finish type 1 with every control and a finish, 3 without a finish (even with controls missing),
// 5 with a missing control; the missing entries are listed as written in the course.
TEST(CardEvaluation, FinishTypeAndMissingControls)
{
    // finishTime and competitionTime are Null when the card has no finish punch; missing is the
    // text of every course entry no punch matched, joined with ", ".
    struct Case
    {
        const char* name;
        std::unique_ptr<TSICardData> card;
        QStringList course;
        int finishType;
        Variant finishTime;
        Variant competitionTime;
        QString missing;
    };
    Case cases[] = {
        { "all controls and a finish", MakeCard(2, { { 31, 36100 }, { 32, 36200 }, { 33, 36300 } }, 36400),
            kCourse, 1, 40000, 39000, "" },
        { "no finish punch", MakeCard(2, { { 31, 36100 }, { 32, 36200 }, { 33, 36300 } }, SINoTime), kCourse,
            3, Variant::Null(), Variant::Null(), "" },
        { "a control missing", MakeCard(2, { { 31, 36100 }, { 33, 36300 } }, 36400), kCourse, 5, 40000, 39000,
            "32" },
        { "missing and no finish is dnf", MakeCard(2, { { 31, 36100 } }, SINoTime), kCourse, 3,
            Variant::Null(), Variant::Null(), "32, 33" },
        { "controls in the wrong order", MakeCard(1, { { 32, 36100 }, { 31, 36200 }, { 33, 36300 } }, 36400),
            kCourse, 5, 40000, 39000, "32" },
        { "alternatives in one entry",
            MakeCard(2, { { 31, 36100 }, { 40, 36150 }, { 33, 36200 }, { 34, 36300 } }, 36400),
            QStringList { "31", "32;33", "34" }, 1, 40000, 39000, "" },
        { "alternatives missing", MakeCard(2, { { 31, 36100 }, { 34, 36300 } }, 36400),
            QStringList { "31", "32, 33", "34" }, 5, 40000, 39000, "32, 33" },
        { "empty course", MakeCard(2, {}, 36400), QStringList {}, 1, 40000, 39000, "" },
        // An empty entry is a position no punch matches, and as written it adds nothing to the text.
        { "empty course entry", MakeCard(2, { { 31, 36100 } }, 36400), QStringList { "31", "" }, 1, 40000,
            39000, "" },
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The start is 1000 hundredths (10 s) after the first start, so a finish at 36400 s gives
        // FinishTime (36400 - 36000) * 100 = 40000 and CompetitionTime 40000 - 1000 = 39000.
        const TCardEvaluation result = EvaluateCardData(*c.card, 1000, c.course, 1, Context());
        EXPECT_TRUE(result.IsEvaluated());
        EXPECT_EQ(result.FinishType, c.finishType);
        EXPECT_EQ(result.FinishTime, c.finishTime);
        EXPECT_EQ(result.CompetitionTime, c.competitionTime);
        EXPECT_EQ(result.MissingControls, c.missing);
    }
}

TEST(CardEvaluation, FinishIsUnwrappedPastTheLastPunch)
{
    // 10:00 first start; an SI-Card 5 finish at 00:30 on its 12-hour clock after punches at 10:16 and
    // 10:50 is 12:30.
    const auto card = MakeCard(1, { { 31, 37000 }, { 32, 39000 } }, 1800);
    // Only the first two entries, 31 and 32, are used, so the card misses nothing.
    const TCardEvaluation result = EvaluateCardData(*card, 0, kCourse.mid(0, 2), 1, Context());
    // The finish reading 1800 lies below the last punch 39000, so on this 12-hour card it moves on
    // by 43200 to 45000 s; 45000 - 36000 = 9000 s is 900000 hundredths.
    EXPECT_EQ(result.FinishTime, Variant(900000));
    EXPECT_EQ(result.CompetitionTime, Variant(900000));
    EXPECT_EQ(GetCardFinishTime(*card, 36000, 1, Context()), 900000);

    // The same times on an SI-Card 6 run past midnight: the finish is a day later, not half a day.
    const auto card6 = MakeCard(2, { { 31, 37000 }, { 32, 39000 } }, 1800);
    // A 24-hour card moves the same reading on by 86400 instead, giving (1800 + 86400 - 36000) *
    // 100.
    EXPECT_EQ(GetCardFinishTime(*card6, 36000, 1, Context()), (1800 + 86400 - 36000) * 100);
}

// An untimed punch (61166, slots 31-36 of an SI-Card 5) must not push the finish half a day on.
TEST(CardEvaluation, UntimedPunchDoesNotShiftTheFinish)
{
    const auto card = MakeCard(1, { { 31, 37000 }, { 32, SINoTime }, { 33, 38000 } }, 38500);
    // The untimed punch at 32 does not become the clock reference, so the finish 38500 still lies
    // after 38000 and gives (38500 - 36000) * 100 = 250000.
    const TCardEvaluation result = EvaluateCardData(*card, 0, kCourse, 1, Context());
    EXPECT_EQ(result.FinishType, 1);
    EXPECT_EQ(result.FinishTime, Variant(250000));
    EXPECT_EQ(result.CompetitionTime, Variant(250000));
}

TEST(CardEvaluation, UnsynchronisedControlDoesNotMoveTheFinish)
{
    TCardEvaluationContext context = Context();
    context.UnsyncControls = { { 1, 32 } };
    // Control 32's clock runs behind: taken at face value it would push every later punch and the
    // finish half a day on.
    const auto card = MakeCard(1, { { 31, 37000 }, { 32, 36500 }, { 33, 38000 } }, 38500);
    // With 32 listed for stage 1 it takes the previous punch's time, so nothing wraps; without the
    // list 36500 < 37000 wraps to 79700, then 33 to 81200 and the finish to 38500 + 43200.
    EXPECT_EQ(EvaluateCardData(*card, 0, kCourse, 1, context).FinishTime, Variant(250000));
    EXPECT_EQ(
        EvaluateCardData(*card, 0, kCourse, 1, Context()).FinishTime, Variant((38500 + 43200 - 36000) * 100));
}

TEST(CardEvaluation, VoidedLegsComeOffTheCompetitionTime)
{
    // Punches at 600 and 900 s after the start: the leg 31 -> 32 of stage 1 takes 300 s.
    const auto card = MakeCard(2, { { 31, 36600 }, { 32, 36900 }, { 33, 37000 } }, 37200);
    struct Case
    {
        const char* name;
        std::vector<TVoidedLeg> voided;
        int competitionTime;
    };
    // Only a leg from 31 straight to 32 in stage 1 is removed; 31 -> 32 takes 300 s and 32 -> 33
    // takes 100 s, so voiding both leaves 120000 - 30000 - 10000 = 80000.
    const Case cases[] = {
        { "no voided leg", {}, 120000 },
        { "leg voided", { { 1, 31, 32 } }, 90000 },
        { "other direction", { { 1, 32, 31 } }, 120000 },
        { "other stage", { { 2, 31, 32 } }, 120000 },
        { "controls not neighbours", { { 1, 31, 33 } }, 120000 },
        { "two legs", { { 1, 31, 32 }, { 1, 32, 33 } }, 80000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCardEvaluationContext context = Context();
        context.VoidedLegs = c.voided;
        const TCardEvaluation result = EvaluateCardData(*card, 0, kCourse, 1, context);
        // Voided legs never change FinishTime, only CompetitionTime.
        EXPECT_EQ(result.FinishTime, Variant(120000));
        EXPECT_EQ(result.CompetitionTime, Variant(c.competitionTime));
        // The direct call gives the same reduced time; with no card there are no legs to look at,
        // so the time passed in comes back unchanged.
        EXPECT_EQ(GetCompetitionTimeWithoutVoidedLegs(0, 120000, 1, card.get(), context), c.competitionTime);
        EXPECT_EQ(GetCompetitionTimeWithoutVoidedLegs(0, 120000, 1, nullptr, context), 120000);
    }

    // A leg run twice is taken off twice.
    TCardEvaluationContext context = Context();
    context.VoidedLegs = { { 1, 31, 32 } };
    const auto twice = MakeCard(2, { { 31, 36600 }, { 32, 36900 }, { 31, 37000 }, { 32, 37100 } }, 37200);
    // Each run of 31 -> 32 is taken off, 300 s and then 100 s, leaving 80000; the empty course
    // does not stop the deduction.
    EXPECT_EQ(EvaluateCardData(*twice, 0, {}, 1, context).CompetitionTime, Variant(120000 - 30000 - 10000));
}

TEST(CardEvaluation, WithoutStartOrFirstStartNothingIsDecided)
{
    const auto card = MakeCard(2, { { 31, 36100 } }, 36400);
    // A Null start gives status NoStartTime, and such a result reports itself as not evaluated.
    const TCardEvaluation noStart = EvaluateCardData(*card, Variant::Null(), kCourse, 1, Context());
    EXPECT_EQ(noStart.Status, TCardEvaluationStatus::NoStartTime);
    EXPECT_FALSE(noStart.IsEvaluated());

    TCardEvaluationContext noFirstStart; // e.g. a stage whose first start was never set
    const TCardEvaluation result = EvaluateCardData(*card, 0, kCourse, 1, noFirstStart);
    EXPECT_EQ(result.Status, TCardEvaluationStatus::NoFirstStart);
    // Stage 11 has no first start in a context built for stage 1.
    EXPECT_EQ(EvaluateCardData(*card, 0, kCourse, 11, Context()).Status, TCardEvaluationStatus::NoFirstStart);
    // Both time helpers report a time that cannot be computed as -1.
    EXPECT_EQ(GetCardFinishTime(*card, 36000, 1, noFirstStart), -1);
    EXPECT_EQ(GetCardStartTime(*card, 1, noFirstStart), -1);
    EXPECT_EQ(CreatePunchFixerForCard(*card, Variant::Null(), 1, Context()), nullptr);
    // No fixer is made without a start, nor for a card with no punches and no finish punch.
    EXPECT_EQ(CreatePunchFixerForCard(*MakeCard(2, {}, SINoTime), 36000, 1, Context()), nullptr);
}

TEST(CardEvaluation, CardStartTimeWrapsByCardType)
{
    struct Case
    {
        int cardType;
        int start;
        int firstStart;
        int expected;
    };
    // The card's start is taken relative to the first start and, while negative, moved on by the
    // card's clock period: 3600 - 50400 = -46800 needs two steps of 43200 on a 12-hour card but
    // one of 86400 on a 24-hour card. A start without time gives -1.
    const Case cases[] = {
        { 1, 3600, 50400, 39600 }, // -46800 + 43200 + 43200
        { 2, 3600, 50400, 39600 }, // -46800 + 86400
        { 1, 36600, 36000, 600 },
        { 2, 36600, 36000, 600 },
        { 1, 30000, 36000, 37200 }, // once: -6000 + 43200
        { 1, SINoTime, 36000, -1 },
        { 2, SINoTime, 36000, -1 },
    };
    for (const Case& c : cases) {
        const auto card = MakeCard(c.cardType, {}, SINoTime, c.start);
        EXPECT_EQ(GetCardStartTime(*card, 1, Context(c.firstStart)), c.expected)
            << c.cardType << " " << c.start;
    }
}

TEST(CardEvaluation, FixerForCardTakesTheCardTypeAndEveryPunch)
{
    TCardEvaluationContext context = Context();
    context.UnsyncControls = { { 1, 32 } };
    // The fourth MakeCard argument is the card's start punch, 36000; punch 32 at time 1 is
    // unsynchronised in stage 1.
    const auto card = MakeCard(1, { { 31, 36100 }, { 32, 1 }, { 33, 36300 } }, 36400, 36000);
    const auto fixer = CreatePunchFixerForCard(*card, 36000, 1, context);
    ASSERT_NE(fixer, nullptr);
    EXPECT_EQ(fixer->CardType, 1);
    ASSERT_EQ(fixer->ListOfPunches.size(), 3u);
    EXPECT_TRUE(fixer->ListOfPunches[1].IsControlUnsynched);
    // Punch 33 at 36300 lies 300 s after the start of 36000 passed in, and the finish 36400 lies
    // 400 s after it.
    EXPECT_EQ(fixer->ListOfPunches[2].FixedRelativeTime, 300);
    EXPECT_EQ(fixer->FixedFinishControlTimeRelative, 400);
    EXPECT_EQ(fixer->StartControlTimeAbsolute, SINoTime); // card start is not copied
    // A 24-hour card with only a finish still gets a fixer, unlike the empty card without a finish
    // above.
    EXPECT_EQ(CreatePunchFixerForCard(*MakeCard(2, {}, 36400), 36000, 1, context)->CardType, 2);
}

TEST(CourseMatch, AlternativesAndExtraPunches)
{
    TPunchRecordFixer fixer(2);
    for (const auto& [code, time] : { std::pair { 31, 36100 }, { 40, 36150 }, { 33, 36200 }, { 34, 36300 } })
        fixer.AddPunch(code, time, -1);
    fixer.FinishControlTimeAbsolute = 36400;
    fixer.ProcessPunches(36000, {}, {}, 1);

    // Punch 40 matches no entry and is skipped, and "32;33" is met by 33; the records are one per
    // course entry plus a finish record written "F", each leg 100 s after the previous matched
    // punch. CourseNumControls counts course entries, not records.
    const TCourseMatch match = MatchPunchesToCourse(fixer, QStringList { "31", "32;33", "34" });
    ASSERT_EQ(match.Records.size(), 4u);
    EXPECT_EQ(match.CourseNumControls, 3);
    const int codes[] = { 31, 33, 34 };
    const char* entries[] = { "31", "32;33", "34", "F" };
    const int legs[] = { 100, 100, 100, 100 };
    for (int i = 0; i < 4; ++i) {
        const TPunchRecord& record = match.Records[std::size_t(i)];
        EXPECT_EQ(record.WholeControlCode, entries[i]) << i;
        EXPECT_TRUE(record.IsTimeValid) << i;
        EXPECT_TRUE(record.PrevSplitIsOK) << i;
        EXPECT_FALSE(record.OneOfPreviousControlsMispunched) << i;
        EXPECT_EQ(record.LegTime, legs[i]) << i;
        EXPECT_EQ(record.SplitTimeFromLastCorrectControl, legs[i]) << i;
        if (i < 3) {
            EXPECT_EQ(record.Code, codes[i]);
        }
    }
    EXPECT_EQ(match.Records[3].FixedRelativeTime, 400);
}

TEST(CourseMatch, MissingControlsAndDoublePunches)
{
    TPunchRecordFixer fixer(2);
    // 33 punched twice: the first punch after the previous matched control counts.
    for (const auto& [code, time] : { std::pair { 31, 36100 }, { 33, 36300 }, { 33, 36350 } })
        fixer.AddPunch(code, time, -1);
    fixer.ProcessPunches(36000, {}, {}, 1); // no finish punch

    // 31 takes the first punch, 32 is absent, and 33 takes the punch at 36300 rather than 36350,
    // so its LegTime of 200 counts from 31. Records after the missing entry lose PrevSplitIsOK and
    // set OneOfPreviousControlsMispunched. The finish record has no valid time yet keeps
    // PrevSplitIsOK.
    const TCourseMatch match = MatchPunchesToCourse(fixer, kCourse);
    ASSERT_EQ(match.Records.size(), 4u);
    const TPunchRecord& missing = match.Records[1];
    EXPECT_EQ(missing.WholeControlCode, "32");
    EXPECT_FALSE(missing.IsTimeValid);
    EXPECT_TRUE(missing.PrevSplitIsOK);
    EXPECT_FALSE(missing.OneOfPreviousControlsMispunched);
    const TPunchRecord& after = match.Records[2];
    EXPECT_FALSE(after.PrevSplitIsOK);
    EXPECT_TRUE(after.OneOfPreviousControlsMispunched);
    EXPECT_EQ(after.LegTime, 200); // from 31
    EXPECT_EQ(after.FixedRelativeTime, 300);
    const TPunchRecord& finish = match.Records[3];
    EXPECT_EQ(finish.WholeControlCode, "F");
    EXPECT_FALSE(finish.IsTimeValid);
    EXPECT_TRUE(finish.PrevSplitIsOK);
    EXPECT_TRUE(finish.OneOfPreviousControlsMispunched);
}

TEST(CourseMatch, NoReadoutGivesEveryRecordWithoutTime)
{
    // Card type 0 with no punches still gives one untimed record per entry plus the finish; only
    // the first keeps PrevSplitIsOK.
    TPunchRecordFixer fixer(0); // a competitor without a stored readout
    fixer.ProcessPunches(36000, {}, {}, 1);
    const TCourseMatch match = MatchPunchesToCourse(fixer, kCourse);
    ASSERT_EQ(match.Records.size(), 4u);
    for (const TPunchRecord& record : match.Records)
        EXPECT_FALSE(record.IsTimeValid);
    EXPECT_TRUE(match.Records[0].PrevSplitIsOK);
    EXPECT_FALSE(match.Records[1].PrevSplitIsOK);
    EXPECT_EQ(match.CourseNumControls, 3);
}

TEST(StoredCard, ProcessedFromTheCompetitorsStart)
{
    // A 12-hour card finishing at noon: its finish reads 0 on the card's clock and is a real time.
    TStoredCardOfStage card { 1, 0, { { 31, 40000, 7 }, { 32, 43000, 8 } } };
    // A start of 6000 hundredths is 60 s, so the absolute start is 36060; the finish reading 0
    // lies below the last punch 43000 and moves on by 43200 to 43200.
    const auto fixer = ProcessStoredCard(card, 6000, 1, Context());
    ASSERT_TRUE(fixer.has_value());
    EXPECT_EQ(fixer->CardType, 1);
    EXPECT_EQ(fixer->AbsoluteStartTime, 36060);
    ASSERT_EQ(fixer->ListOfPunches.size(), 2u);
    EXPECT_EQ(fixer->ListOfPunches[1].ID, 8);
    EXPECT_EQ(fixer->ListOfPunches[1].FixedRelativeTime, 43000 - 36060);
    EXPECT_TRUE(fixer->HasFinish());
    EXPECT_EQ(fixer->FixedFinishControlTimeAbsolute, 43200);

    // A readout without a finish: Null or 61166.
    for (const Variant& finish : { Variant::Null(), Variant(SINoTime) }) {
        card.FinishTime = finish;
        const auto noFinish = ProcessStoredCard(card, 0, 1, Context());
        // Both kinds of missing finish leave the processed finish at 0.
        EXPECT_FALSE(noFinish->HasFinish());
        EXPECT_EQ(noFinish->FixedFinishControlTimeAbsolute, 0);
    }

    // No stored readout: an empty 24-hour card without a finish.
    const auto none = ProcessStoredCard({ Variant::Null(), Variant::Null(), {} }, 0, 1, Context());
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->CardType, 0);
    EXPECT_TRUE(none->ListOfPunches.empty());
    EXPECT_FALSE(none->HasFinish());

    // Nothing without a start time or without the stage's first start.
    EXPECT_FALSE(ProcessStoredCard(card, Variant::Null(), 1, Context()).has_value());
    // The context sets no first start for stage 2.
    EXPECT_FALSE(ProcessStoredCard(card, 0, 2, Context()).has_value());
}

TEST(StoredCard, EvaluatedForTheSplitLists)
{
    const TCourseEntries course(kCourse);
    // The readout is card type 2 with a finish at 36400, and punch 99 is not on the course.
    TCompetitorStoredCard stored { 5, 0, Variant::Null(), 1,
        { 2, 36400, { { 31, 36100, -1 }, { 99, 36150, -1 }, { 33, 36300, -1 } } } };

    // With matching asked for, 99 is dropped, entry 32 gets no time and the finish record lies 400
    // s after the start.
    const auto matched = EvaluateStoredCard(stored, 1, true, &course, Context());
    ASSERT_TRUE(matched.has_value());
    EXPECT_EQ(matched->CourseNumControls, 3);
    ASSERT_EQ(matched->Records.size(), 4u);
    EXPECT_FALSE(matched->Records[1].IsTimeValid);
    EXPECT_EQ(matched->Records[3].FixedRelativeTime, 400);

    // Without matching the records are the raw punches in order, 99 included, and no course
    // control count is given.
    const auto raw = EvaluateStoredCard(stored, 1, false, nullptr, Context());
    ASSERT_TRUE(raw.has_value());
    EXPECT_EQ(raw->CourseNumControls, std::nullopt);
    ASSERT_EQ(raw->Records.size(), 3u);
    EXPECT_EQ(raw->Records[1].Code, 99);

    // Matching with no course gives no result, and so does a Null start.
    EXPECT_FALSE(EvaluateStoredCard(stored, 1, true, nullptr, Context()).has_value()); // no course
    stored.StartTime = Variant::Null();
    EXPECT_FALSE(EvaluateStoredCard(stored, 1, true, &course, Context()).has_value());

    // No stored readout, but a start and a course: every record without time.
    const TCompetitorStoredCard none { 6, 0, Variant::Null(), 1, { Variant::Null(), Variant::Null(), {} } };
    const auto empty = EvaluateStoredCard(none, 1, true, &course, Context());
    ASSERT_TRUE(empty.has_value());
    ASSERT_EQ(empty->Records.size(), 4u);
    for (const TPunchRecord& record : empty->Records)
        EXPECT_FALSE(record.IsTimeValid);
}
