#include "output/design/RulerScale.h"

#include <algorithm>
#include <cstdlib>

namespace {

using Wide = __int128;

// a x b / c, rounded half away from zero; c must not be 0.
Wide MulDivWide(Wide aNumber, Wide aNumerator, Wide aDenominator)
{
    Wide product = aNumber * aNumerator;
    const bool negative = (product < 0) != (aDenominator < 0);
    const Wide numerator = product < 0 ? -product : product;
    const Wide denominator = aDenominator < 0 ? -aDenominator : aDenominator;
    const Wide quotient = (numerator + denominator / 2) / denominator;
    return negative ? -quotient : quotient;
}

// As MulDiv, on wide operands: -1 for a zero divisor or a result outside int.
std::int64_t MulDivLikeWindows(Wide aNumber, Wide aNumerator, Wide aDenominator)
{
    if (aDenominator == 0)
        return -1;
    const Wide result = MulDivWide(aNumber, aNumerator, aDenominator);
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min())
        return -1;
    return std::int64_t(result);
}

int Clamp(Wide aValue, int aLow, int aHigh)
{
    return int(std::clamp<Wide>(aValue, aLow, aHigh));
}

} // namespace

int MulDiv(int aNumber, int aNumerator, int aDenominator)
{
    return int(MulDivLikeWindows(aNumber, aNumerator, aDenominator));
}

TRulerExtents EffectiveRulerExtents(int aUnitExtent, int aPixelExtent, int aPixelsPerInch)
{
    TRulerExtents extents;
    extents.Pixels = aPixelExtent != 0 ? aPixelExtent : aPixelsPerInch;
    extents.Units = aUnitExtent != 0 ? aUnitExtent : extents.Pixels;
    return extents;
}

TRulerPicture LayoutRuler(
    const TRulerScaleSettings& aSettings, int aLength, const std::function<int(const QString&)>& aTextWidth)
{
    const TRulerScaleSettings& s = aSettings;
    TRulerPicture picture;
    const Wide length = std::max(aLength, 0);
    const auto pixelOf = [&](Wide aValue) -> Wide {
        return MulDivLikeWindows(aValue - s.BaseOrigin, s.PixelExtent, s.BaseExtent) + s.PixelOrigin;
    };

    // 1. The pixels of base value 0, of the usable range and of the ruler's end.
    Wide p0 = pixelOf(0);
    Wide pmin = s.Min == RulerNoMin ? Wide(RulerNoMin) : pixelOf(s.Min);
    Wide pmax = s.Max == RulerNoMax ? Wide(RulerNoMax) : pixelOf(s.Max);
    Wide pend = (s.Size < 0 || s.Size == RulerNoMax) ? Wide(RulerNoMax) : pixelOf(s.Size);
    const bool frame3D = s.Framed && s.Look3D;
    const Wide firstP0 = p0;
    const Wide firstPend = pend - (frame3D ? 1 : 0);

    // 2. The shaded bands.
    const auto band = [&](Wide aStart, Wide aEnd, TRulerBandColour aColour) {
        const int start = Clamp(aStart, 0, int(length));
        const int end = Clamp(aEnd, 0, int(length));
        if (start < end)
            picture.Bands.push_back({ start, end, aColour });
    };
    if (0 < p0)
        band(0, p0, TRulerBandColour::Shadow);
    else
        p0 = 0;
    if (p0 < pmin)
        band(p0, pmin, TRulerBandColour::Face);
    else
        pmin = p0;
    if (length > pend)
        band(pend, length, TRulerBandColour::Shadow);
    else
        pend = length;
    if (pmax < pend)
        band(pmax, pend, TRulerBandColour::Face);
    else
        pmax = pend;
    if (pmin < pmax)
        band(pmin, pmax, TRulerBandColour::Ruler);

    // 4. The text clipping range.
    if (frame3D)
        pend -= 1;
    picture.ClipStart = Clamp(p0, RulerNoMin, RulerNoMax);
    picture.ClipEnd = Clamp(pend, RulerNoMin, RulerNoMax);

    // A scale whose pixels do not grow with its values has no ticks; nor has a zero extent.
    const Wide se = s.ScaleExtent;
    const Wide spe = s.ScalePixelExtent;
    const Wide division = s.ScaleDivision;
    const Wide interval = s.ScaleInterval;
    const Wide unit = s.ScaleUnit;
    if (se <= 0 || spe <= 0 || division <= 0 || interval <= 0 || unit <= 0 || s.BaseExtent == 0)
        return picture;

    // 5. Text set-up.
    const int halfTextHeight = s.TextLeading + s.AscentAboveLeading / 2;
    const Wide halfInterval = interval / 2;

    // 6. The pixel of scale value 0, the fraction lost in rounding it, the first value.
    const Wide scaleBase = Wide(s.ScaleOrigin) - s.BaseOrigin;
    const Wide ps = MulDivLikeWindows(scaleBase, s.PixelExtent, s.BaseExtent) + s.PixelOrigin;
    const Wide r = MulDivLikeWindows(
        scaleBase * s.PixelExtent - (ps - s.PixelOrigin) * s.BaseExtent, se, s.BaseExtent);
    Wide v = MulDivLikeWindows(p0 - ps, se, spe);
    v -= v % division;

    const auto tickPixel = [&](Wide aValue) {
        Wide e = spe * aValue + r;
        e += e >= 0 ? se / 2 : -(se / 2);
        return ps + e / se;
    };
    // The first value after aValue whose pixel lies beyond aPixel, found by halving (pixels never
    // fall as values grow), so a scale with many values to a pixel does not walk value by value.
    const auto valueNear = [&](Wide aValue, Wide aPixel) {
        Wide low = aValue + division; // steps of division from here
        if (tickPixel(low) > aPixel)
            return low;
        Wide steps = 1;
        while (tickPixel(low + steps * division) <= aPixel)
            steps *= 2;
        Wide below = 0; // tickPixel(low + below * division) <= aPixel < tickPixel(low + steps * division)
        while (steps - below > 1) {
            const Wide middle = below + (steps - below) / 2;
            if (tickPixel(low + middle * division) <= aPixel)
                below = middle;
            else
                steps = middle;
        }
        return low + steps * division;
    };

    // 7, 8. Ticks and numbers.
    Wide last = p0;
    Wide lastTick = RulerNoMin;
    while (true) {
        const Wide x = tickPixel(v);
        if (x >= pend)
            break;
        if (x <= last) {
            v = valueNear(v, last);
            continue;
        }
        if (v % interval != 0) {
            const bool middle = halfInterval != 0 && v % halfInterval == 0;
            if (x == lastTick) {
                picture.Ticks.back().Middle = picture.Ticks.back().Middle || middle;
            } else {
                picture.Ticks.push_back({ int(x), middle });
                lastTick = x;
            }
        } else {
            TRulerNumber number;
            Wide value = v / unit;
            number.Text = QString::number(std::int64_t(value < 0 ? -value : value));
            number.Pixel = int(x);
            const int width = aTextWidth ? aTextWidth(number.Text) : 0;
            Wide start;
            Wide end;
            if (s.Kind == TRulerKind::rbHorizontal) {
                start = x - width / 2;
                end = start + width;
                number.Across = 4 - s.TextLeading;
            } else {
                start = x - halfTextHeight;
                end = x + halfTextHeight;
                number.Across = 7 - (width + 1) / 2;
            }
            bool written = true;
            if (start > last && end < pend)
                number.Clipped = false;
            else if (start > firstP0 && end < firstPend)
                number.Clipped = true;
            else
                written = false;
            if (written) {
                number.Start = int(start);
                number.End = int(end);
                picture.Numbers.push_back(number);
                last = s.Kind == TRulerKind::rbHorizontal ? end : end - s.TextLeading;
            }
        }
        // A dense scale puts many values on one pixel: go on at the next pixel.
        const Wide reached = std::max(x, last);
        v = tickPixel(v + division) <= reached ? valueNear(v, reached) : v + division;
    }
    return picture;
}
