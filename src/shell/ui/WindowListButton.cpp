/*
 * A drop-down button placed at the right end of the MDI area's tab bar, listing the child windows.
 * Update finds the tab bar once the area has made one and watches it; each move, resize, show or
 * hide of the bar places the button again, shrinking the bar to make room. The menu is rebuilt
 * from the area's window list each time it opens.
 */
#include "shell/ui/WindowListButton.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QTabBar>
#include <algorithm>

TWindowListButton::TWindowListButton(QMdiArea& aArea)
    : QToolButton(&aArea)
    , fArea(aArea)
    , fMenu(new QMenu(this))
{
    setObjectName(QStringLiteral("WindowListButton"));
    fMenu->setObjectName(QStringLiteral("WindowListMenu"));
    setArrowType(Qt::DownArrow);
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setMenu(fMenu);
    connect(fMenu, &QMenu::aboutToShow, this, &TWindowListButton::FillMenu);
    hide();
}

void TWindowListButton::Update()
{
    // The area makes its tab bar when it first shows tabs.
    if (!fTabBar) {
        // Searched again after the area has deleted its tab bar, since fTabBar then reads null.
        fTabBar = fArea.findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
        if (fTabBar)
            fTabBar->installEventFilter(this);
    }
    Place();
}

QMenu* TWindowListButton::WindowsMenu()
{
    FillMenu();
    return fMenu;
}

bool TWindowListButton::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aWatched == fTabBar) {
        switch (aEvent->type()) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::Hide:
            Place();
            break;
        default:
            break;
        }
    }
    return QToolButton::eventFilter(aWatched, aEvent);
}

void TWindowListButton::Place()
{
    // Resizing the tab bar below sends it a Resize event, which comes back here through the
    // filter.
    if (fPlacing)
        return;
    if (fArea.viewMode() != QMdiArea::TabbedView || !fTabBar || fTabBar->isHidden()
        || fTabBar->height() <= 0) {
        hide();
        return;
    }
    fPlacing = true;
    // The area lays its tab bar over its whole width (less a vertical scroll bar): the button
    // takes the right end of it.
    const QRect bar = fTabBar->geometry();
    const int height = bar.height();
    const int width = std::max(height, 16);
    int right = fArea.width();
    if (const QScrollBar* scroll = fArea.verticalScrollBar(); scroll && scroll->isVisible())
        right -= scroll->width();
    // Example: area 800 wide, visible scroll bar 17 wide, bar at x 0 and 24 high: the button is 24
    // wide, the bar 759 wide, and the button sits at x 759.
    const int barWidth = std::max(0, right - width - bar.x());
    if (bar.width() != barWidth)
        fTabBar->setGeometry(bar.x(), bar.y(), barWidth, height);
    setGeometry(bar.x() + barWidth, bar.y(), width, height);
    show();
    raise();
    fPlacing = false;
}

void TWindowListButton::FillMenu()
{
    // The menu owns its actions, so clearing it drops the old items together with their
    // connections.
    fMenu->clear();
    const QMdiSubWindow* active = fArea.activeSubWindow();
    for (QMdiSubWindow* window : fArea.subWindowList()) {
        QAction* item = fMenu->addAction(window->windowTitle());
        item->setCheckable(true);
        item->setChecked(window == active);
        connect(item, &QAction::triggered, this, [this, target = QPointer(window)] {
            if (target)
                fArea.setActiveSubWindow(target);
        });
    }
}
