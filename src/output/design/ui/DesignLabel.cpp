/*
 * Implements the label designer window: a ribbon of commands, two rulers and a scrollable paper
 * surface around fEditor, which owns the design and does the hit testing, dragging, zoom and
 * scroll arithmetic. The paper's mouse, key and wheel handlers pass their events to the editor.
 * After each change, Edited clears the close answer, refreshes the caption and repaints. The
 * scroll bars are set when the window first shows and again on paper resize, zoom and paper
 * settings, and ScrollChanged feeds the bar values back to the editor and the rulers. Closing asks
 * whether to save a modified design and stores the window geometry.
 */
#include "output/design/ui/DesignLabel.h"

#include "core/base/Translations.h"
#include "core/ui/PrinterFunctions.h"
#include "output/design/LabelDesignPainting.h"
#include "output/design/ui/CustomPaintControl.h"
#include "output/design/ui/DesignerSurface.h"
#include "output/design/ui/Ruler.h"
#include "output/labels/AddDataBox.h"
#include "output/labels/LabelDesignFile.h"
#include "output/labels/Labels.h"
#include "output/labels/ui/AddDataBoxForm.h"
#include "output/labels/ui/AddImageForm.h"
#include "output/labels/ui/DefineLabelsPaperForm.h"
#include "output/labels/ui/LabelPrintingSettingsForm.h"
#include "output/labels/ui/LabelsPreviewForm.h"
#include "output/pages/SelectLabels.h"
#include "shell/MainCommands.h"
#include "shell/ui/FormProperties.h"
#include "shell/ui/RibbonColours.h"
#include "shell/ui/RibbonGroup.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Thickness of both rulers in pixels. The horizontal ruler's pixel origin is moved in by the same
// amount, and MouseMove adds it to x so that the marker lines up.
constexpr int RulerThickness = 15;

// Texts in the default scope, used for the ribbon, the dialogs and the messages.
const TScopedTexts Text;
// The caption's key is the report designer's too: it is looked up in this window's own scope.
const TScopedTexts OwnText(QStringLiteral("TDesignLabelForm"));

// Maps the editor's cursor kinds to Qt cursors; Arrow ends at the arrow cursor after the switch.
Qt::CursorShape CursorShape(TDesignerCursor aCursor)
{
    switch (aCursor) {
    case TDesignerCursor::SizeTopLeftBottomRight:
        return Qt::SizeFDiagCursor;
    case TDesignerCursor::SizeBottomLeftTopRight:
        return Qt::SizeBDiagCursor;
    case TDesignerCursor::SizeHorizontal:
        return Qt::SizeHorCursor;
    case TDesignerCursor::SizeVertical:
        return Qt::SizeVerCursor;
    case TDesignerCursor::Arrow:
        break;
    }
    return Qt::ArrowCursor;
}

// Sets up one of the two rulers as the designer uses them.
void SetUpRuler(TRuler& aRuler, TRulerKind aKind)
{
    // Both rulers get the same base scale of 100 units every 100 pixels from extent 0. ApplyZoom
    // later sets the extent and the division from the editor's zoom.
    aRuler.SetKind(aKind);
    aRuler.SetBaseExtent(0);
    aRuler.SetScaleInterval(100);
    aRuler.SetScalePixelExtent(100);
    aRuler.SetScaleUnit(100);
    // Only the horizontal ruler has its pixel origin moved RulerThickness pixels in, which matches
    // the +RulerThickness that MouseMove adds to x.
    if (aKind == TRulerKind::rbHorizontal) {
        aRuler.SetPixelOrigin(RulerThickness);
        aRuler.setFixedHeight(RulerThickness);
    } else {
        aRuler.setFixedWidth(RulerThickness);
    }
}

} // namespace

// Builds the ribbon, the rulers and the paper surface, in that order, into one vertical layout.
// The rulers must exist before AddDesignerSurface, which receives them.
TDesignLabelForm::TDesignLabelForm(
    TMainWindowServices& aServices, std::unique_ptr<TLabelDesign> aDesign, QWidget* aParent)
    : TMyForm(aParent)
    , fServices(aServices)
    , fEditor(std::move(aDesign))
{
    // The object name matches PropertiesName, the key that showEvent restores the geometry under
    // and closeEvent stores it under.
    setObjectName(PropertiesName);
    fTexts = new TWindowTexts(this, Text);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    CreateRibbon();
    layout->addWidget(fRibbon);
    FollowRibbonColours(*fRibbon, fServices);

    fHorizontalRuler = new TRuler(this);
    fHorizontalRuler->setObjectName(QStringLiteral("HorizontalRuler"));
    SetUpRuler(*fHorizontalRuler, TRulerKind::rbHorizontal);
    fVerticalRuler = new TRuler(this);
    fVerticalRuler->setObjectName(QStringLiteral("VerticalRuler"));
    SetUpRuler(*fVerticalRuler, TRulerKind::rbVertical);
    const TDesignerSurface surface = AddDesignerSurface(
        *layout, *this, fHorizontalRuler, fVerticalRuler, nullptr, QStringLiteral("LabelPaper"), *this);
    fLabelPaper = surface.Paper;
    fHorizontalBar = surface.HorizontalBar;
    fVerticalBar = surface.VerticalBar;

    fOnTopMenu = new QMenu(this);
    fOnTopMenu->setObjectName(QStringLiteral("OnTopMenu"));
    QAction* onTop = fOnTopMenu->addAction(QString());
    fTexts->ActionText(onTop, "STR_ON_TOP", "On top");
    onTop->setObjectName(QStringLiteral("OnTopMenuItem"));
    connect(onTop, &QAction::triggered, this, &TDesignLabelForm::OnTop);

    // When the mouse leaves the paper, both ruler markers are set to -1, so they no longer follow
    // the last position.
    connect(fLabelPaper, &TCustomPaintControl::MouseLeave, this, [this] {
        fHorizontalRuler->SetMousePos(-1);
        fVerticalRuler->SetMousePos(-1);
    });

    // ApplyZoom needs the rulers and the scroll bars created above. It sets the bars from the
    // paper's size before showing, and showEvent sets them again.
    ApplyZoom();
    // The caption, made of a text and the design's state.
    fTexts->Add([this] { SetCaption(); });
    resize(900, 650);
}

TDesignLabelForm::~TDesignLabelForm() = default;

// Thin wrapper that builds each ribbon button with this window's texts and this form as the
// command target.
QAction* TDesignLabelForm::AddAction(
    QWidget* aBar, const char* aName, const char* aKey, const char* aText, std::function<void()> aCommand)
{
    return RibbonButton(*fTexts, this, aBar, aName, aKey, aText, std::move(aCommand));
}

void TDesignLabelForm::CreateRibbon()
{
    fRibbon = new QTabWidget(this);
    fRibbon->setObjectName(QStringLiteral("Ribbon"));
    fRibbon->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const auto page = [this](const char* aKey, const char* aCaption) {
        return RibbonPage(*fTexts, fRibbon, aKey, aCaption);
    };

    QHBoxLayout* filePage = page("STR_FILE", "File");
    QToolBar* file = RibbonGroup(*fTexts, filePage, "STR_FILE", "File").second;
    AddAction(file, "SaveButton", "STR_SAVE", "Save", [this] { Save(); });
    AddAction(file, "SaveAsButton", "STR_SAVE_AS", "Save as", [this] { SaveAs(); });
    filePage->addStretch(1);

    QHBoxLayout* editPage = page("STR_EDIT", "Edit");
    QToolBar* settings = RibbonGroup(*fTexts, editPage, "STR_SETTINGS", "Settings").second;
    AddAction(
        settings, "PaperSettingsButton", "STR_PAPER_SETTINGS", "Paper settings", [this] { PaperSettings(); });
    AddAction(settings, "PrintingSettingsButton", "STR_PRINTING_SETTINGS", "Printing settings",
        [this] { PrintingSettings(); });
    AddAction(settings, "PrinterSettingsButton", "STR_PRINTER_SETTINGS", "Printer settings",
        [this] { PrinterSettings(); });
    QToolBar* zoom = RibbonGroup(*fTexts, editPage, "STR_ZOOM", "Zoom").second;
    AddAction(zoom, "ZoomInButton", "STR_ZOOM_IN", "Zoom in", [this] { ZoomIn(); });
    AddAction(zoom, "ZoomOutButton", "STR_ZOOM_OUT", "Zoom out", [this] { ZoomOut(); });
    QToolBar* add = RibbonGroup(*fTexts, editPage, "STR_ADD", "Add").second;
    AddAction(add, "AddTextButton", "STR_ADD_TEXT", "Add text", [this] { AddBox(dbfText); });
    AddAction(add, "AddDataButton", "STR_ADD_DATA", "Add data", [this] { AddBox(dbfData); });
    AddAction(add, "AddExpressionButton", "STR_ADD_EXPRESSION", "Add expression",
        [this] { AddBox(dbfExpression); });
    AddAction(add, "AddImageButton", "STR_ADD_IMAGE", "Add image", [this] { AddImage(); });
    // A group box shows "&&" as one ampersand.
    QToolBar* print
        = RibbonGroup(*fTexts, editPage, "STR_PRINT_AND_PREVIEW", "Print && print preview").second;
    AddAction(
        print, "PreviewOnePageButton", "STR_ONE_PAGE_PREVIEW", "1 page preview", [this] { Preview(1); });
    AddAction(
        print, "PreviewFivePagesButton", "STR_FIVE_PAGES_PREVIEW", "5 pages preview", [this] { Preview(5); });
    AddAction(
        print, "PrintPreviewButton", "STR_FULL_PRINT_PREVIEW", "Full print preview", [this] { Preview(-1); });
    AddAction(print, "PrintButton", "STR_PRINT", "Print", [this] { Print(); });
    AddAction(print, "PdfExportButton", "STR_PDF_EXPORT", "PDF export", [this] { ExportPdf(); });
    QToolBar* align = RibbonGroup(*fTexts, editPage, "STR_ALIGN", "Align").second;
    AddAction(align, "AlignLeftButton", "STR_ALIGN_LEFT", "Left", [this] { Align(abtLeft); });
    AddAction(align, "AlignRightButton", "STR_ALIGN_RIGHT", "Right", [this] { Align(abtRight); });
    AddAction(align, "AlignCenterHorizontallyButton", "STR_CENTER_HORIZONTALLY", "Center horizontally",
        [this] { Align(abtCenterHorizontally); });
    AddAction(align, "AlignTopButton", "STR_ALIGN_TOP", "Top", [this] { Align(abtTop); });
    AddAction(align, "AlignBottomButton", "STR_ALIGN_BOTTOM", "Bottom", [this] { Align(abtBottom); });
    AddAction(align, "AlignCenterVerticallyButton", "STR_CENTER_VERTICALLY", "Center vertically",
        [this] { Align(abtCenterVertically); });
    editPage->addStretch(1);
    // The ribbon opens on the Edit page (index 1) rather than on File.
    fRibbon->setCurrentIndex(1);
}

// ---- design, caption, scrolling ----

void TDesignLabelForm::SetLabelDesign(std::unique_ptr<TLabelDesign> aDesign)
{
    // Replaces the design the editor owns, then redoes the caption, the scroll ranges and the
    // paint for the new one.
    fEditor.SetDesign(std::move(aDesign));
    SetCaption();
    SetScrollBars();
    Repaint();
}

void TDesignLabelForm::SetCaption()
{
    // For example, a modified design whose FileName is "badge" gives "* Design label - badge".
    QString caption = OwnText("STR_CAPTION", "Design label");
    if (!LabelDesign().FileName.isEmpty())
        caption += QStringLiteral(" - ") + LabelDesign().FileName;
    if (fEditor.Modified())
        caption = QStringLiteral("* ") + caption;
    setWindowTitle(caption);
}

void TDesignLabelForm::Edited()
{
    // An answer given before this edit no longer covers it.
    fCloseAllowed = false;
    SetCaption();
    Repaint();
}

void TDesignLabelForm::Repaint()
{
    fLabelPaper->update();
}

void TDesignLabelForm::SetScrollBars()
{
    const auto set = [](QScrollBar* aBar, const TLabelDesignEditor::TScrollRange& aRange) {
        // Blocking the bar's signals keeps these settings from reaching any valueChanged handler;
        // ScrollChanged is called once, after both bars are set.
        const QSignalBlocker blocker(aBar);
        aBar->setEnabled(aRange.Enabled);
        // The range ends at Maximum - PageSize so that the last position still shows a full page:
        // Maximum 1500 with PageSize 600 gives 0..900. A disabled bar gets range 0 and a page step
        // of 100.
        aBar->setRange(0, aRange.Enabled ? aRange.Maximum - aRange.PageSize : 0);
        aBar->setPageStep(aRange.Enabled ? aRange.PageSize : 100);
        // Every reset scrolls the view back to position 0.
        aBar->setValue(0);
    };
    set(fHorizontalBar, fEditor.HorizontalRange(fLabelPaper->width()));
    set(fVerticalBar, fEditor.VerticalRange(fLabelPaper->height()));
    ScrollChanged();
}

void TDesignLabelForm::ScrollChanged()
{
    fEditor.SetHorizontalPosition(fHorizontalBar->value());
    fEditor.SetVerticalPosition(fVerticalBar->value());
    // A ruler's scale origin is the negative scroll offset. After scrolling 200 pixels, the
    // ruler's 0 sits 200 pixels before the visible start.
    fHorizontalRuler->SetScaleOrigin(-fHorizontalBar->value());
    fVerticalRuler->SetScaleOrigin(-fVerticalBar->value());
    Repaint();
}

// A zoom changes the design's size in pixels, so the scroll ranges are recomputed and the view
// returns to position 0.
void TDesignLabelForm::ApplyZoom()
{
    for (TRuler* ruler : { fHorizontalRuler, fVerticalRuler }) {
        ruler->SetScaleExtent(fEditor.ScaleExtent());
        ruler->SetScaleDivision(fEditor.ScaleDivision());
    }
    SetScrollBars();
    Repaint();
}

void TDesignLabelForm::showEvent(QShowEvent* aEvent)
{
    TMyForm::showEvent(aEvent);
    // Only the first showing restores the geometry and sets the bars. fFormShowed also gates the
    // resize handling in eventFilter and the storing of geometry in closeEvent.
    if (fFormShowed)
        return;
    fFormShowed = true;
    TFormProperties(PropertiesName).RestoreGeometry(*Frame());
    SetCaption();
    SetScrollBars();
}

bool TDesignLabelForm::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // Resizing before the first showing does nothing: the bars are set when the window shows.
    if (aWatched == fLabelPaper && aEvent->type() == QEvent::Resize && fFormShowed)
        SetScrollBars();
    return TMyForm::eventFilter(aWatched, aEvent);
}

// ---- drawing and the mouse ----

void TDesignLabelForm::PaintDesign(QPainter& aPainter, QSize aSize)
{
    PaintLabelDesign(aPainter, fEditor, aSize, palette().color(QPalette::Button));
}

void TDesignLabelForm::MouseDown(QMouseEvent* aEvent)
{
    // The editor gets the point, whether Shift is held and which button was pressed, left or
    // right; a middle button passes false for both.
    const TLabelDesignEditor::TPressResult result
        = fEditor.Press(aEvent->pos(), aEvent->modifiers().testFlag(Qt::ShiftModifier),
            aEvent->button() == Qt::LeftButton, aEvent->button() == Qt::RightButton);
    // Repainted after every press, whatever the result.
    Repaint();
    // Whether the on-top menu pops up is up to the editor. It opens at the global cursor position.
    if (result.ShowMenu)
        fOnTopMenu->popup(aEvent->globalPosition().toPoint());
}

void TDesignLabelForm::MouseMove(QMouseEvent* aEvent)
{
    // The +RulerThickness matches the horizontal ruler's pixel origin. The vertical ruler has no
    // such offset, so y passes unchanged.
    fHorizontalRuler->SetMousePos(aEvent->pos().x() + RulerThickness);
    fVerticalRuler->SetMousePos(aEvent->pos().y());
    // When Move reports a change, the paper repaints. Otherwise only the cursor shape follows the
    // editor's CursorAt, for example SizeHorizontal gives Qt::SizeHorCursor.
    if (fEditor.Move(aEvent->pos()))
        Repaint();
    else
        fLabelPaper->setCursor(CursorShape(fEditor.CursorAt(aEvent->pos())));
}

void TDesignLabelForm::MouseUp(QMouseEvent*)
{
    // A release with no drag under way returns without calling Edited.
    if (fEditor.DragKind() == dkNone)
        return;
    fEditor.Release();
    fLabelPaper->setCursor(Qt::ArrowCursor);
    // Edited runs after Release, so the caption and the repaint show the dropped boxes.
    Edited();
}

void TDesignLabelForm::DoubleClick(QMouseEvent*)
{
    EditSelectedBox();
}

void TDesignLabelForm::EditSelectedBox()
{
    // With no target, nothing opens, but Edited still runs below.
    TLabelBox* box = fEditor.DoubleClickTarget();
    if (box) {
        if (box->BoxType == lbtImage) {
            TAddImageForm form(*box, LabelDesign(), this);
            // An image box has its size fixed only on OK. A data box's dialog result is not
            // checked, and Edited runs either way.
            if (form.exec() == QDialog::Accepted)
                TLabelDesignEditor::FixImageLabelBoxSize(*box);
        } else {
            TAddDataBoxForm form(*box, DataBoxFieldTypeOf(*box), LabelDesign(), this);
            form.exec();
        }
    }
    Edited();
}

void TDesignLabelForm::KeyDown(QKeyEvent* aEvent)
{
    // Only Delete acts on the design, but any key runs Edited, which clears an earlier close
    // answer and repaints.
    if (aEvent->key() == Qt::Key_Delete)
        fEditor.DeleteSelection();
    Edited();
}

void TDesignLabelForm::Wheel(QWheelEvent* aEvent)
{
    // One wheel notch is 120 eighths of a degree: a delta of -240 gives -2 steps, and any delta
    // smaller than 120 in size gives 0 and scrolls nothing.
    const int steps = aEvent->angleDelta().y() / 120;
    if (steps != 0)
        fVerticalBar->setValue(fEditor.VerticalPositionAfterWheel(steps, fLabelPaper->height()));
    // The event is accepted even at zero steps, so the wheel does not pass on to the parent
    // widget.
    aEvent->accept();
}

// ---- commands ----

bool TDesignLabelForm::Save()
{
    // With no file name yet, Save works as Save as.
    if (LabelDesign().FileName.isEmpty())
        return SaveAs();
    const bool saved = SaveLabelDesign(LabelDesign(), LabelDesign().FileName);
    // KeepCurrentBytes runs only after a successful write. The caption is refreshed either way, so
    // a failed write leaves the design shown as modified.
    if (saved)
        fEditor.KeepCurrentBytes();
    SetCaption();
    return saved;
}

bool TDesignLabelForm::SaveAs()
{
    const std::optional<QString> name = fServices.InputQuery(
        Text("STR_INPUT_FILE_NAME", "Input file name"), Text("STR_FILE_NAME", "File name:"), QString());
    // Cancel yields no name: the caption is refreshed, and nothing is saved.
    if (!name) {
        SetCaption();
        return false;
    }
    if (name->isEmpty()) {
        fServices.ShowMessage(TMsgDlgType::mtError, Text("STR_FILE_NAME_EMPTY", "File name empty."));
        return false;
    }
    // A plain name inside the labels folder, asked about before anything is looked up.
    const QString refused = CheckDesignFileName(*name);
    if (!refused.isEmpty()) {
        fServices.ShowMessage(TMsgDlgType::mtError, refused);
        return false;
    }
    // The existence check looks in LabelsFolder. Only Yes lets the file be overwritten; No and
    // Cancel return false without writing.
    if (QFileInfo::exists(QDir(LabelsFolder()).filePath(*name))
        && fServices.MessageDlg(Text("STR_FILE_WITH_THAT_NAME_ALREADY_EXISTS",
                                    "File with that name already exists. Overwrite existing file?"),
               TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNoCancel)
            != TModalResult::mrYes)
        return false;
    const bool saved = SaveLabelDesign(LabelDesign(), *name);
    if (saved)
        fEditor.KeepCurrentBytes();
    SetCaption();
    return saved;
}

void TDesignLabelForm::PaperSettings()
{
    TDefineLabelsPaperForm form(this);
    form.LabelDesign = &LabelDesign();
    form.OpenType = TDefineLabelsPaperForm::otExistingDesign;
    form.exec();
    // Paper settings can change the label size, so the ranges are reset before Edited repaints.
    // This also runs on Cancel.
    SetScrollBars();
    Edited();
}

void TDesignLabelForm::PrintingSettings()
{
    TLabelPrintingSettingsForm form(LabelDesign(), this);
    form.exec();
    Edited(); // the border is kept even on Cancel
}

void TDesignLabelForm::PrinterSettings()
{
    ExecutePrinterSetup(fServices.LabelsPrinter(), this);
}

void TDesignLabelForm::ZoomIn()
{
    fEditor.ZoomIn();
    ApplyZoom();
}

void TDesignLabelForm::ZoomOut()
{
    fEditor.ZoomOut();
    ApplyZoom();
}

void TDesignLabelForm::AddBox(int aFieldType)
{
    // The data box dialog opens in new-box mode for aFieldType. A box is added only on OK, and
    // only when the dialog hands one over.
    TAddDataBoxForm form(aFieldType, LabelDesign(), this);
    if (form.exec() == QDialog::Accepted)
        if (std::unique_ptr<TLabelBox> box = form.TakeNewBox())
            fEditor.AddNewBox(std::move(box), aFieldType);
    Edited();
}

void TDesignLabelForm::AddImage()
{
    TAddImageForm form(LabelDesign(), this);
    // The image dialog's box is not passed to AddNewBox here. After OK, its size is fixed and it
    // becomes the only selection.
    if (form.exec() == QDialog::Accepted && form.LabelBox()) {
        TLabelDesignEditor::FixImageLabelBoxSize(*form.LabelBox());
        fEditor.SelectOnly(form.LabelBox());
    }
    Edited();
}

void TDesignLabelForm::Preview(int aPages)
{
    if (!CompetitionOpenForPreview(fServices))
        return;
    // The design's OpenType tells the preview form its mode. aPages is 1 or 5 from the ribbon, and
    // -1 for the full preview.
    LabelDesign().OpenType = olptPreview;
    TLabelsPreviewForm preview(fServices, this);
    preview.SetLabelDesign(&LabelDesign());
    preview.NumberOfPreviewPages = aPages;
    preview.exec();
}

bool TDesignLabelForm::RunOutput(TLabelsPreviewOpenType aOpenType, const QString& aPdfFileName)
{
    fServices.EnableDisablePrinting(false);
    // The preview commands come back on every path, a failure's included.
    struct TEnableAgain
    {
        TMainWindowServices& Services;
        ~TEnableAgain() { Services.EnableDisablePrinting(true); }
    } enableAgain { fServices };
    LabelDesign().OpenType = aOpenType;
    // The form is held in a member, so it outlives this call. The next run replaces it, and the
    // unique_ptr destroys the previous one.
    fLabelsPreviewFormForPrint = std::make_unique<TLabelsPreviewForm>(fServices, this);
    fLabelsPreviewFormForPrint->SetLabelDesign(&LabelDesign());
    fLabelsPreviewFormForPrint->PdfFileName = aPdfFileName;
    return fLabelsPreviewFormForPrint->ExportAsPDFOrPrint();
}

void TDesignLabelForm::Print()
{
    RunOutput(olptPrint, QString());
}

void TDesignLabelForm::ExportPdf()
{
    // An empty name means the file dialog was cancelled.
    const QString fileName = QFileDialog::getSaveFileName(
        this, QString(), QString(), Text("STR_PDF_FILES", "PDF files (*.pdf)"));
    if (!fileName.isEmpty())
        ExportPdfTo(fileName);
}

bool TDesignLabelForm::ExportPdfTo(const QString& aFileName)
{
    const QFileInfo info(aFileName);
    // The extension is forced to .pdf: "out.txt" in folder D becomes D/out.pdf, and "a.b.pdf"
    // stays a.b.pdf because completeBaseName keeps "a.b".
    const QString pdf = info.dir().filePath(info.completeBaseName() + QStringLiteral(".pdf"));
    return RunOutput(olptExportPDF, pdf);
}

void TDesignLabelForm::Align(TAlignBoxesType aType)
{
    fEditor.AlignBoxes(aType);
    Edited();
}

void TDesignLabelForm::OnTop()
{
    fEditor.BringSelectionToFront();
    Edited();
}

void TDesignLabelForm::DeleteSelection()
{
    fEditor.DeleteSelection();
    Edited();
}

// ---- closing ----

bool TDesignLabelForm::CloseQuery()
{
    // An earlier Yes or No holds until the next Edited, and an unmodified design closes without
    // asking. Either way the answer is remembered in fCloseAllowed.
    if (fCloseAllowed || !fEditor.Modified())
        return fCloseAllowed = true;
    const TModalResult answer = fServices.MessageDlg(
        Text("STR_DO_YOU_WANT_TO_SAVE_LABEL_DESIGN", "Do you want to save label design?"),
        TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNoCancel);
    if (answer == TModalResult::mrCancel)
        return false;
    // A Yes whose save fails or is cancelled keeps the window open; No closes without saving.
    if (answer == TModalResult::mrYes && !Save())
        return false;
    return fCloseAllowed = true;
}

void TDesignLabelForm::closeEvent(QCloseEvent* aEvent)
{
    if (!CloseQuery()) {
        aEvent->ignore();
        return;
    }
    // Geometry is stored only if the window was ever shown.
    if (fFormShowed)
        TFormProperties(PropertiesName).StoreGeometry(*Frame());
    TMyForm::closeEvent(aEvent);
}

// ---- opening ----

QWidget* CreateDesignLabelForm(TMainWindowServices& aServices)
{
    // The window starts with an empty design, which SetLabelDesign later replaces.
    return new TDesignLabelForm(aServices, std::make_unique<TLabelDesign>());
}
