// Entries figures. BM_EntryImport: an entry file of 10,000 lines (3 stages, 300 clubs of 30
// countries, 60 classes) imported into an empty competition, and over the same 10,000 with
// "Delete existing runners"; target under 2 s each. BM_CompetitorsWindowFirstPaint: the command
// that opens the competitors window until its grid first paints, offscreen, on the benchmark
// competition (10,000 competitors) with three custom fields; target under 500 ms. Lines and
// competitors per second are items per second.
#include "BenchMain.h"
#include "core/base/ProgramFolders.h"
#include "core/base/SettingsFile.h"
#include "core/db/FirebirdDBHelper.h"
#include "entries/EntryImport.h"
#include "entries/ui/CompetitorsWindows.h"
#include "entries/ui/EditCompetitors.h"
#include "shell/MainCommands.h"
#include "shell/ViewsUnit.h"
#include "shell/ui/DataGrid.h"
#include "shell/ui/MainUnit.h"
#include "support/BenchCompetitionBuilder.h"
#include "support/EventWait.h"
#include "support/TempCompetitionDatabase.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The number of entry lines; the timed import must report exactly this many imported competitors.
constexpr int Lines = 10000;
constexpr int ImportStages = 3;

QByteArray EntryFile()
{
    QByteArray file;
    for (int i = 0; i < Lines; ++i) {
        const int club = i % BenchCompetition::Clubs;
        const int country = club % BenchCompetition::Countries;
        QStringList fields = { QStringLiteral("First%1").arg(i), QStringLiteral("Last%1").arg(i),
            QStringLiteral("Country %1").arg(country), QStringLiteral("C%1").arg(country),
            QStringLiteral("Club %1").arg(club), QStringLiteral("K%1").arg(club),
            QStringLiteral("Class %1").arg(i % BenchCompetition::Classes), QString::number(100000 + i),
            QString::number(i + 1), QString() };
        // Each loop adds one field for each stage, so the field count grows with ImportStages.
        for (int stage = 0; stage < ImportStages; ++stage)
            fields.append(QStringLiteral("1"));
        for (int stage = 0; stage < ImportStages; ++stage)
            fields.append(QString::number(i % 7));
        for (int stage = 0; stage < ImportStages; ++stage)
            fields.append(QStringLiteral("1"));
        file += fields.join(QLatin1Char(';')).toUtf8() + "\r\n";
    }
    return file;
}

// Runs one statement in its own transaction and commits it at once, so the change is visible to
// the import that follows.
void Exec(const QString& aSql)
{
    auto query = TIBCQueryWithTransaction::CreateWithTransaction(
        false, CompetitionDatabase->DBName(), *CompetitionDatabase);
    query->SetSQL(aSql);
    query->ExecSQL();
    query->OwnTransaction().Commit();
}

void BM_EntryImport(benchmark::State& aState)
{
    const bool overExisting = aState.range(0) != 0;
    // Every run of the benchmark gets its own temporary database, with one competition row of
    // three stages.
    TempCompetitionDatabase database;
    Exec(QStringLiteral("insert into qrvCompetition (ID, CompetitionName, NumberOfStages, DBVersion) values "
                        "(1, 'Bench', 3, 406)"));
    const QByteArray file = EntryFile();
    TEntryImportOptions options;
    options.DeleteExistingRunners = overExisting;
    // For the over-existing case, one untimed import is done first. Every timed import then finds
    // 10,000 runners to delete. The && keeps this import from running in the empty case.
    if (overExisting
        && ImportEntries(*CompetitionDatabase, file, options).Status
            != TEntryImportResult::TStatus::Success) {
        aState.SkipWithError("the first import failed");
        return;
    }
    for (auto _ : aState) {
        // For the empty case, the four tables are cleared with the timer paused, so every timed
        // import starts from an empty competition. Competitors are deleted first, before the club,
        // class and country rows that their rows refer to.
        if (!overExisting) {
            aState.PauseTiming();
            for (const char* table : { "qrvCompetitor", "qrvClub", "qrvCategory", "qrvCountry" })
                Exec(QStringLiteral("delete from ") + QString::fromLatin1(table));
            aState.ResumeTiming();
        }
        const TEntryImportResult result = ImportEntries(*CompetitionDatabase, file, options);
        // A run counts only if the import succeeded and imported exactly 10,000 competitors;
        // otherwise the import's message is reported and the loop stops.
        if (result.Status != TEntryImportResult::TStatus::Success || result.ImportedCompetitors != Lines) {
            aState.SkipWithError(result.Message.toStdString().c_str());
            break;
        }
    }
    aState.SetItemsProcessed(aState.iterations() * Lines);
}
BENCHMARK(BM_EntryImport)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("over_existing")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Sets a flag at the first paint of a competitors grid's rows (watched on the application, so a
// paint during the command itself counts too).
class TPaintWatcher : public QObject
{
public:
    bool Painted = false;
    // A paint only counts when it goes to the viewport of a TGridTreeView that has a
    // TEditCompetitorsForm somewhere among its ancestors. Once the flag is set it stays set, and
    // the event is always passed on unfiltered.
    bool eventFilter(QObject* aObject, QEvent* aEvent) override
    {
        if (aEvent->type() == QEvent::Paint && !Painted) {
            auto* widget = qobject_cast<QWidget*>(aObject);
            auto* view = widget ? qobject_cast<TGridTreeView*>(widget->parentWidget()) : nullptr;
            if (view && view->viewport() == widget) {
                for (QWidget* parent = view; parent; parent = parent->parentWidget())
                    if (qobject_cast<TEditCompetitorsForm*>(parent))
                        Painted = true;
            }
        }
        return QObject::eventFilter(aObject, aEvent);
    }
};

void BM_CompetitorsWindowFirstPaint(benchmark::State& aState)
{
    QTemporaryDir home;
    // XDG_DATA_HOME is pointed at a temporary directory before the user data folder is created and
    // the settings file is saved.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    // Without this, closing the competitors window or the main form could end the application
    // between runs.
    QApplication::setQuitOnLastWindowClosed(false);
    QDir().mkpath(GetUserDataFolder());

    Competition competition(false);
    {
        auto query = competition.Manager().GetFirebirdQueryObject(nullptr, false, true);
        // Three custom fields with types 1, 2 and 3 are added, along with two combo items. Every
        // competitor gets a value in each field: the text 'red', combo item 1 or 2 by mod(ID, 2) +
        // 1, and a check of mod(ID, 2). The grid therefore has three filled extra columns.
        for (const char* sql : {
                 "update qrvCompetition set Set_UsingCustomFields=1, Set_HandlingFees=1, "
                 "ElectronicPunchingType=1",
                 "insert into qrvCustomField (ID, FieldName, FieldType, Enabled, OrderID, GUID) values (1, "
                 "'Shirt', 1, 1, 1, '{b1}')",
                 "insert into qrvCustomField (ID, FieldName, FieldType, Enabled, OrderID, GUID) values (2, "
                 "'Size', 2, 1, 2, '{b2}')",
                 "insert into qrvCustomField (ID, FieldName, FieldType, Enabled, OrderID, GUID) values (3, "
                 "'Meal', 3, 1, 3, '{b3}')",
                 "insert into qrvCustomFieldItem_Combo (ID, FieldID, DisplayText, OrderID) values (1, 2, "
                 "'S', 1)",
                 "insert into qrvCustomFieldItem_Combo (ID, FieldID, DisplayText, OrderID) values (2, 2, "
                 "'XL', 2)",
                 "insert into qrvCustomFieldValue_Text (FieldID, EntryID, FieldValue) select 1, ID, 'red' "
                 "from qrvCompetitor",
                 "insert into qrvCustomFieldValue_Combo (FieldID, EntryID, ValueID) select 2, ID, mod(ID, 2) "
                 "+ 1 from qrvCompetitor",
                 "insert into qrvCustomFieldValue_Check (FieldID, EntryID, Checked) select 3, ID, mod(ID, 2) "
                 "from qrvCompetitor",
             }) {
            query->SetSQL(QString::fromLatin1(sql));
            query->ExecSQL();
        }
        query->Transaction()->Commit();
    }
    // The settings file records this competition as the last one before the main form is created.
    TSettings settings;
    settings.LastCompetitionFileName = competition.FileName();
    TSettingsFile(SettingsFileName(), nullptr).Save(settings);

    TMainFormSetup setup;
    // The hooks create and free the global GridViews together with the form's view managers.
    setup.Hooks.CreateViewManagers = [] { GridViews = std::make_unique<TGridViews>(); };
    setup.Hooks.FreeViewManagers = [] { GridViews.reset(); };
    // The competitors window's factories are registered so that OpenChildForm can create it.
    RegisterCompetitorsWindows(setup.Factories);
    auto form = std::make_unique<TMainForm>(std::move(setup));
    form->show();
    // The condition is never true, so this only processes events for the full wait, letting the
    // shown main form settle before the first timed run.
    WaitFor([] { return false; }, 200);

    int rows = 0;
    for (auto _ : aState) {
        // A new watcher is installed before the open command, so a paint during the command is
        // caught. It is removed on every path out of the iteration.
        TPaintWatcher watcher;
        qApp->installEventFilter(&watcher);
        QElapsedTimer timer;
        timer.start();
        auto* window
            = qobject_cast<TEditCompetitorsForm*>(form->OpenChildForm(ChildFormKey::EditCompetitors));
        if (!window) {
            qApp->removeEventFilter(&watcher);
            aState.SkipWithError("the window did not open");
            break;
        }
        if (!WaitFor([&] { return watcher.Painted; }, 20000)) {
            qApp->removeEventFilter(&watcher);
            aState.SkipWithError("the grid did not paint");
            break;
        }
        // The manual time runs from the open command to the first grid paint; closing the window
        // is not included.
        aState.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        rows = window->CompetitorsGrid->Rows().RowCount();
        qApp->removeEventFilter(&watcher);
        // The window sits in its MDI frame: closing the frame deletes both.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
            frame->close();
        else
            window->close();
        // The loop waits until the form no longer holds the window, so each iteration opens a
        // fresh one.
        if (!WaitFor([&] { return form->ChildForm(ChildFormKey::EditCompetitors) == nullptr; }, 10000)) {
            aState.SkipWithError("the window did not close");
            break;
        }
    }
    // The row count comes from the last iteration and must equal the competition's competitor
    // count.
    if (rows != BenchCompetition::Competitors)
        aState.SkipWithError("not every competitor was shown");
    aState.SetItemsProcessed(aState.iterations() * rows);
    aState.counters["peak_rss_MiB"] = double(PeakRssKiB()) / 1024.0;
    // The form is closed and destroyed while the competition and the temporary home still exist.
    form->close();
    form.reset();
}
// Manual time is used so that only the span measured with SetIterationTime is reported.
BENCHMARK(BM_CompetitorsWindowFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // A QApplication is needed because this file creates widgets.
    return RunBenchmarks<QApplication>(argc, argv);
}
