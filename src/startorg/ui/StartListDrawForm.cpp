/*
 * Implements the start-list draw window: the constructor builds the toolbar, the item tree and the
 * start-times grid, then loads the stage's cache, fills the tree and shows the rows of the focused
 * item. Data flows from fCache into fItems (one entry per tree node), from the selected item into
 * fManager, and from fManager into fGridRows, which the grid and its delegate read. Every action
 * that stores something (drawing, editing, block settings, a drop) ends by calling RefreshGrid,
 * which empties the grid rows before the manager's data. Drag and drop on the grid is handled
 * entirely by the event filter on its viewport, and the tree's focus is restored across rebuilds
 * by item identity in FillTree and by position in Refresh.
 */
#include "startorg/ui/StartListDrawForm.h"

#include "core/base/Globals.h"
#include "core/base/Translations.h"
#include "core/db/CompetitionData.h"
#include "core/db/FirebirdDBHelper.h"
#include "shell/Languages.h"
#include "shell/ui/DataGrid.h"
#include "shell/ui/MainWindowServices.h"
#include "startorg/StartListDraw.h"
#include "startorg/StartOrganizationData.h"
#include "startorg/ui/BlockSettings.h"
#include "startorg/ui/StartOrgWindows.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDrag>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Every caption of this window is looked up under this one scope, so a control name only has to be
// unique within the window.
const char* const Scope = "TStartListDrawForm";

// Looks up a translated caption by control and property, falling back to the English text given.
QString Text(const char* aControl, const char* aProperty, const char* aEnglish)
{
    return FormText(Scope, aControl, aProperty, aEnglish);
}

// A small picture of an item's kind: a class, a course or a first control.
QIcon KindIcon(TStartItemKind aKind)
{
    // Each call paints a fresh 16 by 16 transparent pixmap, and FillTree calls it once per node; a
    // kind outside the three cases below leaves the picture fully transparent.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    switch (aKind) {
    case TStartItemKind::Category: // people of one class
        painter.setBrush(QColor(25, 118, 210));
        painter.drawEllipse(QRectF(4, 1, 8, 8));
        painter.drawRoundedRect(QRectF(2, 9, 12, 6), 3, 3);
        break;
    case TStartItemKind::Course: // a course's line of controls
        painter.setPen(QPen(QColor(194, 24, 91), 2));
        painter.drawLine(QPointF(3, 13), QPointF(8, 4));
        painter.drawLine(QPointF(8, 4), QPointF(13, 12));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(194, 24, 91));
        painter.drawEllipse(QRectF(1, 11, 4, 4));
        painter.drawEllipse(QRectF(11, 10, 4, 4));
        break;
    case TStartItemKind::FirstControl: // a control flag, white over orange
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(2, 2, 12, 12));
        painter.setBrush(QColor(239, 108, 0));
        painter.drawPolygon(QPolygonF({ QPointF(14, 2), QPointF(14, 14), QPointF(2, 14) }));
        painter.setPen(QPen(QColor(120, 120, 120), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(2, 2, 12, 12));
        break;
    }
    return QIcon(pixmap);
}

// Used by FillTree to find the previously focused item again after the items are re-read; for
// example a class with ID 7 matches the new class with ID 7 even if its name changed, while a
// first control must match by its code.
bool SameItem(const TStartItem& aItem, TStartItemKind aKind, int aID, const QString& aName)
{
    if (aItem.Kind != aKind)
        return false;
    // A first control is known by its code: an unsaved one has no ID yet.
    return aKind == TStartItemKind::FirstControl ? aItem.Name == aName : aItem.ID == aID;
}

} // namespace

TStartListDrawForm::TStartListDrawForm(TMainWindowServices& aServices, QWidget* aParent)
    : TMyForm(aParent)
    , fServices(aServices)
{
    // Throwing here happens before any widget is made, so Create passes the failure to its caller
    // and no window appears.
    if (!CompetitionData)
        throw std::runtime_error("no competition is open");
    setObjectName(QStringLiteral("StartListDrawForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 560);

    auto* toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    RefreshButton = toolBar->addAction(
        style()->standardIcon(QStyle::SP_BrowserReload), QString(), this, &TStartListDrawForm::Refresh);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    toolBar->addSeparator();
    StageLabel = new QLabel(toolBar);
    StageLabel->setObjectName(QStringLiteral("StageLabel"));
    // A widget added to a toolbar is shown or hidden through the action the toolbar returns, so
    // these actions are kept for FixUserInterface to hide the stage controls.
    fStageLabelItem = toolBar->addWidget(StageLabel);
    StagesSpin = new QSpinBox(toolBar);
    StagesSpin->setObjectName(QStringLiteral("StagesSpin"));
    // Only the arrows change the stage: a half-typed number would show another stage's items.
    StagesSpin->findChild<QLineEdit*>()->setReadOnly(true);
    // A NumberOfStages of 0 still gives a range of 1 to 1, and the main window's stage is clamped
    // into that range, so with 3 stages a selected stage of 5 opens stage 3.
    const int stages = std::clamp(CompetitionData->NumberOfStages, 1, MaxStages);
    StagesSpin->setRange(1, stages);
    // The value is set before the valueChanged connection further down, so this does not trigger a
    // tree fill before the cache is loaded.
    StagesSpin->setValue(std::clamp(aServices.SelectedStage(), 1, stages));
    fStageSpinItem = toolBar->addWidget(StagesSpin);
    toolBar->addSeparator();
    AddNewCompetitorButton = toolBar->addAction(
        style()->standardIcon(QStyle::SP_FileIcon), QString(), this, &TStartListDrawForm::AddNewCompetitor);
    AddNewCompetitorButton->setObjectName(QStringLiteral("AddNewCompetitorButton"));

    DrawStartTimesButton = new QToolButton(toolBar);
    DrawStartTimesButton->setObjectName(QStringLiteral("DrawStartTimesButton"));
    DrawStartTimesButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    DrawStartTimesButton->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    // With this popup mode a click on the button's main part draws the selected item, and its
    // arrow opens the menu that also offers drawing all items.
    DrawStartTimesButton->setPopupMode(QToolButton::MenuButtonPopup);
    auto* drawMenu = new QMenu(DrawStartTimesButton);
    DrawSelectedButton = drawMenu->addAction(QString(), this, &TStartListDrawForm::DrawSelectedItem);
    DrawSelectedButton->setObjectName(QStringLiteral("dxBarButton1"));
    DrawAllButton = drawMenu->addAction(QString(), this, &TStartListDrawForm::DrawAllItems);
    DrawAllButton->setObjectName(QStringLiteral("DrawAllButton"));
    DrawStartTimesButton->setMenu(drawMenu);
    connect(DrawStartTimesButton, &QToolButton::clicked, this, &TStartListDrawForm::DrawSelectedItem);
    toolBar->addWidget(DrawStartTimesButton);

    SetStartTimeBlocksButton = toolBar->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView),
        QString(), this, &TStartListDrawForm::OpenBlockSettings);
    SetStartTimeBlocksButton->setObjectName(QStringLiteral("SetStartTimeBlocksButton"));
    toolBar->addSeparator();
    ExitButton = toolBar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QString(), this,
        [this] { CloseWindow(); });
    ExitButton->setObjectName(QStringLiteral("ExitButton"));

    auto* treePanel = new QWidget(this);
    ShowClassNamesForCourseButton = new QToolButton(treePanel);
    ShowClassNamesForCourseButton->setObjectName(QStringLiteral("ShowClassNamesForCourseButton"));
    ShowClassNamesForCourseButton->setCheckable(true);
    // Checked at the start, so course captions include their class names when the window opens;
    // each toggle rebuilds the tree because FillTree reads this state for every caption.
    ShowClassNamesForCourseButton->setChecked(true);
    ShowClassNamesForCourseButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(ShowClassNamesForCourseButton, &QToolButton::toggled, this, [this] { FillItemsTreeList(); });
    CategoriesTreeList = new QTreeWidget(treePanel);
    CategoriesTreeList->setObjectName(QStringLiteral("CategoriesTreeList"));
    CategoriesTreeList->setColumnCount(1);
    // FillTree and Refresh block the tree's signals while they change the focus, so this only
    // fires for focus changes made by the user or by SelectItem.
    connect(CategoriesTreeList, &QTreeWidget::currentItemChanged, this, [this] { RefreshGrid(); });
    // A click on the node already focused reads its rows again (another node's rows are read as
    // the focus moves).
    CategoriesTreeList->viewport()->installEventFilter(this);
    // fNodeBeforePress is recorded by eventFilter when the mouse goes down; if the clicked node is
    // the same one, currentItemChanged never fired, so the rows are re-read here instead.
    connect(CategoriesTreeList, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* aNode) {
        if (aNode == fNodeBeforePress)
            RefreshGrid();
    });
    auto* treeLayout = new QVBoxLayout(treePanel);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->addWidget(ShowClassNamesForCourseButton, 0, Qt::AlignLeft);
    treeLayout->addWidget(CategoriesTreeList);

    GridView2 = new TDataGrid(this);
    GridView2->setObjectName(QStringLiteral("GridView2"));
    GridView2->ApplyLayout(TStartTimesGridRows::Layout());
    GridView2->SetSortingAllowed(false);
    GridView2->SetFilterRowVisible(false);
    GridView2->SetGroupByBoxVisible(false);
    GridView2->SetColumnMovingAllowed(false);
    GridView2->SetEditable(false);
    // The start time stays in sight when the other columns are scrolled sideways.
    GridView2->SetFixedColumn(StartTimesColumn::StartTime);
    // The delegate is handed fGridRows, the same row store the window fills and clears.
    GridView2->View()->setItemDelegate(new TStartTimesGridDelegate(fGridRows, GridView2->View()));
    // Drops are accepted on the viewport, and every mouse and drag event there is routed through
    // eventFilter into ViewportEvent.
    GridView2->View()->viewport()->setAcceptDrops(true);
    GridView2->View()->viewport()->installEventFilter(this);
    connect(GridView2, &TDataGrid::DataCellDoubleClicked, this, [this](int aRow, int) { EditRow(aRow); });

    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->addWidget(treePanel);
    Splitter->addWidget(GridView2);
    // Only the grid takes extra width when the window grows; the initial sizes add up to the
    // window's 900 pixel width.
    Splitter->setStretchFactor(1, 1);
    Splitter->setSizes({ 220, 680 });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolBar);
    layout->addWidget(Splitter, 1);

    // Captions are set before the first fill because FillTree builds the top node captions with
    // Text.
    ReadTexts();
    if (MainLanguageDispatcher)
        connect(MainLanguageDispatcher, &TLanguageDispatcher::LanguageChanged, this, [this] {
            ReadTexts();
            FixUserInterface();
            FillItemsTreeList();
        });
    connect(StagesSpin, &QSpinBox::valueChanged, this, [this] { FillItemsTreeList(); });

    // A database error in loading the cache propagates out of the constructor; the tree is filled
    // only afterwards, from the loaded cache.
    LoadCachedData();
    FillItemsTreeList();
    FixUserInterface();
}

// The body runs while GridView2, a child widget, still exists, because children are deleted later
// by the QWidget destructor.
TStartListDrawForm::~TStartListDrawForm()
{
    // The grid's rows point into the manager's.
    fGridRows.Clear(*GridView2);
}

// The window deletes itself on close (WA_DeleteOnClose), so the caller does not own the result
// past that point.
QWidget* TStartListDrawForm::Create(TMainWindowServices& aServices)
{
    return new TStartListDrawForm(aServices);
}

void TStartListDrawForm::ReadTexts()
{
    setWindowTitle(Text("StartListDrawForm", "Caption", "Draw start list"));
    RefreshButton->setText(Text("RefreshButton", "Caption", "Refresh"));
    StageLabel->setText(Text("StageLabel", "Caption", "Stage:"));
    AddNewCompetitorButton->setText(Text("AddNewCompetitorButton", "Caption", "Add new competitor"));
    DrawStartTimesButton->setText(Text("DrawStartTimesButton", "Caption", "Draw"));
    DrawStartTimesButton->setToolTip(Text("DrawStartTimesButton", "Hint", "Draw start times"));
    DrawSelectedButton->setText(
        Text("dxBarButton1", "Caption", "Draw times for selected class/course/first control"));
    DrawAllButton->setText(Text("DrawAllButton", "Caption", "Draw all for this stage"));
    SetStartTimeBlocksButton->setText(Text("SetStartTimeBlocksButton", "Caption", "Start blocks settings"));
    ExitButton->setText(Text("ExitButton", "Caption", "Close"));
    ShowClassNamesForCourseButton->setText(
        Text("ShowClassNamesForCourseButton", "Caption", "Show class names for courses"));
    CategoriesTreeList->setHeaderLabels(
        { Text("StartTimeOrganizationColumn", "Caption", "Start times organization") });
    // The captions anew, keeping the widths the organiser gave the columns.
    const std::vector<int> widths = GridView2->ColumnWidths();
    TGridLayout layout = TStartTimesGridRows::Layout();
    // The loop stops at the shorter of the two lists, so columns without a stored width keep the
    // width from the default layout.
    for (std::size_t c = 0; c < layout.Columns.size() && c < widths.size(); ++c)
        layout.Columns[c].Width = widths[c];
    GridView2->ApplyLayout(layout);
}

// Does nothing without an open competition; the stage controls appear only with more than one
// stage, and the blocks button and column only when Set_UsingBlocks equals 1.
void TStartListDrawForm::FixUserInterface()
{
    if (!CompetitionData)
        return;
    const bool severalStages = CompetitionData->NumberOfStages > 1;
    fStageLabelItem->setVisible(severalStages);
    fStageSpinItem->setVisible(severalStages);
    const bool usingBlocks = CompetitionData->Set_UsingBlocks == Variant(1);
    SetStartTimeBlocksButton->setVisible(usingBlocks);
    GridView2->SetColumnVisible(StartTimesColumn::Block, usingBlocks);
    // The start-type column is hidden when the setting is missing or not a boolean.
    GridView2->SetColumnVisible(
        StartTimesColumn::StartType, VarToBooleanOrDefault(CompetitionData->Set_UsingStartTimeTypes, false));
}

// Always within 1 and the clamped stage count, since the spin box's range and read-only editor
// allow nothing else.
int TStartListDrawForm::Stage() const
{
    return StagesSpin->value();
}

// Without an open competition an empty context is returned rather than reading stage data.
TStartTimesStageContext TStartListDrawForm::Context() const
{
    return CompetitionData ? StageContextOf(*CompetitionData, Stage()) : TStartTimesStageContext {};
}

void TStartListDrawForm::LoadCachedData()
{
    // Loads for the stage the spin box shows now, so a stage change must go through here before
    // FillTree to show that stage's items.
    fCache.LoadCachedData(Stage(), *CompetitionData);
}

void TStartListDrawForm::FillItemsTreeList()
{
    // FillTree blocks the tree's signals, so the rows are refreshed explicitly here.
    FillTree();
    RefreshGrid();
}

void TStartListDrawForm::FillTree()
{
    // The item focused now, found again by its kind and identity.
    std::optional<TStartItemKind> kind;
    int id = 0;
    QString name;
    // The remembered identity must be read before fItems is replaced below, because SelectedItem
    // points into it.
    if (const TStartItem* item = SelectedItem()) {
        kind = item->Kind;
        id = item->ID;
        name = item->Name;
    }
    const bool showClassNames = ShowClassNamesForCourseButton->isChecked();
    {
        // Without the blocker, clearing and refocusing would call RefreshGrid through
        // currentItemChanged while fItems and the nodes are half rebuilt.
        const QSignalBlocker blocker(CategoriesTreeList);
        CategoriesTreeList->clear();
        // Node data are indexes into this vector, so they stay valid only until the next fill
        // replaces it.
        fItems = fCache.Items(Stage());
        // Each item's kind, as an integer, picks one of these three top nodes, so the kinds'
        // values must run 0, 1, 2 in the order Classes, Courses, First controls.
        QTreeWidgetItem* tops[] = { new QTreeWidgetItem({ Text("ClassesNode", "Caption", "Classes") }),
            new QTreeWidgetItem({ Text("CoursesNode", "Caption", "Courses") }),
            new QTreeWidgetItem({ Text("FirstControlsNode", "Caption", "First controls") }) };
        QTreeWidgetItem* focus = nullptr;
        QTreeWidgetItem* first = nullptr;
        for (std::size_t at = 0; at < fItems.size(); ++at) {
            const TStartItem& item = fItems[at];
            auto* node
                = new QTreeWidgetItem(tops[int(item.Kind)], { fCache.ItemCaption(item, showClassNames) });
            node->setIcon(0, KindIcon(item.Kind));
            node->setData(0, ItemRole, int(at));
            if (!first)
                first = node;
            // Only the first matching item is taken, so a duplicate identity focuses the earlier
            // node.
            if (kind && !focus && SameItem(item, *kind, id, name))
                focus = node;
        }
        // A top node with no children is never added to the tree, so the tree does not own it and
        // it has to be deleted here.
        for (QTreeWidgetItem* top : tops) {
            if (top->childCount() > 0)
                CategoriesTreeList->addTopLevelItem(top);
            else
                delete top;
        }
        CategoriesTreeList->expandAll();
        // The item focused before, found again; when it is gone no node is focused and no rows
        // are shown. With none focused before (the window's opening, a stage without items), the
        // first item.
        CategoriesTreeList->setCurrentItem(kind ? focus : first);
    }
}

// Top nodes come first in each group and are included, so a tree with two classes and one course
// gives five nodes: Classes, class, class, Courses, course.
std::vector<QTreeWidgetItem*> TStartListDrawForm::ItemNodes() const
{
    std::vector<QTreeWidgetItem*> nodes;
    for (int t = 0; t < CategoriesTreeList->topLevelItemCount(); ++t) {
        QTreeWidgetItem* top = CategoriesTreeList->topLevelItem(t);
        nodes.push_back(top);
        for (int c = 0; c < top->childCount(); ++c)
            nodes.push_back(top->child(c));
    }
    return nodes;
}

const TStartItem* TStartListDrawForm::SelectedItem() const
{
    const QTreeWidgetItem* node = CategoriesTreeList->currentItem();
    if (!node)
        return nullptr;
    const QVariant at = node->data(0, ItemRole);
    // Top nodes carry no ItemRole data and give null here, as does an index outside the current
    // fItems.
    if (!at.isValid() || at.toInt() < 0 || at.toInt() >= int(fItems.size()))
        return nullptr;
    return &fItems[std::size_t(at.toInt())];
}

// Matches by kind and name only, taking the first match in tree order; the focus change is not
// blocked, so the grid refreshes through currentItemChanged.
bool TStartListDrawForm::SelectItem(TStartItemKind aKind, const QString& aName)
{
    for (QTreeWidgetItem* node : ItemNodes()) {
        const QVariant at = node->data(0, ItemRole);
        if (!at.isValid())
            continue;
        const TStartItem& item = fItems[std::size_t(at.toInt())];
        if (item.Kind == aKind && item.Name == aName) {
            CategoriesTreeList->setCurrentItem(node);
            return true;
        }
    }
    return false;
}

void TStartListDrawForm::RefreshGrid()
{
    // The grid rows are emptied before the manager's data, the same order the destructor relies
    // on.
    fGridRows.Clear(*GridView2);
    fManager.ClearData();
    const TStartItem* item = SelectedItem();
    // A focused top node, or no node at all, leaves the grid empty.
    if (!item || !CompetitionData)
        return;
    const TStartTimesStageContext context = Context();
    // On failure the manager is cleared again, so the grid stays empty rather than showing partial
    // data.
    try {
        fManager.FillManagerWithData(*item, context, fCache.ClubIndex());
    } catch (const std::exception& e) {
        ShowFailure(QStringLiteral("TStartListDrawForm.RefreshGrid"), e);
        fManager.ClearData();
        return;
    }
    fGridRows.Fill(*GridView2, fManager.ListOfData(), context, CurrentSettings()->OtherTimeFormat);
}

void TStartListDrawForm::Refresh()
{
    // Unlike FillTree, Refresh restores the focus by position: if the third of five nodes was
    // focused, the third node afterwards is focused, whatever item it now holds.
    const std::vector<QTreeWidgetItem*> before = ItemNodes();
    const auto focused = std::find(before.begin(), before.end(), CategoriesTreeList->currentItem());
    const int position = focused == before.end() ? -1 : int(focused - before.begin());
    // A load failure is reported but the tree is still rebuilt from the cache as it stands.
    try {
        LoadCachedData();
    } catch (const std::exception& e) {
        ShowFailure(QStringLiteral("TStartListDrawForm.Refresh"), e);
    }
    // FillTree sets its own focus with signals blocked; that focus is replaced by the positional
    // one below.
    FillTree();
    // The node at the same place as before, else none and no rows.
    const std::vector<QTreeWidgetItem*> after = ItemNodes();
    QTreeWidgetItem* node
        = position >= 0 && position < int(after.size()) ? after[std::size_t(position)] : nullptr;
    {
        // Blocked so the grid is filled once, by the explicit call after this block.
        const QSignalBlocker blocker(CategoriesTreeList);
        CategoriesTreeList->setCurrentItem(node);
    }
    RefreshGrid();
}

const TStartTimeInfo* TStartListDrawForm::GetSelectedStartTimeInfo(bool aCheckCursorPosition) const
{
    if (aCheckCursorPosition) {
        // The global cursor position is mapped into the viewport's coordinates, where hit tests
        // are made.
        const QPoint position = GridView2->View()->viewport()->mapFromGlobal(QCursor::pos());
        if (GridView2->HitTest(position).Kind != TGridHit::TKind::DataCell)
            return nullptr;
    }
    return fGridRows.RowAt(GridView2->FocusedRow());
}

bool TStartListDrawForm::FocusRecordWithID(int aCompetitorID)
{
    const int row = fGridRows.RowOfCompetitor(aCompetitorID);
    // A competitor without a shown row gives -1 and false, without touching the grid's focus.
    return row >= 0 && GridView2->FocusRow(row);
}

void TStartListDrawForm::DrawSelectedItem()
{
    const TStartItem* item = SelectedItem();
    if (!item || !CompetitionData)
        return;
    try {
        // The wait cursor lives inside the try block, so it is restored before any failure message
        // appears.
        const TWaitCursor wait;
        // Each draw uses the window's one random source, so a test that seeds it gets repeatable
        // draws.
        TStartListDraw draw(*CompetitionData, fCache.Clubs(), fRandom);
        draw.SetTimes(*item);
    } catch (const std::exception& e) {
        ShowFailure(QStringLiteral("TStartListDrawForm.DrawSelectedItem"), e);
    }
    // The grid is re-read even after a failure, so it shows whatever was stored.
    RefreshGrid();
}

void TStartListDrawForm::DrawAllItems()
{
    if (!CompetitionData)
        return;
    try {
        const TWaitCursor wait;
        TStartListDraw draw(*CompetitionData, fCache.Clubs(), fRandom);
        // Draws every item of the current tree, in fItems order, which is also the tree's order.
        draw.DrawAll(fItems);
    } catch (const std::exception& e) {
        ShowFailure(QStringLiteral("TStartListDrawForm.DrawAllItems"), e);
    }
    RefreshGrid();
}

void TStartListDrawForm::AddNewCompetitor()
{
    TCompetitorDialogRequest request;
    request.OpenType = 0;
    // Only with a focused grid row are the stage and that row's start time offered to the new
    // competitor.
    if (const TStartTimeInfo* row = GetSelectedStartTimeInfo()) {
        request.SelectStageStartTime = Stage();
        request.StartTimeToSet = row->StartTimeInMiliSeconds;
    }
    const std::optional<int> added = fServices.RunNewCompetitorForm(request);
    // No ID back means the dialog added nothing, and the grid is left as it is.
    if (!added)
        return;
    RefreshGrid();
    FocusRecordWithID(*added);
}

void TStartListDrawForm::EditRow(int aRow)
{
    const TStartTimeInfo* row = fGridRows.RowAt(aRow);
    if (!row)
        return;
    GridView2->FocusRow(aRow);
    // EditRow has just focused this row, so AddNewCompetitor offers the free slot's start time.
    if (row->IsFreeSlot()) {
        AddNewCompetitor();
        return;
    }
    // The ID is copied because RefreshGrid clears the data the row pointer refers to.
    const int competitorID = row->CompetitorID;
    TCompetitorDialogRequest request;
    request.OpenType = 1;
    request.RecordID = competitorID;
    request.SelectStageStartTime = Stage();
    // The dialog's result is not checked: the grid is re-read and the competitor refocused whether
    // or not anything changed.
    fServices.RunNewCompetitorForm(request);
    RefreshGrid();
    FocusRecordWithID(competitorID);
}

void TStartListDrawForm::OpenBlockSettings()
{
    if (!CompetitionData)
        return;
    {
        // The dialog lives in its own scope, so it is destroyed before the competition data are
        // reloaded.
        TBlockSettingsForm form(*CompetitionData, this);
        form.exec();
    }
    try {
        TCompetitionData::ReloadCompetitionData();
    } catch (const std::exception& e) {
        ShowFailure(QStringLiteral("TStartListDrawForm.OpenBlockSettings"), e);
    }
    RefreshGrid();
}

bool TStartListDrawForm::CanDropCompetitorOnRow(int aCompetitorID, int aRow) const
{
    // The dragged competitor is found by ID among the manager's data, the target by its grid row;
    // either missing refuses the drop.
    const TStartTimeInfo* dragged = fManager.FindStartTimeInfoWithCompetitorID(aCompetitorID);
    const TStartTimeInfo* target = fGridRows.RowAt(aRow);
    return dragged && target && CanDropStartTimeInfo(*dragged, *target);
}

bool TStartListDrawForm::DropCompetitorOnRow(int aCompetitorID, int aRow)
{
    // Checked again here because the queued call from the drop runs later, when the rows may have
    // changed.
    if (!CanDropCompetitorOnRow(aCompetitorID, aRow))
        return false;
    const TStartTimeInfo* dragged = fManager.FindStartTimeInfoWithCompetitorID(aCompetitorID);
    // The dragged pointer is used before RefreshGrid, which clears the data it points into; a
    // failed swap leaves the rows as they are.
    if (!SwapStartTimes(Stage(), *dragged, *fGridRows.RowAt(aRow)))
        return false;
    RefreshGrid();
    FocusRecordWithID(aCompetitorID);
    return true;
}

int TStartListDrawForm::DropRowAt(const QPoint& aViewportPos) const
{
    const TGridHit hit = GridView2->HitTest(aViewportPos);
    // Headers, empty space and other non-data hits give -1.
    return hit.Kind == TGridHit::TKind::DataCell ? hit.Row : -1;
}

std::optional<int> TStartListDrawForm::DraggedCompetitor(const QEvent* aEvent)
{
    // Only called for drag-enter, drag-move and drop events, all of which are QDropEvents, so the
    // cast holds.
    const QMimeData* data = static_cast<const QDropEvent*>(aEvent)->mimeData();
    if (!data || !data->hasFormat(QString::fromLatin1(RowMimeType)))
        return std::nullopt;
    bool ok = false;
    // The payload is the competitor ID as decimal text; anything that does not parse as a number
    // gives no competitor.
    const int id = data->data(QString::fromLatin1(RowMimeType)).toInt(&ok);
    return ok ? std::optional<int>(id) : std::nullopt;
}

bool TStartListDrawForm::ViewportEvent(QEvent* aEvent)
{
    switch (aEvent->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(aEvent);
        // Reset on every press, so a drag only starts from a press on a draggable row.
        fDragCompetitorID = -1;
        if (mouse->button() != Qt::LeftButton)
            return false;
        const TGridHit hit = GridView2->HitTest(mouse->position().toPoint());
        const TStartTimeInfo* row
            = hit.Kind == TGridHit::TKind::DataCell ? fGridRows.RowAt(hit.Row) : nullptr;
        if (row && CanDragStartTimeInfo(*row)) {
            fDragCompetitorID = row->CompetitorID;
            fDragStart = mouse->position().toPoint();
        }
        // Not consumed, so the grid still focuses the pressed row.
        return false;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(aEvent);
        if (fDragCompetitorID < 0 || !(mouse->buttons() & Qt::LeftButton))
            return false;
        // Small moves are consumed so the grid view does not act on them while a drag may still
        // start.
        if ((mouse->position().toPoint() - fDragStart).manhattanLength() < QApplication::startDragDistance())
            return true;
        const int competitorID = fDragCompetitorID;
        // Cleared before exec, which blocks until the drag ends, so no second drag starts from the
        // same press.
        fDragCompetitorID = -1;
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(RowMimeType), QByteArray::number(competitorID));
        // The drag takes ownership of the mime data; the payload is read back by
        // DraggedCompetitor.
        auto* drag = new QDrag(GridView2->View()->viewport());
        drag->setMimeData(data);
        drag->exec(Qt::MoveAction);
        return true;
    }
    case QEvent::MouseButtonRelease:
        fDragCompetitorID = -1;
        return false;
    case QEvent::DragEnter: {
        auto* drag = static_cast<QDragEnterEvent*>(aEvent);
        // Entering is allowed for any of our rows; the row under the mouse decides each move.
        if (DraggedCompetitor(aEvent))
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::DragMove: {
        // Each move is judged again against the row under the mouse; an ignored move shows the
        // refusal cursor.
        auto* drag = static_cast<QDragMoveEvent*>(aEvent);
        const std::optional<int> competitorID = DraggedCompetitor(aEvent);
        if (competitorID && CanDropCompetitorOnRow(*competitorID, DropRowAt(drag->position().toPoint()))) {
            drag->setDropAction(Qt::MoveAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::DragLeave:
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(aEvent);
        const std::optional<int> competitorID = DraggedCompetitor(aEvent);
        const int row = DropRowAt(drop->position().toPoint());
        // The drop is checked again at its final position before it is accepted.
        if (!competitorID || !CanDropCompetitorOnRow(*competitorID, row)) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::MoveAction);
        drop->accept();
        // After the drag has ended: a refusal shows a message, and the rows are read anew.
        QMetaObject::invokeMethod(
            this, [this, id = *competitorID, row] { DropCompetitorOnRow(id, row); }, Qt::QueuedConnection);
        return true;
    }
    default:
        return false;
    }
}

bool TStartListDrawForm::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // The press is seen here before the tree changes its focus, which the itemClicked handler
    // depends on; the event is not consumed.
    if (aWatched == CategoriesTreeList->viewport() && aEvent->type() == QEvent::MouseButtonPress)
        fNodeBeforePress = CategoriesTreeList->currentItem();
    // Every event on the grid's viewport goes to ViewportEvent, whose return value decides whether
    // the grid sees it.
    if (GridView2 && aWatched == GridView2->View()->viewport())
        return ViewportEvent(aEvent);
    return TMyForm::eventFilter(aWatched, aEvent);
}

void TStartListDrawForm::showEvent(QShowEvent* aEvent)
{
    TMyForm::showEvent(aEvent);
    // Visibility is fixed on every show; the stored window state is restored only on the first
    // show.
    FixUserInterface();
    if (!fPropertiesRestored) {
        fPropertiesRestored = true;
        RestoreProperties();
    }
}

void TStartListDrawForm::closeEvent(QCloseEvent* aEvent)
{
    // Stored before the base close handling, since with WA_DeleteOnClose the window is deleted
    // after closing.
    StoreProperties();
    TMyForm::closeEvent(aEvent);
}

void TStartListDrawForm::RestoreProperties()
{
    // Window, splitter and grid state are read and written under the one PropertiesName key.
    RestoreWindowState(PropertiesName, *this, *Splitter, *GridView2);
}

void TStartListDrawForm::StoreProperties()
{
    StoreWindowState(PropertiesName, *this, *Splitter, *GridView2);
}
