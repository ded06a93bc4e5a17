// The start-time and result uploads against the service double and a real three-stage competition:
// what is sent, how every kind of answer ends, cancel, and that the password never shows.
#include "core/db/CompetitionData.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/model/Competition.h"
#include "online/UploadResultsThread.h"
#include "online/UploadStartTimesThread.h"
#include "support/LogCapture.h"
#include "support/MessageCapture.h"
#include "support/ServiceDouble.h"
#include "support/UploadCompetition.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using TAnswer = TServiceDouble::TAnswer;
using TMode = TServiceDouble::TMode;

const TVeskoAccount Account { QStringLiteral("org+1@club.example"), QStringLiteral("pa ss&#wörd") };

struct TSpies
{
    explicit TSpies(TUploadReportThread& aWorker)
        : Done(&aWorker, &TUploadReportThread::GoToFinalStep)
        , Failed(&aWorker, &TUploadReportThread::CancelNextStepFromSelectCompetition)
    {
    }
    int Terminal() const { return int(Done.count() + Failed.count()); }
    QString Error() const { return Failed.isEmpty() ? QString() : Failed.at(0).at(0).toString(); }

    QSignalSpy Done, Failed;
};

std::unique_ptr<TUploadReportThread> MakeWorker(TXmlType aKind)
{
    if (aKind == xtStartTimes)
        return std::make_unique<TUploadStartTimesThread>();
    return std::make_unique<TUploadResultsThread>();
}

QString GenericText(TXmlType aKind)
{
    return aKind == xtStartTimes ? QStringLiteral("Error uploading start times.")
                                 : QStringLiteral("Error uploading results.");
}

class UploadWorkers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FillUploadCompetition(fDb);
        TCompetitionData::ReloadCompetitionData();
        fConnection.Address = fService.Address();
        fService.SetAnswer("/API/UploadReport.aspx", QByteArray());
    }

    TUploadOptions Options(
        bool aVacants = false, int aLastStage = UploadCompetition::Stages, bool aSplits = false)
    {
        TUploadOptions options;
        options.Account = Account;
        options.CompetitionID = 77;
        options.UploadVacants = aVacants;
        options.LastStage = aLastStage;
        options.UploadSplitTimes = aSplits;
        options.DatabaseName = fDb.FileName();
        return options;
    }

    // The document as the competition model writes it for these arguments, read on the program's
    // own connection.
    static QString Expected(TXmlType aKind, const TUploadOptions& aOptions)
    {
        TCompetition snapshot;
        const bool results = aKind == xtResults;
        snapshot.Load(*CompetitionDatabase, *CompetitionConnection, true, true, true, true, !results, true,
            false, false, false, results);
        return snapshot.GetXML(aOptions.CompetitionID, aOptions.UploadVacants, aKind, aOptions.LastStage,
            aOptions.UploadSplitTimes);
    }

    // Runs one upload to its end; exactly one terminal report.
    void Run(TUploadReportThread& aWorker, TSpies& aSpies, const TUploadOptions& aOptions)
    {
        ASSERT_TRUE(aWorker.Start(aOptions, fConnection));
        ASSERT_TRUE(QTest::qWaitFor([&] { return aSpies.Terminal() > 0; }, 30000));
        QTest::qWait(50);
        EXPECT_EQ(aSpies.Terminal(), 1);
        EXPECT_FALSE(aWorker.IsRunning());
    }

    TempCompetitionDatabase fDb;
    TServiceDouble fService;
    TVeskoConnection fConnection;
};

TEST_F(UploadWorkers, SendsTheCompetitionDocumentAsUtf8)
{
    struct TCase
    {
        const char* Name;
        TXmlType Kind;
        bool Vacants;
        int LastStage;
        bool Splits;
    };
    const TCase cases[] = {
        { "start times without vacants", xtStartTimes, false, 3, false },
        { "start times with vacants", xtStartTimes, true, 3, false },
        { "results up to stage 2 of 3", xtResults, false, 2, false },
        { "results with split times and vacants", xtResults, true, 3, true },
    };
    int requests = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TUploadOptions options = Options(c.Vacants, c.LastStage, c.Splits);
        const auto worker = MakeWorker(c.Kind);
        TSpies spies(*worker);
        Run(*worker, spies, options);
        EXPECT_EQ(spies.Done.count(), 1) << spies.Error().toStdString();

        const auto sent = fService.Requests();
        ASSERT_EQ(int(sent.size()), ++requests);
        const TServiceDouble::TRequest& request = sent.back();
        EXPECT_EQ(request.Method, "POST");
        EXPECT_EQ(request.Path, "/API/UploadReport.aspx");
        EXPECT_EQ(request.Params.value(QStringLiteral("Email")), Account.Email);
        EXPECT_EQ(request.Params.value(QStringLiteral("Password")), Account.Password);
        const QString expected = Expected(c.Kind, options);
        EXPECT_EQ(request.Body, expected.toUtf8());
        EXPECT_FALSE(request.Body.startsWith("\xEF\xBB\xBF"));
        // The document is the one asked for, not merely the same as the model's.
        EXPECT_TRUE(request.Body.contains("<id>77</id>"));
        EXPECT_TRUE(request.Body.contains("<entryId>5001</entryId>"));
        // Names beyond ASCII travel as character references.
        EXPECT_TRUE(request.Body.contains("<lastName>&#344;ezn&#237;&#269;kov&#225;</lastName>"));
        EXPECT_EQ(request.Body.contains("<lastName>Vacant</lastName>"), c.Vacants);
        EXPECT_TRUE(request.Body.contains(QByteArray("<numberOfStages>") + QByteArray::number(c.LastStage)));
        EXPECT_EQ(request.Body.contains("<finishType3>"), c.Kind == xtResults && c.LastStage == 3);
        EXPECT_EQ(request.Body.contains("<splitTimes1>"), c.Splits);
    }
}

TEST_F(UploadWorkers, EveryAnswerEndsInOneReport)
{
    TAnswer status500;
    status500.Status = 500;
    status500.Body = "<r><error><number>1</number><message>m</message></error></r>";
    TAnswer cut;
    cut.Body = QByteArray(2000, ' ') + "<r/>";
    cut.Mode = TMode::DropMidBody;
    TAnswer cutChunked = cut;
    cutChunked.Mode = TMode::DropMidChunked;

    struct TCase
    {
        const char* Name;
        TAnswer Answer;
        bool Success;
        QString Text; // empty: the upload's generic text
        QString Logged;
    };
    const auto body = [](const QByteArray& aBody) {
        TAnswer answer;
        answer.Body = aBody;
        return answer;
    };
    const QList<TCase> cases {
        { "empty body", body(""), true, {}, {} },
        { "plain text body", body("OK, thanks"), true, {}, {} },
        { "error element",
            body("<answer><error><number>3</number><message>No <![CDATA[<b>rights</b>]]> &amp; "
                 "more</message></error></answer>"),
            false, QStringLiteral("No <b>rights</b> & more"),
            QStringLiteral(
                "INFO: %1.Execute: Error returned from Vesko API...error code=3, message=No <b>rights</b> "
                "& more") },
        { "error number not an integer", body("<r><error><number>x</number><message>m</message></error></r>"),
            false, {}, QStringLiteral("FATAL ERROR: %1.Execute: Exception = ") },
        { "xml without error", body("<uploadResult><status>queued</status></uploadResult>"), false, {},
            QStringLiteral("FATAL ERROR: %1.Execute: Exception = The answer is an XML document without an "
                           "\"error\" element: <uploadResult>") },
        { "status 500", status500, false, {}, QStringLiteral("FATAL ERROR: %1.Execute: Exception = ") },
        { "cut with a length", cut, false, {}, {} },
        { "cut in chunks", cutChunked, false, {}, {} },
    };
    for (const TXmlType kind : { xtStartTimes, xtResults }) {
        const QString className = kind == xtStartTimes ? QStringLiteral("TUploadStartTimesThread")
                                                       : QStringLiteral("TUploadResultsThread");
        const auto worker = MakeWorker(kind);
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (kind == xtStartTimes ? " (start times)" : " (results)"));
            TLogCapture log;
            fService.SetAnswer("/API/UploadReport.aspx", c.Answer);
            TSpies spies(*worker);
            Run(*worker, spies, Options());
            EXPECT_EQ(spies.Done.count(), c.Success ? 1 : 0);
            if (!c.Success) {
                EXPECT_EQ(spies.Error(), c.Text.isEmpty() ? GenericText(kind) : c.Text);
            }
            if (!c.Logged.isEmpty()) {
                EXPECT_TRUE(log.Text().contains(c.Logged.arg(className))) << log.Text().toStdString();
            }
        }
    }
}

TEST_F(UploadWorkers, StallAndRefusedCertificateGiveTheGenericText)
{
    {
        SCOPED_TRACE("stalled answer");
        TAnswer stalled;
        stalled.Mode = TMode::DelayHeaders;
        stalled.DelayMs = 30000;
        fService.SetAnswer("/API/UploadReport.aspx", stalled);
        fConnection.Http.StallTimeout = std::chrono::milliseconds(300);
        TUploadResultsThread worker;
        TSpies spies(worker);
        Run(worker, spies, Options());
        EXPECT_EQ(spies.Error(), QStringLiteral("Error uploading results."));
    }
    {
        SCOPED_TRACE("certificate for another host");
        TServiceDouble elsewhere(TServiceDouble::TTls::WrongHost);
        elsewhere.SetAnswer("/API/UploadReport.aspx", QByteArray());
        TVeskoConnection connection;
        connection.Address = elsewhere.Address();
        connection.Http.ExtraCaFile = TServiceDouble::CaFile();
        TUploadStartTimesThread worker;
        TSpies spies(worker);
        ASSERT_TRUE(worker.Start(Options(), connection));
        ASSERT_TRUE(QTest::qWaitFor([&] { return spies.Terminal() > 0; }, 30000));
        QTest::qWait(50);
        EXPECT_EQ(spies.Terminal(), 1);
        EXPECT_EQ(spies.Error(), QStringLiteral("Error uploading start times."));
        EXPECT_TRUE(elsewhere.Requests().empty());
    }
}

TEST_F(UploadWorkers, CancelBeforeAndDuringThePost)
{
    {
        SCOPED_TRACE("before the post");
        TUploadStartTimesThread worker;
        TSpies spies(worker);
        ASSERT_TRUE(worker.Start(Options(), fConnection));
        worker.Cancel(); // while the snapshot is read
        ASSERT_TRUE(QTest::qWaitFor([&] { return spies.Terminal() > 0; }, 30000));
        QTest::qWait(50);
        EXPECT_EQ(spies.Terminal(), 1);
        EXPECT_EQ(spies.Error(), QStringLiteral("Error. User canceled operation."));
        EXPECT_TRUE(fService.Requests().empty());
    }
    {
        SCOPED_TRACE("during the post");
        TAnswer slow;
        slow.Mode = TMode::DelayHeaders;
        slow.DelayMs = 30000;
        fService.SetAnswer("/API/UploadReport.aspx", slow);
        TUploadResultsThread worker;
        TSpies spies(worker);
        ASSERT_TRUE(worker.Start(Options(), fConnection));
        ASSERT_TRUE(fService.WaitForRequests(1, 30000));
        worker.Cancel();
        ASSERT_TRUE(QTest::qWaitFor([&] { return spies.Terminal() > 0; }, 10000));
        QTest::qWait(50);
        EXPECT_EQ(spies.Terminal(), 1);
        EXPECT_EQ(spies.Error(), QStringLiteral("Error. User canceled operation."));
    }
}

TEST_F(UploadWorkers, PasswordNeverInTheLogOrTheMessage)
{
    // A server whose error page, or error message, quotes the request target, password and all.
    const QByteArray target = "/API/UploadReport.aspx?Email=org%2B1%40club.example&Password="
        + QUrl::toPercentEncoding(Account.Password);
    TAnswer echo;
    echo.Status = 500;
    echo.Body = "GET " + target + " failed";
    TAnswer quoted;
    quoted.Body = "<r><error><number>1</number><message>Wrong login for "
        + QByteArray(target).replace("&", "&amp;") + " (" + Account.Password.toUtf8().replace("&", "&amp;")
        + ")</message></error></r>";
    for (const TAnswer& answer : { echo, quoted }) {
        SCOPED_TRACE(answer.Status);
        fService.SetAnswer("/API/UploadReport.aspx", answer);
        TLogCapture log;
        TMessageCapture messages;
        TUploadStartTimesThread worker;
        TSpies spies(worker);
        Run(worker, spies, Options());
        EXPECT_FALSE(log.Text().isEmpty());
        for (const QString& secret :
            { Account.Password, QString::fromUtf8(QUrl::toPercentEncoding(Account.Password)) }) {
            EXPECT_FALSE(log.Text().contains(secret)) << log.Text().toStdString();
            EXPECT_FALSE(spies.Error().contains(secret)) << spies.Error().toStdString();
            EXPECT_FALSE((messages.Errors + messages.Others).join(u'\n').contains(secret));
        }
    }
}

} // namespace
