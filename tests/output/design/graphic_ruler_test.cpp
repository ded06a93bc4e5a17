// The report designer's graphic ruler: value-to-pixel mapping and the scale one painting draws.
#include "output/design/GraphicRuler.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Gives every character six pixels, so the expected number positions follow from the text length
// alone.
int FixedWidth(const QString& aText)
{
    return 6 * int(aText.size());
}

// The designer's rulers: centimetres at 96 dpi, IdentStart 20, ticks every 10 pixels at least.
TGraphicRulerSettings DesignerRuler(double aZoom = 1)
{
    TGraphicRulerSettings s;
    s.Width = 800;
    s.MeasureFactor = RulerMeasureFactor(TRulerMeasure::rmCm, 0);
    // The zoom divides the scale factor and multiplies the minimum tick spacing. For example, zoom
    // 1.5 gives ScaleFactor 0.667 and MinPixelsPerBigStep 15.
    s.ScaleFactor = 1 / aZoom;
    s.MinPixelsPerBigStep = int(std::lround(aZoom * 10));
    s.IdentStart = 20;
    return s;
}

} // namespace

TEST(GraphicRuler, MappingInCentimetresAt96Dpi)
{
    TGraphicRulerSettings s = DesignerRuler();
    // For centimetres the total factor is centimetres per pixel: 2.54 / 96. One centimetre is
    // therefore int(37.8) = 37 pixels past IdentStart.
    EXPECT_DOUBLE_EQ(getTotalMeasureFactor(s), 2.54 / 96);
    EXPECT_EQ(FormatToScreen(s, 1.0), 20 + int(96 / 2.54));
    EXPECT_EQ(FormatToScreen(s, 2.0), 20 + int(2 * 96 / 2.54));
    EXPECT_DOUBLE_EQ(ScreenToFormat(s, 20 + 96), 2.54);
    EXPECT_DOUBLE_EQ(PixelToFormat(s, 96), 2.54);
    // Opposite mirrors values around IdentStart, so screen positions past the start read as
    // negative values.
    s.Opposite = true;
    EXPECT_EQ(FormatToScreen(s, 1.0), 20 - int(96 / 2.54));
    EXPECT_DOUBLE_EQ(ScreenToFormat(s, 20 + 96), -2.54);
    // Pixels: no measure factor, the scale factor alone.
    s.MeasureFactor = RulerMeasureFactor(TRulerMeasure::rmPixel, 2.54);
    EXPECT_DOUBLE_EQ(getTotalMeasureFactor(s), 1.0);
    // With rmPixel the second argument is ignored, while rmCustom returns it unchanged.
    EXPECT_DOUBLE_EQ(RulerMeasureFactor(TRulerMeasure::rmCustom, 3.5), 3.5);
}

TEST(GraphicRuler, DesignerScaleHasCentimetreNumbersAwayFromTheStart)
{
    const TGraphicRulerSettings s = DesignerRuler();
    // Paints up to pixel 790. At zoom 1, a big step of 1 cm and a tick interval of 0.1 cm are
    // expected.
    const TRulerScale scale = PaintScale(s, s.Width - 10, FixedWidth);
    EXPECT_DOUBLE_EQ(scale.BigStep, 1.0);
    EXPECT_DOUBLE_EQ(scale.Interval, 0.1);
    ASSERT_GE(scale.Numbers.size(), 3u);
    for (int v = 1; v <= 3; ++v) {
        const TRulerScaleNumber& n = scale.Numbers[v - 1];
        // Number texts use the default locale with no decimals. Numbers[0] is 1 because the number
        // at the start is skipped.
        EXPECT_EQ(n.Text, QLocale().toString(double(v), 'f', 0));
        EXPECT_EQ(n.Pixel, 20 + int(v * 96 / 2.54)) << v;
        // Each number is centred on its tick: "1" is six pixels wide, so X is Pixel - 3.
        EXPECT_EQ(n.X, n.Pixel - int(std::lround(FixedWidth(n.Text) / 2.0)));
        EXPECT_EQ(n.Y, 1);
    }
    // The big tick at the start is drawn, its number is not; ticks before the start are not drawn.
    EXPECT_EQ(scale.Ticks.front().Kind, TRulerTickKind::Large);
    EXPECT_EQ(scale.Ticks.front().Pixel, 20);
    for (const TRulerScaleTick& t : scale.Ticks)
        EXPECT_GE(t.Pixel, 20);
    // rkTop: ticks hang from the bottom edge, large offset 2 length 7 in a 21-pixel ruler.
    EXPECT_EQ(scale.Ticks.front().Start, 12);
    EXPECT_EQ(scale.Ticks.front().End, 19);
    // One big step: big, four small, middle, four small, 3 to 4 pixels apart.
    ASSERT_GT(scale.Ticks.size(), 11u);
    // Ticks 1 to 4 and 6 to 9 are small. The interval is 3.78 pixels, and truncating each position
    // gives gaps of 3 or 4.
    EXPECT_EQ(scale.Ticks[5].Kind, TRulerTickKind::Middle);
    EXPECT_EQ(scale.Ticks[10].Kind, TRulerTickKind::Large);
    for (int i = 1; i <= 10; ++i) {
        const int gap = scale.Ticks[i].Pixel - scale.Ticks[i - 1].Pixel;
        EXPECT_TRUE(gap == 3 || gap == 4) << i;
    }
}

TEST(GraphicRuler, BigStepFollowsTheSpan)
{
    struct TCase
    {
        double ScaleFactor;
        int MinPixels;
        double MeasureFactor;
        double BigStep;
    };
    // The span in the comments is MinPixels × ScaleFactor × MeasureFactor / 96, or ScaleFactor
    // alone for pixels. For example, 200 × 0.254 / 96 = 0.529 for decimetres gives a big step of
    // 1.
    const TCase cases[] = {
        { 1 / 1.5, 15, 2.54, 1 }, // zoom 1.5
        { 5, 2, 2.54, 1 }, // zoom 0.2
        { 1, 1, 0, 10 }, // pixels: span exactly 1 gives 10
        { 10, 1, 0, 10 }, // span 10 gives 10
        { 0.5, 1, 0, 1 }, { 1, 200, 0.254, 1 }, // decimetres: span 0.529
        { 1, 10, 25.4, 10 }, // millimetres: span 2.65
        { 0.1, 10, 2.54, 0.1 }, // span 0.0265
    };
    for (const TCase& c : cases) {
        TGraphicRulerSettings s = DesignerRuler();
        s.ScaleFactor = c.ScaleFactor;
        s.MinPixelsPerBigStep = c.MinPixels;
        s.MeasureFactor = c.MeasureFactor;
        const TRulerScale scale = PaintScale(s, s.Width - 10, FixedWidth);
        // The tolerance scales with the expected step, so 0.1 and 10 are checked equally tightly.
        EXPECT_NEAR(scale.BigStep, c.BigStep, c.BigStep * 1e-12) << c.ScaleFactor << " " << c.MinPixels;
    }
}

TEST(GraphicRuler, DecimalNumbersInTheLocalesSeparator)
{
    TGraphicRulerSettings s = DesignerRuler();
    // The span is 10 × 0.1 × 2.54 / 96 = 0.0265, which gives a big step of 0.1.
    s.ScaleFactor = 0.1; // big step 0.1 cm
    const TRulerScale scale
        = PaintScale(s, s.Width - 10, FixedWidth, QLocale(QLocale::German, QLocale::Germany));
    // Digits -1 asks for one decimal place. The German locale then writes a comma, and the number
    // at the start is again skipped.
    EXPECT_EQ(scale.Digits, -1);
    ASSERT_GE(scale.Numbers.size(), 2u);
    EXPECT_EQ(scale.Numbers[0].Text, "0,1");
    EXPECT_EQ(scale.Numbers[1].Text, "0,2");
    EXPECT_DOUBLE_EQ(scale.Numbers[1].Value, 0.2);
}

// Each case lists the start and end of every tick kind across the 21-pixel ruler. It also gives
// where the first number sits across the ruler; for rkBottom and rkRight that is 21 - 9 - 3 = 9.
TEST(GraphicRuler, TickPlacementByKind)
{
    // W 21: rkLeft borrows the large offset for its middle ticks and the middle offset for its small.
    struct TCase
    {
        TGraphicRulerKind Kind;
        int Large[2];
        int Middle[2];
        int Small[2];
        int NumberAcross;
    };
    const TCase cases[] = {
        { TGraphicRulerKind::rkTop, { 12, 19 }, { 14, 18 }, { 16, 17 }, 1 },
        { TGraphicRulerKind::rkBottom, { 2, 9 }, { 3, 7 }, { 4, 5 }, 21 - 9 - 3 },
        { TGraphicRulerKind::rkRight, { 2, 9 }, { 3, 7 }, { 4, 5 }, 21 - 9 - 3 },
        { TGraphicRulerKind::rkLeft, { 12, 19 }, { 15, 19 }, { 17, 18 }, 1 },
    };
    for (const TCase& c : cases) {
        TGraphicRulerSettings s = DesignerRuler();
        s.Kind = c.Kind;
        s.Width = 21;
        s.Height = 21;
        // The ruler is 21 pixels across and 800 along, whichever its orientation.
        if (!s.IsHorizontal())
            s.Height = 800;
        else
            s.Width = 800;
        const TRulerScale scale = PaintScale(s, 790, FixedWidth);
        bool seen[3] = {};
        for (const TRulerScaleTick& t : scale.Ticks) {
            const int* expected = t.Kind == TRulerTickKind::Large ? c.Large
                : t.Kind == TRulerTickKind::Middle                ? c.Middle
                                                                  : c.Small;
            EXPECT_EQ(t.Start, expected[0]) << int(c.Kind) << " " << int(t.Kind);
            EXPECT_EQ(t.End, expected[1]) << int(c.Kind) << " " << int(t.Kind);
            // Indexing by the kind's integer value assumes the three tick kinds are 0 to 2.
            seen[int(t.Kind)] = true;
        }
        EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
        ASSERT_FALSE(scale.Numbers.empty());
        const TRulerScaleNumber& n = scale.Numbers.front();
        if (s.IsHorizontal()) {
            EXPECT_EQ(n.Y, c.NumberAcross);
        } else {
            EXPECT_EQ(n.X, c.NumberAcross);
            // On a vertical ruler the number's Y lies half its text width past its tick, the
            // reverse of the horizontal X offset.
            EXPECT_EQ(n.Y, n.Pixel + int(std::lround(FixedWidth(n.Text) / 2.0)));
        }
    }
}

TEST(GraphicRuler, TrackAndRangeLines)
{
    TGraphicRulerSettings s = DesignerRuler();
    TRulerTrack track;
    track.SetPosition(100);
    // Position 100 plus IdentStart 20 gives a line at 120, from 1 to 22 across the ruler. For
    // rkLeft the two coordinates swap.
    EXPECT_EQ(RulerTrackLine(s, track), QLine(120, 1, 120, 22));
    s.Kind = TGraphicRulerKind::rkLeft;
    EXPECT_EQ(RulerTrackLine(s, track), QLine(1, 120, 22, 120));

    TRulerRange range;
    // A default range is disabled and draws nothing.
    EXPECT_TRUE(RulerRangeLines(s, range, track).empty());
    range.SetEnabled(true);
    range.SetPosStart(5);
    range.SetToTrack(true);
    const std::vector<QLine> lines = RulerRangeLines(s, range, track);
    ASSERT_EQ(lines.size(), 2u);
    // With rkLeft still set, the enabled range gives two parallel lines at 13 and 14. Both run
    // from the range start, 5, to the track position, 100.
    EXPECT_EQ(lines[0], QLine(13, 5, 13, 100));
    EXPECT_EQ(lines[1], QLine(14, 5, 14, 100));
}

TEST(GraphicRuler, BackgroundGradient)
{
    // Red 222 to 137 over 21 rows: row n is 222 - 85n/20, halves to even (n = 2: 213.5 -> 214).
    const std::vector<TDesignColor> rows = RulerGradient(16768734, 16103305, 21);
    ASSERT_EQ(rows.size(), 21u);
    // The first and last rows are exactly the two given colours.
    EXPECT_EQ(rows.front(), 16768734u);
    EXPECT_EQ(rows.back(), 16103305u);
    // The low byte holds the channel the comment traces. Row 2 must come out as 214, the value
    // rounded half to even.
    EXPECT_EQ(rows[2] & 0xFF, 214u);
    // The designer's flat grey, and a one-line ruler.
    for (TDesignColor c : RulerGradient(15329769, 15329769, 21))
        EXPECT_EQ(c, 15329769u);
    // A single row takes the first colour, and zero rows give an empty list.
    EXPECT_EQ(RulerGradient(0, 0xFFFFFF, 1), std::vector<TDesignColor> { 0 });
    EXPECT_TRUE(RulerGradient(0, 0xFFFFFF, 0).empty());
}

TEST(GraphicRuler, ChangeNotifications)
{
    int trackChanges = 0;
    TRulerTrack track;
    track.OnChange = [&] { ++trackChanges; };
    track.SetPosition(5);
    track.SetPosition(5); // same value: no notification
    track.SetVisible(false);
    // The repeated SetPosition(5) changes nothing, so only two of the three calls notify.
    EXPECT_EQ(trackChanges, 2);

    int stepChanges = 0;
    TRulerSteps steps;
    steps.OnChange = [&] { ++stepChanges; };
    steps.SmallStep.SetLength(2);
    steps.MiddleStep.SetColor(6908265);
    steps.LargeStep.SetOffset(2);
    // Three setters run, but only two notifications are expected, so one of these calls leaves its
    // value as it was.
    EXPECT_EQ(stepChanges, 2);

    // A copy notifies its own owner, never the original's.
    TRulerSteps copy(steps);
    int copyChanges = 0;
    copy.OnChange = [&] { ++copyChanges; };
    copy.LargeStep.SetLength(9);
    // The copy carries SmallStep's length 2 but has its own OnChange, so the original's counter
    // stays at 2.
    EXPECT_EQ(copyChanges, 1);
    EXPECT_EQ(stepChanges, 2);
    EXPECT_EQ(copy.SmallStep.Length(), 2);
    steps = copy; // assigning notifies the target for each step that changed
    // The copy differs from steps only in LargeStep's length, so the assignment adds exactly one
    // notification.
    EXPECT_EQ(stepChanges, 3);
}

TEST(GraphicRuler, EveryZoomEndsWithABoundedIncreasingScale)
{
    const TRulerMeasure measures[] = { TRulerMeasure::rmMm, TRulerMeasure::rmCm, TRulerMeasure::rmDm,
        TRulerMeasure::rmM, TRulerMeasure::rmInch, TRulerMeasure::rmPixel };
    // Sweeps zooms from 1.5^-12 to 1.5^12 over every measure. IdentStart takes two values: 20, and
    // -3000, where the start lies far before the visible area.
    for (int k = -12; k <= 12; ++k) {
        const double zoom = std::pow(1.5, k);
        for (TRulerMeasure measure : measures) {
            for (int identStart : { 20, -3000 }) {
                TGraphicRulerSettings s = DesignerRuler(zoom);
                s.MeasureFactor = RulerMeasureFactor(measure, 0);
                s.IdentStart = identStart;
                s.StartPos = 0;
                const int end = s.Width - 10;
                const TRulerScale scale = PaintScale(s, end, FixedWidth);
                const QString where
                    = QString("k %1 measure %2 ident %3").arg(k).arg(int(measure)).arg(identStart);
                ASSERT_GT(scale.BigStep, 0) << where.toStdString();
                int previous = std::numeric_limits<int>::min();
                int previousBig = std::numeric_limits<int>::min();
                for (const TRulerScaleTick& t : scale.Ticks) {
                    EXPECT_GE(t.Pixel, previous) << where.toStdString();
                    EXPECT_LE(t.Pixel, end) << where.toStdString();
                    previous = t.Pixel;
                    if (t.Kind == TRulerTickKind::Large) {
                        if (previousBig != std::numeric_limits<int>::min()) {
                            // Consecutive big ticks stay at least the minimum spacing apart, less
                            // one pixel for truncation. A minimum below one counts as one.
                            EXPECT_GE(t.Pixel - previousBig, std::max(1, s.MinPixelsPerBigStep) - 1)
                                << where.toStdString();
                        }
                        previousBig = t.Pixel;
                    }
                }
                // At most ten ticks per pixel of the ruler from the start.
                EXPECT_LE(scale.Ticks.size(), std::size_t(10 * (end - std::min(identStart, 0) + 2)))
                    << where.toStdString();
            }
        }
    }
}

TEST(GraphicRuler, UnusableScaleSettingsEndAtOnce)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A scale factor that is zero, negative or not finite gives a zero big step and no ticks.
    for (double factor : { 0.0, -1.0, nan, inf, -inf }) {
        TGraphicRulerSettings s = DesignerRuler();
        s.ScaleFactor = factor;
        const TRulerScale scale = PaintScale(s, s.Width - 10, FixedWidth);
        EXPECT_EQ(scale.BigStep, 0) << factor;
        EXPECT_TRUE(scale.Ticks.empty()) << factor;
    }
    // Fewer than one pixel per big step is taken as one: a scale, and an end.
    for (int minPixels : { 0, -5 }) {
        TGraphicRulerSettings s = DesignerRuler();
        s.MinPixelsPerBigStep = minPixels;
        const TRulerScale scale = PaintScale(s, s.Width - 10, FixedWidth);
        EXPECT_GT(scale.BigStep, 0) << minPixels;
        EXPECT_FALSE(scale.Ticks.empty()) << minPixels;
    }
    // A start far beyond the precision of the interval still ends.
    TGraphicRulerSettings far = DesignerRuler();
    // At 1e300, adding a 0.1 interval leaves the double unchanged. The painting must still stop,
    // with a bounded tick count.
    far.StartPos = 1e300;
    const TRulerScale scale = PaintScale(far, far.Width - 10, FixedWidth);
    EXPECT_LE(scale.Ticks.size(), std::size_t(10 * far.Width));
}
