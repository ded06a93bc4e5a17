#pragma once

#include "shell/ui/DataGrid.h"
#include "support/ModalDialogs.h"

#include <QStringList>

// Driving modal dialogs and reading grids in window tests.

// What a grid shows: each shown row's texts joined by "|" (a group row: its text).
inline QStringList Shown(const TDataGrid& aGrid)
{
    QStringList rows;
    for (const TGridExportRow& row : aGrid.ExportTable().Rows) {
        if (row.Kind == TGridExportRow::TKind::Group) {
            rows.append(row.GroupText);
            continue;
        }
        if (row.Kind != TGridExportRow::TKind::Data)
            continue;
        QStringList cells;
        for (const TGridExportCell& cell : row.Cells)
            cells.append(cell.Text);
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

inline bool Shows(const TDataGrid& aGrid, const QString& aText)
{
    for (const QString& row : Shown(aGrid))
        if (row.contains(aText))
            return true;
    return false;
}
