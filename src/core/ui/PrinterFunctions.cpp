/*
 * Wraps QPrinter for the printing code. It applies stored paper codes and orientation, reports the
 * unprintable margins in hundredths of a millimetre, resets the printer to the system default, and
 * runs the print dialog on the printer itself.
 */
#include "core/ui/PrinterFunctions.h"

#include "core/base/Variant.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <utility>

int SetPrinterPaper(QPrinter& aPrinter, bool aLandscape, int aPaperSize, int aPaperLength, int aPaperWidth)
{
    if (!aPrinter.isValid())
        return 0;
    QPageSize pageSize;
    if (aPaperSize == UserDefinedPaperSize) {
        if (aPaperLength < aPaperWidth) {
            std::swap(aPaperLength, aPaperWidth);
            aLandscape = !aLandscape;
        }
        // Tenths of a millimetre become millimetres. For example, a length of 2970 and a width of
        // 2100 give a 210 x 297 mm sheet; 1000 by 1500 is swapped to 100 x 150 mm with the
        // orientation inverted.
        pageSize = QPageSize(QSizeF(aPaperWidth / 10.0, aPaperLength / 10.0), QPageSize::Millimeter,
            QString(), QPageSize::ExactMatch);
    } else {
        // An unknown code gives Custom, which leaves the printer's page size as it was; the
        // orientation is still set below.
        const QPageSize::PageSizeId id = QPageSize::id(aPaperSize);
        if (id != QPageSize::Custom)
            pageSize = QPageSize(id);
    }
    if (pageSize.isValid())
        aPrinter.setPageSize(pageSize);
    aPrinter.setPageOrientation(aLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    return 1;
}

TMargins GetPrinterMargins(const QPrinter& aPrinter)
{
    if (!aPrinter.isValid())
        throw EPrinterError("Printer selected is not valid");
    const int dpi = aPrinter.resolution();
    QPageLayout layout = aPrinter.pageLayout();
    // With the margins at their minimum the paint rectangle is the printable area.
    layout.setMode(QPageLayout::FullPageMode);
    layout.setMargins(layout.minimumMargins());
    const QRect full = layout.fullRectPixels(dpi);
    const QRect printable = layout.paintRectPixels(dpi);
    const int left = printable.left() - full.left();
    const int top = printable.top() - full.top();
    // The right and bottom margins are what remains of the full size after the printable size and
    // the left or top margin are taken off.
    const int right = full.width() - printable.width() - left;
    const int bottom = full.height() - printable.height() - top;
    const auto toHundredthsMm
        = [dpi](int aPixels) { return int(RoundHalfEven(double(aPixels) / dpi * 2540.0)); };
    return TMargins { toHundredthsMm(left), toHundredthsMm(top), toHundredthsMm(right),
        toHundredthsMm(bottom) };
}

void SelectDefaultPrinter(QPrinter& aPrinter)
{
    // An empty output file name sends the output to the printer rather than to a file.
    aPrinter.setOutputFileName(QString());
    aPrinter.setPrinterName(QPrinterInfo::defaultPrinterName());
}

bool ExecutePrinterSetup(QPrinter& aPrinter, QWidget* aParent)
{
    QPrintDialog dialog(&aPrinter, aParent);
    return dialog.exec() == QDialog::Accepted;
}
