// The report designer in the real main window offscreen, on a temporary per-user folder: opened by
// the custom-reports command on a saved report, boxes and a band bottom dragged with the mouse,
// saving, the double click, zooming far out, closing with unsaved edits, a settings change that
// removes the selected band, no printer, and the picture it draws.
#include "output/design/ui/AddBoxToUserDefinedReportForm.h"
#include "output/design/ui/CustomPaintControl.h"
#include "output/design/ui/DesignCommands.h"
#include "output/design/ui/DesignUserDefinedReport.h"
#include "output/design/ui/GraphicRulerWidget.h"
#include "output/design/ui/UserDefinedReportSettingsForm.h"
#include "output/pages/SelectLabels.h"
#include "output/pages/ui/SelectLabelsForm.h"
#include "output/reports/ReportDesignFile.h"
#include "output/reports/ui/ReportPreviewForm.h"
#include "shell/MainCommands.h"
#include "support/ChildWindowSteps.h"
#include "support/DialogControls.h"
#include "support/LogCapture.h"
#include "support/MainFormFixture.h"
#include "support/ModalDialogs.h"
#include "support/QuestionAnswerer.h"
#include "support/RibbonColoursCheck.h"
#include "support/WidgetChecks.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <stdexcept>

namespace {

// Adds a box to the band through AddBox and sets its type, position and size in model units. The
// font name is set to a fixed family so the box does not rely on a default font. The reference is
// returned so a caller can set Text in the same expression, as SampleReport does.
TReportBox& AddBox(
    TReportBand& aBand, TUserDefinedReportBoxType aType, int aLeft, int aTop, int aWidth, int aHeight)
{
    TReportBox& box = aBand.AddBox();
    box.BoxType = aType;
    box.Left = aLeft;
    box.Top = aTop;
    box.Width = aWidth;
    box.Height = aHeight;
    box.Font.Name = QStringLiteral("DejaVu Sans");
    return box;
}

// A competitors report grouped by clubs with a box in each of its three bands.
std::unique_ptr<TUserDefinedReport> SampleReport()
{
    // The tests check their edits against these numbers. The header box starts at Left 1000, which
    // the double-click test expects to stay unchanged. The data box sits at (2000, 200) and spans
    // 3000 units. The footer band keeps its default height.
    auto report = std::make_unique<TUserDefinedReport>();
    report->GroupBy = udgbClubs;
    TReportBand& header = report->AddBand(udrbGroupHeader);
    header.Height = 1500;
    AddBox(header, udrbtText, 1000, 200, 4000, 600).Text = QStringLiteral("HHHH");
    TReportBand& data = report->AddBand(udrbData);
    data.Height = 1500;
    AddBox(data, udrbtSimpleExpression, 2000, 200, 3000, 600);
    TReportBand& footer = report->AddBand(udrbGroupFooter);
    AddBox(footer, udrbtText, 500, 100, 3000, 500).Text = QStringLiteral("Total");
    return report;
}

// Writes the whole report into an in-memory buffer, so two reports can be compared byte for byte
// instead of field by field.
QByteArray ReportBytes(const TUserDefinedReport& aReport)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteUserDefinedReport(aReport, buffer);
    return bytes;
}

// Reads the saved design from the reports folder. When the file cannot be opened the result is an
// empty array, which differs from any serialised report.
QByteArray FileBytes(const QString& aName)
{
    QFile file(DesignFilePath(sdtReports, aName));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Clamps the rectangle to the image before scanning and returns at the first pixel darker than
// grey 80. For example, QRect(-5, -5, 10, 10) is scanned only over x and y 0..4. A rectangle
// wholly outside the image gives false.
bool DarkIn(const QImage& aImage, const QRect& aRect)
{
    for (int y = std::max(0, aRect.top()); y <= std::min(aImage.height() - 1, aRect.bottom()); ++y)
        for (int x = std::max(0, aRect.left()); x <= std::min(aImage.width() - 1, aRect.right()); ++x)
            if (qGray(aImage.pixel(x, y)) < 80)
                return true;
    return false;
}

// Each test starts the main window with the design form registered and a report saved under the
// name "Clubs".
class DesignReportTest : public MainFormFixture
{
protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        StartWithSampleReport();
    }

    // The factory must be registered before Start, because the custom-reports command creates the
    // designer through it. The report is saved afterwards so that the selection list offers
    // "Clubs". The competition fixture calls this after it has created its database.
    void StartWithSampleReport()
    {
        TMainFormSetup setup;
        setup.Factories.RegisterChildForm(
            ChildFormKey::DesignUserDefinedReport, &CreateDesignUserDefinedReportForm);
        Start(std::move(setup));
        ASSERT_TRUE(SaveUserDefinedReport(*SampleReport(), QStringLiteral("Clubs")));
    }

    // Through the custom-reports command: Modify on the design.
    TDesignUserDefinedReportForm* Open(const QString& aName = QStringLiteral("Clubs"))
    {
        // The handler is registered before the command runs because the selection dialog is modal:
        // the command does not return until the dialog closes.
        WhenShown<TSelectLabelsForm>([aName](TSelectLabelsForm& aSelect) {
            const auto found = aSelect.List()->findItems(aName, Qt::MatchExactly);
            // The design name must appear exactly once in the list. Otherwise the assertion leaves
            // the lambda and Modify is never clicked.
            ASSERT_EQ(found.size(), 1);
            aSelect.List()->setCurrentItem(found.first());
            EXPECT_TRUE(AllVisibleInWindow(aSelect, aSelect.List(), aSelect.ModifyButton()));
            aSelect.ModifyButton()->click();
        });
        // A failed command gives nullptr, and each test asserts on it.
        if (!CustomReportsCommand(*fForm))
            return nullptr;
        // The form is looked up by key in the main window. qobject_cast yields null when no such
        // child exists.
        auto* form = qobject_cast<TDesignUserDefinedReportForm*>(
            fForm->ChildForm(ChildFormKey::DesignUserDefinedReport));
        if (form) {
            // The fixed sizes give the child frame room for every control checked below.
            // processEvents lets the resize take effect before the visibility check.
            fForm->resize(1200, 900);
            ChildFrame(form)->resize(1000, 700);
            QApplication::processEvents();
            EXPECT_TRUE(AllVisibleInChildFrame(form->Ribbon(), form->ReportPaper(), form->HorizontalRuler(),
                form->VerticalRuler(), form->HorizontalScrollBar(), form->VerticalScrollBar()));
        }
        return form;
    }

    static TReportBox& Box(TDesignUserDefinedReportForm& aForm, TUserDefinedReportBand aBand)
    {
        // Returns the first box of the band. at() throws std::out_of_range if the band has no
        // boxes.
        return *aForm.Report().Band(aBand)->ListOfBoxes.at(0);
    }

    // The pixel of a point of a box, model units from its top-left corner (the centre by default).
    static QPoint InBox(TDesignUserDefinedReportForm& aForm, const TReportBox& aBox, int aX = -1, int aY = -1)
    {
        // GetBoxRect places the box on the page in model units, so the offset is added to its page
        // position before converting to pixels. Passing aX = aBox.Width gives a point on the right
        // edge, which is where the resize handle is.
        const TReportRect r = aForm.Editor().GetBoxRect(aBox);
        return aForm.Editor().ModelToPixel(
            { r.Left + (aX < 0 ? aBox.Width / 2 : aX), r.Top + (aY < 0 ? aBox.Height / 2 : aY) });
    }

    static QRect PixelRect(TDesignUserDefinedReportForm& aForm, const TReportRect& aRect)
    {
        // A QRect built from two points includes both corner pixels.
        return QRect(aForm.Editor().ModelToPixel({ aRect.Left, aRect.Top }),
            aForm.Editor().ModelToPixel({ aRect.Right, aRect.Bottom }));
    }
};

} // namespace

TEST_F(DesignReportTest, DragsBoxBandAndHandleThenSaveWritesTheModelsBytes)
{
    // Any question asked during the test gets No, so a pending save prompt cannot block the test.
    TQuestionAnswerer answers(TModalResult::mrNo);
    TDesignUserDefinedReportForm* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Design report - Clubs"));
    EXPECT_EQ(form->Ribbon()->currentIndex(), 1);
    QWidget* surface = form->ReportPaper();
    // The unit offsets expected below hold only at zoom 1.
    ASSERT_DOUBLE_EQ(form->Editor().Zoom(), 1.0);

    // The data box (30, 15) pixels: 794 and 397 units at zoom 1.
    TReportBox& data = Box(*form, udrbData);
    // At zoom 1 the figures match 2540 units per inch at 96 pixels per inch: 30 / 96 × 2540 =
    // 793.75 rounds to 794, and 15 pixels gives 396.875, which rounds to 397.
    DragMouse(surface, InBox(*form, data), InBox(*form, data) + QPoint(30, 15));
    EXPECT_EQ(form->StatusText(), data.GetBoxText());
    // The "* " prefix in the title marks unsaved edits.
    EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("* ")));
    // The group header's bottom 10 pixels down: 265 units.
    const TReportRect header = form->Report().GroupHeaderBand()->GetBandFullRect(form->Editor().Margins());
    // x = 8000 is a point on the header's lower edge, which belongs to the full band rectangle
    // including its title strip. 10 pixels is 264.58 units, which rounds to 265.
    const QPoint bottom = form->Editor().ModelToPixel({ 8000, header.Bottom });
    DragMouse(surface, bottom, bottom + QPoint(0, 10));
    // The footer box selected, then its right handle 20 pixels right: 529 units.
    TReportBox& footer = Box(*form, udrbGroupFooter);
    // The footer box must be selected first, because its resize handles exist only on a selected
    // box.
    QTest::mouseClick(surface, Qt::LeftButton, {}, InBox(*form, footer));
    const QPoint handle = InBox(*form, footer, footer.Width, footer.Height / 2);
    // The 2-pixel vertical drift must not change the height: the expected report alters only the
    // width, by 20 / 96 × 2540 ≈ 529 units.
    DragMouse(surface, handle, handle + QPoint(20, 2));

    // Ctrl+S is a window shortcut, so the main window is made active before the key is sent.
    fForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fForm.get()));
    surface->setFocus();
    QTest::keyClick(surface, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Design report - Clubs"));
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join(QLatin1Char('\n')).toStdString();

    // A fresh sample with the same offsets applied must match the saved file exactly. It must also
    // match the report read back by LoadUserDefinedReport, which checks the round trip.
    auto expected = SampleReport();
    expected->DataBand()->ListOfBoxes[0]->Left += 794;
    expected->DataBand()->ListOfBoxes[0]->Top += 397;
    expected->GroupHeaderBand()->Height += 265;
    expected->GroupFooterBand()->ListOfBoxes[0]->Width += 529;
    EXPECT_EQ(FileBytes(QStringLiteral("Clubs")), ReportBytes(*expected));
    TUserDefinedReport reloaded;
    ASSERT_TRUE(LoadUserDefinedReport(reloaded, QStringLiteral("Clubs"), true));
    EXPECT_EQ(ReportBytes(reloaded), ReportBytes(*expected));

    // The report is saved, so closing asks nothing and the designer leaves the main window's child
    // list.
    EXPECT_TRUE(CloseChildWindow(form));
    EXPECT_EQ(fForm->ChildForm(ChildFormKey::DesignUserDefinedReport), nullptr);
}

TEST_F(DesignReportTest, DoubleClickOpensTheBoxDialogOnceWithoutDragging)
{
    TQuestionAnswerer answers(TModalResult::mrNo);
    TDesignUserDefinedReportForm* form = Open();
    ASSERT_NE(form, nullptr);
    int shown = 0;
    // The lambda stands in for the box dialog. Returning false counts as cancelled, so the report
    // stays unchanged.
    form->SetBoxDialog([&](TReportBox& aBox) {
        ++shown;
        EXPECT_EQ(&aBox, &Box(*form, udrbGroupHeader));
        return false;
    });
    QWidget* surface = form->ReportPaper();
    const TReportBox& header = Box(*form, udrbGroupHeader);
    // What a double click delivers: press, release, double click, release.
    QTest::mouseClick(surface, Qt::LeftButton, {}, InBox(*form, header));
    QTest::mouseDClick(surface, Qt::LeftButton, {}, InBox(*form, header));
    // A mouse move after the double click would drag the box if a drag were still pending. The
    // following checks show that no drag is active, that Left stays 1000 and that the report is
    // unchanged.
    QTest::mouseMove(surface, InBox(*form, header) + QPoint(40, 10));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(form->Editor().DragKind(), rdkNone);
    EXPECT_EQ(header.Left, 1000);
    EXPECT_FALSE(form->Editor().ReportChanged());

    // The next click is an ordinary one: it selects the data box.
    const TReportBox& data = Box(*form, udrbData);
    QTest::mouseClick(surface, Qt::LeftButton, {}, InBox(*form, data));
    ASSERT_EQ(form->Editor().Selection().size(), 1u);
    EXPECT_EQ(form->Editor().Selection()[0].Box, &data);

    // A confirmed dialog is an edit.
    form->SetBoxDialog([](TReportBox& aBox) {
        aBox.Text = QStringLiteral("Edited");
        return true;
    });
    QTest::mouseDClick(surface, Qt::LeftButton, {}, InBox(*form, header));
    EXPECT_EQ(header.Text, QStringLiteral("Edited"));
    EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("* ")));
    EXPECT_TRUE(CloseChildWindow(form));
}

TEST_F(DesignReportTest, AddTextAndSettingsGoThroughTheirDialogs)
{
    TQuestionAnswerer answers(TModalResult::mrNo);
    TDesignUserDefinedReportForm* form = Open();
    ASSERT_NE(form, nullptr);
    // Nothing selected: no dialog, no box.
    Child<QAction>(*form, "AddTextButton")->trigger();
    EXPECT_EQ(form->Report().DataBand()->ListOfBoxes.size(), 1u);

    TReportBand* data = form->Report().DataBand();
    // x = 15000 lies right of the data box, which spans 2000 to 5000. A click 900 units into the
    // band content therefore hits the band, not a box.
    QTest::mouseClick(form->ReportPaper(), Qt::LeftButton, {},
        form->Editor().ModelToPixel({ 15000, data->GetBandContentRect(form->Editor().Margins()).Top + 900 }));
    ASSERT_TRUE(form->Editor().IsBandSelected(data));
    bool shown = false;
    // The flag records whether the dialog appeared, so the test can tell a missing dialog from an
    // unchanged result.
    WhenShown<TAddBoxToUserDefinedReportForm>(
        [](TAddBoxToUserDefinedReportForm& aDialog) {
            Child<QLineEdit>(aDialog, "TextEdit")->setText(QStringLiteral("Total:"));
            ClickOk(aDialog);
        },
        &shown);
    Child<QAction>(*form, "AddTextButton")->trigger();
    ASSERT_TRUE(shown);
    ASSERT_EQ(data->ListOfBoxes.size(), 2u);
    const TReportBox& added = *data->ListOfBoxes[1];
    EXPECT_EQ(added.Text, QStringLiteral("Total:"));
    EXPECT_EQ(added.BoxType, udrbtText);
    // A new text box gets the place (100, 100) and the size 4000 × 500 in its band, and it becomes
    // the only selection.
    EXPECT_EQ((std::array { added.Left, added.Top, added.Width, added.Height }),
        (std::array { 100, 100, 4000, 500 }));
    ASSERT_EQ(form->Editor().Selection().size(), 1u);
    EXPECT_EQ(form->Editor().Selection()[0].Box, &added);
    EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("* ")));

    // Settings cancelled change nothing.
    form->Save();
    shown = false;
    WhenShown<TUserDefinedReportSettingsForm>(
        [](TUserDefinedReportSettingsForm& aDialog) { aDialog.reject(); }, &shown);
    Child<QAction>(*form, "SettingsButton")->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(form->Report().GroupBy, udgbClubs);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Design report - Clubs"));
}

TEST_F(DesignReportTest, ClosingWithUnsavedEditsAsksAndKeepsTheWindowUnlessItMayGo)
{
    TQuestionAnswerer answers(TModalResult::mrNo);
    // QPointer becomes null once the form is deleted, which lets the test tell whether each close
    // attempt really closed the window.
    QPointer<TDesignUserDefinedReportForm> form = Open();
    ASSERT_TRUE(form);
    // The bytes on disk are taken before any edit, so the last check can prove that the file was
    // never written.
    const QByteArray saved = FileBytes(QStringLiteral("Clubs"));
    // Delete is an edit: a band goes with its box.
    QTest::mouseClick(form->ReportPaper(), Qt::LeftButton, {},
        form->Editor().ModelToPixel(
            { 8000, form->Report().GroupFooterBand()->GetBandFullRect(form->Editor().Margins()).Top + 300 }));
    ASSERT_TRUE(form->Editor().IsBandSelected(form->Report().GroupFooterBand()));
    QTest::keyClick(form->ReportPaper(), Qt::Key_Delete);
    EXPECT_EQ(form->Report().GroupFooterBand(), nullptr);
    ASSERT_TRUE(form->windowTitle().startsWith(QStringLiteral("* ")));

    // The main window asks too, and Cancel keeps the program running.
    answers.Answers = { TModalResult::mrCancel };
    // Closing the main window asks about the unsaved design. Cancel makes close() return false and
    // leaves both windows open.
    EXPECT_FALSE(fForm->close());
    EXPECT_TRUE(fForm->isVisible());
    ASSERT_TRUE(form);
    EXPECT_EQ(answers.Questions.value(0), QStringLiteral("Do you want to save report?"));

    // Yes on a report without a name asks for one; cancelling that keeps the window.
    form->Report().FileName.clear();
    answers.Answers = { TModalResult::mrYes };
    answers.Inputs = { std::nullopt };
    EXPECT_FALSE(CloseChildWindow(form));
    ASSERT_TRUE(form);
    EXPECT_EQ(answers.Prompts.value(0), QStringLiteral("File name:"));

    // Yes with a save that fails (the name is taken by a folder): the window stays, unnamed.
    QDir(DesignFolderPath(sdtReports)).mkdir(QStringLiteral("Taken"));
    answers.Answers = { TModalResult::mrYes, TModalResult::mrYes };
    answers.Inputs = { QStringLiteral("Taken") };
    // Earlier errors are cleared so that exactly one error can be counted from this failed save.
    fMessages.Errors.clear();
    EXPECT_FALSE(CloseChildWindow(form));
    ASSERT_TRUE(form);
    EXPECT_EQ(fMessages.Errors.size(), 1);
    // The failed save leaves the report unnamed, and the title shows the unsaved mark with no
    // name.
    EXPECT_TRUE(form->Report().FileName.isEmpty());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("* Design report"));

    // No closes without saving.
    answers.Answers = { TModalResult::mrNo };
    EXPECT_TRUE(CloseChildWindow(form));
    EXPECT_FALSE(form);
    // The deletion was never saved, so the file on disk keeps its original bytes.
    EXPECT_EQ(FileBytes(QStringLiteral("Clubs")), saved);
    EXPECT_EQ(fForm->ChildForm(ChildFormKey::DesignUserDefinedReport), nullptr);
}

TEST_F(DesignReportTest, TwelveZoomOutsStopAtTheLimitWithTicksShown)
{
    TQuestionAnswerer answers(TModalResult::mrNo);
    TDesignUserDefinedReportForm* form = Open();
    ASSERT_NE(form, nullptr);
    QAction* zoomOut = Child<QAction>(*form, "ZoomOutButton");
    // Zoom starts at 1.0 and stops at 1.5^-5, however many more steps follow.
    for (int i = 0; i < 12; ++i)
        zoomOut->trigger();
    EXPECT_NEAR(form->Editor().Zoom(), std::pow(1.5, -5), 1e-12);
    QApplication::processEvents();
    for (TDSGraphicRuler* ruler : { form->HorizontalRuler(), form->VerticalRuler() }) {
        // The ruler scale is the reciprocal of the zoom, 1.5^5 ≈ 7.59. Even at this scale the
        // rulers still produce ticks and numbers.
        EXPECT_NEAR(ruler->ScaleFactor(), std::pow(1.5, 5), 1e-9);
        EXPECT_EQ(ruler->MinPixelsPerBigStep(), 1);
        EXPECT_FALSE(ruler->Scale().Ticks.empty());
        EXPECT_FALSE(ruler->Scale().Numbers.empty());
        EXPECT_TRUE(IsNotBlank(ruler->grab().toImage()));
    }
    // The whole page fits: the bars are off.
    EXPECT_FALSE(form->VerticalScrollBar()->isEnabled());
    EXPECT_TRUE(IsNotBlank(form->ReportPaper()->grab().toImage()));
}

TEST_F(DesignReportTest, SettingsThatRemoveTheSelectedBandLeaveNothingBehind)
{
    TQuestionAnswerer answers(TModalResult::mrNo);
    TDesignUserDefinedReportForm* form = Open();
    ASSERT_NE(form, nullptr);
    QTest::mouseClick(form->ReportPaper(), Qt::LeftButton, {}, InBox(*form, Box(*form, udrbGroupHeader)));
    ASSERT_EQ(form->Editor().Selection().size(), 1u);
    // What the settings dialog does on Yes to "Group bands will be deleted".
    form->SetSettingsDialog([](TUserDefinedReport& aReport) {
        aReport.GroupBy = udgbNone;
        aReport.UnAssignBand(aReport.GroupHeaderBand());
        aReport.UnAssignBand(aReport.GroupFooterBand());
        return true;
    });
    // The selection must empty, because it pointed at a box whose band is gone. The following
    // paint, Align and DeleteSelection must run on the empty selection and leave the data band in
    // place.
    Child<QAction>(*form, "SettingsButton")->trigger();
    EXPECT_TRUE(form->Editor().Selection().empty());
    EXPECT_TRUE(IsNotBlank(form->ReportPaper()->grab().toImage()));
    form->Align(abtLeft);
    form->DeleteSelection();
    EXPECT_NE(form->Report().DataBand(), nullptr);
    // Ungrouped now: the group bands cannot be added, the others only when missing.
    form->AddBandMenu()->aboutToShow();
    EXPECT_FALSE(Child<QAction>(*form, "AddGroupHeaderButton")->isEnabled());
    EXPECT_FALSE(Child<QAction>(*form, "AddGroupFooterButton")->isEnabled());
    // The text is checked exactly as it stands, with its trailing space.
    EXPECT_EQ(Child<QAction>(*form, "AddGroupFooterButton")->text(), QStringLiteral("Add group footer "));
    // A data band already exists, so adding another is disabled.
    EXPECT_FALSE(Child<QAction>(*form, "AddDataBandButton")->isEnabled());
    QAction* lastPageFooter = Child<QAction>(*form, "AddLastPageFooterButton");
    ASSERT_TRUE(lastPageFooter->isEnabled());
    lastPageFooter->trigger();
    EXPECT_NE(form->Report().LastPageFooterBand(), nullptr);
    // Once the last-page footer exists, its action is disabled.
    EXPECT_FALSE(lastPageFooter->isEnabled());
    EXPECT_TRUE(CloseChildWindow(form));
}

TEST_F(DesignReportTest, PreviewNeedsACompetition)
{
    TQuestionAnswerer answers(TModalResult::mrNo);
    TDesignUserDefinedReportForm* form = Open();
    ASSERT_NE(form, nullptr);
    Child<QAction>(*form, "PreviewButton")->trigger();
    // Without an open competition, preview shows only this error message.
    EXPECT_EQ(fMessages.Errors,
        QStringList {
            QStringLiteral("In order to open preview window, please first open or create competition.") });
}

class DesignReportWithCompetitionTest : public DesignReportTest
{
protected:
    void SetUp() override
    {
        // This calls the base fixture directly rather than DesignReportTest::SetUp, so the
        // competition database exists before the main window starts.
        MainFormFixture::SetUp();
        fDatabase = MakeLastCompetition(QStringLiteral("Cup"), 1, 0);
        StartWithSampleReport();
    }

    // The database is held for the whole test.
    std::unique_ptr<TempCompetitionDatabase> fDatabase;
};

TEST_F(DesignReportWithCompetitionTest, PreviewShowsTheReportBeingDesigned)
{
    TQuestionAnswerer answers(TModalResult::mrNo);
    TDesignUserDefinedReportForm* form = Open();
    ASSERT_NE(form, nullptr);
    bool shown = false;
    WhenShown<TReportPreviewForm>(
        [](TReportPreviewForm& aPreview) {
            // The preview is rejected only after drawing finishes, waiting at most 20 seconds.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !aPreview.IsDrawing(); }, 20000));
            aPreview.reject();
        },
        &shown);
    Child<QAction>(*form, "PreviewButton")->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join(QLatin1Char('\n')).toStdString();
}

// The ribbon takes the main window's ribbon colours and follows a change of skin while open.
TEST_F(DesignReportTest, TheRibbonTakesTheMainWindowsSkinColours)
{
    TDesignUserDefinedReportForm* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->Ribbon()->isVisible());
    // The ribbon lies inside the child frame, not in the main window's own ribbon.
    EXPECT_TRUE(ChildFrame(form)->isAncestorOf(form->Ribbon()));
    CheckRibbonFollowsTheSkin(*form->Ribbon(), *fForm);
    EXPECT_TRUE(CloseChildWindow(form));
    EXPECT_EQ(fForm->ChildForm(ChildFormKey::DesignUserDefinedReport), nullptr);
}

TEST_F(DesignReportTest, DrawsThePageBandTitlesBoxesAndBothRulersAt96Dpi)
{
    TQuestionAnswerer answers(TModalResult::mrNo);
    TDesignUserDefinedReportForm* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(
        Child<QAction>(*form, "AlignCenterHorizontallyButton")->text(), QStringLiteral("Center horizontaly"));
    const QImage surface = form->ReportPaper()->grab().toImage();
    ASSERT_TRUE(IsNotBlank(surface));
    const TReportRect& margins = form->Editor().Margins();
    // The band titles are written into their grey strips.
    for (TReportBand* band : { form->Report().GroupHeaderBand(), form->Report().DataBand() }) {
        // The strip is shrunk by 2 pixels on each side so its border does not count as title ink.
        const QRect strip = PixelRect(*form, band->GetBandHeaderRect(margins)).adjusted(2, 2, -2, -2);
        // Only the leftmost 200 pixels are searched for dark pixels, which is where the title text
        // is drawn.
        EXPECT_TRUE(DarkIn(surface, strip.intersected(QRect(0, 0, 200, surface.height())))) << band->BandType;
        // Near the strip's right end no text is drawn, so the pixel shows the strip's own grey,
        // 240.
        EXPECT_EQ(QColor(surface.pixel(strip.right() - 5, strip.center().y())), QColor(240, 240, 240));
    }
    // A box: its corner marks and its text.
    const QRect box = PixelRect(*form, form->Editor().GetBoxRect(Box(*form, udrbGroupHeader)));
    // The top-left 4 × 4 pixels hold the box's corner mark.
    EXPECT_TRUE(DarkIn(surface, QRect(box.topLeft(), QSize(4, 4))));
    // The inner area, inset 8 pixels across and 4 pixels down, holds the box's text.
    EXPECT_TRUE(DarkIn(surface, box.adjusted(8, 4, -8, -4)));
    // Outside the page the surface is grey.
    EXPECT_EQ(QColor(surface.pixel(5, 5)), QColor(128, 128, 128));

    for (TDSGraphicRuler* ruler : { form->HorizontalRuler(), form->VerticalRuler() }) {
        EXPECT_EQ(ruler->PixelsPerInch(), 96);
        const TRulerScale scale = ruler->Scale();
        ASSERT_FALSE(scale.Numbers.empty());
        // Centimetres at 96 pixels per inch: 37.795 pixels each.
        EXPECT_EQ(scale.Numbers[0].Pixel, ruler->IdentStart() + int(scale.Numbers[0].Value * 96 / 2.54));
        EXPECT_TRUE(IsNotBlank(ruler->grab().toImage()));
    }
}

TEST_F(DesignReportTest, WithoutAPrinterTheDesignerOpensWithNoMargins)
{
    TLogCapture log;
    // The margins reader throws EPrinterError on every call, so there are no printer margins to
    // read.
    const auto noPrinter = [](const QPrinter&) -> TMargins { throw EPrinterError("no printer"); };
    // The form is built directly with this reader rather than through the command.
    TDesignUserDefinedReportForm form(*fForm, SampleReport(), nullptr, noPrinter);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // With the margins unreadable, the editor uses an empty rectangle and logs that 0 was used.
    EXPECT_EQ(form.Editor().Margins(), TReportRect {});
    EXPECT_TRUE(log.Text().contains(QStringLiteral("no printer margins, 0 used")))
        << log.Text().toStdString();
    EXPECT_TRUE(IsNotBlank(form.ReportPaper()->grab().toImage()));

    // The chosen printer failing, the default printer's margins.
    int reads = 0;
    // The first read, for the chosen printer, throws. The second succeeds, and its margins are
    // returned unchanged as the report rectangle.
    const auto secondWorks = [&](const QPrinter&) -> TMargins {
        if (++reads == 1)
            throw EPrinterError("gone");
        return { 100, 200, 300, 400 };
    };
    EXPECT_EQ(
        ReportDesignerMargins(fForm->ReportsPrinter(), secondWorks), (TReportRect { 100, 200, 300, 400 }));
}
