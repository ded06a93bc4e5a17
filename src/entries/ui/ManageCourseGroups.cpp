/*
 * Sorts one stage's courses into course groups. The left tree lists the ungrouped courses; the
 * right tree lists the groups with their courses as children. Every change (arrow buttons, drag
 * and drop, the group dialog, delete) is first written to the database. RefreshData then reloads
 * the stage and rebuilds both trees, so tree items are never changed in place. fExpanded keeps
 * each group's expanded state across rebuilds, and fFilling keeps the rebuild itself from
 * overwriting it. The drop handlers put off their work with a zero-time timer, so the rebuild
 * happens after the drag has ended.
 */
#include "entries/ui/ManageCourseGroups.h"

#include "core/base/Translations.h"
#include "core/db/CompetitorStatements.h"
#include "entries/ui/NewCourseGroup.h"
#include "entries/ui/StageSpinBox.h"
#include "shell/ui/FormProperties.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

const QString Scope = QStringLiteral("TManageCourseGroupsForm");

// Caption and Hint look up "<name>.Caption" and "<name>.Hint" in this window's scope, with the
// English text given.
QString Caption(const char* aName, const char* aEnglish)
{
    return TrIn(Scope, QString::fromLatin1(aName) + QStringLiteral(".Caption"), QString::fromUtf8(aEnglish));
}

QString Hint(const char* aName, const char* aEnglish)
{
    return TrIn(Scope, QString::fromLatin1(aName) + QStringLiteral(".Hint"), QString::fromUtf8(aEnglish));
}

// The ID and the group flag are stored in column 0 under the form's own roles by FillCourses and
// FillGroups.
int ItemID(const QTreeWidgetItem* aItem)
{
    return aItem->data(0, TManageCourseGroupsForm::IDRole).toInt();
}

bool IsGroup(const QTreeWidgetItem* aItem)
{
    return aItem->data(0, TManageCourseGroupsForm::IsGroupRole).toBool();
}

// The group node of a node: itself, or the group a course node belongs to.
QTreeWidgetItem* GroupNode(QTreeWidgetItem* aItem)
{
    if (!aItem)
        return nullptr;
    // In the groups tree, top-level items are groups and their children are courses. A course row
    // of the courses tree is top-level, so it yields nullptr, and callers treat that as "no
    // group".
    return IsGroup(aItem) ? aItem : aItem->parent();
}

// A tree that drags its items as the IDs of one kind and takes drops of the other kind. With
// aOnNode a drop needs a node under the mouse, which is highlighted while the drag is over it.
class TDragTree : public QTreeWidget
{
public:
    using TDropped = std::function<void(const QByteArray& aData, QTreeWidgetItem* aNode)>;

    // aOffered is the MIME type of this tree's own drags and aAccepted that of the drops it takes.
    // The two trees are built with these swapped, so each takes only drags from the other. The
    // drop indicator is off because Highlight marks the target instead.
    TDragTree(QString aOffered, QString aAccepted, bool aOnNode, QWidget* aParent)
        : QTreeWidget(aParent)
        , fOffered(std::move(aOffered))
        , fAccepted(std::move(aAccepted))
        , fOnNode(aOnNode)
    {
        setDragEnabled(true);
        setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        setDropIndicatorShown(false);
    }

    TDropped Dropped;

protected:
    QStringList mimeTypes() const override { return { fOffered }; }

    // A drag carries the IDs of the dragged rows as a Latin-1 text list made by FormatIDList; the
    // receiving tree reads it back with ParseIDList.
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& aItems) const override
    {
        QList<int> ids;
        for (const QTreeWidgetItem* item : aItems)
            ids.append(ItemID(item));
        auto* data = new QMimeData;
        data->setData(fOffered, FormatIDList(ids).toLatin1());
        return data;
    }

    void dragEnterEvent(QDragEnterEvent* aEvent) override
    {
        // Only the other tree's type is accepted, so a drag within the same tree is refused from
        // the start.
        if (aEvent->mimeData()->hasFormat(fAccepted))
            aEvent->acceptProposedAction();
        else
            aEvent->ignore();
    }

    void dragMoveEvent(QDragMoveEvent* aEvent) override
    {
        // With aOnNode the row under the pointer is highlighted. Without it, Highlight(nullptr)
        // clears any mark.
        QTreeWidgetItem* node = fOnNode ? itemAt(aEvent->position().toPoint()) : nullptr;
        Highlight(node);
        // CopyAction keeps QTreeWidget from removing the source rows; the rebuild after the drop
        // shows the new state.
        if (aEvent->mimeData()->hasFormat(fAccepted) && (node || !fOnNode)) {
            aEvent->setDropAction(Qt::CopyAction);
            aEvent->accept();
        } else {
            aEvent->ignore();
        }
    }

    void dragLeaveEvent(QDragLeaveEvent* aEvent) override
    {
        Highlight(nullptr);
        QTreeWidget::dragLeaveEvent(aEvent);
    }

    // The source keeps its rows (a copy, never a move): the window refreshes both trees itself.
    void dropEvent(QDropEvent* aEvent) override
    {
        Highlight(nullptr);
        // The checks are repeated at the drop because the pointer may have left every row since
        // the last move event.
        QTreeWidgetItem* node = fOnNode ? itemAt(aEvent->position().toPoint()) : nullptr;
        if (!aEvent->mimeData()->hasFormat(fAccepted) || (fOnNode && !node)) {
            aEvent->ignore();
            return;
        }
        aEvent->setDropAction(Qt::CopyAction);
        aEvent->accept();
        // Dropped gets the raw bytes and the row under the pointer, which is null when aOnNode is
        // false.
        if (Dropped)
            Dropped(aEvent->mimeData()->data(fAccepted), node);
    }

private:
    // At most one row is highlighted. The previous one gets its default brushes back before the
    // new one is marked.
    void Highlight(QTreeWidgetItem* aNode)
    {
        if (aNode == fHighlighted)
            return;
        if (fHighlighted) {
            fHighlighted->setBackground(0, QBrush());
            fHighlighted->setForeground(0, QBrush());
        }
        fHighlighted = aNode;
        if (fHighlighted) {
            fHighlighted->setBackground(0, palette().toolTipBase());
            fHighlighted->setForeground(0, QBrush(Qt::black));
        }
    }

    QString fOffered;
    QString fAccepted;
    bool fOnNode;
    QTreeWidgetItem* fHighlighted = nullptr;
};

} // namespace

TManageCourseGroupsForm::TManageCourseGroupsForm(
    const TFirebirdManager& aDatabase, int aNumberOfStages, THelpHook aShowHelp, QWidget* aParent)
    : QDialog(aParent)
    , fDatabase(aDatabase)
    , fShowHelp(std::move(aShowHelp))
{
    setObjectName(QStringLiteral("ManageCourseGroupsForm"));
    setWindowTitle(Caption("ManageCourseGroupsForm", "Manage course groups"));
    resize(640, 480);

    auto* toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    RefreshButton = toolBar->addAction(style()->standardIcon(QStyle::SP_BrowserReload),
        Caption("RefreshButton", "Refresh"), this, [this] { RefreshData(); });
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    // The label and the stage box are kept as toolbar actions because a widget in a toolbar is
    // hidden through its action, as done below for one-stage competitions.
    fStageLabelItem
        = toolBar->addWidget(new QLabel(Hint("StageSpin", "Select stage") + QLatin1Char(' '), toolBar));
    StageSpin = new TStageSpinBox(toolBar);
    StageSpin->setObjectName(QStringLiteral("StageSpin"));
    StageSpin->setToolTip(Hint("StageSpin", "Select stage"));
    // The range is at least 1..1, even when aNumberOfStages is 0.
    StageSpin->setRange(1, std::max(1, aNumberOfStages));
    fStageSpinItem = toolBar->addWidget(StageSpin);
    toolBar->addSeparator();
    AddNewGroup = toolBar->addAction(style()->standardIcon(QStyle::SP_FileDialogNewFolder),
        Caption("AddNewGroup", "Add new group"), this, [this] { AddGroup(); });
    AddNewGroup->setObjectName(QStringLiteral("AddNewGroup"));
    DeleteGroup = toolBar->addAction(style()->standardIcon(QStyle::SP_TrashIcon),
        Caption("DeleteGroup", "Delete selected group"), this, [this] { DeleteFocusedGroup(); });
    DeleteGroup->setObjectName(QStringLiteral("DeleteGroup"));
    toolBar->addSeparator();
    HelpButton = toolBar->addAction(style()->standardIcon(QStyle::SP_DialogHelpButton),
        Caption("dxBarLargeButton1", "Help"), this, [this] {
            if (fShowHelp)
                fShowHelp(HelpContext);
        });
    HelpButton->setObjectName(QStringLiteral("HelpButton"));
    // Help shows only when a help hook was given.
    HelpButton->setVisible(bool(fShowHelp));
    const bool severalStages = aNumberOfStages > 1;
    fStageLabelItem->setVisible(severalStages);
    fStageSpinItem->setVisible(severalStages);

    // The courses tree offers course IDs and takes dragged group-tree rows anywhere in it (aOnNode
    // false).
    auto* coursesTree = new TDragTree(
        QString::fromLatin1(CourseIDsMimeType), QString::fromLatin1(GroupNodeMimeType), false, this);
    CoursesTreeList = coursesTree;
    CoursesTreeList->setObjectName(QStringLiteral("CoursesTreeList"));
    CoursesTreeList->setHeaderLabels({ Caption("CourseColumn", "Course") });
    CoursesTreeList->setRootIsDecorated(false);
    CoursesTreeList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The dropped data is ignored. What is taken out is the groups tree's current row, which
    // pressing a row to drag it makes current. A group row takes out all of its courses, a course
    // row only that course.
    coursesTree->Dropped = [this](const QByteArray&, QTreeWidgetItem*) {
        // Taken out after the drag has ended: the trees are filled anew.
        QTimer::singleShot(0, this, [this] { TakeOut(GroupsTreeList->currentItem()); });
    };

    // The groups tree takes course drags only onto a row; a drop onto a course row counts as a
    // drop onto its group.
    auto* groupsTree = new TDragTree(
        QString::fromLatin1(GroupNodeMimeType), QString::fromLatin1(CourseIDsMimeType), true, this);
    GroupsTreeList = groupsTree;
    GroupsTreeList->setObjectName(QStringLiteral("GroupsTreeList"));
    GroupsTreeList->setHeaderLabels({ Caption("GroupCourseColumn", "Group/Course") });
    GroupsTreeList->setSelectionMode(QAbstractItemView::SingleSelection);
    GroupsTreeList->installEventFilter(this);
    groupsTree->Dropped = [this](const QByteArray& aData, QTreeWidgetItem* aNode) {
        // A list that fails to parse, an empty list or a drop outside any group does nothing.
        const std::optional<std::vector<int>> ids = ParseIDList(QString::fromLatin1(aData));
        QTreeWidgetItem* group = GroupNode(aNode);
        if (!ids || ids->empty() || !group)
            return;
        // Only the group's ID is kept for the deferred call. When the timer fires, the group's row
        // is looked up again among the top-level items by that ID.
        const int groupID = ItemID(group);
        QTimer::singleShot(0, this, [this, courses = *ids, groupID] {
            for (int i = 0; i < GroupsTreeList->topLevelItemCount(); ++i) {
                if (ItemID(GroupsTreeList->topLevelItem(i)) == groupID)
                    PutCoursesInto(courses, GroupsTreeList->topLevelItem(i));
            }
        });
    };
    auto* expandAll = new QAction(Caption("ExpandAll", "Expand all"), GroupsTreeList);
    connect(expandAll, &QAction::triggered, this, &TManageCourseGroupsForm::ExpandAll);
    auto* collapseAll = new QAction(Caption("CollapseAll", "Collapse all"), GroupsTreeList);
    connect(collapseAll, &QAction::triggered, this, &TManageCourseGroupsForm::CollapseAll);
    GroupsTreeList->addActions({ expandAll, collapseAll });
    GroupsTreeList->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Expanding and collapsing are recorded only for group rows, and not while FillGroups rebuilds
    // the tree, where setExpanded also emits these signals.
    const auto remember = [this](QTreeWidgetItem* aItem, bool aExpanded) {
        if (!fFilling && IsGroup(aItem))
            fExpanded.insert(ItemID(aItem), aExpanded);
    };
    connect(GroupsTreeList, &QTreeWidget::itemExpanded, this,
        [remember](QTreeWidgetItem* aItem) { remember(aItem, true); });
    connect(GroupsTreeList, &QTreeWidget::itemCollapsed, this,
        [remember](QTreeWidgetItem* aItem) { remember(aItem, false); });
    // Double-clicking a group opens the group dialog; double-clicking a course does nothing.
    connect(GroupsTreeList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* aItem) {
        if (aItem && IsGroup(aItem))
            EditGroup(aItem);
    });

    AddCoursesButton = new QPushButton(style()->standardIcon(QStyle::SP_ArrowRight), QString(), this);
    AddCoursesButton->setObjectName(QStringLiteral("AddCoursesButton"));
    AddCoursesButton->setToolTip(Hint("AddCoursesButton", "Put selected courses into the group"));
    // The selected ungrouped courses go into the group of the current row, whether that row is the
    // group itself or one of its courses.
    connect(AddCoursesButton, &QPushButton::clicked, this,
        [this] { PutCoursesInto(SelectedCourseIDs(), GroupsTreeList->currentItem()); });
    RemoveCoursesButton = new QPushButton(style()->standardIcon(QStyle::SP_ArrowLeft), QString(), this);
    RemoveCoursesButton->setObjectName(QStringLiteral("RemoveCoursesButton"));
    RemoveCoursesButton->setToolTip(Hint("RemoveCoursesButton", "Take courses out of the group"));
    connect(
        RemoveCoursesButton, &QPushButton::clicked, this, [this] { TakeOut(GroupsTreeList->currentItem()); });

    auto* coursesPanel = new QWidget(this);
    auto* coursesLayout = new QVBoxLayout(coursesPanel);
    coursesLayout->setContentsMargins(0, 0, 0, 0);
    coursesLayout->addWidget(new QLabel(Caption("Label1", "Courses:"), coursesPanel));
    coursesLayout->addWidget(CoursesTreeList);
    auto* buttonsPanel = new QWidget(this);
    auto* buttonsLayout = new QVBoxLayout(buttonsPanel);
    buttonsLayout->addStretch();
    buttonsLayout->addWidget(AddCoursesButton);
    buttonsLayout->addWidget(RemoveCoursesButton);
    buttonsLayout->addStretch();
    auto* groupsPanel = new QWidget(this);
    auto* groupsLayout = new QVBoxLayout(groupsPanel);
    groupsLayout->setContentsMargins(0, 0, 0, 0);
    groupsLayout->addWidget(new QLabel(Caption("Label2", "Groups:"), groupsPanel));
    groupsLayout->addWidget(GroupsTreeList);
    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->addWidget(coursesPanel);
    Splitter->addWidget(buttonsPanel);
    Splitter->addWidget(groupsPanel);
    Splitter->setStretchFactor(0, 1);
    Splitter->setStretchFactor(2, 1);
    // Only the two tree panels stretch, and the middle column of arrow buttons cannot be collapsed
    // away.
    Splitter->setCollapsible(1, false);

    CloseButton = new QPushButton(Caption("CloseButton", "Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    // Enter in a list must not close the window.
    for (QPushButton* button : { AddCoursesButton, RemoveCoursesButton, CloseButton })
        button->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(CloseButton);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(toolBar);
    layout->addWidget(Splitter, 1);
    layout->addLayout(bottom);

    // A stage change reloads the trees and expands every group.
    connect(StageSpin, qOverload<int>(&QSpinBox::valueChanged), this, [this] { StageChanged(); });
    RefreshData();
    ExpandAll();

    // The saved geometry, splitter and header states are restored under the window's object name
    // after the layout is complete; done stores them again.
    const TFormProperties properties(objectName());
    properties.RestoreGeometry(*this);
    properties.RestoreSplitter(*Splitter);
    properties.RestoreHeader(*CoursesTreeList->header(), QStringLiteral("CoursesHeader"));
    properties.RestoreHeader(*GroupsTreeList->header(), QStringLiteral("GroupsHeader"));
}

// done runs on every way the dialog closes, so the layout is stored however it ends.
void TManageCourseGroupsForm::done(int aResult)
{
    TFormProperties properties(objectName());
    properties.StoreGeometry(*this);
    properties.StoreSplitter(*Splitter);
    properties.StoreHeader(*CoursesTreeList->header(), QStringLiteral("CoursesHeader"));
    properties.StoreHeader(*GroupsTreeList->header(), QStringLiteral("GroupsHeader"));
    QDialog::done(aResult);
}

int TManageCourseGroupsForm::Stage() const
{
    return StageSpin->value();
}

void TManageCourseGroupsForm::StageChanged()
{
    RefreshData();
    ExpandAll();
}

void TManageCourseGroupsForm::RefreshData()
{
    try {
        // If loading fails, the trees are rebuilt from empty data and the error is shown.
        fData = LoadStageCourseGroups(fDatabase, Stage());
    } catch (const std::exception& error) {
        fData = {};
        ShowErrorMessage(QString::fromUtf8(error.what()));
    }
    FillCourses();
    FillGroups();
}

void TManageCourseGroupsForm::FillCourses()
{
    CoursesTreeList->clear();
    for (const qrvCourse* course : fData.UngroupedCourses()) {
        auto* item = new QTreeWidgetItem(CoursesTreeList, { course->CourseName });
        item->setData(0, IDRole, course->ID);
        item->setData(0, IsGroupRole, false);
    }
}

void TManageCourseGroupsForm::FillGroups()
{
    // The focus stays on the row of the same position.
    int focused = -1;
    if (const QTreeWidgetItem* current = GroupsTreeList->currentItem()) {
        int index = 0;
        // The index counts rows in iterator order, child rows included: group A is 0, its courses
        // 1 and 2, the next group 3.
        for (QTreeWidgetItemIterator it(GroupsTreeList); *it; ++it, ++index) {
            if (*it == current) {
                focused = index;
                break;
            }
        }
    }

    // While fFilling is set, the setExpanded calls below are not recorded by the expand and
    // collapse handlers.
    fFilling = true;
    GroupsTreeList->clear();
    for (const auto& group : fData.Groups) {
        auto* node = new QTreeWidgetItem(GroupsTreeList, { group->GroupName });
        node->setData(0, IDRole, group->ID);
        node->setData(0, IsGroupRole, true);
        QFont bold = node->font(0);
        bold.setBold(true);
        node->setFont(0, bold);
        for (const qrvCourse* course : fData.CoursesOfGroup(group->ID)) {
            auto* item = new QTreeWidgetItem(node, { course->CourseName });
            item->setData(0, IDRole, course->ID);
            item->setData(0, IsGroupRole, false);
        }
        // A group not seen before starts collapsed.
        node->setExpanded(fExpanded.value(group->ID, false));
    }
    fFilling = false;
    // Afterwards fExpanded matches each group's actual state.
    for (int i = 0; i < GroupsTreeList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* node = GroupsTreeList->topLevelItem(i);
        fExpanded.insert(ItemID(node), node->isExpanded());
    }

    // If the tree now has fewer rows than the old index, no row is made current.
    if (focused >= 0) {
        int index = 0;
        for (QTreeWidgetItemIterator it(GroupsTreeList); *it; ++it, ++index) {
            if (index == focused) {
                GroupsTreeList->setCurrentItem(*it);
                break;
            }
        }
    }
}

void TManageCourseGroupsForm::ExpandAll()
{
    GroupsTreeList->expandAll();
}

void TManageCourseGroupsForm::CollapseAll()
{
    GroupsTreeList->collapseAll();
}

std::vector<int> TManageCourseGroupsForm::SelectedCourseIDs() const
{
    std::vector<int> ids;
    // Only top-level rows exist in this tree; the IDs come back in list order.
    for (int i = 0; i < CoursesTreeList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = CoursesTreeList->topLevelItem(i);
        if (item->isSelected())
            ids.push_back(ItemID(item));
    }
    return ids;
}

void TManageCourseGroupsForm::PutCoursesInto(const std::vector<int>& aCourseIDs, QTreeWidgetItem* aNode)
{
    QTreeWidgetItem* group = GroupNode(aNode);
    if (aCourseIDs.empty() || !group)
        return;
    const int groupID = ItemID(group);
    // The group is expanded on the next rebuild only if it was collapsed and the store succeeded;
    // an expanded group stays as it is.
    const bool wasCollapsed = !group->isExpanded();
    if (PutCoursesIntoGroup(fDatabase, Stage(), aCourseIDs, groupID) && wasCollapsed)
        fExpanded.insert(groupID, true); // so that the moved courses show
    // The trees are refreshed even if nothing was stored.
    RefreshData();
}

void TManageCourseGroupsForm::TakeOut(QTreeWidgetItem* aNode)
{
    if (!aNode)
        return;
    // With no current row nothing happens. A group row takes out all of its courses; a course row
    // takes out only that course.
    if (IsGroup(aNode))
        TakeCoursesOutOfGroup(fDatabase, ItemID(aNode));
    else
        TakeCourseOutOfGroup(fDatabase, ItemID(aNode));
    RefreshData();
}

void TManageCourseGroupsForm::AddGroup()
{
    TNewCourseGroupForm dialog(fDatabase, 0, 0, Stage(), this);
    dialog.exec();
    // The trees are reloaded after the group dialog closes, whatever its result.
    RefreshData();
}

void TManageCourseGroupsForm::EditGroup(QTreeWidgetItem* aNode)
{
    TNewCourseGroupForm dialog(fDatabase, 1, ItemID(aNode), Stage(), this);
    dialog.exec();
    RefreshData();
}

void TManageCourseGroupsForm::DeleteFocusedGroup()
{
    // A focused course row stands for its group.
    const QTreeWidgetItem* group = GroupNode(GroupsTreeList->currentItem());
    if (!group)
        return;
    const int groupID = ItemID(group);
    // Only Yes deletes; No and Cancel both keep the group.
    if (MessageDlg(
            Tr(QStringLiteral("SURE_TO_DELETE_GROUP"),
                QStringLiteral(
                    "Are you sure you want to delete this course group (courses will not be deleted)?")),
            TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNoCancel)
        != TModalResult::mrYes)
        return;
    DeleteCourseGroup(fDatabase, groupID);
    RefreshData();
}

bool TManageCourseGroupsForm::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // On the groups tree, Insert adds a group and Delete deletes the focused group. Enter edits
    // only when a group row is current. All three keys are consumed even when nothing happens, so
    // Enter never reaches the dialog.
    if (aWatched == GroupsTreeList && aEvent->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(aEvent)->key()) {
        case Qt::Key_Insert:
            AddGroup();
            return true;
        case Qt::Key_Delete:
            DeleteFocusedGroup();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (QTreeWidgetItem* item = GroupsTreeList->currentItem(); item && IsGroup(item))
                EditGroup(item);
            return true;
        default:
            break;
        }
    }
    // Other events go on as usual.
    return QDialog::eventFilter(aWatched, aEvent);
}
