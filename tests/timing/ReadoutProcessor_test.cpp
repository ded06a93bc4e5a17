/*
 * Tests TReadoutProcessor's handling of card readouts, from ProcessSICardReadout and ReceiveCard
 * down to the competitor's stage 1 columns, the errors buffer and the lines shown in the window.
 * Each test scripts TScriptedReadoutWindow's answers and switches, covering overwrite, unknown
 * chip and unsynchronised control questions. It processes cards built by Card or MakeCard, then
 * reads the competitor row, qrvSICardReadout and qrvSIReadoutBuffer through TReadoutCompetition.
 * Later tests cover the order of work. A readout is stored and acknowledged before it is
 * processed. Readouts that arrive during a question or while the processor is held wait in a
 * queue. A database error undoes everything but the stored readout. No competitor row stays locked
 * while a question is open.
 */
#include "core/base/Globals.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/fb/FbQuery.h"
#include "support/CardBuilder.h"
#include "support/OtherStation.h"
#include "support/ReadoutCompetition.h"
#include "support/ScriptedReadoutWindow.h"
#include "timing/FinishTimesCompetitors.h"
#include "timing/ReadoutProblems.h"
#include "timing/ReadoutProcessor.h"

#include <QTest>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Stage 1 starts at 10:00. Course A: 31, 32, 33; class H21 runs it.
class ReadoutProcessing : public ::testing::Test
{
protected:
    ReadoutProcessing()
    {
        Course = Competition.AddCourse("A", { "31", "32", "33" });
        Category = Competition.AddCategory("H21", Course);
        // Makes the processor ask for result sheets, which the window records in ResultSheets.
        Window.Switches.PrintFromChipReadout = true;
        Processor.SetStage(1);
    }
    // The unsync test turns CheckForUnsyncControls off through CurrentSettings(), so program
    // settings are cleared after each test.
    ~ReadoutProcessing() override { SetProgramSettings(nullptr); }

    // A card 6 that ran the course from 10:05 and finished at aFinish.
    static std::unique_ptr<TSICardData> Card(int aNumber, int aFinish = 37200,
        std::initializer_list<std::pair<int, int>> aPunches = { { 31, 36300 }, { 32, 36600 }, { 33, 36900 } })
    {
        // Card type 2. The default punches are 10:05, 10:10 and 10:15, and tests pass their own
        // punches to skip or shift a control.
        auto card = MakeCard(2, aPunches, aFinish);
        card->CardNumber = QString::number(aNumber);
        return card;
    }
    bool Process(const TSICardData& aCard, TInputTypeEnum aInputType = itReadout)
    {
        return Processor.ProcessSICardReadout(aCard, aInputType, nullptr, -1);
    }
    int Buffered(const QString& aWhere = {}) { return Competition.Count("qrvSIReadoutBuffer", aWhere); }
    Variant Result(int aID, const char* aColumn) { return Competition.Competitor(aID, aColumn); }

    TReadoutCompetition Competition;
    TScriptedReadoutWindow Window;
    TReadoutProcessor Processor { Window };
    int Course = 0;
    int Category = 0;
};

} // namespace

TEST_F(ReadoutProcessing, CardBecomesTheResultWithItsLine)
{
    const int id = Competition.AddCompetitor(
        "Novak", Category, 1001, 0, { { "FirstName", "Jan" }, { "StartNumber", 7 } });
    // True: the readout became a result and was not buffered.
    ASSERT_TRUE(Process(*Card(1001)));

    const int readout = Competition.Value("select max(ID) from qrvSICardReadout").toInt();
    EXPECT_EQ(Result(id, "FinishType1"), Variant(1));
    // A 37200 s finish minus the 36000 s stage start is 1200 s, stored in hundredths as 120000.
    // The start is 0, so the competition time is the same.
    EXPECT_EQ(Result(id, "FinishTime1"), Variant(120000));
    EXPECT_EQ(Result(id, "CompetitionTime1"), Variant(120000));
    // PunchID1 links the result to the readout just stored.
    EXPECT_EQ(Result(id, "PunchID1"), Variant(readout));
    EXPECT_EQ(Result(id, "ResultIsRemote1"), Variant(0));
    EXPECT_EQ(Buffered(), 0);

    ASSERT_EQ(Window.Lines.size(), 1u);
    const TReadoutLine& line = Window.Lines[0];
    EXPECT_EQ(line.CompetitorID, id);
    EXPECT_EQ(line.InputType, rlitStation);
    // A null status means there is nothing to note on the line.
    EXPECT_TRUE(line.Status.isNull());
    // Surname first, then first name.
    EXPECT_EQ(line.Name, "Novak Jan");
    EXPECT_EQ(line.StartNumber, Variant(7));
    EXPECT_EQ(line.ClassName, "H21");
    EXPECT_EQ(line.ChipNumber, "1001");
    EXPECT_EQ(line.ReadoutID, readout);
    EXPECT_EQ(line.StartTime, "10:00:00");
    EXPECT_EQ(line.FinishTime, "10:20:00");
    EXPECT_EQ(line.TotalTime, "20:00");
    // The input time is shown on two lines.
    EXPECT_EQ(line.InputTime.count("\r\n"), 1);
    EXPECT_TRUE(Window.ScrolledTo[0]);
    EXPECT_EQ(Window.ChangedCompetitors, std::vector<int> { id });
    EXPECT_EQ(Window.ResultSheets, std::vector<int> { id });
    // An ordinary result makes no beep.
    EXPECT_EQ(Window.Beeps, 0);
    EXPECT_TRUE(Window.OverwriteQuestions.isEmpty());

    // The window reloads the one row that changed.
    Competition.AddCompetitor("Other", Category, 1002, 0);
    const auto query = CompetitionDatabase->GetFirebirdQueryObject(nullptr, true, true);
    // With a competitor ID the query returns only that row, even though Other is in stage 1 too.
    PrepareFinishTimesCompetitorsQuery(*query, 1, id);
    query->Open();
    ASSERT_FALSE(query->Eof());
    EXPECT_EQ(query->FieldByName("CompetitorID").AsInteger(), id);
    EXPECT_EQ(query->FieldByName("TotalTime").AsInteger(), 120000);
    EXPECT_EQ(query->FieldByName("FinishType1").AsInteger(), 1);
    EXPECT_EQ(query->FieldByName("ChipNumber1").AsInteger(), 1001);
    query->Next();
    EXPECT_TRUE(query->Eof());
    // Without an ID, every competitor of stage 1 is returned: two rows.
    PrepareFinishTimesCompetitorsQuery(*query, 1);
    int rows = 0;
    for (query->Open(); !query->Eof(); query->Next())
        ++rows;
    EXPECT_EQ(rows, 2);
}

TEST_F(ReadoutProcessing, SilentReadOverwritesAndBuffersUnknownChips)
{
    Window.Switches.SilentRead = true;
    const int id = Competition.AddCompetitor(
        "Had", Category, 1001, 0, { { "FinishTime1", 50000 }, { "FinishType1", 3 } });
    // An earlier finish type of 3 is overwritten without a question under silent read.
    EXPECT_TRUE(Process(*Card(1001)));
    EXPECT_EQ(Result(id, "FinishType1"), Variant(1));

    // False: the unknown chip went to the buffer.
    EXPECT_FALSE(Process(*Card(4242)));
    const int readout = Competition.Value("select max(ID) from qrvSICardReadout").toInt();
    // The row points at the readout just stored, for stage 1, with code 1.
    EXPECT_EQ(Buffered(QStringLiteral("ReadoutID = %1 and Stage = 1 and ProblemType = 1").arg(readout)), 1);
    EXPECT_TRUE(Window.OverwriteQuestions.isEmpty());
    EXPECT_TRUE(Window.UnknownChipRequests.empty());
    ASSERT_EQ(Window.Lines.size(), 2u);
    const TReadoutLine& line = Window.Lines[1];
    EXPECT_EQ(line.Status, Variant(int(rlsBuffered)));
    EXPECT_EQ(line.InputType, rlitStation);
    EXPECT_EQ(line.CompetitorID, -1);
    EXPECT_EQ(line.Name, "Unknown chip number");
    EXPECT_EQ(line.ChipNumber, "4242");
    EXPECT_EQ(Window.StatusTexts.last(), "Problem with SI card. SI card was added to errors buffer.");
    EXPECT_EQ(Window.BufferChanges, 1);
    // One beep, for the buffered readout; the result before it did not beep.
    EXPECT_EQ(Window.Beeps, 1);
}

TEST_F(ReadoutProcessing, DeclinedOverwriteThenTheUnknownChipDialog)
{
    const TReadoutCompetition::TColumns result { { "FinishTime1", 50000 }, { "CompetitionTime1", 50000 },
        { "FinishType1", 1 } };
    const int owner = Competition.AddCompetitor("Owner", Category, 1001, 0, result);
    const int other = Competition.AddCompetitor("Other", Category, 2002, 0);

    // No, then the dialog closed: nothing is written, the readout stays stored and is not buffered.
    Window.OverwriteAnswers = { false };
    Window.UnknownChipAnswers = { { TUnknownChipChoice::Cancel, -1 } };
    // True even though nothing was written. Only a buffered readout returns false, as the next
    // case shows; a cancelled dialog does not.
    EXPECT_TRUE(Process(*Card(1001)));
    EXPECT_EQ(Window.OverwriteQuestions,
        QStringList {
            "Finish data for this competitor has already been input. Do you want to overwrite it?" });
    ASSERT_EQ(Window.UnknownChipRequests.size(), 1u);
    EXPECT_FALSE(Window.UnknownChipRequests[0].Duplicated);
    // The dialog is given the chip that was refused, as a number.
    EXPECT_EQ(Window.UnknownChipRequests[0].CardNumber, 1001);
    EXPECT_EQ(Result(owner, "FinishTime1"), Variant(50000));
    EXPECT_EQ(Competition.Count("qrvSICardReadout"), 1);
    EXPECT_EQ(Buffered(), 0);
    EXPECT_TRUE(Window.Lines.empty());

    // No, then "Save to errors buffer".
    Window.OverwriteAnswers = { false };
    Window.UnknownChipAnswers = { { TUnknownChipChoice::SaveToBuffer, -1 } };
    // Save to buffer: the call returns false and a row appears, while Owner's result stays.
    EXPECT_FALSE(Process(*Card(1001)));
    EXPECT_EQ(Buffered(), 1);
    EXPECT_EQ(Result(owner, "FinishTime1"), Variant(50000));

    // No, then OK on another competitor: the readout is that competitor's, who now has the chip too.
    Window.OverwriteAnswers = { false };
    Window.UnknownChipAnswers = { { TUnknownChipChoice::Ok, other } };
    EXPECT_TRUE(Process(*Card(1001)));
    EXPECT_EQ(Result(other, "FinishTime1"), Variant(120000));
    // OK on Other writes chip 1001 to Other, while Owner's earlier result stays.
    EXPECT_EQ(Result(other, "ChipNumber1"), Variant(1001));
    EXPECT_EQ(Result(owner, "FinishTime1"), Variant(50000));
    EXPECT_EQ(Window.Lines.back().CompetitorID, other);
    // One stored readout per processed card, whatever became of it.
    EXPECT_EQ(Competition.Count("qrvSICardReadout"), 3);
}

TEST_F(ReadoutProcessing, ExistingResultAskedLateAndRemoteResultsOverwrittenUnasked)
{
    // A station readout over a remote result: no question.
    const int remote = Competition.AddCompetitor("Remote", Category, 1001, 0,
        { { "FinishTime1", 50000 }, { "FinishType1", 1 }, { "ResultIsRemote1", 1 } });
    EXPECT_TRUE(Process(*Card(1001)));
    EXPECT_TRUE(Window.OverwriteQuestions.isEmpty());
    EXPECT_EQ(Result(remote, "FinishTime1"), Variant(120000));
    // The station readout resets the remote flag to 0.
    EXPECT_EQ(Result(remote, "ResultIsRemote1"), Variant(0));

    // A remote readout is written with its flag; the station readout's result is not remote, so a
    // second remote readout asks, and No leaves it.
    const int local = Competition.AddCompetitor(
        "Local", Category, 3003, 0, { { "FinishTime1", 50000 }, { "FinishType1", 1 } });
    Window.OverwriteAnswers = { false };
    Window.UnknownChipAnswers = { { TUnknownChipChoice::Cancel, -1 } };
    // Declined, then the dialog was cancelled: Local's result stays as it was.
    EXPECT_TRUE(Process(*Card(3003), itRemote));
    EXPECT_EQ(Result(local, "FinishTime1"), Variant(50000));
    Window.OverwriteAnswers = { true };
    // Yes: the result is written with ResultIsRemote1 set to 1.
    EXPECT_TRUE(Process(*Card(3003), itRemote));
    EXPECT_EQ(Result(local, "ResultIsRemote1"), Variant(1));
    EXPECT_EQ(Window.Lines.back().InputType, rlitRemote);
    // Remote readouts get no result sheet unless their toggle is down.
    EXPECT_EQ(Window.ResultSheets, std::vector<int> { remote });
}

TEST_F(ReadoutProcessing, NoFinishPunchIsDidNotFinish)
{
    const int id = Competition.AddCompetitor("Dnf", Category, 1001, 0, { { "FirstName", "Eva" } });
    // SINoTime as the finish: there is no finish punch.
    EXPECT_TRUE(Process(*Card(1001, SINoTime)));
    // Finish type 3, with both times left null.
    EXPECT_EQ(Result(id, "FinishType1"), Variant(3));
    EXPECT_TRUE(Result(id, "FinishTime1").isNull());
    EXPECT_TRUE(Result(id, "CompetitionTime1").isNull());
    const TReadoutLine& line = Window.Lines.back();
    EXPECT_EQ(TScriptedReadoutWindow::NameLines(line),
        (QStringList { "Dnf Eva", "Missing 'Finish' control punch." }));
    EXPECT_EQ(line.Status, Variant(int(rlsNotes)));
    // The total shows "dnf", and the finish time is empty.
    EXPECT_EQ(line.TotalTime, "dnf");
    EXPECT_EQ(line.FinishTime, "");
}

TEST_F(ReadoutProcessing, NotesInOrderWithTheChipLinkLast)
{
    const int id = Competition.AddCompetitor("Novak", Category, 1001, 0,
        { { "FirstName", "Jan" }, { "FinishTime1", 90000 }, { "FinishType1", 1 }, { "IsVacant", 1 },
            { "ChipRented", 1 }, { "ChipReturned", 0 } });
    Window.OverwriteAnswers = { true };
    // Control 32 is skipped.
    EXPECT_TRUE(Process(*Card(1001, 37200, { { 31, 36300 }, { 33, 36900 } })));
    // Finish type 5, shown as "mp" in the total.
    EXPECT_EQ(Result(id, "FinishType1"), Variant(5));
    const TReadoutLine& line = Window.Lines.back();
    // The previous finish of 90000 hundredths is 900 s after the 10:00 start, so 10:15:00. The
    // chip-rented note stays last, after the other notes.
    EXPECT_EQ(TScriptedReadoutWindow::NameLines(line),
        (QStringList { "Novak Jan", "Missing controls:32", "Previous finish time: 10:15:00",
            "Previous finish type: Normal", "Competitor is marked as Vacant. Please fix it.",
            "[L]*** Chip is rented and NOT returned***[/L]" }));
    EXPECT_EQ(line.TotalTime, "mp");
    EXPECT_EQ(Window.OverwriteQuestions.size(), 1);
}

TEST_F(ReadoutProcessing, StartControlSetsTheStartAndIsUndoneWhenBuffered)
{
    // First start 13:00; a card 5 (12-hour clock) punched the start at 01:00 and ran 15 minutes.
    Competition.Exec("update qrvCompetition set FirstStart1 = 46800, Set_UsingStartControl = 1");
    const int id = Competition.AddCompetitor("NoStart", Category, 1001, Variant::Null());
    // Card type 1: start punch at 3600, punches up to 4400 and finish at 4500, so a 900 s run.
    auto card = MakeCard(1, { { 31, 3900 }, { 32, 4200 }, { 33, 4400 } }, 4500, 3600);
    card->CardNumber = "1001";
    EXPECT_TRUE(Process(*card));
    // 3600 s plus twelve hours is 46800 s, the first start, so the start written is 0. The 4500 s
    // finish gives 900 s, stored as 90000.
    EXPECT_EQ(Result(id, "StartTime1"), Variant(0));
    EXPECT_EQ(Result(id, "CompetitionTime1"), Variant(90000));
    EXPECT_EQ(TScriptedReadoutWindow::NameLines(Window.Lines.back()).last(),
        "Start time set according to start control: 00:00:00");

    // A competitor without a course: the start the control set is rolled back with the rest.
    const int noCourse
        = Competition.AddCompetitor("NoCourse", Competition.AddCategory("X", 0), 2002, Variant::Null());
    card->CardNumber = "2002";
    // Category X has course 0, so the readout is buffered with code 8 and the start written by the
    // control is undone.
    EXPECT_FALSE(Process(*card));
    EXPECT_TRUE(Result(noCourse, "StartTime1").isNull());
    EXPECT_EQ(Buffered("ProblemType = 8"), 1);
    // The name cell carries the buffer reason on its second line.
    EXPECT_EQ(Window.Lines.back().Name, "NoCourse Ana\r\nCourse not assigned");

    // An unknown chip given to a competitor who has a result: the start control writes the start,
    // the late question is declined, and no start is left behind.
    const int had = Competition.AddCompetitor(
        "Had", Category, Variant::Null(), 50000, { { "FinishTime1", 60000 }, { "FinishType1", 1 } });
    card->CardNumber = "3003";
    Window.UnknownChipAnswers = { { TUnknownChipChoice::Ok, had } };
    Window.OverwriteAnswers = { false };
    // After the chip is given, the overwrite question comes and is declined.
    EXPECT_TRUE(Process(*card));
    EXPECT_EQ(Window.OverwriteQuestions.size(), 1);
    // The start stays at 50000 although the start control would have set 0.
    EXPECT_EQ(Result(had, "StartTime1"), Variant(50000));
    EXPECT_EQ(Result(had, "FinishTime1"), Variant(60000));
}

TEST_F(ReadoutProcessing, InputTypesOfTheLines)
{
    Competition.Exec("update qrvCompetition set Set_AutoCreateCompetitors = 1");
    const int station = Competition.AddCompetitor("Station", Category, 1001, 0);
    const int remote = Competition.AddCompetitor("Remote", Category, 3003, 0);
    Window.Switches.SilentRead = true;

    EXPECT_TRUE(Process(*Card(1001)));
    EXPECT_TRUE(Process(*Card(3003), itRemote));
    // Auto-create is on and nobody holds 5005, so a competitor is created and the call returns
    // true.
    EXPECT_TRUE(Process(*Card(5005))); // a competitor is created for the chip
    // A readout reassigned from the buffer.
    const int late = Competition.AddCompetitor("Late", Category, Variant::Null(), 0);
    Competition.Exec("update qrvCompetition set Set_AutoCreateCompetitors = 0");
    // With auto-create off, chip 6006 goes to the buffer.
    EXPECT_FALSE(Process(*Card(6006)));
    // Late gets the chip by a direct update, so the reassign finds Late.
    Competition.Exec("update qrvCompetitor set ChipNumber1 = 6006 where ID = :p0", { late });
    const int row = Competition.Value("select max(ID) from qrvSIReadoutBuffer").toInt();
    EXPECT_EQ(Processor.ReassignBufferItems({ row }).Reassigned, 1);

    std::vector<std::pair<int, int>> lines;
    // Buffered lines are skipped, so only the four result lines are compared by competitor and
    // input type.
    for (const TReadoutLine& line : Window.Lines)
        if (!line.Status.isNull() && line.Status.toInt() == rlsBuffered)
            continue;
        else
            lines.push_back({ line.CompetitorID, line.InputType });
    const int created = Competition.Value("select ID from qrvCompetitor where ChipNumber1 = 5005").toInt();
    EXPECT_EQ(lines,
        (std::vector<std::pair<int, int>> { { station, rlitStation }, { remote, rlitRemote },
            { created, rlitAutoCreated }, { late, rlitErrorsBuffer } }));
}

TEST_F(ReadoutProcessing, DuplicatedChipAsksForTheCompetitor)
{
    const int first = Competition.AddCompetitor("First", Category, 1001, 0);
    const int second = Competition.AddCompetitor("Second", Category, 1001, 0);
    Window.UnknownChipAnswers = { { TUnknownChipChoice::Ok, second } };
    EXPECT_TRUE(Process(*Card(1001)));
    ASSERT_EQ(Window.UnknownChipRequests.size(), 1u);
    // The dialog is told the chip is held more than once.
    EXPECT_TRUE(Window.UnknownChipRequests[0].Duplicated);
    EXPECT_EQ(Result(second, "FinishType1"), Variant(1));
    // Only the chosen competitor gets the result.
    EXPECT_TRUE(Result(first, "FinishType1").isNull());
    EXPECT_EQ(Window.Beeps, 1);

    // "Save to errors buffer" keeps the code of the chip.
    Window.UnknownChipAnswers = { { TUnknownChipChoice::SaveToBuffer, -1 } };
    EXPECT_FALSE(Process(*Card(1001)));
    // A duplicated chip is buffered with code 32, not 1.
    EXPECT_EQ(Buffered("ProblemType = 32"), 1);
}

TEST_F(ReadoutProcessing, UnknownChipGivenToACompetitor)
{
    const int id = Competition.AddCompetitor("Forgot", Category, Variant::Null(), 0);
    Window.UnknownChipAnswers = { { TUnknownChipChoice::Ok, id } };
    EXPECT_TRUE(Process(*Card(7007)));
    // The chip is written to the chosen competitor for stage 1.
    EXPECT_EQ(Result(id, "ChipNumber1"), Variant(7007));
    EXPECT_EQ(Result(id, "FinishType1"), Variant(1));
}

TEST_F(ReadoutProcessing, UnsynchronisedControlCountsForTheLaterLegs)
{
    // Control 32's clock runs four hours ahead: its leg looks like 4 hours, and because of it the
    // leg to 33 would look like 8 hours more.
    const int id = Competition.AddCompetitor("Unsync", Category, 1001, 0);
    // Control 32's punch is 14400 s late.
    const auto card = Card(1001, 37200, { { 31, 36300 }, { 32, 36600 + 4 * 3600 }, { 33, 36900 } });
    // The first flag of the answer marks 32 as unsynchronised, which adds a row to
    // qrvUnsyncControl.
    Window.UnsyncAnswers = { { true, false } };
    EXPECT_TRUE(Process(*card));
    EXPECT_EQ(Window.UnsyncQuestions, std::vector<int> { 32 });
    EXPECT_EQ(Competition.Count("qrvUnsyncControl", "Stage = 1 and ControlCode = 32"), 1);
    // Still 120000: the competition time depends only on start and finish.
    EXPECT_EQ(Result(id, "CompetitionTime1"), Variant(120000));

    // Without marking, every long leg is asked about; "Don't ask again" holds for the rest of the run.
    Competition.Exec("delete from qrvUnsyncControl");
    Window.UnsyncQuestions.clear();
    // The second answer's second flag is "Don't ask again".
    Window.UnsyncAnswers = { { false, false }, { false, true } };
    EXPECT_TRUE(Process(*card));
    EXPECT_EQ(Window.UnsyncQuestions, (std::vector<int> { 32, 33 }));
    // That answer turns off the global check.
    EXPECT_FALSE(CurrentSettings()->CheckForUnsyncControls);
    // The third pass asks nothing.
    EXPECT_TRUE(Process(*card));
    EXPECT_EQ(Window.UnsyncQuestions.size(), 2u);
}

TEST_F(ReadoutProcessing, RemoteReadoutArrivingDuringAQuestionWaitsForIt)
{
    const int owner = Competition.AddCompetitor(
        "Owner", Category, 1001, 0, { { "FinishTime1", 50000 }, { "FinishType1", 1 } });
    const int remote = Competition.AddCompetitor("Remote", Category, 3003, 0);
    std::vector<int> order;
    Window.WhileAsking = [&] {
        // The remote readout is stored at once and waits.
        Processor.ReceiveCard(*Card(3003), itRemote);
        EXPECT_EQ(Processor.QueuedReadouts(), 1);
        // The remote readout is stored at once: two readouts are stored now.
        EXPECT_EQ(Competition.Count("qrvSICardReadout"), 2);
        EXPECT_TRUE(Result(remote, "FinishType1").isNull());
        order.push_back(0);
    };
    Window.OverwriteAnswers = { true };
    // The acknowledgement runs before the question (-1 before 0): the card is stored and
    // acknowledged first.
    Processor.ReceiveCard(*Card(1001), itReadout, [&] { order.push_back(-1); });
    EXPECT_EQ(order, (std::vector<int> { -1, 0 }));
    // By the time ReceiveCard returns, the queued remote readout has been processed as well.
    EXPECT_EQ(Processor.QueuedReadouts(), 0);
    EXPECT_EQ(Result(owner, "FinishTime1"), Variant(120000));
    EXPECT_EQ(Result(remote, "FinishType1"), Variant(1));
    ASSERT_EQ(Window.Lines.size(), 2u);
    EXPECT_EQ(Window.Lines[0].CompetitorID, owner);
    EXPECT_EQ(Window.Lines[1].CompetitorID, remote);
}

TEST_F(ReadoutProcessing, HeldProcessorStoresAndWaits)
{
    const int a = Competition.AddCompetitor("A", Category, 1001, 0);
    const int b = Competition.AddCompetitor("B", Category, 2002, 0);
    Processor.Hold();
    int acks = 0;
    Processor.ReceiveCard(*Card(1001), itReadout, [&] { ++acks; });
    Processor.ReceiveCard(*Card(2002), itReadout, [&] { ++acks; });
    // Both cards are acknowledged at once while the processor is held.
    EXPECT_EQ(acks, 2);
    EXPECT_EQ(Competition.Count("qrvSICardReadout"), 2);
    EXPECT_EQ(Processor.QueuedReadouts(), 2);
    EXPECT_TRUE(Result(a, "FinishType1").isNull());
    // A reassign waits too.
    EXPECT_EQ(Processor.ReassignBufferItems({ 1 }).Reassigned, 0);

    Processor.Release();
    // Release works through the queue later, so the wait spins the event loop until it is empty.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Processor.QueuedReadouts() == 0; }, 5000));
    EXPECT_EQ(Result(a, "FinishType1"), Variant(1));
    EXPECT_EQ(Result(b, "FinishType1"), Variant(1));
    ASSERT_EQ(Window.Lines.size(), 2u);
    EXPECT_EQ(Window.Lines[0].CompetitorID, a);
    // Processed in order of arrival.
    EXPECT_EQ(Window.Lines[1].CompetitorID, b);
}

TEST_F(ReadoutProcessing, DatabaseErrorKeepsTheStoredReadoutAndUndoesTheRest)
{
    Competition.Exec("update qrvCompetition set Set_UsingStartControl = 1");
    Competition.Exec("create exception E_TEST_RESULT 'no results today'");
    Competition.Exec("create trigger T_TEST_RESULT for qrvCompetitor before update as begin "
                     "if (new.FinishType1 = 1) then exception E_TEST_RESULT; end");
    const int id = Competition.AddCompetitor("Fails", Category, 1001, 500);
    auto card = Card(1001);
    // A start punch 60 s after 10:00. With the start control on, it would change the start from
    // 500.
    card->StartTimeSeconds = 36060;

    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_THROW(Process(*card), EFirebirdError);
    // Both attempts kept their stored readout, because storing is committed before processing.
    EXPECT_EQ(Competition.Count("qrvSICardReadout"), 2);
    EXPECT_EQ(Result(id, "StartTime1"), Variant(500)); // the start control's write went too
    EXPECT_TRUE(Result(id, "FinishType1").isNull());
    // Every store and every readout gave its pooled query back: one served them all.
    EXPECT_EQ(CompetitionDatabase->PoolSize(), 1);

    // A failure of a readout that waited is reported by the processor.
    QStringList failures;
    QObject::connect(&Processor, &TReadoutProcessor::OnCardFailed,
        [&](const QString& aCard, const QString& aMessage) { failures << aCard + ": " + aMessage; });
    // Held and then released, the card is processed from the queue. Its failure arrives as
    // OnCardFailed with the card number and the message.
    Processor.Hold();
    Processor.ReceiveCard(*card, itReadout);
    Processor.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !failures.isEmpty(); }, 5000));
    EXPECT_TRUE(failures[0].startsWith("1001: ")) << failures[0].toStdString();
    EXPECT_TRUE(failures[0].contains("no results today"));
}

TEST_F(ReadoutProcessing, CompetitorSavedAtAnotherStationMeanwhileStillGetsTheResult)
{
    const int id = Competition.AddCompetitor("Novak", Category, 1001, 0);

    // Another station saves this competitor: its write is in when the desk comes to write the
    // result, and it commits while the desk waits for the row.
    std::promise<void> written;
    std::future<void> writtenFuture = written.get_future();
    std::string otherFailure;
    // The other station uses its own thread and connection. It updates the row, signals, keeps the
    // update uncommitted for 500 ms, then commits.
    std::thread other([&] {
        try {
            TOtherStation station(Competition.Database().FileName());
            station.SaveFirstName(id, QStringLiteral("Saved"));
            written.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            station.Commit();
        } catch (const std::exception& e) {
            otherFailure = e.what();
            written.set_value();
        }
    });
    // Processing starts only once the other write is in.
    writtenFuture.wait();
    bool processed = false;
    std::string failure;
    try {
        // Must wait for the row and then succeed, not throw.
        processed = Process(*Card(1001));
    } catch (const std::exception& e) {
        failure = e.what();
    }
    other.join();
    ASSERT_TRUE(otherFailure.empty()) << otherFailure;
    EXPECT_TRUE(failure.empty()) << failure;
    EXPECT_TRUE(processed);

    // Both saves are kept, the card's line is shown once.
    EXPECT_EQ(Result(id, "FirstName"), Variant("Saved"));
    EXPECT_EQ(Result(id, "FinishType1"), Variant(1));
    EXPECT_EQ(Result(id, "CompetitionTime1"), Variant(120000));
    EXPECT_EQ(Competition.Count("qrvSICardReadout"), 1);
    EXPECT_EQ(Window.Lines.size(), 1u);
    EXPECT_EQ(Window.ResultSheets, std::vector<int> { id });
    // Every pooled query was given back.
    EXPECT_EQ(CompetitionDatabase->PoolSize(), 1);
}

// The start control has a start to write and the competitor already has a result: the question
// comes before anything of it is written, so another station saves the competitor meanwhile without
// waiting, and after Yes the desk writes the start and the result on top of that save.
TEST_F(ReadoutProcessing, NoRowIsHeldWhileTheOverwriteQuestionIsOpen)
{
    // First start 13:00; a card 5 punched the start at 01:00 (12-hour clock) and ran 15 minutes.
    Competition.Exec("update qrvCompetition set FirstStart1 = 46800, Set_UsingStartControl = 1");
    const int had = Competition.AddCompetitor(
        "Had", Category, Variant::Null(), 0, { { "FinishTime1", 60000 }, { "FinishType1", 1 } });
    auto card = MakeCard(1, { { 31, 3900 }, { 32, 4200 }, { 33, 4400 } }, 4500, 3600);
    card->CardNumber = "3003";

    std::string otherFailure;
    bool savedWhileAsked = false;
    // Runs on this thread with a connection of its own. If the desk still held Had's row, this
    // save could not go through and otherFailure would be set.
    const auto saveAtAnotherStation = [&] {
        try {
            TOtherStation station(Competition.Database().FileName(), 0);
            station.SaveFirstName(had, QStringLiteral("Saved"));
            station.Commit();
            savedWhileAsked = true;
        } catch (const std::exception& e) {
            otherFailure = e.what();
        }
    };
    // The chip is nobody's: the organiser gives it to the competitor, then is asked whether to
    // overwrite; the other station saves while that question is open.
    Window.UnknownChipAnswers = { { TUnknownChipChoice::Ok, had } };
    // The first question is the unknown-chip dialog. The hook only installs the save for the next
    // question, the overwrite one.
    Window.WhileAsking = [&] { Window.WhileAsking = saveAtAnotherStation; };
    Window.OverwriteAnswers = { true };
    EXPECT_TRUE(Process(*card));
    EXPECT_EQ(Window.UnknownChipRequests.size(), 1u);
    // No unsync questions were asked.
    EXPECT_TRUE(Window.UnsyncQuestions.empty());
    EXPECT_EQ(Window.OverwriteQuestions.size(), 1);
    EXPECT_TRUE(otherFailure.empty()) << otherFailure;
    EXPECT_TRUE(savedWhileAsked);

    EXPECT_EQ(Result(had, "FirstName"), Variant("Saved"));
    // The start and result were written after the question, on top of the other save, and the
    // saved first name is kept.
    EXPECT_EQ(Result(had, "StartTime1"), Variant(0));
    EXPECT_EQ(Result(had, "CompetitionTime1"), Variant(90000));
    EXPECT_EQ(Result(had, "ChipNumber1"), Variant(3003));
    ASSERT_EQ(Window.Lines.size(), 1u);
    const QStringList name = TScriptedReadoutWindow::NameLines(Window.Lines[0]);
    // The line is built after the save, so it shows the new first name.
    EXPECT_EQ(name.first(), "Had Saved");
    EXPECT_EQ(name.last(), "Start time set according to start control: 00:00:00");
    EXPECT_EQ(CompetitionDatabase->PoolSize(), 1);
}

TEST_F(ReadoutProcessing, ForeignCardNumbersAreRefusedBeforeAnythingIsStored)
{
    Competition.AddCompetitor("Novak", Category, 1001, 0);
    // A leading space, trailing text, a sign and an empty string are all refused.
    for (const char* number : { " 1001", "1001 or 1=1", "+1001", "" }) {
        auto card = Card(1001);
        card->CardNumber = number;
        bool acknowledged = false;
        EXPECT_THROW(
            Processor.ReceiveCard(*card, itRemote, [&] { acknowledged = true; }), std::invalid_argument)
            << number;
        // A refused card is not acknowledged either.
        EXPECT_FALSE(acknowledged);
    }
    // Nothing was stored, and no line was shown.
    EXPECT_EQ(Competition.Count("qrvSICardReadout"), 0);
    EXPECT_TRUE(Window.Lines.empty());
}
