/*
 * Holds the fixed table of standard papers a design can name by code and converts their measures
 * to hundredths of a millimetre. It also matches a design's paper against Qt's page sizes.
 * PrinterPaperCode uses QPageSize::id and IsPaperOfSize to decide whether a printer can be given
 * the design's code or must get CustomPaperID. PaperPageSize builds the exact size, in
 * millimetres, for that custom case.
 */
#include "output/pages/PrinterPapers.h"

#include "core/base/Variant.h"

#include <cmath>

QSize TPrinterPaper::SizeInHundredths() const
{
    const auto convert = [this](double aValue) {
        // First rounding, to hundredths of the unit: 4.125 in × 100 = 412.5, which rounds to even
        // as 412.
        const std::int64_t hundredths = RoundHalfEven(aValue * 100.0);
        // Inches take a second rounding: 412 × 25.4 = 10464.8, giving 10465. Millimetre papers
        // need only the first step: A4's 210 becomes 21000.
        return int(Units == uInches ? RoundHalfEven(double(hundredths) * 25.4) : hundredths);
    };
    return QSize(convert(Width), convert(Height));
}

const std::vector<TPrinterPaper>& PrinterPapers()
{
    // Built on first use and kept for the process, so the pointers FindPrinterPaper returns into
    // it stay valid.
    static const std::vector<TPrinterPaper> papers = {
        { 1, QStringLiteral("US Letter"), 8.5, 11, uInches },
        { 3, QStringLiteral("US Tabloid"), 11, 17, uInches },
        { 4, QStringLiteral("US Ledger"), 17, 11, uInches },
        { 5, QStringLiteral("US Legal"), 8.5, 14, uInches },
        { 6, QStringLiteral("US Statement"), 5.5, 8.5, uInches },
        { 7, QStringLiteral("US Executive"), 7.25, 10.5, uInches },
        { 8, QStringLiteral("A3"), 297, 420, uMillimeters },
        { 9, QStringLiteral("A4"), 210, 297, uMillimeters },
        { 11, QStringLiteral("A5"), 148, 210, uMillimeters },
        { 12, QStringLiteral("B4 (JIS)"), 257, 364, uMillimeters },
        { 13, QStringLiteral("B5 (JIS)"), 182, 257, uMillimeters },
        { 14, QStringLiteral("Folio"), 8.5, 13, uInches },
        { 15, QStringLiteral("Quatro"), 215, 275, uMillimeters },
        { 16, QStringLiteral("10 x 14"), 10, 14, uInches },
        { 17, QStringLiteral("11 x 17"), 11, 17, uInches },
        { 18, QStringLiteral("US Note"), 8.5, 11, uInches },
        { 19, QStringLiteral("US Envelope #9"), 3.875, 8.875, uInches },
        { 20, QStringLiteral("US Envelope #10"), 4.125, 9.5, uInches },
        { 21, QStringLiteral("US Envelope #11"), 4.5, 10.375, uInches },
        { CustomPaperID, QStringLiteral("Custom size"), 210, 297, uMillimeters },
    };
    return papers;
}

const TPrinterPaper* FindPrinterPaper(int aID)
{
    for (const TPrinterPaper& paper : PrinterPapers())
        if (paper.ID == aID)
            return &paper;
    return nullptr;
}

QPageSize PaperPageSize(int aWidth, int aHeight)
{
    // ExactMatch keeps Qt from snapping the size to a nearby named paper.
    return QPageSize(
        QSizeF(aWidth / 100.0, aHeight / 100.0), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

bool IsPaperOfSize(const QPageSize& aPageSize, int aWidth, int aHeight)
{
    if (!aPageSize.isValid())
        return false;
    const QSizeF size = aPageSize.size(QPageSize::Millimeter) * 100.0;
    // 50 hundredths is the half-millimetre tolerance.
    const auto near = [](double aMeasure, int aHundredths) { return std::abs(aMeasure - aHundredths) <= 50; };
    // The second pair accepts the paper turned: a Qt size of 297 × 210 mm matches a design of
    // 21000 × 29700.
    return (near(size.width(), aWidth) && near(size.height(), aHeight))
        || (near(size.width(), aHeight) && near(size.height(), aWidth));
}

int PrinterPaperCode(int aPaperCode, int aWidth, int aHeight)
{
    if (aPaperCode == CustomPaperID)
        return CustomPaperID;
    // QPageSize::id(int) reads the code as a Windows paper ID and gives Custom for one it does not
    // know.
    const QPageSize::PageSizeId id = QPageSize::id(aPaperCode);
    if (id == QPageSize::Custom || !IsPaperOfSize(QPageSize(id), aWidth, aHeight))
        return CustomPaperID;
    return aPaperCode;
}
