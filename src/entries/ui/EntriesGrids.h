#pragma once

#include <QString>
#include <memory>
#include <optional>

class TDataGrid;
class TFbQuery;
class TFirebirdManager;
class TGridLookup;
class TTableView;

// What the entries list windows do with their grids.

// Every row of aSql, read on a connection of its own, in place of the grid's rows.
void LoadGridRows(TDataGrid& aGrid, const TFirebirdManager& aDatabase, const QString& aSql);
// The same read with aQuery (its SQL text is replaced).
void LoadGridRows(TDataGrid& aGrid, TFbQuery& aQuery, const QString& aSql);
// The ID of the focused data row; nothing on a group row or without a row.
std::optional<int> FocusedID(const TDataGrid& aGrid);
// ID -> aListField of every row of aSql: what a lookup column shows.
std::shared_ptr<const TGridLookup> LoadLookup(
    const TFirebirdManager& aDatabase, const QString& aSql, const QString& aListField);
std::shared_ptr<const TGridLookup> LoadLookup(
    TFbQuery& aQuery, const QString& aSql, const QString& aListField);
// Sets VisibleByFixingInterface of the view's columns of aFieldName (case-insensitive).
void ShowViewColumns(TTableView& aView, const QString& aFieldName, bool aVisible);
// Points the lookup columns of aFieldName at aLookup.
void SetViewLookup(TTableView& aView, const QString& aFieldName, std::shared_ptr<const TGridLookup> aLookup);
