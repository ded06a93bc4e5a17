// The results server on 127.0.0.1: hostile requests, a taken port, stopping and closing the
// competition under load, settings changed while pages are built.
#include "core/base/Globals.h"
#include "core/db/FirebirdDBHelper.h"
#include "online/LocalHttpServer.h"
#include "shell/CompetitionNotifier.h"
#include "support/LogCapture.h"
#include "support/ResultsCompetition.h"
#include "support/TempDatabase.h"

#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <httplib.h>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

const char* const Pages[] = {
    "/",
    "/ClassResults?ID=1",
    "/ClassResults?ID=2&Stage=2",
    "/ClassesForScrollingResults",
    "/ScrollingResults?ClassID1=1&ClassID2=2&Stage=3",
};

bool IsWholePage(const httplib::Result& aResult)
{
    return aResult && aResult->status == 200 && aResult->body.size() > 100
        && aResult->body.ends_with("</body></html>");
}

// Clients on threads of their own, each with one keep-alive connection, asking for pages until
// told to stop. Every answer is sorted: a whole page, a given other status, no answer (refused or
// cut off), or anything else.
class Clients
{
public:
    // aBefore and aAfter: the phase when the request was sent and when its answer came.
    using Check = std::function<void(const httplib::Result&, int aBefore, int aAfter)>;

    Clients(int aPort, int aCount, Check aCheck, std::vector<std::string> aTargets = {})
    {
        if (aTargets.empty())
            aTargets.assign(std::begin(Pages), std::end(Pages));
        for (int i = 0; i < aCount; ++i)
            fThreads.emplace_back([this, aPort, aCheck, aTargets, i] {
                std::mt19937 random { unsigned(i) };
                httplib::Client client("127.0.0.1", aPort);
                client.set_keep_alive(true);
                client.set_connection_timeout(2);
                client.set_read_timeout(10);
                while (!fStop) {
                    const int before = Phase;
                    const httplib::Result result = client.Get(aTargets[random() % aTargets.size()]);
                    aCheck(result, before, Phase);
                    ++Answers;
                    if (!result)
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            });
    }
    ~Clients() { Join(); }

    void Join()
    {
        fStop = true;
        for (std::thread& thread : fThreads)
            if (thread.joinable())
                thread.join();
    }
    bool WaitForAnswers(int aCount)
    {
        const int target = Answers + aCount;
        return QTest::qWaitFor([&] { return Answers >= target; }, 60000);
    }

    std::atomic<int> Phase { 0 };
    std::atomic<int> Answers { 0 };

private:
    std::atomic<bool> fStop { false };
    std::vector<std::thread> fThreads;
};

class LocalHttpServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto settings = std::make_shared<TSettings>();
        settings->LocalServerStage = 1;
        SetProgramSettings(settings);
        Server.SetDatabase(CompetitionDatabase);
        Server.SetRequestLog([this](const TLocalHttpRequestInfo& aRequest) {
            std::lock_guard lock(LogLock);
            Logged.push_back(aRequest);
        });
        QString error;
        ASSERT_TRUE(Server.Start(0, QStringLiteral("127.0.0.1"), &error)) << error.toStdString();
        ASSERT_GT(Server.Port(), 0);
    }
    void TearDown() override
    {
        Server.StopAndWait();
        SetProgramSettings(nullptr);
    }

    httplib::Client Client() const { return httplib::Client("127.0.0.1", Server.Port()); }

    ResultsCompetition Competition;
    TLocalHttpServer Server;
    std::mutex LogLock;
    std::vector<TLocalHttpRequestInfo> Logged;
};

TEST_F(LocalHttpServerTest, HostileRequestsGetCheckedAnswersAndTheServerGoesOn)
{
    const std::string digits(5000, '9');
    const std::pair<std::string, int> cases[] = {
        { "/ClassResults?ID=99999999999999999999", 200 },
        { "/ClassResults?ID=1%27%20or%201=1", 200 },
        { "/ClassResults?ID=1;drop%20table%20qrvCompetitor", 200 },
        { "/?Stage=2147483648", 200 },
        { "/?Stage=-2147483648", 400 },
        { "/?Stage=11", 400 },
        { "/ClassResults?ID=1&Stage=1%20or%201=1", 200 },
        { "/ScrollingResults?ClassID1=1)%20or%20(1=1", 400 },
        { "/ScrollingResults?ClassID1=" + digits, 400 },
        { "/ScrollingResults?ClassID1=1&ClassID2=2&Stage=3", 200 },
        { "/ScrollingResults?" + std::string(3000, '&'), 200 },
        { "/%00%ff%fe/ClassResults", 200 },
        { "/" + std::string(100 * 1024, 'a'), 414 },
        { "/?Stage=1", 200 },
    };
    httplib::Client client = Client();
    for (const auto& [target, status] : cases) {
        SCOPED_TRACE(target.substr(0, 80));
        const httplib::Result result = client.Get(target);
        ASSERT_TRUE(result) << httplib::to_string(result.error());
        EXPECT_EQ(result->status, status);
        if (status == 200) {
            EXPECT_EQ(result->get_header_value("Content-Type"), "text/html; charset=utf-8");
        } else if (status == 400) {
            EXPECT_EQ(result->get_header_value("Content-Type"), "text/plain; charset=utf-8");
        }
    }
    // Only GET (and HEAD) is served; nothing is posted here.
    const httplib::Result post
        = client.Post("/ClassResults?ID=1", "x=1", "application/x-www-form-urlencoded");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->status, 405);
    EXPECT_EQ(post->get_header_value("Allow"), "GET, HEAD");
    const httplib::Result head = client.Head("/ClassResults?ID=1");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_TRUE(head->body.empty());
    // The text arrives as UTF-8.
    const httplib::Result page = client.Get("/ClassResults?ID=1");
    ASSERT_TRUE(IsWholePage(page));
    EXPECT_NE(page->body.find("SK Žižkov Pra..."), std::string::npos);
    // Every page escapes the names from the database.
    for (const char* target : Pages) {
        const httplib::Result result = client.Get(target);
        ASSERT_TRUE(IsWholePage(result)) << target;
        EXPECT_EQ(result->body.find(ResultsCompetition::HostileName), std::string::npos) << target;
    }
}

TEST_F(LocalHttpServerTest, PhonesSeeANewResultOnceTheSharedPageIsASecondOld)
{
    httplib::Client client = Client();
    const httplib::Result before = client.Get("/ClassResults?ID=1");
    ASSERT_TRUE(IsWholePage(before));
    ASSERT_EQ(before->body.find("09:30"), std::string::npos);
    // The finish desk corrects Cyril's 11:30 to 9:30. Every page shared before was read before the
    // change, so a second later none of them is handed out any more.
    Competition.Database().Exec(
        QStringLiteral("update qrvCompetitor set CompetitionTime1 = 57000 where ID = 103"));
    QTest::qWait(1100);
    const httplib::Result after = client.Get("/ClassResults?ID=1");
    ASSERT_TRUE(IsWholePage(after));
    EXPECT_NE(after->body.find("09:30"), std::string::npos);
}

TEST_F(LocalHttpServerTest, EachRequestIsHandedToTheLogAsSent)
{
    httplib::Client client = Client();
    ASSERT_TRUE(client.Get("/ScrollingResults?ClassID1=1&ClassID2=2"));
    ASSERT_TRUE(client.Get("/?Stage=%31"));
    ASSERT_TRUE(client.Get("/"));
    std::lock_guard lock(LogLock);
    ASSERT_EQ(Logged.size(), 3u);
    EXPECT_EQ(Logged[0].RemoteAddress, "127.0.0.1");
    EXPECT_EQ(Logged[0].Path, "/ScrollingResults");
    EXPECT_EQ(Logged[0].Query, "ClassID1=1&ClassID2=2");
    EXPECT_EQ(Logged[1].Query, "Stage=%31");
    EXPECT_EQ(Logged[2].Path, "/");
    EXPECT_EQ(Logged[2].Query, "");
}

TEST_F(LocalHttpServerTest, AFailingPageAnswers500WithALogLine)
{
    TLogCapture log;
    TempDatabase empty;
    TFirebirdManager database(empty.path());
    Server.SetDatabase(&database);
    httplib::Client client = Client();
    const httplib::Result result = client.Get("/ClassResults?ID=1");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 500);
    EXPECT_EQ(result->body.find("QRV"), std::string::npos);
    EXPECT_TRUE(
        log.Text().contains(QStringLiteral("Exception in TMainForm.LocalHttpServerCommandGet, Error = :")));
    Server.SetDatabase(CompetitionDatabase);
    EXPECT_TRUE(IsWholePage(client.Get("/ClassResults?ID=1")));
}

TEST_F(LocalHttpServerTest, ATakenPortIsNeverShared)
{
    const int port = Server.Port();
    TLocalHttpServer second;
    QString error;
    EXPECT_FALSE(second.Start(port, QStringLiteral("127.0.0.1"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(second.Start(port, QString()));
    EXPECT_FALSE(second.Start(70000, QString()));
    EXPECT_FALSE(second.Start(port, QStringLiteral("192.0.2.1"))); // not an address of this computer
    EXPECT_EQ(second.State(), TLocalHttpServer::TState::Inactive);
    EXPECT_FALSE(Server.Start(0, QString())); // already running
    EXPECT_TRUE(IsWholePage(Client().Get("/")));
}

TEST_F(LocalHttpServerTest, StopDuringFiftyClientsEndsCleanlyAndThePortCanBeUsedAgain)
{
    const int port = Server.Port();
    std::atomic<int> whole { 0 }, refused { 0 }, other { 0 };
    Clients clients(port, 50, [&](const httplib::Result& aResult, int, int) {
        if (IsWholePage(aResult))
            ++whole;
        else if (!aResult)
            ++refused;
        else
            ++other;
    });
    ASSERT_TRUE(clients.WaitForAnswers(300));

    Server.Stop(); // never waits for the connections
    EXPECT_EQ(Server.State(), TLocalHttpServer::TState::Stopping);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Server.State() == TLocalHttpServer::TState::Inactive; }, 30000));
    // Nobody is answered any more.
    const int answered = whole;
    clients.WaitForAnswers(100);
    EXPECT_EQ(whole, answered);
    clients.Join();
    EXPECT_EQ(other, 0);
    EXPECT_GT(whole, 0);
    EXPECT_GT(refused, 0);

    QString error;
    ASSERT_TRUE(Server.Start(port, QStringLiteral("127.0.0.1"), &error)) << error.toStdString();
    EXPECT_EQ(Server.Port(), port);
    EXPECT_TRUE(IsWholePage(Client().Get("/ClassResults?ID=1")));
}

TEST_F(LocalHttpServerTest, AClosingCompetitionGives503UntilOneIsOpenAgain)
{
    TCompetitionNotifier notifier;
    Server.FollowCompetition(notifier);
    // Phase 0 open, 1 closed, 2 open again: what a request sent in each phase may get.
    std::atomic<int> wrong { 0 }, unavailable { 0 }, wholeAfterReopening { 0 };
    Clients clients(Server.Port(), 20, [&](const httplib::Result& aResult, int aBefore, int aAfter) {
        const bool whole = IsWholePage(aResult);
        const bool is503 = aResult && aResult->status == 503;
        if (!whole && !is503)
            ++wrong;
        else if (aBefore == 1 && aAfter == 1 && !is503)
            ++wrong;
        else if (aBefore == 2 && !whole)
            ++wrong;
        unavailable += is503;
        wholeAfterReopening += aBefore == 2 && whole;
    });
    ASSERT_TRUE(clients.WaitForAnswers(200));

    NotifyCompetitionClosing(); // returns when the pages in flight are done
    clients.Phase = 1;
    CloseCompetitionDatabase(); // the pool goes with it: no page may still use it
    ASSERT_TRUE(clients.WaitForAnswers(200));

    OpenCompetitionDatabase(Competition.FileName());
    NotifyCompetitionOpened();
    clients.Phase = 2;
    ASSERT_TRUE(clients.WaitForAnswers(200));
    clients.Join();
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(unavailable, 0);
    EXPECT_GT(wholeAfterReopening, 0);
}

TEST_F(LocalHttpServerTest, ApplyWhilePagesBuildGivesEachPageOneSetOfSettings)
{
    // The scrolling settings of one Apply come together: white with 111, black with 222.
    std::atomic<int> mixed { 0 }, white { 0 }, black { 0 };
    Clients clients(Server.Port(), 20,
        [&](const httplib::Result& aResult, int, int) {
            if (!IsWholePage(aResult)) {
                ++mixed;
                return;
            }
            const auto has
                = [&aResult](const char* aText) { return aResult->body.find(aText) != std::string::npos; };
            const bool isWhite = has("background:#FFFFFF");
            // Black comes with 222, or with the default 100 before the first Apply.
            if (isWhite ? !has("SCROLL_DELAY=111;") : !has("SCROLL_DELAY=222;") && !has("SCROLL_DELAY=100;"))
                ++mixed;
            white += isWhite;
            black += !isWhite && has("SCROLL_DELAY=222;");
        },
        { "/ScrollingResults?ClassID1=1&ClassID2=2&Stage=2" });
    for (int i = 0; i < 300 && clients.Answers < 1500; ++i) {
        const bool inverse = i % 2 == 0;
        ChangeProgramSettings([inverse](TSettings& aSettings) {
            aSettings.ScrollingResultsInverseColors = inverse;
            aSettings.ScrollingResultsScrollDelay = inverse ? 111 : 222;
        });
        QTest::qWait(3);
    }
    clients.Join();
    EXPECT_EQ(mixed, 0);
    EXPECT_GT(white, 0);
    EXPECT_GT(black, 0);
}

} // namespace
