#pragma once

#include <QMargins>
#include <QRect>
#include <QWidget>

// What the window manager's frame (title bar, borders) adds around a window of its own: nothing
// until the window manager has framed it, and nothing where there is none (offscreen).
inline QMargins FrameMargins(const QWidget& aWindow)
{
    const QRect frame = aWindow.frameGeometry();
    const QRect window = aWindow.geometry();
    return QMargins(window.left() - frame.left(), window.top() - frame.top(), frame.right() - window.right(),
        frame.bottom() - window.bottom());
}
