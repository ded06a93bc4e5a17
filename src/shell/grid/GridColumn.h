#pragma once

#include "core/base/Variant.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TFbQuery;
class TGridRowModel;

// The program's data grid is generic: it shows rows of named fields in columns, and knows nothing
// of competitions. A window (or a view definition, ViewsUnit.h) describes each column with a
// TGridColumn; the grid binds it to a field of its rows by name, case-insensitively.
//
// Per cell the grid keeps a value (what sorts, filters and sums) and a shown text (what the cell
// draws, the filter row's "begins with" and the value drop-down compare, and exports write).

// How a cell's value becomes its shown text and which editor it gets.
enum class TGridCellKind {
    Text, // the value as text (numbers in the C locale), or the display callback's text
    CheckBox, // 1 checked, 0 unchecked, Null grayed; no text
    Money, // FormatMoney of the value (grouped, two decimals, currency text)
    Lookup, // the text of the value's key in the column's lookup (a combo or an image combo)
};

// Summaries of a column, in the footer and in every group's footer. Nulls are skipped by all of
// them: Count counts the values that are not Null.
enum class TSummaryKind { None, Count, Sum, Min, Max, Average };

// Keys (integers or texts) and their texts: the list of a lookup combo (ID → LONGNAME) or the
// items of an image combo. Items keep the order they were added in.
class TGridLookup
{
public:
    void Add(const Variant& aKey, const QString& aText);
    // Empty for an empty key or a key not in the list.
    QString Text(const Variant& aKey) const;
    bool Contains(const Variant& aKey) const;

    struct Item
    {
        Variant Key;
        QString Text;
    };
    const std::vector<Item>& Items() const { return fItems; }

    // The rows of an open query: aKeyField as key, aListField as text (both case-insensitive).
    // The query is read to its end.
    static std::shared_ptr<TGridLookup> FromQuery(
        TFbQuery& aQuery, const QString& aKeyField, const QString& aListField);

private:
    static QString KeyOf(const Variant& aKey);

    std::vector<Item> fItems;
    QHash<QString, int> fIndex;
};

// A cell's text in place of the kind's own: the value, the row model and the row (to read other
// fields of the row, as a total time that shows a finish-type word).
using TGridDisplayTextFunction
    = std::function<QString(const Variant& aValue, const TGridRowModel& aModel, int aRow)>;
// A calculated field: its value for a row, computed once when the rows are loaded.
using TGridCalculatedFunction = std::function<Variant(const TGridRowModel& aModel, int aRow)>;

struct TGridColumn
{
    // The field shown; a calculated column names the field it creates.
    QString FieldName;
    QString Caption;
    int Width = 100;
    // Qt::AlignmentFlag of the cells (left, right or centre), and of the header unless
    // HeaderAlignment is set.
    int Alignment = 0x0001; // Qt::AlignLeft
    int HeaderAlignment = -1;
    bool Visible = true;
    TGridCellKind Kind = TGridCellKind::Text;
    // The list of a Lookup column.
    std::shared_ptr<const TGridLookup> Lookup;
    TGridDisplayTextFunction DisplayText;
    TGridCalculatedFunction Calculated;
    // Invalid colours leave the grid's own.
    QColor Foreground;
    QColor Background;
    // The column has a filter-row editor.
    bool AllowFiltering = false;
    // The column has the value drop-down of its filter.
    bool ShowFilterPopup = false;
    // The user may group by this column (drag its header onto the group-by box).
    bool AllowGrouping = false;
    // Sort and group by the shown text instead of the value (a club by its name, not its ID).
    bool SortByDisplayText = false;
    // The column incremental search types into.
    bool IncSearch = false;
    // The cell may be edited in place (with the grid's editing switched on).
    bool Editable = false;
    TSummaryKind Summary = TSummaryKind::None;
    // Free for the caller: a view puts the index of the column definition here.
    int Tag = -1;
};

// Grid-wide options that a view sets; the rest (filter row, footer, editing) the window sets.
struct TGridOptions
{
    bool ShowGroupByBox = false;
    bool IncSearch = false;
    bool MultiSelect = false;
    // Whole rows are selected; otherwise single cells.
    bool SelectFullRow = true;
    // Focus follows the mouse while a button is held.
    bool PullFocusing = false;
};

// What a grid is laid out from: its columns in display order and its options.
struct TGridLayout
{
    std::vector<TGridColumn> Columns;
    TGridOptions Options;
};
