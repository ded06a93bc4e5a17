// Results-server figures: the real server over the 10,000-competitor competition (5 stages, 60
// classes, 300 clubs), served stage 3, run in a process of its own as the program runs it, so that its
// memory is measured alone; clients on 127.0.0.1, each a thread of its own that keeps its connection.
//
// Runs, named after their client count:
//   ClassPagesTimeBehind, ClassPagesOverall  random class pages as fast as they come (the second row
//                                            shows the time behind, or the overall time and place)
//   PhonesEverySecond                        class pages, about a second of reading between them
//   Mix                                      what a crowd asks: 70 % class pages, 10 % the default
//                                            page, 10 % class pages of a given stage, 2 % the class
//                                            selection, 8 % scrolling pages of 1 to 6 classes
//   AbandonedScrollingBursts                 four bursts of 64 scrolling pages of every class whose
//                                            clients reset at once, while a phone asks for the
//                                            default page ten times a second
//   OneClassPage                             one class page built without a socket, in this process
// Figures: requests per second (items per second), latency percentiles in ms (p50_ms, p95_ms,
// p99_ms, and p95 by kind of page: class, stage, default, select, scroll), errors (no whole page),
// and the server's memory: start_MB once it answered its first page, idle_MB once it has read every
// class of every stage and rested, peak_MB, after_MB 10 s after the load ended and settle_s, the
// seconds until it was back under 1.5 times idle (10 when it was not). The bursts report the default page's
// worst and p95 latency and the server's CPU seconds.
//
// Options after the benchmark's own: QUORVA_BENCH_SECONDS (default 8, the Mix 30) is how long each run lasts;
// QUORVA_BENCH_SERVER names another build of this benchmark to serve (an older server, say);
// QUORVA_BENCH_KEEP_MEMORY set: the server keeps freed memory (to measure what giving it back does);
// QUORVA_BENCH_FINISHES=N: while it serves, the server's finish desk writes N results a second
// (a runner's time in a random stage changes), so that pages do not stay as they were.
// "--serve[=SECONDS]" instead serves the competition on port QUORVA_BENCH_PORT (default 8081; 0 a
// free one) for that long (default 60 s) or until SIGTERM, and says "serving … on 127.0.0.1:PORT" on
// its standard output; "--time-behind" serves the time behind in the second row (default: overall).
// bench/results_server_wrk.sh uses it for an outside load tool.
#include "BenchMain.h"
#include "core/base/Globals.h"
#include "core/db/FirebirdDBHelper.h"
#include "online/LocalHttpServer.h"
#include "support/BenchCompetitionBuilder.h"
#include "support/TempCompetitionDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <httplib.h>
#include <memory>
#include <netinet/in.h>
#include <random>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace BenchCompetition;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int ServedStage = 3;
// The competition, closed, that every server process copies.
QString TheDatabaseFile;
// The same competition open in this process, for the page built without a socket.
TFirebirdManager* TheDatabase = nullptr;

int RunSeconds(int aDefault = 8)
{
    const char* seconds = std::getenv("QUORVA_BENCH_SECONDS");
    return seconds ? std::max(1, std::atoi(seconds)) : aDefault;
}

void ShowOverallInSecondRow(bool aOverall)
{
    ChangeProgramSettings([aOverall](TSettings& aSettings) {
        aSettings.LocalServerStage = ServedStage;
        aSettings.MobileResultsShowOverallResultsInSecondRow = aOverall;
    });
}

// --- The server in a process of its own

// A field of /proc/PID/status in KiB (VmRSS, VmHWM); 0 when it cannot be read.
long StatusKiB(qint64 aPid, const std::string& aField)
{
    std::ifstream status("/proc/" + std::to_string(aPid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(aField + ":"))
            return std::atol(line.c_str() + aField.size() + 1);
    return 0;
}

// User and system CPU seconds of a process so far.
double CpuSeconds(qint64 aPid)
{
    std::ifstream stat("/proc/" + std::to_string(aPid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command name, which may hold blanks: state is field 3, utime 14, stime 15.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14)
            ticks += std::atof(field.c_str());
    return ticks / double(sysconf(_SC_CLK_TCK));
}

class TServerProcess
{
public:
    explicit TServerProcess(bool aOverall)
    {
        // QUORVA_BENCH_SERVER: another build of this benchmark serves instead (to compare servers
        // under the same clients).
        const char* program = std::getenv("QUORVA_BENCH_SERVER");
        fProcess.setProgram(
            program ? QString::fromLocal8Bit(program) : QCoreApplication::applicationFilePath());
        fProcess.setArguments({ QStringLiteral("--serve=86400"),
            aOverall ? QStringLiteral("--overall") : QStringLiteral("--time-behind") });
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUORVA_BENCH_FROM"), TheDatabaseFile);
        environment.insert(QStringLiteral("QUORVA_BENCH_PORT"), QStringLiteral("0"));
        fProcess.setProcessEnvironment(environment);
        fProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        fProcess.start();
        static const QRegularExpression serving(
            QStringLiteral("^serving .* on 127\\.0\\.0\\.1:(\\d+)"), QRegularExpression::MultilineOption);
        QByteArray said;
        while (fPort == 0 && fProcess.waitForReadyRead(300000)) {
            said += fProcess.readAllStandardOutput();
            if (const auto match = serving.match(QString::fromUtf8(said)); match.hasMatch())
                fPort = match.captured(1).toInt();
        }
        if (fPort == 0) {
            std::fprintf(stderr, "the server did not start: %s\n", said.constData());
            std::exit(1);
        }
    }
    ~TServerProcess()
    {
        fProcess.terminate();
        if (!fProcess.waitForFinished(120000)) {
            fProcess.kill();
            fProcess.waitForFinished();
        }
    }
    TServerProcess(const TServerProcess&) = delete;
    TServerProcess& operator=(const TServerProcess&) = delete;

    int Port() const { return fPort; }
    double RssMB() const { return double(StatusKiB(fProcess.processId(), "VmRSS")) / 1024.0; }
    double PeakMB() const { return double(StatusKiB(fProcess.processId(), "VmHWM")) / 1024.0; }
    double CpuSeconds() const { return ::CpuSeconds(fProcess.processId()); }

private:
    QProcess fProcess;
    int fPort = 0;
};

// --- What the clients ask

enum TKind { KindClass, KindStage, KindDefault, KindSelection, KindScrolling, KindCount };
const char* const KindNames[KindCount] = { "class", "stage", "default", "select", "scroll" };

struct TTarget
{
    TKind Kind;
    std::string Path;
};
using TChooser = TTarget (*)(std::mt19937&);

int RandomClass(std::mt19937& aRandom)
{
    return int(aRandom() % Classes) + 1;
}

TTarget ClassPage(std::mt19937& aRandom)
{
    return { KindClass, "/ClassResults?ID=" + std::to_string(RandomClass(aRandom)) };
}

std::string ScrollingPath(const std::vector<int>& aClasses, int aStage = 0)
{
    std::string path = "/ScrollingResults?";
    for (const int id : aClasses)
        path += "ClassID" + std::to_string(id) + "=" + std::to_string(id) + "&";
    if (aStage > 0)
        path += "Stage=" + std::to_string(aStage);
    else
        path.pop_back();
    return path;
}

TTarget MixedPage(std::mt19937& aRandom)
{
    const unsigned roll = aRandom() % 100;
    if (roll < 70)
        return ClassPage(aRandom);
    if (roll < 80)
        return { KindDefault, "/" };
    if (roll < 90)
        return { KindStage,
            "/ClassResults?ID=" + std::to_string(RandomClass(aRandom))
                + "&Stage=" + std::to_string(int(aRandom() % Stages) + 1) };
    if (roll < 92)
        return { KindSelection, "/ClassesForScrollingResults" };
    std::vector<int> classes(std::size_t(aRandom() % 6 + 1));
    for (int& id : classes)
        id = RandomClass(aRandom);
    return { KindScrolling, ScrollingPath(classes) };
}

bool IsWholePage(const httplib::Result& aResult)
{
    return aResult && aResult->status == 200 && aResult->body.ends_with("</body></html>");
}

// --- Load

struct TRunResult
{
    std::array<std::vector<double>, KindCount> LatenciesMs;
    std::vector<double> AllMs;
    std::int64_t Errors = 0;
    double Seconds = 0;
};

// aClients threads, each with one keep-alive connection, for aSeconds; with aPauseMs each waits a
// random 0.5 to 1.5 times that between its requests, as a phone whose runner reads the page.
TRunResult Run(int aPort, int aClients, double aSeconds, TChooser aChoose, int aPauseMs = 0)
{
    std::atomic<bool> stop { false };
    std::vector<std::array<std::vector<double>, KindCount>> latencies(static_cast<std::size_t>(aClients));
    std::vector<std::int64_t> errors(std::size_t(aClients), std::int64_t(0));
    std::vector<std::thread> threads;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < aClients; ++i)
        threads.emplace_back([&, i] {
            std::mt19937 random { unsigned(i + 1) };
            httplib::Client client("127.0.0.1", aPort);
            client.set_keep_alive(true);
            client.set_read_timeout(60);
            auto& mine = latencies[std::size_t(i)];
            while (!stop) {
                const TTarget target = aChoose(random);
                const Clock::time_point sent = Clock::now();
                const httplib::Result result = client.Get(target.Path);
                const Clock::time_point answered = Clock::now();
                if (!IsWholePage(result))
                    ++errors[std::size_t(i)];
                mine[target.Kind].push_back(
                    std::chrono::duration<double, std::milli>(answered - sent).count());
                if (aPauseMs > 0)
                    std::this_thread::sleep_for(
                        std::chrono::milliseconds(aPauseMs / 2 + int(random() % unsigned(aPauseMs))));
            }
        });
    std::this_thread::sleep_for(std::chrono::duration<double>(aSeconds));
    stop = true;
    for (std::thread& thread : threads)
        thread.join();
    TRunResult result;
    result.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (int i = 0; i < aClients; ++i) {
        for (int kind = 0; kind < KindCount; ++kind) {
            const auto& mine = latencies[std::size_t(i)][std::size_t(kind)];
            result.LatenciesMs[std::size_t(kind)].insert(
                result.LatenciesMs[std::size_t(kind)].end(), mine.begin(), mine.end());
            result.AllMs.insert(result.AllMs.end(), mine.begin(), mine.end());
        }
        result.Errors += errors[std::size_t(i)];
    }
    for (auto& kind : result.LatenciesMs)
        std::sort(kind.begin(), kind.end());
    std::sort(result.AllMs.begin(), result.AllMs.end());
    return result;
}

double Percentile(const std::vector<double>& aSorted, double aFraction)
{
    if (aSorted.empty())
        return 0;
    const auto index = std::size_t(aFraction * double(aSorted.size() - 1) + 0.5);
    return aSorted[std::min(index, aSorted.size() - 1)];
}

// --- Memory

struct TMemory
{
    double StartMB = 0;
    double IdleMB = 0;
    double PeakMB = 0;
    double AfterMB = 0;
    double SettleSeconds = 0;
};

// The server's memory once started, then once it has answered every kind of page and read every
// class of every stage (the database's cache is warm, as in a program that has shown its lists),
// and rested.
void WarmUpAndMeasureIdle(const TServerProcess& aServer, TMemory& aMemory)
{
    httplib::Client client("127.0.0.1", aServer.Port());
    client.set_keep_alive(true);
    client.set_read_timeout(60);
    client.Get("/");
    aMemory.StartMB = aServer.RssMB();
    client.Get("/ClassesForScrollingResults");
    client.Get(ScrollingPath({ 1, 2 }));
    for (int stage = 1; stage <= Stages; ++stage)
        for (int id = 1; id <= Classes; ++id)
            client.Get("/ClassResults?ID=" + std::to_string(id) + "&Stage=" + std::to_string(stage));
    std::this_thread::sleep_for(std::chrono::seconds(3));
    aMemory.IdleMB = aServer.RssMB();
}

// The peak so far; then watches the server for 10 s after a load ended.
void MeasureAfterLoad(const TServerProcess& aServer, TMemory& aMemory, Clock::time_point aLoadEnded)
{
    aMemory.PeakMB = aServer.PeakMB();
    aMemory.SettleSeconds = 10;
    bool settled = false;
    for (;;) {
        const double rss = aServer.RssMB();
        const double since = std::chrono::duration<double>(Clock::now() - aLoadEnded).count();
        if (!settled && rss < 1.5 * aMemory.IdleMB) {
            settled = true;
            aMemory.SettleSeconds = since;
        }
        if (since >= 10) {
            aMemory.AfterMB = rss;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    aMemory.PeakMB = std::max(aMemory.PeakMB, aServer.PeakMB());
}

void ReportMemory(benchmark::State& aState, const TMemory& aMemory)
{
    aState.counters["start_MB"] = aMemory.StartMB;
    aState.counters["idle_MB"] = aMemory.IdleMB;
    aState.counters["peak_MB"] = aMemory.PeakMB;
    aState.counters["after_MB"] = aMemory.AfterMB;
    aState.counters["settle_s"] = aMemory.SettleSeconds;
}

void Measure(benchmark::State& state, bool aOverall, TChooser aChoose, int aPauseMs = 0, int aSeconds = 8)
{
    const int clients = int(state.range(0));
    TServerProcess server(aOverall);
    TMemory memory;
    WarmUpAndMeasureIdle(server, memory);
    TRunResult result;
    for (auto _ : state) {
        result = Run(server.Port(), clients, RunSeconds(aSeconds), aChoose, aPauseMs);
        state.SetIterationTime(result.Seconds);
    }
    MeasureAfterLoad(server, memory, Clock::now());
    state.SetItemsProcessed(std::int64_t(result.AllMs.size()));
    state.counters["p50_ms"] = Percentile(result.AllMs, 0.50);
    state.counters["p95_ms"] = Percentile(result.AllMs, 0.95);
    state.counters["p99_ms"] = Percentile(result.AllMs, 0.99);
    for (int kind = 0; kind < KindCount; ++kind)
        if (!result.LatenciesMs[std::size_t(kind)].empty())
            state.counters[std::string(KindNames[kind]) + "_p95_ms"]
                = Percentile(result.LatenciesMs[std::size_t(kind)], 0.95);
    state.counters["errors"] = double(result.Errors);
    ReportMemory(state, memory);
}

void BM_ClassPagesTimeBehind(benchmark::State& state)
{
    Measure(state, false, ClassPage);
}
BENCHMARK(BM_ClassPagesTimeBehind)
    ->Arg(50)
    ->Arg(200)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

void BM_ClassPagesOverall(benchmark::State& state)
{
    Measure(state, true, ClassPage);
}
BENCHMARK(BM_ClassPagesOverall)->Arg(50)->Arg(200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Phones as runners use them: a page, then about a second of reading before the next.
void BM_PhonesEverySecond(benchmark::State& state)
{
    Measure(state, true, ClassPage, 1000);
}
BENCHMARK(BM_PhonesEverySecond)->Arg(50)->Arg(200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Phones and scrolling screens together, as an arena's crowd asks. A crowd stays: 30 s, so that the
// first second after the warm-up's rest (every part read anew at once) weighs as it does in a day.
void BM_Mix(benchmark::State& state)
{
    Measure(state, true, MixedPage, 0, 30);
}
BENCHMARK(BM_Mix)->Arg(50)->Arg(200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Sends aCount requests, each on a connection of its own, then resets every connection.
void SendAndReset(int aPort, int aCount, const std::function<std::string(int)>& aPath)
{
    std::vector<int> sockets;
    for (int i = 0; i < aCount; ++i) {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(std::uint16_t(aPort));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (s < 0 || ::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            if (s >= 0)
                ::close(s);
            continue;
        }
        const std::string request = "GET " + aPath(i) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        ::send(s, request.data(), request.size(), MSG_NOSIGNAL);
        sockets.push_back(s);
    }
    for (const int s : sockets) {
        const linger reset { 1, 0 };
        ::setsockopt(s, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        ::close(s);
    }
}

void BM_AbandonedScrollingBursts(benchmark::State& state)
{
    TServerProcess server(true);
    TMemory memory;
    WarmUpAndMeasureIdle(server, memory);
    std::vector<int> everyClass(Classes);
    for (int i = 0; i < Classes; ++i)
        everyClass[std::size_t(i)] = i + 1;

    std::atomic<bool> stop { false };
    std::vector<double> defaultMs;
    std::int64_t errors = 0;
    std::thread phone([&] {
        httplib::Client client("127.0.0.1", server.Port());
        client.set_keep_alive(true);
        client.set_read_timeout(120);
        while (!stop) {
            const Clock::time_point sent = Clock::now();
            const httplib::Result result = client.Get("/");
            defaultMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
            errors += !IsWholePage(result);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    const double cpuBefore = server.CpuSeconds();
    Clock::time_point loadEnded;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (int burst = 0; burst < 4; ++burst) {
            // All classes of every stage in turn, so that the bursts share no page among them.
            SendAndReset(server.Port(), 64, [&](int i) { return ScrollingPath(everyClass, i % Stages + 1); });
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        loadEnded = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(loadEnded - start).count());
    }
    MeasureAfterLoad(server, memory, loadEnded);
    stop = true;
    phone.join();
    std::sort(defaultMs.begin(), defaultMs.end());
    state.counters["server_cpu_s"] = server.CpuSeconds() - cpuBefore;
    state.counters["default_p95_ms"] = Percentile(defaultMs, 0.95);
    state.counters["default_max_ms"] = defaultMs.empty() ? 0 : defaultMs.back();
    state.counters["errors"] = double(errors);
    ReportMemory(state, memory);
}
BENCHMARK(BM_AbandonedScrollingBursts)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// One class page built without a socket: what a page costs by itself, on one thread and on four at
// once.
void BM_OneClassPage(benchmark::State& state)
{
    ShowOverallInSecondRow(state.range(0) != 0);
    TLocalHttpPageSource source;
    source.Database = TheDatabase;
    int id = 0;
    for (auto _ : state) {
        TLocalHttpResponse response;
        HandleLocalHttpGet(source,
            { QStringLiteral("127.0.0.1"), QStringLiteral("/ClassResults"),
                QStringLiteral("ID=%1").arg(id++ % Classes + 1) },
            response);
        benchmark::DoNotOptimize(response.Status);
    }
}
BENCHMARK(BM_OneClassPage)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Threads(1)
    ->Threads(4)
    ->UseRealTime();

// "--serve" or "--serve=SECONDS": seconds to serve, else 0.
int ServeSeconds(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--serve") == 0)
            return 60;
        if (std::strncmp(argv[i], "--serve=", 8) == 0)
            return std::max(1, std::atoi(argv[i] + 8));
    }
    return 0;
}

bool HasOption(int argc, char** argv, const char* aOption)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], aOption) == 0)
            return true;
    return false;
}

// The builder leaves the not-classified flags empty; the pages show classified runners only.
void ClearNotClassified(TFirebirdManager& aDatabase)
{
    auto query = aDatabase.GetFirebirdQueryObject(nullptr, false, true);
    QString sql = QStringLiteral("update qrvCompetitor set NotClassified1 = 0");
    for (int stage = 2; stage <= Stages; ++stage)
        sql += QStringLiteral(", NotClassified%1 = 0").arg(stage);
    query->SetSQL(sql);
    query->ExecSQL();
    query->Transaction()->Commit();
}

// The competition the servers read, written once and closed, so that its file is whole.
void MakeCompetition(const QString& aFileName)
{
    TFirebirdManager manager(aFileName);
    BuildBenchCompetition(manager, false);
    ClearNotClassified(manager);
}

// Writes aPerSecond results a second into aDatabase until aStop: a random runner's time in a random
// stage changes by a hundredth, as a finish desk's corrections and new finishes do.
void WriteFinishes(TFirebirdManager& aDatabase, int aPerSecond, const std::atomic<bool>& aStop)
{
    std::mt19937 random { 7 };
    while (!aStop) {
        TPooledQuery query(aDatabase, false);
        const int stage = int(random() % Stages) + 1;
        query->SetSQL(QStringLiteral("update qrvCompetitor set CompetitionTime%1 = CompetitionTime%1 + 1 - "
                                     "2 * mod(CompetitionTime%1, 2) where ID = %2")
                          .arg(stage)
                          .arg(int(random() % Competitors) + 1));
        query->ExecSQL();
        query->Transaction()->Commit();
        std::this_thread::sleep_for(std::chrono::microseconds(1000000 / aPerSecond));
    }
}

// Serves a copy of QUORVA_BENCH_FROM (or a competition written now) until the time is up or SIGTERM
// or SIGINT comes, then stops cleanly, so that the copy is removed.
int Serve(int aSeconds, bool aOverall)
{
    Competition competition(false);
    if (!std::getenv("QUORVA_BENCH_FROM"))
        ClearNotClassified(competition.Manager());
    ShowOverallInSecondRow(aOverall);
    TLocalHttpServer server;
    server.SetDatabase(&competition.Manager());
    TLocalHttpServer::TTuning tuning = server.Tuning();
    if (std::getenv("QUORVA_BENCH_KEEP_MEMORY"))
        tuning.ReturnMemoryWhenQuiet = false;
    server.SetTuning(tuning);
    std::fprintf(stderr,
        "server: pool %d threads, backlog %d, keep-alive %d s / %d requests, %d parts built at once, "
        "freed memory %s (%u cores)\n",
        tuning.ThreadPool, tuning.Backlog, tuning.KeepAliveSeconds, tuning.KeepAliveRequests,
        tuning.PageBuilders, tuning.ReturnMemoryWhenQuiet ? "returned" : "kept",
        std::thread::hardware_concurrency());
    const char* port = std::getenv("QUORVA_BENCH_PORT");
    QString error;
    if (!server.Start(port ? std::atoi(port) : 8081, QStringLiteral("127.0.0.1"), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("serving stage %d on 127.0.0.1:%d for %d s\n", ServedStage, server.Port(), aSeconds);
    std::fflush(stdout);
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    const timespec timeout { aSeconds, 0 };
    const Clock::time_point start = Clock::now();
    std::atomic<bool> stopWriting { false };
    std::thread finishDesk;
    if (const char* finishes = std::getenv("QUORVA_BENCH_FINISHES"); finishes && std::atoi(finishes) > 0)
        finishDesk = std::thread([&, perSecond = std::atoi(finishes)] {
            WriteFinishes(competition.Manager(), perSecond, stopWriting);
        });
    sigtimedwait(&ending, nullptr, &timeout);
    stopWriting = true;
    if (finishDesk.joinable())
        finishDesk.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    server.StopAndWait();
    const TLocalHttpPageCache& parts = server.PageCache();
    std::fprintf(stderr,
        "served %.0f s: %d competition parts, %d class parts (%.0f/s), %d scripts, %d change stamps built, "
        "%d builds given up\n",
        seconds, parts.Builds(TLocalHttpPartKind::Competition), parts.Builds(TLocalHttpPartKind::Class),
        double(parts.Builds(TLocalHttpPartKind::Class)) / seconds, parts.Builds(TLocalHttpPartKind::Script),
        parts.Builds(TLocalHttpPartKind::Changes), parts.GivenUp());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (const int serveSeconds = ServeSeconds(argc, argv)) {
        // Before any thread exists, so that every thread leaves the end to the waiting one.
        sigset_t ending;
        sigemptyset(&ending);
        sigaddset(&ending, SIGTERM);
        sigaddset(&ending, SIGINT);
        pthread_sigmask(SIG_BLOCK, &ending, nullptr);
        int result = 0;
        {
            QCoreApplication application(argc, argv);
            result = Serve(serveSeconds, !HasOption(argc, argv, "--time-behind"));
        }
        ShutdownFirebirdClient();
        return result;
    }
    return RunBenchmarks(argc, argv, [] {
        TempCompetitionDatabase made(false);
        TheDatabaseFile = made.FileName();
        if (const char* from = std::getenv("QUORVA_BENCH_FROM"))
            TheDatabaseFile = QString::fromLocal8Bit(from);
        else
            MakeCompetition(TheDatabaseFile);
        KeepBenchDatabase(TheDatabaseFile);
        // A copy of its own: the servers copy the file while this process has its copy open.
        const QString mine = made.Folder() + QStringLiteral("/in-process.gdb");
        QFile::copy(TheDatabaseFile, mine);
        QFile::setPermissions(mine, QFile::ReadOwner | QFile::WriteOwner);
        TFirebirdManager database(mine);
        TheDatabase = &database;
        benchmark::RunSpecifiedBenchmarks();
        TheDatabase = nullptr;
    });
}
