/*
 * Lays out a user-defined report on a painted page between two graphic rulers, with a ribbon above
 * and a status bar below, and hands every mouse, key and ribbon command to a TReportDesignEditor.
 * The editor holds the report, zoom, scroll positions, selection, caption and status text. The
 * window copies the editor's scroll bar states into the Qt bars, its scale into the rulers and its
 * texts onto the screen. After a change, Edited clears the stored close answer, refreshes the
 * caption and the add-band actions, and repaints. Scroll bars are first set when the window is
 * first shown, and again on each later resize of the paper.
 */
#include "output/design/ui/DesignUserDefinedReport.h"

#include "core/base/Translations.h"
#include "core/base/biLogger.h"
#include "output/design/ReportDesignPainting.h"
#include "output/design/ui/AddBoxToUserDefinedReportForm.h"
#include "output/design/ui/CustomPaintControl.h"
#include "output/design/ui/DesignerSurface.h"
#include "output/design/ui/GraphicRulerWidget.h"
#include "output/design/ui/UserDefinedReportSettingsForm.h"
#include "output/reports/ui/ReportPreviewForm.h"
#include "shell/ui/FormProperties.h"
#include "shell/ui/RibbonColours.h"
#include "shell/ui/RibbonGroup.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Used for both rulers and for the corner square where they meet, so the corner fits both.
constexpr int RulerThickness = 21;
constexpr TDesignColor RulerBackground = 15329769; // a flat light grey
constexpr TDesignColor RulerInk = 6908265;
constexpr TDesignColor RulerRangeColour = 13132860;
// The page is drawn at 96 pixels per inch whatever the screen: so are the rulers.
constexpr int DesignerPixelsPerInch = 96;

const TScopedTexts Text;

// Any editor cursor not listed, Default included, becomes the arrow.
Qt::CursorShape CursorShape(TReportCursor aCursor)
{
    switch (aCursor) {
    case TReportCursor::VerticalSplit:
        return Qt::SplitVCursor;
    case TReportCursor::SizeNWSE:
        return Qt::SizeFDiagCursor;
    case TReportCursor::SizeNESW:
        return Qt::SizeBDiagCursor;
    case TReportCursor::SizeWE:
        return Qt::SizeHorCursor;
    case TReportCursor::SizeNS:
        return Qt::SizeVerCursor;
    case TReportCursor::Default:
        break;
    }
    return Qt::ArrowCursor;
}

// Both rulers measure centimetres at the page's 96 pixels per inch, start at the editor's Origin
// and have scale factor 1 until ApplyZoom sets the editor's. The top ruler's small steps are 2
// long and the left ruler's 1. Each ruler's thickness is fixed only across its length.
void SetUpRuler(TDSGraphicRuler& aRuler, TGraphicRulerKind aKind)
{
    aRuler.SetKind(aKind);
    aRuler.SetPixelsPerInch(DesignerPixelsPerInch);
    aRuler.SetMeasure(TRulerMeasure::rmCm);
    aRuler.SetMeasureText(QStringLiteral("cm"));
    aRuler.SetScaleFactor(1);
    aRuler.SetMinPixelsPerBigStep(10);
    aRuler.SetIdentStart(TReportDesignEditor::Origin);
    aRuler.Range().SetPenColor(RulerRangeColour);
    aRuler.Range().SetToTrack(true);
    QFont numbers(QStringLiteral("Tahoma"));
    numbers.setPixelSize(9);
    aRuler.SetNumFont(numbers, DesignColorToQColor(RulerInk));
    aRuler.SetColor(DesignColorToQColor(RulerBackground));
    aRuler.SetColorTo(DesignColorToQColor(RulerBackground));
    TRulerSteps steps;
    steps.LargeStep = TLineStep(2, 7, RulerInk);
    steps.MiddleStep = TLineStep(3, 4, RulerInk);
    steps.SmallStep = TLineStep(4, aKind == TGraphicRulerKind::rkTop ? 2 : 1, RulerInk);
    aRuler.SetSteps(steps);
    if (aKind == TGraphicRulerKind::rkTop)
        aRuler.setFixedHeight(RulerThickness);
    else
        aRuler.setFixedWidth(RulerThickness);
}

// The signals are blocked so setting the bar triggers nothing; SetScrollBars calls ScrollChanged
// itself once both bars hold their new state.
void ApplyScrollBar(QScrollBar& aBar, const TReportScrollBar& aState)
{
    const QSignalBlocker blocker(&aBar);
    aBar.setEnabled(aState.Enabled);
    // Qt's maximum is the last position at which a whole page still fits. For example, Min 0, Max
    // 1000 and PageSize 300 give a range of 0 to 700; PageSize 1200 gives 0 to 0. The page step is
    // kept at 1 or more.
    aBar.setRange(aState.Min, std::max(aState.Min, aState.Max - aState.PageSize));
    aBar.setPageStep(std::max(1, aState.PageSize));
    aBar.setValue(aState.Position);
}

} // namespace

// The reader's left, top, right and bottom margins become the rectangle's four values in that
// order.
TReportRect ReportDesignerMargins(const QPrinter& aPrinter, const TPrinterMarginsReader& aRead)
{
    const auto read = [&](const QPrinter& aFrom) {
        const TMargins m = aRead(aFrom);
        return TReportRect { m.Left, m.Top, m.Right, m.Bottom };
    };
    // A failure here is not logged; only the default printer's failure is.
    try {
        return read(aPrinter);
    } catch (const std::exception&) {
    }
    // The chosen printer may be gone: the default printer's margins then.
    try {
        return read(QPrinter());
    } catch (const std::exception& e) {
        // No printer at all: the designer still opens, the bands reach the page's edges.
        if (ProgramLogger)
            ProgramLogger->Error(
                QStringLiteral("TDesignUserDefinedReportForm: no printer margins, 0 used: %1")
                    .arg(QString::fromUtf8(e.what())));
    }
    // The empty rectangle stands for the "0 used" that the log message reports.
    return {};
}

// fMargins is declared before fEditor, so it is already set when the editor is built from it.
TDesignUserDefinedReportForm::TDesignUserDefinedReportForm(TMainWindowServices& aServices,
    std::unique_ptr<TUserDefinedReport> aReport, QWidget* aParent, const TPrinterMarginsReader& aReadMargins)
    : TMyForm(aParent)
    , fServices(aServices)
    , fMargins(ReportDesignerMargins(aServices.ReportsPrinter(), aReadMargins))
    , fEditor(std::make_unique<TReportDesignEditor>(std::move(aReport), fMargins))
{
    setObjectName(QStringLiteral("DesignUserDefinedReportForm"));
    // Must exist before CreateRibbon, which looks every caption up through it.
    fTexts = new TWindowTexts(this, Text);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    CreateRibbon();
    layout->addWidget(fRibbon);
    FollowRibbonColours(*fRibbon, fServices);

    // A plain square in the ruler colour fills the gap where the two rulers meet.
    auto* corner = new QWidget(this);
    corner->setFixedSize(RulerThickness, RulerThickness);
    corner->setAutoFillBackground(true);
    QPalette cornerPalette = corner->palette();
    cornerPalette.setColor(QPalette::Window, DesignColorToQColor(RulerBackground));
    corner->setPalette(cornerPalette);
    // The rulers must exist before AddDesignerSurface, which places them around the paper.
    CreateRulers();
    const TDesignerSurface surface = AddDesignerSurface(
        *layout, *this, fHorizontalRuler, fVerticalRuler, corner, QStringLiteral("ReportPaper"), *this);
    fReportPaper = surface.Paper;
    fHorizontalBar = surface.HorizontalBar;
    fVerticalBar = surface.VerticalBar;
    // A page step of 100 until the first showing replaces it with the editor's page size.
    for (QScrollBar* bar : { fHorizontalBar, fVerticalBar })
        bar->setPageStep(100);

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar"));
    statusBar->setSizeGripEnabled(false);
    fStatusText = new QLabel(statusBar);
    fStatusText->setObjectName(QStringLiteral("StatusText"));
    statusBar->addWidget(fStatusText, 1);
    layout->addWidget(statusBar);

    // The box dialog for a double click and the add commands, the settings dialog for Settings.
    fBoxDialog = [this](TReportBox& aBox) {
        // Each call opens a new modal dialog on the box and the report the editor holds now; the
        // caller gets true only when OK is pressed.
        TAddBoxToUserDefinedReportForm form(aBox, Report(), this);
        return form.exec() == QDialog::Accepted;
    };
    fSettingsDialog = [this](TUserDefinedReport& aReport) {
        TUserDefinedReportSettingsForm form(aReport, this);
        return form.exec() == QDialog::Accepted;
    };

    // The band actions are enabled to match the new report before the menu is ever opened.
    UpdateAddBandActions();
    // The caption, made of a text and the report's state.
    fTexts->Add([this] { SetCaption(); });
    // A starting size only: the first showing restores the stored geometry over it.
    resize(1000, 700);
}

TDesignUserDefinedReportForm::~TDesignUserDefinedReportForm() = default;

void TDesignUserDefinedReportForm::CreateRulers()
{
    fHorizontalRuler = new TDSGraphicRuler(this);
    fHorizontalRuler->setObjectName(QStringLiteral("HorizontalRuler"));
    SetUpRuler(*fHorizontalRuler, TGraphicRulerKind::rkTop);
    fVerticalRuler = new TDSGraphicRuler(this);
    fVerticalRuler->setObjectName(QStringLiteral("VerticalRuler"));
    SetUpRuler(*fVerticalRuler, TGraphicRulerKind::rkLeft);
}

// Builds the File and Edit pages. Every button's text goes through fTexts by key, with the English
// caption as fallback.
void TDesignUserDefinedReportForm::CreateRibbon()
{
    fRibbon = new QTabWidget(this);
    fRibbon->setObjectName(QStringLiteral("Ribbon"));
    fRibbon->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    TWindowTexts& texts = *fTexts;
    const auto page
        = [&](const char* aKey, const char* aCaption) { return RibbonPage(texts, fRibbon, aKey, aCaption); };
    const auto button = [&](QWidget* aBar, const char* aName, const char* aKey, const char* aText,
                            std::function<void()> aCommand) {
        return RibbonButton(texts, this, aBar, aName, aKey, aText, std::move(aCommand));
    };

    QHBoxLayout* filePage = page("STR_FILE", "File");
    QToolBar* file = RibbonGroup(texts, filePage, "STR_FILE", "File").second;
    QAction* save = button(file, "SaveButton", "STR_SAVE", "Save", [this] { Save(); });
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    save->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(save); // the shortcut works whichever tab is showing
    button(file, "SaveAsButton", "STR_SAVE_AS", "Save as", [this] { SaveAs(); });
    filePage->addStretch(1);

    QHBoxLayout* editPage = page("STR_EDIT", "Edit");
    QToolBar* zoom = RibbonGroup(texts, editPage, "STR_ZOOM", "Zoom").second;
    button(zoom, "ZoomInButton", "STR_ZOOM_IN", "Zoom in", [this] { ZoomIn(); });
    button(zoom, "ZoomOutButton", "STR_ZOOM_OUT", "Zoom out", [this] { ZoomOut(); });

    QToolBar* add = RibbonGroup(texts, editPage, "STR_ADD", "Add").second;
    fAddBandMenu = new QMenu(this);
    fAddBandMenu->setObjectName(QStringLiteral("AddBandMenu"));
    // One menu action per band type. Each is kept in fAddBandActions under its band, so
    // UpdateAddBandActions can enable only the bands the editor accepts.
    const struct
    {
        TUserDefinedReportBand Band;
        const char* Name;
        const char* Key;
        const char* Caption;
    } bands[] = {
        { udrbFirstPageHeader, "AddFirstPageHeaderButton", "STR_ADD_FIRST_PAGE_HEADER",
            "Add first page header" },
        { udrbEveryPageHeader, "AddEveryPageHeaderButton", "STR_ADD_EVERY_PAGE_HEADER",
            "Add every page header" },
        { udrbGroupHeader, "AddGroupHeaderButton", "STR_ADD_GROUP_HEADER", "Add group header" },
        { udrbData, "AddDataBandButton", "STR_ADD_DATA_BAND", "Add data band" },
        // The stored caption ends in a blank.
        { udrbGroupFooter, "AddGroupFooterButton", "STR_ADD_GROUP_FOOTER", "Add group footer " },
        { udrbEveryPageFooter, "AddEveryPageFooterButton", "STR_ADD_EVERY_PAGE_FOOTER",
            "Add every page footer" },
        { udrbLastPageFooter, "AddLastPageFooterButton", "STR_ADD_LAST_PAGE_FOOTER", "Add last page footer" },
    };
    for (const auto& band : bands) {
        QAction* action = fAddBandMenu->addAction(QString());
        texts.ActionText(action, band.Key, band.Caption);
        action->setObjectName(QString::fromLatin1(band.Name));
        const TUserDefinedReportBand type = band.Band;
        connect(action, &QAction::triggered, this, [this, type] { AddBand(type); });
        fAddBandActions[type] = action;
    }
    // Enabling is checked again each time the menu opens, and also after each edit.
    connect(fAddBandMenu, &QMenu::aboutToShow, this, &TDesignUserDefinedReportForm::UpdateAddBandActions);
    // The button's own command does nothing: the menu does the work and opens at once through
    // InstantPopup.
    QAction* addBand = button(add, "AddBandButton", "STR_ADD_BAND", "Add band", [] {});
    addBand->setMenu(fAddBandMenu);
    if (auto* tool = qobject_cast<QToolButton*>(add->widgetForAction(addBand)))
        tool->setPopupMode(QToolButton::InstantPopup);
    button(add, "AddTextButton", "STR_ADD_TEXT", "Add text", [this] { AddBox(udrbtText); });
    button(add, "AddDataButton", "STR_ADD_DATA", "Add data", [this] { AddBox(udrbtSimpleExpression); });
    button(add, "AddExpressionButton", "STR_ADD_EXPRESSION", "Add expression",
        [this] { AddBox(udrbtAdvancedExpression); });

    QToolBar* preview = RibbonGroup(texts, editPage, "STR_PREVIEW", "Preview").second;
    button(preview, "PreviewButton", "STR_PREVIEW", "Preview", [this] { Preview(); });
    QToolBar* settings = RibbonGroup(texts, editPage, "STR_SETTINGS", "Settings").second;
    button(settings, "SettingsButton", "STR_SETTINGS", "Settings", [this] { EditSettings(); });

    QToolBar* align = RibbonGroup(texts, editPage, "STR_ALIGN", "Align").second;
    button(align, "AlignLeftButton", "STR_ALIGN_LEFT", "Left", [this] { Align(abtLeft); });
    button(align, "AlignRightButton", "STR_ALIGN_RIGHT", "Right", [this] { Align(abtRight); });
    // The stored caption, spelt as it stands.
    button(align, "AlignCenterHorizontallyButton", "STR_CENTER_HORIZONTALY", "Center horizontaly",
        [this] { Align(abtCenterHorizontally); });
    button(align, "AlignTopButton", "STR_ALIGN_TOP", "Top", [this] { Align(abtTop); });
    button(align, "AlignBottomButton", "STR_ALIGN_BOTTOM", "Bottom", [this] { Align(abtBottom); });
    button(align, "AlignCenterVerticallyButton", "STR_CENTER_VERTICALLY", "Center vertically",
        [this] { Align(abtCenterVertically); });
    editPage->addStretch(1);
    // Index 1 is the Edit page, because File was added first.
    fRibbon->setCurrentIndex(1);
}

// ---- report, caption, scrolling, zoom ----

void TDesignUserDefinedReportForm::SetReport(std::unique_ptr<TUserDefinedReport> aReport)
{
    // The old editor, with its zoom, scroll and selection, is dropped; the new one keeps the same
    // printer margins.
    fEditor = std::make_unique<TReportDesignEditor>(std::move(aReport), fMargins);
    // A close answer given for the old report does not cover the new one.
    fCloseAllowed = false;
    fStatusText->clear();
    ApplyZoom();
    UpdateAddBandActions();
    SetCaption();
}

void TDesignUserDefinedReportForm::SetCaption()
{
    setWindowTitle(fEditor->Caption());
}

void TDesignUserDefinedReportForm::Repaint()
{
    fReportPaper->update();
}

void TDesignUserDefinedReportForm::Edited()
{
    // An answer given before this edit no longer covers it.
    fCloseAllowed = false;
    SetCaption();
    UpdateAddBandActions();
    Repaint();
}

void TDesignUserDefinedReportForm::UpdateAddBandActions()
{
    for (const auto& [band, action] : fAddBandActions)
        action->setEnabled(fEditor->CanAddBand(band));
}

// The editor works out both bars from the paper's current size. ScrollChanged then hands back the
// values Qt kept, because setValue clamps the position into the new range.
void TDesignUserDefinedReportForm::SetScrollBars()
{
    fEditor->SetScrollBars(fReportPaper->size());
    ApplyScrollBar(*fHorizontalBar, fEditor->HorizontalScrollBar());
    ApplyScrollBar(*fVerticalBar, fEditor->VerticalScrollBar());
    ScrollChanged();
}

// The rulers' starts move with the scroll position, so each ruler's zero stays over the page's
// origin.
void TDesignUserDefinedReportForm::ScrollChanged()
{
    fEditor->SetHorizontalPosition(fHorizontalBar->value());
    fEditor->SetVerticalPosition(fVerticalBar->value());
    fHorizontalRuler->SetIdentStart(fEditor->HorizontalIdentStart());
    fVerticalRuler->SetIdentStart(fEditor->VerticalIdentStart());
    Repaint();
}

// The rulers take the new scale first; then the bars are rebuilt, since the page's size in pixels
// changes with the zoom.
void TDesignUserDefinedReportForm::ApplyZoom()
{
    for (TDSGraphicRuler* ruler : { fHorizontalRuler, fVerticalRuler }) {
        ruler->SetScaleFactor(fEditor->RulerScaleFactor());
        ruler->SetMinPixelsPerBigStep(fEditor->RulerMinPixelsPerBigStep());
    }
    SetScrollBars();
}

void TDesignUserDefinedReportForm::ZoomIn()
{
    // False at the editor's zoom limit, and then nothing is redrawn.
    if (fEditor->ZoomIn())
        ApplyZoom();
}

void TDesignUserDefinedReportForm::ZoomOut()
{
    if (fEditor->ZoomOut())
        ApplyZoom();
}

// The editor turns the mouse point on the paper into the two ruler track positions. Each ruler
// then redraws its bitmap to show its track.
void TDesignUserDefinedReportForm::UpdateRulerTracks(QPoint aMouse)
{
    const QPoint tracks = fEditor->UpdateRulerTracks(aMouse);
    fHorizontalRuler->Track().SetPosition(tracks.x());
    fVerticalRuler->Track().SetPosition(tracks.y());
    fHorizontalRuler->DrawScreenBitmap();
    fVerticalRuler->DrawScreenBitmap();
}

void TDesignUserDefinedReportForm::showEvent(QShowEvent* aEvent)
{
    TMyForm::showEvent(aEvent);
    // Only the first showing sets the window up; later ones, after hiding, keep the scroll state.
    if (fFormShowed)
        return;
    // Set before the geometry is restored, so resizes of the paper from here on reach
    // SetScrollBars through eventFilter.
    fFormShowed = true;
    TFormProperties(PropertiesName).RestoreGeometry(*Frame());
    SetScrollBars();
    // The design opens at the top of the page.
    fVerticalBar->setValue(fVerticalBar->minimum());
    // Setting up the view is not an edit, so the caption starts without "* ".
    fEditor->SetReportChanged(false);
    SetCaption();
}

bool TDesignUserDefinedReportForm::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // Resizing before the first showing does nothing: the bars are set when the window shows.
    if (aWatched == fReportPaper && aEvent->type() == QEvent::Resize && fFormShowed)
        SetScrollBars();
    return TMyForm::eventFilter(aWatched, aEvent);
}

QString TDesignUserDefinedReportForm::StatusText() const
{
    return fStatusText->text();
}

// ---- drawing and the mouse ----

void TDesignUserDefinedReportForm::PaintDesign(QPainter& aPainter, QSize aSize)
{
    // The tracks follow the cursor's current position, mapped into the paper, on every paint,
    // including repaints not caused by the mouse.
    UpdateRulerTracks(fReportPaper->mapFromGlobal(QCursor::pos()));
    PaintReportDesign(aPainter, *fEditor, aSize);
}

void TDesignUserDefinedReportForm::MouseDown(QMouseEvent* aEvent)
{
    // A press alone is not an edit; the report only counts as changed after a drag ends in
    // MouseUp.
    fEditor->MouseDown(aEvent->position().toPoint(), aEvent->modifiers().testFlag(Qt::ShiftModifier));
    fStatusText->setText(fEditor->StatusText());
    Repaint();
}

void TDesignUserDefinedReportForm::MouseMove(QMouseEvent* aEvent)
{
    const QPoint at = aEvent->position().toPoint();
    UpdateRulerTracks(at);
    fReportPaper->setCursor(CursorShape(fEditor->MouseMove(at)));
    // Repaints only while a drag is under way; plain hovering only moves the tracks and the
    // cursor.
    if (fEditor->DragKind() != rdkNone)
        Repaint();
}

void TDesignUserDefinedReportForm::MouseUp(QMouseEvent*)
{
    // Read before MouseUp ends the drag, so a click without a drag does not count as an edit.
    const bool dragged = fEditor->DragKind() != rdkNone;
    fEditor->MouseUp();
    if (dragged)
        Edited();
}

void TDesignUserDefinedReportForm::DoubleClick(QMouseEvent* aEvent)
{
    const QPoint at = aEvent->position().toPoint();
    // Edited follows whatever the dialog's answer was.
    fEditor->DoubleClick(at, fBoxDialog);
    // The press that belongs to the double click: the editor ignores it, so it starts no drag.
    fEditor->MouseDown(at, aEvent->modifiers().testFlag(Qt::ShiftModifier));
    Edited();
}

void TDesignUserDefinedReportForm::KeyDown(QKeyEvent* aEvent)
{
    // Any other key changes nothing in the editor but still goes through Edited.
    if (aEvent->key() == Qt::Key_Delete)
        fEditor->DeleteSelected();
    Edited();
}

void TDesignUserDefinedReportForm::Wheel(QWheelEvent* aEvent)
{
    // One wheel notch is 120 units of angleDelta, and integer division drops smaller deltas. One
    // notch up gives steps 1 and moves the bar 3 single steps up; Qt clamps the result into the
    // bar's range.
    const int steps = aEvent->angleDelta().y() / 120;
    if (steps != 0)
        fVerticalBar->setValue(fVerticalBar->value() - steps * 3 * fVerticalBar->singleStep());
    aEvent->accept();
}

// ---- commands ----

bool TDesignUserDefinedReportForm::Save()
{
    // The caption is refreshed whatever the result, since a successful save changes the editor's
    // caption.
    const bool saved = fEditor->ReportSave();
    SetCaption();
    return saved;
}

bool TDesignUserDefinedReportForm::SaveAs()
{
    const bool saved = fEditor->ReportSaveAs();
    SetCaption();
    return saved;
}

void TDesignUserDefinedReportForm::AddBand(TUserDefinedReportBand aBandType)
{
    // Nothing is refreshed when the editor refuses the band.
    if (fEditor->AddBand(aBandType))
        Edited();
}

void TDesignUserDefinedReportForm::AddBox(TUserDefinedReportBoxType aBoxType)
{
    // A cancelled box dialog adds nothing, but the page is repainted after it.
    if (fEditor->AddNewBox(aBoxType, fBoxDialog))
        Edited();
    else
        Repaint();
}

void TDesignUserDefinedReportForm::Preview()
{
    // The preview runs modally, so the report passed by pointer outlives it.
    if (!CompetitionOpenForPreview(fServices))
        return;
    TReportPreviewForm preview(fServices.ReportsPrinter(), this);
    preview.SetReport(&Report());
    preview.exec();
}

void TDesignUserDefinedReportForm::EditSettings()
{
    // Counted as an edit whether or not the settings dialog was accepted.
    fEditor->EditSettings(fSettingsDialog);
    Edited();
}

void TDesignUserDefinedReportForm::Align(TAlignBoxesType aType)
{
    fEditor->AlignBoxes(aType);
    Edited();
}

void TDesignUserDefinedReportForm::DeleteSelection()
{
    fEditor->DeleteSelected();
    Edited();
}

// ---- closing ----

bool TDesignUserDefinedReportForm::CloseQuery()
{
    // A stored answer stops a second question, for example when closeEvent follows an earlier
    // CloseQuery call.
    if (fCloseAllowed)
        return true;
    fCloseAllowed = fEditor->CloseQuery();
    // Saving while answering changes the editor's caption, so it is refreshed.
    SetCaption();
    return fCloseAllowed;
}

void TDesignUserDefinedReportForm::closeEvent(QCloseEvent* aEvent)
{
    if (!CloseQuery()) {
        // The ignored event keeps the window open.
        aEvent->ignore();
        return;
    }
    // A window that was never shown keeps the stored geometry instead of writing its default size
    // over it.
    if (fFormShowed)
        TFormProperties(PropertiesName).StoreGeometry(*Frame());
    TMyForm::closeEvent(aEvent);
}

// ---- opening ----

QWidget* CreateDesignUserDefinedReportForm(TMainWindowServices& aServices)
{
    // The window starts without a parent and owns the new, empty report.
    return new TDesignUserDefinedReportForm(aServices, std::make_unique<TUserDefinedReport>());
}
