#include "shell/ui/DataGrid.h"
#include "support/ChildWindowSteps.h"
#include "support/CardBuilder.h"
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
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Stage 1 from 10:00, course 31, 32, 33; the competitor's card missed 32 and has an extra 99.
class ChipManagementWindow : public ::testing::Test
{
protected:
    ChipManagementWindow()
    {
        const int category = Competition.AddCategory("H21", Competition.AddCourse("A", { "31", "32", "33" }));
        ID = Competition.AddCompetitor("Novak", category, 5001, 0, { { "FinishType1", 5 } });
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
    EXPECT_FALSE(Form->InsertAction->isEnabled());
    EXPECT_FALSE(Form->AddAction->isEnabled());
    EXPECT_FALSE(Form->DeleteAction->isEnabled());
    FocusPunch(1);
    EXPECT_TRUE(Form->InsertAction->isEnabled());
    EXPECT_FALSE(Form->DeleteAction->isEnabled());
    FocusPunch(0);
    EXPECT_TRUE(Form->DeleteAction->isEnabled());
    EXPECT_FALSE(Form->RevertAction->isEnabled());

    // Refresh keeps the focused competitor and the column widths.
    Form->CompetitorsGrid->SetColumnWidth(5, 211);
    Form->Refresh();
    EXPECT_EQ(Form->CompetitorsGrid->ColumnWidth(5), 211);
    EXPECT_EQ(Form->PunchesGrid->Rows().RowCount(), 5);

    Form->SetRawMode(true);
    EXPECT_EQ(Form->ReadoutsGrid->Rows().RowCount(), 1);
    EXPECT_FALSE(Form->InsertAction->isVisible());
}

TEST_F(ChipManagementWindow, EnterOnAMissedControlInsertsItThenRevertRestores)
{
    Form->RunAddControlDialog = [](TAddControlForm& aDialog) {
        EXPECT_EQ(aDialog.CodeEdit->text(), "32");
        aDialog.TimeEdit->setText("10:10:00");
        aDialog.accept();
        return aDialog.result() == QDialog::Accepted;
    };
    FocusPunch(1);
    QTest::keyClick(Form->PunchesGrid->View(), Qt::Key_Return);
    const int copy = Competition.Competitor(ID, "PunchID1").toInt();
    EXPECT_NE(copy, Original);
    EXPECT_EQ(Competition.Competitor(ID, "FinishType1"), Variant(1));
    EXPECT_EQ(Cell(1, "Punched"), "32");
    EXPECT_TRUE(Form->RevertAction->isEnabled());
    EXPECT_TRUE(Messages.Errors.isEmpty());

    Form->RevertAction->trigger();
    EXPECT_EQ(Competition.Competitor(ID, "PunchID1"), Variant(Original));
    EXPECT_EQ(Competition.Competitor(ID, "FinishType1"), Variant(5));
    EXPECT_FALSE(Form->RevertAction->isEnabled());
    EXPECT_EQ(Competition.Count("qrvSICardReadout"), 1);
}

TEST_F(ChipManagementWindow, TheFinishRowEditsTheFinishTime)
{
    Form->RunAddControlDialog = [](TAddControlForm& aDialog) {
        EXPECT_FALSE(aDialog.CodeEdit->isEnabled());
        EXPECT_EQ(aDialog.TimeEdit->text(), "10:20:00");
        aDialog.TimeEdit->setText("10:25:00");
        aDialog.accept();
        return true;
    };
    FocusPunch(4);
    QTest::keyClick(Form->PunchesGrid->View(), Qt::Key_Delete); // nothing on the finish row
    Form->EditPunch();
    EXPECT_EQ(Competition.Value("select FinishTime from qrvSICardReadout where ID=:p0",
                  { Competition.Competitor(ID, "PunchID1") }),
        Variant(37500));
    EXPECT_EQ(Competition.Count("qrvSIPunches", QStringLiteral("ReadoutID=%1").arg(Original)), 3);
}

TEST_F(ChipManagementWindow, ReadoutIDMustBeANumber)
{
    TQuestionAnswerer answers;
    answers.Inputs = { QString("abc") };
    Form->SetReadoutID();
    EXPECT_EQ(Messages.Errors, QStringList { "Error!" });
    EXPECT_EQ(Competition.Competitor(ID, "PunchID1"), Variant(Original));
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
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.Errors == 0) << c.Code << ' ' << c.Time;
        if (c.Errors)
            EXPECT_EQ(messages.Errors.front(), "Invalid value");
    }
}

} // namespace
