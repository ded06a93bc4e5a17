/*
 * Drives the batch finish-type window against a small competition with one competitor already
 * read, one not read and one vacant. It checks the vacant filter and the filter built from a file
 * of chip numbers that were read. It also checks the error for a missing file, and that setting a
 * finish type asks first and writes only the focused row.
 */
#include "shell/ui/DataGrid.h"
#include "support/ChildWindowSteps.h"
#include "support/MessageCapture.h"
#include "support/QuestionAnswerer.h"
#include "support/ReadoutCompetition.h"
#include "timing/ui/BatchProcessCompetitorsForm.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

TEST(BatchProcessWindow, SetsTheChosenFinishTypeForTheSelectedRows)
{
    TReadoutCompetition competition;
    const int category = competition.AddCategory("H21", 0);
    const int read = competition.AddCompetitor("Read", category, 1001, 0,
        { { "FinishType1", 1 }, { "CompetitionTime1", 120000 }, { "FinishTime1", 120000 } });
    const int notRead = competition.AddCompetitor("NotRead", category, 1002, 0);
    competition.AddCompetitor("Vacant", category, 1003, 0, { { "IsVacant", 1 } });
    TQuestionAnswerer answers;
    TMessageCapture messages;

    TBatchProcessCompetitorsForm form(1, 1);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.FinishTypeCombo->currentText(), "Normal");
    EXPECT_TRUE(AllVisibleInWindow(
        form, form.FinishTypeCombo, form.ShowVacantsButton, form.SetFinishTypeButton, form.Grid->View()->viewport()));
    // The vacant competitor stays hidden until ShowVacantsButton is toggled on; the second click
    // toggles it off again.
    EXPECT_EQ(form.Grid->ShownRowCount(), 2);
    form.ShowVacantsButton->click();
    EXPECT_EQ(form.Grid->ShownRowCount(), 3);
    form.ShowVacantsButton->click();

    QTemporaryDir folder;
    QFile file(folder.filePath("read.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Chip 1001 is listed as read, so only NotRead, chip 1002, is still shown.
    file.write("1001\r\n");
    file.close();
    form.LoadChipNumbers(file.fileName());
    ASSERT_EQ(form.Grid->ShownRowCount(), 1);
    const int shown = form.Grid->Filter().Rows().front();
    EXPECT_EQ(form.Grid->Rows().FieldValue(shown, "ID"), Variant(notRead));
    // A file that cannot be opened reports one error, and the grid goes back to 2 rows.
    form.LoadChipNumbers(folder.filePath("missing.txt"));
    EXPECT_EQ(messages.Errors.size(), 1);
    EXPECT_EQ(form.Grid->ShownRowCount(), 2);
    form.LoadChipNumbers(file.fileName());

    form.FinishTypeCombo->setCurrentIndex(form.FinishTypeCombo->findData(4));
    form.Grid->FocusRow(shown);
    // The first question gets No, which leaves FinishType1 empty; the second gets Yes, which
    // writes finish type 4.
    answers.Answers = { TModalResult::mrNo, TModalResult::mrYes };
    form.SetFinishTypeButton->click();
    EXPECT_TRUE(competition.Competitor(notRead, "FinishType1").isEmpty());
    form.Grid->FocusRow(shown);
    form.SetFinishTypeButton->click();
    EXPECT_EQ(answers.Questions.size(), 2);
    EXPECT_EQ(answers.Questions[0], "Are you sure you want to set finish type to selected competitors?");
    EXPECT_EQ(competition.Competitor(notRead, "FinishType1"), Variant(4));
    EXPECT_EQ(competition.Competitor(read, "FinishType1"), Variant(1));
    // The only error is still the one from the missing file.
    EXPECT_TRUE(messages.Errors.size() == 1);
}

} // namespace
