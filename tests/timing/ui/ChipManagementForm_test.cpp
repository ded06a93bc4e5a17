/*
 * Tests the chip management window, which shows a competitor's card readout paired with the course
 * and lets a punch or the finish time be inserted, edited or deleted. It can also revert to the
 * original readout. ChipManagementWindow builds the form directly over a card that missed 32 and
 * has an extra 99. ChipManagementFromTheMainWindow opens the form through the main window's
 * command on a competition file, to check saving edited times and closing and reopening the child
 * window. The last test checks how the add control dialog validates codes and times.
 */
#include "core/base/TimeFormatting.h"
#include "shell/MainCommands.h"
#include "shell/ui/DataGrid.h"
#include "support/ChildWindowSteps.h"
#include "support/CardBuilder.h"
#include "support/ChildWindowSteps.h"
#include "support/MainFormFixture.h"
#include "support/MessageCapture.h"
#include "support/QuestionAnswerer.h"
#include "support/ReadoutCompetition.h"
#include "support/TempUserDataFolder.h"
#include "timing/StoredReadouts.h"
#include "timing/ui/AddControl.h"
#include "timing/ui/ChipManagementForm.h"

#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// Stage 1 from 10:00, course 31, 32, 33; the competitor's card missed 32 and has an extra 99.
class ChipManagementWindow : public ::testing::Test
{
protected:
    // The card is saved and linked through PunchID1 before the form is created, so
    // LocateCompetitor finds a readout to show. FinishType1 5 lets later tests see the finish type
    // change and come back.
    ChipManagementWindow()
    {
        const int category = Competition.AddCategory("H21", Competition.AddCourse("A", { "31", "32", "33" }));
        ID = Competition.AddCompetitor("Novak", category, 5001, 0, { { "FinishType1", 5 } });
        // Finish 37200 s is 10:20:00; 31 and 33 match the course and 99 does not.
        auto card = MakeCard(2, { { 31, 36300 }, { 33, 36900 }, { 99, 37000 } }, 37200);
        card->CardNumber = QStringLiteral("5001");
        Original = SaveCardData(*card);
        Competition.Exec("update qrvCompetitor set PunchID1=:p0 where ID=:p1", { Original, ID });
        Form = std::make_unique<TChipManagementForm>(nullptr);
        Form->resize(1000, 600);
        Form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        // The panels dock in a window of the form's own, which must not become a window of its own.
        EXPECT_TRUE(AllVisibleInWindow(*Form, Form->CompetitorsGrid->View()->viewport(),
            Form->PunchesGrid->View()->viewport(), Form->InsertAction, Form->DeleteAction, Form->RevertAction,
            Form->FinishEdit));
        Form->LocateCompetitor(1, ID);
    }
    QString Cell(int aRow, const char* aField) const
    {
        return Form->PunchesGrid->Rows().FieldValue(aRow, aField).toString();
    }
    // Focus goes to the grid view as well, so the punch actions follow that row and key clicks
    // reach the view.
    void FocusPunch(int aRow)
    {
        Form->PunchesGrid->FocusRow(aRow);
        Form->PunchesGrid->View()->setFocus();
    }

    // The window keeps its place and panels in the user's folder: one of the test's own.
    TempUserDataFolder Home;
    TReadoutCompetition Competition;
    TMessageCapture Messages;
    int ID = 0;
    int Original = 0;
    std::unique_ptr<TChipManagementForm> Form;
};

// Scans every pixel for an exact RGB match; the test uses it to see that both row colours were
// painted.
bool HasColor(const QImage& aImage, const QColor& aColor)
{
    for (int y = 0; y < aImage.height(); ++y)
        for (int x = 0; x < aImage.width(); ++x)
            if (aImage.pixelColor(x, y).rgb() == aColor.rgb())
                return true;
    return false;
}

TEST_F(ChipManagementWindow, ShowsTheReadoutPairedWithTheCourseInBothRowColours)
{
    // Five rows: 31, the missed 32, 33, the extra 99 and the finish row F.
    ASSERT_EQ(Form->PunchesGrid->Rows().RowCount(), 5);
    EXPECT_EQ(Cell(0, "Punched"), "31");
    EXPECT_EQ(Cell(1, "Course"), "32");
    EXPECT_EQ(Cell(3, "Punched"), "99");
    EXPECT_EQ(Cell(4, "Course"), "F");
    EXPECT_EQ(Form->FinishEdit->text(), "10:20:00");
    const QImage image = Form->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(HasColor(image, QColor(255, 240, 240)));
    EXPECT_TRUE(HasColor(image, QColor(222, 235, 250)));

    // The punch buttons follow the focused row.
    FocusPunch(4);
    // Nothing can be inserted, added or deleted on the finish row.
    EXPECT_FALSE(Form->InsertAction->isEnabled());
    EXPECT_FALSE(Form->AddAction->isEnabled());
    EXPECT_FALSE(Form->DeleteAction->isEnabled());
    FocusPunch(1);
    // The missed 32 can be inserted, but it has no punch to delete.
    EXPECT_TRUE(Form->InsertAction->isEnabled());
    EXPECT_FALSE(Form->DeleteAction->isEnabled());
    FocusPunch(0);
    EXPECT_TRUE(Form->DeleteAction->isEnabled());
    // Revert stays off while the competitor still points at the original readout.
    EXPECT_FALSE(Form->RevertAction->isEnabled());

    // Refresh keeps the focused competitor and the column widths.
    Form->CompetitorsGrid->SetColumnWidth(5, 211);
    Form->Refresh();
    EXPECT_EQ(Form->CompetitorsGrid->ColumnWidth(5), 211);
    EXPECT_EQ(Form->PunchesGrid->Rows().RowCount(), 5);

    // Raw mode lists the stored readouts, here just one, and hides the insert action.
    Form->SetRawMode(true);
    EXPECT_EQ(Form->ReadoutsGrid->Rows().RowCount(), 1);
    EXPECT_FALSE(Form->InsertAction->isVisible());
}

TEST_F(ChipManagementWindow, EnterOnAMissedControlInsertsItThenRevertRestores)
{
    // This hook replaces showing the dialog: it checks the offered code, sets 10:10:00 and
    // accepts.
    Form->RunAddControlDialog = [](TAddControlForm& aDialog) {
        EXPECT_EQ(aDialog.CodeEdit->text(), "32");
        aDialog.TimeEdit->setText("10:10:00");
        aDialog.accept();
        return aDialog.result() == QDialog::Accepted;
    };
    FocusPunch(1);
    QTest::keyClick(Form->PunchesGrid->View(), Qt::Key_Return);
    // Inserting made a copy of the readout and pointed PunchID1 at it. With every course control
    // now punched, the finish type went from 5 to 1.
    const int copy = Competition.Competitor(ID, "PunchID1").toInt();
    EXPECT_NE(copy, Original);
    EXPECT_EQ(Competition.Competitor(ID, "FinishType1"), Variant(1));
    EXPECT_EQ(Cell(1, "Punched"), "32");
    EXPECT_TRUE(Form->RevertAction->isEnabled());
    EXPECT_TRUE(Messages.Errors.isEmpty());

    Form->RevertAction->trigger();
    // Revert links the original readout again, restores finish type 5 and leaves only one readout
    // row.
    EXPECT_EQ(Competition.Competitor(ID, "PunchID1"), Variant(Original));
    EXPECT_EQ(Competition.Competitor(ID, "FinishType1"), Variant(5));
    EXPECT_FALSE(Form->RevertAction->isEnabled());
    EXPECT_EQ(Competition.Count("qrvSICardReadout"), 1);
}

TEST_F(ChipManagementWindow, TheFinishRowEditsTheFinishTime)
{
    Form->RunAddControlDialog = [](TAddControlForm& aDialog) {
        // Only the time can be changed on the finish row, and it starts at the readout's 10:20:00.
        EXPECT_FALSE(aDialog.CodeEdit->isEnabled());
        EXPECT_EQ(aDialog.TimeEdit->text(), "10:20:00");
        aDialog.TimeEdit->setText("10:25:00");
        aDialog.accept();
        return true;
    };
    FocusPunch(4);
    QTest::keyClick(Form->PunchesGrid->View(), Qt::Key_Delete); // nothing on the finish row
    Form->EditPunch();
    // 10:25:00 is 36000 + 1500 = 37500 s, read from whichever readout PunchID1 now names.
    EXPECT_EQ(Competition.Value("select FinishTime from qrvSICardReadout where ID=:p0",
                  { Competition.Competitor(ID, "PunchID1") }),
        Variant(37500));
    // The original readout still has its 3 punches.
    EXPECT_EQ(Competition.Count("qrvSIPunches", QStringLiteral("ReadoutID=%1").arg(Original)), 3);
}

TEST_F(ChipManagementWindow, ReadoutIDMustBeANumber)
{
    TQuestionAnswerer answers;
    // The typed readout ID abc is not a number, so the result is one Error! message and an
    // unchanged PunchID1.
    answers.Inputs = { QString("abc") };
    Form->SetReadoutID();
    EXPECT_EQ(Messages.Errors, QStringList { "Error!" });
    EXPECT_EQ(Competition.Competitor(ID, "PunchID1"), Variant(Original));
}

// Chip management opened by the main window's command on a competition file: stage 1 from 10:00,
// course 31, 32, 33; the competitor started at 10:00 and read a card with a start punch at 10:01.
class ChipManagementFromTheMainWindow : public MainFormFixture
{
protected:
    // Writes a minimal competition straight into a new database file and points the settings at it
    // with stage 1 and relative times. It then registers the chip management factory before Start,
    // so the menu command can build the form.
    void SetUp() override
    {
        MainFormFixture::SetUp();
        fDatabase = std::make_unique<TempCompetitionDatabase>(false);
        // FirstStart1 36000 puts the stage start at 10:00:00, and the competitor's StartTime1 0 is
        // counted from it.
        fDatabase->Exec("insert into qrvCompetition (ID, CompetitionName, NumberOfStages, FirstStart1, "
                        "ElectronicPunchingType, Set_HandlingFees, Set_UsingCustomFields, DBVersion) values "
                        "(1, 'Chips', 1, 36000, 1, 0, 1, 406)");
        fDatabase->Exec("insert into qrvCourse (ID, CourseName, Stage, Control1, Control2, Control3) values "
                        "(1, 'A', 1, '31', '32', '33')");
        fDatabase->Exec("insert into qrvCategory (ID, CategoryName, CourseID1) values (1, 'H21', 1)");
        fDatabase->Exec("insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, ChipNumber1, "
                        "StartTime1, FinishType1, CompetitionTime1) values (1, 'Ana', 'Novak', 1, 5001, 0, "
                        "0, 120000)");
        const QString fileName = fDatabase->FileName();
        WriteSettings([&](TSettings& aSettings) {
            aSettings.LastCompetitionFileName = fileName;
            aSettings.MainFormSelectedStage = 1;
            aSettings.InputTimeFormat = stdfRelativeHHMMSS;
        });
        TMainFormSetup setup;
        setup.Factories.RegisterChildForm(ChildFormKey::ChipManagement,
            [](TMainWindowServices& aServices) -> QWidget* { return new TChipManagementForm(&aServices); });
        Start(std::move(setup));
        // The card is saved after Start, since SaveCardData needs an open competition database;
        // its start punch at 36060 s is 10:01:00.
        auto card = MakeCard(2, { { 31, 36300 }, { 32, 36600 }, { 33, 36900 } }, 37200);
        card->CardNumber = QStringLiteral("5001");
        card->StartTimeSeconds = 36060;
        fDatabase->Exec(
            QStringLiteral("update qrvCompetitor set PunchID1 = %1 where ID = 1").arg(SaveCardData(*card)));
    }

    TChipManagementForm* Open()
    {
        // Triggers the main window's menu action and returns the child form it opened, or null
        // after a failed expectation.
        Action("ChipManagementMenuButton")->trigger();
        auto* form = qobject_cast<TChipManagementForm*>(fForm->ChildForm(ChildFormKey::ChipManagement));
        EXPECT_NE(form, nullptr);
        if (form)
            EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        return form;
    }

    // Reads a column of whichever readout competitor 1's PunchID1 names, as text.
    QString Readout(const char* aColumn)
    {
        return fDatabase
            ->Scalar(QStringLiteral("select %1 from qrvSICardReadout where ID = (select PunchID1 from "
                                    "qrvCompetitor where ID = 1)")
                         .arg(aColumn))
            .toString();
    }

    std::unique_ptr<TempCompetitionDatabase> fDatabase;
};

TEST_F(ChipManagementFromTheMainWindow, SaveChangesWritesTheChangedTimeOnlyAndTheTimeColumnShowsNoRawNumber)
{
    TChipManagementForm* form = Open();
    ASSERT_NE(form, nullptr);
    form->LocateCompetitor(1, 1);
    const TDataGrid& competitors = *form->CompetitorsGrid;
    const int time = competitors.Rows().ColumnOfField("TimeKey");
    EXPECT_EQ(competitors.Rows().ShownText(0, time), ""); // finish type 0: no result yet

    // StartEdit shows the card's own start punch, 36060 s.
    EXPECT_EQ(form->StartEdit->text(), "10:01:00");
    EXPECT_EQ(form->FinishEdit->text(), "10:20:00");
    EXPECT_TRUE(VisibleInChildFrame(form->FinishEdit));
    form->FinishEdit->selectAll();
    QTest::keyClicks(form->FinishEdit, "10:21:00");
    EXPECT_TRUE(VisibleInChildFrame(form->SaveChangesButton));
    QTest::mouseClick(form->SaveChangesButton, Qt::LeftButton);
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join('\n').toStdString();
    EXPECT_EQ(Readout("StartTime"), "36060");
    // Only the finish changed: 10:21:00 is 37260 s, and the start stays 36060. The later result of
    // 21:00 is 37260 less the 36000 stage start, not less the card's start.
    EXPECT_EQ(Readout("FinishTime"), "37260");
    EXPECT_FALSE(form->SaveChangesButton->isVisible());
    // The result was evaluated again from the changed finish.
    EXPECT_EQ(competitors.Rows().ShownText(0, time), "21:00");
}

TEST_F(ChipManagementFromTheMainWindow, CloseLeavesNoFrameAndTheWindowComesBackWhereItWas)
{
    // The first pass closes with the toolbar's Close button and the second through the frame. Each
    // pass sets a different place, so reopening must restore the one saved last.
    for (const bool byFrame : { false, true }) {
        SCOPED_TRACE(byFrame ? "frame" : "Close");
        QPointer<TChipManagementForm> form = Open();
        ASSERT_FALSE(form.isNull());
        QWidget* frame = ChildFrame(form);
        ASSERT_NE(frame, form.data());
        // As it first opens, every command of its toolbar is there to click.
        if (!byFrame)
            EXPECT_TRUE(VisibleInChildFrame(form->findChild<QToolBar*>()->widgetForAction(form->CloseAction)));
        const QRect place(QPoint(30 + 20 * int(byFrame), 40), QSize(1000, 560));
        frame->setGeometry(place);
        if (byFrame) {
            EXPECT_TRUE(CloseChildWindow(form));
        } else {
            auto* button = form->findChild<QToolBar*>()->widgetForAction(form->CloseAction);
            EXPECT_TRUE(VisibleInChildFrame(button));
            QTest::mouseClick(button, Qt::LeftButton);
            // The form is deleted later, so deferred deletes are delivered before the test checks
            // that the QPointer went null.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
        EXPECT_TRUE(form.isNull());
        EXPECT_TRUE(fForm->ChildArea()->subWindowList().isEmpty());
        EXPECT_TRUE(fForm->OpenChildFormKeys().isEmpty());

        TChipManagementForm* again = Open();
        ASSERT_NE(again, nullptr);
        // The frame comes back at the geometry set before closing.
        EXPECT_EQ(ChildFrame(again)->geometry(), place);
        EXPECT_TRUE(CloseChildWindow(again));
    }
}

TEST(AddControlDialog, AcceptsFOrCodesFrom1To10000AndAReadableTime)
{
    TReadoutCompetition competition;
    struct TCase
    {
        const char* Code;
        const char* Time;
        int Errors;
    };
    // Codes F and 1 to 10000 pass, while 0, 10001 and x fail. A time that cannot be read also
    // fails, and two bad fields give two errors.
    for (const TCase& c : { TCase { "F", "10:00:00", 0 }, TCase { "1", "10:00:00", 0 },
             TCase { "10000", "23:59:59", 0 }, TCase { "0", "10:00:00", 1 }, TCase { "10001", "10:00:00", 1 },
             TCase { "x", "10:00:00", 1 }, TCase { "31", "ab", 1 }, TCase { "x", "", 2 } }) {
        TMessageCapture messages;
        TAddControlForm dialog;
        dialog.SetValues(QString(), 1, QString());
        dialog.CodeEdit->setText(c.Code);
        dialog.TimeEdit->setText(c.Time);
        dialog.accept();
        EXPECT_EQ(messages.Errors.size(), c.Errors) << c.Code << ' ' << c.Time;
        // The dialog counts as accepted only when no error was shown.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.Errors == 0) << c.Code << ' ' << c.Time;
        if (c.Errors)
            EXPECT_EQ(messages.Errors.front(), "Invalid value");
    }
}

} // namespace
