// Where a window of its own comes up: centred over another window, kept inside its screen's
// available area.
#include "shell/WindowPlacement.h"

#include <gtest/gtest.h>

TEST(WindowPlacement, CentredOverTheWindowAsFarAsTheScreenAllows)
{
    // A 1280 × 1024 screen with a task bar of 40 at the bottom.
    const QRect screen(0, 0, 1280, 984);
    struct Case
    {
        const char* Name;
        QSize Size;
        QPoint Centre;
        QRect Available;
        QRect Expected;
    };
    const Case cases[] = {
        { "fits: centred", { 600, 400 }, { 640, 500 }, screen, { 341, 301, 600, 400 } },
        // The main window at its first size near the left edge: the desk's left edge stays on screen.
        { "off the left", { 1100, 720 }, { 300, 400 }, screen, { 0, 41, 1100, 720 } },
        { "off the right and the bottom", { 600, 400 }, { 1200, 950 }, screen, { 680, 584, 600, 400 } },
        { "off the top", { 600, 400 }, { 640, 10 }, screen, { 341, 0, 600, 400 } },
        { "larger than the screen: cut to it", { 1600, 1200 }, { 640, 500 }, screen, screen },
        // A second screen right of the first, its area not starting at 0.
        { "second screen", { 1100, 720 }, { 1500, 300 }, QRect(1280, 0, 1920, 1040), { 1280, 0, 1100, 720 } },
        { "no screen: centred only", { 600, 400 }, { 0, 0 }, QRect(), { -299, -199, 600, 400 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QRect place = CentredInside(c.Size, c.Centre, c.Available);
        EXPECT_EQ(place, c.Expected);
        if (c.Available.isValid()) {
            EXPECT_TRUE(c.Available.contains(place));
        }
    }
}

// A window manager's frame counts: the title bar stays on the screen and the bottom border above
// the task bar.
TEST(WindowPlacement, TheFrameOfAFramedWindowStaysInside)
{
    // 1366 × 768 with a panel of 40 at the bottom; a title bar of 20 and borders of 1.
    const QRect available(0, 0, 1366, 728);
    const QMargins frame(1, 21, 1, 1);
    struct Case
    {
        const char* Name;
        QSize Size;
        QPoint Centre;
        QRect Expected;
    };
    const Case cases[] = {
        { "fits: the frame centred", { 600, 400 }, { 683, 364 }, { 384, 175, 600, 400 } },
        { "centred too high: the title bar on the screen", { 600, 400 }, { 683, 100 },
            { 384, 21, 600, 400 } },
        { "taller than the area: cut, the frame filling it", { 1100, 760 }, { 683, 364 },
            { 134, 21, 1100, 706 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QRect place = FramedCentredInside(c.Size, frame, c.Centre, available);
        EXPECT_EQ(place, c.Expected);
        EXPECT_TRUE(available.contains(place.marginsAdded(frame)));
    }
}
