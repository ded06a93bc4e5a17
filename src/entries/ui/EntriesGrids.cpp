/*
 * Helpers the entries list windows use to fill grids and lookup columns from SQL, and to change a
 * table view's columns by field name. Each reader comes in two forms: one opens its own query and
 * transaction on the competition database and hands it to the other, which sets the SQL, opens it,
 * copies what it read and closes it.
 */
#include "entries/ui/EntriesGrids.h"

#include "core/db/FirebirdDBHelper.h"
#include "shell/ViewsUnit.h"
#include "shell/ui/DataGrid.h"

void LoadGridRows(TDataGrid& aGrid, const TFirebirdManager& aDatabase, const QString& aSql)
{
    auto query = TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase);
    LoadGridRows(aGrid, *query, aSql);
}

void LoadGridRows(TDataGrid& aGrid, TFbQuery& aQuery, const QString& aSql)
{
    aQuery.SetSQL(aSql);
    aQuery.Open();
    aGrid.Rows().LoadFromQuery(aQuery);
    aQuery.Close();
}

std::optional<int> FocusedID(const TDataGrid& aGrid)
{
    // A negative row means no data row has focus, so there is no ID; an empty ID field gives
    // nothing as well.
    const int row = aGrid.FocusedRow();
    if (row < 0)
        return std::nullopt;
    const Variant id = aGrid.Rows().FieldValue(row, QStringLiteral("ID"));
    if (id.isEmpty())
        return std::nullopt;
    return id.toInt();
}

std::shared_ptr<const TGridLookup> LoadLookup(
    const TFirebirdManager& aDatabase, const QString& aSql, const QString& aListField)
{
    auto query = TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase);
    return LoadLookup(*query, aSql, aListField);
}

std::shared_ptr<const TGridLookup> LoadLookup(
    TFbQuery& aQuery, const QString& aSql, const QString& aListField)
{
    aQuery.SetSQL(aSql);
    aQuery.Open();
    // The lookup's keys come from the ID column and its shown text from aListField; it is built
    // before Close, while the result is still open.
    auto lookup = TGridLookup::FromQuery(aQuery, QStringLiteral("ID"), aListField);
    aQuery.Close();
    return lookup;
}

void ShowViewColumns(TTableView& aView, const QString& aFieldName, bool aVisible)
{
    // Every column with a matching field name is changed, not only the first, and names compare
    // case-insensitively.
    for (const auto& column : aView.Columns) {
        if (column->FieldName.compare(aFieldName, Qt::CaseInsensitive) == 0)
            column->VisibleByFixingInterface = aVisible;
    }
}

void SetViewLookup(TTableView& aView, const QString& aFieldName, std::shared_ptr<const TGridLookup> aLookup)
{
    for (const auto& column : aView.Columns) {
        if (column->FieldName.compare(aFieldName, Qt::CaseInsensitive) == 0)
            column->DataSource = aLookup;
    }
}
