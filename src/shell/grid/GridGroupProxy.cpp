/*
 * Builds the grid's item tree from the filter proxy's shown rows. Rebuild groups them level by
 * level through the recursive BuildLevel and keeps every row as a node in one flat vector, whose
 * index serves as the QModelIndex internal id. It works out group summaries bottom-up, then the
 * grand footer, then numbers the nodes in display order. Every change of grouping, footers,
 * override or empty-group text, and every reset of the filter proxy, reruns the whole rebuild
 * inside a model reset, while cell edits pass through as dataChanged. Data rows defer to the row
 * model; group and footer rows are answered here.
 */
#include "shell/grid/GridGroupProxy.h"

#include "core/base/Functions.h"

#include <QFont>
#include <algorithm>

TGridGroupProxy::TGridGroupProxy(QObject* aParent)
    : QAbstractItemModel(aParent)
{
}

void TGridGroupProxy::SetFilterProxy(TGridFilterProxy* aProxy)
{
    // Drops the links to the previous proxy first, so it can no longer reset or repaint this
    // model.
    for (const auto& connection : fConnections)
        disconnect(connection);
    fConnections.clear();
    fProxy = aProxy;
    if (aProxy) {
        fConnections.push_back(
            connect(aProxy, &QAbstractItemModel::modelReset, this, &TGridGroupProxy::ResetAll));
        // A cell change needs no rebuild. Each changed proxy row is mapped to its row-model row
        // and then to its data node here. The rows are emitted one at a time because neighbouring
        // proxy rows can land in different groups.
        fConnections.push_back(connect(aProxy, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& aTopLeft, const QModelIndex& aBottomRight, const QList<int>& aRoles) {
                for (int row = aTopLeft.row(); row <= aBottomRight.row(); ++row) {
                    const QModelIndex left = IndexOfSourceRow(
                        fProxy->mapToSource(fProxy->index(row, 0)).row(), aTopLeft.column());
                    // Rows without a data node are skipped.
                    if (left.isValid())
                        emit dataChanged(left, left.siblingAtColumn(aBottomRight.column()), aRoles);
                }
            }));
    }
    ResetAll();
}

void TGridGroupProxy::ResetAll()
{
    // Node ids, and with them every internal id, are renumbered by Rebuild, so views must drop all
    // their indexes; hence a reset rather than finer signals.
    beginResetModel();
    Rebuild();
    endResetModel();
}

void TGridGroupProxy::SetGroupColumns(std::vector<int> aColumns)
{
    fGroupColumns = std::move(aColumns);
    ResetAll();
    emit GroupingChanged();
}

void TGridGroupProxy::AddGroupColumn(int aColumn, int aPosition)
{
    std::vector<int> columns = fGroupColumns;
    // The column is removed before it is inserted, so a column that is already grouped moves
    // instead of appearing twice. The position is clamped after the removal: with [1, 2, 3],
    // adding 3 at 0 gives [3, 1, 2], and adding it at 9 puts it last.
    columns.erase(std::remove(columns.begin(), columns.end(), aColumn), columns.end());
    if (aPosition < 0 || aPosition > int(columns.size()))
        aPosition = int(columns.size());
    columns.insert(columns.begin() + aPosition, aColumn);
    SetGroupColumns(std::move(columns));
}

void TGridGroupProxy::RemoveGroupColumn(int aColumn)
{
    std::vector<int> columns = fGroupColumns;
    columns.erase(std::remove(columns.begin(), columns.end(), aColumn), columns.end());
    SetGroupColumns(std::move(columns));
}

void TGridGroupProxy::SetGroupRowForeground(const QColor& aColor)
{
    fGroupRowForeground = aColor;
    // Only a colour changes, so the cells are repainted without a rebuild.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), { Qt::ForegroundRole });
}

void TGridGroupProxy::SetEmptyGroupText(int aColumn, const QString& aText)
{
    fEmptyGroupTexts.insert(aColumn, aText);
    ResetAll();
}

void TGridGroupProxy::SetShowGroupFooters(bool aShow)
{
    // Skips the reset, and the loss of the views' state, when nothing changes.
    if (fShowGroupFooters == aShow)
        return;
    fShowGroupFooters = aShow;
    ResetAll();
}

void TGridGroupProxy::SetSummaryOverride(TSummaryOverride aOverride)
{
    fSummaryOverride = std::move(aOverride);
    ResetAll();
}

bool TGridGroupProxy::HasSummaries() const
{
    const TGridRowModel* model = RowModel();
    if (!model)
        return false;
    return std::any_of(model->Columns().begin(), model->Columns().end(),
        [](const TGridColumn& c) { return c.Summary != TSummaryKind::None; });
}

int TGridGroupProxy::AddNode(TNode aNode, int aParent)
{
    // The new node's id is its index in fNodes, and RowInParent is its position among the siblings
    // before it is appended.
    const int id = int(fNodes.size());
    aNode.Parent = aParent;
    std::vector<int>& siblings = aParent < 0 ? fRootChildren : fNodes[std::size_t(aParent)].Children;
    aNode.RowInParent = int(siblings.size());
    fNodes.push_back(std::move(aNode));
    // fNodes may have moved: look the siblings up again.
    (aParent < 0 ? fRootChildren : fNodes[std::size_t(aParent)].Children).push_back(id);
    return id;
}

Variant TGridGroupProxy::Summarize(int aColumn, const std::vector<int>& aRows) const
{
    const TGridRowModel* model = RowModel();
    const TSummaryKind kind = model->Column(aColumn).Summary;
    // Nulls are skipped: count holds the non-empty values, and the sums take only the numbers
    // among them.
    std::int64_t count = 0;
    bool allIntegers = true;
    std::int64_t integerSum = 0;
    double sum = 0;
    Variant minimum, maximum;
    for (int row : aRows) {
        const Variant value = model->Value(row, aColumn);
        if (value.isEmpty())
            continue;
        ++count;
        if (kind == TSummaryKind::Min && (minimum.isEmpty() || Variant::Compare(value, minimum) < 0))
            minimum = value;
        if (kind == TSummaryKind::Max && (maximum.isEmpty() || Variant::Compare(value, maximum) > 0))
            maximum = value;
        if (value.isNumber()) {
            if (value.type() == Variant::Type::Integer)
                integerSum += value.toInt64();
            else
                allIntegers = false;
            sum += value.toDouble();
        }
    }
    switch (kind) {
    case TSummaryKind::Count:
        return Variant(count);
    case TSummaryKind::Sum:
        // The sum stays an integer while every number was one. Values 2, 3 and Null give count 2
        // and Sum 5 as an integer; adding 1.5 makes it the double 6.5. With no values at all it is
        // the integer 0.
        return allIntegers ? Variant(integerSum) : Variant(sum);
    case TSummaryKind::Min:
        return minimum.isEmpty() ? Variant::Null() : minimum;
    case TSummaryKind::Max:
        return maximum.isEmpty() ? Variant::Null() : maximum;
    case TSummaryKind::Average:
        // Divides the numeric sum by count, so 2 and 3 average 2.5; with no values the result is
        // Null.
        return count == 0 ? Variant::Null() : Variant(sum / double(count));
    case TSummaryKind::None:
        break;
    }
    return {};
}

Variant TGridGroupProxy::CombineSummaries(
    int aColumn, const std::vector<Variant>& aValues, const std::vector<int>& aRows) const
{
    const TSummaryKind kind = RowModel()->Column(aColumn).Summary;
    // An average of averages would be wrong, so Average is taken again from all the rows. Groups
    // [1, 2, 3] and [10] average 2 and 10, whose mean is 6, while the rows give 4.
    if (kind == TSummaryKind::Average || kind == TSummaryKind::None)
        return Summarize(aColumn, aRows);
    // Count and Sum start from integer 0 and stay integers until a double part arrives (4 and 2.5
    // give 6.5). Min and Max start Null and take the first non-empty part.
    Variant result = kind == TSummaryKind::Count || kind == TSummaryKind::Sum ? Variant(std::int64_t(0))
                                                                              : Variant::Null();
    for (const Variant& value : aValues) {
        if (value.isEmpty())
            continue;
        if (kind == TSummaryKind::Count || kind == TSummaryKind::Sum) {
            if (!value.isNumber())
                continue;
            if (result.type() == Variant::Type::Integer && value.type() == Variant::Type::Integer)
                result = Variant(result.toInt64() + value.toInt64());
            else
                result = Variant(result.toDouble() + value.toDouble());
        } else if (result.isEmpty()
            || (kind == TSummaryKind::Min ? Variant::Compare(value, result) < 0
                                          : Variant::Compare(value, result) > 0)) {
            result = value;
        }
    }
    return result;
}

// Returns the indices in fGroups of the groups made at this level, or nothing at the leaf level,
// where the rows become data nodes. Callers use that to choose between combining subgroup
// summaries and summarizing the rows.
std::vector<int> TGridGroupProxy::BuildLevel(int aParent, const std::vector<int>& aRows, int aLevel)
{
    const TGridRowModel* model = RowModel();
    const int columnCount = model->ColumnCount();
    // Past the last grouping level every row becomes a data node, and its node id is recorded for
    // IndexOfSourceRow.
    if (aLevel >= int(fGroupColumns.size())) {
        for (int row : aRows) {
            TNode node;
            node.Kind = TRowKind::Data;
            node.SourceRow = row;
            fNodeOfSourceRow[std::size_t(row)] = AddNode(std::move(node), aParent);
        }
        return {};
    }

    const int column = fGroupColumns[std::size_t(aLevel)];
    // Rows with equal rank fall into one group, so after this sort each group is one run of equal
    // ranks.
    const std::vector<int>& ranks = model->SortRanks(column);
    bool descending = false;
    // When the column appears more than once among the sort columns, the last entry decides the
    // direction.
    for (const auto& sort : fProxy->SortColumns())
        if (sort.Column == column)
            descending = sort.Order == Qt::DescendingOrder;
    std::vector<int> rows = aRows;
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        const int x = ranks[std::size_t(a)], y = ranks[std::size_t(b)];
        return descending ? y < x : x < y;
    });

    std::vector<int> groupsMade;
    for (std::size_t start = 0; start < rows.size();) {
        std::size_t end = start + 1;
        while (end < rows.size() && ranks[std::size_t(rows[end])] == ranks[std::size_t(rows[start])])
            ++end;
        TGroup group;
        group.Level = aLevel;
        group.Column = column;
        group.Key = model->Value(rows[start], column);
        group.KeyText = model->ShownText(rows[start], column);
        // The sort is stable: inside the group the rows keep the order they came in.
        group.Rows.assign(rows.begin() + std::ptrdiff_t(start), rows.begin() + std::ptrdiff_t(end));
        const int groupIndex = int(fGroups.size());
        fGroups.push_back(std::move(group));
        // Keeps fGroupSummaries indexed in step with fGroups, one unassigned value per column.
        fGroupSummaries.emplace_back(std::size_t(columnCount));
        groupsMade.push_back(groupIndex);

        TNode node;
        node.Kind = TRowKind::Group;
        node.Group = groupIndex;
        const int id = AddNode(std::move(node), aParent);
        // A copy and not a reference: the recursive call appends to fGroups, which can move its
        // elements.
        const std::vector<int> rowsOfGroup = fGroups[std::size_t(groupIndex)].Rows;
        // Subgroups are built before this group's summaries, so their values are already there to
        // combine.
        const std::vector<int> subgroups = BuildLevel(id, rowsOfGroup, aLevel + 1);

        for (int c = 0; c < columnCount; ++c) {
            if (model->Column(c).Summary == TSummaryKind::None)
                continue;
            Variant value;
            if (subgroups.empty()) {
                value = Summarize(c, rowsOfGroup);
            } else {
                std::vector<Variant> parts;
                for (int sub : subgroups)
                    parts.push_back(fGroupSummaries[std::size_t(sub)][std::size_t(c)]);
                value = CombineSummaries(c, parts, rowsOfGroup);
            }
            // The override runs on each group's final value, so the enclosing levels and the
            // footer combine the replaced value.
            if (fSummaryOverride)
                if (auto replaced = fSummaryOverride(fGroups[std::size_t(groupIndex)], c, value))
                    value = *replaced;
            fGroupSummaries[std::size_t(groupIndex)][std::size_t(c)] = value;
        }
        // Added after the recursion, so the footer becomes the group node's last child.
        if (fShowGroupFooters && HasSummaries()) {
            TNode footer;
            footer.Kind = TRowKind::GroupFooter;
            footer.Group = groupIndex;
            AddNode(std::move(footer), id);
        }
        start = end;
    }
    return groupsMade;
}

void TGridGroupProxy::Rebuild()
{
    fNodes.clear();
    fRootChildren.clear();
    fGroups.clear();
    fGroupSummaries.clear();
    fFooter.clear();
    fNodeOfSourceRow.clear();
    const TGridRowModel* model = RowModel();
    if (!model)
        return;
    // Group columns outside the row model's columns are dropped from fGroupColumns itself, not
    // only for this build.
    fGroupColumns.erase(std::remove_if(fGroupColumns.begin(), fGroupColumns.end(),
                            [&](int c) { return c < 0 || c >= model->ColumnCount(); }),
        fGroupColumns.end());
    // Rows the filter hides keep -1, which makes IndexOfSourceRow return an invalid index for
    // them.
    fNodeOfSourceRow.assign(std::size_t(model->RowCount()), -1);
    fNodes.reserve(fProxy->Rows().size() + 16);
    const std::vector<int>& shown = fProxy->Rows();
    const std::vector<int> topGroups = BuildLevel(-1, shown, 0);

    fFooter.assign(std::size_t(model->ColumnCount()), Variant());
    for (int c = 0; c < model->ColumnCount(); ++c) {
        if (model->Column(c).Summary == TSummaryKind::None)
            continue;
        // Without grouping the footer is summarized straight from the shown rows. Otherwise it
        // combines the top groups, overrides included.
        if (topGroups.empty()) {
            fFooter[std::size_t(c)] = Summarize(c, shown);
        } else {
            std::vector<Variant> parts;
            for (int group : topGroups)
                parts.push_back(fGroupSummaries[std::size_t(group)][std::size_t(c)]);
            fFooter[std::size_t(c)] = CombineSummaries(c, parts, shown);
        }
    }
    // Display order: a walk over the expanded tree.
    int order = 0;
    // Children are pushed in reverse, so the first child is popped first and the walk is
    // pre-order. With roots A and B and A's children a1 and a2, the orders are A 0, a1 1, a2 2, B
    // 3.
    std::vector<int> stack(fRootChildren.rbegin(), fRootChildren.rend());
    while (!stack.empty()) {
        const int id = stack.back();
        stack.pop_back();
        fNodes[std::size_t(id)].Order = order++;
        const auto& children = fNodes[std::size_t(id)].Children;
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
}

TGridGroupProxy::TRowKind TGridGroupProxy::RowKind(const QModelIndex& aIndex) const
{
    // An invalid index or one from another model counts as a data row.
    if (!aIndex.isValid() || aIndex.model() != this)
        return TRowKind::Data;
    return fNodes[std::size_t(aIndex.internalId())].Kind;
}

int TGridGroupProxy::SourceRow(const QModelIndex& aIndex) const
{
    if (!aIndex.isValid() || aIndex.model() != this)
        return -1;
    return fNodes[std::size_t(aIndex.internalId())].SourceRow;
}

const TGridGroupProxy::TGroup* TGridGroupProxy::Group(const QModelIndex& aIndex) const
{
    if (!aIndex.isValid() || aIndex.model() != this)
        return nullptr;
    const int group = fNodes[std::size_t(aIndex.internalId())].Group;
    // Data rows have Group -1 and get nullptr.
    return group < 0 ? nullptr : &fGroups[std::size_t(group)];
}

QModelIndex TGridGroupProxy::IndexOfSourceRow(int aRow, int aColumn) const
{
    if (aRow < 0 || aRow >= int(fNodeOfSourceRow.size()))
        return {};
    const int id = fNodeOfSourceRow[std::size_t(aRow)];
    if (id < 0)
        return {};
    // The index sits at the node's position among its siblings, with the node id as internal id.
    return createIndex(fNodes[std::size_t(id)].RowInParent, aColumn, quintptr(id));
}

int TGridGroupProxy::DisplayOrder(const QModelIndex& aIndex) const
{
    if (!aIndex.isValid() || aIndex.model() != this)
        return -1;
    return fNodes[std::size_t(aIndex.internalId())].Order;
}

Variant TGridGroupProxy::GroupSummary(const QModelIndex& aIndex, int aColumn) const
{
    if (!aIndex.isValid() || aIndex.model() != this)
        return {};
    const int group = fNodes[std::size_t(aIndex.internalId())].Group;
    // Data rows and columns out of range give an unassigned value.
    if (group < 0 || aColumn < 0 || aColumn >= int(fGroupSummaries[std::size_t(group)].size()))
        return {};
    return fGroupSummaries[std::size_t(group)][std::size_t(aColumn)];
}

Variant TGridGroupProxy::FooterSummary(int aColumn) const
{
    if (aColumn < 0 || aColumn >= int(fFooter.size()))
        return {};
    return fFooter[std::size_t(aColumn)];
}

QString TGridGroupProxy::SummaryText(int aColumn, const Variant& aValue) const
{
    const TGridRowModel* model = RowModel();
    if (!model || aValue.isEmpty() || aColumn < 0 || aColumn >= model->ColumnCount())
        return {};
    const TGridColumn& column = model->Column(aColumn);
    // Count is checked first, so a count in a money column shows as an integer and not as money.
    if (column.Summary == TSummaryKind::Count)
        return aValue.toString();
    if (column.Kind == TGridCellKind::Money && aValue.isNumber())
        return FormatMoney(aValue.toDouble());
    // Averages show two decimals: 2.5 becomes "2.50".
    if (column.Summary == TSummaryKind::Average && aValue.isNumber())
        return QString::number(aValue.toDouble(), 'f', 2);
    return aValue.toString();
}

std::vector<QModelIndex> TGridGroupProxy::GroupRows() const
{
    std::vector<QModelIndex> rows;
    for (std::size_t id = 0; id < fNodes.size(); ++id)
        if (fNodes[id].Kind == TRowKind::Group)
            rows.push_back(createIndex(fNodes[id].RowInParent, 0, quintptr(id)));
    // Ordered by the pre-order numbers that Rebuild set.
    std::sort(rows.begin(), rows.end(),
        [this](const QModelIndex& a, const QModelIndex& b) { return DisplayOrder(a) < DisplayOrder(b); });
    return rows;
}

QString TGridGroupProxy::GroupRowText(const TGroup& aGroup) const
{
    QString key = aGroup.KeyText;
    if (key.isEmpty())
        key = fEmptyGroupTexts.value(aGroup.Column);
    return key + QStringLiteral("   (") + QString::number(aGroup.Rows.size()) + QLatin1Char(')');
}

const std::vector<int>& TGridGroupProxy::ChildrenOf(const QModelIndex& aParent) const
{
    // The invalid parent stands for the root.
    if (!aParent.isValid())
        return fRootChildren;
    return fNodes[std::size_t(aParent.internalId())].Children;
}

QModelIndex TGridGroupProxy::index(int aRow, int aColumn, const QModelIndex& aParent) const
{
    // Indexes of other models are refused rather than read as node ids.
    if (aParent.isValid() && aParent.model() != this)
        return {};
    const std::vector<int>& children = ChildrenOf(aParent);
    if (aRow < 0 || aRow >= int(children.size()) || aColumn < 0 || aColumn >= columnCount())
        return {};
    return createIndex(aRow, aColumn, quintptr(children[std::size_t(aRow)]));
}

QModelIndex TGridGroupProxy::parent(const QModelIndex& aChild) const
{
    if (!aChild.isValid())
        return {};
    // Top-level nodes have Parent -1 and get the invalid root. A parent index always points at
    // column 0.
    const int parentId = fNodes[std::size_t(aChild.internalId())].Parent;
    if (parentId < 0)
        return {};
    return createIndex(fNodes[std::size_t(parentId)].RowInParent, 0, quintptr(parentId));
}

int TGridGroupProxy::rowCount(const QModelIndex& aParent) const
{
    // Only column 0 carries children, as the tree views expect.
    if (aParent.isValid() && aParent.column() != 0)
        return 0;
    return int(ChildrenOf(aParent).size());
}

int TGridGroupProxy::columnCount(const QModelIndex&) const
{
    return RowModel() ? RowModel()->ColumnCount() : 0;
}

QVariant TGridGroupProxy::data(const QModelIndex& aIndex, int aRole) const
{
    if (!aIndex.isValid() || aIndex.model() != this)
        return {};
    const TNode& node = fNodes[std::size_t(aIndex.internalId())];
    // The custom roles are answered for every kind of row before the kind-specific handling.
    if (aRole == RowKindRole)
        return int(node.Kind);
    if (aRole == SourceRowRole)
        return node.SourceRow;
    if (aRole == GroupLevelRole)
        return node.Group < 0 ? QVariant() : QVariant(fGroups[std::size_t(node.Group)].Level);
    switch (node.Kind) {
    case TRowKind::Data:
        return RowModel()->CellData(node.SourceRow, aIndex.column(), aRole);
    case TRowKind::Group:
        // The group text shows only in the first column; the group row's other cells stay blank.
        if (aRole == Qt::DisplayRole && aIndex.column() == 0)
            return GroupRowText(fGroups[std::size_t(node.Group)]);
        if (aRole == Qt::ForegroundRole && fGroupRowForeground.isValid())
            return fGroupRowForeground;
        if (aRole == Qt::FontRole) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case TRowKind::GroupFooter:
        // Columns without a summary hold an unassigned value, which SummaryText turns into an
        // empty text.
        if (aRole == Qt::DisplayRole)
            return SummaryText(
                aIndex.column(), fGroupSummaries[std::size_t(node.Group)][std::size_t(aIndex.column())]);
        // Footer values follow the column's horizontal alignment and are centred vertically.
        if (aRole == Qt::TextAlignmentRole)
            return int(RowModel()->Column(aIndex.column()).Alignment | Qt::AlignVCenter);
        if (aRole == Qt::FontRole) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    }
    return {};
}

bool TGridGroupProxy::setData(const QModelIndex& aIndex, const QVariant& aValue, int aRole)
{
    // Only data rows have a row-model row. Edits to group and footer rows are refused.
    const int row = SourceRow(aIndex);
    if (row < 0)
        return false;
    return RowModel()->setData(RowModel()->index(row, aIndex.column()), aValue, aRole);
}

QVariant TGridGroupProxy::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const
{
    return RowModel() ? RowModel()->headerData(aSection, aOrientation, aRole) : QVariant();
}

Qt::ItemFlags TGridGroupProxy::flags(const QModelIndex& aIndex) const
{
    if (!aIndex.isValid())
        return Qt::NoItemFlags;
    const TNode& node = fNodes[std::size_t(aIndex.internalId())];
    if (node.Kind == TRowKind::Data)
        return RowModel()->flags(RowModel()->index(node.SourceRow, aIndex.column()));
    // Group and footer rows can be selected but never edited.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
