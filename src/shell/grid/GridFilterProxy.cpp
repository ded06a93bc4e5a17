/*
 * Filters and sorts a flat row model's rows behind a Qt proxy without copying values. fRows lists
 * the accepted source rows in shown order, and fProxyRowOfSource maps each source row back to its
 * position, or to -1 when it is filtered out. Any change of filters, predicate or sort columns
 * resets the proxy and runs Rebuild, and so does a reset, insertion, removal or layout change in
 * the source. Rebuild first keeps the rows that pass every column filter and the row predicate,
 * then stable-sorts them by the source's sort ranks. Each column filter may hold a typed text and
 * a drop-down item from FilterList, and a row must match both.
 */
#include "shell/grid/GridFilterProxy.h"

#include "core/base/Translations.h"
#include "shell/Languages.h"

#include <QLocale>
#include <algorithm>
#include <numeric>

TGridFilterProxy::TGridFilterProxy(QObject* aParent)
    : QAbstractProxyModel(aParent)
{
}

QString TGridFilterProxy::FilterChecked()
{
    return Tr(QStringLiteral("STR_CHECKED"), QStringLiteral("Checked"));
}

QString TGridFilterProxy::FilterUnchecked()
{
    return Tr(QStringLiteral("STR_UNCHECKED"), QStringLiteral("Unchecked"));
}

void TGridFilterProxy::SetRowModel(TGridRowModel* aModel)
{
    // Old connections are cut first, so a previous model's signals no longer reach this proxy.
    for (const auto& connection : fConnections)
        disconnect(connection);
    fConnections.clear();
    beginResetModel();
    fModel = aModel;
    setSourceModel(aModel);
    if (aModel) {
        // The rows are few enough to filter and sort anew on every change of the row model.
        const auto reset = [this] {
            beginResetModel();
            Rebuild();
            endResetModel();
        };
        fConnections.push_back(connect(aModel, &QAbstractItemModel::modelReset, this, reset));
        fConnections.push_back(connect(aModel, &QAbstractItemModel::rowsInserted, this, reset));
        fConnections.push_back(connect(aModel, &QAbstractItemModel::rowsRemoved, this, reset));
        fConnections.push_back(connect(aModel, &QAbstractItemModel::layoutChanged, this, reset));
        // An edited value stays where it is until the next filter or sort change.
        fConnections.push_back(connect(aModel, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& aTopLeft, const QModelIndex& aBottomRight, const QList<int>& aRoles) {
                // Forwards one row at a time, because after sorting the shown rows of a source
                // range need not be adjacent or in order. A filtered-out row maps to an invalid
                // index and is skipped. Rows are not filtered again here, so a row whose new value
                // no longer matches stays shown.
                for (int row = aTopLeft.row(); row <= aBottomRight.row(); ++row) {
                    const QModelIndex left = mapFromSource(fModel->index(row, aTopLeft.column()));
                    if (left.isValid())
                        emit dataChanged(left, index(left.row(), aBottomRight.column()), aRoles);
                }
            }));
    }
    Rebuild();
    endResetModel();
}

void TGridFilterProxy::SetFilterText(int aColumn, const QString& aText)
{
    // Setting the same text again does nothing: no rebuild and no FilterChanged.
    if (FilterText(aColumn) == aText)
        return;
    fFilters[aColumn].Text = aText;
    FilterConditionsChanged();
}

QString TGridFilterProxy::FilterText(int aColumn) const
{
    const auto found = fFilters.find(aColumn);
    return found == fFilters.end() ? QString() : found->second.Text;
}

void TGridFilterProxy::SetValueFilter(int aColumn, const std::optional<TGridFilterListItem>& aItem)
{
    std::optional<TGridFilterListItem> item = aItem;
    // Choosing All is stored as no item filter, which IsFiltered then does not count.
    if (item && item->Kind == TGridFilterListItem::TKind::All)
        item.reset();
    fFilters[aColumn].Item = item;
    FilterConditionsChanged();
}

std::optional<TGridFilterListItem> TGridFilterProxy::ValueFilter(int aColumn) const
{
    const auto found = fFilters.find(aColumn);
    return found == fFilters.end() ? std::nullopt : found->second.Item;
}

void TGridFilterProxy::SetRowPredicate(TRowPredicate aPredicate)
{
    fPredicate = std::move(aPredicate);
    beginResetModel();
    Rebuild();
    endResetModel();
}

void TGridFilterProxy::ClearFilter()
{
    // With nothing stored there is nothing to clear, so no rebuild and no signal.
    if (fFilters.empty())
        return;
    fFilters.clear();
    FilterConditionsChanged();
}

bool TGridFilterProxy::IsFiltered() const
{
    return std::any_of(fFilters.begin(), fFilters.end(), [](const auto& aFilter) {
        // An entry with empty text and no item counts as unfiltered, so a column whose text was
        // cleared leaves a harmless entry behind.
        return !aFilter.second.Text.isEmpty() || aFilter.second.Item.has_value();
    });
}

void TGridFilterProxy::FilterConditionsChanged()
{
    beginResetModel();
    Rebuild();
    endResetModel();
    // Emitted after endResetModel, so listeners already see the new rows.
    emit FilterChanged();
}

std::vector<TGridFilterListItem> TGridFilterProxy::FilterList(int aColumn) const
{
    using TKind = TGridFilterListItem::TKind;
    std::vector<TGridFilterListItem> list;
    // All always comes first, even with no model or a column out of range.
    list.push_back({ TKind::All, AdditionalCaption("STR_GRID_FILTER_ALL"), {} });
    if (!fModel || aColumn < 0 || aColumn >= fModel->ColumnCount())
        return list;
    // A check box column offers only Checked and Unchecked, carrying the values 1 and 0 that
    // MatchesItem compares.
    if (fModel->Column(aColumn).Kind == TGridCellKind::CheckBox) {
        list.push_back({ TKind::Value, FilterChecked(), Variant(1) });
        list.push_back({ TKind::Value, FilterUnchecked(), Variant(0) });
    } else {
        list.push_back({ TKind::Blanks, AdditionalCaption("STR_GRID_FILTER_BLANKS"), {} });
        list.push_back({ TKind::NonBlanks, AdditionalCaption("STR_GRID_FILTER_NON_BLANKS"), {} });
        // The distinct shown values, in the column's order.
        const std::vector<int>& ranks = fModel->SortRanks(aColumn);
        std::vector<int> rows(static_cast<std::size_t>(fModel->RowCount()));
        std::iota(rows.begin(), rows.end(), 0);
        std::stable_sort(rows.begin(), rows.end(),
            [&](int a, int b) { return ranks[std::size_t(a)] < ranks[std::size_t(b)]; });
        QSet<QString> seen;
        for (int row : rows) {
            const QString text = fModel->ShownText(row, aColumn);
            if (text.isEmpty() || seen.contains(text))
                continue;
            seen.insert(text);
            // These items carry no value, so MatchesItem compares them by shown text.
            list.push_back({ TKind::Value, text, {} });
        }
    }
    // The hook may change the finished list in place.
    if (fFilterListHook)
        fFilterListHook(aColumn, list);
    return list;
}

void TGridFilterProxy::SetSortColumns(std::vector<TSortColumn> aColumns)
{
    fSortColumns = std::move(aColumns);
    beginResetModel();
    Rebuild();
    endResetModel();
}

void TGridFilterProxy::ToggleSortColumn(int aColumn, bool aAdd)
{
    // Without aAdd the sort starts over with this column alone; with it the other sort columns are
    // kept.
    std::vector<TSortColumn> columns = aAdd ? fSortColumns : std::vector<TSortColumn> {};
    const auto found = std::find_if(
        fSortColumns.begin(), fSortColumns.end(), [&](const TSortColumn& c) { return c.Column == aColumn; });
    // turned is the order a click gives: descending when the column is currently ascending,
    // ascending when it is descending or not sorted.
    const Qt::SortOrder turned = found != fSortColumns.end() && found->Order == Qt::AscendingOrder
        ? Qt::DescendingOrder
        : Qt::AscendingOrder;
    if (aAdd) {
        const auto mine = std::find_if(
            columns.begin(), columns.end(), [&](const TSortColumn& c) { return c.Column == aColumn; });
        // With aAdd, a column already sorted flips in place and keeps its priority; a new one goes
        // last, ascending.
        if (mine != columns.end())
            mine->Order = turned;
        else
            columns.push_back({ aColumn, Qt::AscendingOrder });
    } else {
        // A plain click flips the order only when this column is already the sole sort column. On
        // another column, or with several sort columns, it sorts ascending.
        const bool onlyOne = fSortColumns.size() == 1 && found != fSortColumns.end();
        columns.push_back({ aColumn, onlyOne ? turned : Qt::AscendingOrder });
    }
    SetSortColumns(std::move(columns));
}

bool TGridFilterProxy::MatchesText(int aRow, int aColumn, const QString& aText) const
{
    const TGridColumn& column = fModel->Column(aColumn);
    const Variant value = fModel->Value(aRow, aColumn);
    if (column.Kind == TGridCellKind::CheckBox) {
        // A check box matches only the translated words for checked or unchecked, ignoring case.
        // Any other text, or a value that is not a number, hides the row.
        if (!value.isNumber())
            return false;
        if (aText.compare(FilterChecked(), Qt::CaseInsensitive) == 0)
            return value.toDouble() == 1;
        if (aText.compare(FilterUnchecked(), Qt::CaseInsensitive) == 0)
            return value.toDouble() == 0;
        return false;
    }
    // Numbers shown as they are compare by value: "12" matches 12 but not 120. The C locale is
    // tried first, then the user's, so "1,5" also works where the comma is the decimal sign.
    if (value.isNumber() && !column.DisplayText && column.Kind != TGridCellKind::Lookup) {
        bool ok = false;
        double typed = aText.trimmed().toDouble(&ok);
        if (!ok)
            typed = QLocale().toDouble(aText.trimmed(), &ok);
        if (ok)
            return value.toDouble() == typed;
    }
    // For other columns, or a text that is not a number, the shown text must begin with the typed
    // text, ignoring case.
    return fModel->ShownText(aRow, aColumn).startsWith(aText, Qt::CaseInsensitive);
}

bool TGridFilterProxy::MatchesItem(int aRow, int aColumn, const TGridFilterListItem& aItem) const
{
    using TKind = TGridFilterListItem::TKind;
    const Variant value = fModel->Value(aRow, aColumn);
    // Blank means an empty value or an empty text; a text of spaces is not blank.
    const bool blank = value.isEmpty() || (value.type() == Variant::Type::Text && value.toString().isEmpty());
    switch (aItem.Kind) {
    case TKind::All:
        return true;
    case TKind::Blanks:
        return blank;
    case TKind::NonBlanks:
        return !blank;
    case TKind::Value:
        // An item with a value (the check-box items) needs an equal, non-empty row value.
        if (!aItem.Value.isUnassigned())
            return !value.isEmpty() && value == aItem.Value;
        // Items without a value compare the shown text exactly, case included, as FilterList took
        // it from the rows.
        return !blank && fModel->ShownText(aRow, aColumn) == aItem.Text;
    }
    return true;
}

bool TGridFilterProxy::Accepts(int aRow) const
{
    for (const auto& [column, filter] : fFilters) {
        // Filters for columns beyond the current model are skipped, not dropped, so they stay
        // stored.
        if (column >= fModel->ColumnCount())
            continue;
        if (!filter.Text.isEmpty() && !MatchesText(aRow, column, filter.Text))
            return false;
        if (filter.Item && !MatchesItem(aRow, column, *filter.Item))
            return false;
    }
    // The row predicate is checked last, and only for rows that passed every column filter.
    return !fPredicate || fPredicate(aRow);
}

void TGridFilterProxy::Rebuild()
{
    fRows.clear();
    fProxyRowOfSource.clear();
    if (!fModel)
        return;
    const int count = fModel->RowCount();
    fRows.reserve(std::size_t(count));
    for (int row = 0; row < count; ++row)
        if (Accepts(row))
            fRows.push_back(row);

    // Each key points at a column's rank vector, one rank per source row, with its direction. Sort
    // columns out of range are skipped.
    std::vector<std::pair<const std::vector<int>*, bool>> keys;
    for (const TSortColumn& sort : fSortColumns)
        if (sort.Column >= 0 && sort.Column < fModel->ColumnCount())
            keys.emplace_back(&fModel->SortRanks(sort.Column), sort.Order == Qt::DescendingOrder);
    if (!keys.empty())
        std::stable_sort(fRows.begin(), fRows.end(), [&](int a, int b) {
            for (const auto& [ranks, descending] : keys) {
                const int x = (*ranks)[std::size_t(a)], y = (*ranks)[std::size_t(b)];
                if (x != y)
                    return descending ? y < x : x < y;
            }
            return false;
        });

    // Built after sorting, so each source row maps to its final position; rows that were filtered
    // out keep -1.
    fProxyRowOfSource.assign(std::size_t(count), -1);
    for (std::size_t i = 0; i < fRows.size(); ++i)
        fProxyRowOfSource[std::size_t(fRows[i])] = int(i);
}

QModelIndex TGridFilterProxy::index(int aRow, int aColumn, const QModelIndex& aParent) const
{
    // A flat list: no index has children, and positions outside the filtered rows give an invalid
    // index.
    if (aParent.isValid() || aRow < 0 || aRow >= int(fRows.size()) || aColumn < 0 || aColumn >= columnCount())
        return {};
    return createIndex(aRow, aColumn);
}

QModelIndex TGridFilterProxy::parent(const QModelIndex&) const
{
    return {};
}

int TGridFilterProxy::rowCount(const QModelIndex& aParent) const
{
    return aParent.isValid() ? 0 : int(fRows.size());
}

int TGridFilterProxy::columnCount(const QModelIndex& aParent) const
{
    return aParent.isValid() || !fModel ? 0 : fModel->ColumnCount();
}

QModelIndex TGridFilterProxy::mapToSource(const QModelIndex& aProxyIndex) const
{
    if (!aProxyIndex.isValid() || !fModel || aProxyIndex.row() >= int(fRows.size()))
        return {};
    return fModel->index(fRows[std::size_t(aProxyIndex.row())], aProxyIndex.column());
}

QModelIndex TGridFilterProxy::mapFromSource(const QModelIndex& aSourceIndex) const
{
    // A source row past the map, or one filtered out (-1), gives an invalid index.
    if (!aSourceIndex.isValid() || aSourceIndex.row() >= int(fProxyRowOfSource.size()))
        return {};
    const int row = fProxyRowOfSource[std::size_t(aSourceIndex.row())];
    return row < 0 ? QModelIndex() : createIndex(row, aSourceIndex.column());
}
