// A card from the simulated station through the reader and the processor to the competitor's row.
#include "core/db/FirebirdDBHelper.h"
#include "support/CardBuilder.h"
#include "support/ReadoutCompetition.h"
#include "support/ScriptedReadoutWindow.h"
#include "support/SimulatedStation.h"
#include "timing/ReadoutProcessor.h"
#include "timing/SIStationReader.h"
#include "timing/UnknownChipSelection.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int Generous = 10000; // ms; only bounds a failure

// An SI-Card 5 that ran 31, 32, 33 from 10:05 and finished at 10:20.
TSICard5Data Card5(const QString& aNumber)
{
    // Card type 1 from the shared helper, with the same punches and finish as the processor tests.
    const auto card = MakeCard(1, { { 31, 36300 }, { 32, 36600 }, { 33, 36900 } }, 37200);
    // The helper returns the base type. The cast relies on type 1 yielding a TSICard5Data, and the
    // copy keeps only that part.
    TSICard5Data result = static_cast<const TSICard5Data&>(*card);
    result.CardNumber = aNumber;
    return result;
}

// Whether the readout of aCardNumber is committed, seen from a connection of its own.
int StoredReadouts(const QString& aFileName, int aCardNumber)
{
    // A manager of its own opens a separate connection, so only committed rows are counted. An
    // insert the reader has not committed yet counts 0.
    TFirebirdManager manager(aFileName);
    const auto query = manager.GetFirebirdQueryObject(nullptr, false, true);
    query->SetSQL("select count(*) from qrvSICardReadout where CardNumber = :Card");
    query->ParamByName("Card").SetValue(aCardNumber);
    query->Open();
    return query->Field(0).AsInteger();
}

class ReadoutEndToEnd : public ::testing::Test
{
protected:
    ReadoutEndToEnd()
    {
        Category = Competition.AddCategory("H21", Competition.AddCourse("A", { "31", "32", "33" }));
        // Results are written to the stage 1 columns, such as FinishType1.
        Processor.SetStage(1);
        // From here on, cards the reader decodes are handed to the processor.
        Processor.ConnectReader(Reader);
        Reader.SetPortName(Station.PortPath());
        // The spy exists before OpenReader, so an opened signal sent at once is not missed.
        QSignalSpy opened(&Reader, &TSIStationReader::OnReaderOpened);
        Reader.OpenReader();
        EXPECT_TRUE(opened.wait(Generous));
    }

    TReadoutCompetition Competition;
    TScriptedReadoutWindow Window;
    TReadoutProcessor Processor { Window };
    TSimulatedStation Station;
    TSIStationReader Reader;
    int Category = 0;
};

} // namespace

TEST_F(ReadoutEndToEnd, CardBecomesTheCompetitorsResultAndIsStoredBeforeItIsAcknowledged)
{
    const int id = Competition.AddCompetitor("Novak", Category, 1001, 0);
    std::vector<int> storedAtAck;
    // Counts committed readouts of chip 1001 at the moment each acknowledgement reaches the
    // station.
    QObject::connect(&Station, &TSimulatedStation::AckReceived,
        [&] { storedAtAck.push_back(StoredReadouts(Competition.Database().FileName(), 1001)); });
    Station.InsertCard(Card5("1001"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Window.Lines.size() == 1 && Station.AcksReceived() == 1; }, Generous));
    // One entry holding 1: a single acknowledgement, and the readout was already committed when it
    // arrived.
    EXPECT_EQ(storedAtAck, std::vector<int> { 1 });
    EXPECT_EQ(Competition.Competitor(id, "FinishType1"), Variant(1));
    // A 10:20 finish minus the 10:00 start is 1200 s, stored in hundredths as 120000.
    EXPECT_EQ(Competition.Competitor(id, "CompetitionTime1"), Variant(120000));
    EXPECT_EQ(Window.Lines[0].ChipNumber, "1001");
    EXPECT_EQ(Window.Lines[0].InputType, rlitStation);
}

TEST_F(ReadoutEndToEnd, UnknownChipThroughTheBufferToAResult)
{
    // The dialog's answer sends the readout to the buffer. The test then waits on the window's
    // buffer notice.
    Window.UnknownChipAnswers = { { TUnknownChipChoice::SaveToBuffer, -1 } };
    Station.InsertCard(Card5("2002"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window.BufferChanges == 1; }, Generous));
    EXPECT_EQ(Window.UnknownChipRequests.size(), 1u);
    const int row
        = Competition.Value("select ID from qrvSIReadoutBuffer where Stage = 1 and ProblemType = 1").toInt();
    ASSERT_GT(row, 0);

    // The organiser enters the chip number, then reassigns the readout.
    const int id = Competition.AddCompetitor("Forgot", Category, Variant::Null(), 0);
    WriteUnknownChipNumber(id, 1, 2002, false, 1);
    // With the chip now on a competitor, reassigning the row turns it into a result and removes
    // the row.
    EXPECT_EQ(Processor.ReassignBufferItems({ row }).Reassigned, 1);
    EXPECT_EQ(Competition.Competitor(id, "FinishType1"), Variant(1));
    EXPECT_EQ(Competition.Count("qrvSIReadoutBuffer"), 0);
    EXPECT_EQ(Window.Lines.back().InputType, rlitErrorsBuffer);
}

// The unknown-chip dialog closed without a choice, for an unknown and for a duplicated chip: the
// readout is not dropped from sight but waits in the errors buffer with its line in the list.
TEST_F(ReadoutEndToEnd, ChipDialogClosedWithoutAChoicePutsTheReadoutInTheBuffer)
{
    // Two competitors holding chip 3003 make it a duplicated chip.
    Competition.AddCompetitor("Twin", Category, 3003, 0);
    Competition.AddCompetitor("Twin", Category, 3003, 0);
    const struct
    {
        const char* Card;
        bool Duplicated;
        int Problem;
    } cases[] = { { "2002", false, 1 }, { "3003", true, 32 } };
    int done = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Card);
        Station.InsertCard(Card5(c.Card)); // the scripted dialog is closed: Cancel
        // Each case waits for its own buffer notice; done counts the cases finished.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Window.BufferChanges == done + 1; }, Generous));
        ++done;
        ASSERT_EQ(Window.UnknownChipRequests.size(), std::size_t(done));
        EXPECT_EQ(Window.UnknownChipRequests.back().Duplicated, c.Duplicated);
        EXPECT_EQ(
            Competition.Count("qrvSIReadoutBuffer",
                QStringLiteral("ProblemType = %1 and ReadoutID = (select max(ID) from qrvSICardReadout)")
                    .arg(c.Problem)),
            1);
        ASSERT_EQ(Window.Lines.size(), std::size_t(done));
        EXPECT_EQ(Window.Lines.back().Status, Variant(int(rlsBuffered)));
        EXPECT_EQ(Window.Lines.back().ChipNumber, c.Card);
        // The station is acknowledged even though the readout only reached the buffer.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Station.AcksReceived() == done; }, Generous));
    }
    EXPECT_EQ(Competition.Count("qrvSIReadoutBuffer"), 2);
}

TEST_F(ReadoutEndToEnd, RemoteReadoutQueuedBehindAnOpenQuestion)
{
    const int owner = Competition.AddCompetitor(
        "Owner", Category, 1001, 0, { { "FinishTime1", 50000 }, { "FinishType1", 1 } });
    const int remote = Competition.AddCompetitor("Remote", Category, 3003, 0);
    bool remoteWaited = false;
    // Yes to overwriting Owner's result. That closes the question and lets the waiting remote
    // readout run.
    Window.OverwriteAnswers = { true };
    // Runs while the overwrite question is open, inside the processing of the station card.
    Window.WhileAsking = [&] {
        // The question is open: the station has its acknowledgement already.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Station.AcksReceived() == 1; }, Generous));
        const auto card = Card5("3003");
        // The remote card goes straight to the processor, not through the station.
        Processor.ReceiveCard(card, itRemote);
        remoteWaited
            = Processor.QueuedReadouts() == 1 && Competition.Competitor(remote, "FinishType1").isNull();
    };
    Station.InsertCard(Card5("1001"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window.Lines.size() == 2; }, Generous));
    EXPECT_TRUE(remoteWaited);
    EXPECT_EQ(Window.Lines[0].CompetitorID, owner);
    // Lines follow the order of arrival: the station card first, the remote one after it.
    EXPECT_EQ(Window.Lines[1].CompetitorID, remote);
    // The remote readout's result carries its remote flag.
    EXPECT_EQ(Competition.Competitor(remote, "ResultIsRemote1"), Variant(1));
}

TEST_F(ReadoutEndToEnd, ReaderNamesACardWhoseProcessingFailed)
{
    Competition.AddCompetitor("Novak", Category, 1001, 0);
    Competition.Exec("create exception E_TEST_RESULT 'no results today'");
    // Every competitor update fails, so processing of the card throws.
    Competition.Exec("create trigger T_TEST_RESULT for qrvCompetitor before update as begin "
                     "exception E_TEST_RESULT; end");
    QSignalSpy failed(&Reader, &TSIStationReader::OnCardFailed);
    Station.InsertCard(Card5("1001"));
    ASSERT_TRUE(failed.wait(Generous));
    // The first argument is the card number as text, and the second is the error message, which
    // carries the trigger's exception text.
    EXPECT_EQ(failed[0][0].toString().toInt(), 1001);
    EXPECT_TRUE(failed[0][1].toString().contains("no results today"));
    // Stored and acknowledged all the same.
    EXPECT_EQ(StoredReadouts(Competition.Database().FileName(), 1001), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Station.AcksReceived() == 1; }, Generous));
}

// The program of the next test, run in a process of its own: reads cards from the station at
// QUORVA_ACK_CHILD_PORT into the competition QUORVA_ACK_CHILD_DB until it is killed.
TEST(DISABLED_ReadoutAckChild, ReadsUntilKilled)
{
    const QString file = qEnvironmentVariable("QUORVA_ACK_CHILD_DB");
    const QString port = qEnvironmentVariable("QUORVA_ACK_CHILD_PORT");
    // Without both variables the test does nothing, so a plain run of disabled tests does not stop
    // here for a minute.
    if (file.isEmpty() || port.isEmpty())
        GTEST_SKIP();
    OpenCompetitionDatabase(file);
    TScriptedReadoutWindow window;
    TReadoutProcessor processor(window);
    TSIStationReader reader;
    processor.ConnectReader(reader);
    reader.SetPortName(port);
    reader.OpenReader();
    // Keeps the event loop, and so the reader, running; the parent kills the process long before
    // this ends.
    QTest::qWait(60000);
    CloseCompetitionDatabase();
}

TEST(ReadoutAcknowledgement, CardAcknowledgedIsKeptByAProcessKilledThen)
{
    const TempCompetitionDatabase database(false);
    {
        TFirebirdManager manager(database.FileName());
        const auto query = manager.GetFirebirdQueryObject(nullptr, false, true);
        // The single competition row the child needs. No competitor holds chip 4004, so only the
        // stored readout is checked.
        query->SetSQL("insert into qrvCompetition (ID, CompetitionName, NumberOfStages, FirstStart1) values "
                      "(1, 'Kill', 1, 36000)");
        query->ExecSQL();
        // Committed before the child starts, so the child's connection sees the row.
        query->Transaction()->Commit();
    }
    TSimulatedStation station;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QUORVA_ACK_CHILD_DB", database.FileName());
    environment.insert("QUORVA_ACK_CHILD_PORT", station.PortPath());
    environment.insert("ASAN_OPTIONS", "detect_leaks=0");
    child.setProcessEnvironment(environment);
    // The child's error output goes into this test's output.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Killed the moment the acknowledgement reaches the station.
    QObject::connect(&station, &TSimulatedStation::AckReceived, [&] { child.kill(); });
    // Runs this same test binary, filtered to the disabled child test.
    child.start(QCoreApplication::applicationFilePath(),
        { "--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_ReadoutAckChild.*" });
    ASSERT_TRUE(child.waitForStarted(Generous));
    QSignalSpy probed(&station, &TSimulatedStation::ProbeReceived);
    // A probe from the child's reader shows it has opened the port. The longer bound covers the
    // child starting and opening the database.
    ASSERT_TRUE(probed.wait(4 * Generous));
    // A short pause after the probe before the card is inserted.
    QTest::qWait(200);
    station.InsertCard(Card5("4004"));
    // The child stops only by being killed when the acknowledgement arrives.
    ASSERT_TRUE(QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, 4 * Generous));
    EXPECT_EQ(station.AcksReceived(), 1);
    // A crash exit shows the child was killed and did not finish on its own.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    // Counted after the child is gone: the readout was committed before the acknowledgement was
    // sent.
    EXPECT_EQ(StoredReadouts(database.FileName(), 4004), 1);
}
