#pragma once

#include "shell/grid/GridExport.h"
#include "shell/grid/GridGroupProxy.h"

#include <QSet>
#include <QTreeView>
#include <QWidget>
#include <optional>
#include <vector>

class QAbstractItemDelegate;
class QLabel;
class QLineEdit;
class QToolButton;
class TDataGrid;
class TGridFilterRow;
class TGridFooter;
class TGridGroupByBox;
class TGridHeader;

// Where a point of the grid's viewport lies (HitTest).
struct TGridHit
{
    enum class TKind { None, DataCell, GroupRow, GroupFooterCell };
    TKind Kind = TKind::None;
    int Column = -1;
    // The row model's row of a data cell, else -1.
    int Row = -1;
    // The group of a group row or group footer cell.
    const TGridGroupProxy::TGroup* Group = nullptr;
    // The point lies on the text the cell shows (a link drawn as its text).
    bool OnText = false;
    QModelIndex Index;
};

// The tree view inside TDataGrid: a header with the filter row under it and the footer under the
// rows. Reach it through TDataGrid::View() for key handling, delegates and scrolling.
class TGridTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit TGridTreeView(TDataGrid& aGrid);
    void keyboardSearch(const QString& aSearch) override;
    // The fixed column is found and shown at the left edge while it is scrolled away.
    QModelIndex indexAt(const QPoint& aPoint) const override;
    QRect visualRect(const QModelIndex& aIndex) const override;

protected:
    void updateGeometries() override;
    void scrollContentsBy(int aDx, int aDy) override;
    // A group row is drawn across the whole width (spanning thousands of rows one by one would
    // lay the view out once per group).
    void drawRow(
        QPainter* aPainter, const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override;

private:
    friend class TDataGrid;
    friend class TGridHeader;
    // How far the fixed column is drawn to the right of its own place: 0 unless it is scrolled
    // past the left edge.
    int FixedShift() const;
    bool InFixedColumn(int aViewportX) const;
    void DrawFixedCell(
        QPainter* aPainter, const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const;

    TDataGrid& fGrid;
    QString fSearch;
    qint64 fLastSearch = 0;
    int fFixedColumn = -1;
};

// The program's data grid: every list shows its rows in one.
//
// A window fills Rows() (a query's rows read at once, or rows it makes), lays the columns out
// with ApplyLayout (usually a view's: ViewsUnit's ApplyActiveView), and listens to the signals.
// The grid offers, as switched on by the window or the view:
// - a filter row ("Click here to define filter"): per column a text applied at once (begins with,
//   numbers equal, check boxes Checked/Unchecked), a value drop-down for columns that have one
//   (All, Blanks, Non blanks, the distinct shown values; SetFilterListHook edits the list), and
//   the window's own row predicate (Filter().SetRowPredicate);
// - sorting by a header click, by several columns with Shift+click; stable;
// - grouping by one or more columns: by GroupByField / GroupByColumn, or by dragging a header onto
//   the group-by box (shown when the view allows grouping); group rows "Alpha   (12)"; expand and
//   collapse all; summaries per group (group footers) and in the footer, with a per-group
//   override (Groups().SetSummaryOverride);
// - column visibility, widths (ColumnWidthsChanged on any resize), best fit, reordering only when
//   allowed; row or cell selection, several rows when the view allows; incremental search on the
//   IncSearch column; focusing a row by its ID;
// - DataCellDoubleClicked for data cells only (never a header, a group row or empty space);
//   HitTest for links drawn in cells; delegates and in-place editors per column;
// - export of what is shown to CSV, HTML and .xlsx.
// Rows are identified by their row number in Rows() throughout.
class TDataGrid : public QWidget
{
    Q_OBJECT
public:
    explicit TDataGrid(QWidget* aParent = nullptr);
    ~TDataGrid() override;

    TGridRowModel& Rows() { return fRows; }
    const TGridRowModel& Rows() const { return fRows; }
    TGridFilterProxy& Filter() { return fFilter; }
    TGridGroupProxy& Groups() { return fGroups; }
    const TGridGroupProxy& Groups() const { return fGroups; }
    TGridTreeView* View() const { return fView; }

    // Lays the columns and options out. Applying a layout with the same number of columns again
    // (a language change) keeps filter, sort and grouping; any other layout clears them.
    void ApplyLayout(const TGridLayout& aLayout);
    const TGridOptions& Options() const { return fOptions; }

    // Switches of the window.
    void SetFilterRowVisible(bool aVisible);
    bool FilterRowVisible() const;
    void SetFooterVisible(bool aVisible);
    void SetGroupFootersVisible(bool aVisible);
    void SetGroupByBoxVisible(bool aVisible);
    bool GroupByBoxVisible() const;
    void SetColumnMovingAllowed(bool aAllowed);
    // In-place editing of the columns marked Editable (a window's delegates give the editors).
    void SetEditable(bool aEditable);
    void SetColumnDelegate(int aColumn, QAbstractItemDelegate* aDelegate);

    // Columns.
    // A column that stays at the left edge when the rows are scrolled sideways, the others passing
    // under it (-1: none). Meant for the first visible column of a grid without a filter row.
    void SetFixedColumn(int aColumn);
    int FixedColumn() const;
    void SetColumnVisible(int aColumn, bool aVisible);
    bool IsColumnVisible(int aColumn) const;
    void SetColumnWidth(int aColumn, int aWidth);
    int ColumnWidth(int aColumn) const;
    // Every column's width by column (a hidden column keeps its last width).
    std::vector<int> ColumnWidths() const;
    std::vector<int> VisibleColumnsInDisplayOrder() const;
    void BestFit();

    // Sorting. A header click sorts unless the window switched that off.
    void SetSortingAllowed(bool aAllowed);
    bool SortingAllowed() const { return fSortingAllowed; }
    void SortBy(int aColumn, Qt::SortOrder aOrder = Qt::AscendingOrder, bool aAdd = false);
    void ClearSort();

    // Grouping.
    void GroupByColumn(int aColumn, int aPosition = -1);
    // Groups by every column bound to aFieldName (case-insensitive); false when there is none.
    bool GroupByField(const QString& aFieldName);
    void ClearGrouping();
    void ExpandAll();
    void CollapseAll();
    void SetEmptyGroupText(int aColumn, const QString& aText);
    // Group rows are drawn bold, in this colour (invalid: the view's text colour).
    void SetGroupRowColor(const QColor& aColor);

    // Filtering.
    void SetFilterText(int aColumn, const QString& aText);
    void ClearFilter();
    bool IsFiltered() const;
    int ShownRowCount() const;
    // The filter row's editor of a column (a line edit, or null for a check-box column or none).
    QLineEdit* FilterEditor(int aColumn) const;
    QWidget* FilterRowWidget() const;
    QWidget* GroupByBoxWidget() const;
    QWidget* FooterWidget() const;

    // Rows.
    // The focused data row, or -1 (no row, a group row).
    int FocusedRow() const;
    // The group of a focused group row (or group footer), or null.
    const TGridGroupProxy::TGroup* FocusedGroup() const;
    // Selected data rows in display order.
    std::vector<int> SelectedRows() const;
    // Focuses (and selects) the row whose aKeyField equals aID, opening its groups; false when it
    // is not shown.
    bool FocusRowByID(const Variant& aID, const QString& aKeyField = QStringLiteral("ID"));
    bool FocusRow(int aRow);

    TGridHit HitTest(const QPoint& aViewportPos) const;

    // What is shown: the visible columns in display order, the shown rows, groups expanded, the
    // footer when it is visible.
    TGridExportTable ExportTable() const;
    bool ExportToCsv(const QString& aFileName) const;
    bool ExportToHtml(const QString& aFileName, const QString& aTitle) const;
    bool ExportToXlsx(const QString& aFileName, const QString& aSheetName) const;

signals:
    // After any column was resized by the user: every column's width, by column.
    void ColumnWidthsChanged(const std::vector<int>& aWidths);
    void DataCellDoubleClicked(int aRow, int aColumn);
    // The focused data row changed (-1: none or a group row).
    void FocusedRowChanged(int aRow);
    void FilterChanged();
    void GroupingChanged();

private:
    friend class TGridTreeView;
    friend class TGridHeader;
    friend class TGridFilterRow;
    friend class TGridFooter;
    friend class TGridGroupByBox;

    // The column under a point of the viewport (or of the header), the fixed one included; -1.
    int ColumnAtX(int aViewportX) const;
    void AfterGroupsReset();
    QString GroupPath(const QModelIndex& aGroupRow) const;
    void ExpandParents(const QModelIndex& aIndex);
    void HeaderSortClicked(int aColumn, bool aAdd);
    void UpdateSortIndicator();
    void EmitWidths();
    int IncSearchColumn() const;
    void AllDataIndexes(const QModelIndex& aParent, std::vector<QModelIndex>& aIndexes) const;

    TGridRowModel fRows;
    TGridFilterProxy fFilter;
    TGridGroupProxy fGroups;
    TGridOptions fOptions;
    TGridTreeView* fView = nullptr;
    TGridHeader* fHeader = nullptr;
    TGridFilterRow* fFilterRow = nullptr;
    TGridFooter* fFooter = nullptr;
    TGridGroupByBox* fGroupByBox = nullptr;
    std::vector<int> fWidths;
    bool fApplying = false;
    bool fSortingAllowed = true;
    bool fRestoringExpansion = false;
    bool fExpandedByDefault = true;
    QSet<QString> fToggledGroups;
};
