// The design-file selection dialog on a temporary per-user folder, and the labels and custom-reports
// commands that use it, on the real main window with stand-in designers.
#include "output/design/ui/DesignCommands.h"
#include "output/labels/LabelDesignFile.h"
#include "output/labels/Labels.h"
#include "output/labels/ui/DefineLabelsPaperForm.h"
#include "output/pages/SelectLabels.h"
#include "output/pages/ui/SelectLabelsForm.h"
#include "output/reports/ReportDesignFile.h"
#include "output/reports/UserDefinedReport.h"
#include "shell/MainCommands.h"
#include "shell/ui/PlaceholderForm.h"
#include "support/ChildWindowSteps.h"
#include "support/MainFormFixture.h"
#include "support/ModalDialogs.h"
#include "support/QuestionAnswerer.h"
#include "support/TempUserDataFolder.h"
#include "support/WidgetChecks.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

// Writes one byte so the name exists as a regular, non-empty file. An ASSERT failing inside this
// void helper leaves only the helper, so the calling test goes on past it.
void Touch(const QString& aPath)
{
    QFile file(aPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// Collects the item texts in list order, so comparing against a QStringList also checks the order,
// for example "Bibs" before "Diplomas".
QStringList Listed(const TSelectLabelsForm& aForm)
{
    QStringList names;
    for (int i = 0; i < aForm.List()->count(); ++i)
        names.append(aForm.List()->item(i)->text());
    return names;
}

} // namespace

TEST(SelectLabelsForm, ListsOnlyRegularVisibleFilesAndDeletesOnlyThose)
{
    TempUserDataFolder userData;
    TQuestionAnswerer answers;
    TMessageCapture messages;

    // A missing folder and an empty one: an empty list, Modify and Delete off.
    for (int pass = 0; pass < 2; ++pass) {
        // The first pass sees a design folder that does not exist yet. The CreateDesignFolder call
        // at the end of that pass makes it, so the second pass sees the same dialog on an
        // existing, empty folder.
        TSelectLabelsForm select(sdtLabels);
        select.show();
        EXPECT_EQ(select.windowTitle(), QStringLiteral("Select labels"));
        EXPECT_TRUE(AllVisibleInWindow(select, select.List(), select.NewButton(), select.ModifyButton(),
            select.DeleteButton(), select.CloseButton()));
        EXPECT_EQ(select.List()->count(), 0);
        EXPECT_FALSE(select.ModifyButton()->isEnabled());
        EXPECT_FALSE(select.DeleteButton()->isEnabled());
        // Modify with nothing selected does nothing.
        select.ModifyButton()->click();
        EXPECT_TRUE(select.isVisible());
        // With no row selected, Modify neither closes the dialog nor records a button, so
        // ButtonClicked keeps its starting None.
        EXPECT_EQ(select.ButtonClicked(), TSelectLabelsForm::TButton::None);
        ASSERT_TRUE(CreateDesignFolder(sdtLabels).isEmpty());
    }

    const QString folder = DesignFolderPath(sdtLabels);
    // Sets up one entry of each kind: two regular visible files, a hidden file, a subfolder, and a
    // symbolic link to a file outside the design folder. Only the two regular visible files should
    // reach the list.
    Touch(folder + QStringLiteral("/Bibs"));
    Touch(folder + QStringLiteral("/Diplomas"));
    Touch(folder + QStringLiteral("/.hidden"));
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Sub")));
    QTemporaryDir outside;
    Touch(outside.filePath(QStringLiteral("precious")));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("precious")), folder + QStringLiteral("/Link")));

    TSelectLabelsForm select(sdtLabels);
    select.show();
    EXPECT_EQ(Listed(select), QStringList({ "Bibs", "Diplomas" }));
    // Row 1 is "Diplomas", since the list holds "Bibs" then "Diplomas". Any selected row enables
    // both Modify and Delete.
    select.List()->setCurrentRow(1);
    EXPECT_TRUE(select.ModifyButton()->isEnabled());
    EXPECT_TRUE(select.DeleteButton()->isEnabled());

    // Delete asks; No keeps the file, Yes removes it and refills the list.
    answers.Answers = { TModalResult::mrNo, TModalResult::mrYes };
    // The answerer hands out its answers in order: this click gets mrNo and the file stays, the
    // next click gets mrYes.
    select.DeleteButton()->click();
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Diplomas")));
    select.DeleteButton()->click();
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/Diplomas")));
    EXPECT_EQ(Listed(select), QStringList { "Bibs" });
    // After the refill "Bibs" is listed but no row is selected, so Delete is off again.
    EXPECT_FALSE(select.DeleteButton()->isEnabled());
    EXPECT_TRUE(messages.Errors.isEmpty());

    // Nothing that is not listed is deleted: not the link (nor what it leads to), the folder or a
    // hidden file; a file already gone counts as deleted.
    for (const char* name : { "Link", "Sub", ".hidden", "../Labels/Bibs" })
        EXPECT_FALSE(DeleteDesignFile(sdtLabels, QString::fromLatin1(name))) << name;
    // The loop above must refuse the link's name without touching its target. It must also refuse
    // a name with a parent-folder step, even one that leads back into the same folder.
    EXPECT_TRUE(QFile::exists(outside.filePath(QStringLiteral("precious"))));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Link")).isSymLink());
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/.hidden")));
    // A plain name with no file behind it returns true, as an already deleted file counts as
    // deleted.
    EXPECT_TRUE(DeleteDesignFile(sdtLabels, QStringLiteral("Gone")));

    // Modify closes with the chosen name.
    select.List()->setCurrentRow(0);
    select.ModifyButton()->click();
    // With a row selected, Modify accepts the dialog and records which button closed it, so the
    // caller can read the chosen name.
    EXPECT_EQ(select.result(), QDialog::Accepted);
    EXPECT_EQ(select.ButtonClicked(), TSelectLabelsForm::TButton::ModifyButton);
    EXPECT_EQ(select.SelectedFileName(), QStringLiteral("Bibs"));
}

// The size is stored apart from the kind of design. A size set on an export-definitions dialog
// shows up on a reports dialog built later, before that dialog is even shown.
TEST(SelectLabelsForm, KeepsItsSizeBetweenShowings)
{
    TempUserDataFolder userData;
    {
        TSelectLabelsForm select(sdtExportDefinitions);
        select.show();
        select.resize(533, 377);
        // Closing through the Close button records no button, the same as cancelling.
        select.CloseButton()->click();
        EXPECT_EQ(select.ButtonClicked(), TSelectLabelsForm::TButton::None);
    }
    TSelectLabelsForm again(sdtReports);
    EXPECT_EQ(again.size(), QSize(533, 377));
    // The kept size does not lift the dialog's own minimum width.
    EXPECT_GE(again.minimumWidth(), 380);
}

namespace {

// Stand-ins for the designers: they keep what the commands hand them.
class TLabelDesignerStandIn : public QWidget, public TLabelDesignReceiver
{
public:
    // Takes ownership of what the command hands over, so a test can read Rows, Columns or FileName
    // after the command returns.
    void SetLabelDesign(std::unique_ptr<TLabelDesign> aDesign) override { Design = std::move(aDesign); }
    std::unique_ptr<TLabelDesign> Design;
};

class TReportDesignerStandIn : public QWidget, public TUserDefinedReportReceiver
{
public:
    void SetReport(std::unique_ptr<TUserDefinedReport> aReport) override { Report = std::move(aReport); }
    std::unique_ptr<TUserDefinedReport> Report;
};

class DesignCommands : public MainFormFixture
{
protected:
    TMainForm& StartWithDesigners()
    {
        TMainFormSetup setup;
        setup.Factories.RegisterChildForm(
            ChildFormKey::DesignLabel, [](TMainWindowServices&) { return new TLabelDesignerStandIn; });
        setup.Factories.RegisterChildForm(ChildFormKey::DesignUserDefinedReport,
            [](TMainWindowServices&) { return new TReportDesignerStandIn; });
        return Start(std::move(setup));
    }

    // Queues a handler for the next selection dialog shown. It selects the exact name and clicks
    // Modify, which closes the dialog with that file chosen. The ASSERT inside the lambda leaves
    // only the lambda if the name is missing or doubled.
    static void Choose(const char* aName)
    {
        WhenShown<TSelectLabelsForm>([name = QString::fromLatin1(aName)](TSelectLabelsForm& aSelect) {
            const auto found = aSelect.List()->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << name.toStdString();
            aSelect.List()->setCurrentItem(found.first());
            aSelect.ModifyButton()->click();
        });
    }

    // Closing the sub-windows removes the designer without a known moment of destruction. The
    // QPointer turns null once the widget is destroyed, so waiting up to 2000 ms for that lets the
    // next command find no designer open.
    void CloseDesigner(int aKey)
    {
        QPointer<QWidget> designer = fForm->ChildForm(aKey);
        ASSERT_TRUE(designer);
        fForm->ChildArea()->closeAllSubWindows();
        EXPECT_TRUE(QTest::qWaitFor([&] { return designer.isNull(); }, 2000));
    }
};

} // namespace

TEST_F(DesignCommands, NewLabelsGoThroughThePaperDialogToTheDesigner)
{
    TMainForm& form = StartWithDesigners();

    // Cancelling the paper dialog opens nothing.
    WhenShown<TSelectLabelsForm>([](TSelectLabelsForm& aSelect) { aSelect.NewButton()->click(); });
    WhenShown<TDefineLabelsPaperForm>(
        [](TDefineLabelsPaperForm& aPaper) { Child<QPushButton>(aPaper, "CancelButton")->click(); });
    // With the paper dialog cancelled, the command reports false and no designer key is filled.
    EXPECT_FALSE(LabelsCommand(form));
    EXPECT_EQ(form.ChildForm(ChildFormKey::DesignLabel), nullptr);

    WhenShown<TSelectLabelsForm>([](TSelectLabelsForm& aSelect) { aSelect.NewButton()->click(); });
    WhenShown<TDefineLabelsPaperForm>([](TDefineLabelsPaperForm& aPaper) {
        EXPECT_EQ(aPaper.OpenType, TDefineLabelsPaperForm::otNewDesign);
        EXPECT_TRUE(VisibleInWindow(Child<QPushButton>(aPaper, "OKButton"), aPaper));
        aPaper.LabelDesign->Rows = 7;
        Child<QPushButton>(aPaper, "OKButton")->click();
    });
    EXPECT_TRUE(LabelsCommand(form));
    auto* designer = dynamic_cast<TLabelDesignerStandIn*>(form.ChildForm(ChildFormKey::DesignLabel));
    ASSERT_NE(designer, nullptr);
    ASSERT_TRUE(designer->Design);
    EXPECT_EQ(designer->Design->Rows, 7);
    EXPECT_TRUE(designer->Design->FileName.isEmpty());

    // While a designer is open no second one is opened and the new design is not used.
    WhenShown<TSelectLabelsForm>([](TSelectLabelsForm& aSelect) { aSelect.NewButton()->click(); });
    WhenShown<TDefineLabelsPaperForm>(
        [](TDefineLabelsPaperForm& aPaper) { Child<QPushButton>(aPaper, "OKButton")->click(); });
    // A second command with a designer already open returns false. The open designer stays the
    // same widget and keeps its 7 rows, so the newly defined design is dropped.
    EXPECT_FALSE(LabelsCommand(form));
    EXPECT_EQ(form.ChildForm(ChildFormKey::DesignLabel), designer);
    EXPECT_EQ(designer->Design->Rows, 7);
    EXPECT_TRUE(fMessages.Errors.isEmpty());
}

TEST_F(DesignCommands, ModifyReadsTheChosenDesign)
{
    TMainForm& form = StartWithDesigners();
    TLabelDesign bibs;
    bibs.Columns = 4;
    ASSERT_TRUE(SaveLabelDesign(bibs, QStringLiteral("Bibs")));
    // A one-byte file that is not a label design, so reading it fails.
    Touch(DesignFilePath(sdtLabels, QStringLiteral("Damaged")));

    // A file that cannot be read: its message, no designer.
    Choose("Damaged");
    EXPECT_FALSE(LabelsCommand(form));
    // A failed read shows this message and opens no designer.
    EXPECT_EQ(fMessages.Errors, QStringList { "Error occured while loading labels file." });
    EXPECT_EQ(form.ChildForm(ChildFormKey::DesignLabel), nullptr);

    Choose("Bibs");
    EXPECT_TRUE(LabelsCommand(form));
    auto* designer = dynamic_cast<TLabelDesignerStandIn*>(form.ChildForm(ChildFormKey::DesignLabel));
    ASSERT_TRUE(designer && designer->Design);
    EXPECT_EQ(designer->Design->Columns, 4);
    // The file name given to the designer is the bare design name, without a folder or extension.
    EXPECT_EQ(designer->Design->FileName, QStringLiteral("Bibs"));

    // Closing the selection dialog does nothing.
    CloseDesigner(ChildFormKey::DesignLabel);
    // Needs the designer from the step before gone; otherwise the null check below would not show
    // that Close opened nothing.
    WhenShown<TSelectLabelsForm>([](TSelectLabelsForm& aSelect) { aSelect.CloseButton()->click(); });
    EXPECT_FALSE(LabelsCommand(form));
    EXPECT_EQ(form.ChildForm(ChildFormKey::DesignLabel), nullptr);
}

TEST_F(DesignCommands, CustomReportsNewTakesTheChosenKindAndModifyReadsTheFile)
{
    TMainForm& form = StartWithDesigners();
    // The pop-up dismissed leaves the dialog open; a choice closes it.
    WhenShown<TSelectLabelsForm>([](TSelectLabelsForm& aSelect) {
        aSelect.NewButton()->click();
        // Dismissing the kind menu keeps the selection dialog open, so New can be clicked again.
        aSelect.NewReportMenu()->close();
        EXPECT_TRUE(aSelect.isVisible());
        aSelect.NewButton()->click();
        // The second menu entry is the one expected to give a udrtClubs report to the designer.
        aSelect.NewReportMenu()->actions().at(1)->trigger();
    });
    EXPECT_TRUE(CustomReportsCommand(form));
    auto* designer
        = dynamic_cast<TReportDesignerStandIn*>(form.ChildForm(ChildFormKey::DesignUserDefinedReport));
    ASSERT_TRUE(designer && designer->Report);
    EXPECT_EQ(designer->Report->ReportType, udrtClubs);
    // Closed first, so the Modify path below opens a fresh designer.
    CloseDesigner(ChildFormKey::DesignUserDefinedReport);

    TUserDefinedReport entries;
    // A paper width that a default report would not have, used to show that the file, not a
    // default, reached the designer.
    entries.PaperWidth = 14800;
    ASSERT_TRUE(SaveUserDefinedReport(entries, QStringLiteral("Entries")));
    Choose("Entries");
    EXPECT_TRUE(CustomReportsCommand(form));
    designer = dynamic_cast<TReportDesignerStandIn*>(form.ChildForm(ChildFormKey::DesignUserDefinedReport));
    ASSERT_TRUE(designer && designer->Report);
    EXPECT_EQ(designer->Report->PaperWidth, 14800);
    EXPECT_EQ(designer->Report->FileName, QStringLiteral("Entries"));
    EXPECT_TRUE(fMessages.Errors.isEmpty());
}

TEST_F(DesignCommands, WithoutADesignerThePlaceholderOpens)
{
    // Start() without a setup registers no designer factory. The label command still succeeds, but
    // it opens a placeholder that names the designer class it lacks.
    TMainForm& form = Start();
    TLabelDesign bibs;
    ASSERT_TRUE(SaveLabelDesign(bibs, QStringLiteral("Bibs")));
    Choose("Bibs");
    EXPECT_TRUE(LabelsCommand(form));
    auto* placeholder = dynamic_cast<TPlaceholderForm*>(form.ChildForm(ChildFormKey::DesignLabel));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->MissingClassName(), QStringLiteral("TDesignLabelForm"));
}
