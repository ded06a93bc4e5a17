#pragma once

#include "shell/grid/GridCellBlock.h"
#include "shell/grid/GridColumn.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class TFbQuery;

// The rows of a grid: every row holds a value per field, read all at once from a query or filled
// in by a window, and the grid's columns show fields of them. Values are kept as they come; shown
// texts and sort ranks are made per column when first needed and kept until the rows or the
// columns change.
//
// As an item model it is flat: one item per row and column. Windows read rows by index (the row
// numbers the filter, sort and group proxies map back to).
class TGridRowModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TGridRowModel(QObject* aParent = nullptr);

    // Replaces the columns; rows stay and calculated columns are computed for them.
    void SetColumns(std::vector<TGridColumn> aColumns);
    const std::vector<TGridColumn>& Columns() const { return fColumns; }
    const TGridColumn& Column(int aColumn) const { return fColumns.at(std::size_t(aColumn)); }
    int ColumnCount() const { return int(fColumns.size()); }
    // The column bound to aFieldName (case-insensitive), or -1.
    int ColumnOfField(const QString& aFieldName) const;

    // Every row of an open query, with all its fields; the query is read to its end. Calculated
    // columns are computed once here.
    void LoadFromQuery(TFbQuery& aQuery);
    // Rows of an open query merged by aKeyField into the rows loaded: a row whose key is loaded
    // already has its values replaced in place (its cells are redrawn; filter and sort see the new
    // values at their next change), any other row is appended. Fields are matched by name; fields
    // the rows do not have are left out. The query is read to its end. Without rows loaded yet it
    // loads the query. For a window that refreshes the few rows that changed, not all of them.
    void MergeFromQuery(TFbQuery& aQuery, const QString& aKeyField);
    // Rows a window fills in: the field names, then one value per field and row.
    void SetRows(const QStringList& aFieldNames, std::vector<std::vector<Variant>> aRows);
    void Clear();

    int RowCount() const { return fRowCount; }
    const QStringList& FieldNames() const { return fFieldNames; }
    // Case-insensitive; -1 when the rows have no such field.
    int FieldIndex(const QString& aFieldName) const;
    // Unassigned for an unknown field.
    Variant FieldValue(int aRow, int aField) const;
    Variant FieldValue(int aRow, const QString& aFieldName) const;

    // The value and the shown text of a cell.
    Variant Value(int aRow, int aColumn) const;
    QString ShownText(int aRow, int aColumn) const;
    // Changes a value in memory (an edit the window has stored); the cell is redrawn.
    void SetValue(int aRow, int aColumn, const Variant& aValue);

    // The first row whose field equals aValue, or -1.
    int FindRow(const QString& aFieldName, const Variant& aValue) const;

    // A total order of the rows by one column, as ranks (equal values share a rank): Null first,
    // then numbers, date-times and texts, texts by case-insensitive collation; by the shown text
    // where the column says so. Made once per load and column.
    const std::vector<int>& SortRanks(int aColumn) const;

    // Called for an edit in the grid before the value is taken; false refuses it.
    std::function<bool(int aRow, int aColumn, const Variant& aValue)> CellEdited;

    static QVariant ToQVariant(const Variant& aValue);
    static Variant FromQVariant(const QVariant& aValue);

    int rowCount(const QModelIndex& aParent = {}) const override;
    int columnCount(const QModelIndex& aParent = {}) const override;
    QVariant data(const QModelIndex& aIndex, int aRole = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& aIndex, const QVariant& aValue, int aRole = Qt::EditRole) override;
    QVariant headerData(
        int aSection, Qt::Orientation aOrientation, int aRole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& aIndex) const override;

    // Cell data of the grid's own for any of its models; exports and proxies read the same.
    QVariant CellData(int aRow, int aColumn, int aRole) const;

private:
    void BindColumns();
    void ComputeCalculatedColumns();
    void ComputeCalculatedColumns(int aRow);
    void InvalidateCaches();
    QString MakeShownText(int aRow, int aColumn) const;
    // The values are kept per field in blocks of BlockRows rows (TGridCellBlock): reading ten
    // thousand rows never moves the rows read before, and empty fields take no room.
    static constexpr int BlockRows = 512;
    Variant Cell(int aRow, int aField) const
    {
        return fFields[std::size_t(aField)][std::size_t(aRow / BlockRows)].Get(aRow % BlockRows);
    }
    void SetCell(int aRow, int aField, Variant aValue)
    {
        fFields[std::size_t(aField)][std::size_t(aRow / BlockRows)].Set(aRow % BlockRows, std::move(aValue));
    }
    // A row after the last: aValues for the first fields, unassigned for the others. Returns its number.
    int AppendRow(std::vector<Variant>& aValues);
    void ClearRows();

    QStringList fFieldNames;
    QHash<QString, int> fFieldIndex;
    int fStride = 0;
    int fRowCount = 0;
    std::vector<std::vector<TGridCellBlock>> fFields; // per field, its blocks of rows
    std::vector<TGridColumn> fColumns;
    std::vector<int> fColumnField;
    // Per column, blocks of ShownTextBlockRows shown texts, each made when first asked for: a first
    // paint makes the texts of the rows it shows, not of all rows. Small blocks: the rows shown after
    // a sort lie all over the model, each in a block of its own.
    static constexpr int ShownTextBlockRows = 32;
    mutable std::vector<std::vector<std::vector<std::optional<QString>>>> fShownTexts;
    mutable std::vector<std::vector<int>> fRanks;
};
