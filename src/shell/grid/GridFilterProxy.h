#pragma once

#include "shell/grid/GridRowModel.h"

#include <QAbstractProxyModel>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// One entry of a column's value drop-down.
struct TGridFilterListItem
{
    enum class TKind { All, Blanks, NonBlanks, Value };
    TKind Kind = TKind::Value;
    QString Text;
    // A Value entry matches cells with this value; when unassigned, cells showing Text.
    Variant Value;
};

// Which rows of a TGridRowModel show and in which order: a flat proxy over the row model.
//
// Filtering (all conditions ANDed):
// - the filter row: per column a text, applied at once and case-insensitively. A check-box column
//   takes FilterChecked / FilterUnchecked (1 / 0; Null matches neither); a column whose values are
//   numbers, with neither display callback nor lookup, keeps the rows whose number equals the
//   typed number; every other column keeps the rows whose shown text begins with the text.
// - the value drop-down: per column one entry of FilterList (all, blanks, non-blanks, a value);
// - the window's row predicate.
// Sorting: by several columns (each ascending or descending), stable (ties keep the load order),
// by the row model's total order (Null first when ascending).
class TGridFilterProxy : public QAbstractProxyModel
{
    Q_OBJECT
public:
    explicit TGridFilterProxy(QObject* aParent = nullptr);

    void SetRowModel(TGridRowModel* aModel);
    TGridRowModel* RowModel() const { return fModel; }

    // The texts the filter row offers a check-box column.
    static QString FilterChecked();
    static QString FilterUnchecked();

    void SetFilterText(int aColumn, const QString& aText);
    QString FilterText(int aColumn) const;
    void SetValueFilter(int aColumn, const std::optional<TGridFilterListItem>& aItem);
    std::optional<TGridFilterListItem> ValueFilter(int aColumn) const;
    using TRowPredicate = std::function<bool(int aRow)>;
    // The window's own condition on a row of the row model (empty: none). Not removed by ClearFilter.
    void SetRowPredicate(TRowPredicate aPredicate);
    // Removes every filter-row text and drop-down choice.
    void ClearFilter();
    // True while a filter-row text or a drop-down choice is set.
    bool IsFiltered() const;

    // The value drop-down of a column: all, blanks, non-blanks, then the distinct shown values in
    // sort order (a check-box column: Checked and Unchecked), edited by the window's hook.
    using TFilterListHook = std::function<void(int aColumn, std::vector<TGridFilterListItem>& aList)>;
    void SetFilterListHook(TFilterListHook aHook) { fFilterListHook = std::move(aHook); }
    std::vector<TGridFilterListItem> FilterList(int aColumn) const;

    struct TSortColumn
    {
        int Column = -1;
        Qt::SortOrder Order = Qt::AscendingOrder;
    };
    void SetSortColumns(std::vector<TSortColumn> aColumns);
    const std::vector<TSortColumn>& SortColumns() const { return fSortColumns; }
    // A header click: without aAdd the column becomes the only sort column (ascending, or turned
    // round when it already was the only one); with aAdd (Shift) it is added or turned round.
    void ToggleSortColumn(int aColumn, bool aAdd);

    // Shown rows of the row model, in display order.
    const std::vector<int>& Rows() const { return fRows; }
    int ShownRowCount() const { return int(fRows.size()); }

    QModelIndex index(int aRow, int aColumn, const QModelIndex& aParent = {}) const override;
    QModelIndex parent(const QModelIndex& aChild) const override;
    int rowCount(const QModelIndex& aParent = {}) const override;
    int columnCount(const QModelIndex& aParent = {}) const override;
    QModelIndex mapToSource(const QModelIndex& aProxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& aSourceIndex) const override;

signals:
    // After every change of the filter conditions (not of the rows or the sort).
    void FilterChanged();

private:
    struct TColumnFilter
    {
        QString Text;
        std::optional<TGridFilterListItem> Item;
    };
    bool Accepts(int aRow) const;
    bool MatchesText(int aRow, int aColumn, const QString& aText) const;
    bool MatchesItem(int aRow, int aColumn, const TGridFilterListItem& aItem) const;
    void Rebuild();
    void FilterConditionsChanged();

    TGridRowModel* fModel = nullptr;
    std::map<int, TColumnFilter> fFilters;
    TRowPredicate fPredicate;
    TFilterListHook fFilterListHook;
    std::vector<TSortColumn> fSortColumns;
    std::vector<int> fRows;
    std::vector<int> fProxyRowOfSource;
    std::vector<QMetaObject::Connection> fConnections;
};
