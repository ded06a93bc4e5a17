/*
 * Builds the start times window for one stage. It has a toolbar with stage and lane spins, a grid
 * of start times by lane (TStartTimesGridModel over fGrid), and a tree of start items to drag from
 * (TStartItemsTreeModel). fData holds the stage's organisation: ReloadData fills it, FillGrid and
 * FillClassesTreeView rebuild the two views from it, and SetMinNumBoxValue keeps the lane count at
 * least the last used lane. A drop or double click opens TStartTimeOrganizationDetailsForm, and
 * the free ProcessDragDrop applies its answers before the views are rebuilt. fChangingSpins keeps
 * programmatic spin changes from reloading anything.
 */
#include "startorg/ui/EditStartTimesForm.h"

#include "core/base/TimeFormatting.h"
#include "core/base/Translations.h"
#include "core/db/CompetitionData.h"
#include "shell/Languages.h"
#include "shell/ui/FormProperties.h"
#include "startorg/StartOrganizationDetails.h"
#include "startorg/ui/CopyStartTimesOrganizationForm.h"
#include "startorg/ui/StartItemsTreeModel.h"
#include "startorg/ui/StartTimeOrganizationDetailsForm.h"
#include "startorg/ui/StartTimesGridModel.h"
#include "startorg/ui/StartTimesGridView.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

using namespace StartTimesOrganization;

namespace {

const QString Scope = QStringLiteral("TEditStartTimesForm");
// This is the upper bound of the lane spin and of the minimum SetMinNumBoxValue sets.
constexpr int MaxLanes = 99;
// Each lane column gets this width in pixels on every fill, before any auto fit.
constexpr int LaneColumnWidth = 100;

const TScopedTexts Text(Scope);

// The hourglass while the window loads.
class TWaitCursor
{
public:
    TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    // The class is not copyable, so each override cursor is restored exactly once.
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// A spin box that only its arrows change: no half-typed number is ever acted on.
void IgnoreTyping(QSpinBox& aSpin)
{
    // When the spin has no line edit child, typing is left as it is.
    if (auto* edit = aSpin.findChild<QLineEdit*>())
        edit->setReadOnly(true);
}

QAction* Toggle(QToolBar& aBar, const char* aName)
{
    QAction* action = aBar.addAction(QString());
    action->setObjectName(QString::fromLatin1(aName));
    action->setCheckable(true);
    // Each tree toggle starts checked, so the tree first shows every kind of item.
    action->setChecked(true);
    return action;
}

} // namespace

TEditStartTimesForm::TEditStartTimesForm(int aStage, QWidget* aParent)
    : TMyForm(aParent)
    , fProperties(std::make_unique<TFormProperties>(QStringLiteral("EditStartTimesForm")))
{
    setObjectName(QStringLiteral("EditStartTimesForm"));
    CreateControls();
    ReadTexts();
    if (MainLanguageDispatcher)
        connect(MainLanguageDispatcher, &TLanguageDispatcher::LanguageChanged, this,
            &TEditStartTimesForm::LanguageChanged);

    // InitializeData.
    const int stages = std::clamp(GetNumberOfStages(), 1, MaxStages);
    // The guard stops the range and value set here from calling ChangeStage or Refresh, so the
    // load below runs only once.
    fChangingSpins = true;
    // The stage count is clamped to 1..MaxStages, so a count of 0 still gives a valid range, and
    // aStage is clamped into that range.
    StagesSpin->setRange(1, stages);
    StagesSpin->setValue(std::clamp(aStage, 1, stages));
    NumBoxesSpin->setRange(1, MaxLanes);
    fChangingSpins = false;
    ReloadData(StagesSpin->value());
    FillClassesTreeView(false);
    // For example, a stage whose last used box is 4 raises the lane spin from 1 to 4 before the
    // grid is filled with that many lanes.
    SetMinNumBoxValue();
    FillGrid();
    SetMinNumBoxValue();

    // The place and size belong to the frame, restored once it has one (first showing).
    fProperties->RestoreSplitter(*Splitter);
    fProperties->RestoreHeader(*CategoriesTreeList->header(), QStringLiteral("TreeHeader"));
}

TEditStartTimesForm::~TEditStartTimesForm()
{
    // The models refer to the grid and data: they go first.
    GridModel->SetGrid(nullptr, stdfAbsoluteHHMMSS, 0);
    // The tree model is emptied too. Both models are children of this window, so QObject deletes
    // them only after fGrid and fData are already destroyed.
    TreeModel->SetNodes({});
}

void TEditStartTimesForm::CreateControls()
{
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    RefreshButton = ToolBar->addAction(QString(), this, &TEditStartTimesForm::Refresh);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    ToolBar->addSeparator();
    StageLabel = new QLabel(ToolBar);
    StageLabel->setObjectName(QStringLiteral("StageLabel"));
    StageLabelAction = ToolBar->addWidget(StageLabel);
    StagesSpin = new QSpinBox(ToolBar);
    StagesSpin->setObjectName(QStringLiteral("StagesSpin"));
    IgnoreTyping(*StagesSpin);
    StagesSpinAction = ToolBar->addWidget(StagesSpin);
    LanesLabel = new QLabel(ToolBar);
    LanesLabel->setObjectName(QStringLiteral("LanesLabel"));
    ToolBar->addWidget(LanesLabel);
    NumBoxesSpin = new QSpinBox(ToolBar);
    NumBoxesSpin->setObjectName(QStringLiteral("NumBoxesSpin"));
    IgnoreTyping(*NumBoxesSpin);
    ToolBar->addWidget(NumBoxesSpin);
    ToolBar->addSeparator();
    AutoFitButton = ToolBar->addAction(QString());
    AutoFitButton->setObjectName(QStringLiteral("AutoFitButton"));
    AutoFitButton->setCheckable(true);
    AutoFitButton->setChecked(true);
    CopyStartTimesOrganizationButton
        = ToolBar->addAction(QString(), this, &TEditStartTimesForm::CopyStartTimesOrganization);
    CopyStartTimesOrganizationButton->setObjectName(QStringLiteral("CopyStartTimesOrganizationButton"));
    ToolBar->addSeparator();
    CloseButton = ToolBar->addAction(QString(), this, [this] { CloseWindow(); });
    CloseButton->setObjectName(QStringLiteral("CloseButton"));

    GridModel = new TStartTimesGridModel(this);
    // The view is created without a parent; adding it to the grid panel's layout below reparents
    // it.
    TimesOrganizationGridView = new TStartTimesGridView;
    TimesOrganizationGridView->setObjectName(QStringLiteral("TimesOrganizationGridView"));
    TimesOrganizationGridView->setModel(GridModel);
    TimesOrganizationGridView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TimesOrganizationGridView->setSelectionMode(QAbstractItemView::SingleSelection);
    TimesOrganizationGridView->setSelectionBehavior(QAbstractItemView::SelectItems);
    TimesOrganizationGridView->setSortingEnabled(false);
    TimesOrganizationGridView->horizontalHeader()->setSectionsMovable(false);
    TimesOrganizationGridView->verticalHeader()->hide();
    // Cells are both drag sources and drop targets, and a drop copies rather than moves.
    TimesOrganizationGridView->setDragEnabled(true);
    TimesOrganizationGridView->setAcceptDrops(true);
    TimesOrganizationGridView->setDragDropMode(QAbstractItemView::DragDrop);
    TimesOrganizationGridView->setDragDropOverwriteMode(true);
    TimesOrganizationGridView->setDefaultDropAction(Qt::CopyAction);
    TimesOrganizationGridView->setDropIndicatorShown(true);
    // The focused cell has a colour of its own; the selection adds none.
    QPalette palette = TimesOrganizationGridView->palette();
    palette.setColor(QPalette::Highlight, FocusedCellBackground);
    palette.setColor(QPalette::HighlightedText, palette.color(QPalette::Text));
    TimesOrganizationGridView->setPalette(palette);
    // The frozen view gets the same palette, so its focused cell looks the same.
    TimesOrganizationGridView->FrozenView()->setPalette(palette);
    // The connection is queued, so GridDropped, with its modal dialog and grid rebuild, runs after
    // the drop has returned to the event loop rather than inside the model's drop handling.
    connect(GridModel, &TStartTimesGridModel::DropRequested, this, &TEditStartTimesForm::GridDropped,
        Qt::QueuedConnection);
    connect(TimesOrganizationGridView, &QAbstractItemView::doubleClicked, this,
        &TEditStartTimesForm::GridDoubleClicked);
    connect(TimesOrganizationGridView->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& aCurrent) {
            // The model learns the new current cell before the status bar text is taken for it.
            GridModel->SetFocusedCell(aCurrent);
            SetStatusBar();
        });

    StatusBar = new QStatusBar;
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    StatusPanel = new QLabel(StatusBar);
    StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
    StatusBar->addWidget(StatusPanel, 1);

    auto* gridPanel = new QWidget;
    auto* gridLayout = new QVBoxLayout(gridPanel);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    gridLayout->addWidget(TimesOrganizationGridView, 1);
    gridLayout->addWidget(StatusBar);

    auto* treePanel = new QWidget;
    treePanel->setObjectName(QStringLiteral("TreePanel"));
    TreeToolBar = new QToolBar(treePanel);
    TreeToolBar->setObjectName(QStringLiteral("TreeToolBar"));
    TreeToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ShowAllDataButton = Toggle(*TreeToolBar, "ShowAllDataButton");
    ShowClassesButton = Toggle(*TreeToolBar, "ShowClassesButton");
    ShowCoursesButton = Toggle(*TreeToolBar, "ShowCoursesButton");
    ShowFirstControlsButton = Toggle(*TreeToolBar, "ShowFirstControlsButton");
    for (QAction* toggle :
        { ShowAllDataButton, ShowClassesButton, ShowCoursesButton, ShowFirstControlsButton })
        connect(toggle, &QAction::toggled, this, [this] { FillClassesTreeView(true); });
    TreeModel = new TStartItemsTreeModel(this);
    CategoriesTreeList = new QTreeView(treePanel);
    CategoriesTreeList->setObjectName(QStringLiteral("CategoriesTreeList"));
    CategoriesTreeList->setModel(TreeModel);
    CategoriesTreeList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CategoriesTreeList->setSelectionMode(QAbstractItemView::SingleSelection);
    CategoriesTreeList->setDragEnabled(true);
    CategoriesTreeList->setDragDropMode(QAbstractItemView::DragOnly);
    CategoriesTreeList->setDefaultDropAction(Qt::CopyAction);
    CategoriesTreeList->header()->setStretchLastSection(false);
    CategoriesTreeList->header()->setSectionResizeMode(
        TStartItemsTreeModel::NameColumn, QHeaderView::Interactive);
    CategoriesTreeList->setColumnWidth(TStartItemsTreeModel::NameColumn, 180);
    CategoriesTreeList->setColumnWidth(TStartItemsTreeModel::StateColumn, 28);
    CategoriesTreeList->setColumnWidth(TStartItemsTreeModel::NumRunnersColumn, 90);
    // Expand all and collapse all are reached through the tree's context menu.
    CategoriesTreeList->setContextMenuPolicy(Qt::ActionsContextMenu);
    ExpandAllButton = new QAction(CategoriesTreeList);
    ExpandAllButton->setObjectName(QStringLiteral("ExpandAllButton"));
    connect(ExpandAllButton, &QAction::triggered, CategoriesTreeList, &QTreeView::expandAll);
    CollapseAllButton = new QAction(CategoriesTreeList);
    CollapseAllButton->setObjectName(QStringLiteral("CollapseAllButton"));
    connect(CollapseAllButton, &QAction::triggered, CategoriesTreeList, &QTreeView::collapseAll);
    CategoriesTreeList->addActions({ ExpandAllButton, CollapseAllButton });
    auto* treeLayout = new QVBoxLayout(treePanel);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->setSpacing(0);
    treeLayout->addWidget(TreeToolBar);
    treeLayout->addWidget(CategoriesTreeList, 1);

    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->addWidget(gridPanel);
    Splitter->addWidget(treePanel);
    Splitter->setStretchFactor(0, 1);
    Splitter->setStretchFactor(1, 0);
    Splitter->setSizes({ 700, 320 });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar);
    layout->addWidget(Splitter, 1);
    resize(1040, 640);

    // A user change of stage switches stages, while a change of lanes runs a full Refresh.
    connect(StagesSpin, &QSpinBox::valueChanged, this, [this](int aStage) {
        if (!fChangingSpins)
            ChangeStage(aStage);
    });
    connect(NumBoxesSpin, &QSpinBox::valueChanged, this, [this] {
        if (!fChangingSpins)
            Refresh();
    });
}

void TEditStartTimesForm::ReadTexts()
{
    setWindowTitle(Text("Caption", "Start times"));
    RefreshButton->setText(Text("RefreshButton", "Refresh"));
    StageLabel->setText(Text("StageLabel", "Stage:"));
    LanesLabel->setText(Text("LanesLabel", "Lanes:"));
    AutoFitButton->setText(Text("AutoFitButton", "Apply best fit for columns"));
    CopyStartTimesOrganizationButton->setText(
        Text("CopyStartTimesOrganizationButton", "Copy start times organization"));
    CloseButton->setText(Text("CloseButton", "Close"));
    ShowAllDataButton->setText(Text("ShowAllDataButton", "Show all data"));
    ShowClassesButton->setText(Text("ShowClassesButton", "Show classes"));
    ShowCoursesButton->setText(Text("ShowCoursesButton", "Show courses"));
    ShowFirstControlsButton->setText(Text("ShowFirstControlsButton", "Show first controls"));
    ExpandAllButton->setText(Text("ExpandAllButton", "Expand all"));
    CollapseAllButton->setText(Text("CollapseAllButton", "Collapse all"));
    TreeModel->ReadTexts();
    // Makes the views re-read every header caption. It is skipped when the grid has no columns,
    // since the last index would then be -1.
    if (GridModel->columnCount() > 0)
        emit GridModel->headerDataChanged(Qt::Horizontal, 0, GridModel->columnCount() - 1);
}

void TEditStartTimesForm::LanguageChanged()
{
    ReadTexts();
    // Before the first showing, the constructor's fill stands; after it, the tree and grid are
    // rebuilt for the new language.
    if (!fShown)
        return;
    FillClassesTreeView(true);
    FillGrid();
}

int TEditStartTimesForm::LaneCount() const
{
    return NumBoxesSpin->value();
}

int TEditStartTimesForm::CoursesType() const
{
    // Returns 0 while no competition is open.
    return CompetitionData ? CompetitionData->Set_CoursesType : 0;
}

int TEditStartTimesForm::ZeroTimeSeconds() const
{
    const Variant zero = GetCompetitionFirstStart(Stage());
    // A missing or non-numeric first start counts as 0 seconds.
    return zero.isNumber() ? zero.toInt() : 0;
}

TStartItemsTreeToggles TEditStartTimesForm::Toggles() const
{
    TStartItemsTreeToggles toggles;
    toggles.ShowAllData = ShowAllDataButton->isChecked();
    toggles.ShowClasses = ShowClassesButton->isChecked();
    toggles.ShowCourses = ShowCoursesButton->isChecked();
    toggles.ShowFirstControls = ShowFirstControlsButton->isChecked();
    return toggles;
}

void TEditStartTimesForm::ClearData()
{
    // Each model is emptied before the data it shows is cleared, so no view reads cleared rows.
    GridModel->SetGrid(nullptr, stdfAbsoluteHHMMSS, 0);
    fGrid.Clear();
    TreeModel->SetNodes({});
    fData.ClearData();
}

void TEditStartTimesForm::ReloadData(int aStage)
{
    // The data is cleared first, so a failed load leaves an empty window rather than another
    // stage's data.
    ClearData();
    try {
        if (!CompetitionData)
            throw std::runtime_error("No competition is open.");
        fData.ReloadData(aStage, *CompetitionData);
    } catch (const std::exception& e) {
        // The exception text follows the translated message after a blank line, and the window
        // stays open with empty data.
        ShowErrorMessage(
            Tr(QStringLiteral("STR_ERROR_LOADING_DATA"), QStringLiteral("Error occured while loading data."))
            + QStringLiteral("\n\n") + QString::fromUtf8(e.what()));
    }
}

void TEditStartTimesForm::SetMinNumBoxValue()
{
    // The value is clamped to 1..MaxLanes, so a stage with no used box (0) still keeps one lane.
    const int minimum = std::clamp(fData.GetLastUsedBox(), 1, MaxLanes);
    // Raising the minimum can change the value and emit valueChanged. The flag stops that from
    // calling Refresh, which itself calls this method.
    fChangingSpins = true;
    NumBoxesSpin->setMinimum(minimum); // raises the count when it lies below
    fChangingSpins = false;
}

void TEditStartTimesForm::FillGrid()
{
    // The focused cell is remembered by its start time rather than its row, because rows shift
    // when lanes or items change.
    const QModelIndex focused = TimesOrganizationGridView->currentIndex();
    const int focusedTime = focused.isValid() && focused.row() < fGrid.RowCount()
        ? fGrid.Row(focused.row()).StartTimeInSeconds
        : 0;
    const int focusedColumn = focused.isValid() ? focused.column() : 0;
    // The model is detached while fGrid is refilled, so the view never reads a half-built grid.
    GridModel->SetGrid(nullptr, stdfAbsoluteHHMMSS, 0);
    fGrid.Fill(fData, LaneCount());
    GridModel->SetGrid(&fGrid, CurrentSettings()->OtherTimeFormat, ZeroTimeSeconds());
    // Lanes are columns 1..LaneCount; column 0 keeps its own width.
    for (int lane = 1; lane <= fGrid.LaneCount(); ++lane)
        TimesOrganizationGridView->setColumnWidth(lane, LaneColumnWidth);
    if (focused.isValid()) {
        // For example, a cell focused in row 7 whose time is now in row 9 moves to row 9. If the
        // time is gone, row 7 is kept, capped to the last row, and the column is capped to the
        // lane count. An empty grid gives row -1, which FocusCell ignores.
        const int row = fGrid.FindRow(focusedTime);
        FocusCell(row >= 0 ? row : std::min(focused.row(), fGrid.RowCount() - 1),
            std::min(focusedColumn, fGrid.LaneCount()));
    }
    if (AutoFitButton->isChecked())
        AutoFit();
}

void TEditStartTimesForm::AutoFit()
{
    TimesOrganizationGridView->resizeColumnsToContents();
    // Column 0 gets 10 pixels more than its fitted contents.
    TimesOrganizationGridView->setColumnWidth(0, TimesOrganizationGridView->columnWidth(0) + 10);
}

void TEditStartTimesForm::FocusCell(int aRow, int aLane)
{
    const QModelIndex index = GridModel->index(aRow, aLane);
    // Any row or lane outside the grid is ignored.
    if (!index.isValid())
        return;
    TimesOrganizationGridView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    TimesOrganizationGridView->scrollTo(index);
}

void TEditStartTimesForm::SetStatusBar()
{
    // Status updates are off until the first showing and while ChangeStage runs.
    if (!fStatusBarUpdates)
        return;
    const QModelIndex current = TimesOrganizationGridView->currentIndex();
    StatusPanel->setText(current.isValid() ? fGrid.StatusText(current.row(), current.column()) : QString());
}

QModelIndexList TEditStartTimesForm::TreeNodes() const
{
    QModelIndexList nodes;
    // Walks the tree depth-first with an explicit stack. Children are pushed in reverse so they
    // pop in order, which gives a pre-order list without the invalid root. For example, A with
    // children A1 and A2, then B, yields A, A1, A2, B.
    std::vector<QModelIndex> pending { QModelIndex() };
    while (!pending.empty()) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        for (int row = TreeModel->rowCount(parent) - 1; row >= 0; --row)
            pending.push_back(TreeModel->index(row, TStartItemsTreeModel::NameColumn, parent));
        if (parent.isValid())
            nodes.append(parent);
    }
    return nodes;
}

QModelIndex TEditStartTimesForm::FindTreeNode(const QString& aKey) const
{
    // An empty key matches nothing, not even a node whose key is empty.
    if (aKey.isEmpty())
        return {};
    // The first node with the key wins.
    for (const QModelIndex& node : TreeNodes())
        if (node.data(TStartItemsTreeModel::ItemKeyRole).toString() == aKey)
            return node;
    return {};
}

void TEditStartTimesForm::RememberExpands()
{
    // Starts afresh, so only nodes in the current tree are remembered. UpdateExpands alone, by
    // contrast, adds to what fExpands already holds.
    fExpands.Clear();
    UpdateExpands();
}

void TEditStartTimesForm::UpdateExpands()
{
    // Only nodes with children have an expanded state worth keeping.
    for (const QModelIndex& node : TreeNodes())
        if (TreeModel->hasChildren(node))
            fExpands.Remember(node.data(TStartItemsTreeModel::ItemKeyRole).toString(),
                CategoriesTreeList->isExpanded(node));
}

void TEditStartTimesForm::FillClassesTreeView(bool aRefocus)
{
    // A refill keeps what the organiser collapsed.
    UpdateExpands();
    // Takes the keys of the node at the top of the view and of the focused node, so both can be
    // found again once the nodes are replaced.
    const QString topKey = CategoriesTreeList->indexAt(QPoint(1, 1))
                               .siblingAtColumn(0)
                               .data(TStartItemsTreeModel::ItemKeyRole)
                               .toString();
    const QString focusedKey = CategoriesTreeList->currentIndex()
                                   .siblingAtColumn(0)
                                   .data(TStartItemsTreeModel::ItemKeyRole)
                                   .toString();
    // The current index is dropped before the model swaps its nodes.
    CategoriesTreeList->setCurrentIndex({});
    // The free function builds the nodes from fData, the toggles and the courses type.
    TreeModel->SetNodes(::FillClassesTreeView(fData, Toggles(), CoursesType()));
    // Expands everything, then collapses each node that fExpands does not report as expanded.
    CategoriesTreeList->expandAll();
    for (const QModelIndex& node : TreeNodes())
        if (!fExpands.IsExpanded(node.data(TStartItemsTreeModel::ItemKeyRole).toString()))
            CategoriesTreeList->collapse(node);
    // Without a refocus, the tree is left where it is, with no current node.
    if (!aRefocus)
        return;
    if (const QModelIndex top = FindTreeNode(topKey); top.isValid())
        CategoriesTreeList->scrollTo(top, QAbstractItemView::PositionAtTop);
    if (const QModelIndex focused = FindTreeNode(focusedKey); focused.isValid())
        CategoriesTreeList->setCurrentIndex(focused);
}

void TEditStartTimesForm::Refresh()
{
    const TWaitCursor wait;
    // Forgets the states of nodes no longer in the tree before reloading the same stage.
    RememberExpands();
    ReloadData(Stage());
    FillClassesTreeView(false);
    SetMinNumBoxValue();
    FillGrid();
    SetMinNumBoxValue();
}

void TEditStartTimesForm::ChangeStage(int aStage)
{
    const TWaitCursor wait;
    fChangingSpins = true;
    // The lane count is reset to 1 so that SetMinNumBoxValue sets it from the new stage alone. For
    // example, 6 lanes in stage 1 and a last used box of 3 in stage 2 give 3, not 6.
    NumBoxesSpin->setMinimum(1);
    NumBoxesSpin->setValue(1);
    fChangingSpins = false;
    const bool updates = fStatusBarUpdates;
    // Status updates pause during the switch, return to their earlier state, and are then shown
    // once for the new stage.
    fStatusBarUpdates = false;
    // UpdateExpands is used rather than RememberExpands, so states of nodes that are not in the
    // new tree are kept as well.
    UpdateExpands();
    ReloadData(aStage);
    SetMinNumBoxValue();
    FillClassesTreeView(false);
    FillGrid();
    fStatusBarUpdates = updates;
    SetStatusBar();
}

void TEditStartTimesForm::CopyStartTimesOrganization()
{
    {
        // The dialog is scoped so it is gone before the refresh. The current stage is preset as
        // its target.
        TCopyStartTimesOrganizationForm dialog(GetNumberOfStages(), this);
        dialog.ToStage = Stage();
        dialog.exec();
    }
    // Refreshes whatever the dialog's result was.
    Refresh();
}

void TEditStartTimesForm::GridDropped(const QString& aFormat, const QByteArray& aPayload, int aRow, int aLane)
{
    // This is a drag from the tree: the payload is the item's key in fData, and only start items
    // that MayDrag allows are placed.
    if (aFormat == QLatin1String(TStartTimesGridModel::ItemMimeType)) {
        const TOrganizationItem item = fData.FindItem(QString::fromUtf8(aPayload));
        if (item.IsStartItem() && MayDrag(fData, item))
            ProcessDragDrop(item, {}, aRow, aLane);
        return;
    }
    // Otherwise this is a drag from a grid cell with the payload "seconds:lane", e.g. "36000:2"
    // for the cell at 36000 s in lane 2. The row is found by time because rows may have shifted.
    const QList<QByteArray> parts = aPayload.split(':');
    if (parts.size() != 2)
        return;
    const int row = fGrid.FindRow(parts[0].toInt());
    const int lane = parts[1].toInt();
    // A lane that does not parse reads as 0, which the lane check rejects.
    if (row < 0 || lane < 1 || lane > fGrid.LaneCount())
        return;
    ProcessDragDrop({}, fGrid.Cell(row, lane).Items, aRow, aLane);
}

void TEditStartTimesForm::GridDoubleClicked(const QModelIndex& aIndex)
{
    // Only lane columns count; the time column and invalid indexes do nothing.
    if (!aIndex.isValid() || aIndex.column() < 1 || aIndex.column() > fGrid.LaneCount())
        return;
    const std::vector<TOrganizationItem> items = fGrid.Cell(aIndex.row(), aIndex.column()).Items;
    // An empty cell opens nothing; otherwise its items go to the details dialog as if dropped onto
    // their own cell.
    if (!items.empty())
        ProcessDragDrop({}, items, aIndex.row(), aIndex.column());
}

void TEditStartTimesForm::ProcessDragDrop(const TOrganizationItem& aItem,
    const std::vector<TOrganizationItem>& aDraggedCell, int aTargetRow, int aTargetLane)
{
    // With nothing dragged, there is nothing to do.
    if (aItem.IsNone() && aDraggedCell.empty())
        return;
    if (aTargetRow < 0 || aTargetRow >= fGrid.RowCount() || aTargetLane < 1
        || aTargetLane > fGrid.LaneCount())
        return;
    // The target time is read before the dialog, because the grid is rebuilt afterwards.
    const int targetTime = fGrid.Row(aTargetRow).StartTimeInSeconds;

    TStartTimeOrganizationDetailsForm dialog(this);
    // Two or more items from one cell go to the dialog as a list; a single item, from a cell or
    // the tree, goes as its Data.
    if (aDraggedCell.size() >= 2)
        dialog.StartTimeInfo = aDraggedCell;
    else
        dialog.Data = aDraggedCell.empty() ? aItem : aDraggedCell.front();
    dialog.Stage = Stage();
    dialog.BoxSpin->setMaximum(LaneCount());
    dialog.BoxSpin->setValue(aTargetLane);
    // Seconds times 100 give hundredths, e.g. 36000 s gives 3600000, formatted relative to the
    // stage's zero time.
    dialog.FirstStartTimeEdit->setText(FormatTimeHundredths(
        Variant(std::int64_t(targetTime) * 100), CurrentSettings()->InputTimeFormat, ZeroTimeSeconds()));
    // On cancel, the organisation and the views stay as they are.
    if (dialog.exec() != QDialog::Accepted)
        return;
    ::ProcessDragDrop(fData, dialog.SelectedItem(), dialog.Answers());

    // The views are rebuilt after the change, and the focus returns to the target time's row, or
    // to row 0 if that time is gone.
    SetMinNumBoxValue();
    FillGrid();
    FillClassesTreeView(true);
    const int row = fGrid.FindRow(targetTime);
    FocusCell(row >= 0 ? row : 0, std::min(aTargetLane, fGrid.LaneCount()));
}

void TEditStartTimesForm::FixUserInterface()
{
    // With at most one stage, the stage spin and the copy command are hidden.
    const bool oneStage = GetNumberOfStages() <= 1;
    StageLabelAction->setVisible(!oneStage);
    StagesSpinAction->setVisible(!oneStage);
    CopyStartTimesOrganizationButton->setVisible(!oneStage);
    ShowClassesButton->setVisible(CoursesType() != 1);
}

void TEditStartTimesForm::showEvent(QShowEvent* aEvent)
{
    TMyForm::showEvent(aEvent);
    // This runs on every showing; the geometry restore, the UI fix and enabling status updates
    // happen only once.
    if (fShown)
        return;
    fShown = true;
    fProperties->RestoreGeometry(*Frame());
    FixUserInterface();
    fStatusBarUpdates = true;
    SetStatusBar();
}

void TEditStartTimesForm::closeEvent(QCloseEvent* aEvent)
{
    // Geometry, splitter and tree header are stored on every close, matching what the constructor
    // and the first showing restore.
    fProperties->StoreGeometry(*Frame());
    fProperties->StoreSplitter(*Splitter);
    fProperties->StoreHeader(*CategoriesTreeList->header(), QStringLiteral("TreeHeader"));
    TMyForm::closeEvent(aEvent);
}
