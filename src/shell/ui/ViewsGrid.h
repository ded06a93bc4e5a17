#pragma once

#include "shell/ViewsUnit.h"

class TDataGrid;

// The grid side of the views: a list window lays its TDataGrid out from its view manager.

// Rebuilds aGrid's columns and options from the manager's active view with current stage aStage,
// the open competition's number of stages (none open: fixed-stage columns hidden) and the main
// window's translation store. The definitions' Column handles point at the new grid columns.
void ApplyActiveView(const TViewManager& aManager, TDataGrid& aGrid, int aStage);

// Groups aGrid by every column bound to aColumn's FieldName (callers clear the grouping first).
void GroupBy(const TTableColumnProperties& aColumn, TDataGrid& aGrid);
bool GroupBy(const QString& aFieldName, TDataGrid& aGrid);

// Forgets the grid columns of the manager's views (a window calls it when it is destroyed).
void FreeData(const TViewManager& aManager);

// Connects aGrid's width changes to the active view's definitions, so that the views file keeps
// them; for the competitors view the custom-field widths go to aCustomFieldWidths too.
void KeepColumnWidths(
    const TViewManager& aManager, TDataGrid& aGrid, TCustomFieldColumnWidths* aCustomFieldWidths);
