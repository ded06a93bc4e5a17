/*
 * Implements the fake maximise of list windows. A form that is its own frame sees its maximised
 * state change in event(); a sub-window frame is watched through an event filter that
 * WatchSubWindow moves whenever the parent changes. In both cases UndoMaximize defers the
 * correction to the event loop, and FakeMaximize then restores the normal state and applies the
 * geometry computed from the surrounding main window or MDI area. FUndoPending merges repeated
 * state changes into one deferred correction.
 */
#include "core/ui/MyForm.h"

#include <QEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

QRect FakeMaximizeGeometry(const TMainWindowMetrics& aMetrics)
{
    // Example: a client area of 1000 x 800, a menu row of 20, a tool bar of 40 and a visible
    // status bar of 22 give 996 x 714.
    int height = aMetrics.ClientHeight - aMetrics.FirstBarHeight - aMetrics.SecondBarHeight - 4;
    const int width = aMetrics.ClientWidth - 4;
    if (aMetrics.StatusBarVisible)
        height -= aMetrics.StatusBarHeight;
    return QRect(0, 0, width, height);
}

TMainWindowMetrics MainWindowMetrics(const QMainWindow& aMainWindow)
{
    TMainWindowMetrics metrics;
    metrics.ClientWidth = aMainWindow.width();
    metrics.ClientHeight = aMainWindow.height();
    if (const QWidget* menu = aMainWindow.menuWidget(); menu && menu->isVisible())
        metrics.FirstBarHeight = menu->height();
    // Only the first visible tool bar in the top area is counted.
    for (QToolBar* bar : aMainWindow.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
        if (aMainWindow.toolBarArea(bar) == Qt::TopToolBarArea && bar->isVisible()) {
            metrics.SecondBarHeight = bar->height();
            break;
        }
    }
    // statusBar() would create one; look for an existing one only.
    if (const auto* status = aMainWindow.findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        metrics.StatusBarVisible = status->isVisible();
        metrics.StatusBarHeight = status->height();
    }
    return metrics;
}

TMyForm::TMyForm(QWidget* aParent)
    : QWidget(aParent)
{
}

QWidget* TMyForm::Frame()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return sub;
    return this;
}

bool TMyForm::CloseWindow()
{
    return Frame()->close();
}

std::optional<TMainWindowMetrics> TMyForm::CurrentMetrics()
{
    QWidget* frame = Frame();
    QMdiArea* area = nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame))
        area = sub->mdiArea();
    // The search for a QMainWindow starts at the MDI area for a sub-window, otherwise at the
    // frame's parent, and walks up through the ancestors.
    for (QWidget* w = area ? static_cast<QWidget*>(area) : frame->parentWidget(); w; w = w->parentWidget()) {
        if (auto* main = qobject_cast<QMainWindow*>(w))
            return MainWindowMetrics(*main);
    }
    // No main window and no area: there are no metrics, so FakeMaximize does nothing and the
    // window keeps normal maximising.
    if (!area)
        return std::nullopt;
    // An area without a main window supplies its viewport size, with no bars.
    TMainWindowMetrics metrics;
    metrics.ClientWidth = area->viewport()->width();
    metrics.ClientHeight = area->viewport()->height();
    return metrics;
}

void TMyForm::FakeMaximize()
{
    const std::optional<TMainWindowMetrics> metrics = CurrentMetrics();
    if (!metrics)
        return;
    QWidget* frame = Frame();
    // The frame returns to the normal state first; otherwise the new geometry would not be the one
    // kept once it leaves the maximised state.
    if (frame->isMaximized())
        frame->showNormal();
    frame->setGeometry(FakeMaximizeGeometry(*metrics));
}

void TMyForm::WatchSubWindow()
{
    QWidget* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    // The same frame as before needs no change. On a new frame the filter moves from the old frame
    // to the new one; a null sub-window stops the watching.
    if (sub == FWatched.data())
        return;
    if (FWatched)
        FWatched->removeEventFilter(this);
    FWatched = sub;
    if (sub)
        sub->installEventFilter(this);
}

// The frame has just been maximised by Qt's own handling; turn that back into the fake maximise
// once the state change has run its course (changing the state inside it confuses the frame).
void TMyForm::UndoMaximize()
{
    if (FUndoPending)
        return;
    FUndoPending = true;
    // The context object is this, so the call is dropped if the form is destroyed before the event
    // loop runs it.
    QTimer::singleShot(0, this, [this] {
        FUndoPending = false;
        if (Frame()->isMaximized())
            FakeMaximize();
    });
}

bool TMyForm::event(QEvent* aEvent)
{
    switch (aEvent->type()) {
    case QEvent::ParentChange:
    case QEvent::Show:
        WatchSubWindow();
        break;
    case QEvent::WindowStateChange:
        // This branch serves only a form that is its own frame; sub-window frames are handled by
        // the event filter. The metrics check ensures that a fake geometry can be computed at all.
        if (Frame() == this && isMaximized() && CurrentMetrics())
            UndoMaximize();
        break;
    default:
        break;
    }
    return QWidget::event(aEvent);
}

bool TMyForm::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // Only the watched frame's state changes count; the event is still passed on to the base
    // class.
    if (aWatched == FWatched && aEvent->type() == QEvent::WindowStateChange && FWatched->isMaximized())
        UndoMaximize();
    return QWidget::eventFilter(aWatched, aEvent);
}
