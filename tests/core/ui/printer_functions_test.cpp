/*
 * Checks the printer helpers on a high-resolution PDF QPrinter and an image painter.
 * SetPrinterPaper sets a paper code, orientation and user-defined sizes, and GetPrinterMargins
 * reports unprintable margins. SetLabelBorderPen maps each TNewPenStyles value onto a pen style
 * and width.
 */
#include "core/ui/PrinterFunctions.h"

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <gtest/gtest.h>

TEST(PrinterPaper, SetsCodeOrientationAndUserSizes)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // SetPrinterPaper returns 1 here, and the test expects code 9 to give A4 in portrait.
    ASSERT_EQ(SetPrinterPaper(printer, false, 9, 0, 0), 1);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);

    ASSERT_EQ(SetPrinterPaper(printer, true, 11, 0, 0), 1);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);

    // User-defined 100 x 150 mm.
    ASSERT_EQ(SetPrinterPaper(printer, false, UserDefinedPaperSize, 1500, 1000), 1);
    QSizeF size = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
    EXPECT_NEAR(size.width(), 100, 0.01);
    EXPECT_NEAR(size.height(), 150, 0.01);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);

    // A length shorter than the width is the same sheet turned.
    ASSERT_EQ(SetPrinterPaper(printer, false, UserDefinedPaperSize, 1000, 1500), 1);
    size = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
    EXPECT_NEAR(size.width(), 100, 0.01);
    EXPECT_NEAR(size.height(), 150, 0.01);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
}

TEST(PrinterMargins, PdfHasNoUnprintableMargins)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageMargins(
        QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter); // chosen margins are not unprintable ones
    // PDF output has no hardware margins, so all four are 0 despite the 10 mm page margins.
    const TMargins margins = GetPrinterMargins(printer);
    EXPECT_EQ(margins.Left, 0);
    EXPECT_EQ(margins.Top, 0);
    EXPECT_EQ(margins.Right, 0);
    EXPECT_EQ(margins.Bottom, 0);
}

TEST(LabelBorderPen, StylesAndWidths)
{
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter painter(&image);
    // Only npsSolid2 to npsSolid4 widen the pen, to ten times their number. Every other style
    // gives width 1, and the colour is always kept.
    const struct
    {
        TNewPenStyles Style;
        Qt::PenStyle PenStyle;
        int Width;
    } cases[] = {
        { npsNone, Qt::NoPen, 1 },
        { npsSolid, Qt::SolidLine, 1 },
        { npsSolid2, Qt::SolidLine, 20 },
        { npsSolid3, Qt::SolidLine, 30 },
        { npsSolid4, Qt::SolidLine, 40 },
        { npsDash, Qt::DashLine, 1 },
        { npsDot, Qt::DotLine, 1 },
        { npsDashDot, Qt::DashDotLine, 1 },
        { npsDashDotDot, Qt::DashDotDotLine, 1 },
        { npsClear, Qt::NoPen, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Style));
        // The pen is reset before each case so that every check shows only what SetLabelBorderPen
        // changed.
        painter.setPen(QPen(Qt::red, 5, Qt::DotLine));
        SetLabelBorderPen(painter, c.Style);
        EXPECT_EQ(painter.pen().style(), c.PenStyle);
        EXPECT_EQ(painter.pen().width(), c.Width);
        EXPECT_EQ(painter.pen().color(), QColor(Qt::red));
    }
    painter.setPen(QPen(Qt::blue, 3, Qt::DashLine));
    // npsDoubleSolid leaves the pen as it was, dashed and 3 wide.
    SetLabelBorderPen(painter, npsDoubleSolid);
    EXPECT_EQ(painter.pen().style(), Qt::DashLine);
    EXPECT_EQ(painter.pen().width(), 3);
}
