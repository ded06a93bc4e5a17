#pragma once

// What every benchmark's main() shares, written once: the application object, Google Benchmark's
// options, the benchmarks, the embedded engine's threads stopped before the process goes, and
// the copy of a benchmark's database kept on request.

#include "core/fb/FbConnection.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <functional>
#include <type_traits>

// Runs the benchmarks the command line names under an application object of type TApplication:
// QCoreApplication, or QGuiApplication / QApplication for benchmarks that paint or open windows
// (those draw offscreen unless QT_QPA_PLATFORM says otherwise). aRun makes what the benchmarks
// share, calls benchmark::RunSpecifiedBenchmarks() and lets go of it again; without it the
// benchmarks are just run. The engine is shut down after the application object is gone.
template <class TApplication = QCoreApplication>
int RunBenchmarks(int aArgc, char** aArgv, const std::function<void()>& aRun = {})
{
    if constexpr (!std::is_same_v<TApplication, QCoreApplication>) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    {
        TApplication application(aArgc, aArgv);
        benchmark::Initialize(&aArgc, aArgv);
        if (aRun)
            aRun();
        else
            benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    ShutdownFirebirdClient();
    return 0;
}

// Copies the benchmark's database file aFileName to the file QUORVA_BENCH_KEEP names, when it names
// one: to look into it later, or to start another run from it.
inline void KeepBenchDatabase(const QString& aFileName)
{
    if (const char* keep = std::getenv("QUORVA_BENCH_KEEP"))
        QFile::copy(aFileName, QString::fromLocal8Bit(keep));
}
