#pragma once

#include "core/ui/MyForm.h"
#include "startorg/StartOrganizationGrid.h"
#include "startorg/StartOrganizationTree.h"
#include "startorg/StartTimesOrganization.h"

#include <QModelIndex>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QSpinBox;
class QSplitter;
class QStatusBar;
class QToolBar;
class QTreeView;
class TFormProperties;
class TStartItemsTreeModel;
class TStartTimesGridModel;
class TStartTimesGridView;

// "Start times": the start organisation of one stage. The grid shows start lanes against start
// times with each cell listing the items that start there; the tree beside it lists the classes,
// courses and first controls. An item dragged from the tree (or a filled cell) onto a cell, or a
// double click on a filled cell, opens the details dialog preset with that lane and time; what it
// gives is stored at once. Child window of key 5.
class TEditStartTimesForm : public TMyForm
{
    Q_OBJECT
public:
    // aStage: the stage chosen in the main window. Loads the data (a failure is shown and leaves
    // the window empty).
    explicit TEditStartTimesForm(int aStage, QWidget* aParent = nullptr);
    ~TEditStartTimesForm() override;

    int Stage() const { return fData.Stage(); }
    int LaneCount() const;
    const TStartTimesOrganization& Data() const { return fData; }
    const StartTimesOrganization::TStartOrganizationGrid& Grid() const { return fGrid; }
    const TTreeExpansionMemory& ExpansionMemory() const { return fExpands; }

    // ---- commands ----
    // "Refresh": tree expansions remembered, everything reloaded and filled again.
    void Refresh();
    // A new stage from the stage spin.
    void ChangeStage(int aStage);
    // "Copy start times organization" with this stage as the target; then as "Refresh".
    void CopyStartTimesOrganization();

    // A drop (or a double click) on the lane cell of aTargetRow: the details dialog for aItem, or
    // for the items of aDraggedCell (a cell with several lets the organiser choose one); the answer
    // is stored and the grid and tree filled again.
    void ProcessDragDrop(const TOrganizationItem& aItem, const std::vector<TOrganizationItem>& aDraggedCell,
        int aTargetRow, int aTargetLane);

    void FillGrid();
    void FillClassesTreeView(bool aRefocus);
    // Stores for every node of the tree whether it is expanded (the memory is emptied first).
    void RememberExpands();
    // The lane minimum is the highest box in use (at least 1); the lane count is raised to it.
    void SetMinNumBoxValue();
    void FixUserInterface();

    // ---- tool bar ----
    QToolBar* ToolBar = nullptr;
    QAction* RefreshButton = nullptr;
    QLabel* StageLabel = nullptr;
    QSpinBox* StagesSpin = nullptr;
    QAction* StageLabelAction = nullptr;
    QAction* StagesSpinAction = nullptr;
    QLabel* LanesLabel = nullptr;
    QSpinBox* NumBoxesSpin = nullptr;
    QAction* AutoFitButton = nullptr;
    QAction* CopyStartTimesOrganizationButton = nullptr;
    QAction* CloseButton = nullptr;

    // ---- grid ----
    TStartTimesGridView* TimesOrganizationGridView = nullptr;
    TStartTimesGridModel* GridModel = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* StatusPanel = nullptr;

    // ---- tree ----
    QSplitter* Splitter = nullptr;
    QToolBar* TreeToolBar = nullptr;
    QAction* ShowAllDataButton = nullptr;
    QAction* ShowClassesButton = nullptr;
    QAction* ShowCoursesButton = nullptr;
    QAction* ShowFirstControlsButton = nullptr;
    QTreeView* CategoriesTreeList = nullptr;
    TStartItemsTreeModel* TreeModel = nullptr;
    QAction* ExpandAllButton = nullptr;
    QAction* CollapseAllButton = nullptr;

protected:
    void showEvent(QShowEvent* aEvent) override;
    void closeEvent(QCloseEvent* aEvent) override;

private:
    void CreateControls();
    void ReadTexts();
    void LanguageChanged();
    // Loads the data of aStage; a failure is shown and leaves nothing loaded.
    void ReloadData(int aStage);
    void ClearData();
    void AutoFit();
    void SetStatusBar();
    void FocusCell(int aRow, int aLane);
    void GridDropped(const QString& aFormat, const QByteArray& aPayload, int aRow, int aLane);
    void GridDoubleClicked(const QModelIndex& aIndex);
    TStartItemsTreeToggles Toggles() const;
    int CoursesType() const;
    int ZeroTimeSeconds() const;
    // Every name index of the tree, depth first.
    QModelIndexList TreeNodes() const;
    QModelIndex FindTreeNode(const QString& aKey) const;
    void UpdateExpands();

    TStartTimesOrganization fData;
    StartTimesOrganization::TStartOrganizationGrid fGrid;
    TTreeExpansionMemory fExpands;
    std::unique_ptr<TFormProperties> fProperties;
    bool fShown = false;
    bool fStatusBarUpdates = false;
    bool fChangingSpins = false; // the spins are set by the window, not the user
};
