#include "support/SICardImage.h"
#include "support/SICardSamples.h"
#include "support/SimulatedStation.h"
#include "timing/SIStationReader.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <cerrno>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

constexpr int Generous = 5000; // ms; a result is judged when it happens, this only bounds a failure

// The cards handed on by a reader, copied in the handler.
struct TCardLog
{
    std::vector<std::unique_ptr<TSICardData>> Cards;

    void Take(const TSICardData& aCard)
    {
        if (auto card5 = dynamic_cast<const TSICard5Data*>(&aCard))
            Cards.push_back(std::make_unique<TSICard5Data>(*card5));
        else
            Cards.push_back(std::make_unique<TSICard6Data>(static_cast<const TSICard6Data&>(aCard)));
    }
};

// Every card aReader hands on is acknowledged and logged, as the finish desk's handler does.
void AcknowledgeAndLog(TSIStationReader& aReader, TCardLog& aLog)
{
    QObject::connect(&aReader, &TSIStationReader::OnCardRead, [&aReader, &aLog](const TSICardData& aCard) {
        aReader.SendACK();
        aLog.Take(aCard);
    });
}

class SIStationReaderTest : public ::testing::Test
{
protected:
    TSimulatedStation Station;
    TSIStationReader Reader;
    TCardLog Log;

    void SetUp() override
    {
        Reader.SetPortName(Station.PortPath());
        AcknowledgeAndLog(Reader, Log);
    }

    void OpenAndWait()
    {
        QSignalSpy opened(&Reader, &TSIStationReader::OnReaderOpened);
        Reader.OpenReader();
        ASSERT_TRUE(opened.wait(Generous));
    }

    bool WaitForCards(std::size_t aCount)
    {
        return QTest::qWaitFor([&] { return Log.Cards.size() >= aCount; }, Generous);
    }
};

} // namespace

TEST_F(SIStationReaderTest, StationAnsweringAt38400)
{
    QSignalSpy opened(&Reader, &TSIStationReader::OnReaderOpened);
    QSignalSpy failed(&Reader, &TSIStationReader::OnReadedFailOpen);
    Reader.OpenReader();
    ASSERT_TRUE(opened.wait(Generous));
    EXPECT_TRUE(Reader.StationConnectionOK());
    EXPECT_EQ(Station.LineSpeed(), 38400);
    // The sequence has ended: no second probe and no failure follow.
    QTest::qWait(3 * TSIStationReader::ProbeStepMs);
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(failed.count(), 0);
    EXPECT_EQ(Station.ProbesReceived(), 1);
    EXPECT_EQ(Station.ReceivedBytes(), QByteArray("\x02\x70\x4D\x03", 4));
}

TEST_F(SIStationReaderTest, SecondProbeSwitchesTheOpenPortTo4800)
{
    Station.SetStationSpeed(4800);
    Station.SetLongProbeAnswer(true);
    Station.SetWrongSpeedReply(QByteArray("\x15\xF0", 2)); // line noise from the speed mismatch
    std::vector<int> speedAtProbe;
    QObject::connect(
        &Station, &TSimulatedStation::ProbeReceived, [&] { speedAtProbe.push_back(Station.LineSpeed()); });
    OpenAndWait();
    EXPECT_EQ(speedAtProbe, (std::vector<int> { 38400, 4800 }));
    EXPECT_EQ(Reader.BaudRate(), 4800);

    // The station keeps working at that speed.
    Station.InsertCard(SICardSamples::Card5("00815", 3));
    ASSERT_TRUE(WaitForCards(1));
    EXPECT_EQ(Log.Cards[0]->CardNumber, "00815");
}

TEST_F(SIStationReaderTest, NoAnswerAtEitherSpeed)
{
    Station.SetStationSpeed(0);
    QSignalSpy failed(&Reader, &TSIStationReader::OnReadedFailOpen);
    QSignalSpy opened(&Reader, &TSIStationReader::OnReaderOpened);
    QElapsedTimer sinceFirstProbe;
    QObject::connect(&Station, &TSimulatedStation::ProbeReceived, [&] {
        if (!sinceFirstProbe.isValid())
            sinceFirstProbe.start();
    });
    Reader.OpenReader();
    ASSERT_TRUE(failed.wait(Generous));
    EXPECT_GE(sinceFirstProbe.elapsed(),
        2 * TSIStationReader::ProbeStepMs - 200); // not at once; margin for a busy machine
    EXPECT_EQ(Station.ProbesReceived(), 2);
    EXPECT_EQ(opened.count(), 0);
    EXPECT_FALSE(Reader.StationConnectionOK());
    EXPECT_FALSE(Reader.LastErrorText().isEmpty());
    // The port stays open at the stations' usual speed: cards are still read, and the first one
    // tells that the station is there after all.
    EXPECT_EQ(Station.LineSpeed(), 38400);
    Station.InsertCard(SICardSamples::Card5("00816", 1));
    EXPECT_TRUE(WaitForCards(1));
    EXPECT_TRUE(Reader.StationConnectionOK());
    EXPECT_EQ(opened.count(), 1);
}

// A card put in while the reader probes keeps the station busy, so the probe itself may go
// unanswered: the card's frames prove the speed, the card is read, and the port stays at that speed
// although its memory is still arriving when the next probe step is due.
TEST(SIStationReader, CardInsertedDuringTheProbeIsReadAndThePortKeepsTheStationsSpeed)
{
    for (const int speed : { 38400, 4800 }) {
        SCOPED_TRACE(speed);
        TSimulatedStation station;
        station.SetStationSpeed(speed);
        station.SetWrongSpeedGarbles(true);
        station.SetChunking(40, TSIStationReader::ProbeStepMs / 2);
        station.InsertCardAtProbe(speed, SICardSamples::Card5("00815", 12));
        TSIStationReader reader;
        reader.SetPortName(station.PortPath());
        TCardLog log;
        AcknowledgeAndLog(reader, log);
        QSignalSpy opened(&reader, &TSIStationReader::OnReaderOpened);
        QSignalSpy failed(&reader, &TSIStationReader::OnReadedFailOpen);
        reader.OpenReader();
        ASSERT_TRUE(QTest::qWaitFor([&] { return log.Cards.size() == 1; }, Generous));
        EXPECT_EQ(log.Cards[0]->CardNumber, "00815");
        EXPECT_EQ(log.Cards[0]->NumberOfPunchedControls, 12);
        QTest::qWait(3 * TSIStationReader::ProbeStepMs);
        EXPECT_EQ(opened.count(), 1);
        EXPECT_EQ(failed.count(), 0);
        EXPECT_TRUE(reader.StationConnectionOK());
        EXPECT_EQ(station.LineSpeed(), speed);
        EXPECT_TRUE(QTest::qWaitFor([&] { return station.AcksReceived() == 1; }, Generous));

        // The next runner's card is read at that speed too.
        station.SetChunking(0, 0);
        station.InsertCard(SICardSamples::Card6("600815", 3));
        ASSERT_TRUE(QTest::qWaitFor([&] { return log.Cards.size() == 2; }, Generous));
        EXPECT_EQ(log.Cards[1]->CardNumber, "600815");
    }
}

TEST(SIStationReader, NonexistentDevice)
{
    TSIStationReader reader;
    reader.SetPortName(QStringLiteral("/dev/quorva-no-such-station"));
    QSignalSpy failed(&reader, &TSIStationReader::OnReadedFailOpen);
    reader.OpenReader();
    ASSERT_TRUE(failed.wait(Generous));
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_FALSE(reader.LastErrorText().isEmpty());
}

TEST_F(SIStationReaderTest, Card5ReadAndAcknowledged)
{
    OpenAndWait();
    const TSICard5Data card = SICardSamples::Card5("201234", 30);
    Station.InsertCard(card);
    ASSERT_TRUE(WaitForCards(1));
    const TSICardData& read = *Log.Cards[0];
    EXPECT_EQ(read.CardType(), 1);
    EXPECT_EQ(read.CardNumber, "201234");
    EXPECT_EQ(read.NumberOfPunchedControls, 30);
    EXPECT_EQ(read.PunchedControl[30], 60);
    EXPECT_EQ(read.PunchedSeconds[30], 36120 + 1800);
    EXPECT_EQ(read.FinishTimeSeconds, 39999);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Station.AcksReceived() == 1; }, Generous));
    EXPECT_TRUE(Station.ReceivedBytes().endsWith(QByteArray("\xFF\x02\x02\x31\x03\x06", 6)));
}

TEST_F(SIStationReaderTest, Card6ReadInPiecesWithPauses)
{
    OpenAndWait();
    Station.SetChunking(37, 15);
    const TSICard6Data card = SICardSamples::Card6("524902", 64);
    Station.InsertCard(card);
    ASSERT_TRUE(WaitForCards(1));
    const auto& read = dynamic_cast<const TSICard6Data&>(*Log.Cards[0]);
    EXPECT_EQ(read.CardNumber, "524902");
    EXPECT_EQ(read.NumberOfPunchedControls, 64);
    EXPECT_EQ(read.PunchedSeconds[64], 45600 + 30 * 64);
    EXPECT_EQ(read.LastName, QStringLiteral("Nordström"));
    EXPECT_EQ(Station.ReadCommandsReceived(), 1);
    EXPECT_TRUE(Station.ReceivedBytes().contains(QByteArray("\xFF\x02\x02\x61\x10\x08\x03", 7)));
}

// A card 6 reporting more punches than it can hold (a card set to its 192-punch mode) is read and
// refused: it is told with its number, never handed on and never acknowledged, and the next card
// is read as usual.
TEST_F(SIStationReaderTest, CardWithTooManyPunchesIsRefusedWithItsNumber)
{
    OpenAndWait();
    QSignalSpy refused(&Reader, &TSIStationReader::OnCardRefused);
    for (const int punches : { 69, 192 }) {
        SCOPED_TRACE(punches);
        refused.clear();
        const QString number = QString::number(700000 + punches);
        Station.InsertCard(SICardSamples::Card6(number, punches));
        ASSERT_TRUE(refused.wait(Generous));
        EXPECT_EQ(refused[0][0].toString(), number);
        EXPECT_EQ(refused[0][1].value<TSIStationReader::TCardRefusal>(),
            TSIStationReader::TCardRefusal::TooManyPunches);
        EXPECT_EQ(Reader.BufferSize(), 0);
    }
    // Nothing more is said of them once the buffer's time has passed.
    QTest::qWait(2 * TSIStationReader::StaleBufferMs + 200);
    EXPECT_EQ(refused.count(), 1);
    EXPECT_TRUE(Log.Cards.empty());
    EXPECT_EQ(Station.AcksReceived(), 0);

    Station.InsertCard(SICardSamples::Card6("700068", 68));
    ASSERT_TRUE(WaitForCards(1));
    EXPECT_EQ(Log.Cards[0]->CardNumber, "700068");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Station.AcksReceived() == 1; }, Generous));
    EXPECT_EQ(refused.count(), 1);
}

TEST_F(SIStationReaderTest, BadChecksumThenStaleBufferThenReadAgain)
{
    OpenAndWait();
    QSignalSpy refused(&Reader, &TSIStationReader::OnCardRefused);
    Station.CorruptNextMemory();
    Station.InsertCard(SICardSamples::Card5("04711", 8));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Reader.BufferSize() > 100; }, Generous));
    QElapsedTimer sinceData;
    sinceData.start();
    // The stale buffer goes once nothing has come for a second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Reader.BufferSize() == 0; }, Generous));
    EXPECT_GE(
        sinceData.elapsed(), TSIStationReader::StaleBufferMs / 2); // not at once; margin for a busy machine
    EXPECT_TRUE(Log.Cards.empty());
    EXPECT_EQ(Station.AcksReceived(), 0);
    // The card inserted was not read: that is told, once, without a number.
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused.count() > 0; }, Generous));
    EXPECT_EQ(refused[0][0].toString(), "");
    EXPECT_EQ(refused[0][1].value<TSIStationReader::TCardRefusal>(), TSIStationReader::TCardRefusal::NotRead);

    Station.InsertCard(SICardSamples::Card5("04711", 8));
    ASSERT_TRUE(WaitForCards(1));
    EXPECT_EQ(Log.Cards[0]->CardNumber, "04711");
    QTest::qWait(2 * TSIStationReader::StaleBufferMs + 200);
    EXPECT_EQ(refused.count(), 1);
}

// Memory cut short, or none at all after the read command: the stale buffer drops the card, which
// is told, and it is read when inserted again.
TEST_F(SIStationReaderTest, PartialFrameIsDroppedAndTheCardReadOnReinsertion)
{
    OpenAndWait();
    QSignalSpy refused(&Reader, &TSIStationReader::OnCardRefused);
    for (const int sent : { 60, 0 }) {
        SCOPED_TRACE(sent);
        refused.clear();
        Log.Cards.clear();
        Station.TruncateNextMemory(sent);
        Station.InsertCard(SICardSamples::Card6("700001", 12));
        ASSERT_TRUE(refused.wait(Generous));
        EXPECT_EQ(Reader.BufferSize(), 0);
        EXPECT_EQ(
            refused[0][1].value<TSIStationReader::TCardRefusal>(), TSIStationReader::TCardRefusal::NotRead);
        EXPECT_TRUE(Log.Cards.empty());
        Station.InsertCard(SICardSamples::Card6("700001", 12));
        ASSERT_TRUE(WaitForCards(1));
        EXPECT_EQ(Log.Cards[0]->NumberOfPunchedControls, 12);
        EXPECT_EQ(refused.count(), 1);
    }
}

TEST_F(SIStationReaderTest, StrayBytesBeforeAnInsertionDoNotKeepTheCardFromBeingRead)
{
    OpenAndWait();
    // They look like the start of SI-Card 5 memory that never completes.
    const QByteArray stray("\x02\x31\x00\x03\x41\x42\x43\x44\x45\x46\x47\x48", 12);
    Station.Send(stray);
    Station.InsertCard(SICardSamples::Card5("00777", 4));
    ASSERT_TRUE(WaitForCards(1));
    Station.Send(stray);
    Station.InsertCard(SICardSamples::Card6("600777", 4));
    ASSERT_TRUE(WaitForCards(2));
    EXPECT_EQ(Log.Cards[0]->CardNumber, "00777");
    EXPECT_EQ(Log.Cards[1]->CardNumber, "600777");
    EXPECT_EQ(Station.ReadCommandsReceived(), 2);
    // Stray bytes without a card put in are no card lost.
    QSignalSpy refused(&Reader, &TSIStationReader::OnCardRefused);
    Station.Send(stray);
    QTest::qWait(2 * TSIStationReader::StaleBufferMs + 200);
    EXPECT_EQ(Reader.BufferSize(), 0);
    EXPECT_EQ(refused.count(), 0);
}

TEST_F(SIStationReaderTest, CardInsertedWhileTheHandlerRunsANestedEventLoop)
{
    TSIStationReader reader;
    reader.SetPortName(Station.PortPath());
    TCardLog log;
    int depth = 0, deepest = 0;
    QObject::connect(&reader, &TSIStationReader::OnCardRead, [&](const TSICardData& aCard) {
        ++depth;
        deepest = std::max(deepest, depth);
        reader.SendACK();
        log.Take(aCard);
        if (log.Cards.size() == 1) {
            // As a modal dialog would: the second runner reads while this one is still handled.
            Station.InsertCard(SICardSamples::Card6("600100", 5));
            QEventLoop loop;
            QObject::connect(&Station, &TSimulatedStation::MemorySent, &loop, &QEventLoop::quit);
            QTimer::singleShot(Generous, &loop, &QEventLoop::quit);
            loop.exec();
            QTest::qWait(100); // let the memory arrive while still inside
        }
        --depth;
    });
    QSignalSpy opened(&reader, &TSIStationReader::OnReaderOpened);
    reader.OpenReader();
    ASSERT_TRUE(opened.wait(Generous));
    Station.InsertCard(SICardSamples::Card5("00001", 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.Cards.size() == 2; }, Generous));
    EXPECT_EQ(log.Cards[0]->CardNumber, "00001");
    EXPECT_EQ(log.Cards[1]->CardNumber, "600100");
    EXPECT_EQ(deepest, 1); // handed on after the first handler returned, not inside it
    EXPECT_TRUE(QTest::qWaitFor([&] { return Station.AcksReceived() == 2; }, Generous));
}

TEST_F(SIStationReaderTest, FailingHandlerIsReportedAndTheNextCardStillRead)
{
    TSIStationReader reader;
    reader.SetPortName(Station.PortPath());
    int handled = 0;
    QObject::connect(&reader, &TSIStationReader::OnCardRead, [&](const TSICardData& aCard) {
        reader.SendACK();
        ++handled;
        if (aCard.CardNumber == "00666")
            throw std::runtime_error("database unavailable");
    });
    QSignalSpy failedCards(&reader, &TSIStationReader::OnCardFailed);
    QSignalSpy opened(&reader, &TSIStationReader::OnReaderOpened);
    reader.OpenReader();
    ASSERT_TRUE(opened.wait(Generous));

    Station.InsertCard(SICardSamples::Card5("00666", 2));
    ASSERT_TRUE(failedCards.wait(Generous));
    EXPECT_EQ(failedCards[0][0].toString(), "00666");
    EXPECT_EQ(failedCards[0][1].toString(), "database unavailable");

    Station.InsertCard(SICardSamples::Card5("00667", 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return handled == 2; }, Generous));
    EXPECT_EQ(failedCards.count(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Station.AcksReceived() == 2; }, Generous));
}

TEST_F(SIStationReaderTest, FailingOpenedHandlerLeavesTheReaderWorking)
{
    QSignalSpy opened(&Reader, &TSIStationReader::OnReaderOpened);
    QObject::connect(
        &Reader, &TSIStationReader::OnReaderOpened, [] { throw std::runtime_error("no settings"); });
    Reader.OpenReader();
    ASSERT_TRUE(opened.wait(Generous));
    EXPECT_TRUE(Reader.StationConnectionOK());
    EXPECT_EQ(Reader.BufferSize(), 0);
    Station.InsertCard(SICardSamples::Card5("00668", 2));
    ASSERT_TRUE(WaitForCards(1));
    EXPECT_EQ(Log.Cards[0]->CardNumber, "00668");
}

// Socket notifications the event loop delivers while it runs: a port read over and over after a
// hang-up shows as thousands of them, a quiet one as none.
class TNotificationCount : public QObject
{
public:
    explicit TNotificationCount(int aMs)
    {
        qApp->installEventFilter(this);
        QTest::qWait(aMs);
        qApp->removeEventFilter(this);
    }
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* aEvent) override
    {
        if (aEvent->type() == QEvent::SockAct)
            ++Count;
        return false;
    }
};

TEST(SIStationReader, StationUnpluggedInAnyOrderIsReportedOnceAndThePortClosed)
{
    enum class TOrder { MasterFirst, SlaveFirst, BothAtOnce };
    struct TCase
    {
        TOrder Order;
        // A read at end of file sets no errno, so Qt judges the hang-up by the errno left from
        // before: 0 gives ReadError with its read notifier left armed, EAGAIN ResourceError.
        int ErrnoLeft;
    };
    const TCase cases[] = { { TOrder::MasterFirst, 0 }, { TOrder::SlaveFirst, 0 }, { TOrder::BothAtOnce, 0 },
        { TOrder::MasterFirst, EAGAIN } };
    for (const TCase& c : cases) {
        SCOPED_TRACE("order " + std::to_string(int(c.Order)) + ", errno " + std::to_string(c.ErrnoLeft));
        TSimulatedStation station;
        TSIStationReader reader;
        reader.SetPortName(station.PortPath());
        TCardLog log;
        AcknowledgeAndLog(reader, log);
        QSignalSpy opened(&reader, &TSIStationReader::OnReaderOpened);
        QSignalSpy lost(&reader, &TSIStationReader::OnConnectionLost);
        reader.OpenReader();
        ASSERT_TRUE(opened.wait(Generous));

        if (c.Order == TOrder::SlaveFirst) {
            // Only the station's spare descriptor goes: the line is still there.
            station.CloseSlave();
            station.InsertCard(SICardSamples::Card5("00901", 2));
            ASSERT_TRUE(QTest::qWaitFor([&] { return log.Cards.size() == 1; }, Generous));
            EXPECT_EQ(lost.count(), 0);
            EXPECT_TRUE(reader.IsOpen());
        }
        if (c.Order == TOrder::BothAtOnce)
            station.CloseSlave();
        station.CloseMaster();
        errno = c.ErrnoLeft;
        ASSERT_TRUE(lost.wait(Generous));
        if (c.Order == TOrder::MasterFirst)
            station.CloseSlave();

        EXPECT_FALSE(reader.IsOpen());
        EXPECT_FALSE(reader.LastErrorText().isEmpty());
        // Nothing is read from the dead line any more, and the loss is reported once.
        EXPECT_LT(TNotificationCount(300).Count, 10);
        EXPECT_EQ(lost.count(), 1);
    }
}
