// SportIdent station: how fast the byte decoder takes card memory, and how long a card takes from
// the last byte written on the line to the program's card event and to its stored readout.
#include "BenchMain.h"
#include "support/SICardImage.h"
#include "support/SICardSamples.h"
#include "support/SimulatedStation.h"
#include "support/TempCompetitionDatabase.h"
#include "timing/SIByteDecoder.h"
#include "timing/SIStationReader.h"
#include "timing/StoredReadouts.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

void DecodeStream(benchmark::State& aState, const QByteArray& aStream, int aCardsPerStream)
{
    std::int64_t cards = 0;
    for (auto _ : aState) {
        // A fresh decoder each iteration, so bytes buffered at the end of one pass cannot join the
        // next pass's stream.
        TSIByteDecoder decoder;
        for (const char byte : aStream) {
            TSIMessage message = decoder.Feed(std::uint8_t(byte));
            if (message.Card)
                ++cards;
            benchmark::DoNotOptimize(message);
        }
    }
    // Each pass must yield exactly aCardsPerStream cards. For the noise stream that number is 0,
    // so any card decoded from random bytes is also reported as an error.
    if (cards != std::int64_t(aState.iterations()) * aCardsPerStream)
        aState.SkipWithError("cards lost");
    aState.SetBytesProcessed(std::int64_t(aState.iterations()) * aStream.size());
    aState.counters["cards/s"] = benchmark::Counter(double(cards), benchmark::Counter::kIsRate);
}

void BM_DecodeCard5Reads(benchmark::State& aState)
{
    QByteArray stream;
    // 100 reads, each an inserted frame followed by the card's memory frame. Card numbers run from
    // 10000 to 10099, and the second argument cycles through 0 to 36.
    for (int k = 0; k < 100; ++k) {
        const TSICard5Data card = SICardSamples::Card5(QString::number(10000 + k), k % 37);
        stream += SICardImage::InsertedFrame(card) + SICardImage::Card5Frame(card);
    }
    DecodeStream(aState, stream, 100);
}
BENCHMARK(BM_DecodeCard5Reads);

void BM_DecodeCard6Reads(benchmark::State& aState)
{
    QByteArray stream;
    for (int k = 0; k < 100; ++k) {
        // Card numbers run 500000, 500997, 501994 and so on, 997 apart; the second argument cycles
        // through 0 to 64.
        const TSICard6Data card = SICardSamples::Card6(QString::number(500000 + k * 997), k % 65);
        stream += SICardImage::InsertedFrame(card) + SICardImage::Card6Frames(card);
    }
    DecodeStream(aState, stream, 100);
}
BENCHMARK(BM_DecodeCard6Reads);

void BM_DecodeLineNoise(benchmark::State& aState)
{
    // A fixed seed makes the 100,000 noise bytes the same on every run.
    std::mt19937 random(7);
    QByteArray stream;
    for (int k = 0; k < 100000; ++k)
        stream.append(char(random() % 256));
    DecodeStream(aState, stream, 0);
}
BENCHMARK(BM_DecodeLineNoise);

// One station and reader for the latency runs: opening takes the probe's 300 ms. With aStore the
// handler acknowledges and stores the card, as the finish does, and the time is taken after the
// readout is committed.
struct TLine
{
    TSimulatedStation Station;
    TSIStationReader Reader;
    // Zero until the handler has run for the current card; Read resets it before each card.
    std::int64_t CardEventNs = 0;

    explicit TLine(bool aStore = false)
    {
        Reader.SetPortName(Station.PortPath());
        // The handler sends the ACK and, with aStore, stores the card before stamping the time.
        // The stored latency therefore includes saving the readout.
        QObject::connect(&Reader, &TSIStationReader::OnCardRead, [this, aStore](const TSICardData& aCard) {
            Reader.SendACK();
            if (aStore)
                SaveCardData(aCard);
            CardEventNs = TSimulatedStation::NowNs();
        });
        // Waits until the reader reports it is open, or for at most 5 s. The caller checks
        // StationConnectionOK afterwards rather than relying on the signal.
        QEventLoop loop;
        QObject::connect(&Reader, &TSIStationReader::OnReaderOpened, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        Reader.OpenReader();
        loop.exec();
    }

    // Seconds from the last byte of the card's memory to the card event; negative when lost.
    double Read(const TSICardData& aCard)
    {
        CardEventNs = 0;
        QEventLoop loop;
        // The queued quit runs after the constructor's direct handler has stamped CardEventNs. It
        // is disconnected after each card, so connections do not pile up over 500 iterations.
        const auto done = QObject::connect(
            &Reader, &TSIStationReader::OnCardRead, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        Station.InsertCard(aCard);
        loop.exec();
        QObject::disconnect(done);
        // The two stamps are in nanoseconds. For example, 1,500,000 ns between memory written and
        // the card event gives 0.0015 s.
        return CardEventNs == 0 ? -1.0 : double(CardEventNs - Station.MemoryWrittenNs()) / 1e9;
    }
};

void ReadLatency(benchmark::State& aState, const TSICardData& aCard, bool aStore = false)
{
    // One line serves every iteration, so opening the station stays outside the manually timed
    // figures.
    TLine line(aStore);
    if (!line.Reader.StationConnectionOK()) {
        aState.SkipWithError("station not opened");
        return;
    }
    std::vector<double> times;
    for (auto _ : aState) {
        const double seconds = line.Read(aCard);
        if (seconds < 0) {
            aState.SkipWithError("card not read");
            return;
        }
        aState.SetIterationTime(seconds);
        times.push_back(seconds * 1e3);
    }
    std::sort(times.begin(), times.end());
    // The 500 times are sorted in ms. The median is element 250, the 95th percentile element 475
    // (500 × 95 / 100) and the maximum the last element.
    aState.counters["median_ms"] = times[times.size() / 2];
    aState.counters["p95_ms"] = times[times.size() * 95 / 100];
    aState.counters["max_ms"] = times.back();
}

void BM_Card5ReadLatency(benchmark::State& aState)
{
    ReadLatency(aState, SICardSamples::Card5("201234", 30));
}
BENCHMARK(BM_Card5ReadLatency)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(500);

void BM_Card6ReadLatency(benchmark::State& aState)
{
    ReadLatency(aState, SICardSamples::Card6("524902", 64));
}
BENCHMARK(BM_Card6ReadLatency)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(500);

void BM_Card5StoredLatency(benchmark::State& aState)
{
    // The temporary database is made before ReadLatency and lives through it, so SaveCardData has
    // a competition to store into.
    TempCompetitionDatabase database;
    ReadLatency(aState, SICardSamples::Card5("201234", 30), true);
}
BENCHMARK(BM_Card5StoredLatency)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(500);

void BM_Card6StoredLatency(benchmark::State& aState)
{
    TempCompetitionDatabase database;
    ReadLatency(aState, SICardSamples::Card6("524902", 64), true);
}
BENCHMARK(BM_Card6StoredLatency)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(500);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
