#pragma once

#include "shell/grid/GridFilterProxy.h"

#include <QAbstractItemModel>
#include <QColor>
#include <functional>
#include <optional>
#include <vector>

// The grid's tree: the shown rows of a TGridFilterProxy, grouped by one or more columns.
//
// Without grouping the tree is flat (one item per shown row). With grouping each level adds group
// rows, in the order of their column (the row model's total order, turned round when that column
// is sorted descending); inside a group the rows keep the filter proxy's order. A group row shows
// the key's shown text (or the column's empty-group text) followed by three blanks and the number
// of rows in brackets: "Alpha   (12)". With group footers on, every group ends with a footer row
// holding the group's summaries.
//
// Summaries (TGridColumn::Summary) skip Nulls. A group of groups, and the footer of a grouped
// grid, add up their groups' summaries (Count, Sum, Min and Max; Average comes from the rows), so
// a window's per-group override (a club's flat fee in place of the sum of its entries) reaches
// the footer too.
class TGridGroupProxy : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum class TRowKind { Data, Group, GroupFooter };
    enum TRole {
        RowKindRole = Qt::UserRole + 100, // int(TRowKind)
        SourceRowRole, // the row model's row of a data row, else -1
        GroupLevelRole, // 0 for the first grouping level
    };

    struct TGroup
    {
        int Level = 0;
        int Column = -1;
        Variant Key;
        QString KeyText;
        // The row model's rows inside the group, in display order.
        std::vector<int> Rows;
    };
    // Returns the value that replaces aComputed as aGroup's summary of aColumn, or nothing to keep it.
    using TSummaryOverride
        = std::function<std::optional<Variant>(const TGroup& aGroup, int aColumn, const Variant& aComputed)>;

    explicit TGridGroupProxy(QObject* aParent = nullptr);

    void SetFilterProxy(TGridFilterProxy* aProxy);
    TGridFilterProxy* FilterProxy() const { return fProxy; }
    TGridRowModel* RowModel() const { return fProxy ? fProxy->RowModel() : nullptr; }

    void SetGroupColumns(std::vector<int> aColumns);
    const std::vector<int>& GroupColumns() const { return fGroupColumns; }
    // Adds a grouping level at aPosition (-1: last); a column already grouped moves there.
    void AddGroupColumn(int aColumn, int aPosition = -1);
    void RemoveGroupColumn(int aColumn);
    void ClearGrouping() { SetGroupColumns({}); }

    // The text of a group whose key is empty (default: empty).
    void SetEmptyGroupText(int aColumn, const QString& aText);
    // The text colour of group rows (invalid: the view's own).
    void SetGroupRowForeground(const QColor& aColor);
    void SetShowGroupFooters(bool aShow);
    bool ShowGroupFooters() const { return fShowGroupFooters; }
    void SetSummaryOverride(TSummaryOverride aOverride);

    TRowKind RowKind(const QModelIndex& aIndex) const;
    // The row model's row of a data row; -1 for group and footer rows.
    int SourceRow(const QModelIndex& aIndex) const;
    // The group of a group row or group footer row.
    const TGroup* Group(const QModelIndex& aIndex) const;
    // The item of a row model's row (column aColumn), invalid when the row is not shown.
    QModelIndex IndexOfSourceRow(int aRow, int aColumn = 0) const;
    // The position of a row in the fully expanded tree, top to bottom.
    int DisplayOrder(const QModelIndex& aIndex) const;

    // A group's summary of a column (Unassigned when the column has none).
    Variant GroupSummary(const QModelIndex& aIndex, int aColumn) const;
    Variant FooterSummary(int aColumn) const;
    // A summary value as shown: money with the currency, counts as integers.
    QString SummaryText(int aColumn, const Variant& aValue) const;
    bool HasSummaries() const;

    // Every group row of the tree, in display order.
    std::vector<QModelIndex> GroupRows() const;

    QModelIndex index(int aRow, int aColumn, const QModelIndex& aParent = {}) const override;
    QModelIndex parent(const QModelIndex& aChild) const override;
    int rowCount(const QModelIndex& aParent = {}) const override;
    int columnCount(const QModelIndex& aParent = {}) const override;
    QVariant data(const QModelIndex& aIndex, int aRole = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& aIndex, const QVariant& aValue, int aRole = Qt::EditRole) override;
    QVariant headerData(
        int aSection, Qt::Orientation aOrientation, int aRole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& aIndex) const override;

signals:
    void GroupingChanged();

private:
    struct TNode
    {
        TRowKind Kind = TRowKind::Data;
        int Parent = -1;
        int RowInParent = 0;
        int SourceRow = -1;
        int Group = -1; // index into fGroups (group and footer rows)
        int Order = 0;
        std::vector<int> Children;
    };
    void Rebuild();
    void ResetAll();
    int AddNode(TNode aNode, int aParent);
    std::vector<int> BuildLevel(int aParent, const std::vector<int>& aRows, int aLevel);
    Variant Summarize(int aColumn, const std::vector<int>& aRows) const;
    Variant CombineSummaries(
        int aColumn, const std::vector<Variant>& aValues, const std::vector<int>& aRows) const;
    const std::vector<int>& ChildrenOf(const QModelIndex& aParent) const;
    QString GroupRowText(const TGroup& aGroup) const;

    TGridFilterProxy* fProxy = nullptr;
    std::vector<int> fGroupColumns;
    QHash<int, QString> fEmptyGroupTexts;
    QColor fGroupRowForeground;
    bool fShowGroupFooters = false;
    TSummaryOverride fSummaryOverride;

    std::vector<TNode> fNodes;
    std::vector<int> fRootChildren;
    std::vector<TGroup> fGroups;
    std::vector<std::vector<Variant>> fGroupSummaries; // per group, per column
    std::vector<Variant> fFooter;
    std::vector<int> fNodeOfSourceRow;
    std::vector<QMetaObject::Connection> fConnections;
};
