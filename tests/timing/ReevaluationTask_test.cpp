// A re-evaluation on its worker thread while the station delivers a card.
#include "support/CardBuilder.h"
#include "support/ReadoutCompetition.h"
#include "support/ScriptedReadoutWindow.h"
#include "support/SimulatedStation.h"
#include "timing/ReadoutProcessor.h"
#include "timing/ReevaluationTask.h"
#include "timing/SIStationReader.h"
#include "timing/StoredReadouts.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int Generous = 10000; // ms; only bounds a failure

// Builds a card-5 value from a type-1 card punching 31, 32 and 33 at 36300, 36600 and 36900 s,
// with the given finish and card number; the static_cast assumes MakeCard(1, ...) yields a
// TSICard5Data.
TSICard5Data Card5(const QString& aNumber, int aFinish)
{
    const auto card = MakeCard(1, { { 31, 36300 }, { 32, 36600 }, { 33, 36900 } }, aFinish);
    TSICard5Data result = static_cast<const TSICard5Data&>(*card);
    result.CardNumber = aNumber;
    return result;
}

TEST(ReevaluationTask, ACardReadDuringTheRunIsStoredAtOnceAndItsResultSurvivesTheCommit)
{
    TReadoutCompetition competition;
    const int category = competition.AddCategory("H21", competition.AddCourse("A", { "31", "32", "33" }));
    TScriptedReadoutWindow window;
    // The runner already has a stage-1 readout, so the live card meets an existing one, and the
    // scripted window is set to accept overwriting it.
    window.DefaultOverwrite = true;
    TReadoutProcessor processor { window };
    processor.SetStage(1);
    TSimulatedStation station;
    TSIStationReader reader;
    processor.ConnectReader(reader);
    reader.SetPortName(station.PortPath());
    QSignalSpy opened(&reader, &TSIStationReader::OnReaderOpened);
    reader.OpenReader();
    ASSERT_TRUE(opened.wait(Generous));

    // The runner's first card had no finish; the run would write that again from its snapshot.
    const int runner = competition.AddCompetitor("Runner", category, 1001, 0, { { "FinishType1", 3 } });
    competition.Exec("update qrvCompetitor set PunchID1=:p0 where ID=:p1",
        { SaveCardData(Card5("1001", SINoTime)), runner });
    // Two hundred other finishers keep the run busy long enough for the live card to arrive during
    // it; with the runner they make up the 201 progress positions and the 201 finish-type-1 rows
    // checked below.
    for (int i = 0; i < 200; ++i) {
        const int other = competition.AddCompetitor(QStringLiteral("O%1").arg(i), category, 2000 + i, 0);
        competition.Exec("update qrvCompetitor set PunchID1=:p0 where ID=:p1",
            { SaveCardData(Card5("2000", 37200)), other });
    }

    TReevaluationTask task(1, {}, true);
    QSignalSpy finished(&task, &TReevaluationTask::Finished);
    int progress = 0;
    QObject::connect(&task, &TReevaluationTask::Progress, [&](int aPosition, int) { progress = aPosition; });
    task.Start();
    EXPECT_TRUE(processor.IsHeld());
    bool heldWhileRunning = true;
    // Each acknowledgement that arrives while the task still runs must find no window line yet:
    // the card is stored, but its result waits until the run has committed.
    QObject::connect(&station, &TSimulatedStation::AckReceived,
        [&] { heldWhileRunning = !task.IsRunning() || window.Lines.empty(); });
    station.InsertCard(Card5("1001", 37200));

    // The second test covers a Finished signal that was already emitted before wait began
    // listening.
    ASSERT_TRUE(finished.wait(Generous) || finished.size() == 1);
    EXPECT_TRUE(finished.at(0).at(0).toString().isEmpty());
    EXPECT_EQ(progress, 201);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window.Lines.size() == 1 && station.AcksReceived() == 1; }, Generous));
    EXPECT_TRUE(heldWhileRunning);
    EXPECT_FALSE(processor.IsHeld());
    // Two readouts of card 1001: the one attached before the run and the one from the station.
    EXPECT_EQ(competition.Count("qrvSICardReadout", "CardNumber=1001"), 2);
    // The live finish wins over the run's snapshot, which held finish type 3: 37200 minus the
    // 36000 s (10:00) stage start is 1200 s, stored as 120000.
    EXPECT_EQ(competition.Competitor(runner, "FinishType1"), Variant(1));
    EXPECT_EQ(competition.Competitor(runner, "CompetitionTime1"), Variant(120000));
    EXPECT_EQ(competition.Count("qrvCompetitor", "FinishType1=1"), 201);
}

} // namespace
