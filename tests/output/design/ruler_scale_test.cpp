// The label designer's ruler as numbers: bands, ticks and numbers for its own set-up, scrolled,
// zoomed, and with extents that would run the scale backwards or never end.
#include "output/design/RulerScale.h"

#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <limits>

namespace {

int TextWidth(const QString& aText)
{
    return 5 * int(aText.size());
}

// The designer's horizontal ruler at 96 pixels per inch: base extent 0 and pixel extent 0 (one
// base unit a pixel), the scale beside the 15-pixel vertical ruler.
TRulerScaleSettings DesignerRuler(int aScaleExtent = 100, int aScaleOrigin = 0)
{
    TRulerScaleSettings s;
    const TRulerExtents base = EffectiveRulerExtents(0, 0, 96);
    s.BaseExtent = base.Units;
    s.PixelExtent = base.Pixels;
    s.PixelOrigin = 15;
    s.ScaleOrigin = aScaleOrigin;
    s.ScaleExtent = aScaleExtent;
    s.ScalePixelExtent = 100;
    s.ScaleDivision = int((aScaleExtent + 5) / 10);
    s.ScaleInterval = 100;
    s.ScaleUnit = 100;
    return s;
}

// The bands from left to right (they are made in painting order).
std::vector<TRulerBand> Sorted(std::vector<TRulerBand> aBands)
{
    std::sort(aBands.begin(), aBands.end(),
        [](const TRulerBand& a, const TRulerBand& b) { return a.Start < b.Start; });
    return aBands;
}

QStringList Texts(const TRulerPicture& aPicture)
{
    QStringList texts;
    for (const TRulerNumber& number : aPicture.Numbers)
        texts << number.Text + QLatin1Char('@') + QString::number(number.Pixel);
    return texts;
}

} // namespace

TEST(MulDiv, RoundsHalvesAwayFromZeroAndRefusesZeroAndOverflow)
{
    EXPECT_EQ(MulDiv(5, 1, 2), 3);
    EXPECT_EQ(MulDiv(-5, 1, 2), -3);
    EXPECT_EQ(MulDiv(7, 1, 3), 2);
    EXPECT_EQ(MulDiv(1 << 30, 1 << 30, 1 << 30), 1 << 30); // no overflow on the way
    EXPECT_EQ(MulDiv(10, 1, 0), -1);
    EXPECT_EQ(MulDiv(std::numeric_limits<int>::max(), 4, 1), -1);
}

TEST(RulerScale, DesignerRulerShadesTheCornerAndNumbersEveryHundredPixels)
{
    const TRulerPicture picture = LayoutRuler(DesignerRuler(), 400, TextWidth);

    ASSERT_EQ(picture.Bands.size(), 2u);
    EXPECT_EQ(picture.Bands[0].Start, 0);
    EXPECT_EQ(picture.Bands[0].End, 15);
    EXPECT_EQ(picture.Bands[0].Colour, TRulerBandColour::Shadow);
    EXPECT_EQ(picture.Bands[1].Start, 15);
    EXPECT_EQ(picture.Bands[1].End, 400);
    EXPECT_EQ(picture.Bands[1].Colour, TRulerBandColour::Ruler);

    // No 0: it would reach before pixel 15.
    EXPECT_EQ(Texts(picture), (QStringList { "1@115", "2@215", "3@315" }));
    std::vector<int> expected;
    for (int x = 25; x < 399; x += 10)
        if ((x - 15) % 100 != 0)
            expected.push_back(x);
    ASSERT_EQ(picture.Ticks.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(picture.Ticks[i].Pixel, expected[i]);
        EXPECT_EQ(picture.Ticks[i].Middle, (expected[i] - 15) % 100 == 50) << expected[i];
    }
    EXPECT_EQ(picture.ClipStart, 15);
    EXPECT_EQ(picture.ClipEnd, 399); // one pixel back for the 3D frame
}

TEST(RulerScale, ScrolledRulerStillCountsFromTheScaleOrigin)
{
    const TRulerPicture picture = LayoutRuler(DesignerRuler(100, -200), 400, TextWidth);
    EXPECT_EQ(Texts(picture), (QStringList { "3@115", "4@215", "5@315" }));
    ASSERT_FALSE(picture.Ticks.empty());
    EXPECT_EQ(picture.Ticks.front().Pixel, 25);
}

TEST(RulerScale, ZeroExtentsMakeOneBaseUnitOnePixelAtAnyResolution)
{
    for (int dpi : { 96, 120, 144 }) {
        TRulerScaleSettings s;
        const TRulerExtents base = EffectiveRulerExtents(0, 0, dpi);
        s.BaseExtent = base.Units;
        s.PixelExtent = base.Pixels;
        s.Min = 40;
        s.Max = 90;
        s.Framed = false;
        const std::vector<TRulerBand> bands = Sorted(LayoutRuler(s, 120, TextWidth).Bands);
        ASSERT_EQ(bands.size(), 3u) << dpi;
        EXPECT_EQ(bands[0].End, 40);
        EXPECT_EQ(bands[0].Colour, TRulerBandColour::Face);
        EXPECT_EQ(bands[1].Start, 40);
        EXPECT_EQ(bands[1].End, 90);
        EXPECT_EQ(bands[1].Colour, TRulerBandColour::Ruler);
        EXPECT_EQ(bands[2].Start, 90);
        EXPECT_EQ(bands[2].Colour, TRulerBandColour::Face);
    }
    // A unit extent of 0 follows its pixel extent; a pixel extent of 0 is the resolution.
    EXPECT_EQ(EffectiveRulerExtents(254, 0, 96).Pixels, 96);
    EXPECT_EQ(EffectiveRulerExtents(0, 50, 96).Units, 50);
}

TEST(RulerScale, SizeShadesThePartPastTheRulersEnd)
{
    TRulerScaleSettings s = DesignerRuler();
    s.Size = 200; // base units = pixels, from pixel 15
    const TRulerPicture picture = LayoutRuler(s, 400, TextWidth);
    const std::vector<TRulerBand> bands = Sorted(picture.Bands);
    ASSERT_EQ(bands.size(), 3u);
    EXPECT_EQ(bands[1].End, 215);
    EXPECT_EQ(bands[2].Start, 215);
    EXPECT_EQ(bands[2].Colour, TRulerBandColour::Shadow);
    for (const TRulerTick& tick : picture.Ticks)
        EXPECT_LT(tick.Pixel, 215);
    EXPECT_EQ(Texts(picture), (QStringList { "1@115" }));
}

// Every zoom level and scroll of the designer, both orientations: ticks and numbers inside the
// ruler, in order.
TEST(RulerScale, EveryZoomAndScrollGivesOrderedTicksInsideTheRuler)
{
    const int extents[] = { 1000, 800, 600, 400, 200, 100, 50, 40, 20, 10 };
    for (int extent : extents)
        for (int scroll : { 0, 137, 5000 })
            for (TRulerKind kind : { TRulerKind::rbHorizontal, TRulerKind::rbVertical }) {
                TRulerScaleSettings s = DesignerRuler(extent, -scroll);
                s.Kind = kind;
                if (kind == TRulerKind::rbVertical)
                    s.PixelOrigin = 0;
                const TRulerPicture picture = LayoutRuler(s, 700, TextWidth);
                int previous = -1;
                for (const TRulerTick& tick : picture.Ticks) {
                    EXPECT_GT(tick.Pixel, previous) << extent << " " << scroll;
                    EXPECT_LT(tick.Pixel, 700);
                    EXPECT_GE(tick.Pixel, s.PixelOrigin);
                    previous = tick.Pixel;
                }
                // A number that would overlap the one before is drawn clipped, never plainly.
                previous = -1;
                for (const TRulerNumber& number : picture.Numbers) {
                    EXPECT_GT(number.Pixel, previous) << extent << " " << scroll;
                    EXPECT_LT(number.Pixel, 700);
                    if (&number != &picture.Numbers.front() && !number.Clipped) {
                        EXPECT_GT(number.Start, (&number - 1)->End);
                    }
                    previous = number.Pixel;
                }
                EXPECT_FALSE(picture.Ticks.empty() && picture.Numbers.empty()) << extent << " " << scroll;
            }
}

// Extents at the ends of the integer range, and extents that run the pixels backwards: the
// picture is made at once, with ticks only where the pixels grow with the values.
TEST(RulerScale, ExtremeAndBackwardExtentsEnd)
{
    const int big = std::numeric_limits<int>::max();
    struct TCase
    {
        int ScaleExtent;
        int ScalePixelExtent;
        int Division;
        bool Ticks;
    };
    const TCase cases[] = {
        { 1, 1, 1, true },
        { big, 1, 1, true }, // values far thinner than a pixel: one tick a pixel
        { 1, big, 1, false }, // a single value spans the whole ruler and more
        { big, big, 1, true },
        { -100, 100, 10, false },
        { 100, -100, 10, false },
        { 0, 100, 10, false },
        { 100, 0, 10, false },
    };
    for (const TCase& c : cases) {
        TRulerScaleSettings s = DesignerRuler();
        s.ScaleExtent = c.ScaleExtent;
        s.ScalePixelExtent = c.ScalePixelExtent;
        s.ScaleDivision = c.Division;
        const TRulerPicture picture = LayoutRuler(s, 5000, TextWidth);
        int previous = -1;
        for (const TRulerTick& tick : picture.Ticks) {
            EXPECT_GT(tick.Pixel, previous);
            EXPECT_LT(tick.Pixel, 5000);
            previous = tick.Pixel;
        }
        if (!c.Ticks)
            EXPECT_LE(picture.Ticks.size(), 1u) << c.ScaleExtent << " " << c.ScalePixelExtent;
        else
            EXPECT_GT(picture.Ticks.size() + picture.Numbers.size(), 100u) << c.ScaleExtent;
    }
    for (int baseExtent : { 1, big, -96, 0 }) {
        TRulerScaleSettings s = DesignerRuler();
        s.BaseExtent = baseExtent;
        s.Min = -big;
        s.Max = big - 1;
        s.Size = big - 1;
        const TRulerPicture picture = LayoutRuler(s, 800, TextWidth);
        for (const TRulerBand& band : picture.Bands) {
            EXPECT_GE(band.Start, 0);
            EXPECT_LE(band.End, 800);
        }
    }
}
