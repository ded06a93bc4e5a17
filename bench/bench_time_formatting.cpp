// Lists and grids format every time of 10,000 competitors; typed times are parsed one at a time
// but the settings file is read at every start. Figures for a list's worth of work.
#include "core/base/Globals.h"
#include "core/base/SettingsFile.h"
#include "core/base/TimeFormatting.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

static void BM_FormatTenThousandTimes(benchmark::State& aState)
{
    const auto format = TStartTimeDisplayFormat(aState.range(0));
    for (auto _ : aState) {
        for (int i = 0; i < 10000; ++i)
            benchmark::DoNotOptimize(FormatTimeHundredths(Variant(360000 + i * 137), format, 36000));
    }
    aState.SetItemsProcessed(aState.iterations() * 10000);
}
BENCHMARK(BM_FormatTenThousandTimes)
    ->Arg(stdfRelativeHHMMSS)
    ->Arg(stdfRelativeMMMSS)
    ->Arg(stdfAbsoluteHHMMSS);

static void BM_ParseTypedTimes(benchmark::State& aState)
{
    const QString text = QStringLiteral(" 10:23:45 ");
    for (auto _ : aState)
        benchmark::DoNotOptimize(TimeTextToSeconds(text, stdfRelativeHHMMSS, 1, 0, false, nullptr));
}
BENCHMARK(BM_ParseTypedTimes);

static void BM_SettingsFileSaveAndLoad(benchmark::State& aState)
{
    QTemporaryDir folder;
    const TSettingsFile file(folder.filePath(QStringLiteral("quorva.opt")), nullptr);
    TSettings settings;
    for (auto _ : aState) {
        file.Save(settings);
        benchmark::DoNotOptimize(file.Load(settings));
    }
}
BENCHMARK(BM_SettingsFileSaveAndLoad);

BENCHMARK_MAIN();
