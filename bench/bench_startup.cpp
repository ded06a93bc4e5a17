// Start-up time of the program: each iteration is a fresh process that opens the real main window
// offscreen on a per-user folder naming a competition of three stages (settings, competition and
// its row, archive, translations, commands), and closes it as soon as the event loop first has
// nothing to do (settings written, databases closed). The competition copy and the first archive
// creation are made once, before timing. The child is this executable started again with
// --startup-child, running the same program code as main() does.
#include "core/base/SettingsFile.h"
#include "core/db/DatabaseSchema.h"
#include "core/fb/FbConnection.h"
#include "shell/ui/Program.h"
#include "support/TempCompetitionDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <memory>

namespace {

const char* const ChildOption = "--startup-child";
const char* const BaselineOption = "--baseline-child";

struct TStartupFolder
{
    QTemporaryDir Home;
    std::unique_ptr<TempCompetitionDatabase> Competition;
};

TStartupFolder* Folder = nullptr;

QProcessEnvironment ChildEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), Folder->Home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

// Names (or not) the competition as the last one, as the previous run's shut-down would have.
void WriteSettings(bool aWithCompetition)
{
    TSettings settings;
    if (aWithCompetition) {
        settings.LastCompetitionFileName = Folder->Competition->FileName();
        settings.MainFormSelectedStage = 2;
    }
    TSettingsFile(SettingsFileName(), nullptr).Save(settings);
}

bool CompetitionStillNamed()
{
    TSettings settings;
    TSettingsFile(SettingsFileName(), nullptr).Load(settings);
    return settings.LastCompetitionFileName == Folder->Competition->FileName();
}

void RunChildren(benchmark::State& aState, const char* aOption, bool aWithCompetition)
{
    WriteSettings(aWithCompetition);
    for (auto _ : aState) {
        QProcess child;
        child.setProcessEnvironment(ChildEnvironment());
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const auto started = std::chrono::steady_clock::now();
        child.start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(aOption) });
        // A message box would wait for a click that never comes: a hung child is a failed run.
        if (!child.waitForFinished(30000)) {
            child.kill();
            child.waitForFinished();
            aState.SkipWithError("the program did not end");
            break;
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
        aState.SetIterationTime(elapsed.count());
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            aState.SkipWithError("the program failed");
            break;
        }
        if (aWithCompetition && aOption == ChildOption && !CompetitionStillNamed()) {
            aState.SkipWithError("the competition did not open");
            break;
        }
    }
}

void BM_StartupWithLastCompetition(benchmark::State& aState)
{
    RunChildren(aState, ChildOption, true);
}
BENCHMARK(BM_StartupWithLastCompetition)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// The same without a competition: what the competition's opening adds.
void BM_StartupWithoutCompetition(benchmark::State& aState)
{
    RunChildren(aState, ChildOption, false);
}
BENCHMARK(BM_StartupWithoutCompetition)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// A process with the same libraries that only makes its application object: the share of the
// figures above that is process start and library loading.
void BM_ProcessBaseline(benchmark::State& aState)
{
    RunChildren(aState, BaselineOption, false);
}
BENCHMARK(BM_ProcessBaseline)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], ChildOption) == 0)
        return RunProgram(argc, argv, TMainFormSetup {}, TProgramOptions { true });
    if (argc >= 2 && std::strcmp(argv[1], BaselineOption) == 0) {
        TQuorvaApplication application(argc, argv);
        return 0;
    }

    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    TStartupFolder folder;
    Folder = &folder;
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder.Home.path()));
    // Made once, outside the timing: the competition file with its row and the archive.
    folder.Competition = std::make_unique<TempCompetitionDatabase>(false);
    folder.Competition->Exec(QStringLiteral("insert into qrvCompetition (ID, CompetitionName, "
                                            "NumberOfStages, FirstStart1, FirstStart2, FirstStart3, "
                                            "Set_HandlingFees, Set_UsingCustomFields, DBVersion) values (1, "
                                            "'Benchmark Cup', 3, 36000, 36000, 36000, "
                                            "1, 1, 406)"));
    CreateArchiveDatabaseIfMissing(ArchiveDatabaseFileName());
    // The engine lets go of the files before the children open them.
    ShutdownFirebirdClient();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    folder.Competition.reset();
    Folder = nullptr;
    return 0;
}
