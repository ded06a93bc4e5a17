/*
 * Drives the lists window's printing and PDF export through a TPagePreview. LayOut copies the
 * current table, lays out the first pages at once, and hands the preview a document plus a
 * callback for later pages. The remaining pages are laid out by zero-delay timer steps. Each step
 * is tagged with a generation, so a newer layout turns older steps into no-ops. In print-preview
 * mode Print and ExportPdf use the preview's document; otherwise they lay out or write the pages
 * themselves.
 */
#include "output/lists/ui/ListPrinting.h"

#include "core/base/Translations.h"
#include "core/ui/PrinterFunctions.h"
#include "output/pages/ui/PagePreview.h"
#include "output/pages/ui/PagePrinting.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrinter>
#include <QTimer>

// Only the paper size and orientation are taken from the printer's report setup; every other field
// keeps TListPageSetup's own value.
TListPageSetup ListPageSetup(const QPrinter& aPrinter)
{
    const TReportPageSetup paper = ReportPageSetup(aPrinter);
    TListPageSetup setup;
    setup.PaperWidth = paper.PaperWidth;
    setup.PaperHeight = paper.PaperHeight;
    setup.Orientation = paper.Orientation;
    return setup;
}

// For "/tmp/results.v2.html", completeBaseName is "results.v2", so the result is
// "/tmp/results.v2.pdf".
QString WithPdfExtension(const QString& aFileName)
{
    const QFileInfo info(aFileName);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".pdf"));
}

// Parenting to the preview makes the commands object die with it, which keeps the fPreview
// reference valid for its whole life.
TListPrintCommands::TListPrintCommands(TPagePreview& aPreview, TTableSource aTable, TOptionsSource aOptions)
    : QObject(&aPreview)
    , fPreview(aPreview)
    , fTable(std::move(aTable))
    , fOptions(std::move(aOptions))
{
    fPreview.SetPdfFileName(TPagePreview::TPdfFileName::PdfExtension);
    // The paper may have changed, whatever the organiser chose.
    connect(&fPreview, &TPagePreview::PrinterSetupFinished, this, [this] { LayOut(); });
}

bool TListPrintCommands::LayOut()
{
    // Raising the generation first makes timer steps queued for the previous layout do nothing.
    // Dropping the layouter stops LayOutUntil from continuing that layout.
    ++fGeneration;
    fLayouter.reset();
    const TListTable* table = fTable ? fTable() : nullptr;
    QPrinter* printer = fPreview.Printer();
    if (!table || !printer) {
        fLayout.reset();
        fPreview.SetDocument(nullptr);
        return false;
    }
    const TListPageOptions options = fOptions ? fOptions() : TListPageOptions();
    // The font size is stored before laying out, so it is kept even when the font question is then
    // cancelled.
    StoreListsFontSize(options.FontSize);
    // The window's table may change before the layout is finished: it lays out a copy.
    fLayouter = std::make_unique<TListPageLayouter>(
        std::make_shared<const TListTable>(*table), options, ListPageSetup(*printer));
    const std::shared_ptr<TListPageLayout> layout = fLayouter->Layout();
    fLayout = layout;
    if (layout->Cancelled) {
        fLayouter.reset();
        fPreview.SetDocument(nullptr);
        return false;
    }
    // Only FirstStepPages (2) pages are laid out now. When that already finishes the list, the
    // layouter is dropped and the preview gets no callback.
    const bool finished = fLayouter->LayOutPages(FirstStepPages);
    const int ready = fLayouter->ReadyPages();
    TPagePreview::TLayOutMore layOutMore;
    if (finished)
        fLayouter.reset();
    else
        layOutMore = [this](int aPage) { LayOutUntil(aPage); };
    // This aliasing pointer addresses the document but owns the whole layout, so the layout lives
    // as long as the preview holds its document.
    fPreview.SetDocument(
        std::shared_ptr<const TPageDocument>(layout, &layout->Document), ready, std::move(layOutMore));
    if (!finished)
        ScheduleStep();
    return true;
}

void TListPrintCommands::LayOutUntil(int aPage)
{
    // Does nothing once the layout has finished or been dropped by a newer LayOut.
    if (!fLayouter)
        return;
    const bool finished = fLayouter->LayOutPages(aPage);
    const int ready = fLayouter->ReadyPages();
    if (finished)
        fLayouter.reset();
    fPreview.PagesReady(ready, finished);
}

void TListPrintCommands::ScheduleStep()
{
    // Each step belongs to the layout that scheduled it: a new layout drops the steps of the old.
    QTimer::singleShot(0, this, [this, generation = fGeneration] {
        // The generation is captured by value, so a step compares the layout it was made for with
        // the current one.
        if (!fLayouter || generation != fGeneration)
            return;
        // With 2 pages ready, this step lays out until page 10.
        LayOutUntil(fLayouter->ReadyPages() + StepPages);
        // This is checked again because LayOutUntil resets the layouter when the layout finishes.
        if (fLayouter && generation == fGeneration)
            ScheduleStep();
    });
}

bool TListPrintCommands::LayOutAndZoomToFit()
{
    const bool laidOut = LayOut();
    // The zoom is set even when LayOut failed and the preview is empty.
    fPreview.SetZoom(fPreview.WholePageZoom());
    return laidOut;
}

bool TListPrintCommands::Print()
{
    // In print-preview mode the preview's current document is printed as it stands; otherwise a
    // fresh layout is made, and a failed one prints nothing.
    if (!fPrintPreviewMode && !LayOut())
        return false;
    return fPreview.Print();
}

bool TListPrintCommands::PrintCurrentPage()
{
    return fPreview.PrintCurrentPage();
}

void TListPrintCommands::PrinterPreferences(QWidget* aOwner)
{
    // Without a printer no dialog appears, and LayOut then leaves the preview empty.
    if (QPrinter* printer = fPreview.Printer())
        ExecutePrinterSetup(*printer, aOwner);
    LayOut();
}

bool TListPrintCommands::ExportPdf(const QString& aFileName)
{
    const QString fileName = WithPdfExtension(aFileName);
    // The preview's pages are used only when it has a document; otherwise even print-preview mode
    // writes directly.
    if (fPrintPreviewMode && fPreview.Document())
        return fPreview.ExportPdf(fileName);
    // Outside the preview the pages go straight into the file: no page document is kept.
    const TListTable* table = fTable ? fTable() : nullptr;
    QPrinter* printer = fPreview.Printer();
    if (!table || !printer)
        return false;
    const TListPageOptions options = fOptions ? fOptions() : TListPageOptions();
    StoreListsFontSize(options.FontSize);
    TPageOutputResult result;
    // fLayout becomes the written layout, so LastLayout reports it, while the preview's document
    // is left untouched.
    fLayout = std::make_shared<const TListPageLayout>(
        WriteListPdf(*table, options, ListPageSetup(*printer), fileName, result));
    // A cancelled font question shows no result message.
    if (!fLayout->Cancelled)
        ShowPageOutputResult(result, true, QStringLiteral("TListsForm.PDFExportButtonClick"));
    return result.Done();
}

bool TListPrintCommands::RunPdfExport(QWidget* aParent)
{
    // The dialog asks no overwrite question; ExportPdf may change the chosen name's extension
    // afterwards.
    const QString fileName = QFileDialog::getSaveFileName(aParent, QString(), QString(),
        TrIn(QStringLiteral("TListsForm"), QStringLiteral("STR_PDF_FILTER"),
            QStringLiteral("PDF files (*.pdf)")),
        nullptr, QFileDialog::DontConfirmOverwrite);
    if (fileName.isEmpty())
        return false;
    return ExportPdf(fileName);
}

TPreviewCommands TListPrintCommands::Availability(bool aPrintPreviewMode, const TPreviewState& aState)
{
    TPreviewCommands commands;
    // While the preview is busy, none of its own commands are offered, but the three below still
    // are.
    if (aPrintPreviewMode && !aState.Busy())
        commands = aState.Commands();
    commands.Print = true;
    commands.PrinterSetup = true;
    commands.ExportPdf = true;
    return commands;
}

TPreviewCommands TListPrintCommands::Availability() const
{
    return Availability(fPrintPreviewMode, fPreview.State());
}
