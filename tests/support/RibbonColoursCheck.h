#pragma once

#include "shell/Skins.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

// Whether a tenth or more of aPicture's pixels have aColour.
inline bool ShowsColour(const QImage& aPicture, const QColor& aColour)
{
    qsizetype matching = 0;
    for (int y = 0; y < aPicture.height(); ++y)
        for (int x = 0; x < aPicture.width(); ++x)
            matching += aPicture.pixelColor(x, y).rgb() == aColour.rgb();
    return matching * 10 >= qsizetype(aPicture.width()) * aPicture.height();
}

// A window's ribbon under the main window aMainForm, which starts in the native look: the ribbon
// shows the "Blue" scheme, then the Caramel skin's colours once the skin is chosen, then "Blue"
// again when the native look comes back.
inline void CheckRibbonFollowsTheSkin(QWidget& aRibbon, QWidget& aMainForm)
{
    const auto choose = [&](const char* aName) {
        auto* action = aMainForm.findChild<QAction*>(QString::fromLatin1(aName));
        ASSERT_NE(action, nullptr) << aName;
        action->trigger();
        QApplication::processEvents();
    };
    const auto window = [&] { return aRibbon.palette().color(QPalette::Window); };
    const QColor blue = BlueRibbonScheme(QApplication::palette()).color(QPalette::Window);
    ASSERT_NE(QApplication::palette().color(QPalette::Window), blue);
    EXPECT_EQ(window(), blue);
    EXPECT_TRUE(ShowsColour(aRibbon.grab().toImage(), blue));

    choose("UseCaramelSkinButton");
    const QColor caramel("#efe2cc");
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), caramel);
    EXPECT_EQ(window(), caramel);
    EXPECT_TRUE(ShowsColour(aRibbon.grab().toImage(), caramel));

    choose("UseNativeStyleButton");
    EXPECT_EQ(window(), blue);
}
