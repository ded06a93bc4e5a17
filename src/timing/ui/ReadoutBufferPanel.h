#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QProgressBar;
class QToolBar;
class TDataGrid;
class TErrorsBufferThread;
class TReadoutProcessor;

// "Errors buffer": the finish desk's side panel listing the stage's buffered readouts (chip
// number and reason), with the commands to re-check them on a worker thread, reassign the selected
// ones through the readout processing, delete them (the stored readouts stay) and locate the
// competitor of a chip. The stage is the processor's.
class TReadoutBufferPanel : public QWidget
{
    Q_OBJECT
public:
    // The width the panel gets when it is shown narrower than MinimumUsableWidth.
    static constexpr int DefaultWidth = 280;
    static constexpr int MinimumUsableWidth = 100;
    static int WidthWhenShown(int aWidth) { return aWidth < MinimumUsableWidth ? DefaultWidth : aWidth; }

    explicit TReadoutBufferPanel(TReadoutProcessor& aProcessor, QWidget* aParent = nullptr);
    ~TReadoutBufferPanel() override;

    // Focuses the competitor holding this chip number in the window's list of competitors.
    // Connected by the finish-desk window.
    std::function<void(int aChipNumber)> LocateChip;

    // Reloads the rows of the processor's stage.
    void FillSIBufferGrid();
    // The buffer row IDs selected, in the order shown.
    std::vector<int> SelectedBufferIDs() const;
    // False (with the error box STR_THREAD_STILL_RUNNING over the panel's window) while a re-check
    // runs: the window must not close meanwhile.
    bool CanClose();
    // Stops a running re-check and waits for its thread (the program closes, the competition
    // closes); the command is enabled again. The panel's destruction does the same.
    void StopRecheck();
    bool RecheckRunning() const;

    void ReevaluateErrors();
    void ReassignSelected();
    void DeleteSelected();
    void LocateSelected();

    TDataGrid* Grid = nullptr;
    QToolBar* ToolBar = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QAction* ReevaluateAction = nullptr;
    QAction* ReassignAction = nullptr;
    QAction* DeleteAction = nullptr;
    QAction* LocateAction = nullptr;
    QMenu* ContextMenu = nullptr;

private:
    void ShowContextMenu(const QPoint& aPos);
    void RecheckEnded();

    TReadoutProcessor& fProcessor;
    std::unique_ptr<TErrorsBufferThread> fRecheck;
};
