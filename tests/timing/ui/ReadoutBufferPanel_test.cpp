/*
 * Tests the readout buffer panel against a competition with one course and category. The fixture
 * puts three readouts of chips that no competitor has through the readout processor, so all three
 * land in the errors buffer, then fills and shows the panel. Each test drives the panel's actions
 * and checks the grid rows through Shown(). The tests cover locating and reassigning selected
 * rows, deleting only after confirmation, and a re-check on a worker thread that a held row lock
 * keeps busy.
 */
#include "core/db/FirebirdDBHelper.h"
#include "shell/ui/DataGrid.h"
#include "support/CardBuilder.h"
#include "support/MessageCapture.h"
#include "support/QuestionAnswerer.h"
#include "support/ReadoutCompetition.h"
#include "support/ScriptedReadoutWindow.h"
#include "timing/ErrorsBufferThread.h"
#include "timing/ReadoutProcessor.h"
#include "timing/ui/ReadoutBufferPanel.h"

#include <QAction>
#include <QImage>
#include <QItemSelectionModel>
#include <QMenu>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Three readouts of unknown chips wait in the buffer of stage 1, shown in the panel.
class ReadoutBufferPanel : public ::testing::Test
{
protected:
    ReadoutBufferPanel()
    {
        // The category id is kept so tests can add competitors to it after the buffer is filled;
        // course A lists controls 31, 32 and 33 in that order.
        Category = Competition.AddCategory("H21", Competition.AddCourse("A", { "31", "32", "33" }));
        Window.Switches.SilentRead = true;
        for (const int chip : { 1001, 2002, 3003 }) {
            // Every card punches all three course controls, so only its chip number, set on the
            // next line, keeps it out of the results.
            auto card = MakeCard(2, { { 31, 36300 }, { 32, 36600 }, { 33, 36900 } }, 37200);
            card->CardNumber = QString::number(chip);
            Processor.ProcessSICardReadout(*card, itReadout, nullptr, -1);
        }
        Panel.resize(320, 400);
        Panel.FillSIBufferGrid();
        Panel.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Panel));
    }

    // Builds one "card reason" string per row in the filter's row order, so each comparison also
    // checks the order of the rows.
    QStringList Shown() const
    {
        QStringList rows;
        const TGridRowModel& model = Panel.Grid->Rows();
        for (const int row : Panel.Grid->Filter().Rows())
            rows << model.ShownText(row, model.ColumnOfField("CardNumber")) + " "
                    + model.ShownText(row, model.ColumnOfField("Reason"));
        return rows;
    }
    void SelectRows(const std::vector<int>& aRows)
    {
        QItemSelectionModel* selection = Panel.Grid->View()->selectionModel();
        // Clearing first makes each call replace the selection rather than add to it, and each
        // index selects its whole row.
        selection->clearSelection();
        const QAbstractItemModel* model = Panel.Grid->View()->model();
        for (const int row : aRows)
            selection->select(model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Members are built in declaration order, so Processor and Panel, each taking the member
    // declared before it, must stay below it.
    TReadoutCompetition Competition;
    TScriptedReadoutWindow Window;
    TReadoutProcessor Processor { Window };
    TReadoutBufferPanel Panel { Processor };
    int Category = 0;
};

} // namespace

TEST_F(ReadoutBufferPanel, ShowsTheStagesReadoutsAndReassignsTheSelected)
{
    EXPECT_EQ(Shown(),
        (QStringList { "1001 Unknown chip number", "2002 Unknown chip number", "3003 Unknown chip number" }));
    EXPECT_FALSE(Panel.Grid->IsColumnVisible(Panel.Grid->Rows().ColumnOfField("ID")));
    EXPECT_FALSE(Panel.ProgressBar->isVisible());
    // Compares a pixel in the upper part of the panel with one at its bottom edge and expects the
    // two to be painted differently.
    const QImage picture = Panel.grab().toImage();
    EXPECT_NE(
        picture.pixel(picture.width() / 2, 60), picture.pixel(picture.width() / 2, picture.height() - 5));
    QStringList menu;
    for (const QAction* action : Panel.ContextMenu->actions())
        menu << action->text();
    EXPECT_EQ(menu, (QStringList { "Locate competitor", "Reassign selected readout(s)" }));

    // Competitors for 1001 and 3003 exist only from here on, so reassigning can place those two
    // readouts while 2002 stays unknown.
    const int a = Competition.AddCompetitor("A", Category, 1001, 0);
    const int c = Competition.AddCompetitor("C", Category, 3003, 0);
    SelectRows({ 0, 1, 2 });
    EXPECT_EQ(Panel.SelectedBufferIDs().size(), 3u);
    int located = 0;
    Panel.LocateChip = [&](int aChip) { located = aChip; };
    Panel.LocateAction->trigger();
    // With all three rows selected, locating reports the chip of the first row.
    EXPECT_EQ(located, 1001);

    Panel.ReassignAction->trigger();
    EXPECT_EQ(Shown(), QStringList { "2002 Unknown chip number" });
    EXPECT_EQ(Competition.Competitor(a, "FinishType1"), Variant(1));
    EXPECT_EQ(Competition.Competitor(c, "FinishType1"), Variant(1));
    // The readout that could not be reassigned stays in the buffer and is reported on the status
    // line.
    EXPECT_EQ(
        Window.StatusTexts.last(), "Can not use one or more items from buffer. Please fix all errors first.");
}

TEST_F(ReadoutBufferPanel, DeletesOnlyAfterYesAndKeepsTheStoredReadouts)
{
    TQuestionAnswerer answers;
    // Answers are used in order: the declined first delete leaves three rows, and the accepted
    // second one removes the selected row, chip 2002.
    answers.Answers = { TModalResult::mrNo, TModalResult::mrYes };
    SelectRows({ 1 });
    Panel.DeleteAction->trigger();
    EXPECT_EQ(Shown().size(), 3);
    Panel.DeleteAction->trigger();
    EXPECT_EQ(Shown(), (QStringList { "1001 Unknown chip number", "3003 Unknown chip number" }));
    EXPECT_EQ(
        answers.Questions, QStringList(2, "Do you really want to delete selected items from errors buffer?"));
    // Deleting from the buffer removes no stored readouts.
    EXPECT_EQ(Competition.Count("qrvSICardReadout"), 3);
}

TEST_F(ReadoutBufferPanel, RecheckOnAThreadWhileTheWindowMayNotClose)
{
    TMessageCapture messages;
    // The flag is cleared so that IsErrorsBufferThreadRunning below reflects only this re-check.
    ClearErrorsBufferThreadRunning();
    // The competitor without a start time changes the reason for 2002 rather than letting its
    // readout leave the buffer.
    Competition.AddCompetitor("A", Category, 2002, Variant::Null()); // now a start time is missing
    // A transaction of ours holds the first row, so the re-check waits for us there.
    const auto holder = CompetitionDatabase->GetFirebirdQueryObject(nullptr, false, true);
    holder->SetSQL("update qrvSIReadoutBuffer set ProblemType = ProblemType where ID = "
                   "(select min(ID) from qrvSIReadoutBuffer)");
    // The update changes no data; the row lock it takes lasts until the rollback below, which is
    // what lets the thread finish.
    holder->ExecSQL();
    Panel.ReevaluateAction->trigger();
    EXPECT_FALSE(Panel.ReevaluateAction->isEnabled());
    EXPECT_TRUE(IsErrorsBufferThreadRunning());
    EXPECT_FALSE(Panel.CanClose());
    EXPECT_EQ(messages.Errors,
        QStringList {
            "Thread which evaluates chip errors is still running. Please wait until it is finished." });
    // The GUI thread is not held up meanwhile.
    QTest::qWait(100);
    EXPECT_FALSE(Panel.ReevaluateAction->isEnabled());
    holder->Transaction()->Rollback();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Panel.ReevaluateAction->isEnabled(); }, 20000));
    EXPECT_TRUE(Panel.CanClose());
    EXPECT_EQ(Shown(),
        (QStringList { "1001 Unknown chip number", "2002 No start time", "3003 Unknown chip number" }));
    EXPECT_EQ(Panel.ProgressBar->value(), 100);
    EXPECT_FALSE(Panel.ProgressBar->isVisible());
    // A width of 40 is widened to 280, while a width of 150 is kept as it is.
    EXPECT_EQ(TReadoutBufferPanel::WidthWhenShown(40), 280);
    EXPECT_EQ(TReadoutBufferPanel::WidthWhenShown(150), 150);
}
