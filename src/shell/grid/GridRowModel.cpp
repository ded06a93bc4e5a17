/*
 * Keeps a grid's rows field by field, each field's values in blocks of BlockRows cells, filled by
 * LoadFromQuery, SetRows or MergeFromQuery. Loads and column changes run inside a model reset that
 * binds columns to fields (BindColumns), fills calculated columns and drops the caches, in that
 * order. Columns reach their field through fColumnField. Shown texts are made lazily per block of
 * ShownTextBlockRows rows and sort ranks per column, and both are dropped when the values they
 * came from change. TGridLookup maps keys to display texts for lookup columns, and the Qt model
 * methods all read through CellData.
 */
#include "shell/grid/GridRowModel.h"

#include "core/base/Functions.h"
#include "core/fb/FbQuery.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

// ---- TGridLookup ----

QString TGridLookup::KeyOf(const Variant& aKey)
{
    // Integer keys read as floats (a scaled column) or texts still find their item.
    if (aKey.isNumber()) {
        // Whole numbers below 9e15 in magnitude, where a double still holds every integer exactly,
        // are keyed by their integer text, so 5 and 5.0 both key as "5".
        const double value = aKey.toDouble();
        if (value == std::floor(value) && std::abs(value) < 9.0e15)
            return QString::number(std::int64_t(value));
    }
    // Fractions such as 2.5, and all non-numbers, key by their own text.
    return aKey.toString();
}

void TGridLookup::Add(const Variant& aKey, const QString& aText)
{
    // Empty keys are never stored, so Text and Contains treat them as absent.
    if (aKey.isEmpty())
        return;
    const QString key = KeyOf(aKey);
    // A key added twice keeps its first place and first key value but takes the newer text.
    if (auto found = fIndex.constFind(key); found != fIndex.constEnd()) {
        fItems[std::size_t(*found)].Text = aText;
        return;
    }
    // fIndex holds the item's position in fItems, so the items keep the order they were added in.
    fIndex.insert(key, int(fItems.size()));
    fItems.push_back({ aKey, aText });
}

QString TGridLookup::Text(const Variant& aKey) const
{
    if (aKey.isEmpty())
        return {};
    const auto found = fIndex.constFind(KeyOf(aKey));
    // An unknown key gives an empty text, not the key.
    return found == fIndex.constEnd() ? QString() : fItems[std::size_t(*found)].Text;
}

bool TGridLookup::Contains(const Variant& aKey) const
{
    return !aKey.isEmpty() && fIndex.contains(KeyOf(aKey));
}

// Opens the query if needed, then reads it from its current record to its end, one item per
// record; throws std::runtime_error when either field name is unknown.
std::shared_ptr<TGridLookup> TGridLookup::FromQuery(
    TFbQuery& aQuery, const QString& aKeyField, const QString& aListField)
{
    auto lookup = std::make_shared<TGridLookup>();
    if (!aQuery.Active())
        aQuery.Open();
    const int key = aQuery.FieldIndex(aKeyField);
    const int text = aQuery.FieldIndex(aListField);
    if (key < 0 || text < 0)
        throw std::runtime_error(
            QStringLiteral("Lookup fields %1/%2 not found").arg(aKeyField, aListField).toStdString());
    for (; !aQuery.Eof(); aQuery.Next())
        lookup->Add(aQuery.Field(key).AsVariant(), aQuery.Field(text).AsString());
    return lookup;
}

// ---- TGridRowModel ----

TGridRowModel::TGridRowModel(QObject* aParent)
    : QAbstractTableModel(aParent)
{
}

// Rows stay; BindColumns may add fields for new calculated columns, which are then computed over
// all rows, and the per-column caches are rebuilt for the new column count.
void TGridRowModel::SetColumns(std::vector<TGridColumn> aColumns)
{
    beginResetModel();
    fColumns = std::move(aColumns);
    BindColumns();
    ComputeCalculatedColumns();
    InvalidateCaches();
    endResetModel();
}

// Linear search in column order; where a field is shown twice the first column wins.
int TGridRowModel::ColumnOfField(const QString& aFieldName) const
{
    for (std::size_t i = 0; i < fColumns.size(); ++i)
        if (fColumns[i].FieldName.compare(aFieldName, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Field names are read before the reset so BindColumns sees the query's fields first and puts
// calculated ones after them.
void TGridRowModel::LoadFromQuery(TFbQuery& aQuery)
{
    if (!aQuery.Active())
        aQuery.Open();
    QStringList names;
    const int fieldCount = aQuery.FieldCount();
    names.reserve(fieldCount);
    for (int i = 0; i < fieldCount; ++i)
        names.append(aQuery.Field(i).Name());

    beginResetModel();
    fFieldNames = names;
    // ClearRows empties every field's blocks; BindColumns then resizes fFields to the new field
    // count with no rows to pad.
    ClearRows();
    BindColumns(); // adds the calculated fields after the query's
    // One buffer serves every record: AppendRow moves the values out, and each slot is assigned
    // again before the next append.
    std::vector<Variant> values(static_cast<std::size_t>(fieldCount));
    for (; !aQuery.Eof(); aQuery.Next()) {
        for (int i = 0; i < fieldCount; ++i)
            values[std::size_t(i)] = aQuery.Field(i).AsVariant();
        AppendRow(values);
    }
    // Runs after all rows are in, so each calculation sees every row of the load.
    ComputeCalculatedColumns();
    InvalidateCaches();
    endResetModel();
}

// Values beyond the field names are cut off; shorter rows get unassigned cells for the remaining
// fields, calculated ones included.
void TGridRowModel::SetRows(const QStringList& aFieldNames, std::vector<std::vector<Variant>> aRows)
{
    beginResetModel();
    fFieldNames = aFieldNames;
    ClearRows();
    BindColumns();
    for (auto& values : aRows) {
        if (values.size() > std::size_t(aFieldNames.size()))
            values.resize(std::size_t(aFieldNames.size()));
        AppendRow(values);
    }
    ComputeCalculatedColumns();
    InvalidateCaches();
    endResetModel();
}

void TGridRowModel::Clear()
{
    // No field names and no rows; the columns stay, and BindColumns still adds fields for
    // calculated columns.
    SetRows({}, {});
}

void TGridRowModel::ClearRows()
{
    // The outer vector keeps its size; only BindColumns changes the number of fields.
    for (auto& blocks : fFields)
        blocks.clear();
    fRowCount = 0;
}

int TGridRowModel::AppendRow(std::vector<Variant>& aValues)
{
    // Rows 0, 512, 1024 and so on start a new block in every field; the others go to each field's
    // last block.
    const bool newBlock = fRowCount % BlockRows == 0;
    for (std::size_t field = 0; field < fFields.size(); ++field) {
        std::vector<TGridCellBlock>& blocks = fFields[field];
        if (newBlock)
            blocks.emplace_back(BlockRows);
        // Values are moved out of aValues, leaving the caller's vector holding moved-from values.
        blocks.back().Append(field < aValues.size() ? std::move(aValues[field]) : Variant());
    }
    // Returns the new row's number, then counts the row.
    return fRowCount++;
}

void TGridRowModel::BindColumns()
{
    // Calculated columns get a field of their own behind the loaded ones, unless one of that name
    // exists already; the cells are re-laid when the number of fields grows.
    QStringList names = fFieldNames;
    // Upper-cased names make the lookup case-insensitive; of two names that differ only in case,
    // the later one's index is kept.
    QHash<QString, int> index;
    for (int i = 0; i < names.size(); ++i)
        index.insert(names[i].toUpper(), i);
    for (const TGridColumn& column : fColumns)
        if (column.Calculated && !index.contains(column.FieldName.toUpper())) {
            index.insert(column.FieldName.toUpper(), int(names.size()));
            names.append(column.FieldName);
        }
    const int stride = int(names.size());
    // A field added to the rows loaded is unassigned in every row.
    const std::size_t oldFields = fFields.size();
    // New fields get one unassigned cell per loaded row, blocked as AppendRow blocks them, so
    // every field holds fRowCount cells.
    fFields.resize(std::size_t(stride));
    for (std::size_t field = oldFields; field < fFields.size(); ++field)
        for (int row = 0; row < fRowCount; ++row) {
            if (row % BlockRows == 0)
                fFields[field].emplace_back(BlockRows);
            fFields[field].back().Append(Variant());
        }
    fFieldNames = names;
    fFieldIndex = index;
    fStride = stride;
    // A column whose field the rows lack keeps -1 and reads as unassigned everywhere.
    fColumnField.assign(fColumns.size(), -1);
    for (std::size_t i = 0; i < fColumns.size(); ++i)
        fColumnField[i] = FieldIndex(fColumns[i].FieldName);
}

void TGridRowModel::ComputeCalculatedColumns()
{
    // Columns are filled in order over all rows, so a calculation that reads another calculated
    // field sees this load's values only if that column comes earlier.
    for (std::size_t c = 0; c < fColumns.size(); ++c) {
        const TGridColumn& column = fColumns[c];
        if (!column.Calculated || fColumnField[c] < 0)
            continue;
        for (int row = 0; row < fRowCount; ++row)
            SetCell(row, fColumnField[c], column.Calculated(*this, row));
    }
}

// The same for one row, used after a merge has changed its values.
void TGridRowModel::ComputeCalculatedColumns(int aRow)
{
    for (std::size_t c = 0; c < fColumns.size(); ++c)
        if (fColumns[c].Calculated && fColumnField[c] >= 0)
            SetCell(aRow, fColumnField[c], fColumns[c].Calculated(*this, aRow));
}

void TGridRowModel::MergeFromQuery(TFbQuery& aQuery, const QString& aKeyField)
{
    // With no fields yet there is nothing to key by, so the whole query is loaded with a model
    // reset.
    if (fFieldNames.isEmpty()) {
        LoadFromQuery(aQuery);
        return;
    }
    if (!aQuery.Active())
        aQuery.Open();
    const int keyField = FieldIndex(aKeyField);
    const int queryKey = aQuery.FieldIndex(aKeyField);
    if (keyField < 0 || queryKey < 0)
        throw std::runtime_error(QStringLiteral("Key field %1 not found").arg(aKeyField).toStdString());
    // The pairs are matched by name once, before any record is read.
    std::vector<std::pair<int, int>> fields; // query field, row field
    for (int i = 0; i < aQuery.FieldCount(); ++i)
        if (const int field = FieldIndex(aQuery.Field(i).Name()); field >= 0)
            fields.emplace_back(i, field);
    for (; !aQuery.Eof(); aQuery.Next()) {
        // FindRow scans all rows, so merging m records into n rows costs about m times n
        // comparisons; keys compare by Variant equality.
        int row = FindRow(aKeyField, aQuery.Field(queryKey).AsVariant());
        const bool append = row < 0;
        if (append) {
            // The insert is announced before the row exists, as Qt requires of beginInsertRows.
            beginInsertRows({}, fRowCount, fRowCount);
            std::vector<Variant> none;
            row = AppendRow(none);
        }
        for (const auto& [queryField, rowField] : fields)
            SetCell(row, rowField, aQuery.Field(queryField).AsVariant());
        ComputeCalculatedColumns(row);
        if (append) {
            // An appended row changes the row count the text blocks were sized for, so every cache
            // is dropped.
            InvalidateCaches();
            endInsertRows();
            continue;
        }
        // This row's texts and the sort ranks are made anew when next needed.
        for (std::size_t c = 0; c < fColumns.size(); ++c) {
            // Only this row's cached text is reset, and only where its block was made; every
            // column's ranks go, since any value may have changed its place.
            auto& blocks = fShownTexts[c];
            const auto block = std::size_t(row / ShownTextBlockRows);
            if (block < blocks.size() && !blocks[block].empty())
                blocks[block][std::size_t(row % ShownTextBlockRows)].reset();
            fRanks[c].clear();
        }
        // With no columns the last index is still 0.
        emit dataChanged(index(row, 0), index(row, std::max(0, columnCount() - 1)));
    }
}

void TGridRowModel::InvalidateCaches()
{
    // One empty cache per column keeps both vectors indexed by column; ShownText and SortRanks
    // fill them on demand.
    fShownTexts.assign(fColumns.size(), {});
    fRanks.assign(fColumns.size(), {});
}

int TGridRowModel::FieldIndex(const QString& aFieldName) const
{
    return fFieldIndex.value(aFieldName.toUpper(), -1);
}

Variant TGridRowModel::FieldValue(int aRow, int aField) const
{
    // Out-of-range rows or fields, including -1 from FieldIndex, give an unassigned Variant
    // without touching the blocks.
    if (aRow < 0 || aRow >= fRowCount || aField < 0 || aField >= fStride)
        return {};
    return Cell(aRow, aField);
}

Variant TGridRowModel::FieldValue(int aRow, const QString& aFieldName) const
{
    return FieldValue(aRow, FieldIndex(aFieldName));
}

Variant TGridRowModel::Value(int aRow, int aColumn) const
{
    if (aColumn < 0 || aColumn >= int(fColumns.size()))
        return {};
    return FieldValue(aRow, fColumnField[std::size_t(aColumn)]);
}

QString TGridRowModel::MakeShownText(int aRow, int aColumn) const
{
    const TGridColumn& column = fColumns[std::size_t(aColumn)];
    const Variant value = Value(aRow, aColumn);
    // A DisplayText callback comes before everything else, even for empty values.
    if (column.DisplayText)
        return column.DisplayText(value, *this, aRow);
    if (value.isEmpty())
        return {};
    switch (column.Kind) {
    // Check boxes draw their state from CheckStateRole, so they show no text.
    case TGridCellKind::CheckBox:
        return {};
    case TGridCellKind::Money:
        // A money value that does not convert to a number shows its plain text.
        try {
            return FormatMoney(value.toDouble());
        } catch (const EVariantError&) {
            return value.toString();
        }
    case TGridCellKind::Lookup:
        // Without a lookup the key itself is shown; with one, an unknown key shows as empty.
        return column.Lookup ? column.Lookup->Text(value) : value.toString();
    case TGridCellKind::Text:
        break;
    }
    return value.toString();
}

QString TGridRowModel::ShownText(int aRow, int aColumn) const
{
    if (aColumn < 0 || aColumn >= int(fColumns.size()) || aRow < 0 || aRow >= fRowCount)
        return {};
    auto& blocks = fShownTexts[std::size_t(aColumn)];
    // The outer vector covers fRowCount on first use, e.g. 100 rows give 4 blocks of 32; a block's
    // slots are made only when one of its rows is asked for.
    if (blocks.empty())
        blocks.resize(std::size_t((fRowCount + ShownTextBlockRows - 1) / ShownTextBlockRows));
    auto& block = blocks[std::size_t(aRow / ShownTextBlockRows)];
    if (block.empty())
        block.resize(std::size_t(ShownTextBlockRows));
    auto& text = block[std::size_t(aRow % ShownTextBlockRows)];
    // An unset optional marks a text not yet made; an empty string is a made text and stays
    // cached.
    if (!text)
        text = MakeShownText(aRow, aColumn);
    return *text;
}

void TGridRowModel::SetValue(int aRow, int aColumn, const Variant& aValue)
{
    // Rows, columns or unbound columns out of range are ignored.
    if (aRow < 0 || aRow >= fRowCount || aColumn < 0 || aColumn >= int(fColumns.size()))
        return;
    const int field = fColumnField[std::size_t(aColumn)];
    if (field < 0)
        return;
    SetCell(aRow, field, aValue);
    // Every column of that field (a field may be shown twice) is redrawn and re-ranked.
    for (std::size_t c = 0; c < fColumns.size(); ++c)
        if (fColumnField[c] == field) {
            // Whole columns are dropped; ShownText and SortRanks rebuild them on next use.
            fShownTexts[c].clear();
            fRanks[c].clear();
        }
    // The whole row is redrawn, since other columns may show the same field.
    emit dataChanged(index(aRow, 0), index(aRow, columnCount() - 1));
}

int TGridRowModel::FindRow(const QString& aFieldName, const Variant& aValue) const
{
    const int field = FieldIndex(aFieldName);
    if (field < 0)
        return -1;
    // Compares by Variant equality; when values repeat, the first row wins.
    for (int row = 0; row < fRowCount; ++row)
        if (FieldValue(row, field) == aValue)
            return row;
    return -1;
}

namespace {

// One cell's place in the total order: its kind first, then within the kind.
struct TSortEntry
{
    int Kind = 0; // 0 empty, 1 number, 2 date-time, 3 text
    // Integers keep their exact int64 value; floats are held as doubles.
    bool IsInteger = false;
    std::int64_t Integer = 0;
    double Float = 0;
    qint64 Msecs = 0;
    int Text = -1; // the text's place in collation order
};

// Returns -1, 0 or 1. Two integers compare exactly, so values beyond 2^53 keep their order; a
// mixed pair compares as doubles.
int CompareNumbers(const TSortEntry& a, const TSortEntry& b)
{
    if (a.IsInteger && b.IsInteger)
        return a.Integer < b.Integer ? -1 : (b.Integer < a.Integer ? 1 : 0);
    const double x = a.IsInteger ? double(a.Integer) : a.Float;
    const double y = b.IsInteger ? double(b.Integer) : b.Float;
    // NaN goes before every other number, so the order stays total.
    const bool xNaN = std::isnan(x), yNaN = std::isnan(y);
    if (xNaN || yNaN)
        return xNaN == yNaN ? 0 : (xNaN ? -1 : 1);
    return x < y ? -1 : (y < x ? 1 : 0);
}

} // namespace

const std::vector<int>& TGridRowModel::SortRanks(int aColumn) const
{
    // A static empty vector, so the reference returned for a bad column outlives the call.
    static const std::vector<int> none;
    if (aColumn < 0 || aColumn >= int(fColumns.size()))
        return none;
    auto& ranks = fRanks[std::size_t(aColumn)];
    // Empty ranks mean not made yet; with no rows the empty vector is the answer, and nothing is
    // built.
    if (!ranks.empty() || fRowCount == 0)
        return ranks;

    const bool byText = fColumns[std::size_t(aColumn)].SortByDisplayText;
    // The C locale (no locale set, as in services and tests) collates by code point, upper case
    // first; the language-neutral order of English serves better there.
    QCollator collator(QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale());
    // Case-insensitive, so texts that differ only in case can share a place and a rank.
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Numeric mode off: "10" sorts before "9", digit by digit.
    collator.setNumericMode(false);
    // A collation key for each distinct text only: names, clubs and classes repeat down a column.
    std::vector<QCollatorSortKey> keys;
    QHash<QString, int> keyOfText;
    // Gives an index into keys; a text seen before reuses its index, so each distinct text is
    // keyed once.
    const auto textKey = [&](const QString& aText) {
        const auto found = keyOfText.constFind(aText);
        if (found != keyOfText.cend())
            return *found;
        const int key = int(keys.size());
        keys.push_back(collator.sortKey(aText));
        keyOfText.insert(aText, key);
        return key;
    };
    std::vector<TSortEntry> entries(static_cast<std::size_t>(fRowCount));
    for (int row = 0; row < fRowCount; ++row) {
        TSortEntry& entry = entries[std::size_t(row)];
        const Variant value = Value(row, aColumn);
        // Empty values keep Kind 0 and sort first.
        if (value.isEmpty())
            continue;
        if (byText) {
            entry.Kind = 3;
            // Every non-empty value then sorts by the text the column shows, e.g. lookup names
            // rather than their keys.
            entry.Text = textKey(ShownText(row, aColumn));
            continue;
        }
        switch (value.type()) {
        case Variant::Type::Integer:
            entry.Kind = 1;
            entry.IsInteger = true;
            entry.Integer = value.toInt64();
            break;
        case Variant::Type::Float:
            entry.Kind = 1;
            entry.Float = value.toDouble();
            break;
        case Variant::Type::DateTime:
            entry.Kind = 2;
            entry.Msecs = value.toDateTime().toMSecsSinceEpoch();
            break;
        // Any other type sorts by its text.
        default:
            entry.Kind = 3;
            entry.Text = textKey(value.toString());
            break;
        }
    }
    // The texts in collation order once; rows then compare their texts' places (texts that collate
    // alike share one).
    std::vector<int> textPlace(keys.size());
    {
        std::vector<int> byKey(keys.size());
        std::iota(byKey.begin(), byKey.end(), 0);
        std::sort(byKey.begin(), byKey.end(),
            [&](int a, int b) { return keys[std::size_t(a)].compare(keys[std::size_t(b)]) < 0; });
        // Example: keys sorted as "ann", "Ann", "bob" give places 0, 0, 1 when the first two
        // compare equal.
        int place = 0;
        for (std::size_t i = 0; i < byKey.size(); ++i) {
            if (i > 0 && keys[std::size_t(byKey[i - 1])].compare(keys[std::size_t(byKey[i])]) != 0)
                ++place;
            textPlace[std::size_t(byKey[i])] = place;
        }
    }
    // Text entries swap their key index for that key's place.
    for (TSortEntry& entry : entries)
        if (entry.Kind == 3)
            entry.Text = textPlace[std::size_t(entry.Text)];
    // Three-way compare: kind first, then the value within the kind; equal values give 0.
    const auto compare = [&](const TSortEntry& a, const TSortEntry& b) {
        if (a.Kind != b.Kind)
            return a.Kind < b.Kind ? -1 : 1;
        switch (a.Kind) {
        case 1:
            return CompareNumbers(a, b);
        case 2:
            return a.Msecs < b.Msecs ? -1 : (b.Msecs < a.Msecs ? 1 : 0);
        case 3:
            return a.Text < b.Text ? -1 : (b.Text < a.Text ? 1 : 0);
        default:
            return 0;
        }
    };
    std::vector<int> order(static_cast<std::size_t>(fRowCount));
    std::iota(order.begin(), order.end(), 0);
    // stable_sort keeps equal rows in row order; equal rows get the same rank either way.
    std::stable_sort(order.begin(), order.end(),
        [&](int a, int b) { return compare(entries[std::size_t(a)], entries[std::size_t(b)]) < 0; });
    ranks.assign(std::size_t(fRowCount), 0);
    // The rank rises only between unequal neighbours, e.g. values 5, 3, 5, empty give ranks 2, 1,
    // 2, 0.
    int rank = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && compare(entries[std::size_t(order[i - 1])], entries[std::size_t(order[i])]) != 0)
            ++rank;
        ranks[std::size_t(order[i])] = rank;
    }
    return ranks;
}

QVariant TGridRowModel::ToQVariant(const Variant& aValue)
{
    // Any type other than these four gives an invalid QVariant.
    switch (aValue.type()) {
    case Variant::Type::Integer:
        return QVariant::fromValue(qlonglong(aValue.toInt64()));
    case Variant::Type::Float:
        return aValue.toDouble();
    case Variant::Type::Text:
        return aValue.toString();
    case Variant::Type::DateTime:
        return aValue.toDateTime();
    default:
        return {};
    }
}

Variant TGridRowModel::FromQVariant(const QVariant& aValue)
{
    // Invalid and null values become Null; booleans and unsigned values become 64-bit integers, so
    // true is stored as 1.
    if (!aValue.isValid() || aValue.isNull())
        return Variant::Null();
    switch (aValue.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        return Variant(std::int64_t(aValue.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return Variant(aValue.toDouble());
    case QMetaType::QDateTime:
        return Variant(aValue.toDateTime());
    default:
        // Any other type is kept as its text.
        return Variant(aValue.toString());
    }
}

int TGridRowModel::rowCount(const QModelIndex& aParent) const
{
    // Flat table: a valid parent has no children.
    return aParent.isValid() ? 0 : fRowCount;
}

int TGridRowModel::columnCount(const QModelIndex& aParent) const
{
    return aParent.isValid() ? 0 : int(fColumns.size());
}

QVariant TGridRowModel::CellData(int aRow, int aColumn, int aRole) const
{
    if (aColumn < 0 || aColumn >= int(fColumns.size()) || aRow < 0 || aRow >= fRowCount)
        return {};
    const TGridColumn& column = fColumns[std::size_t(aColumn)];
    switch (aRole) {
    case Qt::DisplayRole:
        return ShownText(aRow, aColumn);
    case Qt::EditRole:
        return ToQVariant(Value(aRow, aColumn));
    case Qt::CheckStateRole:
        if (column.Kind != TGridCellKind::CheckBox)
            return {};
        {
            const Variant value = Value(aRow, aColumn);
            // Values that are not numbers, empty ones included, show as partly checked; only
            // exactly 1 is checked, so 2 shows unchecked.
            if (!value.isNumber())
                return Qt::PartiallyChecked;
            return value.toDouble() == 1 ? Qt::Checked : Qt::Unchecked;
        }
    case Qt::TextAlignmentRole:
        // The column's horizontal alignment, always centred vertically.
        return int(column.Alignment | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        return column.Background.isValid() ? QVariant(column.Background) : QVariant();
    case Qt::ForegroundRole:
        return column.Foreground.isValid() ? QVariant(column.Foreground) : QVariant();
    default:
        return {};
    }
}

QVariant TGridRowModel::data(const QModelIndex& aIndex, int aRole) const
{
    if (!aIndex.isValid())
        return {};
    return CellData(aIndex.row(), aIndex.column(), aRole);
}

bool TGridRowModel::setData(const QModelIndex& aIndex, const QVariant& aValue, int aRole)
{
    // Only editable cells are written; a check-state edit stores 1 for Qt::Checked and 0 for
    // anything else.
    if (!aIndex.isValid() || !(flags(aIndex) & Qt::ItemIsEditable))
        return false;
    Variant value;
    if (aRole == Qt::CheckStateRole)
        value = Variant(aValue.toInt() == Qt::Checked ? 1 : 0);
    else if (aRole == Qt::EditRole)
        value = FromQVariant(aValue);
    else
        return false;
    // When CellEdited refuses, nothing is stored and the edit reports failure.
    if (CellEdited && !CellEdited(aIndex.row(), aIndex.column(), value))
        return false;
    SetValue(aIndex.row(), aIndex.column(), value);
    return true;
}

QVariant TGridRowModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const
{
    if (aOrientation != Qt::Horizontal || aSection < 0 || aSection >= int(fColumns.size()))
        return {};
    if (aRole == Qt::DisplayRole)
        return fColumns[std::size_t(aSection)].Caption;
    if (aRole == Qt::TextAlignmentRole) {
        const TGridColumn& column = fColumns[std::size_t(aSection)];
        // A negative HeaderAlignment means the header follows the cells' alignment.
        return int(
            (column.HeaderAlignment >= 0 ? column.HeaderAlignment : column.Alignment) | Qt::AlignVCenter);
    }
    return {};
}

Qt::ItemFlags TGridRowModel::flags(const QModelIndex& aIndex) const
{
    if (!aIndex.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // A column index beyond the columns keeps only the base flags.
    if (aIndex.column() < int(fColumns.size()) && fColumns[std::size_t(aIndex.column())].Editable)
        result |= Qt::ItemIsEditable
            | (fColumns[std::size_t(aIndex.column())].Kind == TGridCellKind::CheckBox
                    ? Qt::ItemIsUserCheckable
                    : Qt::NoItemFlags);
    return result;
}
