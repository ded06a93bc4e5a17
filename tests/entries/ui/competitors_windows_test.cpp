// The competitors window and its dialogs (vacants, variations) and the entry import dialog, opened
// offscreen by the real main window on a competition database.
#include "core/db/FirebirdDBHelper.h"
#include "entries/ui/CompetitorsWindows.h"
#include "entries/ui/EditCompetitors.h"
#include "entries/ui/EntriesWindows.h"
#include "entries/ui/ImportData.h"
#include "entries/ui/SetVacants.h"
#include "entries/ui/SetVariations.h"
#include "shell/MainCommands.h"
#include "shell/ViewsUnit.h"
#include "shell/ui/DataGrid.h"
#include "support/ChildWindowSteps.h"
#include "support/MainFormFixture.h"
#include "support/ModalSteps.h"
#include "support/QuestionAnswerer.h"
#include "support/WidgetChecks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>

namespace {

class CompetitorsWindows : public MainFormFixture
{
protected:
    // Two stages with fees, blocks and custom fields (a text and a drop-down); a club, two classes
    // (D21 runs the loop of stage 1), a course and two competitors. Adding through the competitor
    // dialog stores a competitor "New Runner"; editing renames the competitor "Edited".
    void StartOn(int aCoursesType = 0)
    {
        fCompetition = MakeLastCompetition(QStringLiteral("Spring Cup"), 2, 1);
        for (const QString& sql : {
                 QStringLiteral("update qrvCompetition set Set_UsingBlocks=1, ElectronicPunchingType=1, "
                                "Set_UsingStartTimeTypes=1, Set_CoursesType=%1")
                     .arg(aCoursesType),
                 QStringLiteral(
                     "insert into qrvCountry (ID, LongName, ShortName) values (1, 'Slovenia', 'SLO')"),
                 QStringLiteral("insert into qrvClub (ID, LongName, ShortName, CountryID) values (1, 'OK "
                                "Azimut', 'AZI', 1)"),
                 QStringLiteral("insert into qrvClub (ID, LongName, ShortName, CountryID) values (2, 'OK "
                                "Trzin', 'TRZ', 1)"),
                 QStringLiteral("insert into qrvCourseGroup (ID, GroupName, Stage) values (1, 'Loop', 1)"),
                 QStringLiteral("insert into qrvCourse (ID, CourseName, Stage) values (1, 'Long', 1)"),
                 QStringLiteral(
                     "insert into qrvCourse (ID, CourseName, Stage, GroupID) values (2, 'LoopA', 1, 1)"),
                 QStringLiteral(
                     "insert into qrvCourse (ID, CourseName, Stage, GroupID) values (3, 'LoopB', 1, 1)"),
                 QStringLiteral("insert into qrvCategory (ID, CategoryName, CourseID1) values (1, 'H21', 1)"),
                 QStringLiteral("insert into qrvCategory (ID, CategoryName, GroupID1) values (2, 'D21', 1)"),
                 QStringLiteral(
                     "insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, ChipNumber1, "
                     "StartTimeType1) values (1, 'Ana', 'Novak', 1, 1, 4711, 4)"),
                 QStringLiteral("insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID) "
                                "values (2, 'Bea', 'Kos', 2, 2)"),
                 QStringLiteral("insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID) "
                                "values (3, 'Cene', 'Zupan', 2, 2)"),
                 QStringLiteral(
                     "insert into qrvCustomField (ID, FieldName, FieldType, Enabled, OrderID, GUID) "
                     "values (5, 'Shirt', 1, 1, 1, '{g5}')"),
                 QStringLiteral(
                     "insert into qrvCustomField (ID, FieldName, FieldType, Enabled, OrderID, GUID) "
                     "values (6, 'Size', 2, 1, 2, '{g6}')"),
                 QStringLiteral("insert into qrvCustomFieldItem_Combo (ID, FieldID, DisplayText, OrderID) "
                                "values (1, 6, 'XL', 1)"),
                 QStringLiteral(
                     "insert into qrvCustomFieldValue_Combo (FieldID, EntryID, ValueID) values (6, 1, 1)"),
                 QStringLiteral("insert into qrvCustomFieldValue_Text (FieldID, EntryID, FieldValue) values "
                                "(5, 1, 'red')"),
                 QStringLiteral("update qrvCompetitor set IsVacant=0"),
                 QStringLiteral("set generator QRVCOMPETITOR_ID_GEN to 100"),
             })
            fCompetition->Exec(sql);
        TMainFormSetup setup;
        setup.Hooks.CreateViewManagers = [] { GridViews = std::make_unique<TGridViews>(); };
        setup.Hooks.FreeViewManagers = [] { GridViews.reset(); };
        RegisterEntriesWindows(setup.Factories);
        RegisterCompetitorsWindows(setup.Factories);
        // The competitor dialog writes its row on the competition database, as the real one does.
        setup.Factories.NewCompetitorForm = [this](TMainWindowServices&,
                                                const TCompetitorDialogRequest& aRequest) {
            // Each request is kept so the tests can check OpenType and RecordID. Add gives
            // OpenType 0; Enter on a row gives 1 with that row's ID.
            fRequests.push_back(aRequest);
            if (aRequest.OpenType == 1) {
                // Open type 1 renames the row and returns the same ID, which the window then keeps
                // focused. The edit test checks that focus stays on ID 2.
                fCompetition->Exec(QStringLiteral("update qrvCompetitor set LastName='Edited' where ID=%1")
                                       .arg(aRequest.RecordID));
                return std::optional<int>(aRequest.RecordID);
            }
            // Every other open type inserts a competitor in club 1 and H21 without an ID, so the
            // generator set to 100 in StartOn supplies one above the fixed IDs.
            fCompetition->Exec(
                QStringLiteral("insert into qrvCompetitor (FirstName, LastName, ClubID, CategoryID) "
                               "values ('New', 'Runner', 1, 1)"));
            // The inserted row has the largest ID because the generator was set above 3. Returning
            // that ID lets the window focus the new competitor.
            return std::optional<int>(Scalar("select max(ID) from qrvCompetitor").toInt());
        };
        Start(std::move(setup));
    }

    // Opens the competitors window through its menu action and returns it once exposed. It throws
    // instead of using ASSERT because gtest's ASSERT macros return void and cannot stand in a
    // function that returns a reference. The exception still fails the test.
    TEditCompetitorsForm& OpenCompetitors()
    {
        Action("EditCompetitorsMenuItem")->trigger();
        auto* window = dynamic_cast<TEditCompetitorsForm*>(fForm->ChildForm(ChildFormKey::EditCompetitors));
        if (!window)
            throw std::runtime_error("no competitors window");
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return *window;
    }

    // Tests pass SQL as Latin-1 literals. The result is a Variant, compared with Variant(n) in the
    // checks.
    Variant Scalar(const char* aSql) const { return fCompetition->Scalar(QString::fromLatin1(aSql)); }

    // Owns the competition database for the whole test. Exec and Scalar run on it both before and
    // after the main window has started.
    std::unique_ptr<TempCompetitionDatabase> fCompetition;
    // Filled in call order by the NewCompetitorForm lambda, one entry per opening of the
    // competitor dialog.
    std::vector<TCompetitorDialogRequest> fRequests;
    // Answers Yes unless Answers holds queued replies. The export test queues one No and its next
    // question still gets Yes, so queued replies are used first. Questions records the text of
    // each question asked.
    TQuestionAnswerer fAnswers { TModalResult::mrYes };
};

} // namespace

TEST_F(CompetitorsWindows, TheListShowsNamesAndIsEditedThroughTheDialogs)
{
    StartOn();
    TEditCompetitorsForm& window = OpenCompetitors();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Edit competitors"));
    TDataGrid& grid = *window.CompetitorsGrid;
    EXPECT_TRUE(Shows(grid, QStringLiteral("Novak|Ana")));
    // value(0) gives an empty string when no row contains "Novak", so the loop below fails item by
    // item instead of crashing.
    const QString ana = Shown(grid).filter(QStringLiteral("Novak")).value(0);
    // Ana's row must show her club, class, course, chip number, the text field's "red", the
    // drop-down item "XL" and the start time type text. The streamed text and row name the item
    // that is missing.
    for (const char* text : { "OK Azimut", "H21", "Long", "4711", "red", "XL", "Fixed time" })
        EXPECT_TRUE(ana.contains(QString::fromLatin1(text))) << text << " in " << ana.toStdString();
    EXPECT_TRUE(Shows(grid, QStringLiteral("Zupan|Cene")));
    // The three competitors of the fixture.
    EXPECT_EQ(window.RecordsPanel->text(), QStringLiteral("3 records"));
    // Three panels: the count, the filter state and one that shows nothing.
    std::vector<int> panelWidths;
    // Only direct QLabel children that are visible are counted, in findChildren order. Hidden
    // panels do not shift the expected widths.
    for (QLabel* panel : window.StatusBar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (panel->isVisible())
            panelWidths.push_back(panel->width());
    EXPECT_EQ(panelWidths, (std::vector<int> { 100, 150, 100 }));
    // With courses type 0 the Variations button stays hidden. The variations test starts on type 2
    // and sees it.
    EXPECT_FALSE(window.VariationsButton->isVisible());
    EXPECT_TRUE(AllVisibleInChildFrame(window.DeleteAllBlocksButton, window.AddButton, window.DeleteButton,
        window.GroupByClubsButton, window.GroupByNoneButton, window.ClearFilterButton, window.RecordsPanel,
        window.FilterPanel, grid.View()->viewport(), grid.FilterRowWidget()));
    const QImage picture = window.grab().toImage();
    EXPECT_TRUE(IsNotBlank(picture));

    // Add: a fresh dialog; the new competitor is shown and focused.
    window.AddButton->trigger();
    // Add calls the factory exactly once, with OpenType 0. The "New Runner" it inserted is then
    // shown and focused, so the window reloads and moves focus to the ID it got back.
    ASSERT_EQ(fRequests.size(), 1u);
    EXPECT_EQ(fRequests[0].OpenType, 0);
    EXPECT_TRUE(Shows(grid, QStringLiteral("Runner|New")));
    EXPECT_EQ(grid.Rows().FieldValue(grid.FocusedRow(), QStringLiteral("FIRSTNAME")).toString(),
        QStringLiteral("New"));

    // Edit: Enter on the focused row.
    ASSERT_TRUE(grid.FocusRowByID(2));
    QTest::keyClick(grid.View(), Qt::Key_Return);
    ASSERT_EQ(fRequests.size(), 2u);
    EXPECT_EQ(fRequests[1].OpenType, 1);
    EXPECT_EQ(fRequests[1].RecordID, 2);
    EXPECT_TRUE(Shows(grid, QStringLiteral("Edited|Bea")));
    EXPECT_EQ(grid.Rows().FieldValue(grid.FocusedRow(), QStringLiteral("ID")).toInt(), 2);

    // Delete after the question.
    ASSERT_TRUE(grid.FocusRowByID(3));
    window.DeleteButton->trigger();
    EXPECT_EQ(
        fAnswers.Questions.value(0), QStringLiteral("Are you sure you want to delete selected competitor?"));
    EXPECT_FALSE(Shows(grid, QStringLiteral("Zupan")));
    EXPECT_EQ(Scalar("select count(*) from qrvCompetitor where ID=3"), Variant(0));

    // Grouped by clubs, collapsed, then none.
    window.GroupByClubsButton->trigger();
    // OK Azimut counts 2: Ana and the added New Runner, both in club 1. Cene is deleted and Bea is
    // in club 2. A group row is the name, three spaces and the count in brackets.
    EXPECT_TRUE(Shown(grid).contains(QStringLiteral("OK Azimut   (2)")))
        << Shown(grid).join(';').toStdString();
    window.GroupByNoneButton->trigger();
    // With no grouping, no shown row contains a group row's three spaces and opening bracket.
    EXPECT_FALSE(Shown(grid).join(QLatin1Char(';')).contains(QStringLiteral("   (")));
    EXPECT_EQ(window.GroupedBy(), TEditCompetitorsForm::TGroupedBy::gbNone);

    // Typing in the filter row.
    const int lastName = grid.Rows().ColumnOfField(QStringLiteral("LASTNAME"));
    ASSERT_NE(grid.FilterEditor(lastName), nullptr);
    // "Nov" leaves only Novak, since Bea is now "Edited" and the added runner is "Runner". The
    // panel turns to "Filter: ON" with FilterOnColor and the count drops to 1.
    QTest::keyClicks(grid.FilterEditor(lastName), "Nov");
    EXPECT_EQ(window.FilterPanel->text(), QStringLiteral("Filter: ON"));
    EXPECT_EQ(window.FilterPanel->palette().color(QPalette::Window), TEditCompetitorsForm::FilterOnColor);
    EXPECT_EQ(window.RecordsPanel->text(), QStringLiteral("1 records"));
    window.ClearFilterButton->trigger();
    EXPECT_EQ(window.FilterPanel->text(), QStringLiteral("Filter: OFF"));

    // The column menu: hiding the chip numbers of both stages, then showing them again.
    window.UpdateColumnsMenu();
    QCheckBox* chips = window.ColumnsMenuCheckBox(QStringLiteral("ChipNumberPopUpCheckBox"));
    ASSERT_NE(chips, nullptr);
    EXPECT_EQ(chips->checkState(), Qt::Checked);
    // One checkbox covers the chip columns of both stages. The first click hides CHIPNUMBER1, and
    // a negative column index, meaning no such column, also passes. The second click brings back
    // CHIPNUMBER2 as well.
    chips->click();
    EXPECT_EQ(grid.Rows().ColumnOfField(QStringLiteral("CHIPNUMBER1")) >= 0
            && grid.IsColumnVisible(grid.Rows().ColumnOfField(QStringLiteral("CHIPNUMBER1"))),
        false);
    chips->click();
    EXPECT_TRUE(grid.IsColumnVisible(grid.Rows().ColumnOfField(QStringLiteral("CHIPNUMBER2"))));

    // The spreadsheet export writes a file.
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("competitors.xlsx"));
    // ExportToFile writes to the exact name given; a size above 0 shows that content was written.
    EXPECT_TRUE(window.ExportToFile(fileName));
    EXPECT_GT(QFileInfo(fileName).size(), 0);
}

TEST_F(CompetitorsWindows, TheSpreadsheetExportAsksBeforeItReplacesTheFileItWrites)
{
    StartOn();
    TEditCompetitorsForm& window = OpenCompetitors();
    QTemporaryDir folder;
    // The file already holds plain text, so the test can tell a kept file from a replaced one.
    const QString earlier = folder.filePath(QStringLiteral("competitors.xlsx"));
    {
        QFile file(earlier);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the list of yesterday");
    }
    // Returns an empty array when the file cannot be opened, so a missing file fails both the
    // equality and the startsWith checks.
    const auto contents = [](const QString& aFileName) {
        QFile file(aFileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The name typed in the file dialog, without its suffix.
    const auto exportAs = [&](const QString& aTyped) {
        // Handles the next QFileDialog by selecting the typed name in the temporary folder and
        // accepting. The name is typed without ".xlsx", yet "competitors" meets the existing
        // competitors.xlsx, so the export adds the suffix before it checks whether the file
        // exists.
        WhenShown<QFileDialog>([&folder, aTyped](QFileDialog& aDialog) {
            aDialog.selectFile(folder.filePath(aTyped));
            static_cast<QDialog&>(aDialog).accept(); // its Save button
        });
        // The export action is found by its object name and triggered, the same path a toolbar
        // click takes.
        window.findChild<QAction*>(QStringLiteral("ExportAsXSLFileButton"))->trigger();
    };
    const QString question = QStringLiteral("File with that name already exists. Overwrite existing file?");

    // One No is queued: the overwrite question is asked once and the earlier text stays.
    fAnswers.Answers = { TModalResult::mrNo };
    exportAs(QStringLiteral("competitors"));
    EXPECT_EQ(fAnswers.Questions, QStringList { question });
    EXPECT_EQ(contents(earlier), "the list of yesterday");

    // No reply is queued now, so the default Yes lets the export replace the file. An xlsx file is
    // a ZIP archive, and ZIP data begins with "PK".
    exportAs(QStringLiteral("competitors"));
    EXPECT_EQ(fAnswers.Questions, QStringList(2, question));
    EXPECT_TRUE(contents(earlier).startsWith("PK")); // a spreadsheet now

    // A new name is written without a question.
    exportAs(QStringLiteral("club list"));
    // Still two questions: a name that does not exist yet is written without asking.
    EXPECT_EQ(fAnswers.Questions.size(), 2);
    EXPECT_TRUE(contents(folder.filePath(QStringLiteral("club list.xlsx"))).startsWith("PK"));
}

TEST_F(CompetitorsWindows, VacantsArePlannedAndGeneratedFromTheirDialog)
{
    StartOn();
    TEditCompetitorsForm& window = OpenCompetitors();
    bool done = false;
    // The handler runs when VacantsButton opens the dialog. done becomes true once it has run,
    // which the ASSERT after the trigger checks.
    WhenShown<TSetVacantsForm>(
        [&](TSetVacantsForm& aDialog) {
            // The row reads class, competitors and vacants: D21 has Bea and Cene and no vacants
            // yet.
            EXPECT_TRUE(Shows(*aDialog.CategoriesGrid, QStringLiteral("D21|2|0")));
            EXPECT_TRUE(AllVisibleInWindow(aDialog, aDialog.CategoriesGrid, aDialog.AddFixedButton,
                aDialog.GenerateVacantsButton, aDialog.AddPercentageButton, aDialog.CloseButton));
            // In fixed mode the percent label is hidden, and 2 vacants are planned for the
            // classes.
            WhenShown<THowManyVacantsForm>([](THowManyVacantsForm& aHowMany) {
                EXPECT_TRUE(aHowMany.PercentLabel->isHidden());
                EXPECT_TRUE(AllVisibleInWindow(aHowMany, aHowMany.VacantsSpin, aHowMany.OKButton));
                aHowMany.VacantsSpin->setValue(2);
                aHowMany.OKButton->click();
            });
            aDialog.AddFixedButton->trigger();
            // H21 reads 1 competitor, 0 vacants, 2 to add and a new total of 2.
            EXPECT_TRUE(Shows(*aDialog.CategoriesGrid, QStringLiteral("H21|1|0|2|2")))
                << Shown(*aDialog.CategoriesGrid).join(';').toStdString();
            // Typed in the grid: the new total follows.
            TGridRowModel& rows = aDialog.CategoriesGrid->Rows();
            // A number typed into D21's add column updates its new total at once: 0 existing plus
            // 5 gives 5.
            const int d21 = rows.FindRow(QStringLiteral("CategoryName"), QStringLiteral("D21"));
            EXPECT_TRUE(rows.setData(rows.index(d21, TSetVacantsForm::AddVacantsColumn), 5, Qt::EditRole));
            EXPECT_EQ(rows.Value(d21, TSetVacantsForm::NewVacantsColumn).toInt(), 5);
            // Generate writes the plans, so H21 now has 2 vacants and D21 has 5.
            aDialog.GenerateVacantsButton->trigger();
            EXPECT_TRUE(Shows(*aDialog.CategoriesGrid, QStringLiteral("H21|1|2")));
            EXPECT_TRUE(Shows(*aDialog.CategoriesGrid, QStringLiteral("D21|2|5")));
            // Percent mode shows the label. At 10 the dialog plans 1 more for H21, for a new total
            // of 2 + 1 = 3.
            WhenShown<THowManyVacantsForm>([](THowManyVacantsForm& aHowMany) {
                EXPECT_TRUE(aHowMany.PercentLabel->isVisibleTo(&aHowMany));
                aHowMany.VacantsSpin->setValue(10);
                aHowMany.OKButton->click();
            });
            aDialog.AddPercentageButton->trigger();
            EXPECT_TRUE(Shows(*aDialog.CategoriesGrid, QStringLiteral("H21|1|2|1|3")));
            EXPECT_TRUE(IsNotBlank(aDialog.grab().toImage()));
            // Closing without another Generate leaves the percentage plan unwritten.
            aDialog.CloseButton->click();
        },
        &done);
    window.VacantsButton->trigger();
    ASSERT_TRUE(done);
    // 2 + 5 = 7 vacants are stored; the 1 planned by percentage is not. The competitors window
    // then lists 3 competitors plus 7 vacants, 10 records.
    EXPECT_EQ(Scalar("select count(*) from qrvCompetitor where IsVacant=1"), Variant(7));
    // The list was refreshed: the vacants are in it.
    EXPECT_EQ(window.RecordsPanel->text(), QStringLiteral("10 records"));
}

TEST_F(CompetitorsWindows, VariationsAreSetForEveryOtherCompetitor)
{
    // Courses type 2 is written to Set_CoursesType, and with it the Variations button is shown.
    StartOn(2);
    TEditCompetitorsForm& window = OpenCompetitors();
    EXPECT_TRUE(VisibleInChildFrame(window.VariationsButton));
    bool done = false;
    WhenShown<TSetVariationsForm>(
        [&](TSetVariationsForm& aDialog) {
            // The dialog starts on D21, the class on course group 1. Its two variations are LoopA
            // and LoopB, and its grid lists Bea and Cene.
            EXPECT_EQ(aDialog.CategoriesCombo->currentText(), QStringLiteral("D21"));
            EXPECT_EQ(aDialog.VariationsCombo->count(), 2);
            EXPECT_TRUE(AllVisibleInWindow(aDialog, aDialog.CompetitorsGrid, aDialog.EverySpin,
                aDialog.StartingFromSpin, aDialog.SelectButton, aDialog.VariationsCombo, aDialog.SetButton,
                aDialog.StagesSpin, aDialog.CloseButton));
            EXPECT_EQ(aDialog.CompetitorsGrid->Rows().RowCount(), 2);
            // Every 2nd row, starting from the 2nd of the two, selects exactly one row: the
            // second.
            aDialog.EverySpin->setValue(2);
            aDialog.StartingFromSpin->setValue(2);
            aDialog.SelectButton->click();
            ASSERT_EQ(aDialog.CompetitorsGrid->SelectedRows().size(), 1u);
            // Index 1 gives the selected competitor LoopB, course 3, in stage 1.
            aDialog.VariationsCombo->setCurrentIndex(1);
            aDialog.SetButton->click();
            EXPECT_TRUE(Shows(*aDialog.CompetitorsGrid, QStringLiteral("LoopB")));
            // A stage above the competition's becomes its last.
            aDialog.StagesSpin->setValue(5);
            EXPECT_EQ(aDialog.StagesSpin->value(), 2);
            EXPECT_EQ(aDialog.CategoriesCombo->count(), 0);
            aDialog.CloseButton->click();
        },
        &done);
    window.VariationsButton->trigger();
    ASSERT_TRUE(done);
    // Exactly one competitor now has course 3 in stage 1.
    EXPECT_EQ(Scalar("select count(*) from qrvCompetitor where CourseID1=3"), Variant(1));
}

TEST_F(CompetitorsWindows, TheImportDialogImportsAgainAfterAFailure)
{
    StartOn();
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("entries.csv"));
    const auto write = [&](const QByteArray& aBytes) {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aBytes);
    };
    write("Dan;Kralj;Slovenia;SLO;OK Azimut;AZI;H21;;;;1;1;;;1;1\n\n");
    bool done = false;
    WhenShown<TImportDataForm>(
        [&](TImportDataForm& aDialog) {
            EXPECT_TRUE(AllVisibleInWindow(aDialog, aDialog.SelectFileEdit, aDialog.ImportButton));
            // The file field is still empty, which gives the first error.
            aDialog.ImportButton->click();
            EXPECT_EQ(fMessages.Errors.value(0), QStringLiteral("File does not exist."));
            aDialog.SelectFileEdit->setText(fileName);
            // An empty delimiter is refused before the file is read.
            aDialog.DelimiterEdit->clear();
            aDialog.ImportButton->click();
            EXPECT_EQ(fMessages.Errors.value(1), QStringLiteral("Please input delimiter"));
            aDialog.DelimiterEdit->setText(QStringLiteral(";"));
            aDialog.ImportButton->click();
            // After a failure the Import button stays and Cancel stays hidden, so the same dialog
            // can import again.
            EXPECT_EQ(aDialog.StatusLabel->text(), QStringLiteral("Not enough items for import in line 2"));
            EXPECT_TRUE(aDialog.ImportButton->isVisibleTo(&aDialog));
            EXPECT_TRUE(aDialog.CancelButton->isHidden());
            // A byte-order mark says UTF-8, but the name is in Windows-1252.
            write("\xEF\xBB\xBF"
                  "Dan;Kr\xE1lj;Slovenia;SLO;OK Azimut;AZI;H21;;;;1;1;;;1;1\n");
            aDialog.ImportButton->click();
            EXPECT_EQ(aDialog.StatusLabel->text(),
                QStringLiteral("Line 1 of the file is not UTF-8, as the file's byte-order mark says. "
                               "Nothing was imported."));
            EXPECT_EQ(Scalar("select count(*) from qrvCompetitor where FirstName='Dan'"), Variant(0));
            EXPECT_TRUE(aDialog.ImportButton->isVisibleTo(&aDialog));
            // CRLF line endings are accepted for the single line.
            write("Dan;Kralj;Slovenia;SLO;OK Azimut;AZI;H21;;;;1;1;;;1;1\r\n");
            aDialog.ImportButton->click();
            // The line's club, OK Azimut, is already in the database, and the message counts 1
            // competitor and 0 clubs.
            EXPECT_EQ(aDialog.StatusLabel->text(),
                QStringLiteral("Import was successful. Imported 1 competitors and 0 clubs."));
            // After a success the Import button hides and Close takes its place.
            EXPECT_TRUE(aDialog.ImportButton->isHidden());
            EXPECT_TRUE(aDialog.CloseButton->isVisibleTo(&aDialog));
            aDialog.CloseButton->click();
        },
        &done);
    // Opens the dialog through the main window's modal command; the handler above runs while it is
    // shown.
    fForm->RunModalCommand(ModalCommand::ImportData);
    ASSERT_TRUE(done);
    // Exactly one Kralj after three failed runs and one successful one.
    EXPECT_EQ(Scalar("select count(*) from qrvCompetitor where LastName='Kralj'"), Variant(1));
}

TEST_F(CompetitorsWindows, ClosingTheImportDialogWhileItRunsCancelsIt)
{
    StartOn();
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("entries.csv"));
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 400 rows, R0 to R399, all in OK Azimut and H21.
        for (int i = 0; i < 400; ++i)
            file.write(
                QStringLiteral("R%1;Kralj;Slovenia;SLO;OK Azimut;AZI;H21;;;;1;1;;;1;1\n").arg(i).toUtf8());
    }
    // Built directly on the competition database with the main window as parent, instead of
    // through the modal command, so the test can still inspect it after the click.
    TImportDataForm dialog(*CompetitionDatabase, fForm.get());
    dialog.SelectFileEdit->setText(fileName);
    // With the existing runners set to be deleted first, the final count also shows whether that
    // deletion was kept.
    dialog.DeleteExistingRunnersBeforeImport->setChecked(true);
    dialog.show();
    // Closed from within the import's own event processing.
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(dialog.Importing());
        dialog.reject();
    });
    dialog.ImportButton->click();
    // After reject the import has stopped, the dialog is hidden and the status reports the cancel.
    EXPECT_FALSE(dialog.Importing());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.StatusLabel->text(), QStringLiteral("Import has been canceled by user."));
    // 3 is the fixture's competitor count: neither the requested deletion nor any of the 400 rows
    // remains.
    EXPECT_EQ(Scalar("select count(*) from qrvCompetitor"), Variant(3));
}
