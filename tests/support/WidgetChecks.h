#pragma once

#include <QImage>
#include <QSet>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

// Small checks of windows opened offscreen.

// The child of aParent named aName; the test fails when there is none.
template <class T> T* Child(QWidget& aParent, const char* aName)
{
    T* child = aParent.findChild<T*>(QString::fromLatin1(aName));
    EXPECT_NE(child, nullptr) << aName;
    return child;
}

// Enough colours that something more than a background was drawn.
inline bool IsNotBlank(const QImage& aImage)
{
    QSet<QRgb> colours;
    for (int y = 0; y < aImage.height(); y += 3)
        for (int x = 0; x < aImage.width(); x += 3)
            colours.insert(aImage.pixel(x, y));
    return colours.size() > 10;
}
