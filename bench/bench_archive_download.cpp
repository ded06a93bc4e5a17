// The archive download as an organiser runs it before race day: 100,000 known competitors (about
// 30 MB of XML) fetched from the local service double over http and written into an Archive.GDB
// that already holds 100,000 rows, so the delete of the old archive is part of the time. Counters
// split each run into transfer, XML parsing and database work. The archive lies in the temporary
// folder: run with TMPDIR on a RAM disk (/dev/shm) to see it without the disk's synchronous writes.
#include "BenchMain.h"
#include "core/db/DatabaseSchema.h"
#include "core/db/FirebirdDBHelper.h"
#include "online/ArchiveDataImport.h"
#include "online/VeskoAnswers.h"
#include "online/VeskoClient.h"
#include "support/ServiceDouble.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr int Records = 100000;

double Seconds(std::chrono::steady_clock::duration aDuration)
{
    return std::chrono::duration<double>(aDuration).count();
}

// Made-up competitors in 3,000 clubs of 50 countries; every other one has an EMIT number.
QByteArray ArchiveAnswer(int aCount)
{
    QByteArray answer = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<archive><competitors>";
    answer.reserve(aCount * 360);
    for (int k = 1; k <= aCount; ++k) {
        const QByteArray n = QByteArray::number(k);
        const QByteArray club = QByteArray::number(k % 3000);
        const QByteArray country = QByteArray::number(k % 50);
        answer += "<competitor><firstName>Firstname" + n + "</firstName><lastName>Lastname" + n
            + "</lastName><clubShortName>OK" + club + "</clubShortName><clubLongName>Orienteering Club "
            + club + "</clubLongName><isClubIndividuals>0</isClubIndividuals><countryLongName>Country "
            + country + "</countryLongName><iocCode>C" + country + "</iocCode><siNumber>"
            + QByteArray::number(100000 + k) + "</siNumber><emitNumber>"
            + (k % 2 == 0 ? QByteArray::number(500000 + k) : QByteArray()) + "</emitNumber></competitor>\n";
    }
    return answer + "</competitors></archive>";
}

void BM_ArchiveDownload100000Records(benchmark::State& state)
{
    const QByteArray answer = ArchiveAnswer(Records);
    TServiceDouble service;
    service.SetAnswer("/API/GetArchive.aspx", answer);
    TVeskoConnection connection;
    connection.Address = service.Address();
    const TVeskoAccount account { QStringLiteral("org@club.example"), QStringLiteral("pw") };

    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("Archive.GDB"));
    CreateArchiveDatabase(fileName);
    const TFirebirdManager archive(fileName);
    // The archive a previous download left: the first timed run deletes it.
    ParseArchiveData(answer, archive);
    // The double's first answer pays for its own start-up; that is not the client's time.
    TVeskoClient(connection).GetArchive(account);

    double transfer = 0, xml = 0, import = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TVeskoClient client(connection);
        const QByteArray body = client.GetArchive(account);
        const auto downloaded = std::chrono::steady_clock::now();
        const int written = ParseArchiveData(body, archive);
        const auto imported = std::chrono::steady_clock::now();
        if (written != Records)
            state.SkipWithError("not every record was written");

        state.PauseTiming();
        // The XML part of the import, measured alone on the same answer.
        const auto parseStart = std::chrono::steady_clock::now();
        pugi::xml_document document;
        benchmark::DoNotOptimize(LoadVeskoAnswer(body, document));
        xml += Seconds(std::chrono::steady_clock::now() - parseStart);
        transfer += Seconds(downloaded - start);
        import += Seconds(imported - downloaded);
        state.ResumeTiming();
    }
    const double runs = double(state.iterations());
    state.SetItemsProcessed(std::int64_t(state.iterations()) * Records);
    state.counters["answer_MiB"] = double(answer.size()) / (1024.0 * 1024.0);
    state.counters["transfer_ms"] = 1000.0 * transfer / runs;
    state.counters["xml_ms"] = 1000.0 * xml / runs;
    state.counters["database_ms"] = 1000.0 * (import - xml) / runs;
}
BENCHMARK(BM_ArchiveDownload100000Records)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
