#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where a window of its own comes up on the desktop (whole frames, in desktop coordinates): a frame
// of aSize centred on aCentre, then moved, and where it is larger cut, into aAvailable, the
// available area of the screen it is to come up on, so that none of its edges is off that screen
// however narrow the window it is centred over. An invalid aAvailable (no screen) changes nothing.
QRect CentredInside(const QSize& aSize, const QPoint& aCentre, const QRect& aAvailable);

// The same for a window of aWindowSize whose frame (title bar, borders) adds aFrameMargins around
// it: the window's own rectangle, so that its whole frame is placed as CentredInside places one.
QRect FramedCentredInside(
    const QSize& aWindowSize, const QMargins& aFrameMargins, const QPoint& aCentre, const QRect& aAvailable);
