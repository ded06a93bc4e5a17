// The competition-list and competition-data workers: their signals on the GUI thread, progress,
// cancel and destruction, against the service double and a real competition database.
#include "core/db/CompetitionData.h"
#include "core/db/FirebirdDBHelper.h"
#include "online/DownloadCompetitionDataThread.h"
#include "online/DownloadCompetitionsThread.h"
#include "shell/CompetitionNotifier.h"
#include "support/CompetitionDataAnswer.h"
#include "support/LogCapture.h"
#include "support/ServiceDouble.h"
#include "support/TempCompetitionDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using TAnswer = TServiceDouble::TAnswer;
using TMode = TServiceDouble::TMode;

const TVeskoAccount Account { QStringLiteral("org@club.example"), QStringLiteral("secret&#1") };

TVeskoConnection ConnectionTo(const TServiceDouble& aService)
{
    TVeskoConnection connection;
    connection.Address = aService.Address();
    return connection;
}

// The signals of a list worker.
struct TListSpies
{
    // Each spy connects when this constructor runs, so it records only signals emitted after that
    // point. The list test builds a fresh set for each case so that every run is counted on its
    // own.
    explicit TListSpies(TDownloadCompetitionsThread& aWorker)
        : Importing(&aWorker, &TDownloadCompetitionsThread::SetImportingTextToLabel)
        , Done(&aWorker, &TDownloadCompetitionsThread::GoToCompetitionSelectionStep)
        , Failed(&aWorker, &TDownloadCompetitionsThread::CancelNextStepFromLogin)
    {
    }
    // Adds up the success and failure signals. Every run is expected to end with exactly one of
    // them, so a value of 2 means a run reported its outcome twice.
    int Terminal() const { return int(Done.count() + Failed.count()); }
    // Returns the first argument of the first failure signal, which is the message shown to the
    // user. It returns an empty string when no failure was recorded.
    QString Error() const { return Failed.isEmpty() ? QString() : Failed.at(0).at(0).toString(); }

    QSignalSpy Importing, Done, Failed;
};

// Spies for a data worker, built on the same pattern as the list spies, with progress reports
// added.
struct TDataSpies
{
    explicit TDataSpies(TDownloadCompetitionDataThread& aWorker)
        : Importing(&aWorker, &TDownloadCompetitionDataThread::SetImportingTextToLabel)
        , Progress(&aWorker, &TDownloadCompetitionDataThread::UpdateProgressBar)
        , Done(&aWorker, &TDownloadCompetitionDataThread::GoToFinalStep)
        , Failed(&aWorker, &TDownloadCompetitionDataThread::CancelNextStepFromSelectCompetition)
    {
    }
    int Terminal() const { return int(Done.count() + Failed.count()); }
    QString Error() const { return Failed.isEmpty() ? QString() : Failed.at(0).at(0).toString(); }
    // Collects the first argument of each progress report in arrival order. For example, reports
    // of 10, 55 and 100 give [10, 55, 100].
    QList<int> Percents() const
    {
        QList<int> percents;
        for (const QList<QVariant>& arguments : Progress)
            percents << arguments.at(0).toInt();
        return percents;
    }

    QSignalSpy Importing, Progress, Done, Failed;
};

TEST(DownloadCompetitionsThread, ListArrivesOnceAndErrorsBecomeTheirTexts)
{
    TServiceDouble service;
    service.SetAnswer("/API/GetCompetitions.aspx",
        QByteArray(
            "<r><competitions><c><id>4</id><name>Cup</name><numberOfStages>3</numberOfStages></c>"
            "<c><id>2</id><name>Night</name><numberOfStages>1</numberOfStages></c></competitions></r>"));
    TDownloadCompetitionsThread worker;
    TListSpies spies(worker);
    ASSERT_TRUE(worker.Start(Account, ConnectionTo(service)));
    EXPECT_TRUE(worker.IsRunning());
    // One download at a time.
    EXPECT_FALSE(worker.Start(Account, ConnectionTo(service)));
    // qWaitFor keeps the event loop running while it polls, so signals delivered through the loop
    // can reach the spies during the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return spies.Terminal() > 0; }, 20000));
    // The short extra wait gives a second, wrong terminal signal time to arrive before the count
    // is checked.
    QTest::qWait(100);
    EXPECT_EQ(spies.Terminal(), 1);
    EXPECT_EQ(spies.Importing.count(), 1);
    ASSERT_EQ(spies.Done.count(), 1);
    const auto list = spies.Done.at(0).at(0).value<QList<TCompetitionParseHelper>>();
    ASSERT_EQ(list.size(), 2);
    // Entries keep the order of the answer, with 4 before 2, so the worker does not sort them by
    // ID.
    EXPECT_EQ(list[0].ID, 4);
    EXPECT_EQ(list[0].Name, QStringLiteral("Cup"));
    EXPECT_EQ(list[0].NumStages, 3);
    EXPECT_EQ(list[1].ID, 2);
    EXPECT_FALSE(worker.IsRunning());
    // Only one request reached the service, so the refused second Start sent nothing.
    EXPECT_EQ(service.Requests().size(), 1u);

    struct TCase
    {
        const char* Name;
        QByteArray Body;
        QString Text;
    };
    // Error number 1 maps to the login text, any other number to the generic text, and a body that
    // is not XML to the parse text. The message element never appears in the result.
    const QList<TCase> cases {
        { "wrong login", "<r><error><number>1</number><message>x</message></error></r>",
            QStringLiteral("Wrong username/password combination.") },
        { "unknown error number", "<r><error><number>7</number><message>x</message></error></r>",
            QStringLiteral("Unknown error code, please check log file.") },
        { "not xml", "Server busy", QStringLiteral("Error occured while parsing competitions.") },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        service.SetAnswer("/API/GetCompetitions.aspx", c.Body);
        // The same finished worker is started again for each case, which shows it can be reused
        // after it ends.
        TListSpies again(worker);
        ASSERT_TRUE(worker.Start(Account, ConnectionTo(service)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return again.Terminal() > 0; }, 20000));
        QTest::qWait(50);
        EXPECT_EQ(again.Terminal(), 1);
        EXPECT_EQ(again.Error(), c.Text);
    }
}

TEST(DownloadCompetitionsThread, TransportFailureAndCancelWhileWaiting)
{
    // The log capture spans both halves of the test, so the password check at the end also covers
    // the transport failure.
    TLogCapture log;
    {
        TDownloadCompetitionsThread worker;
        TListSpies spies(worker);
        TVeskoConnection nowhere;
        // Nothing is expected to listen on port 1 of the loopback address, so the run fails in
        // transport rather than with a service answer.
        nowhere.Address = QStringLiteral("http://127.0.0.1:1");
        ASSERT_TRUE(worker.Start(Account, nowhere));
        ASSERT_TRUE(QTest::qWaitFor([&] { return spies.Terminal() > 0; }, 20000));
        EXPECT_EQ(spies.Error(), QStringLiteral("Error downloading data."));
        // The user sees only the short text, while the exception is written to the log under the
        // worker's fatal-error prefix.
        EXPECT_TRUE(log.Text().contains(
            QStringLiteral("FATAL ERROR: TDownloadCompetitionsThread.Execute: Exception = ")));
    }
    TServiceDouble service;
    TAnswer slow;
    slow.Mode = TMode::DelayHeaders;
    // The headers are held back for 30 s, longer than the 10 s cancel wait below, so only Cancel
    // can end this run in time.
    slow.DelayMs = 30000;
    slow.Body = "<r><competitions/></r>";
    service.SetAnswer("/API/GetCompetitions.aspx", slow);
    TDownloadCompetitionsThread worker;
    TListSpies spies(worker);
    ASSERT_TRUE(worker.Start(Account, ConnectionTo(service)));
    // Cancel is called only after the request has reached the service, so it interrupts a transfer
    // that is already waiting for the answer.
    ASSERT_TRUE(service.WaitForRequests(1));
    worker.Cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return spies.Terminal() > 0; }, 10000));
    QTest::qWait(50);
    EXPECT_EQ(spies.Terminal(), 1);
    EXPECT_EQ(spies.Error(), QStringLiteral("Error. User canceled operation."));
    EXPECT_FALSE(log.Text().contains(Account.Password));
}

// Half a competition's data, then nothing for longer than any test waits.
TAnswer StalledMidBody()
{
    // The delay is longer than any wait in these tests, so a transfer that stalls mid-body ends in
    // time only through cancel or destruction.
    TAnswer stalled;
    stalled.Body = MakeCompetitionDataAnswer({ .Entries = 50 });
    stalled.Mode = TMode::StallMidBody;
    stalled.DelayMs = 30000;
    return stalled;
}

// SetUp seeds the temporary database with one competition named Before and one competitor. It then
// reloads the shared CompetitionData so each test starts from that record.
class DownloadCompetitionDataThread : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fDb.Exec(QStringLiteral("insert into qrvCompetition (ID, CompetitionName, NumberOfStages, DBVersion) "
                                "values (1, 'Before', 1, 406)"));
        fDb.Exec(QStringLiteral("insert into qrvCompetitor (FirstName, LastName) values ('Old', 'Runner')"));
        TCompetitionData::ReloadCompetitionData();
    }

    int Competitors() const
    {
        return fDb.Scalar(QStringLiteral("select count(*) from qrvCompetitor")).toInt();
    }
    // True only while exactly the seeded competitor and the name Before remain. Any partial import
    // or replaced competition header makes it false.
    bool Unchanged() const
    {
        return Competitors() == 1
            && fDb.Scalar(QStringLiteral("select CompetitionName from qrvCompetition")).toString()
            == QLatin1String("Before");
    }

    TempCompetitionDatabase fDb;
    TCompetitionNotifier fNotifier;
};

TEST_F(DownloadCompetitionDataThread, ImportWithAnnouncedLengthShowsProgressToOneHundred)
{
    TServiceDouble service;
    service.SetAnswer("/API/GetCompetitionData.aspx", MakeCompetitionDataAnswer({ .Entries = 300 }));
    TDownloadCompetitionDataThread worker;
    TDataSpies spies(worker);
    // Counts change notifications. A successful import is expected to send exactly one.
    QSignalSpy changed(&fNotifier, &TCompetitionNotifier::CompetitionChanged);
    // The record is reloaded before the final step is announced.
    QString nameAtFinalStep;
    QObject::connect(&worker, &TDownloadCompetitionDataThread::GoToFinalStep,
        [&] { nameAtFinalStep = CompetitionData ? CompetitionData->CompetitionName : QString(); });
    // Start takes the account, the competition ID, an empty argument, the database file and the
    // connection. The ID reaches the service as the CompetitionID parameter, as the check below
    // shows.
    ASSERT_TRUE(worker.Start(Account, 42, {}, fDb.FileName(), ConnectionTo(service)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return spies.Terminal() > 0; }, 20000));
    QTest::qWait(100);
    EXPECT_EQ(spies.Terminal(), 1);
    EXPECT_EQ(spies.Done.count(), 1) << spies.Error().toStdString();
    EXPECT_EQ(spies.Importing.count(), 1);
    const QList<int> percents = spies.Percents();
    ASSERT_FALSE(percents.isEmpty());
    // With an announced length, the last report is always 100 percent.
    EXPECT_EQ(percents.back(), 100);
    for (int i = 1; i < percents.size(); ++i)
        EXPECT_LT(percents[i - 1], percents[i]); // sent only when it changes
    EXPECT_EQ(service.Requests().at(0).Params.value(QStringLiteral("CompetitionID")), QStringLiteral("42"));
    // The result is 300 competitors, not 301, so the seeded Old Runner row was replaced rather
    // than kept alongside the import.
    EXPECT_EQ(Competitors(), 300);
    EXPECT_EQ(nameAtFinalStep, QStringLiteral("Made-up Cup"));
    // The two stages come from the imported answer and replace the seeded value of 1.
    EXPECT_EQ(CompetitionData->NumberOfStages, 2);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(DownloadCompetitionDataThread, ImportWithoutLengthShowsNoProgress)
{
    TServiceDouble service;
    TAnswer chunked;
    chunked.Body = MakeCompetitionDataAnswer({ .Entries = 20 });
    // A chunked answer announces no length, so the worker has nothing to compute a percentage from
    // and sends no progress at all.
    chunked.Mode = TMode::Chunked;
    service.SetAnswer("/API/GetCompetitionData.aspx", chunked);
    TDownloadCompetitionDataThread worker;
    TDataSpies spies(worker);
    ASSERT_TRUE(worker.Start(Account, 1, {}, fDb.FileName(), ConnectionTo(service)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return spies.Terminal() > 0; }, 20000));
    EXPECT_EQ(spies.Done.count(), 1) << spies.Error().toStdString();
    EXPECT_TRUE(spies.Percents().isEmpty());
    EXPECT_EQ(Competitors(), 20);
}

TEST_F(DownloadCompetitionDataThread, FailedImportAndServiceErrorChangeNothing)
{
    TServiceDouble service;
    struct TCase
    {
        const char* Name;
        QByteArray Body;
        QString Text;
    };
    // Each case fails differently: a body that is not XML fails during import, while error numbers
    // 2 and 3 map to their own texts. All three leave the seeded state untouched.
    const QList<TCase> cases {
        { "not xml", "<html>Proxy error", QStringLiteral("Error occured while importing competition data.") },
        { "error 2", "<r><error><number>2</number><message>m</message></error></r>",
            QStringLiteral("Competition with this ID does not exist.") },
        { "error 3", "<r><error><number>3</number><message>m</message></error></r>",
            QStringLiteral("Access denied.") },
    };
    // One worker serves every case, started again each time with fresh spies.
    TDownloadCompetitionDataThread worker;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        service.SetAnswer("/API/GetCompetitionData.aspx", c.Body);
        TDataSpies spies(worker);
        ASSERT_TRUE(worker.Start(Account, 1, {}, fDb.FileName(), ConnectionTo(service)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return spies.Terminal() > 0; }, 20000));
        QTest::qWait(50);
        EXPECT_EQ(spies.Terminal(), 1);
        EXPECT_EQ(spies.Error(), c.Text);
        EXPECT_TRUE(Unchanged());
    }
}

TEST_F(DownloadCompetitionDataThread, CancelMidTransferIsAUserCancel)
{
    TServiceDouble service;
    service.SetAnswer("/API/GetCompetitionData.aspx", StalledMidBody());
    TDownloadCompetitionDataThread worker;
    TDataSpies spies(worker);
    ASSERT_TRUE(worker.Start(Account, 1, {}, fDb.FileName(), ConnectionTo(service)));
    // Half the answer is in: the bar has moved.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !spies.Percents().isEmpty() && spies.Percents().back() >= 40; }, 10000));
    // Cancel arrives while the body is stalled halfway, after progress reached at least 40
    // percent.
    worker.Cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return spies.Terminal() > 0; }, 10000));
    QTest::qWait(50);
    EXPECT_EQ(spies.Terminal(), 1);
    EXPECT_EQ(spies.Error(), QStringLiteral("Error. User canceled operation."));
    // No importing signal was sent, so the run ended in the transfer before the import step began.
    EXPECT_EQ(spies.Importing.count(), 0);
    EXPECT_TRUE(Unchanged());
}

TEST_F(DownloadCompetitionDataThread, CancelBetweenEntriesIsAFailedImportThatChangesNothing)
{
    TServiceDouble service;
    service.SetAnswer("/API/GetCompetitionData.aspx", MakeCompetitionDataAnswer({ .Entries = 4000 }));
    TDownloadCompetitionDataThread worker;
    TDataSpies spies(worker);
    // The cancel comes as soon as the GUI thread hears that the import began.
    QObject::connect(
        &worker, &TDownloadCompetitionDataThread::SetImportingTextToLabel, [&] { worker.Cancel(); });
    ASSERT_TRUE(worker.Start(Account, 1, {}, fDb.FileName(), ConnectionTo(service)));
    // The longer wait allows for importing 4000 entries.
    ASSERT_TRUE(QTest::qWaitFor([&] { return spies.Terminal() > 0; }, 60000));
    QTest::qWait(50);
    EXPECT_EQ(spies.Terminal(), 1);
    // A cancel during the import is reported with the import-failure text, not the user-cancel
    // text. The database still holds only the seeded state afterwards.
    EXPECT_EQ(spies.Error(), QStringLiteral("Error occured while importing competition data."));
    EXPECT_TRUE(Unchanged());
}

TEST_F(DownloadCompetitionDataThread, DeletedMidTransferIsSilent)
{
    TServiceDouble service;
    service.SetAnswer("/API/GetCompetitionData.aspx", StalledMidBody());
    // The worker is held in a unique_ptr so that it can be destroyed in the middle of the transfer
    // by reset.
    auto worker = std::make_unique<TDownloadCompetitionDataThread>();
    TDataSpies spies(*worker);
    ASSERT_TRUE(worker->Start(Account, 1, {}, fDb.FileName(), ConnectionTo(service)));
    ASSERT_TRUE(service.WaitForRequests(1));
    // Progress reports may be queued already; none of them, and no final report, comes through.
    QThread::msleep(200);
    // The count is taken after the pause. Any queued report delivered later would raise it.
    const qsizetype before = spies.Progress.count();
    QElapsedTimer timer;
    timer.start();
    // Destroying the worker has to end the stalled transfer itself, while the spies stay alive to
    // see whether anything is still delivered.
    worker.reset();
    EXPECT_LT(timer.elapsed(), 10000); // the transfer was cancelled, not waited out
    // Runs the event loop so that any queued report that could still be delivered would arrive
    // before the checks.
    QTest::qWait(300);
    EXPECT_EQ(spies.Progress.count(), before);
    EXPECT_EQ(spies.Terminal(), 0);
    EXPECT_EQ(spies.Importing.count(), 0);
    EXPECT_TRUE(Unchanged());
}

} // namespace
