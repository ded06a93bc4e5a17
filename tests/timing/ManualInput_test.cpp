/*
 * Tests manual finish entry: reading the hours, minutes and seconds boxes in each input format,
 * checking them against the start, and computing the finish and competition time.
 * GetDataFromManualInput parses the boxes and names the wrong field. CheckManualInput then checks
 * the data against a start and yields the finish, competition time and type. ProcessManualInput
 * does both for a stored competitor, writes the result and returns a readout line. Further tests
 * cover the panel texts, the start-number lookup and the time text.
 */
#include "core/base/Globals.h"
#include "core/base/TimeFormatting.h"
#include "core/db/FirebirdDBHelper.h"
#include "support/ReadoutCompetition.h"
#include "support/TestPrinters.h"
#include "timing/ManualInput.h"

#include <gtest/gtest.h>

namespace {

using F = TManualInputField;
using P = TManualInputProblem;

// First start of stage 1 in seconds of the day, 10:00:00.
constexpr int TenOClock = 36000;

struct TInputCase
{
    const char* Name;
    TStartTimeDisplayFormat Format;
    TManualInputTimes Times;
    int ChosenType;
    Variant Start; // hundredths after the first start (10:00)
    F WrongField;
    P Problem;
    // Expected finish in hundredths after the first start, and below it the finish minus the
    // start.
    Variant Finish;
    Variant CompetitionTime;
    int FinishType;
};

const Variant Null = Variant::Null();

// "clock same day": 10:20:05 is 1205 seconds after 10:00, so 120500. In mmm:ss, 75 minutes is
// 450000, the hours box is not read, so "x" is harmless, and 1:02 gives 6200. Relative hours may
// reach 24, giving 8640000.
const TInputCase InputCases[] = {
    // 23:50 start, 00:10 finish on the clock: after midnight, 20 minutes.
    { "clock after midnight", stdfAbsoluteHHMMSS, { "0", "10", "0" }, 1, 4980000, F::None, P::None, 5100000,
        120000, 1 },
    { "clock same day", stdfAbsoluteHHMMSS, { "10", "20", "5" }, 1, 0, F::None, P::None, 120500, 120500, 1 },
    { "Normal without a time clears", stdfAbsoluteHHMMSS, { "", "", "" }, 1, 0, F::None, P::None, Null, Null,
        0 },
    { "dns without a time", stdfAbsoluteHHMMSS, { "", " ", "" }, 4, 0, F::None, P::None, Null, Null, 4 },
    { "dns without a time needs no start", stdfRelativeMMMSS, { "", "", "" }, 4, Null, F::None, P::None, Null,
        Null, 4 },
    { "minutes 75 in mmm:ss", stdfRelativeMMMSS, { "", "75", "" }, 1, 0, F::None, P::None, 450000, 450000,
        1 },
    { "hours are not read in mmm:ss", stdfRelativeMMMSS, { "x", "1", "2" }, 1, 0, F::None, P::None, 6200,
        6200, 1 },
    { "seconds 60", stdfRelativeMMMSS, { "", "1", "60" }, 1, 0, F::Seconds, P::InputNotCorrect, Null, Null,
        1 },
    { "hours 24 on the clock", stdfAbsoluteHHMMSS, { "24", "0", "0" }, 1, 0, F::Hours, P::InputNotCorrect,
        Null, Null, 1 },
    { "hours 24 relative", stdfRelativeHHMMSS, { "24", "0", "0" }, 1, 0, F::None, P::None, 8640000, 8640000,
        1 },
    { "minutes 60 in hh:mm:ss", stdfRelativeHHMMSS, { "", "60", "" }, 1, 0, F::Minutes, P::InputNotCorrect,
        Null, Null, 1 },
    { "letters", stdfRelativeHHMMSS, { "", "12a", "" }, 1, 0, F::Minutes, P::InputNotCorrect, Null, Null, 1 },
    { "a sign", stdfRelativeHHMMSS, { "", "", "-5" }, 1, 0, F::Seconds, P::InputNotCorrect, Null, Null, 1 },
    { "hours that overflow", stdfRelativeHHMMSS, { "99999999", "", "" }, 1, 0, F::Hours, P::InputNotCorrect,
        Null, Null, 1 },
    { "finish at the start", stdfRelativeHHMMSS, { "0", "10", "0" }, 1, 60000, F::None,
        P::FinishNotAfterStart, Null, Null, 1 },
    { "finish before the start", stdfRelativeMMMSS, { "", "5", "" }, 1, 60000, F::None,
        P::FinishNotAfterStart, Null, Null, 1 },
    { "a finish without a start", stdfRelativeMMMSS, { "", "5", "" }, 1, Null, F::None, P::NoStartTime, Null,
        Null, 1 },
};

class ManualInputRules : public ::testing::TestWithParam<TInputCase>
{
};

} // namespace

TEST_P(ManualInputRules, ReadsChecksAndComputes)
{
    const TInputCase& c = GetParam();
    // The wrong field is known from parsing alone, before any start is looked at.
    const TManualInputData data = GetDataFromManualInput(c.Times, c.Format, TenOClock, c.ChosenType);
    EXPECT_EQ(data.WrongField, c.WrongField);
    const TManualInputResult result = CheckManualInput(data, c.Start, c.Format, 1);
    EXPECT_EQ(result.Problem, c.Problem);
    // Finish, competition time and type are compared only for accepted input.
    if (c.Problem != P::None)
        return;
    EXPECT_EQ(result.Finish, c.Finish);
    EXPECT_EQ(result.CompetitionTime, c.CompetitionTime);
    EXPECT_EQ(result.FinishType, c.FinishType);
}

INSTANTIATE_TEST_SUITE_P(Cases, ManualInputRules, ::testing::ValuesIn(InputCases), [](const auto& aInfo) {
    // Spaces and colons in the case names become underscores, since gtest test names allow only
    // letters, digits and underscores.
    return QString::fromLatin1(aInfo.param.Name).replace(' ', '_').replace(':', '_').toStdString();
});

TEST(ManualInputPanelTexts, StoredFinishAndOfferedType)
{
    // 14:10 after a 10:00 first start is 00:10 on the clock: the hour part stays empty.
    const TManualInputTimes clock = ManualInputTimesOfFinish(5100000, stdfAbsoluteHHMMSS, TenOClock);
    EXPECT_EQ(clock.Hours, "");
    EXPECT_EQ(clock.Minutes, "10");
    EXPECT_EQ(clock.Seconds, "");
    // 450050 hundredths is 75 minutes and half a second; the seconds box stays empty, as the zero
    // hour part does above.
    const TManualInputTimes minutes = ManualInputTimesOfFinish(450050, stdfRelativeMMMSS, TenOClock);
    EXPECT_EQ(minutes.Minutes, "75");
    EXPECT_EQ(minutes.Seconds, "");
    // No stored finish leaves the boxes empty.
    EXPECT_EQ(ManualInputTimesOfFinish(Null, stdfRelativeHHMMSS, 0).Minutes, "");

    // The stored type wins; without one the last manual type when asked for, else Normal.
    EXPECT_EQ(ManualInputFinishType(2, true, 3), 2);
    EXPECT_EQ(ManualInputFinishType(0, true, 3), 3);
    EXPECT_EQ(ManualInputFinishType(0, false, 3), 1);
    // Only mmm:ss drops the hours box.
    EXPECT_EQ(ManualInputLayout(stdfRelativeMMMSS), TManualInputLayout::MinutesSeconds);
    EXPECT_EQ(ManualInputLayout(stdfRelativeHHMMSS), TManualInputLayout::HoursMinutesSeconds);
}

namespace {

// Stage 1 starts at 10:00; Novak (start number 12) starts at 13:50 and rented a chip.
class ManualInputWriting : public ::testing::Test
{
protected:
    ManualInputWriting()
    {
        Category = Competition.AddCategory("H21", 0);
        // The start 4980000 is 13:50 after 10:00, so 23:50:00 on the clock.
        Novak = Competition.AddCompetitor("Novak", Category, 1001, 4980000,
            { { "FirstName", "Jan" }, { "StartNumber", 12 }, { "ChipRented", 1 }, { "ChipReturned", 0 } });
    }

    TManualInputOutcome Input(const TManualInputTimes& aTimes, int aType, int aID = -2)
    {
        // An aID of -2 picks Novak; any other value, such as -1, goes to ProcessManualInput
        // unchanged. The format is always the clock.
        return ProcessManualInput(aID == -2 ? Novak : aID, 1, aTimes, aType, stdfAbsoluteHHMMSS);
    }

    TReadoutCompetition Competition;
    int Category = 0;
    int Novak = 0;
};

} // namespace

TEST_F(ManualInputWriting, WritesTheResultAndGivesTheLine)
{
    // 00:10:00 after a 23:50:00 start is read as the next day: 5100000 after the first start,
    // 120000 competition time.
    const TManualInputOutcome first = Input({ "0", "10", "0" }, 1);
    ASSERT_EQ(first.Problem, P::None);
    EXPECT_EQ(Competition.Competitor(Novak, "FinishTime1"), Variant(5100000));
    EXPECT_EQ(Competition.Competitor(Novak, "CompetitionTime1"), Variant(120000));
    EXPECT_EQ(Competition.Competitor(Novak, "FinishType1"), Variant(1));
    const TReadoutLine& line = first.Line;
    EXPECT_EQ(line.CompetitorID, Novak);
    EXPECT_EQ(line.InputType, rlitManual);
    EXPECT_EQ(line.StartNumber, Variant(12));
    EXPECT_EQ(line.ChipNumber, "1001");
    EXPECT_EQ(line.StartTime, "23:50:00");
    EXPECT_EQ(line.FinishTime, "00:10:00");
    EXPECT_EQ(line.TotalTime, "20:00");
    // The name line carries a note on the rented, unreturned chip in [L] markup, after a "\r\n".
    EXPECT_EQ(line.Name, "Novak Jan\r\n[L]*** Chip is rented and NOT returned***[/L]");
    EXPECT_EQ(line.Status, Variant(0));

    // "dns" without a time: the times go, the notes name what was there before.
    const TManualInputOutcome second = Input({}, 4);
    ASSERT_EQ(second.Problem, P::None);
    EXPECT_TRUE(Competition.Competitor(Novak, "FinishTime1").isNull());
    EXPECT_TRUE(Competition.Competitor(Novak, "CompetitionTime1").isNull());
    EXPECT_EQ(Competition.Competitor(Novak, "FinishType1"), Variant(4));
    EXPECT_EQ(second.Line.TotalTime, "dns");
    const QStringList notes = second.Line.Name.split("\r\n");
    // The first of the four lines is the name; the notes that follow give the finish and type
    // stored before this input.
    ASSERT_EQ(notes.size(), 4);
    EXPECT_EQ(notes[1], "Previous finish time: 00:10:00");
    EXPECT_EQ(notes[2], "Previous finish type: Normal");
}

TEST_F(ManualInputWriting, RefusedInputWritesNothing)
{
    // Values that each refused input below must leave in place.
    Competition.Exec("update qrvCompetitor set FinishTime1 = 100, FinishType1 = 2 where ID = :p0", { Novak });
    const int noStart = Competition.AddCompetitor("Late", Category, 1002, Variant::Null());
    // -1 matches no competitor.
    EXPECT_EQ(Input({ "0", "10", "0" }, 1, -1).Problem, P::NoCompetitor);
    EXPECT_EQ(Input({ "0", "10", "0" }, 1, noStart).Problem, P::NoStartTime);
    // Hour 25 is refused on the clock and the hours box is named.
    const TManualInputOutcome wrong = Input({ "25", "", "" }, 1);
    EXPECT_EQ(wrong.Problem, P::InputNotCorrect);
    EXPECT_EQ(wrong.WrongField, F::Hours);
    // 23:50 is the start itself.
    EXPECT_EQ(Input({ "23", "50", "" }, 1).Problem, P::FinishNotAfterStart);
    EXPECT_EQ(Competition.Competitor(Novak, "FinishTime1"), Variant(100));
    EXPECT_EQ(Competition.Competitor(Novak, "FinishType1"), Variant(2));
    EXPECT_TRUE(Competition.Competitor(noStart, "FinishType1").isNull());
}

TEST_F(ManualInputWriting, StartNumberLookUpTakesDigitsOnly)
{
    const TPooledQuery query(*CompetitionDatabase, true);
    // Spaces around the digits are trimmed. Spaces inside, letters, an empty text, a sign or a
    // number out of range find nobody.
    EXPECT_EQ(FindCompetitorByStartNumber(*query, " 12 "), std::optional<int>(Novak));
    for (const char* text : { "1 2", "12a", "", "+12", "99999999999" })
        EXPECT_EQ(FindCompetitorByStartNumber(*query, text), std::nullopt) << text;
    const std::optional<TManualInputCompetitor> competitor = LoadManualInputCompetitor(*query, Novak, 1);
    ASSERT_TRUE(competitor);
    EXPECT_EQ(competitor->Name, "Novak Jan");
    EXPECT_EQ(competitor->FirstStart, TenOClock);
    EXPECT_EQ(ManualInputStartTimeLine(*competitor), "Start time: 23:50:00");
    // The query only reads; the rollback ends its transaction.
    query->Transaction()->Rollback();
}

TEST(ReadoutInputTime, TheSystemsTimeOfDayThenTheTimeSinceTheFirstStart)
{
    const QTime now(13, 2, 3);
    // The system's time of day, a "\r\n", then the time since the first start, 13:02:03 - 10:00:00
    // = 03:02:03. Without a first start the second line is empty.
    EXPECT_EQ(ReadoutInputTimeText(now, TenOClock), SystemTimeText(now) + "\r\n03:02:03");
    EXPECT_EQ(ReadoutInputTimeText(now, std::nullopt), SystemTimeText(now) + "\r\n");
}
