// The competition import as an organiser runs it the night before a race: 10,000 entries, 60
// classes, 300 clubs, 40 countries and 3 custom fields, downloaded from the local service double
// over http and imported into a fresh, empty competition. The copy of the empty competition is not
// timed. Counters split each run into transfer, XML parsing and database work. The competition file
// lies in the temporary folder and is written with forced writes, as every competition is: run with
// TMPDIR on a RAM disk (/dev/shm) to see the import without the disk's synchronous writes.
#include "BenchMain.h"
#include "core/db/FirebirdDBHelper.h"
#include "online/CompetitionDataImport.h"
#include "online/VeskoAnswers.h"
#include "online/VeskoClient.h"
#include "support/CompetitionDataAnswer.h"
#include "support/ServiceDouble.h"
#include "support/TempCompetitionDatabase.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace {

constexpr int Entries = 10000;

double Seconds(std::chrono::steady_clock::duration aDuration)
{
    return std::chrono::duration<double>(aDuration).count();
}

// Argument 0: club payments; 1: paid status.
void BM_OnlineImport10000Entries(benchmark::State& state)
{
    const QByteArray answer = MakeCompetitionDataAnswer(
        { .Entries = Entries, .Classes = 60, .Clubs = 300, .Countries = 40, .CustomFields = 3, .Stages = 2 });
    TServiceDouble service;
    service.SetAnswer("/API/GetCompetitionData.aspx", answer);
    TVeskoConnection connection;
    connection.Address = service.Address();
    TImportOptions options;
    options.MarkRentChip = true;
    options.Payments = state.range(0) == 0 ? TPaymentImport::ClubPayments : TPaymentImport::PaidStatus;

    // The double's first answer pays for its own start-up; that is not the client's time.
    TVeskoClient(connection)
        .GetCompetitionData({ QStringLiteral("org@club.example"), QStringLiteral("pw") }, 1);

    double transfer = 0, xml = 0, import = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto database = std::make_unique<TempCompetitionDatabase>(false);
        database->Exec(
            QStringLiteral("insert into qrvCompetition (ID, CompetitionName, NumberOfStages, DBVersion) "
                           "values (1, 'Empty', 1, 406)"));
        const TFirebirdManager manager(database->FileName());
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        TVeskoClient client(connection);
        const QByteArray body
            = client.GetCompetitionData({ QStringLiteral("org@club.example"), QStringLiteral("pw") }, 1);
        const auto downloaded = std::chrono::steady_clock::now();
        ParseCompetitionData(body, manager, options);
        const auto imported = std::chrono::steady_clock::now();

        state.PauseTiming();
        // The XML part of the import, measured alone on the same answer.
        const auto parseStart = std::chrono::steady_clock::now();
        pugi::xml_document document;
        benchmark::DoNotOptimize(LoadVeskoAnswer(body, document));
        xml += Seconds(std::chrono::steady_clock::now() - parseStart);
        transfer += Seconds(downloaded - start);
        import += Seconds(imported - downloaded);
        database.reset();
        state.ResumeTiming();
    }
    const double runs = double(state.iterations());
    state.SetItemsProcessed(std::int64_t(state.iterations()) * Entries);
    state.counters["answer_MiB"] = double(answer.size()) / (1024.0 * 1024.0);
    state.counters["transfer_ms"] = 1000.0 * transfer / runs;
    state.counters["xml_ms"] = 1000.0 * xml / runs;
    state.counters["database_ms"] = 1000.0 * (import - xml) / runs;
}
BENCHMARK(BM_OnlineImport10000Entries)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
