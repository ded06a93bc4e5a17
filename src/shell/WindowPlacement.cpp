/*
 * Centres a window frame on a point, shrinks it to the screen's available area where larger, and
 * slides it back inside. The framed variant grows the window by its frame, places that, then takes
 * the frame off.
 */
#include "shell/WindowPlacement.h"

#include <algorithm>

QRect CentredInside(const QSize& aSize, const QPoint& aCentre, const QRect& aAvailable)
{
    if (!aAvailable.isValid()) {
        QRect place(QPoint(), aSize);
        place.moveCenter(aCentre);
        return place;
    }
    QRect place(QPoint(), aSize.boundedTo(aAvailable.size()));
    place.moveCenter(aCentre);
    // Bounding the size first keeps the upper bound at or above the lower one, which std::clamp
    // needs. right() + 1 is the first column past the area.
    place.moveLeft(std::clamp(place.left(), aAvailable.left(), aAvailable.right() + 1 - place.width()));
    place.moveTop(std::clamp(place.top(), aAvailable.top(), aAvailable.bottom() + 1 - place.height()));
    return place;
}

QRect FramedCentredInside(
    const QSize& aWindowSize, const QMargins& aFrameMargins, const QPoint& aCentre, const QRect& aAvailable)
{
    return CentredInside(aWindowSize.grownBy(aFrameMargins), aCentre, aAvailable)
        .marginsRemoved(aFrameMargins);
}
