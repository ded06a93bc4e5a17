#pragma once

#include "core/base/Variant.h"
#include "core/db/DBSchema.h"
#include "core/model/Fees.h"
#include "entries/EditOutcome.h"
#include "shell/grid/GridFilterProxy.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TFbQuery;
class TFirebirdManager;
class TGridLookup;
class TGridRowModel;
class TTableView;
class qrvCompetition;

// The logic of the competitors list: its statement, the start fee of a row, the columns the
// competition's switches allow, the column menu and the filter lists.

// An enabled custom field as the statement needs it.
struct TCustomFieldForList
{
    int ID = 0;
    int FieldType = 0; // 1 text, 2 drop-down, 3 check box
};

// Every competitor that has a class, with FinalCourseID1..10 (own course, else the class's) and
// FValue<ID> per custom field. IDs are formatted from integers.
QString GetCompetitorsSQL(const std::vector<TCustomFieldForList>& aCustomFields);
// The enabled custom fields ("select * from qrvCustomField where Enabled=1"), in the order read.
std::vector<TCustomFieldForList> LoadCustomFieldsForList(const TFirebirdManager& aDatabase);
// The same read with aQuery (its SQL text is replaced); so are the other readers taking a query.
std::vector<TCustomFieldForList> LoadCustomFieldsForList(TFbQuery& aQuery);

// The start fee of a row of the competitors statement, from its class, its running stages, its
// fee type, entry date and custom fee.
class TCompetitorsStartFee
{
public:
    // Loads the classes ("select * from qrvCategory") and the fee settings of aCompetition.
    TCompetitorsStartFee(const TFirebirdManager& aDatabase, const qrvCompetition& aCompetition);
    TCompetitorsStartFee(TFbQuery& aQuery, const qrvCompetition& aCompetition);
    TCompetitorsStartFee(std::vector<std::unique_ptr<qrvCategory>> aCategories, TFeeSettings aSettings);

    Variant operator()(const TGridRowModel& aRows, int aRow) const;

private:
    // Where the fields the fee reads lie in rows of these field names: found once per load, not
    // once per row.
    struct TFieldIndexes
    {
        QStringList Names;
        int CategoryID = -1;
        int StartFeeType = -1;
        int EntryDate = -1;
        int CustomStartFee = -1;
        std::vector<int> IsRunning; // stages 1..NumberOfStages
    };
    const TFieldIndexes& FieldIndexes(const TGridRowModel& aRows) const;

    std::vector<std::unique_ptr<qrvCategory>> fCategories;
    TFeeSettings fSettings;
    mutable TFieldIndexes fFields;
};

// Which commands and menu items the competition's switches show.
struct TCompetitorsInterface
{
    bool Variations = false; // courses use loops
    bool Blocks = false;
    bool Fees = false;
    bool StartTimeTypes = false;
    bool Chips = false;
    bool CustomFields = false;
};
TCompetitorsInterface CompetitorsInterface(const qrvCompetition& aCompetition);
// Sets only VisibleByFixingInterface of the columns the switches govern; Visible stays as the
// user chose it.
void FixCompetitorsColumns(TTableView& aView, const TCompetitorsInterface& aInterface);

// One item of the column menu: a single column (by field name) or a column group (by identifier).
struct TColumnMenuItem
{
    const char* Name;
    const char* Caption;
    const char* Target;
    bool IsGroup;
};
// The menu's items in order.
const std::vector<TColumnMenuItem>& CompetitorsColumnMenu();
// Checked, unchecked, or for a group with some columns visible partially checked. A per-stage group
// counts its columns of stages 1..aNumberOfStages; the custom-fields group all of its columns (an
// empty group counts as all visible).
Qt::CheckState ColumnMenuState(const TTableView& aView, const TColumnMenuItem& aItem, int aNumberOfStages);
// Sets Visible of the item's columns (per-stage: only stages 1..aNumberOfStages); the custom-fields
// item also sets the view's ShowCustomFieldsGroup.
void SetColumnMenuItem(TTableView& aView, const TColumnMenuItem& aItem, bool aVisible, int aNumberOfStages);

// The filter drop-down of a check-box column: exactly "Checked" (1) and "Unchecked" (0).
bool IsCompetitorsCheckBoxField(const QString& aFieldName);
void MakeCheckBoxFilterList(std::vector<TGridFilterListItem>& aList);
// The filter drop-down of a drop-down custom field: the "all", blank and non-blank entries, then
// the field's items in their order.
void MakeComboFilterList(std::vector<TGridFilterListItem>& aList, const TGridLookup& aItems);
// The items of a drop-down custom field, by OrderID: ID -> DISPLAYTEXT.
std::shared_ptr<TGridLookup> LoadCustomFieldItems(const TFirebirdManager& aDatabase, int aFieldID);
std::shared_ptr<TGridLookup> LoadCustomFieldItems(TFbQuery& aQuery, int aFieldID);

// Deletes a competitor in a transaction of its own. A database-engine error is logged and not
// shown (empty message); no row deleted gives STR_ERROR_DELETING_DATA.
TEditOutcome DeleteCompetitor(const TFirebirdManager& aDatabase, int aCompetitorID);
