// The results server on 127.0.0.1: hostile requests, a taken port, stopping and closing the
// competition under load, settings changed while pages are built, pages put together from shared
// parts, pipelined requests, and requests whose clients reset.
#include "core/base/Globals.h"
#include "core/db/FirebirdDBHelper.h"
#include "online/LocalHttpServer.h"
#include "shell/CompetitionNotifier.h"
#include "support/LogCapture.h"
#include "support/ResultsCompetition.h"
#include "support/TempDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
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

// A connection of its own to 127.0.0.1, written and read byte by byte as the test says.
class RawConnection
{
public:
    explicit RawConnection(int aPort)
        : fSocket(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(std::uint16_t(aPort));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        fConnected = ::connect(fSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection()
    {
        if (fSocket >= 0)
            ::close(fSocket);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return fConnected; }
    bool Send(const std::string& aText)
    {
        return ::send(fSocket, aText.data(), aText.size(), MSG_NOSIGNAL) == ssize_t(aText.size());
    }
    // Closes with a reset, as a phone that gives up does.
    void Reset()
    {
        const linger reset { 1, 0 };
        ::setsockopt(fSocket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        ::close(fSocket);
        fSocket = -1;
    }
    // The next answer's status line and body; empty when none came within 5 s.
    std::pair<std::string, std::string> Answer()
    {
        std::size_t headEnd;
        while ((headEnd = fRead.find("\r\n\r\n")) == std::string::npos)
            if (!Receive())
                return {};
        const std::string head = fRead.substr(0, headEnd);
        const std::size_t lengthAt = head.find("Content-Length: ");
        if (lengthAt == std::string::npos)
            return {};
        const std::size_t length = std::stoul(head.substr(lengthAt + 16));
        while (fRead.size() < headEnd + 4 + length)
            if (!Receive())
                return {};
        std::pair<std::string, std::string> answer { head.substr(0, head.find("\r\n")),
            fRead.substr(headEnd + 4, length) };
        fRead.erase(0, headEnd + 4 + length);
        return answer;
    }

private:
    bool Receive()
    {
        pollfd readable { fSocket, POLLIN, 0 };
        if (::poll(&readable, 1, 5000) <= 0)
            return false;
        char buffer[65536];
        const ssize_t n = ::recv(fSocket, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        fRead.append(buffer, std::size_t(n));
        return true;
    }

    int fSocket;
    bool fConnected = false;
    std::string fRead;
};

std::string GetRequest(const std::string& aTarget)
{
    return "GET " + aTarget + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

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
    int LoggedCount()
    {
        std::lock_guard lock(LogLock);
        return int(Logged.size());
    }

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

TEST_F(LocalHttpServerTest, PagesFromSharedPartsAreThePagesBuiltAlone)
{
    const char* const targets[] = {
        "/",
        "/?Stage=3",
        "/ClassResults?ID=1",
        "/ClassResults?ID=1&Stage=2",
        "/ClassResults?ID=2&Stage=3",
        "/ClassResults?ID=3",
        "/ClassesForScrollingResults",
        "/ScrollingResults?ClassID1=1&ClassID2=2&ClassID3=3&Stage=2",
        "/ScrollingResults?ClassID1=1&ClassID2=2&ClassID3=3",
        "/ScrollingResults?ClassID3=3&ClassID1=1&ClassID2=2&ClassID1=1&Stage=3", // another order, twice
        "/ScrollingResults?ClassID9=9",
        "/ScrollingResults",
    };
    httplib::Client client = Client();
    for (const char* target : targets) {
        SCOPED_TRACE(target);
        const std::string path(target);
        const std::size_t question = path.find('?');
        TLocalHttpPageSource alone;
        alone.Database = CompetitionDatabase;
        TLocalHttpResponse expected;
        HandleLocalHttpGet(alone,
            { QStringLiteral("127.0.0.1"), QString::fromStdString(path.substr(0, question)),
                question == std::string::npos ? QString()
                                              : QString::fromStdString(path.substr(question + 1)) },
            expected);
        ASSERT_EQ(expected.Status, 200);
        // Built for this request, then shared by the next.
        for (int i = 0; i < 2; ++i) {
            const httplib::Result result = client.Get(target);
            ASSERT_TRUE(IsWholePage(result));
            EXPECT_EQ(QString::fromStdString(result->body), expected.Text());
        }
    }
}

TEST_F(LocalHttpServerTest, PipelinedRequestsAreAnsweredInOrder)
{
    RawConnection connection(Server.Port());
    ASSERT_TRUE(connection.Connected());
    ASSERT_TRUE(
        connection.Send(GetRequest("/ClassResults?ID=1") + GetRequest("/ClassesForScrollingResults")));
    const auto first = connection.Answer();
    const auto second = connection.Answer();
    EXPECT_EQ(first.first, "HTTP/1.1 200 OK");
    EXPECT_NE(first.second.find("font-size:40px\">H21<br>"), std::string::npos);
    EXPECT_EQ(second.first, "HTTP/1.1 200 OK");
    EXPECT_NE(second.second.find("<form name=\"input\""), std::string::npos);
    // The connection goes on.
    ASSERT_TRUE(connection.Send(GetRequest("/")));
    EXPECT_NE(connection.Answer().second.find("Results<br>"), std::string::npos);
}

// The scroll script as a pipe: a builder that reads it is held until the test writes it, as by a
// long build.
class HeldScript
{
public:
    HeldScript()
    {
        QDir(fFolder.path()).mkdir(QStringLiteral("javascript"));
        fPath = (fFolder.path() + QStringLiteral("/javascript/scroll.js")).toStdString();
        ::mkfifo(fPath.c_str(), 0600);
    }
    ~HeldScript() { Write("//\n"); }

    QString Folder() const { return fFolder.path(); }
    // A builder opened the pipe and waits for the text.
    bool Holding()
    {
        if (fWriter < 0)
            fWriter = ::open(fPath.c_str(), O_WRONLY | O_NONBLOCK); // fails while nobody reads
        return fWriter >= 0;
    }
    // Lets the builder go on with aText; later builds read a plain file.
    void Write(const std::string& aText)
    {
        if (fWriter < 0)
            Holding();
        if (fWriter >= 0) {
            [[maybe_unused]] const ssize_t written = ::write(fWriter, aText.data(), aText.size());
            ::close(fWriter);
            fWriter = -1;
        }
        ::unlink(fPath.c_str());
        QFile file(QString::fromStdString(fPath));
        if (file.open(QIODevice::WriteOnly))
            file.write(aText.data(), qint64(aText.size()));
    }

private:
    QTemporaryDir fFolder;
    std::string fPath;
    int fWriter = -1;
};

TEST_F(LocalHttpServerTest, RequestsWhoseClientsResetAreNotBuiltAndTheDefaultPageIsNotHeldUp)
{
    std::optional<httplib::Result> screen;
    std::jthread screenThread; // ends after the script lets the builder go, whatever happens
    HeldScript script;
    Server.StopAndWait();
    TLocalHttpServer::TTuning tuning = Server.Tuning();
    tuning.PageBuilders = 1;
    Server.SetTuning(tuning);
    Server.SetProgramFolder(script.Folder());
    QString error;
    ASSERT_TRUE(Server.Start(0, QStringLiteral("127.0.0.1"), &error)) << error.toStdString();
    const int classBuilds = Server.PageCache().Builds(TLocalHttpPartKind::Class);
    const int givenUp = Server.PageCache().GivenUp();

    // A scrolling screen: its class is built, then the builder reads the script and is held there.
    screenThread = std::jthread([&] {
        httplib::Client client = Client();
        client.set_read_timeout(30);
        screen.emplace(client.Get("/ScrollingResults?ClassID1=1"));
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.Holding(); }, 10000));

    // Heavy pages of the other stages queue behind it; their clients then reset.
    std::vector<std::unique_ptr<RawConnection>> heavy;
    for (int i = 0; i < 6; ++i) {
        heavy.push_back(std::make_unique<RawConnection>(Server.Port()));
        ASSERT_TRUE(heavy.back()->Send(GetRequest(
            "/ScrollingResults?ClassID1=1&ClassID2=2&ClassID3=3&Stage=" + std::to_string(2 + i % 2))));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return LoggedCount() == 7; }, 10000));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Server.PartsQueued() == 6; }, 10000)); // two stages, three classes
    for (const auto& connection : heavy)
        connection->Reset();

    // With new settings the default page needs a part built anew: it does not wait for the held
    // builder nor for the queue.
    ChangeProgramSettings(
        [](TSettings& aSettings) { aSettings.MobileResultsTopHTMLCode = QStringLiteral("<p>"); });
    QElapsedTimer timer;
    timer.start();
    httplib::Client phone = Client();
    phone.set_read_timeout(30);
    const httplib::Result page = phone.Get("/");
    ASSERT_TRUE(IsWholePage(page));
    EXPECT_LT(timer.elapsed(), 1000);

    script.Write("scrollOn();\n");
    screenThread.join();
    ASSERT_TRUE(screen && IsWholePage(*screen));
    EXPECT_NE((*screen)->body.find("scrollOn();"), std::string::npos);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server.PartsQueued() == 0; }, 10000));
    // Only the screen's class was built; the six parts of the reset pages were given up.
    EXPECT_EQ(Server.PageCache().Builds(TLocalHttpPartKind::Class) - classBuilds, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server.PageCache().GivenUp() - givenUp == 6; }, 10000));
}

} // namespace
