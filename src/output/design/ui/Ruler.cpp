/*
 * Implements the label designer's ruler. Each setter stores a changed value, drops the cached
 * scale pixmap and schedules a full repaint. paintEvent rebuilds fScale when needed from
 * Picture(), which passes ScaleSettings() and the ruler's length to LayoutRuler, then draws the
 * pixmap, the OnPaint hook and the mouse line. SetMousePos repaints only the one-pixel strips of
 * the old and the new line, so pointer moves reuse the cached scale.
 */
#include "output/design/ui/Ruler.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <algorithm>

namespace {

// "Small Fonts" 7: a small sans-serif font.
QFont SmallFont()
{
    QFont font(QStringLiteral("Sans Serif"), 7);
    // The style hint lets Qt fall back to any sans-serif font when the family is missing.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

TRuler::TRuler(QWidget* aParent)
    : QWidget(aParent)
    , fColor(palette().color(QPalette::Base))
{
    setFont(SmallFont());
    // Opaque because the pixmap covers the whole widget; SetTransparent turns this off.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    resize(121, 15);
}

void TRuler::Set(int& aField, int aValue)
{
    // An equal value changes nothing and triggers no redraw.
    if (aField == aValue)
        return;
    aField = aValue;
    Changed();
}

void TRuler::SetPositive(int& aField, int aValue)
{
    if (aValue > 0)
        Set(aField, aValue);
}

void TRuler::SetKind(TRulerKind aKind)
{
    if (fKind == aKind)
        return;
    fKind = aKind;
    resize(height(), width());
    Changed();
}

void TRuler::SetBorderStyle(TBorderStyle aValue)
{
    if (fBorderStyle == aValue)
        return;
    fBorderStyle = aValue;
    Changed();
}

void TRuler::SetLook3D(bool aValue)
{
    if (fLook3D == aValue)
        return;
    fLook3D = aValue;
    Changed();
}

void TRuler::SetTransparent(bool aValue)
{
    if (fTransparent == aValue)
        return;
    fTransparent = aValue;
    // A transparent ruler lets Qt paint the parent beneath it, and its bands are not filled.
    setAttribute(Qt::WA_OpaquePaintEvent, !aValue);
    Changed();
}

void TRuler::SetColor(const QColor& aColor)
{
    if (fColor == aColor)
        return;
    fColor = aColor;
    Changed();
}

void TRuler::SetMousePos(int aValue)
{
    if (fMousePos == aValue)
        return;
    // The old position is kept so its strip repaints too, removing the old line.
    const int old = fMousePos;
    fMousePos = aValue;
    // Only the two lines' pixels: the scale below comes from the pixmap.
    for (int position : { old, aValue })
        if (position >= 0)
            update(fKind == TRulerKind::rbHorizontal ? QRect(position, 0, 1, height())
                                                     : QRect(0, position, width(), 1));
}

void TRuler::Changed()
{
    // A null pixmap marks the scale as stale; paintEvent redraws it.
    fScale = QPixmap();
    update();
}

void TRuler::resizeEvent(QResizeEvent* aEvent)
{
    // paintEvent would also catch the size mismatch; dropping the pixmap here avoids the
    // comparison.
    fScale = QPixmap();
    QWidget::resizeEvent(aEvent);
}

void TRuler::changeEvent(QEvent* aEvent)
{
    if (aEvent->type() == QEvent::FontChange || aEvent->type() == QEvent::PaletteChange)
        fScale = QPixmap();
    QWidget::changeEvent(aEvent);
}

int TRuler::PixelsPerInch() const
{
    return window() ? window()->logicalDpiX() : logicalDpiX();
}

TRulerScaleSettings TRuler::ScaleSettings() const
{
    TRulerScaleSettings s;
    s.Kind = fKind;
    const int dpi = PixelsPerInch();
    // EffectiveRulerExtents fills in zero extents, so with the defaults fBaseExtent units map onto
    // PixelsPerInch pixels, for example 96.
    const TRulerExtents base = EffectiveRulerExtents(fBaseExtent, fPixelExtent, dpi);
    const TRulerExtents scale = EffectiveRulerExtents(fScaleExtent, fScalePixelExtent, dpi);
    s.BaseOrigin = fBaseOrigin;
    s.BaseExtent = base.Units;
    s.PixelOrigin = fPixelOrigin;
    s.PixelExtent = base.Pixels;
    s.ScaleOrigin = fScaleOrigin;
    s.ScaleExtent = scale.Units;
    s.ScalePixelExtent = scale.Pixels;
    s.ScaleDivision = fScaleDivision;
    s.ScaleInterval = fScaleInterval;
    s.ScaleUnit = fScaleUnit;
    s.Min = fMin;
    s.Max = fMax;
    s.Size = fSize;
    // Frames are drawn only for bsSingle.
    s.Framed = fBorderStyle == bsSingle;
    s.Look3D = fLook3D;
    // The font's internal leading: its line height beyond the em square.
    const QFontMetrics metrics(font(), this);
    // The em is the point size at the vertical resolution, rounded half up: 7 pt at 96 dpi is
    // 9.33, so 9. With ascent plus descent of 11, the leading is 2, and a negative difference
    // counts as 0.
    const int em = int(font().pointSizeF() * logicalDpiY() / 72.0 + 0.5);
    s.TextLeading = std::max(0, metrics.ascent() + metrics.descent() - em);
    s.AscentAboveLeading = metrics.ascent() - s.TextLeading;
    return s;
}

TRulerPicture TRuler::Picture() const
{
    const QFontMetrics metrics(font(), this);
    // The ruler's length along its kind's direction.
    const int length = fKind == TRulerKind::rbHorizontal ? width() : height();
    return LayoutRuler(
        ScaleSettings(), length, [&](const QString& aText) { return metrics.horizontalAdvance(aText); });
}

QRect TRuler::AlongRect(int aStart, int aEnd) const
{
    // A band spans the ruler's full thickness, from aStart up to but not including aEnd.
    return fKind == TRulerKind::rbHorizontal ? QRect(aStart, 0, aEnd - aStart, height())
                                             : QRect(0, aStart, width(), aEnd - aStart);
}

void TRuler::DrawBand(QPainter& aPainter, const TRulerBand& aBand) const
{
    const QPalette& colours = palette();
    QColor colour = fColor;
    if (aBand.Colour == TRulerBandColour::Shadow)
        colour = colours.color(QPalette::Dark);
    else if (aBand.Colour == TRulerBandColour::Face)
        colour = colours.color(QPalette::Button);
    QRect band = AlongRect(aBand.Start, aBand.End);
    // Frames are still drawn on a transparent ruler.
    if (!fTransparent)
        aPainter.fillRect(band, colour);
    if (fBorderStyle != bsSingle)
        return;
    const QColor frame = colours.color(QPalette::Shadow);
    if (!fLook3D) {
        // One pixel larger to the right and down, where that stays inside the ruler.
        band = band.adjusted(0, 0, 1, 1).intersected(rect());
        aPainter.setPen(frame);
        aPainter.setBrush(Qt::NoBrush);
        // QPainter strokes a rectangle one pixel larger than its size, so the -1 keeps the outline
        // inside the band.
        aPainter.drawRect(band.adjusted(0, 0, -1, -1));
        return;
    }
    // Face bands look raised, with a light outline and dark inner right and bottom edges; the
    // others get a shadow outline with button-coloured inner edges.
    const bool face = aBand.Colour == TRulerBandColour::Face;
    aPainter.setBrush(Qt::NoBrush);
    aPainter.setPen(face ? colours.color(QPalette::Light) : frame);
    aPainter.drawRect(band.adjusted(0, 0, -1, -1));
    aPainter.setPen(face ? colours.color(QPalette::Dark) : colours.color(QPalette::Button));
    const QRect inner = band.adjusted(1, 1, -2, -2);
    aPainter.drawLine(inner.topRight(), inner.bottomRight());
    aPainter.drawLine(inner.bottomRight(), inner.bottomLeft());
}

void TRuler::DrawScale(QPainter& aPainter) const
{
    const TRulerPicture picture = Picture();
    for (const TRulerBand& band : picture.Bands)
        DrawBand(aPainter, band);
    const QFontMetrics metrics(font(), this);
    aPainter.setFont(font());
    aPainter.setPen(palette().color(QPalette::WindowText));
    const bool horizontal = fKind == TRulerKind::rbHorizontal;
    for (const TRulerTick& tick : picture.Ticks) {
        // Tick pixels across the ruler are fixed: middle ticks run from 5 to 9, the others from 6
        // to 7, whatever the ruler's thickness.
        const int from = tick.Middle ? 5 : 6;
        const int to = tick.Middle ? 9 : 7;
        if (horizontal)
            aPainter.drawLine(tick.Pixel, from, tick.Pixel, to);
        else
            aPainter.drawLine(from, tick.Pixel, to, tick.Pixel);
    }
    // One clip rectangle serves every number, but only those marked Clipped are limited to it.
    const QRect clip = AlongRect(picture.ClipStart, picture.ClipEnd);
    for (const TRulerNumber& number : picture.Numbers) {
        aPainter.save();
        if (number.Clipped)
            aPainter.setClipRect(clip);
        const QPoint topLeft
            = horizontal ? QPoint(number.Start, number.Across) : QPoint(number.Across, number.Start);
        // Start and Across give the text's top-left corner; the ascent moves it to the baseline.
        // Text on a vertical ruler is not rotated.
        aPainter.drawText(topLeft + QPoint(0, metrics.ascent()), number.Text);
        aPainter.restore();
    }
}

void TRuler::DrawMouseLine(QPainter& aPainter) const
{
    if (fMousePos < 0)
        return;
    aPainter.save();
    // Not source xor destination: drawing the line twice gives back the pixels.
    aPainter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    aPainter.setPen(palette().color(QPalette::Button));
    if (fKind == TRulerKind::rbHorizontal)
        aPainter.drawLine(fMousePos, 1, fMousePos, height() - 1);
    else
        aPainter.drawLine(1, fMousePos, width() - 1, fMousePos);
    aPainter.restore();
}

void TRuler::paintEvent(QPaintEvent*)
{
    // Compared in device pixels. A transparent fill lets unfilled bands show what lies beneath on
    // a transparent ruler.
    if (fScale.isNull() || fScale.size() != size() * devicePixelRatioF()) {
        fScale = QPixmap(size() * devicePixelRatioF());
        fScale.setDevicePixelRatio(devicePixelRatioF());
        fScale.fill(Qt::transparent);
        QPainter scalePainter(&fScale);
        DrawScale(scalePainter);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, fScale);
    if (OnPaint)
        OnPaint(painter);
    // The mouse line is never in the pixmap, so each paint draws it once over a clean scale.
    DrawMouseLine(painter);
}
