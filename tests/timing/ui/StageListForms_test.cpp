/*
 * Covers two per-stage list windows backed by a data grid: the unsynchronized-controls form and
 * the voided-legs form with its new-leg dialog. Helper objects intercept the answers to input
 * prompts and the error messages. Modal dialogs are driven from zero-delay timers, which fire once
 * the dialog's own event loop is running.
 */
#include "shell/ui/DataGrid.h"
#include "support/ChildWindowSteps.h"
#include "support/MessageCapture.h"
#include "support/QuestionAnswerer.h"
#include "support/ReadoutCompetition.h"
#include "timing/StoredReadouts.h"
#include "timing/ui/NewVoidedLeg.h"
#include "timing/ui/UnsyncControlsForm.h"
#include "timing/ui/VoidedLegsForm.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Walks the filter's rows, so it returns only the rows the grid currently shows, in their shown
// order.
QStringList Column(TDataGrid& aGrid, const QString& aField)
{
    QStringList values;
    for (const int row : aGrid.Filter().Rows())
        values << aGrid.Rows().FieldValue(row, aField).toString();
    return values;
}

TEST(UnsyncControlsWindow, AddsListsAndDeletesTheControlsOfAStage)
{
    TReadoutCompetition competition(2);
    // Adds one control to each stage; the form opens on stage 2 of 2 and lists only that stage's
    // code.
    AddUnsyncControl(31, 1);
    AddUnsyncControl(40, 2);
    TQuestionAnswerer answers;
    TMessageCapture messages;
    TUnsyncControlsForm form(2, 2);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(AllVisibleInWindow(form, form.StageSpin, form.AddButton, form.Grid->View()));
    EXPECT_EQ(Column(*form.Grid, "ControlCode"), QStringList { "40" });

    // Typed keys do not change the stage; the arrows do.
    QTest::keyClicks(form.StageSpin, "1");
    EXPECT_EQ(form.Stage(), 2);
    QTest::keyClick(form.StageSpin, Qt::Key_Down);
    EXPECT_EQ(form.Stage(), 1);
    EXPECT_EQ(Column(*form.Grid, "ControlCode"), QStringList { "31" });

    // Two answers are queued. The first, 31, is stored even though stage 1 already has it. The
    // second, x, is rejected with one error, which leaves 3 rows in the table.
    answers.Inputs = { QString("31"), QString("x") };
    form.AddButton->click(); // the same code again is kept
    EXPECT_EQ(Column(*form.Grid, "ControlCode"), (QStringList { "31", "31" }));
    form.AddButton->click();
    EXPECT_EQ(messages.Errors, QStringList { "Invalid value!" });
    EXPECT_EQ(competition.Count("qrvUnsyncControl"), 3);

    form.Grid->FocusRow(0);
    // Delete on the focused row removes one stage-1 row, and stage 2 keeps its single row.
    QTest::keyClick(form.Grid->View(), Qt::Key_Delete);
    EXPECT_EQ(Column(*form.Grid, "ControlCode"), QStringList { "31" });
    EXPECT_EQ(competition.Count("qrvUnsyncControl", "Stage=2"), 1);
}

TEST(VoidedLegsWindow, TheNewLegDialogAcceptsOnlyIntegers)
{
    TReadoutCompetition competition;
    TMessageCapture messages;
    TVoidedLegsForm form(1, 1);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(AllVisibleInWindow(form, form.AddButton, form.DeleteButton, form.Grid->View()));
    EXPECT_EQ(form.Grid->Rows().RowCount(), 0);

    bool stayedOpen = false;
    // Runs once the new-leg dialog is modal. A non-number in the first edit, with the second left
    // empty, gives two errors and keeps the dialog open. Valid codes in both edits then close it
    // and add one row.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TNewVoidedLegForm*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->FromEdit->setText("a");
        dialog->accept(); // both edits are wrong: two messages
        stayedOpen = dialog->isVisible();
        dialog->FromEdit->setText("31");
        dialog->ToEdit->setText("31");
        dialog->accept();
    });
    // Insert in the grid opens the dialog, and the checks below expect the timer's steps to be
    // done when keyClick returns.
    QTest::keyClick(form.Grid->View(), Qt::Key_Insert);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(messages.Errors, (QStringList { "Invalid value!", "Invalid value!" }));
    EXPECT_EQ(Column(*form.Grid, "FromControl"), QStringList { "31" });
    EXPECT_EQ(Column(*form.Grid, "ToControl"), QStringList { "31" });

    // Closing the dialog without accepting adds nothing, so the count stays at 1; the Delete
    // button then removes the focused row.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    form.AddButton->click();
    EXPECT_EQ(competition.Count("qrvVoidedLegs"), 1);
    form.Grid->FocusRow(0);
    form.DeleteButton->click();
    EXPECT_EQ(competition.Count("qrvVoidedLegs"), 0);
}

} // namespace
