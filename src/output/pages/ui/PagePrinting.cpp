/*
 * Sends page documents to a QPrinter and reports the outcome. PrintPageDocument clamps the
 * requested range, sets the printer to the document's paper, and paints each page through one
 * painter with text shaping shared across pages. Any painter or printer failure becomes a Failed
 * result, with a cause from PrinterCause. ShowPageOutputResult turns a result into an information
 * box, or into an error box and a log line. ReportPageSetup reads the printer's paper back in
 * hundredths of a millimetre.
 */
#include "output/pages/ui/PagePrinting.h"

#include "core/base/Translations.h"
#include "core/base/Variant.h"
#include "core/base/biLogger.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>

namespace {

// Why a job could not begin or go on: the printer gives no reason of its own.
QString PrinterCause(const QPrinter& aPrinter)
{
    // For PDF output the cause is sought in the file name: no name at all, a folder that is
    // missing, or otherwise a file that cannot be written.
    if (aPrinter.outputFormat() == QPrinter::PdfFormat) {
        const QString file = aPrinter.outputFileName();
        if (file.isEmpty())
            return Tr(QStringLiteral("STR_PRINTER_NO_OUTPUT_FILE"),
                QStringLiteral("no printer and no output file are set"));
        const QFileInfo info(file);
        if (!info.dir().exists())
            return Tr(QStringLiteral("STR_PRINTER_NO_FOLDER"),
                QStringLiteral("the folder of \"%1\" does not exist"))
                .arg(QDir::toNativeSeparators(file));
        return Tr(QStringLiteral("STR_PRINTER_FILE_NOT_WRITTEN"), QStringLiteral("\"%1\" cannot be written"))
            .arg(QDir::toNativeSeparators(file));
    }
    // For a real printer only its name can be given.
    return Tr(QStringLiteral("STR_PRINTER_REFUSED_JOB"),
        QStringLiteral("the printer \"%1\" did not accept the job"))
        .arg(aPrinter.printerName());
}

} // namespace

TPageOutputResult PrintPageDocument(
    const TPageDocument& aDocument, QPrinter& aPrinter, int aFromPage, int aToPage)
{
    const int count = aDocument.PageCount();
    // Example: 5 pages with 0 and 0 print 1..5; 4 and 9 print 4..5; 7 and 0 give first 7 > last 5,
    // so NothingToPrint is returned before the printer is touched.
    const int first = aFromPage <= 0 ? 1 : aFromPage;
    const int last = aToPage <= 0 ? count : std::min(aToPage, count);
    if (count == 0 || first > last)
        return { TPageOutputStatus::NothingToPrint, QString() };

    KeepPageBuffersInHeap();
    // Paper, orientation and job name are set before painter.begin opens the job.
    aPrinter.setFullPage(true);
    aPrinter.setPageSize(aDocument.PageSize());
    aPrinter.setPageOrientation(aDocument.Orientation());
    aPrinter.setDocName(aDocument.Title.isEmpty() ? QStringLiteral("Quorva") : aDocument.Title);
    QPainter painter;
    if (!painter.begin(&aPrinter))
        return { TPageOutputStatus::Failed, PrinterCause(aPrinter) };
    TTextShapes shapes; // the job's texts shaped once for all its pages
    for (int page = first; page <= last; ++page) {
        // newPage starts every page after the first; the error state is checked before each page,
        // including the first. On a failure the job is aborted before the painter ends.
        if ((page > first && !aPrinter.newPage()) || aPrinter.printerState() == QPrinter::Error) {
            aPrinter.abort();
            painter.end();
            return { TPageOutputStatus::Failed, PrinterCause(aPrinter) };
        }
        PaintDocumentPage(aDocument, page - 1, painter, shapes);
    }
    // Ending the painter finishes the job, which can still fail; that is checked like a page.
    if (!painter.end() || aPrinter.printerState() == QPrinter::Error)
        return { TPageOutputStatus::Failed, PrinterCause(aPrinter) };
    return {};
}

void ShowPageOutputResult(const TPageOutputResult& aResult, bool aPdf, const QString& aContext)
{
    // Done shows nothing, and NothingToPrint shows an information box without logging. Only Failed
    // goes on to the log and the error box.
    switch (aResult.Status) {
    case TPageOutputStatus::Done:
        return;
    case TPageOutputStatus::NothingToPrint:
        ShowMessage(TMsgDlgType::mtInformation, PageOutputMessage(aResult, aPdf));
        return;
    case TPageOutputStatus::Failed:
        break;
    }
    const QString message = PageOutputMessage(aResult, aPdf);
    // Logged only when a program logger exists; the error box is shown either way.
    if (ProgramLogger)
        ProgramLogger->FatalError(aContext + QStringLiteral(": Error = ") + message);
    ShowErrorMessage(message);
}

TReportPageSetup ReportPageSetup(const QPrinter& aPrinter)
{
    const QPageLayout layout = aPrinter.pageLayout();
    const QSizeF paper = layout.pageSize().size(QPageSize::Millimeter);
    TReportPageSetup setup;
    // Millimetres times 100, rounded half to even: 210 mm gives 21000, and 215.9 mm gives 21590.
    setup.PaperWidth = int(RoundHalfEven(paper.width() * 100.0));
    setup.PaperHeight = int(RoundHalfEven(paper.height() * 100.0));
    // QPageSize gives the paper's portrait size, so the orientation is carried separately.
    setup.Orientation = layout.orientation();
    return setup;
}
