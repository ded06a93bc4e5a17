#pragma once

#include <QPointer>
#include <QToolButton>

class QMdiArea;
class QMenu;

// The button at the right end of the tabs of the tabbed view that lists every child window: its
// menu shows their captions, the active one checked, and choosing one activates it. It lives on
// the MDI area and is shown only while the area shows its windows as tabs; the tab bar is made
// narrower by the button's width so no tab goes under it.
class TWindowListButton : public QToolButton
{
    Q_OBJECT
public:
    explicit TWindowListButton(QMdiArea& aArea);

    // Follows the area's view mode; called after every change of it.
    void Update();
    // The menu as the button shows it, filled afresh.
    QMenu* WindowsMenu();

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void Place();
    void FillMenu();

    QMdiArea& fArea;
    // A QWidget: the area deletes its tab bar when it leaves the tabbed view, and the tab bar's
    // last events come from QWidget's destructor.
    QPointer<QWidget> fTabBar;
    QMenu* fMenu;
    bool fPlacing = false;
};
