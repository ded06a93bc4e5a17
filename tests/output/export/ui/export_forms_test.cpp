// The export windows offscreen on the shared three-stage competition: the fixed export, the hidden
// "New export" command end to end, and the selection dialog.
#include "core/base/Globals.h"
#include "output/export/ExportDefinitions.h"
#include "output/export/ExportTestData.h"
#include "output/export/ui/DataExportForm.h"
#include "output/export/ui/ExportCommands.h"
#include "output/export/ui/ExportDataForm.h"
#include "output/export/ui/NewExportDataColumnForm.h"
#include "output/pages/SelectLabels.h"
#include "output/pages/ui/SelectLabelsForm.h"
#include "shell/MainCommands.h"
#include "support/ChildWindowSteps.h"
#include "support/MainFormFixture.h"
#include "support/MessageCapture.h"
#include "support/ModalDialogs.h"
#include "support/QuestionAnswerer.h"
#include "support/TempCompetitionDatabase.h"
#include "support/TempUserDataFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Grabs the widget into an image and samples every fourth pixel in each direction, counting those
// that differ from the top-left corner pixel. More than 50 differing samples counts as painted
// content. For example, a 200×100 grab gives 50×25 = 1250 samples, and a uniform background gives
// 0. A null image, such as one from a grab of a zero-sized widget, returns false.
bool IsNotBlank(QWidget& aWidget)
{
    const QImage picture = aWidget.grab().toImage();
    if (picture.isNull())
        return false;
    int differing = 0;
    const QRgb corner = picture.pixel(0, 0);
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4)
            differing += picture.pixel(x, y) != corner;
    return differing > 50;
}

// Renders each row of the columns grid's model as "text | quoted" or "text | plain". The text
// comes from column 0, and the quote flag from column 1's check state. This lets a test compare
// column order and quoting as plain strings, for example "Competitor->Last name | quoted". An
// empty model gives an empty list.
QStringList Rows(const TDataExportForm& aForm)
{
    QStringList rows;
    const QAbstractItemModel& model = *aForm.ColumnsGrid()->model();
    for (int row = 0; row < model.rowCount(); ++row)
        rows << model.index(row, 0).data().toString() + QStringLiteral(" | ")
                + (model.index(row, 1).data(Qt::CheckStateRole).toInt() == Qt::Checked ? "quoted" : "plain");
    return rows;
}

// Holds a temporary user-data folder, a temporary competition database, a capture of error
// messages and an answerer that feeds queued inputs and answers to questions, all for the life of
// each test. The tests either build the windows directly or run the commands with a null parent.
class ExportForms : public ::testing::Test
{
protected:
    // Fills the database before each test, so the stage spin box and the golden export both see
    // the three-stage competition.
    void SetUp() override { FillExportCompetition(db); }

    // Builds a path under the temporary folder without touching the disk. A path such as
    // "missing/stage2.csv" therefore names a folder that does not exist.
    QString Home(const QString& aPath) const { return home.Path() + QLatin1Char('/') + aPath; }

    TempUserDataFolder home;
    TempCompetitionDatabase db;
    TMessageCapture messages;
    TQuestionAnswerer answers;
};

// The main window without a competition. The "Export data" command runs the fixed export's
// window; a test of the window itself runs the command even where its menu item is disabled.
class ExportWindowsWithoutCompetition : public MainFormFixture
{
protected:
    // The ExportData factory is registered on the setup before the setup is moved into Start. The
    // factory calls ExportDataCommand with the main widget and returns an empty outcome, so
    // RunModalCommand reaches the fixed export window even while its menu item is disabled.
    void SetUp() override
    {
        MainFormFixture::SetUp();
        TMainFormSetup setup;
        setup.Factories.RegisterModalCommand(ModalCommand::ExportData, [](TMainWindowServices& aServices) {
            ExportDataCommand(aServices.MainWidget());
            return TModalOutcome {};
        });
        Start(std::move(setup));
    }
};

// Rejects, and names, any other modal dialog that shows while it lives (a stage or file question
// asked in vain).
class TNoFurtherDialog
{
public:
    // A 20 ms timer checks the active modal widget. Any QDialog other than aOwn is recorded by
    // class name and rejected, so a stray question cannot block the test inside the editor's modal
    // loop. A modal widget that is not a QDialog is ignored, because qobject_cast returns null for
    // it. The lambda holds aOwn by reference, so aOwn must outlive the guard. The timer is a
    // member and stops when the guard is destroyed.
    explicit TNoFurtherDialog(QWidget& aOwn)
    {
        QObject::connect(&fTimer, &QTimer::timeout, [this, &aOwn] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog && dialog != &aOwn) {
                Shown << QString::fromLatin1(dialog->metaObject()->className());
                dialog->reject();
            }
        });
        fTimer.start(20);
    }
    // Class names of the rejected dialogs, in the order they appeared.
    QStringList Shown;

private:
    QTimer fTimer;
};

// With no competition open the fixed export's Export and the definition editor's Export each say
// so, ask nothing more and make no file; both windows close by Close and by their frame.
TEST_F(ExportWindowsWithoutCompetition, BothExportsSayNoCompetitionIsOpenAndMakeNoFile)
{
    // The same file name serves both rounds, and only at the end is it checked that no file was
    // ever written.
    const QString fileName = DataFolder() + QStringLiteral("/export.csv");
    // Round false closes each window by its Close button, and round true closes it with close() as
    // the frame would. Both must end the modal loop.
    for (const bool byFrame : { false, true }) {
        SCOPED_TRACE(byFrame ? "closed by its frame" : "closed by Close");
        bool done = false;
        // The callback runs inside the modal loop that RunModalCommand starts. The done flag shows
        // afterwards that the callback really ran.
        WhenShown<TExportDataForm>(
            [&](TExportDataForm& aForm) {
                EXPECT_TRUE(aForm.ExportButton()->isVisible());
                EXPECT_EQ(aForm.ExportButton()->window(), &aForm);
                aForm.FileNameEdit()->setText(fileName);
                QTest::mouseClick(aForm.ExportButton(), Qt::LeftButton);
                EXPECT_EQ(aForm.StatusLabel()->text(), "Error has occured: No competition is open.");
                EXPECT_EQ(aForm.StatusLabel()->palette().color(QPalette::WindowText), QColor(Qt::red));
                EXPECT_TRUE(aForm.isVisible());
                if (byFrame)
                    aForm.close();
                else
                    aForm.CloseButton()->click();
            },
            &done);
        // Returns only after the window has closed. No modal widget may remain afterwards, under
        // either way of closing.
        fForm->RunModalCommand(ModalCommand::ExportData);
        EXPECT_TRUE(done);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

        // The definition editor's Export asks for neither stage nor file.
        fMessages.Errors.clear();
        QStringList further;
        // The selection dialog answers New, so the definition editor opens next with an empty
        // definition.
        WhenShown<TSelectLabelsForm>([](TSelectLabelsForm& aSelect) { aSelect.NewButton()->click(); });
        WhenShown<TDataExportForm>([&](TDataExportForm& aEditor) {
            EXPECT_TRUE(aEditor.ExportButton()->isVisible());
            EXPECT_EQ(aEditor.ExportButton()->window(), &aEditor);
            {
                // The guard is scoped to the click alone. Shown is copied out while the guard
                // still exists, and its timer stops before the editor is closed, so closing the
                // editor cannot be mistaken for a further dialog.
                const TNoFurtherDialog guard(aEditor);
                aEditor.ExportButton()->click();
                further = guard.Shown;
            }
            EXPECT_TRUE(aEditor.isVisible());
            if (byFrame)
                aEditor.close();
            else
                aEditor.CloseButton()->click();
        });
        // Runs the selection dialog and then the editor, parented to the main window, and returns
        // after both callbacks have run.
        NewExportCommand(fForm.get());
        EXPECT_EQ(fMessages.Errors, QStringList({ "No competition is open." }));
        EXPECT_TRUE(further.isEmpty()) << further.join(u' ').toStdString();
    }
    // Checked only after both rounds, so neither the fixed export nor the editor created the file
    // in either round.
    EXPECT_FALSE(QFile::exists(fileName));
}

TEST_F(ExportForms, FixedExportOfStageTwoMatchesTheGolden)
{
    // Built directly rather than through the command, so the fixture's open competition is what
    // gets exported.
    TExportDataForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), "Export data");
    // The spin box's maximum follows the competition's three stages. It starts at stage 1, with
    // the additional fields left off.
    EXPECT_EQ(form.StageSpin()->maximum(), 3);
    EXPECT_EQ(form.StageSpin()->value(), 1);
    EXPECT_FALSE(form.AddAdditionalFieldsCheck()->isChecked());
    EXPECT_TRUE(AllVisibleInWindow(form, form.FileNameEdit(), form.StageSpin(),
        form.AddAdditionalFieldsCheck(), form.ExportButton(), form.StatusLabel()));

    const QString fileName = Home(QStringLiteral("stage2.csv"));
    // Typed key by key as a user would, which drives the edit's own input handling. The later path
    // is set with setText.
    QTest::keyClicks(form.FileNameEdit(), fileName);
    form.StageSpin()->setValue(2);
    QTest::mouseClick(form.ExportButton(), Qt::LeftButton);
    // The count of 1 comes from the fixture data: one character has no Windows-1252 form and is
    // replaced. The file is then compared byte for byte with the golden data, replacement
    // included. Success shows in dark green and failure in red.
    EXPECT_EQ(form.StatusLabel()->text(),
        "Data has been exported successfully. 1 characters could not be written in Windows-1252 and were "
        "replaced.");
    EXPECT_EQ(form.StatusLabel()->palette().color(QPalette::WindowText), QColor(Qt::darkGreen));
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), FixedExportStage2Golden1252);
    // After the export the window still paints content, not just a background.
    EXPECT_TRUE(IsNotBlank(form));

    // A folder that does not exist: the error in red, the window stays.
    form.FileNameEdit()->setText(Home(QStringLiteral("missing/stage2.csv")));
    QTest::mouseClick(form.ExportButton(), Qt::LeftButton);
    EXPECT_TRUE(form.StatusLabel()->text().startsWith("Error has occured: "))
        << form.StatusLabel()->text().toStdString();
    EXPECT_EQ(form.StatusLabel()->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(form.isVisible());
}

TEST_F(ExportForms, NewExportThroughItsCommandSavesAndModifyReadsItBack)
{
    // The answerer's only input is the name that Save As asks for. That name then appears in the
    // window title as "Export data - Smoke".
    answers.Inputs = { QStringLiteral("Smoke") };
    // These values are filled inside the callbacks and checked after the command returns. The
    // saved rows are also compared later with what Modify reads back.
    QStringList rowsWhenSaved;
    bool memoFocusedAfterRefusal = false;

    // The selection dialog: a new definition.
    WhenShown<TSelectLabelsForm>([](TSelectLabelsForm& aSelect) {
        EXPECT_EQ(aSelect.windowTitle(), "Select export definition");
        EXPECT_FALSE(aSelect.ModifyButton()->isEnabled());
        EXPECT_TRUE(AllVisibleInWindow(aSelect, aSelect.List(), aSelect.NewButton(), aSelect.ModifyButton()));
        aSelect.NewButton()->click();
    });
    // The fill callback is registered before New is clicked, so it is in place when the modal
    // column dialog shows. The click returns only after that dialog closes.
    const auto addColumn
        = [](TDataExportForm& aEditor, std::function<void(TNewExportDataColumnForm&)> aFill) {
              WhenShown<TNewExportDataColumnForm>(std::move(aFill));
              aEditor.NewButton()->click();
          };
    WhenShown<TDataExportForm>([&](TDataExportForm& aEditor) {
        EXPECT_EQ(aEditor.windowTitle(), "Export data");
        EXPECT_TRUE(AllVisibleInWindow(aEditor, aEditor.NewButton(), aEditor.MoveUpButton(),
            aEditor.FirstLineEdit(), aEditor.SaveAsButton(), aEditor.CloseButton()));
        addColumn(aEditor, [](TNewExportDataColumnForm& aColumn) {
            EXPECT_TRUE(AllVisibleInWindow(aColumn, aColumn.DataRadio(), aColumn.DataTypeCombo(),
                aColumn.QuotesCheck(), aColumn.TextRadio(), aColumn.ExpressionRadio(), aColumn.OkButton()));
            aColumn.DataRadio()->setChecked(true);
            // Selects the item whose data is the enum's integer value, so the test does not depend
            // on the order of items in the combo box.
            aColumn.DataTypeCombo()->setCurrentIndex(
                aColumn.DataTypeCombo()->findData(int(exCompetitorLastName)));
            aColumn.QuotesCheck()->setChecked(true);
            QTest::mouseClick(aColumn.OkButton(), Qt::LeftButton);
        });
        addColumn(aEditor, [](TNewExportDataColumnForm& aColumn) {
            aColumn.TextRadio()->setChecked(true);
            QTest::keyClicks(aColumn.TextEdit(), QStringLiteral("Fixed"));
            QTest::mouseClick(aColumn.OkButton(), Qt::LeftButton);
        });
        // The first expression is refused, because PAGE_NUMBER is not an export name. Its error
        // goes to the message capture, and the dialog stays open for a second try.
        addColumn(aEditor, [&](TNewExportDataColumnForm& aColumn) {
            aColumn.ExpressionRadio()->setChecked(true);
            aColumn.AdvancedExpressionMemo()->setPlainText(QStringLiteral("PAGE_NUMBER"));
            QTest::mouseClick(aColumn.OkButton(), Qt::LeftButton);
            // Refused: the dialog stays, the expression has the focus.
            EXPECT_TRUE(aColumn.isVisible());
            memoFocusedAfterRefusal = aColumn.focusWidget() == aColumn.AdvancedExpressionMemo();
            aColumn.AdvancedExpressionMemo()->setPlainText(QStringLiteral("COMPETITOR_CHIP_NUMBER(STAGE)"));
            aColumn.IsStageExpressionCheck()->setChecked(true);
            QTest::mouseClick(aColumn.OkButton(), Qt::LeftButton);
        });
        // After three additions the focus is on the last row, index 2.
        EXPECT_EQ(aEditor.FocusedRow(), 2);
        // The expression moves up and keeps the focus.
        aEditor.MoveUpButton()->click();
        EXPECT_EQ(aEditor.FocusedRow(), 1);
        QTest::keyClicks(aEditor.FirstLineEdit(), QStringLiteral("Name;Chip;Fixed"));
        aEditor.SaveAsButton()->click();
        EXPECT_EQ(aEditor.windowTitle(), "Export data - Smoke");
        rowsWhenSaved = Rows(aEditor);
        aEditor.CloseButton()->click();
    });
    // A null parent runs the selection dialog and the editor as top-level windows.
    NewExportCommand(nullptr);

    // Exactly one error is expected, the refusal of PAGE_NUMBER. Neither saving nor closing adds
    // another.
    EXPECT_EQ(messages.Errors, QStringList({ "Unknown identifier PAGE_NUMBER" }));
    EXPECT_TRUE(memoFocusedAfterRefusal);
    EXPECT_EQ(rowsWhenSaved,
        QStringList(
            { "Competitor->Last name | quoted", "COMPETITOR_CHIP_NUMBER(STAGE) | plain", "Fixed | plain" }));

    // Modify: the same rows and header come back.
    QStringList rowsRead;
    QString headerRead;
    QString captionRead;
    // The second run must list exactly the one definition that was just saved. The ASSERT leaves
    // only this lambda, and the later comparisons then fail.
    WhenShown<TSelectLabelsForm>([](TSelectLabelsForm& aSelect) {
        ASSERT_EQ(aSelect.List()->count(), 1);
        aSelect.List()->setCurrentRow(0);
        EXPECT_TRUE(aSelect.ModifyButton()->isEnabled());
        aSelect.ModifyButton()->click();
    });
    WhenShown<TDataExportForm>([&](TDataExportForm& aEditor) {
        rowsRead = Rows(aEditor);
        headerRead = aEditor.FirstLineEdit()->text();
        captionRead = aEditor.windowTitle();
        EXPECT_TRUE(IsNotBlank(aEditor));
        aEditor.CloseButton()->click();
    });
    NewExportCommand(nullptr);
    EXPECT_EQ(rowsRead, rowsWhenSaved);
    EXPECT_EQ(headerRead, "Name;Chip;Fixed");
    EXPECT_EQ(captionRead, "Export data - Smoke");
    // Still only the one refusal from the first run: reading the definition back reported nothing.
    EXPECT_EQ(messages.Errors.size(), 1);
}

TEST_F(ExportForms, SelectionDialogForReportsAsksTheKindAndDeletesOnYes)
{
    // CreateDesignFolder returns an empty string when it succeeds. An empty file named Entries is
    // enough for the dialog to list one report.
    ASSERT_TRUE(CreateDesignFolder(sdtReports).isEmpty());
    // The temporary QFile creates the empty file and closes it at the end of the statement.
    QFile(DesignFilePath(sdtReports, QStringLiteral("Entries"))).open(QIODevice::WriteOnly);

    TSelectLabelsForm select(sdtReports);
    select.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&select));
    EXPECT_EQ(select.windowTitle(), "Select report");
    ASSERT_EQ(select.List()->count(), 1);
    EXPECT_FALSE(select.DeleteButton()->isEnabled());

    // New shows the menu; closing it keeps the dialog open.
    select.NewButton()->click();
    // For reports, New opens a menu of report kinds instead of closing the dialog. Closing the
    // menu leaves the dialog open, with no button recorded.
    EXPECT_TRUE(select.NewReportMenu()->isVisible());
    select.NewReportMenu()->close();
    EXPECT_TRUE(select.isVisible());
    EXPECT_EQ(select.ButtonClicked(), TSelectLabelsForm::TButton::None);

    // Delete asks; only Yes deletes.
    select.List()->setCurrentRow(0);
    // The answers are used in order: the first click is answered No and keeps the file, the second
    // is answered Yes and deletes it.
    answers.Answers = { TModalResult::mrNo, TModalResult::mrYes };
    select.DeleteButton()->click();
    EXPECT_EQ(select.List()->count(), 1);
    select.DeleteButton()->click();
    EXPECT_EQ(select.List()->count(), 0);
    // With the list empty, nothing is selected, so Modify is disabled.
    EXPECT_FALSE(select.ModifyButton()->isEnabled());
    EXPECT_EQ(answers.Questions.first(), "Are you sure you want to delete selected file?");

    // Triggering the menu's second action (index 1) records New, stores report kind 1 and accepts
    // the dialog.
    select.NewReportMenu()->actions().at(1)->trigger();
    EXPECT_EQ(select.ButtonClicked(), TSelectLabelsForm::TButton::NewButton);
    EXPECT_EQ(select.ReportType(), 1); // clubs
    EXPECT_EQ(select.result(), QDialog::Accepted);
}

} // namespace
