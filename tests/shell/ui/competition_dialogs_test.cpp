// The competition-file dialogs opened offscreen on fixture databases and driven through their main
// paths.

#include "core/db/CompetitionData.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/db/UserInterfaceTemplates.h"
#include "shell/CompetitionBackup.h"
#include "shell/CompetitionFiles.h"
#include "shell/CompetitionNotifier.h"
#include "shell/CompetitionRow.h"
#include "shell/ui/CompetitionFileCommands.h"
#include "shell/ui/NewCompetitionForm.h"
#include "shell/ui/NewCompetitionTemplateForm.h"
#include "shell/ui/NullableDateEdit.h"
#include "shell/ui/SelectCompetitionForm.h"
#include "shell/ui/TaskProgressForm.h"
#include "shell/ui/UpgradeDatabaseForm.h"
#include "support/ChildWindowSteps.h"
#include "support/MessageCapture.h"
#include "support/QuestionAnswerer.h"
#include "support/SchemaDowngrade.h"
#include "support/TempCompetitionDatabase.h"
#include "support/TempUserDataFolder.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Looks up a descendant by object name and records a non-fatal failure that names the object when
// it is absent, so a renamed widget is reported by name; the caller still gets null in that case.
template <class T> T* Child(QWidget& aParent, const char* aName)
{
    T* child = aParent.findChild<T*>(aName);
    EXPECT_NE(child, nullptr) << aName;
    return child;
}

// Enough colours that something more than a background was drawn.
bool IsNotBlank(const QImage& aImage)
{
    // Samples every third pixel in both directions, so a 300×300 grab checks 100×100 = 10000
    // pixels; more than ten distinct colours counts as something drawn beyond a flat background.
    QSet<QRgb> colours;
    for (int y = 0; y < aImage.height(); y += 3)
        for (int x = 0; x < aImage.width(); x += 3)
            colours.insert(aImage.pixel(x, y));
    return colours.size() > 10;
}

int DarkPixels(const QImage& aImage)
{
    // Counts every pixel whose qGray is below 110, meaning dark text or lines on a light ground;
    // callers compare the count against a small threshold.
    int dark = 0;
    for (int y = 0; y < aImage.height(); ++y)
        for (int x = 0; x < aImage.width(); ++x)
            dark += qGray(aImage.pixel(x, y)) < 110 ? 1 : 0;
    return dark;
}

// Clicks aButton of the modal dialog that opens next, once it is up.
void ClickInNextModal(const char* aButton)
{
    // A zero-delay timer fires only once the event loop runs, which is inside the modal dialog's
    // own loop; while no modal is up yet it reschedules itself on each pass. If the named button
    // is missing, nothing is clicked and the modal stays open.
    QTimer::singleShot(0, [aButton] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            ClickInNextModal(aButton);
            return;
        }
        if (auto* button = modal->findChild<QPushButton*>(aButton))
            button->click();
    });
}

// Opens the calendar of aEdit as a user does, by its arrow at the right end; the drop-down, or null
// when none showed.
QWidget* OpenCalendar(TNullableDateEdit& aEdit)
{
    // Clicks 6 pixels in from the right edge at half height, where the drop-down arrow sits.
    QTest::mouseClick(&aEdit, Qt::LeftButton, {}, QPoint(aEdit.width() - 6, aEdit.height() / 2));
    QWidget* popup = aEdit.calendarWidget()->window();
    // A shown calendar lives in its own popup window; when its window is still the edit's window,
    // or is hidden, no drop-down opened and null is returned.
    return popup != aEdit.window() && popup->isVisible() ? popup : nullptr;
}

class CompetitionDialogs : public ::testing::Test
{
protected:
    // InterfaceTemplates is a global; the template tests expect it to hold five templates once it
    // is built here.
    CompetitionDialogs() { InterfaceTemplates = std::make_unique<TUserInterfaceTemplateManager>(); }
    ~CompetitionDialogs() override
    {
        // Runs before the members are destroyed, so a competition opened by a test is closed while
        // fHome and fTemplate still exist.
        CloseCompetition();
        InterfaceTemplates.reset();
    }

    // A competition "Spring Cup" made and opened through the logic, for the dialogs that need one.
    QString CreateOpen()
    {
        // One stage dated 18 April, with first start "9". The created path is returned; tests
        // treat an empty string as failure.
        TCompetitionRow row;
        row.CompetitionName = "Spring Cup";
        row.Dates[0] = QDate(2026, 4, 18);
        row.FirstStarts[0] = "9";
        return CreateCompetition(row, CompetitionsFolder(), fTemplate.FileName());
    }

    TempUserDataFolder fHome;
    TempCompetitionDatabase fTemplate { false };
    TCompetitionNotifier fNotifier;
};

} // namespace

// The chooser starts on the first template. Picking index 4 must show that template's English
// description and hand back the manager's own object, so the pointers are compared rather than
// copies.
TEST_F(CompetitionDialogs, TemplateChooserOffersTheTemplatesWithTheirDescriptions)
{
    TNewCompetitionTemplateForm chooser;
    chooser.show();
    auto* combo = Child<QComboBox>(chooser, "TemplatesCombo");
    auto* description = Child<QLabel>(chooser, "DescriptionLabel");
    ASSERT_EQ(combo->count(), 5);
    EXPECT_EQ(combo->itemText(0), "Zero administration training");
    EXPECT_EQ(chooser.SelectedTemplate(), InterfaceTemplates->ListOfTemplates[0].get());
    combo->setCurrentIndex(4);
    EXPECT_EQ(description->text(), InterfaceTemplates->ListOfTemplates[4]->EnglishDescription);
    EXPECT_EQ(chooser.SelectedTemplate(), InterfaceTemplates->ListOfTemplates[4].get());
}

TEST_F(CompetitionDialogs, NewCompetitionDialogCreatesTheCompetition)
{
    const TUserInterfaceTemplate* multiday = InterfaceTemplates->ListOfTemplates[4].get();
    // Mode 0 builds the "New competition" dialog; mode 1, used in the edit tests, loads the open
    // competition instead.
    TNewCompetitionForm form(0, multiday);
    form.SetLocations(CompetitionsFolder(), fTemplate.FileName());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), "New competition");

    auto* pages = Child<QTabWidget>(form, "MainPageControl");
    auto* advanced = Child<QTabWidget>(form, "AdvancedPageControl");
    // The dialog opens on the competition type page. The runners tab is hidden, and the check and
    // combo values come from template 4.
    EXPECT_EQ(pages->currentWidget()->objectName(), "CompetitionTypeSheet");
    EXPECT_FALSE(advanced->isTabVisible(advanced->indexOf(Child<QWidget>(form, "RunnersSheet"))));
    EXPECT_TRUE(Child<QCheckBox>(form, "RunnersMayBeNCCheck")->isChecked()); // from the template
    EXPECT_TRUE(Child<QCheckBox>(form, "UsingBlocksCheck")->isChecked());
    EXPECT_EQ(Child<QComboBox>(form, "ElectronicPunchingCombo")->currentText(), "SportIdent");

    // The number of stages takes no typing, only its arrows.
    auto* stages = Child<QSpinBox>(form, "NumStagesSpin");
    // Typing "5" must leave the value at 1, since only the arrows change it. One Up gives 2
    // stages, which enables stage 2's name but not stage 3's.
    pages->setCurrentWidget(Child<QWidget>(form, "BasicInfoSheet"));
    stages->setFocus();
    QTest::keyClicks(stages, "5");
    EXPECT_EQ(stages->value(), 1);
    QTest::keyClick(stages, Qt::Key_Up);
    EXPECT_EQ(stages->value(), 2);
    EXPECT_TRUE(Child<QLineEdit>(form, "Name2Edit")->isEnabled());
    EXPECT_FALSE(Child<QLineEdit>(form, "Name3Edit")->isEnabled());

    // The picture of the Basic info page: drawn, with its tab's caption.
    const QImage picture = form.grab().toImage();
    EXPECT_TRUE(IsNotBlank(picture));
    EXPECT_EQ(pages->tabText(pages->currentIndex()), "Basic info");
    QTabBar* tabs = pages->tabBar();
    EXPECT_GT(DarkPixels(tabs->grab(tabs->tabRect(pages->currentIndex())).toImage()), 20);

    auto* start1 = Child<QLineEdit>(form, "FirstStart1Edit");
    EXPECT_TRUE(AllVisibleInWindow(form, stages, Child<QLineEdit>(form, "CompetitionNameEdit"), start1,
        Child<QLineEdit>(form, "Name1Edit"), Child<QWidget>(form, "Date2Edit"),
        Child<QLineEdit>(form, "FirstStart2Edit"), Child<QPushButton>(form, "OKButton")));
    QTest::keyClicks(Child<QLineEdit>(form, "CompetitionNameEdit"), "Spring Cup");
    // The time is normalised only when focus leaves the field, so focus moves to another field
    // before the text is checked: "9" becomes "09:00:00".
    start1->setFocus();
    QTest::keyClicks(start1, "9");
    Child<QLineEdit>(form, "Name1Edit")->setFocus();
    EXPECT_EQ(start1->text(), "09:00:00");
    Child<TNullableDateEdit>(form, "Date1Edit")->SetValue(QDate(2026, 4, 18));
    // "10:30" is read back after creation as 37800, that is 10·3600 + 30·60 seconds.
    Child<QLineEdit>(form, "FirstStart2Edit")->setText("10:30");

    // Stage 2 has no date: the dialog stays, on that date, with everything typed.
    TMessageCapture messages;
    QPushButton* ok = Child<QPushButton>(form, "OKButton");
    ok->click();
    EXPECT_EQ(messages.Errors, QStringList { "Invalid date" });
    EXPECT_TRUE(form.isVisible());
    // A failed check keeps the dialog open with its page and input, and focuses the offending
    // field, here stage 2's date.
    EXPECT_EQ(form.focusWidget(), Child<QWidget>(form, "Date2Edit"));
    EXPECT_EQ(pages->currentWidget()->objectName(), "BasicInfoSheet");

    // A creation that fails keeps the dialog and its input too.
    Child<TNullableDateEdit>(form, "Date2Edit")->SetValue(QDate(2026, 4, 19));
    // A template path that does not exist makes the database creation fail; the dialog must stay
    // open with the typed name intact.
    form.SetLocations(CompetitionsFolder(), fTemplate.FileName() + ".missing");
    messages.Errors.clear();
    ok->click();
    EXPECT_EQ(messages.Errors, QStringList { "Error creating database file" });
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Child<QLineEdit>(form, "CompetitionNameEdit")->text(), "Spring Cup");

    // With the real template restored, OK creates Competition1.gdb in the competitions folder,
    // accepts the dialog and leaves the new competition loaded in CompetitionData with both
    // stages.
    form.SetLocations(CompetitionsFolder(), fTemplate.FileName());
    messages.Errors.clear();
    ok->click();
    EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join('\n').toStdString();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.CreatedFileName(), QDir(CompetitionsFolder()).filePath("Competition1.gdb"));
    ASSERT_NE(CompetitionData, nullptr);
    EXPECT_EQ(CompetitionData->CompetitionName, "Spring Cup");
    EXPECT_EQ(CompetitionData->NumberOfStages, 2);
    EXPECT_EQ(CompetitionData->GetFirstStart(2), Variant(37800));
    // RunnersMayBeNC comes from the template's checked box and is stored as 1.
    EXPECT_EQ(CompetitionData->Set_RunnersMayBeNC, Variant(1));
}

// With no template, the list holds two sources: archive first, then chip. Both buttons stay
// disabled until a row is current, and the top row disables Up.
TEST_F(CompetitionDialogs, SearchOrderMovesAndKeepsItsCheckMarks)
{
    TNewCompetitionForm form(0, nullptr);
    form.show();
    auto* list = Child<QListWidget>(form, "SearchOrderListBox");
    auto* up = Child<QPushButton>(form, "MoveUpButton");
    auto* down = Child<QPushButton>(form, "MoveDownButton");
    // Advanced, then its "Auto create data" page.
    Child<QTabWidget>(form, "MainPageControl")->setCurrentWidget(Child<QWidget>(form, "AdvancedSheet"));
    Child<QTabWidget>(form, "AdvancedPageControl")
        ->setCurrentWidget(Child<QWidget>(form, "AutoCreateDataSheet"));
    EXPECT_TRUE(AllVisibleInWindow(form, list, up, down));
    ASSERT_EQ(list->count(), 2);
    EXPECT_FALSE(up->isEnabled());
    EXPECT_FALSE(down->isEnabled()); // nothing selected
    list->setCurrentRow(0);
    EXPECT_FALSE(up->isEnabled());
    EXPECT_TRUE(down->isEnabled());
    // The unchecked mark must travel with its item: after moving it down, RowFromControls lists
    // chip as checked and first, and archive as unchecked and second.
    list->item(0)->setCheckState(Qt::Unchecked);
    down->click();
    EXPECT_EQ(list->item(0)->text(), "Chip data");
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_TRUE(up->isEnabled());
    EXPECT_FALSE(down->isEnabled());
    const std::vector<TSearchOrderItem> expected { { SearchSourceChip, true },
        { SearchSourceArchive, false } };
    EXPECT_EQ(form.RowFromControls().SearchOrder, expected);
}

// The edit starts empty and Delete empties it again. Up on an empty box starts from a valid date
// rather than staying invalid.
TEST_F(CompetitionDialogs, NullableDateEditCanBeEmptied)
{
    TNullableDateEdit edit;
    edit.show();
    EXPECT_FALSE(edit.Value().isValid());
    EXPECT_TRUE(edit.text().trimmed().isEmpty());
    edit.SetValue(QDate(2026, 5, 1));
    EXPECT_EQ(edit.Value(), QDate(2026, 5, 1));
    edit.setFocus();
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_FALSE(edit.Value().isValid());
    // Typing into an empty box starts from a real date.
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_TRUE(edit.Value().isValid());

    // The drop-down's Today and Clear buttons set the date or empty the box, and close it.
    edit.SetValue(QDate(2026, 5, 1));
    // Today sets the current date and Clear empties the box, and each closes the popup. Reopening
    // returns the same popup window, so the buttons found first are still the ones clicked.
    QWidget* popup = OpenCalendar(edit);
    ASSERT_NE(popup, nullptr);
    auto* today = Child<QPushButton>(*popup, "TodayButton");
    auto* clear = Child<QPushButton>(*popup, "ClearButton");
    EXPECT_EQ(today->text(), "Today");
    EXPECT_EQ(clear->text(), "Clear");
    EXPECT_TRUE(IsNotBlank(popup->grab().toImage()));
    QTest::mouseClick(today, Qt::LeftButton);
    EXPECT_EQ(edit.Value(), QDate::currentDate());
    EXPECT_FALSE(popup->isVisible());
    ASSERT_EQ(OpenCalendar(edit), popup);
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_FALSE(edit.Value().isValid());
    EXPECT_FALSE(popup->isVisible());
}

// In edit mode the competition type and course settings are disabled. OK writes the changed
// organiser into the loaded CompetitionData.
TEST_F(CompetitionDialogs, EditDialogShowsAndSavesTheOpenCompetition)
{
    ASSERT_FALSE(CreateOpen().isEmpty());
    TNewCompetitionForm form(1, nullptr);
    form.show();
    EXPECT_EQ(form.windowTitle(), "Edit competition settings");
    EXPECT_EQ(Child<QLineEdit>(form, "CompetitionNameEdit")->text(), "Spring Cup");
    EXPECT_EQ(Child<QLineEdit>(form, "FirstStart1Edit")->text(), "09:00:00");
    EXPECT_EQ(Child<TNullableDateEdit>(form, "Date1Edit")->Value(), QDate(2026, 4, 18));
    EXPECT_FALSE(Child<QComboBox>(form, "CompetitionTypeCombo")->isEnabled());
    EXPECT_FALSE(Child<QGroupBox>(form, "CoursesGroupBox")->isEnabled());
    EXPECT_TRUE(AllVisibleInWindow(form, Child<QLineEdit>(form, "CompetitionNameEdit"),
        Child<QPushButton>(form, "OKButton")));
    Child<QLineEdit>(form, "OrganizerEdit")->setText("OK Lokomotiva");
    TMessageCapture messages;
    Child<QPushButton>(form, "OKButton")->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(CompetitionData->Organizer, Variant("OK Lokomotiva"));
}

// The computed column divides NumberOfStages − NumberOfStages = 0 only when the organiser is
// 'Unreadable', so the update itself succeeds and only the reload after it fails. The competition
// is closed while the column is added and then reopened.
TEST_F(CompetitionDialogs, AnEditWhoseReloadFailsIsSavedAndClosesTheDialog)
{
    const QString path = CreateOpen();
    ASSERT_FALSE(path.isEmpty());
    // A column that cannot be read once the organiser is "Unreadable": the update is stored, the
    // reload of the row after it fails.
    CloseCompetition();
    {
        TFirebirdManager manager(path);
        auto query = manager.GetFirebirdQueryObject(nullptr, false, true);
        query->SetSQL("alter table qrvCompetition add Unreadable computed by (case when Organizer = "
                      "'Unreadable' then 1 / (NumberOfStages - NumberOfStages) end)");
        query->ExecSQL();
        query->Transaction()->Commit();
    }
    OpenCompetition(path, true);

    TNewCompetitionForm form(1, nullptr);
    form.show();
    Child<QLineEdit>(form, "OrganizerEdit")->setText("Unreadable");
    TMessageCapture messages;
    Child<QPushButton>(form, "OKButton")->click();
    // Even with the failed reload, the dialog is accepted and closed, exactly one load error is
    // shown and CompetitionData is left empty.
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
    ASSERT_EQ(messages.Errors.size(), 1);
    EXPECT_TRUE(messages.Errors[0].startsWith("Error occured while loading competition data: "))
        << messages.Errors[0].toStdString();
    EXPECT_EQ(CompetitionData, nullptr);
    CloseCompetition();
    // Reads only Organizer, not the failing column, to prove the edit was stored before the reload
    // broke.
    TFirebirdManager manager(path);
    auto query = manager.GetFirebirdQueryObject(nullptr, false, true);
    query->SetSQL("select Organizer from qrvCompetition");
    query->Open();
    EXPECT_EQ(query->Field(0).AsString(), "Unreadable");
}

TEST_F(CompetitionDialogs, SelectDialogUpgradesOpensAndDeletes)
{
    const QString folder = CompetitionsFolder();
    QDir().mkpath(folder);
    // The copy is downgraded to schema 401 so that the dialog offers an upgrade; owner read and
    // write are set so that the upgrade can write to the copy.
    const QString old = QDir(folder).filePath("Competition2.gdb");
    QFile::copy(fTemplate.FileName(), old);
    QFile::setPermissions(old, QFile::ReadOwner | QFile::WriteOwner);
    DowngradeCompetitionDatabaseTo401(old);
    // A plain text file with a database file name: it is still listed as a row, and later it is
    // the file deleted.
    const QString notes = QDir(folder).filePath("Competition7.gdb");
    QFile text(notes);
    text.open(QIODevice::WriteOnly);
    text.write("notes\n");
    text.close();

    TSelectCompetitionForm form(nullptr, folder);
    form.show();
    auto* grid = Child<QTableView>(form, "CompetitionsGridView");
    EXPECT_TRUE(AllVisibleInWindow(form, grid, Child<QLineEdit>(form, "Memo1")));
    // Two rows, one per file. The first row is the downgraded copy named "Old race", and Memo1
    // shows its full path.
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), "No. stages");
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), "Old race");
    EXPECT_EQ(Child<QLineEdit>(form, "Memo1")->text(), old);
    EXPECT_TRUE(IsNotBlank(form.grab().toImage()));

    // An older version is offered for upgrade; once upgraded, OK opens it.
    TMessageCapture messages;
    // Queued before SelectCompetition, because the upgrade question runs modally inside that call.
    // The first call upgrades and returns false; the second opens the file.
    ClickInNextModal("UpgradeDatabaseButton");
    EXPECT_FALSE(form.SelectCompetition());
    EXPECT_EQ(messages.Others, QStringList { "Upgrade was successfull" });
    EXPECT_TRUE(form.SelectCompetition());
    EXPECT_EQ(CompetitionDatabase->DBName(), old);
    EXPECT_EQ(CompetitionData->CompetitionName, "Old race");

    // The remote page deletes nothing, and an empty path is no competition.
    auto* pages = Child<QTabWidget>(form, "PageControl");
    pages->setCurrentWidget(Child<QWidget>(form, "RemoteDatabaseSheet"));
    messages.Errors.clear();
    // On the remote page, delete is refused with an error. SelectCompetition then fails because
    // that page's path is empty.
    form.DeleteCompetitionLabelClick();
    EXPECT_FALSE(form.SelectCompetition());
    EXPECT_EQ(messages.Errors,
        (QStringList {
            "You can not delete competitions from remote computer.", "Invalid competition name" }));

    // The local page deletes the focused file after the question, and lists the rest again.
    pages->setCurrentWidget(Child<QWidget>(form, "LocalDatabaseSheet"));
    grid->setCurrentIndex(grid->model()->index(1, 0));
    EXPECT_EQ(form.GetSelectedFileName(), "Competition7.gdb");
    // Answers yes to the deletion question, so the focused file is removed and the grid is
    // reloaded with one row.
    TQuestionAnswerer answers(TModalResult::mrYes);
    form.DeleteCompetitionLabelClick();
    EXPECT_FALSE(QFile::exists(notes));
    EXPECT_EQ(grid->model()->rowCount(), 1);
}

TEST_F(CompetitionDialogs, ProgressWindowShowsTheRestoreAsItRuns)
{
    const QString path = CreateOpen();
    ASSERT_FALSE(path.isEmpty());
    QTemporaryDir out;
    // The backup path holds a space, and the restore reads back the same file.
    const QString backup = out.filePath("race backup.gdb");
    TMessageCapture messages;
    EXPECT_EQ(RunBackupCompetitionCommand(nullptr, backup), TCompetitionCommandResult::Done);

    TTaskProgressForm progress;
    bool shownWhileRunning = false;
    // The timer can only fire while RestoreCompetition spins the event loop, so it sees the form
    // shown and modal during the run; afterwards the form must be hidden.
    QTimer::singleShot(0, [&] { shownWhileRunning = progress.isVisible() && progress.isModal(); });
    TQuestionAnswerer answers(TModalResult::mrYes);
    EXPECT_EQ(RestoreCompetition(backup, progress), TCompetitionCommandResult::Done);
    EXPECT_TRUE(shownWhileRunning);
    EXPECT_FALSE(progress.isVisible());
    EXPECT_EQ(progress.windowTitle(), "Restore competition");
    EXPECT_TRUE(progress.Report().contains("restoring data for table QRVCOMPETITION"))
        << progress.Report().toStdString();
    EXPECT_EQ(messages.Others.last(), "Restore has been successfull.");
    // The restore replaces the open competition's file and reopens it under the same path.
    EXPECT_EQ(CompetitionDatabase->DBName(), path);
}
