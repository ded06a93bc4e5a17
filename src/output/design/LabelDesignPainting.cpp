/*
 * Paints the label designer's surface from the editor's state: it fills the background, draws the
 * label as a white rectangle, then each box in list order so later boxes cover earlier ones, and
 * finally the handles of the selected boxes. Every box's ScreenLeft .. ScreenBottom are rewritten
 * through StoreScreenRect as it is drawn, so they hold the rectangle of the last paint. Geometry
 * (label rectangle, box rectangles, handle points, zoom factor) comes from the editor; this code
 * only draws it.
 */
#include "output/design/LabelDesignPainting.h"

#include "core/base/Variant.h"
#include "output/design/LabelDesignEditor.h"
#include "output/labels/Labels.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// The box's font at the zoom: its height in millimetres (at 96 pixels per inch) times 100 times the
// zoom factor, in pixels.
QFont ZoomedFont(const TDesignFont& aFont, double aZoomFactor)
{
    QFont font = aFont.ToQFont();
    // Points to millimetres: times 96/72 gives pixels at 96 per inch, /96 gives inches, times 25.4
    // gives millimetres. For example 12 pt gives 4.233 mm, and at a zoom factor of 0.1 that is 0.1
    // x 100 x 4.233 = 42.33, so 42 pixels.
    const double millimetres = aFont.Size * 96.0 / 72.0 / 96.0 * 25.4;
    // The pixel size is kept at 1 or more, since QFont does not accept a pixel size of 0 or less,
    // which a small font at a low zoom would otherwise give.
    font.setPixelSize(std::max(1, int(RoundHalfEven(aZoomFactor * 100 * millimetres))));
    return font;
}

} // namespace

void PaintLabelDesign(
    QPainter& aPainter, const TLabelDesignEditor& aEditor, QSize aSurface, const QColor& aBackground)
{
    aPainter.save();
    aPainter.fillRect(QRect(QPoint(0, 0), aSurface), aBackground);
    aPainter.setPen(QColor(100, 100, 100));
    aPainter.setBrush(Qt::white);
    const QRect label = aEditor.LabelScreenRect();
    // The outline is drawn one pixel narrower and shorter because a one-pixel pen draws a QRect
    // one pixel wider and taller than the rectangle itself.
    aPainter.drawRect(label.adjusted(0, 0, -1, -1));

    const double zoom = aEditor.ZoomFactor();
    QPen dotted(Qt::blue);
    dotted.setStyle(Qt::DotLine);
    for (const auto& box : aEditor.Design().ListOfBoxes) {
        // The rectangle is stored before drawing, so the stored edges match what is on screen.
        aEditor.StoreScreenRect(*box);
        const QRect rect = aEditor.BoxScreenRect(*box);
        // The clip keeps the fill, text and picture inside the box's rectangle.
        aPainter.setClipRect(rect);
        if (box->BackgroundType == btColoured)
            aPainter.fillRect(rect, DesignColorToQColor(box->BackgroundColor));
        aPainter.setPen(dotted);
        aPainter.setBrush(Qt::NoBrush);
        aPainter.drawRect(rect.adjusted(0, 0, -1, -1));
        if (box->BoxType == lbtImage) {
            const QImage& image = box->Picture.Image();
            if (!image.isNull())
                aPainter.drawImage(rect, image);
            // Image boxes stop here, so they get no text.
            continue;
        }
        const QFont font = ZoomedFont(box->Font, zoom);
        aPainter.setFont(font);
        aPainter.setPen(box->Font.QtColor());
        const QFontMetrics metrics(font);
        const QString text = box->GetLabelBoxText();
        const int width = metrics.horizontalAdvance(text);
        int x = rect.left();
        if (box->Alignment == taRightJustify)
            x = rect.left() + rect.width() - width;
        else if (box->Alignment == taCenter)
            x = int(RoundHalfEven(rect.left() + rect.width() / 2.0)) - width / 2;
        // The baseline is placed one ascent below the box's top, so the text starts at the top
        // edge.
        aPainter.drawText(QPoint(x, rect.top() + metrics.ascent()), text);
    }
    // Clipping is switched off so the handles, which reach past the box edges, are drawn whole.
    aPainter.setClipping(false);

    const auto& selection = aEditor.Selection();
    // The handles are black only when exactly one box is selected, the case in which a handle can
    // start a resize; otherwise they are grey.
    const QColor handleColour = selection.size() == 1 ? QColor(Qt::black) : QColor(Qt::gray);
    aPainter.setPen(handleColour);
    aPainter.setBrush(handleColour);
    const int half = TLabelDesignEditor::HandleHalf;
    for (const TLabelBox* box : selection) {
        const QRect rect = aEditor.BoxScreenRect(*box);
        for (const QPoint& point : TLabelDesignEditor::HandlePoints(
                 rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()))
            aPainter.drawRect(QRect(point.x() - half, point.y() - half, 2 * half - 1, 2 * half - 1));
    }
    aPainter.restore();
}
