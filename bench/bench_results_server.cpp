// Results-server figures: the real server on 127.0.0.1 over the 10,000-competitor competition (5
// stages, 60 classes, 300 clubs), with 50 and 200 phones, each a client on a thread of its own that
// keeps its connection and asks for random class pages as fast as they come. Run by run: requests
// per second (items per second) and the latency percentiles of single requests in ms (p50_ms,
// p95_ms, p99_ms), with the count of requests that got no whole page (errors). The runs are named
// after their client count; "TimeBehind" pages show the time behind in the second row, "Overall"
// pages the overall time and place. "PhonesEverySecond" clients wait about a second between their
// requests (overall pages), as phones do; the other runs ask again at once, which measures the
// server at its limit.
//
// Options after the benchmark's own: QUORVA_BENCH_SECONDS (default 8) is how long each run lasts.
// "--serve[=SECONDS]" instead serves the competition on port QUORVA_BENCH_PORT (default 8081) for
// that long (default 60 s), for an outside load tool (bench/results_server_wrk.sh).
#include "core/base/Globals.h"
#include "online/LocalHttpServer.h"
#include "support/BenchCompetitionBuilder.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <httplib.h>
#include <random>
#include <thread>
#include <vector>

using namespace BenchCompetition;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int ServedStage = 3;
TLocalHttpServer* TheServer = nullptr;
TFirebirdManager* TheDatabase = nullptr;

int RunSeconds()
{
    const char* seconds = std::getenv("QUORVA_BENCH_SECONDS");
    return seconds ? std::max(1, std::atoi(seconds)) : 8;
}

void ShowOverallInSecondRow(bool aOverall)
{
    ChangeProgramSettings([aOverall](TSettings& aSettings) {
        aSettings.LocalServerStage = ServedStage;
        aSettings.MobileResultsShowOverallResultsInSecondRow = aOverall;
    });
}

struct TRunResult
{
    std::vector<double> LatenciesMs;
    std::int64_t Errors = 0;
    double Seconds = 0;
};

// aClients threads, each with one keep-alive connection, for aSeconds; with aPauseMs each waits a
// random 0.5 to 1.5 times that between its requests, as a phone whose runner reads the page.
TRunResult Run(int aClients, double aSeconds, int aPauseMs = 0)
{
    std::atomic<bool> stop { false };
    std::vector<std::vector<double>> latencies { std::size_t(aClients) };
    std::vector<std::int64_t> errors(std::size_t(aClients), std::int64_t(0));
    std::vector<std::thread> threads;
    const int port = TheServer->Port();
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < aClients; ++i)
        threads.emplace_back([&, i] {
            std::mt19937 random { unsigned(i + 1) };
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_read_timeout(30);
            auto& mine = latencies[std::size_t(i)];
            mine.reserve(20000);
            while (!stop) {
                const std::string target = "/ClassResults?ID=" + std::to_string(random() % Classes + 1);
                const Clock::time_point sent = Clock::now();
                const httplib::Result result = client.Get(target);
                const Clock::time_point answered = Clock::now();
                if (!result || result->status != 200 || !result->body.ends_with("</body></html>"))
                    ++errors[std::size_t(i)];
                mine.push_back(std::chrono::duration<double, std::milli>(answered - sent).count());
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
        result.LatenciesMs.insert(
            result.LatenciesMs.end(), latencies[std::size_t(i)].begin(), latencies[std::size_t(i)].end());
        result.Errors += errors[std::size_t(i)];
    }
    std::sort(result.LatenciesMs.begin(), result.LatenciesMs.end());
    return result;
}

double Percentile(const std::vector<double>& aSorted, double aFraction)
{
    if (aSorted.empty())
        return 0;
    const auto index = std::size_t(aFraction * double(aSorted.size() - 1) + 0.5);
    return aSorted[std::min(index, aSorted.size() - 1)];
}

void Measure(benchmark::State& state, bool aOverall, int aPauseMs = 0)
{
    ShowOverallInSecondRow(aOverall);
    const int clients = int(state.range(0));
    TRunResult result;
    const int buildsBefore = TheServer->PageCache().Builds();
    for (auto _ : state) {
        result = Run(clients, RunSeconds(), aPauseMs);
        state.SetIterationTime(result.Seconds);
    }
    state.SetItemsProcessed(std::int64_t(result.LatenciesMs.size()));
    state.counters["p50_ms"] = Percentile(result.LatenciesMs, 0.50);
    state.counters["p95_ms"] = Percentile(result.LatenciesMs, 0.95);
    state.counters["p99_ms"] = Percentile(result.LatenciesMs, 0.99);
    state.counters["errors"] = double(result.Errors);
    // Pages read from the database; the others were shared.
    state.counters["builds_per_s"] = double(TheServer->PageCache().Builds() - buildsBefore) / result.Seconds;
}

void BM_ClassPagesTimeBehind(benchmark::State& state)
{
    Measure(state, false);
}
BENCHMARK(BM_ClassPagesTimeBehind)
    ->Arg(50)
    ->Arg(200)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

void BM_ClassPagesOverall(benchmark::State& state)
{
    Measure(state, true);
}
BENCHMARK(BM_ClassPagesOverall)->Arg(50)->Arg(200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Phones as runners use them: a page, then about a second of reading before the next.
void BM_PhonesEverySecond(benchmark::State& state)
{
    Measure(state, true, 1000);
}
BENCHMARK(BM_PhonesEverySecond)->Arg(50)->Arg(200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// One class page built without a socket: what a page costs by itself, on one thread and on four at
// once (the server's page builders on this machine).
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
        benchmark::DoNotOptimize(response.Body.size());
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int serveSeconds = ServeSeconds(argc, argv);
    if (!serveSeconds)
        benchmark::Initialize(&argc, argv);

    Competition competition(false);
    {
        // The builder leaves the not-classified flags empty; the pages show classified runners only.
        auto query = competition.Manager().GetFirebirdQueryObject(nullptr, false, true);
        QString sql = QStringLiteral("update qrvCompetitor set NotClassified1 = 0");
        for (int stage = 2; stage <= Stages; ++stage)
            sql += QStringLiteral(", NotClassified%1 = 0").arg(stage);
        query->SetSQL(sql);
        query->ExecSQL();
        query->Transaction()->Commit();
    }

    if (const char* keep = std::getenv("QUORVA_BENCH_KEEP"))
        QFile::copy(competition.FileName(), QString::fromLocal8Bit(keep));

    TLocalHttpServer server;
    TheServer = &server;
    TheDatabase = &competition.Manager();
    server.SetDatabase(&competition.Manager());
    const TLocalHttpServer::TTuning tuning = server.Tuning();
    std::fprintf(stderr,
        "server: pool %d threads, backlog %d, keep-alive %d s / %d requests, %d pages built at once (%u "
        "cores)\n",
        tuning.ThreadPool, tuning.Backlog, tuning.KeepAliveSeconds, tuning.KeepAliveRequests,
        tuning.PageBuilders, std::thread::hardware_concurrency());
    ShowOverallInSecondRow(false);

    if (serveSeconds) {
        const char* port = std::getenv("QUORVA_BENCH_PORT");
        QString error;
        if (!server.Start(port ? std::atoi(port) : 8081, QStringLiteral("127.0.0.1"), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        std::fprintf(
            stderr, "serving stage %d on 127.0.0.1:%d for %d s\n", ServedStage, server.Port(), serveSeconds);
        std::this_thread::sleep_for(std::chrono::seconds(serveSeconds));
        server.StopAndWait();
        return 0;
    }

    QString error;
    if (!server.Start(0, QStringLiteral("127.0.0.1"), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    Run(200, 2); // warm-up: the pooled connections and the engine's cache
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    server.StopAndWait();
    TheServer = nullptr;
    return 0;
}
