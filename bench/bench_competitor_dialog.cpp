// The competitor dialog on 10,000 competitors, 5 stages, 300 courses and 4 custom fields, opened
// offscreen by the real main window.
// BM_CompetitorDialogOpenEdit: the dialog prepared for an edit (the row, classes, clubs, courses,
// custom values and the stage-1 e-Punching lines) and shown. BM_CompetitorDialogSave: OK on an
// edited name: the checks, the locked re-read, the write of the row and its custom values, the
// commit. Competitors per second are items per second.
#include "BenchMain.h"
#include "core/base/Globals.h"
#include "core/base/ProgramFolders.h"
#include "core/base/SettingsFile.h"
#include "core/base/Translations.h"
#include "core/db/CompetitionData.h"
#include "core/db/FirebirdDBHelper.h"
#include "entries/ui/CompetitorDialog.h"
#include "entries/ui/NewCompetitor.h"
#include "shell/ui/MainUnit.h"
#include "support/BenchCompetitionBuilder.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Competitors that get stage-1 readouts. The open benchmark cycles its IDs through
// 1..ReadoutCompetitors, so every dialog it opens has e-Punching lines to load: id % 2000 + 1
// turns 0 into 1, 1999 into 2000 and 2000 back into 1.
constexpr int ReadoutCompetitors = 2000;

// The competition, the main window and its shared dialog, made once for both benchmarks.
class DialogBench
{
public:
    // The order matters. The data folder exists before anything writes to it. The competition and
    // its custom fields are committed before the settings name that competition. The settings file
    // is saved and the dialog factory registered before the main window is made.
    DialogBench()
    {
        // fHome is the first member, so the temporary folder already exists when this body runs.
        // Files put under the XDG data folder by this run land in it and go away with it.
        qputenv("XDG_DATA_HOME", QFile::encodeName(fHome.path()));
        // Closing the main window in the destructor must not make the application quit while it
        // still has benchmarks to run.
        QApplication::setQuitOnLastWindowClosed(false);
        QDir().mkpath(GetUserDataFolder());
        fCompetition = std::make_unique<Competition>(false);
        // Only the first ReadoutCompetitors competitors get readouts. The save benchmark walks
        // past them into competitors that have none.
        WriteStageOneReadouts(*fCompetition, ReadoutCompetitors);
        const auto query = fCompetition->Manager().GetFirebirdQueryObject(nullptr, false, true);
        const auto exec = [&](const QString& aSql) {
            query->SetSQL(aSql);
            query->ExecSQL();
        };
        // Turns on the competition settings under which the dialog has e-Punching lines, custom
        // fields and fees to prepare.
        exec(QStringLiteral("update qrvCompetition set ElectronicPunchingType=1, Set_UsingCustomFields=1, "
                            "Set_HandlingFees=1"));
        // Four custom fields. Shirt and Note share FieldType 1, Shirt with a default text. Lunch
        // has a check default. Bus is the only one whose items and values go into the _Combo
        // tables below.
        exec(
            QStringLiteral("insert into qrvCustomField (ID, FieldName, FieldType, DefaultTextValue, Enabled, "
                           "OrderID) values (1, 'Shirt', 1, 'M', 1, 1)"));
        exec(QStringLiteral(
            "insert into qrvCustomField (ID, FieldName, FieldType, DefaultCheckValue, Enabled, "
            "OrderID) values (2, 'Lunch', 3, 1, 1, 2)"));
        exec(QStringLiteral("insert into qrvCustomField (ID, FieldName, FieldType, Enabled, OrderID) "
                            "values (3, 'Bus', 2, 1, 3)"));
        exec(QStringLiteral("insert into qrvCustomField (ID, FieldName, FieldType, Enabled, OrderID) "
                            "values (4, 'Note', 1, 1, 4)"));
        // Bus gets items with IDs 1..5, which are the ValueIDs the competitors' combo values point
        // at.
        for (int item = 1; item <= 5; ++item)
            exec(QStringLiteral("insert into qrvCustomFieldItem_Combo (ID, FieldID, DisplayText, OrderID) "
                                "values (%1, 3, 'Bus %1', %1)")
                     .arg(item));
        // Every competitor stores Shirt as 'L' instead of the default 'M'. Lunch and Note get no
        // stored values.
        exec(QStringLiteral("insert into qrvCustomFieldValue_Text (FieldID, EntryID, FieldValue) "
                            "select 1, ID, 'L' from qrvCompetitor"));
        // mod(ID, 5) + 1 spreads the competitors over items 1..5. For example, competitor 7 gets
        // item 3 and competitor 10 gets item 1.
        exec(QStringLiteral("insert into qrvCustomFieldValue_Combo (FieldID, EntryID, ValueID) "
                            "select 3, ID, mod(ID, 5) + 1 from qrvCompetitor"));
        // All the updates and inserts above are committed in one transaction.
        query->Transaction()->Commit();

        TSettings settings;
        settings.LastCompetitionFileName = fCompetition->FileName();
        settings.MainFormSelectedStage = 1;
        TSettingsFile(SettingsFileName(), nullptr).Save(settings);
        TMainFormSetup setup;
        // Without this registration the window makes no competitor dialog, and Ready() reports
        // false for both benchmarks.
        RegisterCompetitorDialog(setup.Factories);
        fForm = std::make_unique<TMainForm>(std::move(setup));
        // Vacant places among the competitors ask whether to rename them: kept as they are.
        SetQuestionHandler(
            [](TMsgDlgType, const QString&, TMsgDlgButtons, QObject*) { return TModalResult::mrNo; });
        fForm->show();
        // Lets the window's start-up events run before the shared dialog is looked up by name.
        // findChild gives null when there is none.
        QApplication::processEvents();
        fDialog = fForm->findChild<TNewCompetitorForm*>(QString::fromLatin1(SharedNewCompetitorFormName));
    }
    ~DialogBench()
    {
        // The window goes first, before the competition and the temporary folder it uses.
        fForm->close();
        fForm.reset();
    }

    TNewCompetitorForm* Dialog() const { return fDialog; }
    // Both the dialog and an open competition are needed.
    bool Ready() const { return fDialog && CompetitionData; }

    // Prepares and shows the shared dialog for competitor aID.
    bool Open(int aID)
    {
        fDialog->OpenType = 1;
        fDialog->RecordID = aID;
        // Prepare reads OpenType and RecordID, so both are set first. A failed Prepare leaves the
        // dialog unshown.
        if (!fDialog->Prepare())
            return false;
        fDialog->show();
        // Runs the events that show() queued, so painting falls inside the timed open.
        QApplication::processEvents();
        return true;
    }
    void Close()
    {
        fDialog->hide();
        // Hiding and cleaning up after each run lets the next Open start from the same state on
        // the one shared dialog.
        fDialog->Cleanup();
    }

private:
    QTemporaryDir fHome;
    std::unique_ptr<Competition> fCompetition;
    std::unique_ptr<TMainForm> fForm;
    // Not owned here: it is found among the window's children, so it lives only as long as fForm.
    TNewCompetitorForm* fDialog = nullptr;
};

// Made in main, after the application and before the benchmarks; freed before the application.
std::unique_ptr<DialogBench> TheBench;

// The first benchmark that runs builds the bench, after the application exists and outside any
// timed loop. The second benchmark reuses it.
DialogBench& Bench()
{
    if (!TheBench)
        TheBench = std::make_unique<DialogBench>();
    return *TheBench;
}

void BM_CompetitorDialogOpenEdit(benchmark::State& aState)
{
    DialogBench& bench = Bench();
    if (!bench.Ready()) {
        aState.SkipWithError("the main window did not make the competitor dialog");
        return;
    }
    int id = 0;
    // Only Prepare, show and the event processing are timed. Closing is paused.
    for (auto _ : aState) {
        id = id % ReadoutCompetitors + 1;
        if (!bench.Open(id)) {
            aState.SkipWithError("the competitor could not be opened");
            break;
        }
        aState.PauseTiming();
        bench.Close();
        aState.ResumeTiming();
    }
    aState.SetItemsProcessed(aState.iterations());
}
BENCHMARK(BM_CompetitorDialogOpenEdit)->Unit(benchmark::kMillisecond)->Iterations(200);

// Only accept() is timed: the checks, the write and the commit. Opening and editing the dialog,
// and checking the result, run paused.
void BM_CompetitorDialogSave(benchmark::State& aState)
{
    DialogBench& bench = Bench();
    if (!bench.Ready()) {
        aState.SkipWithError("the main window did not make the competitor dialog");
        return;
    }
    int id = 0;
    for (auto _ : aState) {
        aState.PauseTiming();
        // Cycles through all the competitors, not only those with readouts. With 200 iterations,
        // IDs 1..200 are saved.
        id = id % BenchCompetition::Competitors + 1;
        if (!bench.Open(id)) {
            aState.SkipWithError("the competitor could not be opened");
            break;
        }
        // A new last name per competitor, such as "Edited 5", so each save changes the row.
        bench.Dialog()->LastNameDBEdit->setText(QStringLiteral("Edited %1").arg(id));
        aState.ResumeTiming();
        bench.Dialog()->accept();
        aState.PauseTiming();
        // A save counts only when the dialog accepted and closed itself.
        const bool saved = bench.Dialog()->result() == QDialog::Accepted && !bench.Dialog()->isVisible();
        bench.Close();
        // Timing is resumed before the skip, so the timer is running when the loop is left by
        // break.
        aState.ResumeTiming();
        if (!saved) {
            aState.SkipWithError("the competitor was not saved");
            break;
        }
    }
    aState.SetItemsProcessed(aState.iterations());
}
BENCHMARK(BM_CompetitorDialogSave)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char** argv)
{
    // The bench is reset inside aRun, so the main window and the dialog are destroyed while the
    // QApplication still exists.
    return RunBenchmarks<QApplication>(argc, argv, [] {
        benchmark::RunSpecifiedBenchmarks();
        TheBench.reset();
    });
}
