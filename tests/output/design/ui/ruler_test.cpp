// The designers' ruler and paint surface offscreen: property rules, the cached scale with the mouse
// line on top, and a surface that shows its colour or what lies behind it.
#include "output/design/ui/CustomPaintControl.h"
#include "output/design/ui/Ruler.h"
#include "support/WidgetChecks.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The label designer's horizontal ruler.
void SetUpAsDesigner(TRuler& aRuler)
{
    // The scale starts 15 px in, and 100 units span 100 px. Ticks fall every 10 units, and a
    // number is drawn every 100 units.
    aRuler.SetBaseExtent(0);
    aRuler.SetPixelOrigin(15);
    aRuler.SetScaleExtent(100);
    aRuler.SetScalePixelExtent(100);
    aRuler.SetScaleDivision(10);
    aRuler.SetScaleInterval(100);
    aRuler.SetScaleUnit(100);
    aRuler.resize(400, 15);
}

// A gray level below 100 counts as tick or number ink.
bool IsDark(QRgb aPixel)
{
    return qGray(aPixel) < 100;
}

} // namespace

// A new ruler has fixed defaults, ignores zero and negative scale settings, and swaps its size
// when turned vertical.
TEST(Ruler, NewRulerAndItsPropertyRules)
{
    TRuler ruler;
    EXPECT_EQ(ruler.size(), QSize(121, 15));
    EXPECT_EQ(ruler.Kind(), TRulerKind::rbHorizontal);
    EXPECT_EQ(ruler.BaseExtent(), 254);
    EXPECT_EQ(ruler.ScaleDivision(), 25);
    EXPECT_EQ(ruler.Max(), RulerNoMax);
    EXPECT_EQ(ruler.Size(), -1);
    EXPECT_EQ(ruler.MousePos(), -1);
    EXPECT_EQ(ruler.font().pointSize(), 7);

    // Both 0 and -3 leave the division, interval and unit at their defaults of 25, 100 and 100.
    for (int bad : { 0, -3 }) {
        ruler.SetScaleDivision(bad);
        ruler.SetScaleInterval(bad);
        ruler.SetScaleUnit(bad);
    }
    EXPECT_EQ(ruler.ScaleDivision(), 25);
    EXPECT_EQ(ruler.ScaleInterval(), 100);
    EXPECT_EQ(ruler.ScaleUnit(), 100);
    ruler.SetScaleDivision(5);
    EXPECT_EQ(ruler.ScaleDivision(), 5);

    ruler.SetKind(TRulerKind::rbVertical);
    EXPECT_EQ(ruler.size(), QSize(15, 121));
    // Setting the same kind again must not swap the size back.
    ruler.SetKind(TRulerKind::rbVertical);
    EXPECT_EQ(ruler.size(), QSize(15, 121));
}

TEST(Ruler, DrawsShadeTicksAndNumbersAndTheMouseLineRestoresThePixels)
{
    TRuler ruler;
    SetUpAsDesigner(ruler);
    // The first number sits at pixel 115: origin 15 plus 100 px for one interval of 100 units.
    const TRulerPicture picture = ruler.Picture();
    ASSERT_EQ(picture.Numbers.size(), 3u);
    EXPECT_EQ(picture.Numbers[0].Text, QStringLiteral("1"));
    EXPECT_EQ(picture.Numbers[0].Pixel, 115);

    const QImage plain = ruler.grab().toImage();
    EXPECT_TRUE(IsNotBlank(plain));
    // The corner before the scale is shaded, a small tick stands at 25, the ruler is light between.
    EXPECT_EQ(plain.pixel(5, 8), QColor(ruler.palette().color(QPalette::Dark)).rgb());
    // x = 25 is the first division: origin 15 plus 10 px.
    EXPECT_TRUE(IsDark(plain.pixel(25, 6)));
    EXPECT_FALSE(IsDark(plain.pixel(30, 6)));
    bool numberInk = false;
    // Searches the area around pixel 115 for the first number's ink.
    for (int x = 110; x < 121; ++x)
        for (int y = 2; y < 13; ++y)
            numberInk = numberInk || IsDark(plain.pixel(x, y));
    EXPECT_TRUE(numberInk);

    // The mouse line is drawn over the cached picture. Repeating a position changes nothing, and
    // -1 restores the plain picture exactly.
    ruler.SetMousePos(50);
    const QImage withLine = ruler.grab().toImage();
    EXPECT_NE(withLine, plain);
    EXPECT_NE(withLine.pixel(50, 8), plain.pixel(50, 8));
    ruler.SetMousePos(50); // the same place again draws nothing new
    EXPECT_EQ(ruler.grab().toImage(), withLine);
    ruler.SetMousePos(-1);
    EXPECT_EQ(ruler.grab().toImage(), plain);
}

TEST(CustomPaintControl, ShowsItsColourOrWhatLiesBehindAndHandsPaintToItsOwner)
{
    // The red, self-filling parent shows what lies behind the surface once the surface is
    // transparent.
    QWidget parent;
    parent.resize(200, 200);
    parent.setAutoFillBackground(true);
    QPalette red = parent.palette();
    red.setColor(QPalette::Window, Qt::red);
    parent.setPalette(red);
    auto* surface = new TCustomPaintControl(&parent);
    // The surface is 100×100 at the parent's origin, so point (50, 50) lies on it.
    EXPECT_EQ(surface->size(), QSize(100, 100));
    EXPECT_EQ(surface->focusPolicy(), Qt::ClickFocus);

    EXPECT_EQ(parent.grab().toImage().pixel(50, 50), QColor(Qt::white).rgb());
    surface->SetColor(Qt::blue);
    EXPECT_EQ(parent.grab().toImage().pixel(50, 50), QColor(Qt::blue).rgb());
    surface->SetTransparent(true);
    EXPECT_EQ(parent.grab().toImage().pixel(50, 50), QColor(Qt::red).rgb());

    int paints = 0;
    // The owner paints through the Paint signal. The green corner is drawn while the rest of the
    // surface stays transparent and shows the parent's red.
    QObject::connect(surface, &TCustomPaintControl::Paint, [&](QPainter& aPainter) {
        ++paints;
        aPainter.fillRect(QRect(0, 0, 10, 10), Qt::green);
    });
    const QImage painted = parent.grab().toImage();
    EXPECT_GE(paints, 1);
    EXPECT_EQ(painted.pixel(5, 5), QColor(Qt::green).rgb());
    EXPECT_EQ(painted.pixel(50, 50), QColor(Qt::red).rgb());
}

// Only "double" is added for the double click, so its press and release emit no second down, up or
// click.
TEST(CustomPaintControl, ReportsMouseAndKeysAndADoubleClickWithoutItsPress)
{
    TCustomPaintControl surface;
    surface.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
    QStringList events;
    QObject::connect(&surface, &TCustomPaintControl::MouseDown, [&](QMouseEvent*) { events << "down"; });
    QObject::connect(&surface, &TCustomPaintControl::MouseUp, [&](QMouseEvent*) { events << "up"; });
    QObject::connect(&surface, &TCustomPaintControl::Click, [&] { events << "click"; });
    QObject::connect(&surface, &TCustomPaintControl::DblClick, [&](QMouseEvent*) { events << "double"; });
    QObject::connect(&surface, &TCustomPaintControl::KeyDown,
        [&](QKeyEvent* aEvent) { events << QStringLiteral("key%1").arg(aEvent->key()); });
    QTest::mouseClick(&surface, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseDClick(&surface, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::keyClick(&surface, Qt::Key_Delete);
    EXPECT_EQ(events,
        (QStringList { "down", "up", "click", "double", QStringLiteral("key%1").arg(Qt::Key_Delete) }));
}
