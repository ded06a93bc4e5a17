#pragma once

// The report designer's graphic ruler as plain numbers: its settings, the value-to-pixel mapping,
// and what one painting of the scale draws (ticks and numbers, in pixels), so the widget only paints
// what this gives. The label designer's one-line ruler is a different thing (RulerScale.h).

#include "output/pages/DesignFont.h"

#include <QLine>
#include <QLocale>
#include <QString>
#include <functional>
#include <vector>

// Where the ruler stands beside the area it measures: rkTop and rkBottom are horizontal.
enum class TGraphicRulerKind { rkLeft, rkTop, rkRight, rkBottom };

enum class TRulerMeasure { rmCustom, rmMm, rmCm, rmDm, rmM, rmInch, rmPixel };

// Measure units per inch of a measure; rmCustom keeps aCurrent.
double RulerMeasureFactor(TRulerMeasure aMeasure, double aCurrent);

constexpr TDesignColor RulerDefaultStepColor = 13132860; // red 60, green 100, blue 200

// One kind of tick: where it starts across the ruler, how long it is, its colour. A setter that
// stores a different value calls OnChange.
class TLineStep
{
public:
    TLineStep() = default;
    TLineStep(int aOffset, int aLength, TDesignColor aColor);
    // Copies the values only; the notification stays the target's own.
    TLineStep(const TLineStep& aOther);
    TLineStep& operator=(const TLineStep& aOther);

    int Offset() const { return fOffset; }
    int Length() const { return fLength; }
    TDesignColor Color() const { return fColor; }
    void SetOffset(int aValue);
    void SetLength(int aValue);
    void SetColor(TDesignColor aValue);

    std::function<void()> OnChange;

private:
    void Changed();

    int fOffset = 0;
    int fLength = 2;
    TDesignColor fColor = DesignColorBlack;
};

// The three tick kinds. A change of any of them calls OnChange (the ruler repaints its scale).
class TRulerSteps
{
public:
    TRulerSteps();
    TRulerSteps(const TRulerSteps& aOther);
    TRulerSteps& operator=(const TRulerSteps& aOther);

    TLineStep LargeStep { 2, 7, RulerDefaultStepColor };
    TLineStep MiddleStep { 3, 4, RulerDefaultStepColor };
    TLineStep SmallStep { 4, 1, RulerDefaultStepColor };

    std::function<void()> OnChange;

private:
    void Wire();
};

// The marker line, typically at the mouse position. Min and Max are kept but not drawn.
class TRulerTrack
{
public:
    TDesignColor PenColor() const { return fPenColor; }
    int PenWidth() const { return fPenWidth; }
    bool Visible() const { return fVisible; }
    int Position() const { return fPosition; }
    int Min() const { return fMin; }
    int Max() const { return fMax; }
    int BorderOffset() const { return fBorderOffset; }
    int TrackLen() const { return fTrackLen; }
    void SetPenColor(TDesignColor aValue);
    void SetPenWidth(int aValue);
    void SetVisible(bool aValue);
    void SetPosition(int aValue);
    void SetMin(int aValue);
    void SetMax(int aValue);
    void SetBorderOffset(int aValue);
    void SetTrackLen(int aValue);

    std::function<void()> OnChange;

private:
    template <class T> void Set(T& aField, T aValue);

    TDesignColor fPenColor = DesignColorBlack;
    int fPenWidth = 1;
    bool fVisible = true;
    int fPosition = 0;
    int fMin = 0;
    int fMax = 0;
    int fBorderOffset = 1;
    int fTrackLen = 21;
};

// A double line marking a range; with ToTrack it ends at the track's position.
class TRulerRange
{
public:
    TDesignColor PenColor() const { return fPenColor; }
    bool Enabled() const { return fEnabled; }
    int PosStart() const { return fPosStart; }
    int PosEnd() const { return fPosEnd; }
    bool ToTrack() const { return fToTrack; }
    void SetPenColor(TDesignColor aValue);
    void SetEnabled(bool aValue);
    void SetPosStart(int aValue);
    void SetPosEnd(int aValue);
    void SetToTrack(bool aValue);

    std::function<void()> OnChange;

private:
    template <class T> void Set(T& aField, T aValue);

    TDesignColor fPenColor = RulerDefaultStepColor;
    bool fEnabled = false;
    int fPosStart = 0;
    int fPosEnd = 0;
    bool fToTrack = false;
};

// Everything the scale's picture depends on, with the values of a new ruler.
struct TGraphicRulerSettings
{
    TGraphicRulerKind Kind = TGraphicRulerKind::rkTop;
    int Width = 257;
    int Height = 21;
    double StartPos = 0; // value at pixel IdentStart
    double ScaleFactor = 5.0; // multiplier of the value per pixel; the designer sets 1 / zoom
    int MinPixelsPerBigStep = 50; // below 1 taken as 1
    int IdentStart = 0;
    bool Opposite = false; // values run against the pixel direction
    double MeasureFactor = 2.54; // measure units per inch
    int PixelsPerInch = 96;
    int NumFontHeight = -9; // pixels, negative as the font height is stored
    TRulerSteps Steps;

    bool IsHorizontal() const
    {
        return Kind == TGraphicRulerKind::rkTop || Kind == TGraphicRulerKind::rkBottom;
    }
};

// Value per pixel.
double getTotalMeasureFactor(const TGraphicRulerSettings& aSettings);
// Value to pixel (truncated towards zero, kept within the int range) and back.
int FormatToScreen(const TGraphicRulerSettings& aSettings, double aValue);
double ScreenToFormat(const TGraphicRulerSettings& aSettings, int aPixel);
// A number of pixels as a value span.
double PixelToFormat(const TGraphicRulerSettings& aSettings, int aPixels);

enum class TRulerTickKind { Large, Middle, Small };

struct TRulerScaleTick
{
    TRulerTickKind Kind = TRulerTickKind::Large;
    int Pixel = 0; // along the ruler
    int Start = 0; // across the ruler
    int End = 0;
    TDesignColor Color = DesignColorBlack;
};

struct TRulerScaleNumber
{
    double Value = 0; // rounded to the number digits
    QString Text; // in the locale's general number format
    int X = 0; // where the text is drawn; on a vertical ruler it reads upwards from here
    int Y = 0;
    int Pixel = 0; // the big tick's pixel
};

struct TRulerScale
{
    double BigStep = 0; // 0: no scale
    double Interval = 0;
    int Digits = 0; // numbers are rounded to a multiple of 10^Digits
    std::vector<TRulerScaleTick> Ticks; // in drawing order
    std::vector<TRulerScaleNumber> Numbers;
};

// The scale of one painting up to aEndPixel (the ruler's length less 10): big ticks with numbers,
// then four small, one middle and four small ticks per big step. aTextWidth measures a number in
// the numbers' font. No scale (BigStep 0) for a ScaleFactor or value per pixel that is not positive
// and finite; always ends.
TRulerScale PaintScale(const TGraphicRulerSettings& aSettings, int aEndPixel,
    const std::function<int(const QString&)>& aTextWidth, const QLocale& aLocale = QLocale());

// The background: one colour per line across the ruler (a horizontal ruler's rows from the top, a
// vertical one's columns from the left), each of red, green and blue going linearly from aFrom to
// aTo, rounded halves to even.
std::vector<TDesignColor> RulerGradient(TDesignColor aFrom, TDesignColor aTo, int aLines);

// The track's line and the range's two lines in ruler pixels.
QLine RulerTrackLine(const TGraphicRulerSettings& aSettings, const TRulerTrack& aTrack);
std::vector<QLine> RulerRangeLines(
    const TGraphicRulerSettings& aSettings, const TRulerRange& aRange, const TRulerTrack& aTrack);
