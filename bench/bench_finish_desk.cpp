// The finish desk at a busy finish: the real main window and finish-times window offscreen on the
// 10,000-competitor competition, an SI-Card 6 of 25 punches put into a simulated station on a
// pseudo-terminal. Timed from the card's last byte on the line to the result committed and the
// window's row and readout line updated (the line is added last), evaluation included.
#include "BenchMain.h"
#include "core/base/ProgramFolders.h"
#include "core/base/SettingsFile.h"
#include "core/db/FirebirdDBHelper.h"
#include "shell/MainCommands.h"
#include "shell/ui/MainUnit.h"
#include "support/BenchCompetitionBuilder.h"
#include "support/EventWait.h"
#include "support/SimulatedStation.h"
#include "timing/ui/EditFinishTimes.h"
#include "timing/ui/ReadoutListModel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

int ControlCode(int aClass, int aStage, int aIndex)
{
    return 31 + (aClass * 7 + aStage * 13 + aIndex * 3) % 150;
}

// The card of competitor aID for stage 1 of the bench competition: its chip, its class's course
// run from its start, a minute and a half per control.
TSICard6Data CardOf(int aID, int aStartSeconds)
{
    TSICard6Data card;
    card.CardNumber = QString::number(100000 + aID);
    const int category = (aID - 1) % BenchCompetition::Classes + 1;
    card.CheckTimeSeconds = SINoTime;
    card.StartTimeSeconds = SINoTime;
    card.NumberOfPunchedControls = BenchCompetition::Punches;
    int clock = aStartSeconds;
    for (int k = 1; k <= BenchCompetition::Punches; ++k) {
        clock += 90;
        card.PunchedControl[std::size_t(k)] = ControlCode(category, 1, k);
        card.PunchedSeconds[std::size_t(k)] = clock;
    }
    card.FinishTimeSeconds = clock + 60;
    return card;
}

void BM_ReadoutLatencyStationToWindow(benchmark::State& aState)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    QApplication::setQuitOnLastWindowClosed(false);
    QDir().mkpath(GetUserDataFolder());

    Competition competition(false);
    std::vector<int> starts(BenchCompetition::Competitors + 1);
    {
        const auto query = competition.Manager().GetFirebirdQueryObject(nullptr, false, true);
        query->SetSQL("update qrvCompetition set ElectronicPunchingType = 1");
        query->ExecSQL();
        query->SetSQL("select ID, StartTime1 from qrvCompetitor");
        for (query->Open(); !query->Eof(); query->Next())
            starts[std::size_t(query->Field(0).AsInteger())]
                = BenchCompetition::FirstStart + query->Field(1).AsInteger() / 100;
        query->Close();
        query->Transaction()->Commit();
    }

    TSimulatedStation station;
    TSettings settings;
    settings.LastCompetitionFileName = competition.FileName();
    settings.MainFormSelectedStage = 1;
    settings.SIPort = station.PortPath();
    // Every competitor has a result already: overwritten without a question, as at a busy finish
    // with "Silent read" on.
    settings.EditFinishTimesSilentRead = true;
    settings.EditFinishTimesShowErrorsBuffer = true;
    TSettingsFile(SettingsFileName(), nullptr).Save(settings);

    TMainFormSetup setup;
    setup.Factories.RegisterChildForm(ChildFormKey::EditFinishTimes, &CreateEditFinishTimesForm);
    auto form = std::make_unique<TMainForm>(std::move(setup));
    form->show();
    auto* desk = qobject_cast<TEditFinishTimesForm*>(form->OpenChildForm(ChildFormKey::EditFinishTimes));
    if (!desk || !WaitFor([&] { return desk->ReaderStatus() == TReaderStatus::rsOn; }, 10000)) {
        aState.SkipWithError("the finish desk did not connect to the station");
        return;
    }
    std::int64_t lineAddedNs = 0;
    QObject::connect(desk->ReadoutModel, &QAbstractItemModel::rowsInserted,
        [&] { lineAddedNs = TSimulatedStation::NowNs(); });

    std::vector<double> times;
    int competitor = 1;
    for (auto _ : aState) {
        competitor = competitor % BenchCompetition::Competitors + 1;
        const TSICard6Data card = CardOf(competitor, starts[std::size_t(competitor)]);
        lineAddedNs = 0;
        const int lines = desk->ReadoutModel->LineCount();
        station.InsertCard(card);
        if (!WaitFor([&] { return desk->ReadoutModel->LineCount() > lines; }, 10000)) {
            aState.SkipWithError("the card did not reach the window");
            break;
        }
        const double seconds = double(lineAddedNs - station.MemoryWrittenNs()) / 1e9;
        aState.SetIterationTime(seconds);
        times.push_back(seconds * 1e3);
        // The station sees its acknowledgement before the next card goes in.
        WaitFor([&] { return station.AcksReceived() >= int(times.size()); }, 2000);
    }
    if (!times.empty()) {
        const auto& line = desk->ReadoutModel->Line(desk->ReadoutModel->LineCount() - 1);
        if (line.TotalTime.isEmpty() || line.CompetitorID != competitor)
            aState.SkipWithError("the last card was not evaluated");
        std::sort(times.begin(), times.end());
        aState.counters["median_ms"] = times[times.size() / 2];
        aState.counters["p95_ms"] = times[times.size() * 95 / 100];
        aState.counters["max_ms"] = times.back();
    }
    form->close();
    form.reset();
}
BENCHMARK(BM_ReadoutLatencyStationToWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv);
}
