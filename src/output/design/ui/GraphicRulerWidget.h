#pragma once

// The report designer's graphic ruler: a scale in a unit of length (centimetres in the designer)
// whose tick spacing follows the zoom, the unit's name, and a marker line (the track) and range on
// top. The scale is drawn by LogicalPaint into a pixmap kept until a setting or the size changes;
// a paint or a move of the track copies the pixmap and draws the track and the range over it with
// the not-xor raster operation, so the marker can follow every mouse move. What the scale holds is
// laid out by output/design/GraphicRuler.h.
//
// TDSCustomGraphicRuler holds the behaviour; TDSGraphicRuler publishes the properties.

#include "output/design/GraphicRuler.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QWidget>
#include <functional>

class TDSCustomGraphicRuler : public QWidget
{
    Q_OBJECT
public:
    explicit TDSCustomGraphicRuler(QWidget* aParent = nullptr);

    // Setters store the value and draw the scale again, also when the value did not change,
    // except SetKind (nothing when unchanged).
    TGraphicRulerKind Kind() const { return fSettings.Kind; }
    // Turning between horizontal and vertical swaps width and height.
    void SetKind(TGraphicRulerKind aKind);
    double StartPos() const { return fSettings.StartPos; }
    void SetStartPos(double aValue);
    double ScaleFactor() const { return fSettings.ScaleFactor; }
    void SetScaleFactor(double aValue);
    // Below 1 the scale takes 1; a ScaleFactor not positive and finite draws no scale.
    int MinPixelsPerBigStep() const { return fSettings.MinPixelsPerBigStep; }
    void SetMinPixelsPerBigStep(int aValue);
    int IdentStart() const { return fSettings.IdentStart; }
    void SetIdentStart(int aValue);
    int IdentEnd() const { return fIdentEnd; } // kept, not used in drawing
    void SetIdentEnd(int aValue);
    bool Opposite() const { return fSettings.Opposite; }
    void SetOpposite(bool aValue);
    // Setting the measure sets the measure factor (rmCustom keeps it).
    TRulerMeasure Measure() const { return fMeasure; }
    void SetMeasure(TRulerMeasure aValue);
    double MeasureFactor() const { return fSettings.MeasureFactor; }
    void SetMeasureFactor(double aValue);
    const QString& MeasureText() const { return fMeasureText; }
    void SetMeasureText(const QString& aValue);
    bool MeasureVisible() const { return fMeasureVisible; }
    void SetMeasureVisible(bool aValue);
    // The resolution the scale is measured at: the screen's for a new ruler. The report designer
    // draws its page at 96 pixels per inch on any screen and gives its rulers 96.
    int PixelsPerInch() const { return fSettings.PixelsPerInch; }
    void SetPixelsPerInch(int aValue);
    // The numbers' font (its pixel size is the scale's font height) and colour.
    const QFont& NumFont() const { return fNumFont; }
    const QColor& NumFontColor() const { return fNumFontColor; }
    void SetNumFont(const QFont& aFont, const QColor& aColor);
    // The background runs from Color to ColorTo across the ruler.
    const QColor& Color() const { return fColor; }
    void SetColor(const QColor& aValue);
    const QColor& ColorTo() const { return fColorTo; }
    void SetColorTo(const QColor& aValue);

    // A change of a step draws the scale again; a change of the track or the range does not
    // repaint by itself (DrawScreenBitmap does).
    TRulerSteps& Steps() { return fSettings.Steps; }
    void SetSteps(const TRulerSteps& aSteps) { fSettings.Steps = aSteps; }
    TRulerTrack& Track() { return fTrack; }
    const TRulerTrack& Track() const { return fTrack; }
    void SetTrack(const TRulerTrack& aTrack);
    TRulerRange& Range() { return fRange; }
    const TRulerRange& Range() const { return fRange; }
    void SetRange(const TRulerRange& aRange);

    // Called after the scale is drawn into the pixmap.
    std::function<void(QPainter&)> OnPaintLogical;

    // Value and pixel.
    double getTotalMeasureFactor() const { return ::getTotalMeasureFactor(fSettings); }
    int FormatToScreen(double aValue) const { return ::FormatToScreen(fSettings, aValue); }
    double ScreenToFormat(int aPixel) const { return ::ScreenToFormat(fSettings, aPixel); }
    double PixelToFormat(int aPixels) const { return ::PixelToFormat(fSettings, aPixels); }

    // Everything the scale depends on (at the ruler's present size), and the scale it draws now.
    TGraphicRulerSettings Settings() const;
    TRulerScale Scale() const;
    // The scale's picture, without track and range.
    const QPixmap& ScreenBitmap() const { return fScreenBitmap; }

    // Draws the scale into the pixmap, then DrawScreenBitmap.
    void LogicalPaint();
    // Shows the pixmap with the track and the range on top (the next paint).
    void DrawScreenBitmap();

protected:
    virtual void PaintScale(QPainter& aPainter, int aEndPixel);
    virtual void TrackChange() { }
    virtual void RangeChange() { }

    void paintEvent(QPaintEvent* aEvent) override;
    void resizeEvent(QResizeEvent* aEvent) override;
    void changeEvent(QEvent* aEvent) override;

private:
    void RedrawBitmap();
    void PaintBackground(QPainter& aPainter);
    void PaintMeasureText(QPainter& aPainter);
    int EndPixel() const;

    TGraphicRulerSettings fSettings;
    TRulerMeasure fMeasure = TRulerMeasure::rmCm;
    int fIdentEnd = 0;
    QString fMeasureText = QStringLiteral("cm");
    bool fMeasureVisible = true;
    QFont fNumFont;
    QColor fNumFontColor;
    QColor fColor;
    QColor fColorTo;
    TRulerTrack fTrack;
    TRulerRange fRange;
    QPixmap fScreenBitmap;
};

class TDSGraphicRuler : public TDSCustomGraphicRuler
{
    Q_OBJECT
    Q_PROPERTY(double StartPos READ StartPos WRITE SetStartPos)
    Q_PROPERTY(double ScaleFactor READ ScaleFactor WRITE SetScaleFactor)
    Q_PROPERTY(int MinPixelsPerBigStep READ MinPixelsPerBigStep WRITE SetMinPixelsPerBigStep)
    Q_PROPERTY(int IdentStart READ IdentStart WRITE SetIdentStart)
    Q_PROPERTY(int IdentEnd READ IdentEnd WRITE SetIdentEnd)
    Q_PROPERTY(bool Opposite READ Opposite WRITE SetOpposite)
    Q_PROPERTY(double MeasureFactor READ MeasureFactor WRITE SetMeasureFactor)
    Q_PROPERTY(QString MeasureText READ MeasureText WRITE SetMeasureText)
    Q_PROPERTY(bool MeasureVisible READ MeasureVisible WRITE SetMeasureVisible)
    Q_PROPERTY(int PixelsPerInch READ PixelsPerInch WRITE SetPixelsPerInch)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(QColor ColorTo READ ColorTo WRITE SetColorTo)
public:
    using TDSCustomGraphicRuler::TDSCustomGraphicRuler;
};
