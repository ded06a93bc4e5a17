#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <optional>

class QMainWindow;
class QMdiArea;
class QMdiSubWindow;

// What the maximise rule of the list windows reads from the main window.
struct TMainWindowMetrics
{
    int ClientWidth = 0;
    int ClientHeight = 0;
    int FirstBarHeight = 0; // the menu row
    int SecondBarHeight = 0; // the row of large command buttons
    bool StatusBarVisible = false;
    int StatusBarHeight = 0;
};

// Where a maximised list window goes: the top left of the area child windows live in, as wide and
// high as that area, so the main window's bars stay visible and usable.
QRect FakeMaximizeGeometry(const TMainWindowMetrics& aMetrics);

// The metrics of a main window: its client size, its menu bar, its first top tool bar and its
// status bar (bars that are hidden count as 0).
TMainWindowMetrics MainWindowMetrics(const QMainWindow& aMainWindow);

// Base of the list windows. Maximising one (the title-bar button, the system menu, a double click
// on the caption) does not maximise it: it is placed and sized by FakeMaximizeGeometry and stays in
// the normal state. Inside a QMdiArea the rule applies to the sub-window frame; the metrics come
// from the QMainWindow around the area, or from the area itself when there is none. A window that
// lives in neither maximises as usual.
class TMyForm : public QWidget
{
    Q_OBJECT
public:
    explicit TMyForm(QWidget* aParent = nullptr);

    void FakeMaximize();

    // Closes the window as its frame's close button does, for the window's own Close and Exit
    // commands: inside an MDI area the frame closes, which closes the window and goes with it, so
    // no empty frame is left and the main window's registry frees the key; outside one the window
    // itself closes. False when the window refused (its closeEvent ignored the close).
    bool CloseWindow();
    // The window's frame: its MDI sub-window, or itself outside an MDI area. Its geometry is what
    // the user places and sizes, and what a window keeps between runs.
    QWidget* Frame();

protected:
    bool event(QEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    std::optional<TMainWindowMetrics> CurrentMetrics();
    void WatchSubWindow();
    void UndoMaximize();

    QPointer<QWidget> FWatched; // the MDI frame; QWidget so a frame being destroyed is never downcast
    bool FUndoPending = false;
};
