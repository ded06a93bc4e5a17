#pragma once

#include "shell/ui/MainWindowServices.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPoint>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

// Steps of window tests on a child window of the main window.

// The MDI frame around aForm, or aForm itself when it has none.
inline QWidget* ChildFrame(QWidget* aForm)
{
    return qobject_cast<QMdiSubWindow*>(aForm->parentWidget()) ? aForm->parentWidget() : aForm;
}

namespace ChildWindowChecks {

inline std::string NameOf(const QObject* aObject)
{
    const QString name = aObject->objectName();
    return (name.isEmpty() ? QString::fromLatin1(aObject->metaObject()->className()) : name).toStdString();
}

// aWidget is visible and drawn in aWindow, not in a top-level window of its own on the way up.
inline ::testing::AssertionResult VisibleIn(const QWidget* aWidget, const QWidget* aWindow)
{
    if (!aWidget->isVisible())
        return ::testing::AssertionFailure() << NameOf(aWidget) << " is not visible";
    if (aWidget->window() != aWindow)
        return ::testing::AssertionFailure() << NameOf(aWidget) << " is drawn in "
                                             << NameOf(aWidget->window()) << ", not in " << NameOf(aWindow);
    return ::testing::AssertionSuccess();
}

// The button that opens aMenu (a push button's or a tool button's menu), when there is one.
inline const QWidget* ButtonOpening(const QMenu* aMenu)
{
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* push = qobject_cast<QPushButton*>(widget); push && push->menu() == aMenu)
            return push;
        if (auto* tool = qobject_cast<QToolButton*>(widget); tool
            && (tool->menu() == aMenu || (tool->defaultAction() && tool->defaultAction()->menu<QMenu*>() == aMenu)))
            return tool;
    }
    return nullptr;
}

// The button that shows aAction in a tool bar or a row of buttons, or for an item of a button's
// menu the button that opens the menu; null when there is none.
inline const QWidget* ButtonOf(const QAction* aAction)
{
    for (QObject* object : aAction->associatedObjects())
        if (auto* button = qobject_cast<QAbstractButton*>(object))
            return button;
    for (QObject* object : aAction->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(object))
            if (const QWidget* button = ButtonOpening(menu))
                return button;
    return nullptr;
}

} // namespace ChildWindowChecks

// What the user sees of a child window of the main window: aWidget (or the button of aAction) is
// visible, and it is drawn in the window that holds its child window's frame, or in the child
// window itself when it is a window of its own (TTopLevelChildForm). A part of the window that has
// become a top-level window of its own, hidden or not, fails. Use as
// EXPECT_TRUE(VisibleInChildFrame(widget)).
inline ::testing::AssertionResult VisibleInChildFrame(const QWidget* aWidget)
{
    if (!aWidget)
        return ::testing::AssertionFailure() << "no widget";
    const QWidget* outermost = aWidget;
    for (const QWidget* frame = aWidget; frame; frame = frame->parentWidget()) {
        if (qobject_cast<const QMdiSubWindow*>(frame))
            return ChildWindowChecks::VisibleIn(aWidget, frame->window());
        outermost = frame;
    }
    if (dynamic_cast<const TTopLevelChildForm*>(outermost))
        return ChildWindowChecks::VisibleIn(aWidget, outermost);
    return ::testing::AssertionFailure() << ChildWindowChecks::NameOf(aWidget) << " is in no child window's frame";
}

inline ::testing::AssertionResult VisibleInChildFrame(const QAction* aAction)
{
    if (!aAction)
        return ::testing::AssertionFailure() << "no action";
    const QWidget* button = ChildWindowChecks::ButtonOf(aAction);
    if (!button)
        return ::testing::AssertionFailure() << ChildWindowChecks::NameOf(aAction) << " has no button";
    return VisibleInChildFrame(button);
}

// The same for a window shown on its own (a test that builds the window without the main window):
// aWidget is visible and drawn in aForm.
inline ::testing::AssertionResult VisibleInWindow(const QWidget* aWidget, const QWidget& aForm)
{
    if (!aWidget)
        return ::testing::AssertionFailure() << "no widget";
    return ChildWindowChecks::VisibleIn(aWidget, &aForm);
}

inline ::testing::AssertionResult VisibleInWindow(const QAction* aAction, const QWidget& aForm)
{
    if (!aAction)
        return ::testing::AssertionFailure() << "no action";
    const QWidget* button = ChildWindowChecks::ButtonOf(aAction);
    if (!button)
        return ::testing::AssertionFailure() << ChildWindowChecks::NameOf(aAction) << " has no button";
    return VisibleInWindow(button, aForm);
}

// The same for several parts (widgets or actions) at once: the first one out of sight fails.
template <class... TPart> ::testing::AssertionResult AllVisibleInChildFrame(const TPart*... aParts)
{
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    ((result = result ? VisibleInChildFrame(aParts) : result), ...);
    return result;
}

template <class... TPart>
::testing::AssertionResult AllVisibleInWindow(const QWidget& aForm, const TPart*... aParts)
{
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    ((result = result ? VisibleInWindow(aParts, aForm) : result), ...);
    return result;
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
