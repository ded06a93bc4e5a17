// The lists window on a large competition: the real main window and lists window offscreen on the
// 10,000-competitor, 5-stage competition, showing the official overall results after stage 5. Timed
// from the list command to the table painted (the data set read, the list generated, the selection
// panel loaded and remembered, the columns fitted, the view painted), and in the print-preview mode
// to the first page painted (the first pages laid out; the rest follow between events, timed apart as
// rest_of_pages_ms). Items are competitors. The window's half-second start-up delay is not timed: the
// set-up waits for the first list, and each iteration chooses the list by its command. The untimed
// step before each iteration (another list) keeps the database's and the fonts' caches as warm as
// an organiser switching lists finds them.
#include "BenchMain.h"
#include "core/base/ProgramFolders.h"
#include "core/base/SettingsFile.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/fb/FbQuery.h"
#include "output/lists/PredefinedReportsHooks.h"
#include "output/lists/ui/ListPrinting.h"
#include "output/lists/ui/ListTableView.h"
#include "output/lists/ui/ListsForm.h"
#include "output/pages/ui/PagePreview.h"
#include "shell/MainCommands.h"
#include "shell/ui/MainUnit.h"
#include "support/BenchCompetitionBuilder.h"
#include "support/EventWait.h"
#include "support/QuestionAnswerer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// The competition, the settings naming it and the main window with the lists window open.
struct TListsWindowBench
{
    TListsWindowBench()
        : competition(false)
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
        QApplication::setQuitOnLastWindowClosed(false);
        QDir().mkpath(GetUserDataFolder());
        {
            // The generated competition leaves NotClassified Null where the program writes 0.
            const auto query = competition.Manager().GetFirebirdQueryObject(nullptr, false, true);
            query->SetSQL(QStringLiteral("update qrvCompetitor set NotClassified1 = 0, NotClassified2 = 0, "
                                         "NotClassified3 = 0, NotClassified4 = 0, NotClassified5 = 0"));
            query->ExecSQL();
            query->Transaction()->Commit();
        }
        TSettings settings;
        settings.LastCompetitionFileName = competition.FileName();
        settings.MainFormSelectedStage = BenchCompetition::Stages;
        TSettingsFile(SettingsFileName(), nullptr).Save(settings);

        TMainFormSetup setup;
        SetPredefinedReportsHooks(setup.Hooks);
        setup.Factories.RegisterChildForm(ChildFormKey::Lists, &CreateListsForm);
        form = std::make_unique<TMainForm>(std::move(setup));
        form->show();
        lists = qobject_cast<TListsForm*>(form->OpenChildForm(ChildFormKey::Lists));
        if (lists)
            WaitFor([&] { return lists->TableModel->rowCount() > 0; }, 60000);
    }
    ~TListsWindowBench()
    {
        form->close();
        form.reset();
    }

    QTemporaryDir home;
    Competition competition;
    std::unique_ptr<TMainForm> form;
    TListsForm* lists = nullptr;
};

TListsWindowBench* Bench = nullptr;

void BM_ListsWindowResultsTable(benchmark::State& aState)
{
    TListsForm* lists = Bench->lists;
    if (!lists || lists->TableModel->rowCount() == 0) {
        aState.SkipWithError("the lists window did not show its first list");
        return;
    }
    for (auto _ : aState) {
        aState.PauseTiming();
        lists->SelectReport(rtCompetitorsByName);
        QCoreApplication::processEvents();
        aState.ResumeTiming();
        lists->SelectReport(rtAllStagesResultsOfficial);
        lists->Table->viewport()->repaint();
    }
    int listed = 0;
    for (const TListRow& row : lists->TableModel->Table().Rows)
        listed += row.Kind == lrkData ? 1 : 0;
    aState.SetItemsProcessed(std::int64_t(aState.iterations()) * BenchCompetition::Competitors);
    aState.counters["listed"] = double(listed);
    aState.counters["rows"] = double(lists->TableModel->rowCount());
}
BENCHMARK(BM_ListsWindowResultsTable)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same in the print-preview mode: the first page painted; the time to lay out the rest is shown
// apart.
void BM_ListsWindowResultsPreview(benchmark::State& aState)
{
    TListsForm* lists = Bench->lists;
    if (!lists || lists->TableModel->rowCount() == 0) {
        aState.SkipWithError("the lists window did not show its first list");
        return;
    }
    lists->PreviewModeAction->trigger();
    int pages = 0;
    double restMs = 0;
    for (auto _ : aState) {
        aState.PauseTiming();
        lists->SelectReport(rtCompetitorsStatistics);
        QCoreApplication::processEvents();
        aState.ResumeTiming();
        lists->SelectReport(rtAllStagesResultsOfficial);
        lists->Preview->PageView()->repaint();
        aState.PauseTiming();
        QElapsedTimer rest;
        rest.start();
        lists->PrintCommands->FinishLayout();
        restMs = double(rest.nsecsElapsed()) / 1e6;
        pages = lists->Preview->Document() ? lists->Preview->Document()->PageCount() : 0;
        aState.ResumeTiming();
    }
    if (pages == 0)
        aState.SkipWithError("no pages were laid out");
    aState.SetItemsProcessed(std::int64_t(aState.iterations()) * BenchCompetition::Competitors);
    aState.counters["pages"] = double(pages);
    aState.counters["rest_of_pages_ms"] = restMs;
    lists->BasicModeAction->trigger();
}
BENCHMARK(BM_ListsWindowResultsPreview)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv, [] {
        {
            // Five stages of results are wider than the paper: the organiser lets the font shrink.
            TQuestionAnswerer answerer(TModalResult::mrYes);
            TListsWindowBench bench;
            Bench = &bench;
            benchmark::RunSpecifiedBenchmarks();
            Bench = nullptr;
        }
        std::fprintf(stderr, "peak RSS of the process: %.1f MiB\n", double(PeakRssKiB()) / 1024.0);
    });
}
