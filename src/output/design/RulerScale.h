#pragma once

// What a one-line ruler of the label designer draws, as plain numbers: the shaded bands, the ticks
// and the numbers along it, in pixels, for a given set of properties and length. The widget
// (output/design/ui/Ruler.h) only paints what this gives. A base-unit value v lies at pixel
// MulDiv(v - BaseOrigin, pixel extent, base extent) + PixelOrigin.

#include "output/design/MulDiv.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

// The label designer's ruler orientation; the report designer's graphic ruler has its own kind.
enum class TRulerKind { rbHorizontal, rbVertical };

constexpr int RulerNoMin = std::numeric_limits<int>::min();
constexpr int RulerNoMax = std::numeric_limits<int>::max();

// The properties that decide the picture, with the effective extents (a property of 0 already
// replaced as the ruler does: by the pixels per inch or by its partner extent).
struct TRulerScaleSettings
{
    TRulerKind Kind = TRulerKind::rbHorizontal;
    int BaseOrigin = 0;
    int BaseExtent = 96; // effective
    int PixelOrigin = 0;
    int PixelExtent = 96; // effective
    int ScaleOrigin = 0;
    int ScaleExtent = 96; // effective
    int ScalePixelExtent = 96; // effective
    int ScaleDivision = 25;
    int ScaleInterval = 100;
    int ScaleUnit = 100;
    int Min = 0; // RulerNoMin: no start
    int Max = RulerNoMax; // RulerNoMax: no end
    int Size = -1; // negative or RulerNoMax: no end
    bool Framed = true; // BorderStyle single
    bool Look3D = true;
    // Text metrics of the ruler's font.
    int TextLeading = 0;
    int AscentAboveLeading = 0;
};

// The effective extents of a property pair (BaseExtent/PixelExtent, ScaleExtent/ScalePixelExtent):
// a pixel extent of 0 becomes aPixelsPerInch, a unit extent of 0 the effective pixel extent.
struct TRulerExtents
{
    int Units = 0;
    int Pixels = 0;
};
TRulerExtents EffectiveRulerExtents(int aUnitExtent, int aPixelExtent, int aPixelsPerInch);

enum class TRulerBandColour {
    Shadow, // before the base origin and past the ruler's size: button shadow
    Face, // outside the usable range: button face
    Ruler, // the usable range: the ruler's own colour
};

struct TRulerBand
{
    int Start = 0; // along the ruler, end exclusive
    int End = 0;
    TRulerBandColour Colour = TRulerBandColour::Ruler;
};

struct TRulerTick
{
    int Pixel = 0;
    bool Middle = false; // across pixels 5 to 9; a small tick covers 6 and 7
};

struct TRulerNumber
{
    QString Text;
    int Pixel = 0; // the scale value's pixel along the ruler
    int Start = 0; // extent along the ruler
    int End = 0;
    int Across = 0; // horizontal: the text's top; vertical: its left
    bool Clipped = false; // drawn clipped to [ClipStart, ClipEnd)
};

struct TRulerPicture
{
    std::vector<TRulerBand> Bands;
    std::vector<TRulerTick> Ticks;
    std::vector<TRulerNumber> Numbers;
    int ClipStart = 0;
    int ClipEnd = 0;
};

// The picture of a ruler aLength pixels long (its width when horizontal, else its height).
// aTextWidth measures a number's text in the ruler's font. Always ends: extents that run the scale
// backwards or are 0 give no ticks and no numbers.
TRulerPicture LayoutRuler(
    const TRulerScaleSettings& aSettings, int aLength, const std::function<int(const QString&)>& aTextWidth);
