// Backup and restore figures of the open competition through the program's own path (the service
// manager in this process, the backup streamed through the program, the restore checked beside the
// competition and put in place), on the benchmark competition of 10,000 competitors with 5 stages of
// readouts. Bytes processed are the database file's size, so the rate reads as MB of competition per
// second. For reference, Debian's gbak backs up and restores the same file while it is closed.
// QUORVA_BENCH_KEEP=<file> keeps a copy of the competition written, QUORVA_BENCH_FROM=<file> starts
// from such a copy instead of writing it again.
#include "BenchMain.h"
#include "core/db/CompetitionData.h"
#include "core/db/FirebirdDBHelper.h"
#include "shell/CompetitionBackup.h"
#include "shell/CompetitionFiles.h"
#include "support/BenchCompetitionBuilder.h"
#include "support/MessageCapture.h"
#include "support/QuestionAnswerer.h"
#include "support/TempCompetitionDatabase.h"
#include "support/TempUserDataFolder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

struct TBench
{
    QString Database;
    QString Backup;
    qint64 DatabaseBytes = 0;
};
TBench* Bench = nullptr;

// Messages of the commands are not shown here; a failure ends the benchmark with its text.
void ExpectDone(benchmark::State& aState, TCompetitionCommandResult aResult, const QStringList& aErrors)
{
    if (aResult != TCompetitionCommandResult::Done)
        aState.SkipWithError(aErrors.join(' ').toUtf8().constData());
}

void BM_CompetitionBackup(benchmark::State& state)
{
    TTaskRunner runner;
    TMessageCapture messages;
    for (auto _ : state)
        ExpectDone(state, BackupCompetition(Bench->Backup, runner), messages.Errors);
    state.SetBytesProcessed(state.iterations() * Bench->DatabaseBytes);
    state.counters["backup_MB"] = double(QFileInfo(Bench->Backup).size()) / 1e6;
    state.counters["database_MB"] = double(Bench->DatabaseBytes) / 1e6;
}
BENCHMARK(BM_CompetitionBackup)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_CompetitionRestore(benchmark::State& state)
{
    TTaskRunner runner;
    TQuestionAnswerer answers(TModalResult::mrYes);
    TMessageCapture messages;
    for (auto _ : state)
        ExpectDone(state, RestoreCompetition(Bench->Backup, runner), messages.Errors);
    state.SetBytesProcessed(state.iterations() * Bench->DatabaseBytes);
}
BENCHMARK(BM_CompetitionRestore)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Seconds of one run of gbak with aArguments, the password in its environment; -1 when it failed.
double TimeGbak(const QStringList& aArguments)
{
    const QString gbak = QStandardPaths::findExecutable(QStringLiteral("gbak"));
    if (gbak.isEmpty())
        return -1;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    environment.insert(QStringLiteral("ISC_PASSWORD"), DatabaseAdminPassword());
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(gbak, aArguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        std::fprintf(stderr, "gbak %s failed: %s\n", aArguments.join(' ').toUtf8().constData(),
            process.readAll().constData());
        return -1;
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

// gbak -b and -c on the same file, closed, for comparison.
void PrintGbakReference()
{
    CloseCompetition();
    QTemporaryDir dir;
    const QString backup = dir.filePath(QStringLiteral("reference.fbk"));
    const QString restored = dir.filePath(QStringLiteral("reference.gdb"));
    const double mb = double(Bench->DatabaseBytes) / 1e6;
    const double backupSeconds = TimeGbak({ QStringLiteral("-b"), Bench->Database, backup });
    const double restoreSeconds = TimeGbak({ QStringLiteral("-c"), backup, restored });
    if (backupSeconds > 0)
        std::fprintf(stderr, "reference gbak -b: %.0f ms, %.1f MB/s (backup %.1f MB)\n", backupSeconds * 1000,
            mb / backupSeconds, double(QFileInfo(backup).size()) / 1e6);
    if (restoreSeconds > 0)
        std::fprintf(
            stderr, "reference gbak -c: %.0f ms, %.1f MB/s\n", restoreSeconds * 1000, mb / restoreSeconds);
}

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [] {
        TempUserDataFolder home;
        TempCompetitionDatabase database(false);
        QTemporaryDir out;
        TBench bench;
        bench.Database = database.FileName();
        bench.Backup = out.filePath(QStringLiteral("bench backup.gdb"));
        if (const char* from = std::getenv("QUORVA_BENCH_FROM")) {
            QFile::remove(bench.Database);
            QFile::copy(QString::fromLocal8Bit(from), bench.Database);
            QFile::setPermissions(bench.Database, QFile::ReadOwner | QFile::WriteOwner);
        } else {
            QElapsedTimer timer;
            timer.start();
            TFirebirdManager manager(bench.Database);
            const int readouts = BuildBenchCompetition(manager);
            std::fprintf(stderr, "competition of %d competitors, %d readouts written in %.1f s\n",
                BenchCompetition::Competitors, readouts, double(timer.elapsed()) / 1000.0);
        }
        KeepBenchDatabase(bench.Database);
        bench.DatabaseBytes = QFileInfo(bench.Database).size();
        Bench = &bench;
        OpenCompetition(bench.Database, true);
        benchmark::RunSpecifiedBenchmarks();
        PrintGbakReference();
        Bench = nullptr;
        CloseCompetition();
    });
}
