// The label designer in the real main window offscreen, on a temporary per-user folder: opening a
// saved design, dragging and resizing boxes with the mouse, saving, the double click, closing with
// unsaved edits, a damaged file, and the picture it draws.
#include "output/design/ui/CustomPaintControl.h"
#include "output/design/ui/DesignLabel.h"
#include "output/design/ui/Ruler.h"
#include "output/labels/LabelDesignFile.h"
#include "output/labels/Labels.h"
#include "output/labels/ui/AddDataBoxForm.h"
#include "output/pages/PrinterPapers.h"
#include "shell/MainCommands.h"
#include "support/ChildWindowSteps.h"
#include "support/MainFormFixture.h"
#include "support/QuestionAnswerer.h"
#include "support/RibbonColoursCheck.h"
#include "support/WidgetChecks.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMdiSubWindow>
#include <QPageLayout>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr int Unit = 20; // design units a pixel at zoom level 5

// A 60 x 40 mm label with a text box, a data box and an image box, on the pixel grid of level 5.
std::unique_ptr<TLabelDesign> SampleDesign()
{
    auto design = std::make_unique<TLabelDesign>();
    design->LabelWidth = 6000;
    design->LabelHeight = 4000;
    const auto add = [&](TLabelBoxType aType, int aLeft, int aTop, int aWidth, int aHeight) -> TLabelBox& {
        TLabelBox& box = design->AddBox();
        box.BoxType = aType;
        box.Left = aLeft;
        box.Top = aTop;
        box.Width = aWidth;
        box.Height = aHeight;
        box.Font.Name = QStringLiteral("DejaVu Sans");
        box.Font.Size = 14;
        return box;
    };
    add(lbtText, 200, 200, 2000, 800).Text = QStringLiteral("HHHH");
    add(lbtSimpleExpression, 200, 1400, 3000, 800).SimpleExpressionBoxDataType = dtCompetitorFirstName;
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    add(lbtImage, 4000, 2400, 1000, 1000).Picture = TLabelPicture(TLabelPicture::pkPng, png);
    return design;
}

class DesignLabelTest : public MainFormFixture
{
protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        TMainFormSetup setup;
        setup.Factories.RegisterChildForm(ChildFormKey::DesignLabel, &CreateDesignLabelForm);
        Start(std::move(setup));
        auto design = SampleDesign();
        ASSERT_TRUE(SaveLabelDesign(*design, QStringLiteral("Bibs")));
    }

    TDesignLabelForm* Open(const QString& aName = QStringLiteral("Bibs"))
    {
        if (!OpenLabelDesignFile(*fForm, aName))
            return nullptr;
        auto* form = qobject_cast<TDesignLabelForm*>(fForm->ChildForm(ChildFormKey::DesignLabel));
        if (form) {
            fForm->resize(1200, 900);
            ChildFrame(form)->resize(1000, 700);
            QApplication::processEvents();
            EXPECT_TRUE(AllVisibleInChildFrame(
                form->Ribbon(), form->LabelPaper(), form->HorizontalRuler(), form->VerticalRuler()));
        }
        return form;
    }

    static QPoint Centre(TDesignLabelForm& aForm, int aBox)
    {
        return aForm.Editor().BoxScreenRect(*aForm.LabelDesign().ListOfBoxes.at(aBox)).center();
    }

    template <class T>
    static int AnswerModals(const std::function<void()>& aAction, const std::function<void(T&)>& aAnswer)
    {
        int shown = 0;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
                ++shown;
                aAnswer(*dialog);
            }
        });
        timer.start();
        aAction();
        return shown;
    }

    QByteArray FileBytes(const QString& aName) const
    {
        QFile file(LabelsFolder() + QLatin1Char('/') + aName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// The designer on a competition of three runners, printing on the labels printer.
class DesignLabelPrintingTest : public DesignLabelTest
{
protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        fCompetition = MakeLastCompetition(QStringLiteral("Spring Cup"), 1, 0);
        fCompetition->Exec(QStringLiteral("insert into qrvCategory (ID, CategoryName) values (1, 'H21')"));
        for (int i = 1; i <= 3; ++i)
            fCompetition->Exec(
                QStringLiteral("insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, "
                               "StartNumber, StartFeeType, IsVacant) values (%1, 'Ann', "
                               "'Runner %1', 1, %1, 0, 0)")
                    .arg(i));
        TMainFormSetup setup;
        setup.Factories.RegisterChildForm(ChildFormKey::DesignLabel, &CreateDesignLabelForm);
        Start(std::move(setup));
    }

    std::unique_ptr<TempCompetitionDatabase> fCompetition;
};

// The tool button of a ribbon command, where the organiser clicks it.
QToolButton* RibbonButtonOf(QWidget& aForm, const char* aAction)
{
    auto* action = aForm.findChild<QAction*>(QString::fromLatin1(aAction));
    if (!action)
        return nullptr;
    for (QObject* object : action->associatedObjects())
        if (auto* button = qobject_cast<QToolButton*>(object))
            return button;
    return nullptr;
}

} // namespace

TEST_F(DesignLabelTest, DragAndWidenBoxesThenSaveWritesTheSameBytesAsTheModel)
{
    TDesignLabelForm* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(fForm->ChildForm(ChildFormKey::DesignLabel), form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Design label - Bibs"));
    EXPECT_EQ(form->Ribbon()->currentIndex(), 1);
    QWidget* surface = form->LabelPaper();

    // The text box 20 pixels to the right.
    DragMouse(surface, Centre(*form, 0), Centre(*form, 0) + QPoint(20, 0));
    // The data box one click to select, then its right handle 10 pixels further.
    QTest::mouseClick(surface, Qt::LeftButton, {}, Centre(*form, 1));
    const QRect data = form->Editor().BoxScreenRect(*form->LabelDesign().ListOfBoxes[1]);
    const QPoint rightHandle(data.x() + data.width(), data.center().y());
    DragMouse(surface, rightHandle, rightHandle + QPoint(10, 3));
    EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("* ")));

    ASSERT_TRUE(form->Save());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Design label - Bibs"));
    auto expected = SampleDesign();
    expected->ListOfBoxes[0]->Left += 20 * Unit;
    expected->ListOfBoxes[1]->Width += 10 * Unit;
    EXPECT_EQ(FileBytes(QStringLiteral("Bibs")), LabelDesignBytes(*expected));

    TLabelDesign reloaded;
    ASSERT_TRUE(LoadLabelDesign(reloaded, QStringLiteral("Bibs")));
    EXPECT_EQ(reloaded.ListOfBoxes[0]->Left, 600);
    EXPECT_EQ(reloaded.ListOfBoxes[1]->Width, 3200);
    EXPECT_EQ(reloaded.ListOfBoxes[1]->Left, 200);
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(CloseChildWindow(form));
    EXPECT_EQ(fForm->ChildForm(ChildFormKey::DesignLabel), nullptr);
}

TEST_F(DesignLabelTest, DoubleClickEditsTheBoxOnceWithoutDraggingAndTheNextClickSelects)
{
    TDesignLabelForm* form = Open();
    ASSERT_NE(form, nullptr);
    QWidget* surface = form->LabelPaper();
    const QPoint text = Centre(*form, 0);
    int shown = AnswerModals<TAddDataBoxForm>(
        [&] {
            // What a double click delivers: press, release, double click, release.
            QTest::mouseClick(surface, Qt::LeftButton, {}, text);
            QTest::mouseDClick(surface, Qt::LeftButton, {}, text);
        },
        [](TAddDataBoxForm& aDialog) {
            EXPECT_EQ(aDialog.OpenType(), 1);
            EXPECT_EQ(aDialog.FieldType(), 1);
            aDialog.reject();
        });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(form->Editor().DragKind(), dkNone);
    EXPECT_EQ(form->LabelDesign().ListOfBoxes[0]->Left, 200);
    EXPECT_FALSE(form->Editor().Modified());
    QTest::mouseClick(surface, Qt::LeftButton, {}, Centre(*form, 1));
    EXPECT_EQ(
        form->Editor().Selection(), std::vector<TLabelBox*> { form->LabelDesign().ListOfBoxes[1].get() });

    // Delete removes the selected box; every key repaints.
    QTest::keyClick(surface, Qt::Key_Delete);
    EXPECT_EQ(form->LabelDesign().ListOfBoxes.size(), 2u);
    EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("* ")));
    TQuestionAnswerer answers(TModalResult::mrNo);
    EXPECT_TRUE(CloseChildWindow(form));
}

TEST_F(DesignLabelTest, ClosingWithUnsavedEditsAsksAndKeepsTheWindowUnlessItMayGo)
{
    TQuestionAnswerer answers(TModalResult::mrNo);
    QPointer<TDesignLabelForm> form = Open();
    ASSERT_TRUE(form);
    const QByteArray saved = FileBytes(QStringLiteral("Bibs"));
    form->Editor().SelectOnly(form->LabelDesign().ListOfBoxes[0].get());
    form->OnTop();
    ASSERT_TRUE(form->windowTitle().startsWith(QStringLiteral("* ")));

    answers.Answers = { TModalResult::mrCancel };
    EXPECT_FALSE(CloseChildWindow(form));
    ASSERT_TRUE(form);
    EXPECT_EQ(answers.Questions.value(0), QStringLiteral("Do you want to save label design?"));

    // The main window asks too, and Cancel keeps the program running.
    answers.Answers = { TModalResult::mrCancel };
    EXPECT_FALSE(fForm->close());
    EXPECT_TRUE(fForm->isVisible());
    ASSERT_TRUE(form);

    // Yes on a design without a name asks for one; cancelling that keeps the window.
    form->LabelDesign().FileName.clear();
    answers.Answers = { TModalResult::mrYes };
    answers.Inputs = { std::nullopt };
    EXPECT_FALSE(CloseChildWindow(form));
    ASSERT_TRUE(form);
    EXPECT_EQ(answers.Prompts.value(0), QStringLiteral("File name:"));

    // Yes with a save that fails (the name is taken by a folder): the window stays.
    QDir(LabelsFolder()).mkdir(QStringLiteral("Taken"));
    answers.Answers = { TModalResult::mrYes, TModalResult::mrYes };
    answers.Inputs = { QStringLiteral("Taken") };
    fMessages.Errors.clear();
    EXPECT_FALSE(CloseChildWindow(form));
    ASSERT_TRUE(form);
    EXPECT_EQ(fMessages.Errors.size(), 1);
    EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("* ")));

    // No closes without saving.
    answers.Answers = { TModalResult::mrNo };
    EXPECT_TRUE(CloseChildWindow(form));
    EXPECT_FALSE(form);
    EXPECT_EQ(FileBytes(QStringLiteral("Bibs")), saved);
    EXPECT_EQ(fForm->ChildForm(ChildFormKey::DesignLabel), nullptr);
}

TEST_F(DesignLabelTest, SaveAsChecksTheNameAndAsksBeforeOverwriting)
{
    TQuestionAnswerer answers(TModalResult::mrNo);
    TDesignLabelForm* form = Open();
    ASSERT_NE(form, nullptr);
    answers.Inputs
        = { QString(), QStringLiteral("../Outside"), QStringLiteral("Bibs"), QStringLiteral("Copy") };
    EXPECT_FALSE(form->SaveAs());
    EXPECT_EQ(fMessages.Errors.value(0), QStringLiteral("File name empty."));
    EXPECT_FALSE(form->SaveAs());
    EXPECT_EQ(fMessages.Errors.size(), 2);
    EXPECT_FALSE(QFileInfo::exists(QDir(LabelsFolder()).filePath(QStringLiteral("../Outside"))));
    answers.Answers = { TModalResult::mrNo };
    EXPECT_FALSE(form->SaveAs()); // "Bibs" exists: No saves nothing
    EXPECT_EQ(answers.Questions.size(), 1);
    EXPECT_TRUE(form->SaveAs());
    EXPECT_EQ(form->LabelDesign().FileName, QStringLiteral("Copy"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Design label - Copy"));
    EXPECT_EQ(FileBytes(QStringLiteral("Copy")), FileBytes(QStringLiteral("Bibs")));
}

TEST_F(DesignLabelTest, ADamagedFileOpensNothing)
{
    QFile file(LabelsFolder() + QStringLiteral("/Broken"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(FileBytes(QStringLiteral("Bibs")).left(60));
    file.close();
    EXPECT_EQ(Open(QStringLiteral("Broken")), nullptr);
    EXPECT_EQ(fMessages.Errors, QStringList { QStringLiteral("Error occured while loading labels file.") });
    EXPECT_EQ(fForm->ChildForm(ChildFormKey::DesignLabel), nullptr);
    // Key 9 is free: the next design opens.
    EXPECT_NE(Open(), nullptr);
}

TEST_F(DesignLabelTest, PreviewNeedsACompetitionAndPrintingCommandsComeBack)
{
    TDesignLabelForm* form = Open();
    ASSERT_NE(form, nullptr);
    form->Preview(1);
    EXPECT_EQ(fMessages.Errors.value(0),
        QStringLiteral("In order to open preview window, please first open or create competition."));
    // PDF export without a competition fails in the drawing; the preview commands are back after it.
    fMessages.Errors.clear();
    EXPECT_FALSE(form->ExportPdfTo(fHome.path() + QStringLiteral("/labels.txt")));
    for (const char* name : LabelDesignerPrintingControls)
        EXPECT_TRUE(Child<QAction>(*form, name)->isEnabled()) << name;
}

// The ribbon takes the main window's ribbon colours and follows a change of skin while open.
TEST_F(DesignLabelTest, TheRibbonTakesTheMainWindowsSkinColours)
{
    TDesignLabelForm* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->Ribbon()->isVisible());
    EXPECT_TRUE(ChildFrame(form)->isAncestorOf(form->Ribbon()));
    CheckRibbonFollowsTheSkin(*form->Ribbon(), *fForm);
    EXPECT_TRUE(CloseChildWindow(form));
    EXPECT_EQ(fForm->ChildForm(ChildFormKey::DesignLabel), nullptr);
}

// Print from the ribbon on a design of US Note: the labels printer is given the paper by its code,
// not as a custom size of its measures (which a printer takes for US Letter, the same sheet). A
// printer that cannot begin the job is reset to the default printer, and the cause is shown.
TEST_F(DesignLabelPrintingTest, ThePrinterGetsTheDesignsPaperAndIsResetWhenNoJobCanBegin)
{
    auto design = SampleDesign();
    const TPrinterPaper* note = FindPrinterPaper(18);
    ASSERT_NE(note, nullptr);
    design->PaperType = note->ID;
    design->PaperWidth = note->SizeInHundredths().width();
    design->PaperHeight = note->SizeInHundredths().height();
    ASSERT_TRUE(SaveLabelDesign(*design, QStringLiteral("Notes")));
    TDesignLabelForm* form = Open(QStringLiteral("Notes"));
    ASSERT_NE(form, nullptr);
    // Wide enough for the whole "Edit" tab: a narrower ribbon folds its last buttons away.
    fForm->resize(form->Ribbon()->sizeHint().width() + 100, 900);
    ChildFrame(form)->resize(form->Ribbon()->sizeHint().width() + 50, 700);
    QApplication::processEvents();
    QToolButton* print = RibbonButtonOf(*form, "PrintButton");
    ASSERT_NE(print, nullptr);
    EXPECT_TRUE(print->isVisible());
    EXPECT_TRUE(ChildFrame(form)->isAncestorOf(print));

    QPrinter& printer = fForm->LabelsPrinter();
    const QString pdf = DataFolder() + QStringLiteral("/labels.pdf");
    printer.setOutputFileName(pdf);
    QTest::mouseClick(print, Qt::LeftButton);
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join(u'\n').toStdString();
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Note);

    printer.setOutputFileName(DataFolder() + QStringLiteral("/no/such/folder/labels.pdf"));
    QTest::mouseClick(print, Qt::LeftButton);
    ASSERT_EQ(fMessages.Errors.size(), 1);
    EXPECT_TRUE(fMessages.Errors[0].startsWith(QStringLiteral("Printing failed: the folder of")))
        << fMessages.Errors[0].toStdString();
    EXPECT_TRUE(printer.outputFileName().isEmpty());
    EXPECT_EQ(printer.printerName(), QPrinterInfo::defaultPrinterName());

    EXPECT_TRUE(CloseChildWindow(form));
    EXPECT_EQ(fForm->ChildForm(ChildFormKey::DesignLabel), nullptr);
}

TEST_F(DesignLabelTest, DrawsTheWhiteLabelItsTextsAndBothRulers)
{
    TDesignLabelForm* form = Open();
    ASSERT_NE(form, nullptr);
    const QImage surface = form->LabelPaper()->grab().toImage();
    EXPECT_TRUE(IsNotBlank(surface));
    const QRect label = form->Editor().LabelScreenRect();
    EXPECT_EQ(surface.pixel(label.x() + label.width() - 3, label.y() + 2), QColor(Qt::white).rgb());
    const auto darkIn = [](const QImage& aImage, const QRect& aRect) {
        for (int y = std::max(0, aRect.top()); y <= std::min(aImage.height() - 1, aRect.bottom()); ++y)
            for (int x = std::max(0, aRect.left()); x <= std::min(aImage.width() - 1, aRect.right()); ++x)
                if (qGray(aImage.pixel(x, y)) < 80)
                    return true;
        return false;
    };
    for (int box : { 0, 1 }) {
        const QRect rect
            = form->Editor().BoxScreenRect(*form->LabelDesign().ListOfBoxes[box]).adjusted(2, 2, -2, -2);
        EXPECT_TRUE(darkIn(surface, rect)) << box;
    }
    const QRect image = form->Editor().BoxScreenRect(*form->LabelDesign().ListOfBoxes[2]);
    EXPECT_EQ(surface.pixel(image.center()), QColor(Qt::darkGreen).rgb());
    for (TRuler* ruler : { form->HorizontalRuler(), form->VerticalRuler() }) {
        const QImage picture = ruler->grab().toImage();
        EXPECT_TRUE(IsNotBlank(picture));
        // Ticks and numbers past the shaded corner of the horizontal ruler.
        const int corner = ruler == form->HorizontalRuler() ? 15 : 0;
        EXPECT_TRUE(darkIn(picture, picture.rect().adjusted(corner, 0, 0, 0)));
    }
    // Zooming in doubles the label and the rulers follow.
    form->ZoomIn();
    EXPECT_EQ(form->Editor().LabelScreenRect().width(), 2 * label.width());
    EXPECT_EQ(form->HorizontalRuler()->ScaleExtent(), 100);
}
