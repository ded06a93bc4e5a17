#pragma once

#include "core/base/RandomSource.h"
#include "core/ui/MyForm.h"
#include "startorg/StartItem.h"
#include "startorg/StartListDrawCache.h"
#include "startorg/StartTimesInfo.h"
#include "startorg/ui/StartTimesGrid.h"

#include <QPoint>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QSpinBox;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDataGrid;
class TMainWindowServices;

// "Draw start list": the start items of a stage (classes, courses, first controls that carry a
// start box) in a tree, and the selected item's running competitors in start-time order with its
// free slots between them. "Draw" gives the item's competitors random start times; "Draw all for
// this stage" does so for every item in tree order. Dragging a competitor onto another row swaps
// the two start times (or moves it to a free slot); a double click edits a competitor or adds one
// at a free slot. The rules live in the start-organisation logic; the window shows and calls.
//
// A child window of the main window (key 6), reached only through its services. It holds the
// competition's clubs, classes, courses and first controls as loaded at creation or the last
// Refresh, and one random source for every draw it makes.
class TStartListDrawForm : public TMyForm
{
    Q_OBJECT
public:
    static inline const QString PropertiesName = QStringLiteral("StartListDraw");
    // What a dragged row carries: the competitor's ID.
    static constexpr const char* RowMimeType = "application/x-quorva-start-time-row";
    // Data of an item node: its place in Items(); top nodes have none.
    static constexpr int ItemRole = Qt::UserRole;

    // Loads the cache for the main window's stage; a database error passes on (nothing is made).
    explicit TStartListDrawForm(TMainWindowServices& aServices, QWidget* aParent = nullptr);
    ~TStartListDrawForm() override;

    // The factory of key 6.
    static QWidget* Create(TMainWindowServices& aServices);

    int Stage() const;
    // The items of the tree, in tree order.
    const std::vector<TStartItem>& Items() const { return fItems; }
    // The item of the focused node, or null.
    const TStartItem* SelectedItem() const;
    // Focuses the item node of a kind and name; false when there is none.
    bool SelectItem(TStartItemKind aKind, const QString& aName);
    const TStartTimesInfoManager& Manager() const { return fManager; }
    const TStartTimesGridRows& GridRows() const { return fGridRows; }
    // The source of every draw of this window (a test seeds it).
    TRandomSource& Random() { return fRandom; }

    // The row of the focused grid row, or null; with aCheckCursorPosition also null unless the
    // mouse is over a data cell.
    const TStartTimeInfo* GetSelectedStartTimeInfo(bool aCheckCursorPosition = false) const;
    // Focuses the row of a competitor; false when it is not shown.
    bool FocusRecordWithID(int aCompetitorID);

    // What the controls do.
    void Refresh();
    void DrawSelectedItem();
    void DrawAllItems();
    void AddNewCompetitor();
    // A double click on a grid row: a free slot adds a competitor there, a competitor is edited.
    void EditRow(int aRow);
    void OpenBlockSettings();
    // The drop of a dragged competitor onto a grid row: swaps the two start times (or gives the
    // competitor a free slot's time), then shows the rows again with the competitor focused. False
    // when the drop is not allowed or nothing was stored.
    bool DropCompetitorOnRow(int aCompetitorID, int aRow);
    // Whether a dragged competitor may be dropped on a grid row.
    bool CanDropCompetitorOnRow(int aCompetitorID, int aRow) const;
    // Shows the rows of the selected item again.
    void RefreshGrid();

    QAction* RefreshButton;
    QLabel* StageLabel;
    QSpinBox* StagesSpin;
    QAction* AddNewCompetitorButton;
    QToolButton* DrawStartTimesButton;
    QAction* DrawSelectedButton; // "Draw times for selected class/course/first control"
    QAction* DrawAllButton;
    QAction* SetStartTimeBlocksButton;
    QAction* ExitButton;
    QToolButton* ShowClassNamesForCourseButton;
    QTreeWidget* CategoriesTreeList;
    TDataGrid* GridView2;
    QSplitter* Splitter;

protected:
    void showEvent(QShowEvent* aEvent) override;
    void closeEvent(QCloseEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void ReadTexts();
    void FixUserInterface();
    void LoadCachedData();
    // Fills the tree anew, focusing the node of the item focused before (none when it is gone; the
    // first item when none was focused), and shows its rows.
    void FillItemsTreeList();
    void FillTree();
    std::vector<QTreeWidgetItem*> ItemNodes() const;
    TStartTimesStageContext Context() const;
    bool ViewportEvent(QEvent* aEvent);
    int DropRowAt(const QPoint& aViewportPos) const;
    static std::optional<int> DraggedCompetitor(const QEvent* aEvent);
    void RestoreProperties();
    void StoreProperties();

    TMainWindowServices& fServices;
    TRandomSource fRandom;
    TStartListDrawCache fCache;
    TStartTimesInfoManager fManager;
    TStartTimesGridRows fGridRows;
    std::vector<TStartItem> fItems;
    int fCacheStage = 1;
    QAction* fStageLabelItem = nullptr;
    QAction* fStageSpinItem = nullptr;
    // The focused node when the mouse went down on the tree (compared, never followed).
    const QTreeWidgetItem* fNodeBeforePress = nullptr;
    int fDragCompetitorID = -1;
    QPoint fDragStart;
    bool fPropertiesRestored = false;
};
