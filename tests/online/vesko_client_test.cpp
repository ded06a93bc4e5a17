// The HTTP client and the four calls of the online entry service, against the local service double.
#include "online/VeskoClient.h"
#include "shell/HttpClient.h"
#include "support/LogCapture.h"
#include "support/ServiceDouble.h"

#include <QElapsedTimer>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace {

using TAnswer = TServiceDouble::TAnswer;
using TMode = TServiceDouble::TMode;

const TVeskoAccount Account { QStringLiteral("org@club.example"), QStringLiteral("p&ss #1 é+%") };

struct TOperation
{
    const char* Name;
    QByteArray Path;
    std::function<QByteArray(TVeskoClient&)> Call;
    std::int64_t Cap;
};

const std::vector<TOperation>& Operations()
{
    static const std::vector<TOperation> operations {
        { "list", "/API/GetCompetitions.aspx", [](TVeskoClient& c) { return c.GetCompetitions(Account); },
            VeskoSmallAnswerCap },
        { "data", "/API/GetCompetitionData.aspx",
            [](TVeskoClient& c) { return c.GetCompetitionData(Account, 77); }, VeskoLargeAnswerCap },
        { "upload", "/API/UploadReport.aspx",
            [](TVeskoClient& c) { return c.UploadReport(Account, QStringLiteral("<document/>")); },
            VeskoSmallAnswerCap },
        { "archive", "/API/GetArchive.aspx", [](TVeskoClient& c) { return c.GetArchive(Account); },
            VeskoLargeAnswerCap },
    };
    return operations;
}

TVeskoConnection ConnectionTo(const QString& aAddress, const QString& aCaFile = {},
    std::chrono::milliseconds aStallTimeout = std::chrono::seconds(60))
{
    TVeskoConnection connection;
    connection.Address = aAddress;
    connection.Http.ExtraCaFile = aCaFile;
    connection.Http.StallTimeout = aStallTimeout;
    return connection;
}

// The failure of a call, or nothing when it succeeded.
std::optional<EHttpError> Failure(const std::function<void()>& aCall)
{
    try {
        aCall();
    } catch (const EHttpError& e) {
        return e;
    }
    return std::nullopt;
}

void ExpectNoSecret(const QString& aText)
{
    EXPECT_FALSE(aText.contains(Account.Password)) << aText.toStdString();
    EXPECT_FALSE(aText.contains(QString::fromLatin1(QUrl::toPercentEncoding(Account.Password))))
        << aText.toStdString();
    EXPECT_FALSE(aText.contains(QStringLiteral("Password="))) << aText.toStdString();
    EXPECT_FALSE(aText.contains(Account.Email)) << aText.toStdString();
}

TEST(VeskoClient, EachCallReachesItsPathWithTheAccountIntactAndReturnsTheBody)
{
    TServiceDouble service(TServiceDouble::TTls::Trusted);
    TVeskoClient client(ConnectionTo(service.Address(), TServiceDouble::CaFile()));
    for (const TOperation& operation : Operations()) {
        SCOPED_TRACE(operation.Name);
        service.SetAnswer(operation.Path, QByteArray("<answer>") + operation.Name + "</answer>");
        EXPECT_EQ(operation.Call(client), QByteArray("<answer>") + operation.Name + "</answer>");
        const TServiceDouble::TRequest request = service.Requests().back();
        EXPECT_EQ(request.Path, operation.Path);
        EXPECT_EQ(request.Params.value(QStringLiteral("Email")), Account.Email);
        EXPECT_EQ(request.Params.value(QStringLiteral("Password")), Account.Password);
        // Nothing of the password leaked into the query's structure.
        EXPECT_EQ(request.Params.size(), operation.Path.contains("Data") ? 3 : 2);
        EXPECT_FALSE(request.Target.contains('#'));
    }
    const auto requests = service.Requests();
    EXPECT_EQ(requests[0].Method, "GET");
    EXPECT_EQ(requests[1].Params.value(QStringLiteral("CompetitionID")), QStringLiteral("77"));
    EXPECT_EQ(requests[2].Method, "POST");
    EXPECT_EQ(requests[3].Method, "GET");
}

TEST(VeskoClient, UploadIsUtf8WithoutByteOrderMarkAsTextXml)
{
    TServiceDouble service;
    service.SetAnswer("/API/UploadReport.aspx", QByteArray());
    TVeskoClient client(ConnectionTo(service.Address()));
    const QString document = QStringLiteral("<document><name>Žiga Šoštar é</name></document>");
    EXPECT_EQ(client.UploadReport(Account, document), QByteArray());
    const auto request = service.Requests().at(0);
    EXPECT_EQ(request.Body, document.toUtf8());
    EXPECT_FALSE(request.Body.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(request.Headers.value("content-type"), "text/xml; charset=utf-8");
}

// Every call fails the same way on each kind of trouble, and its message names only host and path.
TEST(VeskoClient, EachCallReportsEachFailureKind)
{
    struct TCase
    {
        const char* Name;
        THttpFailure Kind;
        std::function<TAnswer(const TOperation&)> Answer; // for the plain double
    };
    const auto answer = [](TMode aMode, int aDelay = 0, std::int64_t aHuge = 0, int aStatus = 200) {
        TAnswer result;
        result.Body = QByteArray(4000, 'a');
        result.Mode = aMode;
        result.DelayMs = aDelay;
        result.HugeBytes = aHuge;
        result.Status = aStatus;
        return result;
    };
    const std::vector<TCase> cases {
        { "stall before headers", THttpFailure::Timeout,
            [&](const TOperation&) { return answer(TMode::DelayHeaders, 20000); } },
        { "stall mid-body", THttpFailure::Timeout,
            [&](const TOperation&) { return answer(TMode::StallMidBody, 20000); } },
        { "404", THttpFailure::Status, [&](const TOperation&) { return answer(TMode::Normal, 0, 0, 404); } },
        { "500", THttpFailure::Status, [&](const TOperation&) { return answer(TMode::Normal, 0, 0, 500); } },
        { "302", THttpFailure::Status,
            [&](const TOperation& aOperation) {
                TAnswer redirect = answer(TMode::Normal, 0, 0, 302);
                redirect.Location = aOperation.Path;
                return redirect;
            } },
        { "too large by length", THttpFailure::TooLarge,
            [&](const TOperation& aOperation) { return answer(TMode::Huge, 0, aOperation.Cap + 1); } },
        { "cut off", THttpFailure::CutOff, [&](const TOperation&) { return answer(TMode::DropMidBody); } },
    };
    TLogCapture log;
    for (const TOperation& operation : Operations()) {
        for (const TCase& testCase : cases) {
            SCOPED_TRACE(std::string(operation.Name) + ", " + testCase.Name);
            TServiceDouble service;
            service.SetAnswer(operation.Path, testCase.Answer(operation));
            // The stalls outlast a short stall timeout by far; the other cases get a long one.
            TVeskoClient client(ConnectionTo(service.Address(), {},
                testCase.Kind == THttpFailure::Timeout ? std::chrono::milliseconds(1000)
                                                       : std::chrono::milliseconds(60000)));
            const auto failure = Failure([&] { operation.Call(client); });
            ASSERT_TRUE(failure.has_value());
            EXPECT_EQ(failure->Kind(), testCase.Kind) << failure->what();
            EXPECT_TRUE(failure->Message().contains(QStringLiteral("127.0.0.1:%1%2")
                                                        .arg(service.Port())
                                                        .arg(QString::fromLatin1(operation.Path))))
                << failure->what();
            ExpectNoSecret(failure->Message());
            // No redirect is followed.
            EXPECT_EQ(service.Requests().size(), 1u);
        }
        {
            SCOPED_TRACE(std::string(operation.Name) + ", refused");
            TVeskoClient client(ConnectionTo(QStringLiteral("http://127.0.0.1:1")));
            const auto failure = Failure([&] { operation.Call(client); });
            ASSERT_TRUE(failure.has_value());
            EXPECT_EQ(failure->Kind(), THttpFailure::Refused) << failure->what();
            ExpectNoSecret(failure->Message());
        }
        {
            SCOPED_TRACE(std::string(operation.Name) + ", TLS");
            TServiceDouble service(TServiceDouble::TTls::WrongHost);
            service.SetAnswer(operation.Path, QByteArray("<a/>"));
            TVeskoClient client(ConnectionTo(service.Address(), TServiceDouble::CaFile()));
            const auto failure = Failure([&] { operation.Call(client); });
            ASSERT_TRUE(failure.has_value());
            EXPECT_EQ(failure->Kind(), THttpFailure::Tls) << failure->what();
            ExpectNoSecret(failure->Message());
        }
        {
            SCOPED_TRACE(std::string(operation.Name) + ", cancelled");
            TServiceDouble service;
            service.SetAnswer(operation.Path, answer(TMode::DelayHeaders, 20000));
            TVeskoClient client(ConnectionTo(service.Address()));
            std::thread canceller([&] {
                service.WaitForRequests(1);
                client.Cancel();
            });
            const auto failure = Failure([&] { operation.Call(client); });
            canceller.join();
            ASSERT_TRUE(failure.has_value());
            EXPECT_EQ(failure->Kind(), THttpFailure::Cancelled) << failure->what();
        }
    }
    ExpectNoSecret(log.Text());
}

TEST(VeskoClient, CertificateIsCheckedAgainstTheTestAuthorityAndTheHostName)
{
    TServiceDouble trusted(TServiceDouble::TTls::Trusted);
    trusted.SetAnswer("/API/GetCompetitions.aspx", QByteArray("<ok/>"));
    TVeskoClient withAuthority(ConnectionTo(trusted.Address(), TServiceDouble::CaFile()));
    EXPECT_EQ(withAuthority.GetCompetitions(Account), QByteArray("<ok/>"));

    // The system's authorities alone do not know the test authority.
    TVeskoClient withoutAuthority(ConnectionTo(trusted.Address()));
    const auto unknown = Failure([&] { withoutAuthority.GetCompetitions(Account); });
    ASSERT_TRUE(unknown.has_value());
    EXPECT_EQ(unknown->Kind(), THttpFailure::Tls);

    TServiceDouble wrongHost(TServiceDouble::TTls::WrongHost);
    wrongHost.SetAnswer("/API/GetCompetitions.aspx", QByteArray("<ok/>"));
    TVeskoClient toWrongHost(ConnectionTo(wrongHost.Address(), TServiceDouble::CaFile()));
    const auto mismatch = Failure([&] { toWrongHost.GetCompetitions(Account); });
    ASSERT_TRUE(mismatch.has_value());
    EXPECT_EQ(mismatch->Kind(), THttpFailure::Tls);
    // Neither server saw a request: the secret never left the client.
    EXPECT_TRUE(wrongHost.Requests().empty());
}

TEST(VeskoClient, PlainHttpWorksAndIsNotedInTheLog)
{
    TServiceDouble plain;
    plain.SetAnswer("/API/GetCompetitions.aspx", QByteArray("<ok/>"));
    TServiceDouble secure(TServiceDouble::TTls::Trusted);
    secure.SetAnswer("/API/GetCompetitions.aspx", QByteArray("<ok/>"));
    TLogCapture log;

    TVeskoClient overTls(ConnectionTo(secure.Address(), TServiceDouble::CaFile()));
    overTls.GetCompetitions(Account);
    EXPECT_TRUE(log.Lines().isEmpty()) << log.Text().toStdString();

    TVeskoClient overHttp(ConnectionTo(plain.Address()));
    EXPECT_EQ(overHttp.GetCompetitions(Account), QByteArray("<ok/>"));
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_TRUE(log.Lines()[0].contains(QStringLiteral("WARNING")));
    EXPECT_TRUE(log.Lines()[0].contains(QStringLiteral("plain http")));
    EXPECT_TRUE(
        log.Lines()[0].contains(QStringLiteral("127.0.0.1:%1/API/GetCompetitions.aspx").arg(plain.Port())));
    ExpectNoSecret(log.Text());
}

TEST(HttpClient, SizeCapHoldsWithAndWithoutAnnouncedLength)
{
    TServiceDouble service;
    const auto huge = [](TMode aMode, std::int64_t aBytes) {
        TAnswer answer;
        answer.Mode = aMode;
        answer.HugeBytes = aBytes;
        return answer;
    };
    service.SetAnswer("/length", huge(TMode::Huge, 1000001));
    service.SetAnswer("/chunked", huge(TMode::HugeChunked, 1000001));
    service.SetAnswer("/fits", huge(TMode::HugeChunked, 1000000));
    const QString address = service.Address();
    THttpClient client;
    for (const char* path : { "/length", "/chunked" }) {
        SCOPED_TRACE(path);
        const auto failure = Failure([&] { client.Get(QUrl(address + QLatin1String(path)), 1000000); });
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->Kind(), THttpFailure::TooLarge);
    }
    EXPECT_EQ(client.Get(QUrl(address + QStringLiteral("/fits")), 1000000).size(), 1000000);
}

TEST(HttpClient, ProgressFollowsTheAnnouncedLength)
{
    TServiceDouble service;
    TAnswer withLength;
    withLength.Mode = TMode::Huge;
    withLength.HugeBytes = 300000;
    TAnswer chunked = withLength;
    chunked.Mode = TMode::HugeChunked;
    service.SetAnswer("/length", withLength);
    service.SetAnswer("/chunked", chunked);
    THttpClient client;
    std::vector<std::pair<std::int64_t, std::int64_t>> reports;
    client.SetProgress([&](std::int64_t aReceived, std::int64_t aAnnounced) {
        reports.emplace_back(aReceived, aAnnounced);
    });

    client.Get(QUrl(service.Address() + QStringLiteral("/length")), 1000000);
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports.front(), std::make_pair(std::int64_t(0), std::int64_t(300000)));
    EXPECT_EQ(reports.back(), std::make_pair(std::int64_t(300000), std::int64_t(300000)));

    reports.clear();
    client.Get(QUrl(service.Address() + QStringLiteral("/chunked")), 1000000);
    ASSERT_FALSE(reports.empty());
    for (const auto& report : reports)
        EXPECT_EQ(report.second, -1);
    EXPECT_EQ(reports.back().first, 300000);
}

TEST(HttpClient, CancelEndsTheCallBeforeTheHeadersMidBodyAndBeforeItStarts)
{
    TServiceDouble service;
    TAnswer slowHeaders;
    slowHeaders.Body = "<a/>";
    slowHeaders.Mode = TMode::DelayHeaders;
    slowHeaders.DelayMs = 20000;
    TAnswer stalled = slowHeaders;
    stalled.Mode = TMode::StallMidBody;
    stalled.Body = QByteArray(100000, 'b');
    service.SetAnswer("/slow", slowHeaders);
    service.SetAnswer("/stalled", stalled);

    for (const char* path : { "/slow", "/stalled" }) {
        SCOPED_TRACE(path);
        THttpOptions options;
        options.StallTimeout = std::chrono::seconds(60);
        THttpClient client(options);
        const int before = int(service.Requests().size());
        std::thread canceller([&] {
            service.WaitForRequests(before + 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            client.Cancel();
        });
        QElapsedTimer timer;
        timer.start();
        const auto failure
            = Failure([&] { client.Get(QUrl(service.Address() + QLatin1String(path)), 1000000); });
        canceller.join();
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->Kind(), THttpFailure::Cancelled);
        // Far sooner than the server would have answered.
        EXPECT_LT(timer.elapsed(), 10000);
    }

    THttpClient cancelledFirst;
    cancelledFirst.Cancel();
    const int before = int(service.Requests().size());
    const auto failure
        = Failure([&] { cancelledFirst.Get(QUrl(service.Address() + QStringLiteral("/slow")), 1000); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->Kind(), THttpFailure::Cancelled);
    EXPECT_EQ(int(service.Requests().size()), before);
}

TEST(HttpClient, ErrorBodyIsKeptOnlyWhenAsked)
{
    TServiceDouble service;
    TAnswer fault;
    fault.Status = 500;
    fault.Body = "<fault/>";
    service.SetAnswer("/soap", fault);
    THttpClient client;
    THttpRequest request;
    request.Url = QUrl(service.Address() + QStringLiteral("/soap"));
    request.Post = true;
    request.Body = "<x/>";
    request.ContentType = "application/soap+xml";
    auto failure = Failure([&] { client.Execute(request); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->Status(), 500);
    EXPECT_TRUE(failure->Body().isEmpty());

    request.KeepErrorBody = true;
    failure = Failure([&] { client.Execute(request); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->Kind(), THttpFailure::Status);
    EXPECT_EQ(failure->Body(), QByteArray("<fault/>"));
}

} // namespace
