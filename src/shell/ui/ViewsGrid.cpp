/*
 * Thin links between a view manager and a data grid: applying the active view, grouping,
 * forgetting the grid columns and saving width changes.
 */
#include "shell/ui/ViewsGrid.h"

#include "core/base/Translations.h"
#include "core/db/CompetitionData.h"
#include "shell/ui/DataGrid.h"

void ApplyActiveView(const TViewManager& aManager, TDataGrid& aGrid, int aStage)
{
    aGrid.ApplyLayout(aManager.ApplyActiveView(aStage, GetNumberOfStages(), MainTranslationStore));
}

void GroupBy(const TTableColumnProperties& aColumn, TDataGrid& aGrid)
{
    aGrid.GroupByField(aColumn.FieldName);
}

bool GroupBy(const QString& aFieldName, TDataGrid& aGrid)
{
    return aGrid.GroupByField(aFieldName);
}

void FreeData(const TViewManager& aManager)
{
    aManager.FreeData();
}

void KeepColumnWidths(
    const TViewManager& aManager, TDataGrid& aGrid, TCustomFieldColumnWidths* aCustomFieldWidths)
{
    // aGrid is the context object, so the connection ends with the grid; the manager is captured
    // by reference and must outlive it.
    QObject::connect(&aGrid, &TDataGrid::ColumnWidthsChanged, &aGrid,
        [&aManager, aCustomFieldWidths](const std::vector<int>& aWidths) {
            TTableView* view = aManager.GetActiveView();
            if (!view)
                return;
            view->StoreColumnWidths(aWidths);
            if (!aCustomFieldWidths)
                return;
            // Only custom-field columns bound to a grid column (Column not negative) are stored,
            // keyed by their GUID.
            for (const auto& column : view->Columns)
                if (column->IsCustomField && column->Column >= 0)
                    (*aCustomFieldWidths)[column->CustomFieldGuid] = column->Width;
        });
}
