#pragma once

#include "shell/ViewsUnit.h"

class TFbQuery;
class TFirebirdManager;

// The default view of every grid kind, built in code: the only view of its manager. Every view is
// appended to its manager and becomes the active one.

// Countries, clubs, classes and courses, in this order.
void CreateDefaultViews(TGridViews& aViews);
void CreateCountriesDefaultView(TViewManager& aManager);
void CreateClubsDefaultView(TViewManager& aManager);
void CreateClassesDefaultView(TViewManager& aManager);
void CreateCoursesDefaultView(TViewManager& aManager);
// 84 columns: 14 single ones and 7 per-stage columns of 10 stages; its column groups; an empty
// custom-fields group.
void CreateCompetitorsDefaultView(TViewManager& aManager);

// The identifier of the competitors view's group of custom-field columns.
extern const QString CustomFieldsGroupIdentifier;

// A copy of a per-stage column's stage-1 definition for stage aStage: field aBaseFieldName +
// aStage, identifier aUniqueID, appended to aView's columns.
TTableColumnProperties* AddStageColumnCopy(const TTableColumnProperties& aStageOneColumn, TTableView& aView,
    int aStage, const QString& aBaseFieldName, const QString& aUniqueID);

// Fills aColumn as the column of a custom field: field "FValue" + aID, caption aName (shown
// untranslated), width 90, a check box for type 3, a drop-down for type 2, text for type 1.
void InitCustomFieldColumn(
    TTableColumnProperties& aColumn, int aID, const QString& aName, int aFieldType, const QString& aGuid);

// Brings the custom-field columns of the competitors view in line with the enabled custom fields
// of the competition in aDatabase ("select * from qrvCustomField where Enabled=1" on a query of its
// own): a field's column is found by GUID (its caption follows a renamed field) or appended, with
// the view's ShowCustomFieldsGroup as visibility; columns of fields no longer enabled are removed;
// widths stored in aWidths are applied. A view without custom-fields group raises
// std::runtime_error("Can not find ColumnOrder for custom fields"); a database error passes on.
void AddCustomFieldColumns(
    TTableView& aView, TFirebirdManager& aDatabase, const TCustomFieldColumnWidths& aWidths);
// The same, reading the custom fields with aQuery (its SQL text is replaced).
void AddCustomFieldColumns(TTableView& aView, TFbQuery& aQuery, const TCustomFieldColumnWidths& aWidths);
// The same on the open competition (CompetitionDatabase) with GridViews' widths.
void AddCustomFieldColumns(TTableView& aView);
