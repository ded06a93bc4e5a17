/*
 * Renders the graphic ruler. Each setter stores its value in fSettings or a field and calls
 * LogicalPaint, which draws the gradient background, the ticks and numbers, the measure text and
 * the OnPaintLogical hook into fScreenBitmap, then schedules a repaint. paintEvent copies that
 * pixmap and draws the track and range lines over it, rebuilding the pixmap first only when it is
 * null or its logical size differs from the widget's. The free ::PaintScale lays out the scale
 * from Settings(); this class only turns its ticks and numbers into Qt drawing calls.
 */
#include "output/design/ui/GraphicRulerWidget.h"

#include "core/base/Variant.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr TDesignColor DefaultColor = 16768734; // red 222, green 222, blue 255
constexpr TDesignColor DefaultColorTo = 16103305; // red 137, green 184, blue 245

} // namespace

TDSCustomGraphicRuler::TDSCustomGraphicRuler(QWidget* aParent)
    : QWidget(aParent)
    , fNumFontColor(DesignColorToQColor(RulerDefaultStepColor))
    , fColor(DesignColorToQColor(DefaultColor))
    , fColorTo(DesignColorToQColor(DefaultColorTo))
{
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    fSettings.PixelsPerInch = logicalDpiX();
    // The stored height is negative, so it is negated here: a height of -8 gives an 8-pixel font.
    fNumFont.setPixelSize(-fSettings.NumFontHeight);
    fSettings.Steps.OnChange = [this] { LogicalPaint(); };
    // Track and range changes go to the virtual TrackChange and RangeChange, empty here, so only a
    // subclass reacts to them.
    fTrack.OnChange = [this] { TrackChange(); };
    fRange.OnChange = [this] { RangeChange(); };
    resize(257, 21);
}

void TDSCustomGraphicRuler::SetKind(TGraphicRulerKind aKind)
{
    if (fSettings.Kind == aKind)
        return;
    // Only a change between a horizontal and a vertical kind swaps the sizes; between two kinds of
    // the same orientation the ruler just redraws.
    const bool wasHorizontal = fSettings.IsHorizontal();
    fSettings.Kind = aKind;
    if (wasHorizontal != fSettings.IsHorizontal())
        resize(height(), width());
    LogicalPaint();
}

void TDSCustomGraphicRuler::SetStartPos(double aValue)
{
    fSettings.StartPos = aValue;
    LogicalPaint();
}

void TDSCustomGraphicRuler::SetScaleFactor(double aValue)
{
    fSettings.ScaleFactor = aValue;
    LogicalPaint();
}

void TDSCustomGraphicRuler::SetMinPixelsPerBigStep(int aValue)
{
    fSettings.MinPixelsPerBigStep = aValue;
    LogicalPaint();
}

void TDSCustomGraphicRuler::SetIdentStart(int aValue)
{
    fSettings.IdentStart = aValue;
    LogicalPaint();
}

void TDSCustomGraphicRuler::SetIdentEnd(int aValue)
{
    fIdentEnd = aValue;
    LogicalPaint();
}

void TDSCustomGraphicRuler::SetOpposite(bool aValue)
{
    fSettings.Opposite = aValue;
    LogicalPaint();
}

void TDSCustomGraphicRuler::SetMeasure(TRulerMeasure aValue)
{
    fMeasure = aValue;
    // The current factor is passed in so the mapping can hand it back for a measure that has none
    // of its own.
    fSettings.MeasureFactor = RulerMeasureFactor(aValue, fSettings.MeasureFactor);
    LogicalPaint();
}

void TDSCustomGraphicRuler::SetMeasureFactor(double aValue)
{
    fSettings.MeasureFactor = aValue;
    LogicalPaint();
}

void TDSCustomGraphicRuler::SetMeasureText(const QString& aValue)
{
    fMeasureText = aValue;
    LogicalPaint();
}

void TDSCustomGraphicRuler::SetMeasureVisible(bool aValue)
{
    fMeasureVisible = aValue;
    LogicalPaint();
}

void TDSCustomGraphicRuler::SetPixelsPerInch(int aValue)
{
    fSettings.PixelsPerInch = aValue;
    LogicalPaint();
}

void TDSCustomGraphicRuler::SetNumFont(const QFont& aFont, const QColor& aColor)
{
    fNumFont = aFont;
    fNumFontColor = aColor;
    // pixelSize() is -1 for a font sized in points; such a size is converted at the vertical
    // resolution and rounded half to even, so 9 pt at 100 dpi (12.5) gives 12 pixels.
    const int pixels = aFont.pixelSize() > 0 ? aFont.pixelSize()
                                             : int(RoundHalfEven(aFont.pointSizeF() * logicalDpiY() / 72.0));
    // Stored negative, matching the negation in the constructor.
    fSettings.NumFontHeight = -pixels;
    LogicalPaint();
}

void TDSCustomGraphicRuler::SetColor(const QColor& aValue)
{
    fColor = aValue;
    LogicalPaint();
}

void TDSCustomGraphicRuler::SetColorTo(const QColor& aValue)
{
    fColorTo = aValue;
    LogicalPaint();
}

// Copies the properties one at a time, leaving fTrack's OnChange callback as the constructor set
// it.
void TDSCustomGraphicRuler::SetTrack(const TRulerTrack& aTrack)
{
    fTrack.SetPenColor(aTrack.PenColor());
    fTrack.SetPenWidth(aTrack.PenWidth());
    fTrack.SetVisible(aTrack.Visible());
    fTrack.SetPosition(aTrack.Position());
    fTrack.SetMin(aTrack.Min());
    fTrack.SetMax(aTrack.Max());
    fTrack.SetBorderOffset(aTrack.BorderOffset());
    fTrack.SetTrackLen(aTrack.TrackLen());
}

void TDSCustomGraphicRuler::SetRange(const TRulerRange& aRange)
{
    fRange.SetPenColor(aRange.PenColor());
    fRange.SetEnabled(aRange.Enabled());
    fRange.SetPosStart(aRange.PosStart());
    fRange.SetPosEnd(aRange.PosEnd());
    fRange.SetToTrack(aRange.ToTrack());
}

TGraphicRulerSettings TDSCustomGraphicRuler::Settings() const
{
    TGraphicRulerSettings settings = fSettings;
    // fSettings does not follow the widget's size, so the present width and height are filled in
    // on each call.
    settings.Width = width();
    settings.Height = height();
    return settings;
}

int TDSCustomGraphicRuler::EndPixel() const
{
    // The scale stops 10 pixels before the far end: a horizontal ruler 257 wide ends at 247.
    return (fSettings.IsHorizontal() ? width() : height()) - 10;
}

TRulerScale TDSCustomGraphicRuler::Scale() const
{
    // Measured with the same font as PaintScale, so the returned layout matches what is drawn.
    const QFontMetrics metrics(fNumFont);
    return ::PaintScale(
        Settings(), EndPixel(), [&](const QString& aText) { return metrics.horizontalAdvance(aText); });
}

void TDSCustomGraphicRuler::LogicalPaint()
{
    RedrawBitmap();
    DrawScreenBitmap();
}

void TDSCustomGraphicRuler::DrawScreenBitmap()
{
    update();
}

void TDSCustomGraphicRuler::RedrawBitmap()
{
    // An empty widget leaves a null pixmap, which makes paintEvent try again once it has a size.
    if (width() <= 0 || height() <= 0) {
        fScreenBitmap = QPixmap();
        return;
    }
    // The pixmap is in device pixels with its ratio set, so drawing stays in logical coordinates:
    // 257 by 21 at ratio 2 is 514 by 42 device pixels.
    const qreal ratio = devicePixelRatioF();
    fScreenBitmap = QPixmap(size() * ratio);
    fScreenBitmap.setDevicePixelRatio(ratio);
    QPainter painter(&fScreenBitmap);
    PaintBackground(painter);
    PaintScale(painter, EndPixel());
    if (fMeasureVisible)
        PaintMeasureText(painter);
    // The hook draws last, over the scale and the measure text.
    if (OnPaintLogical)
        OnPaintLogical(painter);
}

void TDSCustomGraphicRuler::PaintBackground(QPainter& aPainter)
{
    const bool horizontal = fSettings.IsHorizontal();
    // RulerGradient returns one colour per line across the ruler: rows for a horizontal ruler,
    // columns for a vertical one, so a 21-high horizontal ruler gets 21 one-pixel rows.
    const std::vector<TDesignColor> lines = RulerGradient(
        QColorToDesignColor(fColor), QColorToDesignColor(fColorTo), horizontal ? height() : width());
    for (int n = 0; n < int(lines.size()); ++n) {
        const QColor colour = DesignColorToQColor(lines[n]);
        if (horizontal)
            aPainter.fillRect(0, n, width(), 1, colour);
        else
            aPainter.fillRect(n, 0, 1, height(), colour);
    }
}

void TDSCustomGraphicRuler::PaintScale(QPainter& aPainter, int aEndPixel)
{
    const QFontMetrics metrics(fNumFont);
    const TRulerScale scale = ::PaintScale(
        Settings(), aEndPixel, [&](const QString& aText) { return metrics.horizontalAdvance(aText); });
    const bool horizontal = fSettings.IsHorizontal();
    aPainter.save();
    for (const TRulerScaleTick& tick : scale.Ticks) {
        // Ticks with no length are skipped.
        if (tick.End <= tick.Start)
            continue;
        aPainter.setPen(DesignColorToQColor(tick.Color));
        // The far end is not drawn, as a pen moving to it leaves it out.
        if (horizontal)
            aPainter.drawLine(tick.Pixel, tick.Start, tick.Pixel, tick.End - 1);
        else
            aPainter.drawLine(tick.Start, tick.Pixel, tick.End - 1, tick.Pixel);
    }
    aPainter.setFont(fNumFont);
    aPainter.setPen(fNumFontColor);
    for (const TRulerScaleNumber& number : scale.Numbers) {
        if (horizontal) {
            // A number's Y is the top of its text; adding the ascent gives the baseline.
            aPainter.drawText(QPoint(number.X, number.Y + metrics.ascent()), number.Text);
        } else {
            // Reading upwards from (X, Y), its top towards X.
            aPainter.save();
            aPainter.translate(number.X, number.Y);
            aPainter.rotate(-90);
            aPainter.drawText(QPoint(0, metrics.ascent()), number.Text);
            aPainter.restore();
        }
    }
    aPainter.restore();
}

void TDSCustomGraphicRuler::PaintMeasureText(QPainter& aPainter)
{
    aPainter.save();
    aPainter.setRenderHint(QPainter::TextAntialiasing, true);
    aPainter.setFont(font());
    aPainter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    if (fSettings.IsHorizontal()) {
        // Right-aligned 3 pixels from the right end, with its top 1 pixel above the ruler's top
        // edge.
        const int x = width() - metrics.horizontalAdvance(fMeasureText) - 3;
        aPainter.drawText(QPoint(x, -1 + metrics.ascent()), fMeasureText);
    } else {
        // On a vertical ruler the text starts 3 pixels above the bottom and reads upwards, 1 pixel
        // from the left edge.
        aPainter.translate(1, height() - 3);
        aPainter.rotate(-90);
        aPainter.drawText(QPoint(0, metrics.ascent()), fMeasureText);
    }
    aPainter.restore();
}

void TDSCustomGraphicRuler::paintEvent(QPaintEvent*)
{
    if (fScreenBitmap.isNull() || fScreenBitmap.deviceIndependentSize().toSize() != size())
        RedrawBitmap();
    QPainter painter(this);
    painter.drawPixmap(0, 0, fScreenBitmap);
    // Not source xor destination: each pixel becomes the inverse of pen colour xor pixel.
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    // Settings at the present size, so the lines follow a resize without a redrawn scale.
    const TGraphicRulerSettings settings = Settings();
    if (fTrack.Visible()) {
        painter.setPen(QPen(DesignColorToQColor(fTrack.PenColor()), fTrack.PenWidth()));
        painter.drawLine(RulerTrackLine(settings, fTrack));
    }
    painter.setPen(DesignColorToQColor(fRange.PenColor()));
    // The range lines are worked out with the track as well as the range; each paint starts from
    // the clean pixmap, so earlier lines never build up.
    for (const QLine& line : RulerRangeLines(settings, fRange, fTrack))
        painter.drawLine(line);
}

void TDSCustomGraphicRuler::resizeEvent(QResizeEvent* aEvent)
{
    QWidget::resizeEvent(aEvent);
    // The base handler runs first, then the scale is drawn again at the new size.
    LogicalPaint();
}

void TDSCustomGraphicRuler::changeEvent(QEvent* aEvent)
{
    QWidget::changeEvent(aEvent);
    // The widget's font is the measure text's; the numbers use fNumFont, which a font change
    // leaves alone. A hidden or parentless ruler only drops its pixmap.
    const bool look = aEvent->type() == QEvent::PaletteChange || aEvent->type() == QEvent::FontChange;
    if (look && isVisible() && parentWidget())
        LogicalPaint();
    else if (look)
        fScreenBitmap = QPixmap(); // drawn at the next paint
}
