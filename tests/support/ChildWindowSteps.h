#pragma once

#include <QApplication>
#include <QMdiSubWindow>
#include <QPoint>
#include <QTest>
#include <QWidget>

// Steps of window tests on a child window of the main window.

// The MDI frame around aForm, or aForm itself when it has none.
inline QWidget* ChildFrame(QWidget* aForm)
{
    return qobject_cast<QMdiSubWindow*>(aForm->parentWidget()) ? aForm->parentWidget() : aForm;
}

// Closes the window as its title bar's button would and lets it be deleted; true when it closed.
inline bool CloseChildWindow(QWidget* aForm)
{
    const bool closed = ChildFrame(aForm)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    return closed;
}

// A left-button drag with one move on the way.
inline void DragMouse(QWidget* aSurface, QPoint aFrom, QPoint aTo)
{
    QTest::mousePress(aSurface, Qt::LeftButton, {}, aFrom);
    QTest::mouseMove(aSurface, aFrom + (aTo - aFrom) / 2);
    QTest::mouseMove(aSurface, aTo);
    QTest::mouseRelease(aSurface, Qt::LeftButton, {}, aTo);
}
