/*
 * Turns the report designer ruler's settings into numbers that the widget can paint. The step,
 * track and range classes keep their values behind setters that call OnChange only when a value
 * really changes, and TRulerSteps sends its three steps' notifications to its own OnChange.
 * getTotalMeasureFactor gives the value per pixel that FormatToScreen, ScreenToFormat and
 * PixelToFormat use. PaintScale takes a power-of-ten big step from that value and walks interval
 * by interval from the first big step at or below StartPos, producing ticks and numbers up to the
 * end pixel. RulerGradient, RulerTrackLine and RulerRangeLines give the background and the marker
 * lines on their own.
 */
#include "output/design/GraphicRuler.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

double RulerMeasureFactor(TRulerMeasure aMeasure, double aCurrent)
{
    switch (aMeasure) {
    case TRulerMeasure::rmMm:
        return 25.4;
    case TRulerMeasure::rmCm:
        return 2.54;
    case TRulerMeasure::rmDm:
        return 0.254;
    case TRulerMeasure::rmM:
        return 0.0254;
    case TRulerMeasure::rmInch:
        return 1.0;
    case TRulerMeasure::rmPixel:
        // A factor of 0 makes getTotalMeasureFactor use ScaleFactor alone, so values are counted
        // in pixels.
        return 0;
    case TRulerMeasure::rmCustom:
        break;
    }
    return aCurrent;
}

TLineStep::TLineStep(int aOffset, int aLength, TDesignColor aColor)
    : fOffset(aOffset)
    , fLength(aLength)
    , fColor(aColor)
{
}

TLineStep::TLineStep(const TLineStep& aOther)
    : fOffset(aOther.fOffset)
    , fLength(aOther.fLength)
    , fColor(aOther.fColor)
{
}

// Goes through the setters, so the target's own OnChange fires once for each field that differs,
// up to three times, while OnChange itself is not copied.
TLineStep& TLineStep::operator=(const TLineStep& aOther)
{
    SetOffset(aOther.fOffset);
    SetLength(aOther.fLength);
    SetColor(aOther.fColor);
    return *this;
}

void TLineStep::Changed()
{
    if (OnChange)
        OnChange();
}

void TLineStep::SetOffset(int aValue)
{
    // An equal value is ignored, so repeated sets with the same value cause no repaint.
    if (fOffset != aValue) {
        fOffset = aValue;
        Changed();
    }
}

void TLineStep::SetLength(int aValue)
{
    if (fLength != aValue) {
        fLength = aValue;
        Changed();
    }
}

void TLineStep::SetColor(TDesignColor aValue)
{
    if (fColor != aValue) {
        fColor = aValue;
        Changed();
    }
}

TRulerSteps::TRulerSteps()
{
    Wire();
}

// The TLineStep copy constructor leaves each step's OnChange empty. Wire then points the steps at
// this object, and this object's own OnChange starts empty.
TRulerSteps::TRulerSteps(const TRulerSteps& aOther)
    : LargeStep(aOther.LargeStep)
    , MiddleStep(aOther.MiddleStep)
    , SmallStep(aOther.SmallStep)
{
    Wire();
}

TRulerSteps& TRulerSteps::operator=(const TRulerSteps& aOther)
{
    // Each step's operator= keeps the wiring to this object and fires this object's OnChange for
    // each differing field, while OnChange itself is not copied.
    LargeStep = aOther.LargeStep;
    MiddleStep = aOther.MiddleStep;
    SmallStep = aOther.SmallStep;
    return *this;
}

void TRulerSteps::Wire()
{
    // The steps live inside this object, so the callbacks must be this object's, never a copy's.
    const auto notify = [this] {
        if (OnChange)
            OnChange();
    };
    LargeStep.OnChange = notify;
    MiddleStep.OnChange = notify;
    SmallStep.OnChange = notify;
}

template <class T> void TRulerTrack::Set(T& aField, T aValue)
{
    if (aField != aValue) {
        aField = aValue;
        if (OnChange)
            OnChange();
    }
}

void TRulerTrack::SetPenColor(TDesignColor aValue)
{
    Set(fPenColor, aValue);
}
void TRulerTrack::SetPenWidth(int aValue)
{
    Set(fPenWidth, aValue);
}
void TRulerTrack::SetVisible(bool aValue)
{
    Set(fVisible, aValue);
}
void TRulerTrack::SetPosition(int aValue)
{
    Set(fPosition, aValue);
}
void TRulerTrack::SetMin(int aValue)
{
    Set(fMin, aValue);
}
void TRulerTrack::SetMax(int aValue)
{
    Set(fMax, aValue);
}
void TRulerTrack::SetBorderOffset(int aValue)
{
    Set(fBorderOffset, aValue);
}
void TRulerTrack::SetTrackLen(int aValue)
{
    Set(fTrackLen, aValue);
}

template <class T> void TRulerRange::Set(T& aField, T aValue)
{
    if (aField != aValue) {
        aField = aValue;
        if (OnChange)
            OnChange();
    }
}

void TRulerRange::SetPenColor(TDesignColor aValue)
{
    Set(fPenColor, aValue);
}
void TRulerRange::SetEnabled(bool aValue)
{
    Set(fEnabled, aValue);
}
void TRulerRange::SetPosStart(int aValue)
{
    Set(fPosStart, aValue);
}
void TRulerRange::SetPosEnd(int aValue)
{
    Set(fPosEnd, aValue);
}
void TRulerRange::SetToTrack(bool aValue)
{
    Set(fToTrack, aValue);
}

double getTotalMeasureFactor(const TGraphicRulerSettings& aSettings)
{
    // A factor near zero (rmPixel) gives ScaleFactor as the value per pixel. With the defaults, 5
    // / (96 / 2.54) is about 0.1323 centimetre per pixel.
    if (std::abs(aSettings.MeasureFactor) < 0.000001)
        return aSettings.ScaleFactor;
    return aSettings.ScaleFactor / (aSettings.PixelsPerInch / aSettings.MeasureFactor);
}

namespace {

// The limits are half the int range, leaving room for later pixel arithmetic. A NaN fails the
// first comparison and ends at the lower limit.
int ClampToInt(double aValue)
{
    // Far-off values (a tiny scale, a huge start) must not overflow the conversion.
    if (!(aValue > INT_MIN / 2))
        return INT_MIN / 2;
    if (aValue > INT_MAX / 2)
        return INT_MAX / 2;
    return static_cast<int>(aValue); // truncates towards zero
}

// The smallest power of ten at least aSpan (above 1) or greater than aSpan (1 or less).
double BigStepFor(double aSpan)
{
    // Example: a span of 6.61 gives floor(log10) = 0, so step 1, which the first loop raises to
    // 10. A span of exactly 1 gives 1, which the last test raises to 10. The "> 0" test keeps the
    // second loop from dividing a tiny step down to zero.
    double step = std::pow(10.0, std::floor(std::log10(aSpan)));
    // log10 may land one power off for values close to a power of ten.
    while (step < aSpan)
        step *= 10;
    while (step / 10 >= aSpan && step / 10 > 0)
        step /= 10;
    if (aSpan <= 1 && step <= aSpan)
        step *= 10;
    return step;
}

} // namespace

int FormatToScreen(const TGraphicRulerSettings& aSettings, double aValue)
{
    // Example with the defaults: the value 1 lies 1 / 0.1323 = 7.56 pixels from StartPos, which
    // truncates to 7, giving pixel IdentStart + 7, or IdentStart - 7 when Opposite is set.
    const double quotient = std::trunc((aValue - aSettings.StartPos) / getTotalMeasureFactor(aSettings));
    return ClampToInt(aSettings.Opposite ? aSettings.IdentStart - quotient : aSettings.IdentStart + quotient);
}

double ScreenToFormat(const TGraphicRulerSettings& aSettings, int aPixel)
{
    // Not an exact inverse of FormatToScreen, because that one truncates to whole pixels.
    const double product = getTotalMeasureFactor(aSettings) * (aPixel - aSettings.IdentStart);
    return aSettings.Opposite ? aSettings.StartPos - product : aSettings.StartPos + product;
}

double PixelToFormat(const TGraphicRulerSettings& aSettings, int aPixels)
{
    return getTotalMeasureFactor(aSettings) * aPixels;
}

TRulerScale PaintScale(const TGraphicRulerSettings& aSettings, int aEndPixel,
    const std::function<int(const QString&)>& aTextWidth, const QLocale& aLocale)
{
    TRulerScale scale;
    const double valuePerPixel = getTotalMeasureFactor(aSettings);
    if (!std::isfinite(aSettings.ScaleFactor) || aSettings.ScaleFactor <= 0 || !std::isfinite(valuePerPixel)
        || valuePerPixel <= 0 || !std::isfinite(aSettings.StartPos))
        return scale;
    // A zoomed-out designer asks for 0 pixels; 0 would give a big step of 0 and no end.
    const int minPixels = std::max(1, aSettings.MinPixelsPerBigStep);
    // span is the value covered by the minimum pixel distance, so big ticks are at least
    // MinPixelsPerBigStep apart. With the defaults, 0.1323 x 50 = 6.61, which gives a big step of
    // 10.
    const double span = valuePerPixel * minPixels;
    const double bigStep = BigStepFor(span);
    if (!std::isfinite(bigStep) || bigStep <= 0)
        return scale;
    scale.BigStep = bigStep;
    // Ten intervals make one big step. With Opposite the interval is negative, so the values fall
    // while the pixels computed by FormatToScreen still rise.
    scale.Interval = aSettings.Opposite ? -bigStep / 10 : bigStep / 10;
    // Example: a big step of 0.01 gives Digits -2, so numbers are rounded to hundredths and shown
    // with two decimals.
    scale.Digits = bigStep >= 1 ? 0 : static_cast<int>(std::lround(std::log10(bigStep)));

    // The first big-step multiple at or below StartPos. trunc rounds towards zero, so a negative
    // start steps back once more: -13 with a step of 10 gives -10, then -20. An exact negative
    // multiple such as -20 starts one step earlier, at -30.
    double first = std::trunc(aSettings.StartPos / bigStep) * bigStep;
    if (aSettings.StartPos < 0)
        first -= bigStep;

    const int w = aSettings.Width;
    const int h = aSettings.Height;
    const TLineStep& large = aSettings.Steps.LargeStep;
    const TLineStep& middle = aSettings.Steps.MiddleStep;
    const TLineStep& small = aSettings.Steps.SmallStep;
    const int fontHeight = std::abs(aSettings.NumFontHeight);
    int largeS = 0, largeE = 0, middleS = 0, middleE = 0, smallS = 0, smallE = 0, numberPos = 1;
    switch (aSettings.Kind) {
    case TGraphicRulerKind::rkTop:
        // Top ruler ticks hang from the bottom edge. With h 21 and a large step of offset 2 and
        // length 7, the tick runs from 12 to 19.
        largeE = h - large.Offset();
        largeS = largeE - large.Length();
        middleE = h - middle.Offset();
        middleS = middleE - middle.Length();
        smallE = h - small.Offset();
        smallS = smallE - small.Length();
        numberPos = 1;
        break;
    case TGraphicRulerKind::rkBottom:
    case TGraphicRulerKind::rkRight:
        largeS = large.Offset();
        largeE = largeS + large.Length();
        middleS = middle.Offset();
        middleE = middleS + middle.Length();
        smallS = small.Offset();
        smallE = smallS + small.Length();
        // Numbers sit near the far edge. With the defaults, a bottom ruler puts them at 21 - 9 - 3
        // = 9.
        numberPos = (aSettings.Kind == TGraphicRulerKind::rkBottom ? h : w) - fontHeight - 3;
        break;
    case TGraphicRulerKind::rkLeft:
        // The left ruler has always drawn its middle and small ticks against the offsets of the
        // next larger kind; the designer's rulers are set up for that.
        largeE = w - large.Offset();
        largeS = largeE - large.Length();
        middleE = w - large.Offset();
        middleS = middleE - middle.Length();
        smallE = w - middle.Offset();
        smallS = smallE - small.Length();
        numberPos = 1;
        break;
    }

    const bool horizontal = aSettings.IsHorizontal();
    // A number is only drawn when its tick is at least this many pixels before the end pixel.
    const int numberMargin = horizontal ? 20 : 15;
    // Digits -2 gives 100: the value is scaled by it, rounded to a whole number, and divided back.
    const double scaleFactor = std::pow(10.0, -scale.Digits);
    // Counting intervals instead of adding them keeps far-off values from standing still.
    long long n = 0;
    const auto valueAt
        = [&](long long aIndex) { return first + static_cast<double>(aIndex) * scale.Interval; };
    // INT_MIN lets the first big tick pass, because FormatToScreen never returns less than INT_MIN
    // / 2.
    int previousBig = INT_MIN;
    for (;;) {
        const double bigValue = valueAt(n);
        const int a = FormatToScreen(aSettings, bigValue);
        // The pixel must move on each big step; where doubles run out of precision it would not.
        if (a > aEndPixel || a <= previousBig)
            break;
        previousBig = a;
        scale.Ticks.push_back({ TRulerTickKind::Large, a, largeS, largeE, large.Color() });
        // Big ticks at or before IdentStart + 14 get no number, although their ticks are still
        // added.
        if (a > aSettings.IdentStart && a - aSettings.IdentStart - 14 > 0 && a + numberMargin < aEndPixel) {
            TRulerScaleNumber number;
            // Rounding at the shown digits removes floating-point noise, so 0.30000000000000004
            // prints as 0.3.
            number.Value = std::nearbyint(bigValue * scaleFactor) / scaleFactor;
            number.Text = aLocale.toString(number.Value, 'f', std::max(0, -scale.Digits));
            const int textWidth = aTextWidth ? aTextWidth(number.Text) : 0;
            number.Pixel = a;
            if (horizontal) {
                // Horizontal numbers are centred on the tick. A vertical number starts half its
                // width below the tick, so text drawn upwards is centred on it.
                number.X = a - static_cast<int>(std::lround(textWidth / 2.0));
                number.Y = numberPos;
            } else {
                number.X = numberPos;
                number.Y = a + static_cast<int>(std::lround(textWidth / 2.0));
            }
            scale.Numbers.push_back(number);
        }
        // n counts intervals: one for the big tick and nine for the minor ticks, of which the
        // fifth (k == 4) is the middle tick at half a big step.
        ++n;
        for (int k = 0; k < 9; ++k) {
            const int p = FormatToScreen(aSettings, valueAt(n));
            // Pixels never decrease with n, so the outer loop also stops at its next value.
            if (p > aEndPixel)
                break;
            // Minor ticks at or before IdentStart are skipped, unlike big ones.
            if (p > aSettings.IdentStart) {
                if (k == 4)
                    scale.Ticks.push_back({ TRulerTickKind::Middle, p, middleS, middleE, middle.Color() });
                else
                    scale.Ticks.push_back({ TRulerTickKind::Small, p, smallS, smallE, small.Color() });
            }
            ++n;
        }
    }
    return scale;
}

std::vector<TDesignColor> RulerGradient(TDesignColor aFrom, TDesignColor aTo, int aLines)
{
    std::vector<TDesignColor> colours;
    if (aLines <= 0)
        return colours;
    // steps is 0 for a single line, which then gets aFrom's channels.
    const int steps = aLines - 1;
    for (int n = 0; n < aLines; ++n) {
        TDesignColor colour = 0;
        // Only the three low bytes are blended, so anything above bit 23 is dropped. Example: red
        // from 0 to 255 over 3 lines gives 0, then 127.5 rounded to 128, then 255.
        for (int shift : { 0, 8, 16 }) {
            const int from = int((aFrom >> shift) & 0xFF);
            const int to = int((aTo >> shift) & 0xFF);
            const double value = steps == 0 ? from : from + double(n) * (to - from) / steps;
            colour |= TDesignColor(std::clamp(int(std::nearbyint(value)), 0, 255)) << shift;
        }
        colours.push_back(colour);
    }
    return colours;
}

QLine RulerTrackLine(const TGraphicRulerSettings& aSettings, const TRulerTrack& aTrack)
{
    // The track's Position counts from IdentStart. The line runs across the ruler from
    // BorderOffset, by default from 1 to 22.
    const int at = aTrack.Position() + aSettings.IdentStart;
    if (aSettings.IsHorizontal())
        return QLine(at, aTrack.BorderOffset(), at, aTrack.BorderOffset() + aTrack.TrackLen());
    return QLine(aTrack.BorderOffset(), at, aTrack.BorderOffset() + aTrack.TrackLen(), at);
}

std::vector<QLine> RulerRangeLines(
    const TGraphicRulerSettings& aSettings, const TRulerRange& aRange, const TRulerTrack& aTrack)
{
    if (!aRange.Enabled())
        return {};
    // The two lines lie on rows or columns 13 and 14. Range positions are used as given, without
    // adding IdentStart.
    const int end = aRange.ToTrack() ? aTrack.Position() : aRange.PosEnd();
    if (aSettings.IsHorizontal())
        return { QLine(aRange.PosStart(), 13, end, 13), QLine(aRange.PosStart(), 14, end, 14) };
    return { QLine(13, aRange.PosStart(), 13, end), QLine(14, aRange.PosStart(), 14, end) };
}
