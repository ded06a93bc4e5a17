/*
 * Tests the errors buffer, where readouts that could not become a result wait. The tests list and
 * load its rows, delete them, reassign them to competitors through TReadoutProcessor, and re-check
 * their problem codes on a TErrorsBufferThread. Rows come from two sources. Processing a card of
 * an unknown chip with silent read on stores the readout and adds a row. SaveCardData with
 * InsertReadoutBufferRow writes them directly. Results are read back from the database through
 * TReadoutCompetition. TScriptedReadoutWindow records the lines, status texts and buffer changes,
 * and answers questions from its scripted lists.
 */
#include "core/db/FirebirdDBHelper.h"
#include "core/evaluation/SICardData.h"
#include "support/CardBuilder.h"
#include "support/ReadoutCompetition.h"
#include "support/ScriptedReadoutWindow.h"
#include "timing/ErrorsBufferThread.h"
#include "timing/ReadoutBuffer.h"
#include "timing/ReadoutProcessor.h"
#include "timing/StoredReadouts.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Stage 1 at 10:00, course A (31, 32, 33) for class H21. Readouts of unknown chips are buffered by
// a silent station readout each.
class ReadoutBuffer : public ::testing::Test
{
protected:
    ReadoutBuffer()
    {
        // The course is made first so the category can run it. Card below punches exactly these
        // three codes, so a competitor of H21 holding the chip finishes normally.
        Category = Competition.AddCategory("H21", Competition.AddCourse("A", { "31", "32", "33" }));
        // With silent read the processor asks nothing: an unknown chip goes straight to the
        // buffer, so BufferUnknown needs no scripted dialog answer.
        Window.Switches.SilentRead = true;
    }

    static std::unique_ptr<TSICardData> Card(int aNumber)
    {
        // Card type 2 punches 10:05, 10:10 and 10:15 and finishes at 10:20, all in seconds of the
        // day: 36300, 36600, 36900 and 37200.
        auto card = MakeCard(2, { { 31, 36300 }, { 32, 36600 }, { 33, 36900 } }, 37200);
        card->CardNumber = QString::number(aNumber);
        return card;
    }
    // Buffers a readout of an unknown chip; returns the buffer row's ID.
    int BufferUnknown(int aNumber)
    {
        // Processing returns false when the readout lands in the buffer. Rows are added one at a
        // time, so the largest ID is this readout's row.
        EXPECT_FALSE(Processor.ProcessSICardReadout(*Card(aNumber), itReadout, nullptr, -1));
        return Competition.Value("select max(ID) from qrvSIReadoutBuffer").toInt();
    }
    int ReadoutOfRow(int aRow)
    {
        // Gives the stored readout a buffer row points to. Tests compare it with the competitor's
        // PunchID1 after a reassign.
        return Competition.Value("select ReadoutID from qrvSIReadoutBuffer where ID = :p0", { aRow }).toInt();
    }
    std::unique_ptr<TFbQuery> Query()
    {
        return CompetitionDatabase->GetFirebirdQueryObject(nullptr, false, true);
    }

    TReadoutCompetition Competition;
    TScriptedReadoutWindow Window;
    TReadoutProcessor Processor { Window };
    int Category = 0;
};

} // namespace

TEST_F(ReadoutBuffer, RowsCardsAndReasons)
{
    const int first = BufferUnknown(1001);
    // Card type 1 has a missing time at control 42, starts at 50 and finishes at 400. Loading it
    // back can then be checked field by field, SINoTime included.
    auto card5 = MakeCard(1, { { 41, 100 }, { 42, SINoTime }, { 43, 300 } }, 400, 50);
    card5->CardNumber = "2002";
    const int readout = SaveCardData(*card5);
    InsertReadoutBufferRow(readout, 1, 24); // a code this program never writes
    // Read right after the first insert and before the stage 2 insert, so second is the stage 1
    // row of this readout.
    const int second = Competition.Value("select max(ID) from qrvSIReadoutBuffer").toInt();
    // The same readout buffered for stage 2. Listing stage 1 must leave it out, and listing stage
    // 2 must show only it.
    InsertReadoutBufferRow(readout, 2, 8);
    // A row whose stored readout is gone is neither listed nor loaded.
    const int orphan = SaveCardData(*Card(3003));
    InsertReadoutBufferRow(orphan, 1, 1);
    const int orphanRow = Competition.Value("select max(ID) from qrvSIReadoutBuffer").toInt();
    // Removes the stored readout behind orphanRow while its buffer row stays.
    Competition.Exec("delete from qrvSICardReadout where ID = :p0", { orphan });

    const auto query = Query();
    // Rows come in ID order with the orphan left out. The row with code 24 still gets the "Course
    // not assigned" reason, the same reason the processor tests see for code 8.
    const std::vector<TReadoutBufferRow> rows = LoadReadoutBufferRows(*query, 1);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].ProblemID, first);
    EXPECT_EQ(rows[0].CardNumber, 1001);
    EXPECT_EQ(rows[0].Reason, "Unknown chip number");
    EXPECT_EQ(rows[1].ProblemID, second);
    EXPECT_EQ(rows[1].ProblemType, 24);
    EXPECT_EQ(rows[1].Reason, "Course not assigned");
    EXPECT_EQ(LoadReadoutBufferRows(*query, 2).size(), 1u);

    int readoutID = -1;
    // Loads the card behind a stage 1 row and reports the readout ID through the out parameter.
    const auto loaded = LoadCardDataFromSIBufferItem(*query, second, 1, &readoutID);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(readoutID, readout);
    EXPECT_EQ(loaded->CardType(), 1);
    EXPECT_EQ(loaded->CardNumber, "2002");
    EXPECT_EQ(loaded->StartTimeSeconds, 50);
    EXPECT_EQ(loaded->FinishTimeSeconds, 400);
    EXPECT_EQ(loaded->CheckTimeSeconds, SINoTime);
    // Punches are indexed from 1. PunchedControl[2] is the second punch, control 42, and its
    // SINoTime comes back unchanged.
    ASSERT_EQ(loaded->NumberOfPunchedControls, 3);
    EXPECT_EQ(loaded->PunchedControl[2], 42);
    EXPECT_EQ(loaded->PunchedSeconds[2], SINoTime);
    EXPECT_EQ(loaded->PunchedControl[3], 43);
    EXPECT_EQ(LoadCardDataFromSIBufferItem(*query, second, 2), nullptr); // another stage's row
    EXPECT_EQ(LoadCardDataFromSIBufferItem(*query, orphanRow, 1), nullptr);
    // The plain ID list does not join the stored readouts, so the orphan row is in it, unlike in
    // the row list above.
    EXPECT_EQ(LoadReadoutBufferIDs(*query, 1), (std::vector<int> { first, second, orphanRow }));

    // Deleting buffer rows keeps the stored readouts.
    const std::vector<int> doomed { first, second };
    // Only the named rows go: the orphan row of stage 1 stays.
    DeleteReadoutBufferRows(doomed);
    EXPECT_EQ(Competition.Count("qrvSIReadoutBuffer", "Stage = 1"), 1);
    // The first buffered readout and the card 2002 readout remain. The orphan's readout was
    // deleted by hand above.
    EXPECT_EQ(Competition.Count("qrvSICardReadout"), 2);
}

TEST_F(ReadoutBuffer, ReassignTakesWhatCanBeUsedAndKeepsTheRest)
{
    const int row1 = BufferUnknown(1001);
    const int row2 = BufferUnknown(2002);
    const int row3 = BufferUnknown(3003);
    // Competitors get chips 1001 and 3003 only after buffering. Chip 2002 stays nobody's, so its
    // row has to stay.
    const int a = Competition.AddCompetitor("A", Category, 1001, 0);
    const int c = Competition.AddCompetitor("C", Category, 3003, 0);
    const int readout3 = ReadoutOfRow(row3);
    // Clears the lines and texts of the buffering so the assertions see only what the reassign
    // produced.
    Window.Lines.clear();
    Window.StatusTexts.clear();

    // Two rows found a competitor and left the buffer, and one stayed.
    const TReassignResult result = Processor.ReassignBufferItems({ row1, row2, row3 });
    EXPECT_EQ(result.Reassigned, 2);
    EXPECT_EQ(result.Stayed, 1);
    EXPECT_EQ(Competition.Count("qrvSIReadoutBuffer"), 1);
    EXPECT_EQ(Competition.Count("qrvSIReadoutBuffer", QStringLiteral("ID = %1").arg(row2)), 1);
    // The buffered readout becomes the competitor's readout of the stage.
    EXPECT_EQ(Competition.Competitor(a, "FinishType1"), Variant(1));
    EXPECT_EQ(Competition.Competitor(c, "FinishType1"), Variant(1));
    EXPECT_EQ(Competition.Competitor(c, "PunchID1"), Variant(readout3));
    // One row that stays is enough to leave this status text after the loop.
    EXPECT_EQ(
        Window.StatusTexts.last(), "Can not use one or more items from buffer. Please fix all errors first.");
    ASSERT_EQ(Window.Lines.size(), 2u); // a readout that stays adds no line
    // Reassigned readouts are tagged as coming from the errors buffer, not from the station.
    EXPECT_EQ(Window.Lines[0].InputType, rlitErrorsBuffer);
    EXPECT_EQ(Window.Lines[1].CompetitorID, c);
    // At least one notice of a buffer change; the count may be higher.
    EXPECT_GE(Window.BufferChanges, 1);
}

TEST_F(ReadoutBuffer, ReassignedReadoutIsTheStagesReadout)
{
    const int row = BufferUnknown(1001);
    const int readout = ReadoutOfRow(row);
    const int a = Competition.AddCompetitor("A", Category, 1001, 0);
    EXPECT_EQ(Processor.ReassignBufferItems({ row }).Reassigned, 1);
    // The competitor's PunchID1 points at the buffered readout itself, not at a copy.
    EXPECT_EQ(Competition.Competitor(a, "PunchID1"), Variant(readout));
    EXPECT_EQ(Competition.Count("qrvSICardReadout"), 1); // reassigning stores nothing new
}

TEST_F(ReadoutBuffer, EachRowInItsOwnTransactionAndADatabaseErrorStopsTheLoop)
{
    const int row1 = BufferUnknown(1001);
    const int row2 = BufferUnknown(2002);
    const int row3 = BufferUnknown(3003);
    const int a = Competition.AddCompetitor("A", Category, 1001, 0);
    const int b = Competition.AddCompetitor("B", Category, 2002, 0);
    const int c = Competition.AddCompetitor("C", Category, 3003, 0);
    // The trigger fails only B's update that sets a finish type. Row 1 goes through, row 2 throws,
    // and row 3 is never reached.
    Competition.Exec("create exception E_TEST_RESULT 'no result for B'");
    Competition.Exec(
        QStringLiteral("create trigger T_TEST_RESULT for qrvCompetitor before update as begin "
                       "if (new.ID = %1 and new.FinishType1 is not null) then exception E_TEST_RESULT; end")
            .arg(b));

    // The Firebird error is not swallowed inside the loop; it leaves ReassignBufferItems.
    EXPECT_THROW(Processor.ReassignBufferItems({ row1, row2, row3 }), EFirebirdError);
    // Row 1's result and its buffer delete were committed together; rows 2 and 3 wait.
    EXPECT_EQ(Competition.Competitor(a, "FinishType1"), Variant(1));
    EXPECT_EQ(Competition.Count("qrvSIReadoutBuffer", QStringLiteral("ID = %1").arg(row1)), 0);
    EXPECT_EQ(
        Competition.Count("qrvSIReadoutBuffer", QStringLiteral("ID in (%1, %2)").arg(row2).arg(row3)), 2);
    EXPECT_TRUE(Competition.Competitor(b, "FinishType1").isNull());
    EXPECT_TRUE(Competition.Competitor(c, "FinishType1").isNull());
    // The exception does not leave the processor busy, so the retry below is accepted.
    EXPECT_FALSE(Processor.IsBusy());

    // Once the cause is gone, the rest goes through.
    Competition.Exec("drop trigger T_TEST_RESULT");
    // Rows 2 and 3 were left untouched by the failed run, so both reassign now.
    EXPECT_EQ(Processor.ReassignBufferItems({ row2, row3 }).Reassigned, 2);
    EXPECT_EQ(Competition.Count("qrvSIReadoutBuffer"), 0);
}

TEST_F(ReadoutBuffer, DeclinedOrCancelledFromTheBuffer)
{
    const int row1 = BufferUnknown(1001);
    const int row2 = BufferUnknown(2002);
    const int a = Competition.AddCompetitor(
        "A", Category, 1001, 0, { { "FinishTime1", 50000 }, { "FinishType1", 1 } });
    Competition.AddCompetitor("B", Category, 2002, 0, { { "FinishTime1", 50000 }, { "FinishType1", 1 } });
    // With silent read off, the questions are asked and answered from the scripted lists in order.
    Window.Switches.SilentRead = false;
    // Row 1: No to overwriting, the dialog gives the chip to A again, and No to the late question:
    // the result stays and the row leaves the buffer. Row 2: No, then the dialog is closed: the
    // readout stays in the buffer.
    Window.OverwriteAnswers = { false, false, false };
    // The dialog answers in order: OK with A for row 1, then Cancel for row 2.
    Window.UnknownChipAnswers = { { TUnknownChipChoice::Ok, a }, { TUnknownChipChoice::Cancel, -1 } };
    const TReassignResult result = Processor.ReassignBufferItems({ row1, row2 });
    EXPECT_EQ(result.Reassigned, 1);
    EXPECT_EQ(result.Kept, 1);
    // Row 1 asks twice, before and after its dialog, and row 2 asks once: three answers used.
    EXPECT_EQ(Window.OverwriteQuestions.size(), 3);
    // A's old finish of 50000 is untouched because every overwrite was declined.
    EXPECT_EQ(Competition.Competitor(a, "FinishTime1"), Variant(50000));
    EXPECT_EQ(Competition.Count("qrvSIReadoutBuffer", QStringLiteral("ID = %1").arg(row1)), 0);
    EXPECT_EQ(Competition.Count("qrvSIReadoutBuffer", QStringLiteral("ID = %1").arg(row2)), 1);
}

TEST(ErrorsBufferThreadRule, ProgressBarOnlyForASlowRecheckAtMostHalfDone)
{
    const struct
    {
        qint64 Elapsed;
        int Index, Count;
        bool Shows;
    } cases[] = { { 150, 0, 10, false }, { 201, 0, 10, true }, { 201, 5, 10, true }, { 201, 6, 10, false },
        { 201, 1, 2, true }, { 201, 2, 5, true }, { 201, 3, 5, false }, { 200, 1, 2, false } };
    for (const auto& c : cases)
        EXPECT_EQ(TErrorsBufferThread::ShowsProgressBar(c.Elapsed, c.Index, c.Count), c.Shows)
            << c.Elapsed << " " << c.Index << "/" << c.Count;
}

TEST_F(ReadoutBuffer, RecheckRewritesTheCodesOnItsOwnThread)
{
    std::vector<int> rows;
    // Thirty rows, each buffered as an unknown chip with code 1.
    for (int chip = 1001; chip <= 1030; ++chip)
        rows.push_back(BufferUnknown(chip));
    // The cause is fixed for half of them: the chips now belong to competitors; one of them lacks a
    // start time.
    for (int chip = 1001; chip <= 1015; ++chip)
        Competition.AddCompetitor("R", Category, chip, chip == 1015 ? Variant::Null() : Variant(0));

    // The object the thread's calls are delivered to. Its lifetime decides whether they arrive, as
    // the next test shows.
    QObject window;
    std::vector<int> progress;
    int bars = 0, fills = 0, finished = 0;
    TErrorsBufferThread::TTarget target;
    target.ShowProgressBar = [&] { ++bars; };
    target.UpdateProgressBar = [&](int aPosition) { progress.push_back(aPosition); };
    target.FillBufferGrid = [&] { ++fills; };
    target.Finished = [&] { ++finished; };

    // The GUI thread keeps running meanwhile.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    // A 1 ms timer that only counts ticks. A positive count after the wait shows the event loop
    // kept running while the re-check ran.
    timer.start(1);
    // The handle is kept to the end of the test. The running flag is already true when Start
    // returns.
    const auto thread = TErrorsBufferThread::Start(*CompetitionDatabase, 1, &window, target);
    EXPECT_TRUE(IsErrorsBufferThreadRunning());
    // qWaitFor spins the event loop, which is how the thread's calls reach these lambdas.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished == 1; }, 20000));
    EXPECT_FALSE(IsErrorsBufferThreadRunning());
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(fills, 1);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 100);
    // Positions only ever rise, and the last one is 100.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(Competition.Count("qrvSIReadoutBuffer", "ProblemType = 0"), 14);
    EXPECT_EQ(Competition.Count("qrvSIReadoutBuffer", "ProblemType = 2"), 1);
    EXPECT_EQ(Competition.Count("qrvSIReadoutBuffer", "ProblemType = 1"), 15);
    // At most one bar. Whether it shows at all depends on how long the re-check takes.
    EXPECT_LE(bars, 1);
}

TEST_F(ReadoutBuffer, RecheckOfTwoRowsShowsNoBarAndCallsNothingOnAWindowThatIsGone)
{
    BufferUnknown(1001);
    BufferUnknown(1002);
    {
        // Connections for the thread, made before it starts: the re-check itself is quick.
        TPooledQuery one(*CompetitionDatabase, false);
        TPooledQuery two(*CompetitionDatabase, true);
    }
    QObject window;
    int bars = 0, finished = 0;
    TErrorsBufferThread::TTarget target;
    target.ShowProgressBar = [&] { ++bars; };
    target.Finished = [&] { ++finished; };
    QElapsedTimer elapsed;
    elapsed.start();
    const auto thread = TErrorsBufferThread::Start(*CompetitionDatabase, 1, &window, target);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished == 1; }, 20000));
    // The bar rule is checked only when the run really ended before ShowProgressAfterMs, so a slow
    // machine skips the assertion instead of failing it.
    if (elapsed.elapsed() < TErrorsBufferThread::ShowProgressAfterMs)
        EXPECT_EQ(bars, 0);

    // A window closed before the thread's calls arrive hears nothing.
    auto gone = std::make_unique<QObject>();
    int calls = 0;
    TErrorsBufferThread::TTarget counting;
    counting.FillBufferGrid = [&] { ++calls; };
    counting.Finished = [&] { ++calls; };
    const auto second = TErrorsBufferThread::Start(*CompetitionDatabase, 1, gone.get(), counting);
    // The receiver is destroyed right after Start, before any queued call can be delivered.
    gone.reset();
    ASSERT_TRUE(QTest::qWaitFor([] { return !IsErrorsBufferThreadRunning(); }, 20000));
    // A short extra wait lets any call already posted reach the event loop before the count is
    // checked.
    QTest::qWait(50);
    EXPECT_EQ(calls, 0);
}
