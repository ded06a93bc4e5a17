#pragma once

// Fonts of printed pages. Designs and settings name the Windows families they were made with; the
// table here maps them to fonts installed on this system with the same metrics (Arial, Times New
// Roman and Courier New to Liberation Sans, Serif and Mono; Tahoma to the Tahoma of fonts-wine,
// registered from its folder, else DejaVu Sans Condensed). Designs keep the names they carry.
//
// Page layouts work in hundredths of a millimetre, so a font gets the pixel size of its points in
// that unit (pt x 2540/72, halves to even) and is measured at that size with QFontMetricsF, never
// at a screen's resolution. Hinting is off: a text measures the same on every device.

#include "output/pages/DesignFont.h"

#include <QFont>
#include <QString>

// Where fonts-wine puts its fonts.
inline const QString WineFontsFolder = QStringLiteral("/usr/share/wine/fonts");

// Registers the Tahoma files of aFolder with the application's fonts, once per process (later
// calls do nothing). Called by the first page font; needs the application object. True when a
// Tahoma is available.
bool RegisterPageFonts(const QString& aFolder = WineFontsFolder);

// The family that prints aFamily: the table's metric twin, or aFamily itself when it has none.
QString PageFontFamily(const QString& aFamily);

// Points in hundredths of a millimetre: RoundHalfEven(aPoints x 2540 / 72); a size of 0 or less
// takes the design default.
int PageFontPixelSize(int aPoints);

// The font of a design box for a page layout: the mapped family at PageFontPixelSize, with its
// styles, without hinting.
QFont PageFont(const TDesignFont& aFont);
QFont PageFont(const QString& aFamily, int aPoints, bool aBold = false, bool aItalic = false);
