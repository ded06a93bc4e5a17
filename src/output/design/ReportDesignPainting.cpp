/*
 * Paints the designer surface through the editor's mapping. PaintReportDesign fills the surface
 * grey in pixels, then switches to the model-unit transform and draws the white page, the dotted
 * printable outline and each present band in the report's band order. DrawBand clips to the band
 * inside the printable area and draws its header strip and outline. It then draws each box clipped
 * to itself inside the content area, adds handles for selected boxes and, with clipping off,
 * corner handles for a selected band. The painter is saved at the start and restored at the end,
 * so the caller's transform and clip survive.
 */
#include "output/design/ReportDesignPainting.h"

#include "core/base/Variant.h"
#include "output/design/MulDiv.h"
#include "output/design/ReportDesignEditor.h"

#include <QPainter>
#include <algorithm>

namespace {

const QColor Grey(128, 128, 128);
const QColor Silver(192, 192, 192);
const QColor HeaderColour(240, 240, 240);
// Model units are hundredths of a millimetre: a 0.1 mm pen, 2 mm corner marks and a band title
// indented 2 mm and 4 mm tall.
constexpr int PenWidth = 10;
constexpr int CornerMark = 200;
constexpr int TitleIndent = 200;
constexpr int TitleHeight = 400;

QRectF ToRectF(const TReportRect& aRect)
{
    return QRectF(QPointF(aRect.Left, aRect.Top), QPointF(aRect.Right, aRect.Bottom));
}

void FillHandle(QPainter& aPainter, const TReportDesignEditor& aEditor, QPoint aCentre)
{
    // The editor sizes the handle square around the centre; it is filled solid black.
    aPainter.fillRect(ToRectF(aEditor.GetHandleRectFromPoint(aCentre.x(), aCentre.y())), Qt::black);
}

int TextFlags(const TReportBox& aBox)
{
    int flags = Qt::TextSingleLine;
    switch (aBox.Alignment) {
    case TReportBoxAlignment::taRightJustify:
        flags |= Qt::AlignRight;
        break;
    case TReportBoxAlignment::taCenter:
        flags |= Qt::AlignHCenter;
        break;
    case TReportBoxAlignment::taLeftJustify:
        flags |= Qt::AlignLeft;
        break;
    }
    switch (aBox.VerticalAlignment) {
    case TReportBoxVerticalAlignment::taAlignBottom:
        flags |= Qt::AlignBottom;
        break;
    case TReportBoxVerticalAlignment::taVerticalCenter:
        flags |= Qt::AlignVCenter;
        break;
    case TReportBoxVerticalAlignment::taAlignTop:
        flags |= Qt::AlignTop;
        break;
    }
    return flags;
}

// Eight short lines, two at each corner, each CornerMark units long and pointing into the box, so
// an empty transparent box is still visible.
void DrawCornerMarks(QPainter& aPainter, const TReportRect& aBox, int aOnePixel)
{
    // The right and bottom marks one pixel inside, so they show within the box's clip.
    const int l = aBox.Left;
    const int t = aBox.Top;
    const int r = aBox.Right - aOnePixel;
    const int b = aBox.Bottom - aOnePixel;
    const QLine lines[] = { { l, t, l + CornerMark, t }, { l, t, l, t + CornerMark },
        { r, t, r - CornerMark, t }, { r, t, r, t + CornerMark }, { l, b, l + CornerMark, b },
        { l, b, l, b - CornerMark }, { r, b, r - CornerMark, b }, { r, b, r, b - CornerMark } };
    aPainter.drawLines(lines, 8);
}

void DrawBand(QPainter& aPainter, const TReportDesignEditor& aEditor, const TReportBand& aBand,
    const QRectF& aPrintable)
{
    const TReportRect& margins = aEditor.Margins();
    const QRectF full = ToRectF(aBand.GetBandFullRect(margins));
    const QRectF header = ToRectF(aBand.GetBandHeaderRect(margins));
    const QRectF content = ToRectF(aBand.GetBandContentRect(margins));
    const QRectF contentClip = content.intersected(aPrintable);

    // Clipping to the printable part keeps band outlines and titles from spilling past the printer
    // margins.
    aPainter.setClipRect(full.intersected(aPrintable));
    aPainter.fillRect(header, HeaderColour);
    QFont title(QStringLiteral("Tahoma"));
    title.setBold(true);
    title.setPixelSize(TitleHeight);
    aPainter.setFont(title);
    aPainter.setPen(Qt::black);
    aPainter.drawText(header.adjusted(TitleIndent, 0, 0, 0),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ReportBandTitle(aBand.BandType));
    // Lines at least a pixel wide, as the screen draws them.
    const int onePixel = aEditor.GetLogicalPointsFromPixels(1);
    // At zoom 1, 25400 units map to 960 pixels, so one pixel is about 26 units and the pen is that
    // wide rather than 10.
    const int penWidth = std::max(PenWidth, onePixel);
    aPainter.setPen(QPen(Grey, penWidth));
    aPainter.setBrush(Qt::NoBrush);
    aPainter.drawRect(full);

    const QPen black(Qt::black, penWidth);
    for (const auto& box : aBand.ListOfBoxes) {
        const TReportRect boxRect = aEditor.GetBoxRect(*box);
        const QRectF boxRectF = ToRectF(boxRect);
        // Text longer than the box is cut at the box edge, and a box reaching past the band's
        // content or the margins is cut there too.
        aPainter.setClipRect(boxRectF.intersected(contentClip));
        if (box->BackgroundType == rbtColoured)
            aPainter.fillRect(boxRectF, DesignColorToQColor(box->BackgroundColor));
        aPainter.setPen(black);
        DrawCornerMarks(aPainter, boxRect, onePixel);
        QFont font = box->Font.ToQFont();
        font.setPixelSize(ReportFontUnits(box->Font.Size));
        aPainter.setFont(font);
        aPainter.setPen(box->Font.QtColor());
        aPainter.drawText(boxRectF, TextFlags(*box), box->GetBoxText());
        if (aEditor.IsSelected(box.get())) {
            // The handles are centred on the box's edges and stick out of it, so the clip widens
            // to the band's content area while they are drawn.
            aPainter.setClipRect(contentClip);
            for (const QPoint& centre : aEditor.GetBoxHandleCentres(*box))
                FillHandle(aPainter, aEditor, centre);
        }
    }
    // With clipping off, a selected band's corner handles are drawn whole even where they fall
    // outside the printable area.
    aPainter.setClipping(false);
    if (aEditor.IsBandSelected(&aBand)) {
        const TReportRect r = aBand.GetBandFullRect(margins);
        for (const QPoint& corner : { QPoint(r.Left, r.Top), QPoint(r.Right, r.Top), QPoint(r.Left, r.Bottom),
                 QPoint(r.Right, r.Bottom) })
            FillHandle(aPainter, aEditor, corner);
    }
}

} // namespace

int ReportFontUnits(int aPointSize)
{
    // The size in points made a size in model units at 96 pixels per inch, as a font of that size
    // would be made in the mapping: its height is the printed one.
    const int size = int(RoundHalfEven(aPointSize / 96.0 * 2540));
    return std::max(1, MulDiv(size, 96, 72));
}

void PaintReportDesign(QPainter& aPainter, const TReportDesignEditor& aEditor, QSize aSurface)
{
    aPainter.save();
    // The background is filled in surface pixels before the model transform is set, so it covers
    // the whole surface at any zoom or scroll.
    aPainter.resetTransform();
    aPainter.setClipping(false);
    aPainter.fillRect(QRect(QPoint(0, 0), aSurface), Grey);
    aPainter.setTransform(aEditor.SetCustomMapMode());

    const TUserDefinedReport& report = aEditor.Report();
    const TReportRect& m = aEditor.Margins();
    aPainter.setPen(QPen(Grey, std::max(PenWidth, aEditor.GetLogicalPointsFromPixels(1))));
    aPainter.setBrush(Qt::white);
    aPainter.drawRect(QRectF(0, 0, report.PaperWidth, report.PaperHeight));
    // A zero-width pen is cosmetic in Qt, so the dotted outline stays one pixel wide at every
    // zoom; it sits 30 units outside the printable area.
    aPainter.setPen(QPen(Silver, 0, Qt::DotLine));
    aPainter.setBrush(Qt::NoBrush);
    aPainter.drawRect(QRectF(QPointF(m.Left - 30, m.Top - 30),
        QPointF(report.PaperWidth - m.Right + 30, report.PaperHeight - m.Bottom + 30)));

    const QRectF printable(
        QPointF(m.Left, m.Top), QPointF(report.PaperWidth - m.Right, report.PaperHeight - m.Bottom));
    // Bands are drawn in the fixed band order, and types the report lacks are skipped.
    for (TUserDefinedReportBand type : TUserDefinedReport::BandOrder)
        if (const TReportBand* band = report.Band(type))
            DrawBand(aPainter, aEditor, *band, printable);
    aPainter.restore();
}
