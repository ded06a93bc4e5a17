/*
 * Shows one page of a page document at a time and carries out the preview's commands. The
 * constructor builds the tool bar and wires each action to a command. A command asks fState to
 * move or zoom; when fState reports a change, RenderPage redraws the page into the label inside
 * the scroll area. Update then sets every action's enabled state and the status line from fState.
 * For a document still being laid out, commands that need pages past the ready ones first call
 * LayOutMore; its callback lays out pages and reports them through PagesReady. Printing and the
 * PDF export go through PagePrinting, which shows and logs any failure.
 */
#include "output/pages/ui/PagePreview.h"

#include "core/base/Translations.h"
#include "core/ui/PrinterFunctions.h"
#include "output/pages/ui/PagePrinting.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QScrollArea>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Looks up aKey in the "TPagePreview" scope and falls back to aDefault; the actions use their
// object names as keys.
QString T(const char* aKey, const char* aDefault)
{
    return TrIn(QStringLiteral("TPagePreview"), QString::fromLatin1(aKey), QString::fromUtf8(aDefault));
}

// Logical screen resolution at 100 % zoom; page measures are divided by 2540 (hundredths of a
// millimetre per inch) and multiplied by this, so an A4 width of 21000 becomes about 793.7 pixels.
constexpr double ScreenDotsPerInch = 96.0;

} // namespace

TPagePreview::TPagePreview(QWidget* aParent)
    : QWidget(aParent)
{
    fToolBar = new QToolBar(this);
    fToolBar->setIconSize(QSize(24, 24));
    // Each action gets a theme icon, or the style's icon where the theme has none. Its translated
    // caption also serves as the tooltip, and its object name is aName, so tests find it under the
    // same key as its translation.
    const auto add = [this](const char* aName, const char* aHint, const char* aTheme,
                         QStyle::StandardPixmap aFallback) {
        QAction* action = fToolBar->addAction(
            QIcon::fromTheme(QString::fromLatin1(aTheme), style()->standardIcon(aFallback)), T(aName, aHint));
        action->setObjectName(QString::fromLatin1(aName));
        action->setToolTip(action->text());
        return action;
    };
    fPrinterSetup = add(
        "PrinterSetupButton", "Printer setup", "document-page-setup", QStyle::SP_FileDialogDetailedView);
    fToolBar->addSeparator();
    fPrint = add("PrintButton", "Print", "document-print", QStyle::SP_DialogApplyButton);
    fPrintCurrentPage
        = add("PrintCurrentPageButton", "Print current page", "document-print", QStyle::SP_FileIcon);
    fToolBar->addSeparator();
    fExportPdf = add("ExportPDFButton", "Export as PDF", "document-save-as", QStyle::SP_DialogSaveButton);
    fToolBar->addSeparator();
    fZoomIn = add("ZoomInButton", "Zoom in", "zoom-in", QStyle::SP_ArrowUp);
    fZoomOut = add("ZoomOutButton", "Zoom out", "zoom-out", QStyle::SP_ArrowDown);
    fToolBar->addSeparator();
    fFirstPage = add("FirstPageButton", "First page", "go-first", QStyle::SP_MediaSkipBackward);
    fPreviousPage = add("PreviousPageButton", "Previous page", "go-previous", QStyle::SP_MediaSeekBackward);
    fNextPage = add("NextPageButton", "Next page", "go-next", QStyle::SP_MediaSeekForward);
    fLastPage = add("LastPageButton", "Last page", "go-last", QStyle::SP_MediaSkipForward);
    fToolBar->addSeparator();
    fClose = add("CloseButton", "Close", "window-close", QStyle::SP_DialogCloseButton);

    // The label has no parent yet; setWidget below reparents it, so the scroll area owns it.
    fPage = new QLabel;
    fPage->setAlignment(Qt::AlignCenter);
    fPage->setBackgroundRole(QPalette::Dark);
    fScrollArea = new QScrollArea(this);
    fScrollArea->setBackgroundRole(QPalette::Dark);
    fScrollArea->setAlignment(Qt::AlignCenter);
    fScrollArea->setWidget(fPage);
    fStatus = new QLabel(this);
    fStatus->setObjectName(QStringLiteral("StatusBar"));
    fStatus->setContentsMargins(4, 2, 4, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(fToolBar);
    layout->addWidget(fScrollArea, 1);
    layout->addWidget(fStatus);

    connect(fPrinterSetup, &QAction::triggered, this, &TPagePreview::RunPrinterSetup);
    connect(fPrint, &QAction::triggered, this, [this] { Print(); });
    connect(fPrintCurrentPage, &QAction::triggered, this, [this] { PrintCurrentPage(); });
    connect(fExportPdf, &QAction::triggered, this, &TPagePreview::AskPdfFileName);
    connect(fZoomIn, &QAction::triggered, this, &TPagePreview::ZoomIn);
    connect(fZoomOut, &QAction::triggered, this, &TPagePreview::ZoomOut);
    connect(fFirstPage, &QAction::triggered, this, &TPagePreview::FirstPage);
    connect(fPreviousPage, &QAction::triggered, this, &TPagePreview::PreviousPage);
    connect(fNextPage, &QAction::triggered, this, &TPagePreview::NextPage);
    connect(fLastPage, &QAction::triggered, this, &TPagePreview::LastPage);
    connect(fClose, &QAction::triggered, this, &TPagePreview::CloseRequested);
    // Sets the actions to match an empty state with no printer before anything is shown.
    Update();
}

TPagePreview::~TPagePreview() = default;

QWidget* TPagePreview::PageView() const
{
    return fPage;
}

void TPagePreview::SetPrinter(QPrinter* aPrinter)
{
    fPrinter = aPrinter;
    Update();
}

// A finished document: all its pages count as ready and there is no layout callback, so it is
// never treated as growing.
void TPagePreview::SetDocument(std::shared_ptr<const TPageDocument> aDocument)
{
    const int pages = aDocument ? aDocument->PageCount() : 0;
    SetDocument(std::move(aDocument), pages, nullptr);
}

void TPagePreview::SetDocument(
    std::shared_ptr<const TPageDocument> aDocument, int aReadyPages, TLayOutMore aLayOutMore)
{
    fDocument = std::move(aDocument);
    // The callback is kept only along with a document, and SetPageCount learns from it whether
    // more pages may still come.
    fLayOutMore = fDocument ? std::move(aLayOutMore) : nullptr;
    fState.SetPageCount(fDocument ? aReadyPages : 0, bool(fLayOutMore));
    RenderPage();
    Update();
}

void TPagePreview::PagesReady(int aReadyPages, bool aComplete)
{
    // Page counts can arrive after the document was cleared; they are ignored then.
    if (!fDocument)
        return;
    // The page is noted before the count changes so that RenderPage runs only when fState moved
    // the current page, not every time pages arrive.
    const int shown = fState.Page();
    fState.SetReadyPages(aReadyPages, !aComplete);
    // Once layout is complete the callback is dropped, so later LayOutMore calls return at once.
    if (aComplete)
        fLayOutMore = nullptr;
    if (fState.Page() != shown)
        RenderPage();
    Update();
    emit PagesAdded();
}

void TPagePreview::LayOutMore(int aPage)
{
    // Nothing to lay out when fState expects no more pages or there is no callback.
    if (!fState.MorePages() || !fLayOutMore)
        return;
    // The layout may finish (and drop its callback) while it runs.
    const TLayOutMore layOut = fLayOutMore;
    layOut(aPage);
}

void TPagePreview::SetBusy(bool aBusy, const QString& aText)
{
    fState.SetBusy(aBusy);
    // The busy text is kept only while busy, so after SetBusy(false) Update shows fState's own
    // status text again.
    fBusyText = aBusy ? aText : QString();
    Update();
}

void TPagePreview::SetStatusText(const QString& aText)
{
    // The text is shown at once, but the next Update keeps it only while fState is busy; otherwise
    // fState's status text replaces it.
    fBusyText = aText;
    fStatus->setText(aText);
}

QString TPagePreview::StatusText() const
{
    return fStatus->text();
}

void TPagePreview::SetZoom(int aZoom)
{
    // Any value is accepted: below MinZoom it becomes MinZoom, above 1000 it becomes 1000.
    fState.SetZoom(std::clamp(aZoom, TPreviewState::MinZoom, 1000));
    RenderPage();
    Update();
}

int TPagePreview::WholePageZoom() const
{
    if (!fDocument)
        return 100;
    // Keeps an 8-pixel margin in each direction. Example: a 808×608 viewport leaves 800×600; an A4
    // page (21000×29700) is 793.7×1122.5 pixels at 100 %. The smaller ratio is 600/1122.5 ≈
    // 0.5345, which floors to 53 and is then clamped to MinZoom..MaxZoom.
    const QSize view = fScrollArea->viewport()->size() - QSize(8, 8);
    const double width = fDocument->PageWidth / 2540.0 * ScreenDotsPerInch;
    const double height = fDocument->PageHeight / 2540.0 * ScreenDotsPerInch;
    // A page with no size or a collapsed viewport would divide by zero or give no zoom, so 100 is
    // returned instead.
    if (width <= 0 || height <= 0 || view.isEmpty())
        return 100;
    const int zoom = int(std::floor(std::min(view.width() / width, view.height() / height) * 100.0));
    return std::clamp(zoom, TPreviewState::MinZoom, TPreviewState::MaxZoom);
}

void TPagePreview::ZoomIn()
{
    // Zooming only re-renders when fState changed the zoom. Update runs anyway so the zoom buttons
    // reflect a limit that was reached.
    if (fState.ZoomIn())
        RenderPage();
    Update();
}

void TPagePreview::ZoomOut()
{
    if (fState.ZoomOut())
        RenderPage();
    Update();
}

void TPagePreview::FirstPage()
{
    if (fState.FirstPage())
        RenderPage();
    Update();
}

void TPagePreview::PreviousPage()
{
    if (fState.PreviousPage())
        RenderPage();
    Update();
}

void TPagePreview::NextPage()
{
    // On the last ready page, layout is pushed one page further before moving. Example: 3 pages
    // ready while on page 3 calls LayOutMore(4); PagesReady raises the count, and NextPage can
    // then go to page 4.
    if (fState.Page() >= fState.PageCount())
        LayOutMore(fState.Page() + 1);
    if (fState.NextPage())
        RenderPage();
    Update();
}

void TPagePreview::LastPage()
{
    // Lays out every page first, so "last" is the whole document's last page rather than the last
    // ready one.
    LayOutMore(0);
    if (fState.LastPage())
        RenderPage();
    Update();
}

bool TPagePreview::PrintPages(int aFrom, int aTo, const QString& aHandler)
{
    // Without a document or printer nothing is printed and no message is shown.
    if (!fDocument || !fPrinter)
        return false;
    const TPageOutputResult result = PrintPageDocument(*fDocument, *fPrinter, aFrom, aTo);
    // The log context joins the window's name and the handler, e.g.
    // "TPagePreview.PrintButtonClick" when SetLogContext was not called.
    ShowPageOutputResult(result, false, fLogContext + u'.' + aHandler);
    return result.Done();
}

bool TPagePreview::Print()
{
    // Every page, whatever was printed before.
    LayOutMore(0);
    // 0 and 0 ask PrintPageDocument for every page.
    return PrintPages(0, 0, QStringLiteral("PrintButtonClick"));
}

bool TPagePreview::PrintCurrentPage()
{
    // fState counts pages from 1, as PrintPageDocument does, so the shown page is both the first
    // and the last page of the job.
    return PrintPages(fState.Page(), fState.Page(), QStringLiteral("PrintCurrentPageButtonClick"));
}

bool TPagePreview::ExportPdf(const QString& aFileName)
{
    if (!fDocument)
        return false;
    // The export must see the whole document, so any pages still missing are laid out before
    // writing.
    LayOutMore(0);
    const TPageOutputResult result = WritePageDocumentPdf(*fDocument, aFileName);
    ShowPageOutputResult(result, true, fLogContext + QStringLiteral(".ExportAsPDFButtonClick"));
    return result.Done();
}

void TPagePreview::AskPdfFileName()
{
    QString fileName = QFileDialog::getSaveFileName(
        this, T("ExportPDFButton", "Export as PDF"), QString(), T("STR_PDF_FILTER", "PDF files (*.pdf)"));
    // An empty name means the dialog was cancelled.
    if (fileName.isEmpty())
        return;
    // Only the last suffix is replaced: "results.v2.txt" becomes "results.v2.pdf", and "report"
    // becomes "report.pdf".
    if (fPdfFileName == TPdfFileName::PdfExtension) {
        const QFileInfo info(fileName);
        fileName = info.dir().filePath(info.completeBaseName() + QStringLiteral(".pdf"));
    }
    ExportPdf(fileName);
}

void TPagePreview::RunPrinterSetup()
{
    if (!fPrinter)
        return;
    // The window learns whether the dialog was accepted, so it can lay out again on changed paper.
    const bool accepted = ExecutePrinterSetup(*fPrinter, this);
    emit PrinterSetupFinished(accepted);
}

void TPagePreview::RenderPage()
{
    // With no document, or no page to show, the label is emptied and shrunk rather than left
    // showing an old page.
    if (!fDocument || fState.Page() < 1) {
        fPage->setPixmap(QPixmap());
        fPage->adjustSize();
        return;
    }
    const double ratio = devicePixelRatioF();
    // Renders at the device's physical resolution and then marks the pixmap with the ratio.
    // Example: zoom 150 on a ratio-2 screen renders at 96 × 1.5 × 2 = 288 dots per inch, shown at
    // 144 logical dots per inch.
    const double dotsPerInch = ScreenDotsPerInch * fState.Zoom() / 100.0 * ratio;
    // fState's page is counted from 1; RenderDocumentPage takes an index from 0.
    QPixmap pixmap = QPixmap::fromImage(RenderDocumentPage(*fDocument, fState.Page() - 1, dotsPerInch));
    pixmap.setDevicePixelRatio(ratio);
    fPage->setPixmap(pixmap);
    fPage->adjustSize();
}

void TPagePreview::Update()
{
    const TPreviewCommands commands = fState.Commands();
    // The printer commands also need a printer set, whatever fState allows.
    fPrinterSetup->setEnabled(commands.PrinterSetup && fPrinter);
    fPrint->setEnabled(commands.Print && fPrinter);
    fPrintCurrentPage->setEnabled(commands.PrintCurrentPage && fPrinter);
    fExportPdf->setEnabled(commands.ExportPdf);
    fZoomIn->setEnabled(commands.ZoomIn);
    fZoomOut->setEnabled(commands.ZoomOut);
    fFirstPage->setEnabled(commands.FirstPage);
    fPreviousPage->setEnabled(commands.PreviousPage);
    fNextPage->setEnabled(commands.NextPage);
    fLastPage->setEnabled(commands.LastPage);
    fClose->setEnabled(commands.Close);
    // The busy text shows only while busy and non-empty; otherwise fState's "Page n/m" text is
    // shown.
    fStatus->setText(fState.Busy() && !fBusyText.isEmpty() ? fBusyText : fState.StatusText());
}
