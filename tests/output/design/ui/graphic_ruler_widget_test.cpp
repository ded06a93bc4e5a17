// The graphic ruler widget offscreen: a new ruler, the scale drawn once into its pixmap while the
// track moves over it, the track and range inverted with not-xor, and the resolution it measures at.
#include "output/design/ui/GraphicRulerWidget.h"
#include "support/WidgetChecks.h"

#include <QImage>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// As the report designer sets its top ruler.
void SetUpAsDesigner(TDSGraphicRuler& aRuler)
{
    aRuler.SetPixelsPerInch(96);
    aRuler.SetScaleFactor(1);
    aRuler.SetMinPixelsPerBigStep(10);
    aRuler.SetIdentStart(20);
    aRuler.resize(400, 21);
}

QRgb Inverse(QRgb aPixel)
{
    return qRgb(255 - qRed(aPixel), 255 - qGreen(aPixel), 255 - qBlue(aPixel));
}

} // namespace

TEST(GraphicRulerWidget, NewRulerAndItsKinds)
{
    TDSGraphicRuler ruler;
    EXPECT_EQ(ruler.size(), QSize(257, 21));
    EXPECT_EQ(ruler.Kind(), TGraphicRulerKind::rkTop);
    EXPECT_EQ(ruler.Measure(), TRulerMeasure::rmCm);
    EXPECT_DOUBLE_EQ(ruler.MeasureFactor(), 2.54);
    EXPECT_EQ(ruler.MeasureText(), QStringLiteral("cm"));
    EXPECT_DOUBLE_EQ(ruler.ScaleFactor(), 5.0);
    EXPECT_EQ(ruler.MinPixelsPerBigStep(), 50);
    EXPECT_EQ(ruler.Color(), QColor(222, 222, 255));
    EXPECT_EQ(ruler.ColorTo(), QColor(137, 183, 245)); // 16103305 as stored
    EXPECT_EQ(ruler.NumFont().pixelSize(), 9);
    EXPECT_EQ(ruler.PixelsPerInch(), ruler.logicalDpiX());
    EXPECT_TRUE(ruler.Track().Visible());
    EXPECT_FALSE(ruler.Range().Enabled());

    ruler.SetMeasure(TRulerMeasure::rmMm);
    EXPECT_DOUBLE_EQ(ruler.MeasureFactor(), 25.4);
    ruler.SetMeasureFactor(3);
    ruler.SetMeasure(TRulerMeasure::rmCustom);
    EXPECT_DOUBLE_EQ(ruler.MeasureFactor(), 3);

    ruler.SetKind(TGraphicRulerKind::rkBottom);
    EXPECT_EQ(ruler.size(), QSize(257, 21));
    ruler.SetKind(TGraphicRulerKind::rkLeft);
    EXPECT_EQ(ruler.size(), QSize(21, 257));
    ruler.SetKind(TGraphicRulerKind::rkRight);
    EXPECT_EQ(ruler.size(), QSize(21, 257));
}

TEST(GraphicRulerWidget, TheScaleIsDrawnOnceAndTheTrackMovesOverIt)
{
    TDSGraphicRuler ruler;
    SetUpAsDesigner(ruler);
    ruler.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ruler));
    int scalePaints = 0;
    ruler.OnPaintLogical = [&](QPainter&) { ++scalePaints; };
    ruler.SetColor(QColor(233, 233, 233)); // one more drawing of the scale
    ASSERT_EQ(scalePaints, 1);
    const QImage scale = ruler.ScreenBitmap().toImage();
    EXPECT_TRUE(IsNotBlank(scale));

    // Moving the track repaints by copying: the scale is not drawn again.
    for (int position : { 10, 50, 100 }) {
        ruler.Track().SetPosition(position);
        ruler.DrawScreenBitmap();
        ruler.grab();
    }
    EXPECT_EQ(scalePaints, 1);
    EXPECT_EQ(ruler.ScreenBitmap().toImage(), scale);

    // At Position 100 + IdentStart 20 the pixels under the track are inverted (black pen, not-xor),
    // from BorderOffset 1 for TrackLen 21; beside it the scale shows unchanged.
    const QImage shown = ruler.grab().toImage();
    for (int y = 1; y < 21; ++y) {
        EXPECT_EQ(shown.pixel(120, y), Inverse(scale.pixel(120, y))) << y;
        EXPECT_EQ(shown.pixel(121, y), scale.pixel(121, y)) << y;
    }

    // The range: two lines at 13 and 14 from PosStart to the track.
    ruler.Range().SetEnabled(true);
    ruler.Range().SetToTrack(true);
    ruler.Range().SetPosStart(30);
    const QImage ranged = ruler.grab().toImage();
    EXPECT_NE(ranged.pixel(60, 13), scale.pixel(60, 13));
    EXPECT_NE(ranged.pixel(60, 14), scale.pixel(60, 14));
    EXPECT_EQ(ranged.pixel(60, 12), scale.pixel(60, 12));
    EXPECT_EQ(ranged.pixel(160, 13), scale.pixel(160, 13));
    EXPECT_EQ(scalePaints, 1);

    // A setting draws the scale again, also with the same value.
    ruler.SetIdentStart(20);
    EXPECT_EQ(scalePaints, 2);
}

TEST(GraphicRulerWidget, NumbersStandWhereTheResolutionPutsThem)
{
    TDSGraphicRuler ruler;
    SetUpAsDesigner(ruler);
    for (int dpi : { 96, 120 }) {
        ruler.SetPixelsPerInch(dpi);
        const TRulerScale scale = ruler.Scale();
        ASSERT_GE(scale.Numbers.size(), 3u) << dpi;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(scale.Numbers[i].Text, QString::number(i + 1));
            EXPECT_EQ(scale.Numbers[i].Pixel, 20 + int((i + 1) * dpi / 2.54)) << dpi;
        }
    }
    // The numbers are drawn in their colour near their big ticks.
    ruler.SetPixelsPerInch(96);
    ruler.SetNumFont(ruler.NumFont(), Qt::black);
    const QImage picture = ruler.ScreenBitmap().toImage();
    bool ink = false;
    for (int x = 52; x < 63; ++x)
        for (int y = 1; y < 11; ++y)
            ink = ink || qGray(picture.pixel(x, y)) < 80;
    EXPECT_TRUE(ink);

    // No usable scale: no ticks, and painting ends.
    for (double factor : { 0.0, -1.0, std::nan(""), double(INFINITY) }) {
        ruler.SetScaleFactor(factor);
        EXPECT_TRUE(ruler.Scale().Ticks.empty()) << factor;
        EXPECT_FALSE(ruler.grab().isNull());
    }
    ruler.SetScaleFactor(1);
    for (int pixels : { 0, -5 }) {
        ruler.SetMinPixelsPerBigStep(pixels);
        EXPECT_FALSE(ruler.Scale().Ticks.empty()) << pixels;
    }
}
