// The finish desk as a window of its own, with every part registered as main() registers them: it
// opens inside the screen however narrow the main window it is centred over, comes back onto a
// screen from a place on none, shows the dialogs and messages of its work over itself while the
// organiser is in the main window, and what it asks of the main window's area (chip management)
// brings the main window forward. Under a real window manager its whole frame opens inside the
// work area.
#include "app/Registrations.h"
#include "entries/ui/CompetitorDialog.h"
#include "entries/ui/NewCompetitor.h"
#include "shell/MainCommands.h"
#include "shell/ui/DataGrid.h"
#include "shell/ui/DialogHandlers.h"
#include "shell/ui/FormProperties.h"
#include "shell/ui/WindowFrame.h"
#include "support/CardBuilder.h"
#include "support/ChildWindowSteps.h"
#include "support/MainFormFixture.h"
#include "support/ModalDialogs.h"
#include "timing/ReadoutProcessor.h"
#include "timing/ui/ChipManagementForm.h"
#include "timing/ui/EditFinishTimes.h"
#include "timing/ui/ReadoutListModel.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr int Generous = 10000; // ms; only bounds a failure

QAction* MenuAction(const QMenu& aMenu, const QString& aText)
{
    for (QAction* action : aMenu.actions())
        if (action->text() == aText)
            return action;
    ADD_FAILURE() << "no menu item " << aText.toStdString();
    return nullptr;
}

class FinishDeskWindow : public MainFormFixture
{
protected:
    // One stage from 10:00 with SportIdent punching on a port that is no station; class H21 on
    // course A (31, 32, 33). Novak (1001) has a result, Berg (1002) none.
    void StartOnRaceDay()
    {
        fDatabase = std::make_unique<TempCompetitionDatabase>(false);
        fDatabase->Exec("insert into qrvCompetition (ID, CompetitionName, NumberOfStages, FirstStart1, "
                        "ElectronicPunchingType, Set_HandlingFees, Set_UsingCustomFields, DBVersion) values "
                        "(1, 'Finish', 1, 36000, 1, 0, 1, 406)");
        fDatabase->Exec("insert into qrvCourse (ID, CourseName, Stage, Control1, Control2, Control3) values "
                        "(1, 'A', 1, '31', '32', '33')");
        fDatabase->Exec("insert into qrvCategory (ID, CategoryName, CourseID1) values (1, 'H21', 1)");
        fDatabase->Exec("insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, StartNumber, "
                        "ChipNumber1, StartTime1, FinishTime1, CompetitionTime1, FinishType1, IsVacant) "
                        "values (1, 'Ana', 'Novak', 1, 1, 1001, 0, 150000, 150000, 1, 0)");
        fDatabase->Exec("insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, StartNumber, "
                        "ChipNumber1, StartTime1, IsVacant) values (2, 'Eva', 'Berg', 1, 2, 1002, 0, 0)");
        const QString fileName = fDatabase->FileName();
        WriteSettings([&](TSettings& aSettings) {
            aSettings.LastCompetitionFileName = fileName;
            aSettings.MainFormSelectedStage = 1;
            aSettings.SIPort = QStringLiteral("/dev/null");
        });
        TMainFormSetup setup;
        RegisterEveryPart(setup);
        Start(std::move(setup));
    }

    // The desk opened by the main window's command, its reader failed on the port.
    TEditFinishTimesForm* OpenDesk()
    {
        Action("EditFinishTimesMenuItem")->trigger();
        auto* desk = qobject_cast<TEditFinishTimesForm*>(fForm->ChildForm(ChildFormKey::EditFinishTimes));
        EXPECT_NE(desk, nullptr);
        if (!desk)
            return nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(desk));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return desk->ReaderStatus() == TReaderStatus::rsOff && !fMessages.Errors.isEmpty(); },
            Generous));
        fMessages.Errors.clear();
        return desk;
    }

    void ActivateMainWindow()
    {
        fForm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(fForm.get()));
    }

    std::unique_ptr<TempCompetitionDatabase> fDatabase;
};

} // namespace

TEST_F(FinishDeskWindow, OpensInsideTheScreenOverANarrowMainWindowAndComesBackFromNoScreen)
{
    StartOnRaceDay();
    const QRect available = fForm->screen()->availableGeometry();
    // The main window narrower than the desk, at the left of the screen: centred over it, the desk
    // would have its left edge, with "Refresh" and "St. no.", off the screen.
    fForm->setGeometry(available.left() + 20, available.top() + 60, 300, 260);
    QApplication::processEvents();
    ASSERT_LT(fForm->frameGeometry().width(), 500);

    TEditFinishTimesForm* desk = OpenDesk();
    ASSERT_NE(desk, nullptr);
    const QRect frame = desk->frameGeometry();
    EXPECT_GT(frame.width(), fForm->frameGeometry().width());
    EXPECT_TRUE(available.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "×" << frame.height();
    EXPECT_EQ(frame.left(), available.left());
    EXPECT_TRUE(frame.contains(fForm->frameGeometry().center()));
    EXPECT_TRUE(VisibleInChildFrame(desk->RunnersGrid->View()->viewport()));

    // Left on a screen that is no longer there: the next opening brings it back onto this one.
    desk->move(available.right() + 3000, available.bottom() + 2000);
    QApplication::processEvents();
    ASSERT_FALSE(available.intersects(desk->frameGeometry()));
    ASSERT_TRUE(CloseChildWindow(desk));
    desk = OpenDesk();
    ASSERT_NE(desk, nullptr);
    EXPECT_TRUE(available.intersects(desk->frameGeometry()));
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join('\n').toStdString();
}

// The organiser works in the main window while the desk does its work: each box and dialog of it
// comes up over the desk, modal to it.
TEST_F(FinishDeskWindow, ItsQuestionsMessagesAndDialogsComeUpOverTheDesk)
{
    StartOnRaceDay();
    TEditFinishTimesForm* desk = OpenDesk();
    ASSERT_NE(desk, nullptr);

    // A card of a competitor with a result: the overwrite question, shown as the program shows it.
    ActivateMainWindow();
    bool asked = false;
    WhenShown<QMessageBox>(
        [&](QMessageBox& aBox) {
            EXPECT_EQ(aBox.parentWidget(), desk);
            EXPECT_TRUE(aBox.isModal());
            EXPECT_TRUE(aBox.text().startsWith("Finish data for this competitor has already been input."))
                << aBox.text().toStdString();
            aBox.button(QMessageBox::Yes)->click();
        },
        &asked);
    desk->Processor().ReceiveCard(FinishedCard5(1001), itReadout);
    EXPECT_TRUE(asked);
    EXPECT_EQ(desk->ReadoutModel->LineCount(), 1);
    EXPECT_EQ(fDatabase->Scalar("select CompetitionTime1 from qrvCompetitor where ID = 1"), Variant(120000));

    // A message of the desk's own (its reader failing again), as a box.
    ActivateMainWindow();
    const TMessageHandler capture = SetMessageHandler(&TDialogHandlers::ShowMessageBox);
    bool told = false;
    WhenShown<QMessageBox>(
        [&](QMessageBox& aBox) {
            EXPECT_EQ(aBox.parentWidget(), desk);
            EXPECT_EQ(aBox.text(), "Failed to open COM port.");
            aBox.button(QMessageBox::Ok)->click();
        },
        &told);
    desk->OpenReaderAction->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return told; }, Generous));
    SetMessageHandler(capture);

    // "Edit competitor": the shared competitor dialog, over the desk for the showing, then the main
    // window's again.
    ActivateMainWindow();
    desk->FocusCompetitor(2);
    bool edited = false;
    WhenShown<TNewCompetitorForm>(
        [&](TNewCompetitorForm& aDialog) {
            EXPECT_EQ(aDialog.objectName(), SharedNewCompetitorFormName);
            EXPECT_EQ(aDialog.parentWidget(), desk);
            EXPECT_EQ(aDialog.LastNameDBEdit->text(), "Berg");
            aDialog.reject();
        },
        &edited);
    QAction* edit = MenuAction(*desk->RunnersMenu, "Edit competitor");
    ASSERT_NE(edit, nullptr);
    edit->trigger();
    EXPECT_TRUE(edited);
    const auto* shared = fForm->findChild<TNewCompetitorForm*>(
        QString::fromLatin1(SharedNewCompetitorFormName), Qt::FindDirectChildrenOnly);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->parentWidget(), fForm.get());
    EXPECT_FALSE(shared->isVisible());
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join('\n').toStdString();
}

// "Locate competitor in chip management" from a desk that covers the main window: chip management
// opens, or comes to the front, in the main window, which comes forward and is active, and shows
// the competitor.
TEST_F(FinishDeskWindow, LocatingInChipManagementBringsTheMainWindowForward)
{
    StartOnRaceDay();
    TEditFinishTimesForm* desk = OpenDesk();
    ASSERT_NE(desk, nullptr);
    QAction* locate = MenuAction(*desk->RunnersMenu, "Locate competitor in chip management");
    ASSERT_NE(locate, nullptr);

    for (const int competitor : { 1, 2 }) {
        SCOPED_TRACE(competitor == 1 ? "chip management closed" : "chip management open");
        desk->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(desk));
        desk->FocusCompetitor(competitor);
        locate->trigger();
        auto* chips = qobject_cast<TChipManagementForm*>(fForm->ChildForm(ChildFormKey::ChipManagement));
        ASSERT_NE(chips, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowActive(fForm.get()));
        EXPECT_EQ(QApplication::activeWindow(), fForm.get());
        EXPECT_EQ(fForm->ChildArea()->activeSubWindow(), ChildFrame(chips));
        EXPECT_TRUE(VisibleInChildFrame(chips->CompetitorsGrid->View()->viewport()));
        const TDataGrid& grid = *chips->CompetitorsGrid;
        ASSERT_GE(grid.FocusedRow(), 0);
        EXPECT_EQ(grid.Rows().FieldValue(grid.FocusedRow(), "ID"), Variant(competitor));
    }
    EXPECT_EQ(fForm->ChildArea()->subWindowList().size(), 1);
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join('\n').toStdString();
}

namespace {

QString Text(const QRect& aRect)
{
    return QStringLiteral("%1,%2 %3×%4").arg(aRect.x()).arg(aRect.y()).arg(aRect.width()).arg(aRect.height());
}

// On a laptop at the finish line: a 1366 × 768 screen, openbox framing the windows and a panel of
// 40 px at the bottom (tests/support/run-under-window-manager starts them; ctest runs this suite
// through it). The offscreen platform has no frames, so there the suite has nothing to check.
class FinishDeskUnderAWindowManager : public FinishDeskWindow
{
protected:
    void SetUp() override
    {
        FinishDeskWindow::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a display with a window manager: tests/support/run-under-window-manager";
    }

    // The main window shown and framed, the panel's height kept out of the work area.
    void StartFramed()
    {
        StartOnRaceDay();
        const QScreen* screen = fForm->screen();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return screen->availableGeometry().height() == screen->geometry().height() - 40; },
            Generous))
            << "no panel: work area " << Text(screen->availableGeometry()).toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !FrameMargins(*fForm).isNull(); }, Generous))
            << "no window manager";
    }

    // The desk opened by the main window's command, framed, its whole frame inside the work area.
    void ExpectDeskFramedInside(const char* aCase)
    {
        SCOPED_TRACE(aCase);
        TEditFinishTimesForm* desk = OpenDesk();
        ASSERT_NE(desk, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !FrameMargins(*desk).isNull(); }, Generous));
        const QRect available = fForm->screen()->availableGeometry();
        // The desk may be placed again once framed; a frame that stays outside fails after the bound.
        EXPECT_TRUE(QTest::qWaitFor([&] { return available.contains(desk->frameGeometry()); }, Generous))
            << "frame " << Text(desk->frameGeometry()).toStdString() << " in work area "
            << Text(available).toStdString();
        const QRect frame = desk->frameGeometry();
        EXPECT_TRUE(frame.contains(fForm->frameGeometry().center()));
        ASSERT_TRUE(CloseChildWindow(desk));
    }

    // The next opening is a first one again.
    static void ForgetDeskPlace()
    {
        TFormProperties(TEditFinishTimesForm::PropertiesName)
            .SetValue(QStringLiteral("Geometry"), QVariant());
    }

    // The main window's frame moved to aTopLeft, once the window manager has done it.
    void MoveMainWindow(const QPoint& aTopLeft)
    {
        fForm->move(aTopLeft);
        EXPECT_TRUE(QTest::qWaitFor([&] { return fForm->frameGeometry().topLeft() == aTopLeft; }, Generous))
            << Text(fForm->frameGeometry()).toStdString();
    }
};

} // namespace

// The desk (1100 × 720 with its frame taller than the work area) comes up with its title bar on the
// screen and its status line above the panel, wherever the main window is.
TEST_F(FinishDeskUnderAWindowManager, ItsWholeFrameComesUpInsideTheWorkArea)
{
    StartFramed();
    const QRect available = fForm->screen()->availableGeometry();
    ExpectDeskFramedInside("the main window where the program first puts it");

    ForgetDeskPlace();
    fForm->resize(500, 300);
    MoveMainWindow(available.topLeft());
    ExpectDeskFramedInside("the main window small, at the top left");

    ForgetDeskPlace();
    MoveMainWindow(available.bottomRight()
        - QPoint(fForm->frameGeometry().width(), fForm->frameGeometry().height()) + QPoint(1, 1));
    ExpectDeskFramedInside("the main window small, just above the panel at the right");

    // Left on a screen that is no longer there: the next opening places it as a first one.
    TEditFinishTimesForm* desk = OpenDesk();
    ASSERT_NE(desk, nullptr);
    desk->move(available.right() + 3000, available.bottom() + 2000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !available.intersects(desk->frameGeometry()); }, Generous));
    ASSERT_TRUE(CloseChildWindow(desk));
    ExpectDeskFramedInside("stored on no screen");
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join('\n').toStdString();
}
