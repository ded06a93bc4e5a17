// The countries, clubs and classes windows opened by the real main window on a competition database,
// their dialogs driven as an organiser would.
#include "entries/ui/DeleteCategory.h"
#include "entries/ui/EditClasses.h"
#include "entries/ui/EditClubs.h"
#include "entries/ui/EditCountries.h"
#include "entries/ui/EntriesWindows.h"
#include "entries/ui/ImportCourses.h"
#include "entries/ui/ManageCourseGroups.h"
#include "entries/ui/NewCategory.h"
#include "entries/ui/NewClub.h"
#include "entries/ui/NewClubPayment.h"
#include "entries/ui/NewControl.h"
#include "entries/ui/NewCountry.h"
#include "entries/ui/NewCourse.h"
#include "entries/ui/StageSpinBox.h"
#include "shell/MainCommands.h"
#include "shell/ViewsUnit.h"
#include "shell/ui/DataGrid.h"
#include "shell/ui/NullableDateEdit.h"
#include "support/ChildWindowSteps.h"
#include "support/MainFormFixture.h"
#include "support/ModalSteps.h"
#include "support/QuestionAnswerer.h"
#include "support/ScopedCharacterLocale.h"
#include "support/WidgetChecks.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <functional>

namespace {

// Fixture whose StartOn fills a temporary competition database and starts the main window with
// only the entries windows registered. Open reaches a window through its menu action. fAnswers
// answers questions Yes unless replies are queued, and records each question.
class EntriesWindows : public MainFormFixture
{
protected:
    // A competition of aStages stages with a country, a club with a payment and a competitor, two
    // classes, a course, and the given fee and block switches and courses type; the main window
    // started on it with the entries windows registered.
    void StartOn(int aStages, int aHandlingFees, int aUsingBlocks = 0, int aCoursesType = 0)
    {
        // The stage count and fee switch go to MakeLastCompetition; the block switch and courses
        // type are written by the update below.
        fCompetition = MakeLastCompetition(QStringLiteral("Spring Cup"), aStages, aHandlingFees);
        for (const QString& sql : {
                 // Club 1 is in Slovenia with block 3 and a payment of 40. Course 1 has controls
                 // 31 and 32 and belongs to H21, D21 has no course, and Ana is in club 1 and H21.
                 // The delete refusals below rely on these rows. The generators at 100 give new
                 // rows IDs well above the fixed ones.
                 QStringLiteral("update qrvCompetition set Set_UsingBlocks=%1, Set_CoursesType=%2")
                     .arg(aUsingBlocks)
                     .arg(aCoursesType),
                 QStringLiteral(
                     "insert into qrvCountry (ID, LongName, ShortName) values (1, 'Slovenia', 'SLO')"),
                 QStringLiteral(
                     "insert into qrvCountry (ID, LongName, ShortName) values (2, 'Croatia', 'CRO')"),
                 QStringLiteral("insert into qrvClub (ID, LongName, ShortName, CountryID, StartTimeBlock1) "
                                "values (1, 'OK Azimut', 'AZI', 1, 3)"),
                 QStringLiteral("insert into qrvPayment (ID, ClubID, PaymentDate, Amount) "
                                "values (1, 1, '2024-03-01', 40)"),
                 QStringLiteral("insert into qrvCourse (ID, CourseName, Stage, Control1, Control2) "
                                "values (1, 'Long', 1, '31', '32')"),
                 QStringLiteral("insert into qrvCategory (ID, CategoryName, CourseID1) values (1, 'H21', 1)"),
                 QStringLiteral("insert into qrvCategory (ID, CategoryName) values (2, 'D21')"),
                 QStringLiteral("insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID) "
                                "values (1, 'Ana', 'Novak', 1, 1)"),
                 QStringLiteral("set generator QRVCOUNTRY_ID_GEN to 100"),
                 QStringLiteral("set generator QRVCLUB_ID_GEN to 100"),
                 QStringLiteral("set generator QRVCATEGORY_ID_GEN to 100"),
                 QStringLiteral("set generator QRVCOURSE_ID_GEN to 100"),
                 QStringLiteral("set generator QRVPAYMENT_ID_GEN to 100"),
             })
            fCompetition->Exec(sql);
        // The global GridViews exists only between the calls of these two hooks.
        TMainFormSetup setup;
        setup.Hooks.CreateViewManagers = [] { GridViews = std::make_unique<TGridViews>(); };
        setup.Hooks.FreeViewManagers = [] { GridViews.reset(); };
        RegisterEntriesWindows(setup.Factories);
        Start(std::move(setup));
    }

    // Triggers the named menu action and returns the child window under aKey once it is exposed.
    // It throws, naming the action, because gtest's ASSERT cannot be used in a function that
    // returns a reference.
    template <class T> T& Open(const char* aAction, int aKey)
    {
        Action(aAction)->trigger();
        auto* window = dynamic_cast<T*>(fForm->ChildForm(aKey));
        if (!window)
            throw std::runtime_error(std::string("no window opened by ") + aAction);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return *window;
    }

    // Takes a QString so that tests can build queries with arg().
    Variant Scalar(const QString& aSql) const { return fCompetition->Scalar(aSql); }

    std::unique_ptr<TempCompetitionDatabase> fCompetition;
    // Answers Yes unless Answers holds queued replies; Questions records the text of each question
    // asked.
    TQuestionAnswerer fAnswers { TModalResult::mrYes };
};

} // namespace

TEST_F(EntriesWindows, CountriesAreAddedEditedAndDeletedThroughTheirDialog)
{
    StartOn(1, 0);
    auto& window = Open<TEditCountriesForm>("EditCountriesMenuItem", ChildFormKey::EditCountries);
    EXPECT_EQ(window.windowTitle(), "Countries");
    EXPECT_TRUE(AllVisibleInChildFrame(
        window.CountriesGrid->View()->viewport(), window.AddButton, window.DeleteButton));
    EXPECT_TRUE(Shows(*window.CountriesGrid, "Slovenia|SLO"));

    // Add: OK without a short name is refused and keeps what was typed; then it is stored.
    bool added = false;
    WhenShown<TNewCountryForm>(
        [&](TNewCountryForm& aDialog) {
            // The short name field takes at most 3 characters.
            EXPECT_EQ(aDialog.ShortNameDBEdit->maxLength(), 3);
            EXPECT_TRUE(AllVisibleInWindow(
                aDialog, aDialog.LongNameDBEdit, aDialog.ShortNameDBEdit, aDialog.OKButton));
            QTest::keyClicks(aDialog.LongNameDBEdit, "Austria");
            // OK with only the long name is refused. The dialog stays open, shows one error and
            // keeps the typed long name.
            aDialog.OKButton->click();
            EXPECT_TRUE(aDialog.isVisible());
            EXPECT_EQ(fMessages.Errors, QStringList { "Please input short country name" });
            EXPECT_EQ(aDialog.LongNameDBEdit->text(), "Austria");
            QTest::keyClicks(aDialog.ShortNameDBEdit, "AUT");
            aDialog.OKButton->click();
        },
        &added);
    window.AddButton->trigger();
    EXPECT_TRUE(added);
    // The short name is checked in the database, and the new row must end up focused.
    EXPECT_EQ(Scalar("select ShortName from qrvCountry where LongName='Austria'"), Variant("AUT"));
    EXPECT_TRUE(Shows(*window.CountriesGrid, "Austria|AUT"));
    EXPECT_EQ(window.CountriesGrid->FocusedRow() >= 0, true);

    // Edit: Enter on the focused row opens the dialog on it.
    ASSERT_TRUE(window.CountriesGrid->FocusRowByID(2));
    WhenShown<TNewCountryForm>([](TNewCountryForm& aDialog) {
        EXPECT_EQ(aDialog.LongNameDBEdit->text(), "Croatia");
        aDialog.LongNameDBEdit->setText("Hrvatska");
        aDialog.OKButton->click();
    });
    QTest::keyClick(window.CountriesGrid->View(), Qt::Key_Return);
    EXPECT_TRUE(Shows(*window.CountriesGrid, "Hrvatska|CRO"));

    // Delete: a country of a club stays with the message; another goes after the question.
    fMessages.Errors.clear();
    ASSERT_TRUE(window.CountriesGrid->FocusRowByID(1));
    // Slovenia is club 1's country, so the delete is refused with a message and the row stays.
    window.DeleteButton->trigger();
    EXPECT_EQ(fMessages.Errors,
        QStringList { "Can not delete this country, since you have clubs/runners from this country." });
    EXPECT_TRUE(Shows(*window.CountriesGrid, "Slovenia"));
    ASSERT_TRUE(window.CountriesGrid->FocusRowByID(2));
    // Croatia, now Hrvatska, has no club, so the default Yes deletes it from both the grid and the
    // database.
    window.DeleteButton->trigger();
    EXPECT_FALSE(Shows(*window.CountriesGrid, "Hrvatska"));
    EXPECT_EQ(Scalar("select count(*) from qrvCountry where ID=2"), Variant(0));
}

TEST_F(EntriesWindows, AClubIsAddedWithAPaymentAndShownWithItsCountryAndTotals)
{
    // Two stages with fees and blocks on: the Receipt and Set Blocks buttons show, and the club
    // dialog has a Fees page.
    StartOn(2, 1, 1);
    auto& window = Open<TEditClubsForm>("EditClubsMenuItem", ChildFormKey::EditClubs);
    EXPECT_TRUE(AllVisibleInChildFrame(window.ReceiptButton, window.SetBlocksButton, window.AddButton,
        window.GroupByCountriesButton, window.DeleteButton, window.ClubsGrid->View()->viewport()));
    EXPECT_TRUE(Shows(*window.ClubsGrid, "OK Azimut|AZI|Slovenia"));

    bool added = false;
    WhenShown<TNewClubForm>(
        [&](TNewClubForm& aDialog) {
            EXPECT_GE(aDialog.PageControl->indexOf(aDialog.FeesSheet), 0);
            // Index 1 is the block edit of stage 2, the one the database check later finds as
            // StartTimeBlock2.
            EXPECT_TRUE(aDialog.StartTimeBlockEdits[1]->isEnabled());
            EXPECT_TRUE(AllVisibleInWindow(aDialog, aDialog.ClubNameDBEdit, aDialog.ClubShortNameDBEdit,
                aDialog.CountryDBComboBox, aDialog.StartTimeBlockEdits[1], aDialog.OKButton));
            aDialog.ClubNameDBEdit->setText("OK Trzin");
            aDialog.ClubShortNameDBEdit->setText("TRZ");
            aDialog.CountryDBComboBox->setCurrentIndex(aDialog.CountryDBComboBox->findText("Croatia"));
            aDialog.StartTimeBlockEdits[1]->setText("0");
            aDialog.OKButton->click();
            // Block 0 in stage 2 of 2 is refused and the dialog stays.
            EXPECT_TRUE(aDialog.isVisible());
            EXPECT_EQ(fMessages.Errors, QStringList { "Invalid value for block. Use positive values." });
            aDialog.StartTimeBlockEdits[1]->setText("2");
            WhenShown<TNewClubPaymentForm>([](TNewClubPaymentForm& aPayment) {
                EXPECT_TRUE(
                    AllVisibleInWindow(aPayment, aPayment.DateEdit, aPayment.AmountEdit, aPayment.OKButton));
                aPayment.DateEdit->SetValue(QDate(2024, 4, 2));
                aPayment.AmountEdit->setText("25");
                aPayment.OKButton->click();
            });
            // The New Payment button is on the Fees page, so that page is made current before the
            // visibility check and the click.
            aDialog.PageControl->setCurrentWidget(aDialog.FeesSheet);
            EXPECT_TRUE(VisibleInWindow(aDialog.NewPaymentButton, aDialog));
            aDialog.NewPaymentButton->click();
            // The single payment is in the dialog's list before OK; afterwards the database holds
            // 25 for the new club.
            EXPECT_EQ(aDialog.Payments().size(), 1U);
            aDialog.OKButton->click();
        },
        &added);
    window.AddButton->trigger();
    ASSERT_TRUE(added);
    // Croatia is ID 2, and the valid block 2 went to stage 2.
    EXPECT_EQ(Scalar("select count(*) from qrvClub where LongName='OK Trzin' and CountryID=2 and "
                     "StartTimeBlock2=2"),
        Variant(1));
    EXPECT_EQ(Scalar("select sum(Amount) from qrvPayment p join qrvClub c on c.ID=p.ClubID where "
                     "c.LongName='OK Trzin'"),
        Variant(25.0));
    EXPECT_TRUE(Shows(*window.ClubsGrid, "OK Trzin|TRZ|Croatia"));

    // Grouped by countries: "Name   (n)" rows.
    window.GroupByCountriesButton->trigger();
    // Each country has one club.
    EXPECT_TRUE(Shown(*window.ClubsGrid).contains("Croatia   (1)"));
    EXPECT_TRUE(Shown(*window.ClubsGrid).contains("Slovenia   (1)"));
    window.GroupByCountriesButton->trigger();

    // A club with competitors stays; one with payments only goes with its payments.
    fMessages.Errors.clear();
    // Club 1 has Ana, so its delete is refused with a message.
    ASSERT_TRUE(window.ClubsGrid->FocusRowByID(1));
    window.DeleteButton->trigger();
    EXPECT_EQ(
        fMessages.Errors, QStringList { "Can not delete this club, since you have runners from this club." });
    // The new club's ID is read from the database and passed as a Variant.
    ASSERT_TRUE(window.ClubsGrid->FocusRowByID(Scalar("select ID from qrvClub where ShortName='TRZ'")));
    window.DeleteButton->trigger();
    EXPECT_FALSE(Shows(*window.ClubsGrid, "OK Trzin"));
    // The one payment left is the fixture's 40 for club 1; the new club's 25 was deleted with it.
    EXPECT_EQ(Scalar("select count(*) from qrvPayment"), Variant(1));
}

TEST_F(EntriesWindows, WithoutFeesTheClubsShowNoPaymentsAndTheDialogNoFeesTab)
{
    StartOn(1, 0);
    auto& window = Open<TEditClubsForm>("EditClubsMenuItem", ChildFormKey::EditClubs);
    // With fees and blocks both off, the Receipt and Set Blocks buttons are hidden.
    EXPECT_FALSE(window.ReceiptButton->isVisible());
    EXPECT_FALSE(window.SetBlocksButton->isVisible());
    EXPECT_TRUE(VisibleInChildFrame(window.ClubsGrid->View()->viewport()));
    // No exported column caption mentions a paid amount.
    const QStringList captions = window.ClubsGrid->ExportTable().Captions;
    for (const QString& caption : captions)
        EXPECT_FALSE(caption.contains("paid", Qt::CaseInsensitive)) << caption.toStdString();

    bool edited = false;
    WhenShown<TNewClubForm>(
        [](TNewClubForm& aDialog) {
            // Without fees the Fees page is not in the page control, so indexOf gives a negative
            // index.
            EXPECT_LT(aDialog.PageControl->indexOf(aDialog.FeesSheet), 0);
            EXPECT_EQ(aDialog.ClubNameDBEdit->text(), "OK Azimut");
            aDialog.CancelButton->click();
        },
        &edited);
    // Enter on club 1 opens it for editing; Cancel must leave its payment untouched.
    ASSERT_TRUE(window.ClubsGrid->FocusRowByID(1));
    QTest::keyClick(window.ClubsGrid->View(), Qt::Key_Return);
    EXPECT_TRUE(edited);
    // The club's payment, not shown, is still there after Cancel.
    EXPECT_EQ(Scalar("select count(*) from qrvPayment where ClubID=1"), Variant(1));
}

TEST_F(EntriesWindows, AFilteredClubsListSaysSoInAnOrangePanel)
{
    StartOn(1, 1);
    auto& window = Open<TEditClubsForm>("EditClubsMenuItem", ChildFormKey::EditClubs);
    EXPECT_EQ(window.FilterPanel->text(), "Filter: OFF");
    EXPECT_TRUE(AllVisibleInChildFrame(window.FilterPanel, window.RecordsPanel));
    const int column = window.ClubsGrid->Rows().ColumnOfField(QStringLiteral("LONGNAME"));
    ASSERT_GE(column, 0);
    // Filters the long-name column directly. "OK" matches only OK Azimut, the one club, so the
    // count is 1.
    window.ClubsGrid->SetFilterText(column, "OK");
    EXPECT_EQ(window.FilterPanel->text(), "Filter: ON");
    EXPECT_EQ(window.RecordsPanel->text(), "1 records");

    const QImage picture = window.grab().toImage();
    EXPECT_TRUE(IsNotBlank(picture));
    // A point 3 pixels in from the filter panel's top right corner, in window coordinates. It is
    // scaled by devicePixelRatio because the grabbed image is in device pixels.
    const QPoint panel = window.FilterPanel->mapTo(&window, QPoint(window.FilterPanel->width() - 3, 3));
    // The orange expected for a panel whose filter is on.
    EXPECT_EQ(QColor(picture.pixel(panel * picture.devicePixelRatio())), QColor(255, 201, 174));
}

TEST_F(EntriesWindows, ClassesAndCoursesAreAddedLinkedAndDeleted)
{
    StartOn(1, 0);
    auto& window = Open<TEditClassesForm>("EditClassesAndCoursesMenuItem", ChildFormKey::EditClasses);
    // With one stage the stage selector is hidden.
    EXPECT_FALSE(window.StagesSpin->isVisible());
    EXPECT_TRUE(AllVisibleInChildFrame(window.Splitter, window.ClassesGrid->View()->viewport(),
        window.CoursesGrid->View()->viewport(), window.AddCourseButton, window.AddClassButton,
        window.LinkButton, window.DeleteCourseButton, window.DeleteClassButton));
    EXPECT_TRUE(Shows(*window.ClassesGrid, "H21|Long"));
    EXPECT_TRUE(Shows(*window.CoursesGrid, "Long"));

    // A course of three controls: "33,34" after 31 on a list of one, then OK.
    WhenShown<TNewCourseForm>([&](TNewCourseForm& aDialog) {
        EXPECT_TRUE(AllVisibleInWindow(aDialog, aDialog.CourseNameDBEdit, aDialog.OKButton));
        aDialog.CourseNameDBEdit->setText("Short");
        // The controls are on their own page.
        aDialog.PageControl->setCurrentWidget(aDialog.ControlsSheet);
        EXPECT_TRUE(VisibleInWindow(aDialog.NewControlButton, aDialog));
        // The first control, 31, makes a list of one.
        WhenShown<TNewControlForm>([](TNewControlForm& aControl) {
            aControl.ControlCodeEdit->setText("31");
            aControl.OKButton->click();
        });
        aDialog.NewControlButton->click();
        // This dialog takes several codes at once: commas split, spaces are trimmed and a
        // semicolon stays inside its entry, giving "33" and "34;134".
        WhenShown<TNewControlForm>([](TNewControlForm& aControl) {
            aControl.ControlCodeEdit->setText("33, 34;134");
            aControl.OKButton->click();
        });
        aDialog.NewControlButton->click();
        EXPECT_EQ(aDialog.ListOfControls(), QStringList({ "31", "33", "34;134" }));
        aDialog.OKButton->click();
    });
    window.AddCourseButton->trigger();
    const Variant course = Scalar("select ID from qrvCourse where CourseName='Short'");
    ASSERT_FALSE(course.isEmpty());
    // Control3 holds the third entry and Control4 is Null, which coalesce turns into "-", giving
    // "34;134/-".
    EXPECT_EQ(Scalar(QStringLiteral("select Control3 || '/' || coalesce(Control4, '-') from qrvCourse where "
                                    "ID=%1")
                         .arg(course.toInt())),
        Variant("34;134/-"));
    EXPECT_TRUE(Shows(*window.CoursesGrid, "Short"));

    // A class, then linked to the new course: the classes grid shows the course's name.
    WhenShown<TNewCategoryForm>([](TNewCategoryForm& aDialog) {
        EXPECT_TRUE(AllVisibleInWindow(aDialog, aDialog.ClassNameDBEdit, aDialog.OKButton));
        aDialog.ClassNameDBEdit->setText("W10");
        aDialog.OKButton->click();
    });
    window.AddClassButton->trigger();
    const Variant category = Scalar("select ID from qrvCategory where CategoryName='W10'");
    ASSERT_FALSE(category.isEmpty());
    // Focus the new class and the new course by ID, then Link assigns that course to the class.
    ASSERT_TRUE(window.ClassesGrid->FocusRowByID(category));
    ASSERT_TRUE(window.CoursesGrid->FocusRowByID(course));
    window.LinkButton->trigger();
    EXPECT_TRUE(Shows(*window.ClassesGrid, "W10|Short"));

    // The course in use stays; the class with a competitor moves her to the chosen class.
    fMessages.Errors.clear();
    ASSERT_TRUE(window.CoursesGrid->FocusRowByID(course));
    // W10 uses the course, so the delete gives exactly one error and the course stays.
    window.DeleteCourseButton->trigger();
    EXPECT_EQ(fMessages.Errors.size(), 1);
    EXPECT_TRUE(Shows(*window.CoursesGrid, "Short"));
    // D21 is picked as the class that receives H21's competitors.
    WhenShown<TDeleteCategoryForm>([](TDeleteCategoryForm& aDialog) {
        aDialog.CategoriesCombo->setCurrentIndex(aDialog.CategoriesCombo->findText("D21"));
        aDialog.OKButton->click();
    });
    ASSERT_TRUE(window.ClassesGrid->FocusRowByID(1));
    window.DeleteClassButton->trigger();
    EXPECT_FALSE(Shows(*window.ClassesGrid, "H21"));
    // Ana, the competitor in H21, now has D21's ID 2.
    EXPECT_EQ(Scalar("select CategoryID from qrvCompetitor where ID=1"), Variant(2));
}

// Course files imported from the classes window as an organiser does it: an IOF XML 3.0 file is
// named as such and the wizard, closed by its frame, imports nothing; a Russian user's OCAD export
// in Windows-1251 gives Cyrillic course names in the courses grid.
TEST_F(EntriesWindows, CourseFilesAreImportedFromTheClassesWindowInTheUsersCodePage)
{
    // The character locale is set before the files are written and the window starts, and stays in
    // force through the whole test.
    const TScopedCharacterLocale russian("ru_RU.UTF-8");
    QTemporaryDir folder;
    const auto write = [&](const char* aName, const QByteArray& aBytes) {
        QFile file(folder.filePath(QString::fromLatin1(aName)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aBytes);
        return file.fileName();
    };
    const QString iof30 = write("iof30.xml",
        R"(<?xml version="1.0"?><CourseData iofVersion="3.0"><RaceCourseData><Course><Name>A</Name>)"
        R"(</Course></RaceCourseData></CourseData>)");
    // Two CRLF lines of semicolon-separated fields whose course names are single-byte non-ASCII
    // text.
    const QString ocad = write("courses.txt",
        ";\xC6\x31\x32;1;4.250;120;S1;0.1;31;0.1;F1\r\n;\xCC\x31\x32;1;3.100;80;S1;0.1;41;0.1;F1\r\n");
    StartOn(1, 0);
    auto& window = Open<TEditClassesForm>("EditClassesAndCoursesMenuItem", ChildFormKey::EditClasses);
    ASSERT_TRUE(VisibleInChildFrame(window.ImportCoursesButton));

    bool refused = false;
    WhenShown<TImportCoursesForm>(
        [&](TImportCoursesForm& aDialog) {
            EXPECT_TRUE(AllVisibleInWindow(aDialog, aDialog.FileNameButtonEdit, aDialog.NextButton));
            aDialog.FileNameButtonEdit->setText(iof30);
            aDialog.NextButton->click();
            // After the refusal the wizard stays on its first page.
            EXPECT_EQ(aDialog.Pages->currentIndex(), 0);
            aDialog.close(); // as its title bar's close button does
        },
        &refused);
    window.ImportCoursesButton->trigger();
    ASSERT_TRUE(refused);
    ASSERT_EQ(fMessages.Errors.size(), 1);
    EXPECT_TRUE(fMessages.Errors.first().contains("IOF XML 3.0")) << fMessages.Errors.first().toStdString();
    // Only the fixture's Long remains, so nothing was imported.
    EXPECT_EQ(Scalar("select count(*) from qrvCourse"), Variant(1));

    bool imported = false;
    WhenShown<TImportCoursesForm>(
        [&](TImportCoursesForm& aDialog) {
            aDialog.FileNameButtonEdit->setText(ocad);
            // OCAD 8 format, with old courses kept so that Long survives the import.
            aDialog.OcadVersion8Radio->setChecked(true);
            aDialog.KeepOldCoursesRadio->setChecked(true);
            aDialog.NextButton->click();
            ASSERT_EQ(aDialog.Pages->currentIndex(), 1);
            // Page 1's preview shows both names decoded in the locale's code page.
            EXPECT_TRUE(aDialog.PreviewRichEdit->toPlainText().contains(QString::fromUtf8("Ж12\nМ12")))
                << aDialog.PreviewRichEdit->toPlainText().toStdString();
            aDialog.NextButton->click(); // Finish
        },
        &imported);
    window.ImportCoursesButton->trigger();
    ASSERT_TRUE(imported);
    EXPECT_TRUE(Shows(*window.CoursesGrid, QString::fromUtf8("Ж12")));
    EXPECT_TRUE(Shows(*window.CoursesGrid, QString::fromUtf8("М12")));
    // Long is still there because old courses were kept.
    EXPECT_TRUE(Shows(*window.CoursesGrid, "Long"));
}

TEST_F(EntriesWindows, TheStageSelectorShowsWithSeveralStagesAndGroupsShowWithLoops)
{
    // Two stages, no fees, no blocks, and courses type 2, which shows the variation groups button.
    StartOn(2, 0, 0, 2);
    fCompetition->Exec("insert into qrvCourseGroup (ID, GroupName, Stage) values (1, 'Loops', 1)");
    fCompetition->Exec("insert into qrvCourse (ID, CourseName, Stage, GroupID) values (2, 'Loop A', 1, 1)");
    fCompetition->Exec("insert into qrvCourse (ID, CourseName, Stage) values (3, 'Sprint', 2)");
    auto& window = Open<TEditClassesForm>("EditClassesAndCoursesMenuItem", ChildFormKey::EditClasses);
    EXPECT_TRUE(VisibleInChildFrame(window.StagesSpin));
    EXPECT_TRUE(VisibleInChildFrame(window.SetVariationGroupsButton));
    const QStringList courses = Shown(*window.CoursesGrid);
    // In stage 1 Long is in no group and Loop A is in Loops, one course each. Stage 2's Sprint
    // appears only after the stage changes.
    EXPECT_TRUE(courses.contains("Not in group   (1)")) << courses.join(" / ").toStdString();
    EXPECT_TRUE(courses.contains("Loops   (1)")) << courses.join(" / ").toStdString();

    // A group row links the group and Nulls the course.
    ASSERT_TRUE(window.ClassesGrid->FocusRowByID(1));
    window.CoursesGrid->FocusRowByID(2);
    // Left from the focused course moves focus to its group row, so Link takes the group.
    QTest::keyClick(window.CoursesGrid->View(), Qt::Key_Left);
    ASSERT_NE(window.CoursesGrid->FocusedGroup(), nullptr);
    window.LinkButton->trigger();
    // A Null CourseID1 with GroupID1 1 gives 0*100+1 = 1. Had course 2 been kept, the result would
    // be 201.
    EXPECT_EQ(
        Scalar("select coalesce(CourseID1, 0) * 100 + GroupID1 from qrvCategory where ID=1"), Variant(1));

    // One step up moves to stage 2, which lists Sprint and not stage 1's Long.
    window.StagesSpin->stepUp();
    EXPECT_EQ(window.Stage(), 2);
    EXPECT_TRUE(Shows(*window.CoursesGrid, "Sprint"));
    EXPECT_FALSE(Shows(*window.CoursesGrid, "Long"));
}

TEST_F(EntriesWindows, TheCourseGroupsWindowReopensWhereAndAsItWasLeft)
{
    StartOn(1, 0, 0, 2);
    auto& window = Open<TEditClassesForm>("EditClassesAndCoursesMenuItem", ChildFormKey::EditClasses);
    ASSERT_TRUE(VisibleInChildFrame(window.SetVariationGroupsButton));
    // A place different from where the dialog opens, so that the reopened geometry can only come
    // from it.
    const QRect place(40, 50, 600, 450);
    QList<int> panels;
    bool placed = false;
    WhenShown<TManageCourseGroupsForm>(
        [&](TManageCourseGroupsForm& aDialog) {
            EXPECT_TRUE(VisibleInWindow(aDialog.CloseButton, aDialog));
            aDialog.setGeometry(place);
            aDialog.Splitter->setSizes({ 120, 60, 380 });
            // The splitter may adjust the requested sizes, so events are processed first and the
            // sizes it reports become the expected ones.
            QApplication::processEvents();
            panels = aDialog.Splitter->sizes();
            // A real mouse click on Close. The second opening closes through close() instead.
            QTest::mouseClick(aDialog.CloseButton, Qt::LeftButton);
        },
        &placed);
    window.SetVariationGroupsButton->trigger();
    ASSERT_TRUE(placed);

    bool reopened = false;
    WhenShown<TManageCourseGroupsForm>(
        [&](TManageCourseGroupsForm& aDialog) {
            // The reopened dialog has the same geometry and splitter sizes.
            EXPECT_EQ(aDialog.geometry(), place);
            EXPECT_EQ(aDialog.Splitter->sizes(), panels);
            aDialog.close(); // as its title bar's close button does
        },
        &reopened);
    window.SetVariationGroupsButton->trigger();
    EXPECT_TRUE(reopened);
}

TEST_F(EntriesWindows, TheControlDialogInBothModes)
{
    StartOn(1, 0);
    // Each case gives the typed text, whether several codes are allowed, whether OK accepts, and
    // the entries expected.
    struct TCase
    {
        const char* Text;
        bool Multiple;
        bool Accepted;
        QStringList Entries;
    };
    const TCase cases[] = {
        { "31, 32;132 ,33", true, true, { "31", "32;132", "33" } }, { "31;", true, false, {} },
        { "31,32", false, false, {} },
        { "3", false, true, { "3" } }, // a code refused in a competition, taken without asking
    };
    for (const TCase& test : cases) {
        fMessages.Errors.clear();
        fAnswers.Questions.clear();
        // A fresh dialog for each case, so no entries carry over.
        TNewControlForm dialog(*fForm);
        dialog.AcceptMultipleControls = test.Multiple;
        dialog.show();
        dialog.ControlCodeEdit->setText(test.Text);
        dialog.OKButton->click();
        // Accepting means hidden. A refusal keeps the dialog open with one "Invalid input" error
        // and no entries. No case asks a question.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, test.Accepted) << test.Text;
        EXPECT_EQ(dialog.isVisible(), !test.Accepted) << test.Text;
        EXPECT_EQ(dialog.Entries(), test.Entries) << test.Text;
        EXPECT_EQ(fMessages.Errors, test.Accepted ? QStringList() : QStringList { "Invalid input" })
            << test.Text;
        EXPECT_TRUE(fAnswers.Questions.isEmpty()) << test.Text;
    }

    // "66,31" asks about 66; No keeps the dialog open.
    fAnswers.Answers = { TModalResult::mrNo };
    TNewControlForm dialog(*fForm);
    dialog.show();
    dialog.ControlCodeEdit->setText("66,31");
    dialog.OKButton->click();
    ASSERT_EQ(fAnswers.Questions.size(), 1);
    // The question names 66 in brackets, and No keeps the dialog open.
    EXPECT_TRUE(fAnswers.Questions[0].contains("(66)"));
    EXPECT_TRUE(dialog.isVisible());
}
