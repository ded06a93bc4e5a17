// The lists window opened by the real main window on the three-stage competition of the list
// tests, offscreen.
#include "../ListsFixture.h"
#include "output/lists/ListCommands.h"
#include "output/lists/PredefinedReportsHooks.h"
#include "output/lists/ui/ListPrinting.h"
#include "output/lists/ui/ListSelectionModel.h"
#include "output/lists/ui/ListTableView.h"
#include "output/lists/ui/ListsForm.h"
#include "output/pages/ui/PagePreview.h"
#include "shell/CompetitionFiles.h"
#include "shell/MainCommands.h"
#include "shell/ui/FormProperties.h"
#include "support/ChildWindowSteps.h"
#include "support/MainFormFixture.h"
#include "support/WidgetChecks.h"

#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>

namespace {

constexpr int Generous = 10000; // ms; only bounds a failure

class ListsWindow : public MainFormFixture
{
protected:
    // The selection memory lasts for the program's run: each test is a run of its own.
    void SetUp() override
    {
        MainFormFixture::SetUp();
        ReportSelections.Reset();
    }

    // The three-stage competition written into a file the main window opens as its last one.
    void MakeThreeStages()
    {
        fDatabase = std::make_unique<TempCompetitionDatabase>(false);
        {
            TFirebirdManager manager(fDatabase->FileName());
            const auto query = manager.GetFirebirdQueryObject(nullptr, false, true);
            lists_fixture::TListsWriter writer(*query);
            lists_fixture::FillThreeStages(writer);
            writer.Exec("update qrvCompetition set Set_HandlingFees = 0, Set_UsingCustomFields = 1");
            query->Transaction()->Commit();
        }
        const QString fileName = fDatabase->FileName();
        WriteSettings([&](TSettings& aSettings) {
            aSettings.LastCompetitionFileName = fileName;
            aSettings.MainFormSelectedStage = 1;
        });
    }

    // The main window with the lists window and a recording competitor dialog; the lists window
    // open with its first list shown.
    // aBeforeOpening runs once the main window is up (its translation store exists).
    TListsForm& OpenLists(const std::function<void()>& aBeforeOpening = {})
    {
        TMainFormSetup setup;
        SetPredefinedReportsHooks(setup.Hooks);
        setup.Factories.RegisterChildForm(ChildFormKey::Lists, &CreateListsForm);
        setup.Factories.NewCompetitorForm
            = [this](TMainWindowServices&, const TCompetitorDialogRequest& aRequest) -> std::optional<int> {
            EXPECT_EQ(aRequest.OpenType, 1);
            EditedCompetitors.append(aRequest.RecordID);
            return aRequest.RecordID;
        };
        Start(std::move(setup));
        if (aBeforeOpening)
            aBeforeOpening();
        return Reopen();
    }

    TListsForm& Reopen()
    {
        auto* lists = qobject_cast<TListsForm*>(fForm->OpenChildForm(ChildFormKey::Lists));
        EXPECT_NE(lists, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(lists));
        EXPECT_TRUE(QTest::qWaitFor([&] { return lists->TableModel->rowCount() > 0; }, Generous));
        return *lists;
    }

    static void Choose(TListsForm& aLists, TReportType aType) { aLists.ListActions.at(aType)->trigger(); }

    static QList<int> ListedIDs(const TListsForm& aLists)
    {
        QList<int> ids;
        for (const TListRow& row : aLists.TableModel->Table().Rows)
            if (row.Kind == lrkData)
                ids << row.CompetitorID;
        return ids;
    }

    static QStringList Titles(const TListsForm& aLists)
    {
        QStringList titles;
        for (const TListRow& row : aLists.TableModel->Table().Rows)
            if (row.Title)
                titles << row.Title->section(u' ', 0, 0);
        return titles;
    }

    // Ticks or unticks the panel's row of aCaption as a click on its box does.
    static void Tick(TListsForm& aLists, const QString& aCaption, bool aTicked)
    {
        TListSelectionModel& model = *aLists.SelectionModel;
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.index(row).data().toString() == aCaption) {
                model.setData(model.index(row), aTicked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
                return;
            }
        ADD_FAILURE() << aCaption.toStdString();
    }

    static QModelIndex RowOf(const TListsForm& aLists, int aCompetitorID, TListRowKind aKind = lrkData)
    {
        const TListTableModel& model = *aLists.TableModel;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row, 1);
            if (index.data(TListTableModel::RowKindRole).toInt() == aKind
                && index.data(TListTableModel::CompetitorIDRole).toInt() == aCompetitorID)
                return index;
        }
        return {};
    }

    static void DoubleClick(TListsForm& aLists, const QModelIndex& aIndex)
    {
        aLists.Table->scrollTo(aIndex);
        const QPoint at = aLists.Table->visualRect(aIndex).center();
        // A widget's double click arrives after the first click's press and release.
        QTest::mouseClick(aLists.Table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(aLists.Table->viewport(), Qt::LeftButton, {}, at);
    }

    std::unique_ptr<TempCompetitionDatabase> fDatabase;
    QList<int> EditedCompetitors;
};

} // namespace

// Half a second after opening: competitors by name, basic mode, the first tab; the stage from the
// main window with the competition's three stages. The column spacing and font size come back
// after the window was closed.
TEST_F(ListsWindow, OpensOnCompetitorsByNameAndKeepsItsSettings)
{
    MakeThreeStages();
    TListsForm& lists = OpenLists();
    EXPECT_EQ(lists.SelectedReportType(), rtCompetitorsByName);
    EXPECT_TRUE(lists.ListActions.at(rtCompetitorsByName)->isChecked());
    EXPECT_TRUE(lists.BasicModeAction->isChecked());
    EXPECT_EQ(lists.Ribbon->currentIndex(), 0);
    EXPECT_EQ(lists.windowTitle(), "Reports");
    EXPECT_TRUE(lists.TableModel->Table().Title.contains("Competitors by name"))
        << lists.TableModel->Table().Title.toStdString();
    EXPECT_EQ(ListedIDs(lists).size(), 14); // the vacant place is not shown by default
    EXPECT_EQ(lists.StageSpin->maximum(), 3);
    EXPECT_TRUE(lists.StageSpinAction->isVisible());
    // The options bar, the selection panel, the table and the status bar are all part of the
    // window the user sees (made wide enough for every option of the bar to show).
    ChildFrame(&lists)->resize(1500, 700);
    QApplication::processEvents();
    EXPECT_TRUE(AllVisibleInChildFrame(lists.RefreshAction, lists.StageSpin, lists.SelectionView->viewport(),
        lists.RefreshSelectionsAction, lists.Table->viewport(), lists.SelectionStatus));
    for (const auto& [option, action] : lists.OptionActions)
        if (action->isVisible())
            EXPECT_TRUE(VisibleInChildFrame(action)) << option;
    lists.Ribbon->setCurrentIndex(4); // "Additional settings"
    EXPECT_TRUE(AllVisibleInChildFrame(lists.ColumnSpacingSpin, lists.FontSizeSpin));
    lists.Ribbon->setCurrentIndex(0);
    EXPECT_EQ(lists.SelectionStatus->text(), "Selection: None (0/0)");
    EXPECT_FALSE(lists.SelectionStatus->font().bold());
    // Column widths fit the widest text.
    const QFontMetrics metrics(lists.TableModel->ContentFont());
    EXPECT_GE(lists.Table->columnWidth(3), metrics.horizontalAdvance("Hansen Ola") + 10);

    lists.ColumnSpacingSpin->setValue(5);
    lists.FontSizeSpin->setValue(9);
    fForm->ChildForm(ChildFormKey::Lists)->parentWidget()->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fForm->ChildForm(ChildFormKey::Lists); }, Generous));
    EXPECT_EQ(TFormProperties(TListsForm::PropertiesName).Value("ColumnSpacing").toInt(), 5);
    TListsForm& again = Reopen();
    EXPECT_EQ(again.ColumnSpacingSpin->value(), 5);
    EXPECT_EQ(again.FontSizeSpin->value(), 9);
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join(u'\n').toStdString();
}

// One stage results with D21 unticked: its competitors and title are gone, the status bar warns in
// bold dark red. A class and a competitor another station adds afterwards come up ticked and
// listed; D21 stays out. The window's picture shows the list and the panel.
TEST_F(ListsWindow, UntickedClassStaysOutAndNewClassesComeUpTicked)
{
    MakeThreeStages();
    TListsForm& lists = OpenLists();
    Choose(lists, rtOneStageResults);
    EXPECT_EQ(Titles(lists), QStringList({ "D21", "H21", "Open" }));
    EXPECT_EQ(lists.SelectionDock->windowTitle(), "Classes (4/4)");
    Tick(lists, "D21", false);
    EXPECT_EQ(Titles(lists), QStringList({ "H21", "Open" }));
    EXPECT_EQ(lists.SelectionStatus->text(), "Selection: Classes (3/4)");
    EXPECT_TRUE(lists.SelectionStatus->font().bold());
    EXPECT_EQ(lists.SelectionStatus->palette().color(QPalette::WindowText), QColor(155, 0, 0));

    fDatabase->Exec("insert into qrvCategory (ID, CategoryName, CourseID1) values (5, 'H35', 11)");
    fDatabase->Exec(
        "insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, IsVacant, StartFeeType, "
        "FinishType1, NotClassified1, CompetitionTime1) values (16, 'Kai', 'Ruud', 5, 0, 0, 1, 0, "
        "190000)");
    lists.RefreshSelectionsAction->trigger();
    EXPECT_EQ(lists.SelectionDock->windowTitle(), "Classes (4/5)");
    lists.RefreshAction->trigger();
    EXPECT_EQ(Titles(lists), QStringList({ "H21", "H35", "Open" }));
    EXPECT_TRUE(ListedIDs(lists).contains(16));

    const QImage picture = lists.grab().toImage();
    EXPECT_TRUE(IsNotBlank(picture));
    // The list itself is drawn in the window: its first rows hold dark text.
    const QRect rows(lists.Table->viewport()->mapTo(&lists, QPoint(0, 0)),
        QSize(lists.Table->viewport()->width(), 3 * lists.Table->rowHeight(0)));
    int dark = 0;
    for (int y = rows.top(); y <= rows.bottom(); ++y)
        for (int x = rows.left(); x <= rows.right(); ++x)
            dark += qGray(picture.pixel(QPoint(x, y) * picture.devicePixelRatio())) < 100 ? 1 : 0;
    EXPECT_GT(dark, 50);
    EXPECT_TRUE(VisibleInChildFrame(lists.SelectionView->viewport()));
    EXPECT_TRUE(lists.TableModel->Table().Title.contains("Results (stage 1 - Sprint)"))
        << lists.TableModel->Table().Title.toStdString();
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join(u'\n').toStdString();
}

// The list commands' captions and hints come from the translation store, the English ones where it
// has none; the buttons are where the organiser clicks them, and the window keeps its title
// "Reports" whichever list it shows.
TEST_F(ListsWindow, CommandTextsComeFromTheTranslationStoreAndTheTitleStays)
{
    MakeThreeStages();
    TListsForm& lists = OpenLists([] {
        const auto set = [](const char* aKey, const char* aText) {
            MainTranslationStore->SetText(TTranslationStore::EnglishLanguage, ListsFormScope,
                QString::fromLatin1(aKey), QString::fromUtf8(aText));
        };
        set("StartListByClubsButton.Caption", "Po klubih");
        set("StartListByClubsButton.Hint", "Startna lista po klubih");
        set("PrizeGivingButton.Hint", "Ali je že čas za razglasitev?");
    });
    const struct
    {
        TReportType type;
        const char* caption;
        const char* hint;
    } cases[] = {
        { rtStartListByClubs, "Po klubih", "Startna lista po klubih" },
        { rtPrizeGivingCeremony, "Check prize giving ceremony", "Ali je že čas za razglasitev?" },
        { rtOneStageCourseResults, "Results by courses", "One stage results by courses" },
        { rtCompetitorsByName, "By name", "By name" },
    };
    for (const auto& c : cases) {
        QAction* action = lists.ListActions.at(c.type);
        EXPECT_EQ(action->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(action->toolTip(), QString::fromUtf8(c.hint));
    }

    QAction* byClubs = lists.ListActions.at(rtStartListByClubs);
    QToolButton* button = nullptr;
    for (QObject* object : byClubs->associatedObjects())
        if (auto* tool = qobject_cast<QToolButton*>(object))
            button = tool;
    ASSERT_NE(button, nullptr);
    lists.Ribbon->setCurrentIndex(0);
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(ChildFrame(&lists)->isAncestorOf(button));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(lists.SelectedReportType(), rtStartListByClubs);
    EXPECT_TRUE(lists.TableModel->Table().Title.contains("Start list"))
        << lists.TableModel->Table().Title.toStdString();
    EXPECT_EQ(lists.windowTitle(), "Reports");
    lists.RefreshAction->trigger();
    EXPECT_EQ(lists.windowTitle(), "Reports");

    EXPECT_TRUE(CloseChildWindow(&lists));
    EXPECT_EQ(fForm->ChildForm(ChildFormKey::Lists), nullptr);
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join(u'\n').toStdString();
}

// Each list type keeps its ticks; club ticks made on stage 2 reach every stage; course ticks stay
// on their stage; the course lists offer "No course" for the competitors without one.
TEST_F(ListsWindow, SelectionMemoryPerListAndStage)
{
    MakeThreeStages();
    TListsForm& lists = OpenLists();
    Choose(lists, rtStartListByClubs);
    lists.StageSpin->stepUp();
    ASSERT_EQ(lists.StageSpin->value(), 2);
    Tick(lists, "Beta IF", false);
    EXPECT_FALSE(Titles(lists).contains("Beta"));
    Choose(lists, rtOneStageResults);
    EXPECT_EQ(lists.Selection().TickedCount(), lists.Selection().RowCount());
    Choose(lists, rtStartListByClubs);
    EXPECT_EQ(lists.SelectionDock->windowTitle(), "Clubs (3/4)");
    lists.StageSpin->stepDown();
    EXPECT_EQ(lists.SelectionDock->windowTitle(), "Clubs (3/4)");
    EXPECT_FALSE(Titles(lists).contains("Beta"));

    Choose(lists, rtCompetitorsByCourses);
    EXPECT_EQ(lists.StageSpin->value(), 1);
    Tick(lists, "No course", false);
    EXPECT_EQ(lists.SelectionDock->windowTitle(), "Courses (3/4)");
    lists.StageSpin->stepUp();
    EXPECT_EQ(lists.Selection().TickedCount(), lists.Selection().RowCount());
    lists.StageSpin->stepDown();
    EXPECT_EQ(lists.SelectionDock->windowTitle(), "Courses (3/4)");

    // The panel's buttons.
    lists.CheckUncheckAllAction->trigger();
    EXPECT_EQ(lists.SelectionDock->windowTitle(), "Courses (4/4)");
    lists.InvertSelectionAction->trigger();
    EXPECT_EQ(lists.SelectionDock->windowTitle(), "Courses (0/4)");
    EXPECT_TRUE(ListedIDs(lists).isEmpty());
}

// First N belongs to the list that set it; the start lists have it off. The sort combo offers the
// list's sorts and writes the choice into its entry.
TEST_F(ListsWindow, FirstNAndSortBelongToTheirList)
{
    MakeThreeStages();
    TListsForm& lists = OpenLists();
    Choose(lists, rtOneStageResults);
    ASSERT_TRUE(lists.FirstNSpin->isEnabled());
    lists.FirstNSpin->setValue(1);
    EXPECT_EQ(PredefinedReports[rtOneStageResults]->ShowFirstNRunners, 1);
    QList<int> winners = ListedIDs(lists);
    std::sort(winners.begin(), winners.end());
    EXPECT_EQ(winners, QList<int>({ 1, 2, 14, 15 })); // the tie in H21 keeps both
    EXPECT_EQ(lists.SortCombo->count(), 1);

    Choose(lists, rtStartListByClubs);
    EXPECT_FALSE(lists.FirstNSpin->isEnabled());
    EXPECT_EQ(lists.FirstNSpin->value(), 0);
    EXPECT_EQ(lists.SortCombo->count(), 5);
    EXPECT_EQ(lists.SortCombo->currentText(), "Start time");
    lists.SortCombo->setCurrentIndex(lists.SortCombo->findText("Name"));
    EXPECT_EQ(PredefinedReports[rtStartListByClubs]->SortBy, sbCompetitorName);
    // Options go into the entry too.
    lists.OptionActions.at(int(TListOption::ShowLines))->trigger();
    EXPECT_FALSE(PredefinedReports[rtStartListByClubs]->ShowLines);
    EXPECT_FALSE(lists.OptionActions.at(int(TListOption::ShowVacants))->isEnabled());

    Choose(lists, rtOneStageResults);
    EXPECT_EQ(lists.FirstNSpin->value(), 1);
    Choose(lists, rtStartListByClubs);
    EXPECT_EQ(lists.SortCombo->currentText(), "Name");
    EXPECT_FALSE(lists.OptionActions.at(int(TListOption::ShowLines))->isChecked());

    // The overall results: the split button's menu chooses official or unofficial.
    lists.OfficialResultsAction->trigger();
    EXPECT_EQ(lists.SelectedReportType(), rtAllStagesResultsOfficial);
    EXPECT_EQ(lists.OverallResultsButton->text(), "Official results");
    EXPECT_TRUE(lists.ListActions.at(rtAllStagesResultsUnofficial)->isChecked());
    Choose(lists, rtCompetitorsByName);
    lists.ListActions.at(rtAllStagesResultsUnofficial)->trigger();
    EXPECT_EQ(lists.SelectedReportType(), rtAllStagesResultsOfficial);
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join(u'\n').toStdString();
}

// A double click edits the competitor only in line selection and only on a competitor's row.
TEST_F(ListsWindow, DoubleClickEditsOnlyInLineSelection)
{
    MakeThreeStages();
    TListsForm& lists = OpenLists();
    Choose(lists, rtOneStageResults);
    DoubleClick(lists, RowOf(lists, 3));
    EXPECT_TRUE(EditedCompetitors.isEmpty());

    lists.LineSelectionModeAction->trigger();
    EXPECT_TRUE(lists.Table->LineSelection());
    DoubleClick(lists, RowOf(lists, 0, lrkClassTitle));
    EXPECT_TRUE(EditedCompetitors.isEmpty());
    DoubleClick(lists, RowOf(lists, 3));
    EXPECT_EQ(EditedCompetitors, QList<int>({ 3 }));

    lists.BasicModeAction->trigger();
    EXPECT_FALSE(lists.Table->LineSelection());
    EXPECT_FALSE(lists.Table->selectionModel()->hasSelection());
}

// With one stage there is nothing to choose: no stage field and no "All stages".
TEST_F(ListsWindow, OneStageHidesTheStage)
{
    fDatabase = MakeLastCompetition(QStringLiteral("Solo"), 1, 0);
    fDatabase->Exec("insert into qrvCategory (ID, CategoryName) values (1, 'H21')");
    fDatabase->Exec("insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, IsVacant, StartFeeType) "
                    "values (1, 'Ola', 'Hansen', 1, 0, 0)");
    TListsForm& lists = OpenLists();
    EXPECT_FALSE(lists.StageSpinAction->isVisible());
    EXPECT_FALSE(lists.OptionActions.at(int(TListOption::AllStages))->isVisible());
    EXPECT_EQ(ListedIDs(lists), QList<int>({ 1 }));
}

// A competition that closes under the window (the main window's command waits for the windows to
// close, a restore or the program's end does not) empties it and lets go of the database; the
// window's commands then do nothing.
TEST_F(ListsWindow, ClosingTheCompetitionEmptiesTheWindow)
{
    MakeThreeStages();
    TListsForm& lists = OpenLists();
    Choose(lists, rtStartListByClubs);
    CloseCompetition();
    ASSERT_EQ(fForm->ChildForm(ChildFormKey::Lists), &lists);
    EXPECT_EQ(lists.TableModel->rowCount(), 0);
    EXPECT_EQ(lists.SelectionModel->rowCount(), 0);
    EXPECT_EQ(lists.SelectionStatus->text(), "Selection: None (0/0)");
    lists.RefreshAction->trigger();
    Choose(lists, rtOneStageResults);
    EXPECT_EQ(lists.TableModel->rowCount(), 0);
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join(u'\n').toStdString();
}

// A list's rows are read while the program's other events go on (a card read at the finish desk is
// shown meanwhile). What happens meanwhile is run from a call posted before the refresh: it runs
// inside the read. A refresh asked for then follows the read and shows what was committed
// meanwhile; a competition closed meanwhile leaves the window empty; a window gone meanwhile is not
// touched again (the sanitizers see it).
TEST_F(ListsWindow, EventsGoOnWhileTheRowsAreRead)
{
    enum class TMeanwhile { RenameAndRefresh, CloseCompetition, CloseProgram };
    for (const TMeanwhile meanwhile :
        { TMeanwhile::RenameAndRefresh, TMeanwhile::CloseCompetition, TMeanwhile::CloseProgram }) {
        SCOPED_TRACE(int(meanwhile));
        MakeThreeStages();
        TListsForm& lists = OpenLists();
        const QPointer<TListsForm> alive(&lists);
        bool refreshReturned = false;
        bool ranDuringRefresh = false;
        QMetaObject::invokeMethod(
            fForm.get(),
            [&] {
                ranDuringRefresh = !refreshReturned;
                switch (meanwhile) {
                case TMeanwhile::RenameAndRefresh: {
                    TFirebirdManager manager(fDatabase->FileName());
                    const auto query = manager.GetFirebirdQueryObject(nullptr, false, true);
                    query->SetSQL(
                        QStringLiteral("update qrvCompetitor set LastName = 'Renamed' where ID = 1"));
                    query->ExecSQL();
                    query->Transaction()->Commit();
                    lists.RefreshAction->trigger();
                    break;
                }
                case TMeanwhile::CloseCompetition:
                    CloseCompetition();
                    break;
                case TMeanwhile::CloseProgram:
                    Destroy();
                    break;
                }
            },
            Qt::QueuedConnection);
        lists.RefreshAction->trigger();
        refreshReturned = true;
        EXPECT_TRUE(ranDuringRefresh);

        switch (meanwhile) {
        case TMeanwhile::RenameAndRefresh: {
            ASSERT_TRUE(alive);
            bool renamed = false;
            const TListTable& table = lists.TableModel->Table();
            for (std::size_t row = 0; row < table.Rows.size(); ++row)
                for (std::size_t column = 0; column < table.Columns.size(); ++column)
                    renamed = renamed || table.Text(row, column).value_or(QString()).contains("Renamed");
            EXPECT_TRUE(renamed);
            break;
        }
        case TMeanwhile::CloseCompetition:
            ASSERT_TRUE(alive);
            EXPECT_EQ(lists.TableModel->rowCount(), 0);
            break;
        case TMeanwhile::CloseProgram:
            EXPECT_FALSE(alive);
            break;
        }
        EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join(u'\n').toStdString();
        Destroy();
        fDatabase.reset();
    }
}

// One stage results with D21 unticked as pages: the preview's pages, its commands only in the
// preview, then the PDF of the list: the ticked classes' winners are in it, D21's runners are not.
TEST_F(ListsWindow, PreviewAndPdfOfTheTickedClasses)
{
    MakeThreeStages();
    TListsForm& lists = OpenLists();
    EXPECT_TRUE(lists.PrintAction->isEnabled());
    EXPECT_FALSE(lists.NextPageAction->isEnabled());
    Choose(lists, rtOneStageResults);
    Tick(lists, "D21", false);
    lists.PreviewModeAction->trigger();
    EXPECT_EQ(lists.Pages->currentWidget(), lists.Preview);
    EXPECT_TRUE(VisibleInChildFrame(lists.Preview));
    ASSERT_NE(lists.Preview->Document(), nullptr);
    EXPECT_EQ(lists.Preview->Document()->PageCount(), 1);
    EXPECT_TRUE(lists.ZoomInAction->isEnabled());
    EXPECT_FALSE(lists.NextPageAction->isEnabled()); // one page
    // Separate pages: each class after the first on a page of its own.
    lists.OptionActions.at(int(TListOption::SeparatePages))->trigger();
    EXPECT_EQ(lists.Preview->Document()->PageCount(), 2);
    lists.NextPageAction->trigger();
    EXPECT_FALSE(lists.NextPageAction->isEnabled());
    EXPECT_TRUE(lists.PreviousPageAction->isEnabled());
    EXPECT_TRUE(IsNotBlank(lists.grab().toImage()));

    const QString pdf = fHome.filePath("results.pdf");
    ASSERT_TRUE(lists.PrintCommands->ExportPdf(pdf));
    QProcess pdftotext;
    pdftotext.start("pdftotext", { pdf, "-" });
    ASSERT_TRUE(pdftotext.waitForFinished(60000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(text.contains("Hansen Ola") && text.contains("Olsen Per") && text.contains("Nes Bjorn"))
        << text.toStdString();
    EXPECT_FALSE(text.contains("D21") || text.contains("Lie Tone")) << text.toStdString();

    lists.BasicModeAction->trigger();
    EXPECT_EQ(lists.Pages->currentWidget(), lists.Table);
    EXPECT_FALSE(lists.ZoomInAction->isEnabled());
    EXPECT_TRUE(lists.PdfExportAction->isEnabled());
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join(u'\n').toStdString();
}
