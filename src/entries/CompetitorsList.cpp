/*
 * Builds the competitors list statement from the enabled custom fields, computes each row's start
 * fee, and fits the grid's columns, column menu and filter drop-downs to the competition's
 * switches. TCompetitorsStartFee reads all classes once and then, for each row, finds where its
 * fields lie, finds the row's class and counts its running stages before calling
 * CalculateStartFee. A column menu item stands for either one column by field name or a column
 * group; ItemColumns resolves both, and ColumnMenuState and SetColumnMenuItem both use it. The
 * readers that take a database open a query with a transaction of their own and pass it to the
 * overload that takes a query.
 */
#include "entries/CompetitorsList.h"

#include "core/base/Translations.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/db/Lookups.h"
#include "shell/DefaultViews.h"
#include "shell/ViewsUnit.h"
#include "shell/grid/GridRowModel.h"

#include <algorithm>

QString GetCompetitorsSQL(const std::vector<TCustomFieldForList>& aCustomFields)
{
    QStringList items;
    QString joins;
    // Only field types 1, 2 and 3 add a column and a join; any other type reaches continue and
    // adds neither. For example, a text field with ID 7 gives "T7.FieldValue as FValue7" and "left
    // outer join qrvCustomFieldValue_Text as T7 on T7.EntryID=qrvCompetitor.ID and T7.FieldID=7".
    for (const TCustomFieldForList& field : aCustomFields) {
        const QString i = QString::number(field.ID);
        QString alias;
        QString column;
        QString table;
        switch (field.FieldType) {
        case 1:
            alias = QStringLiteral("T") + i;
            column = QStringLiteral(".FieldValue");
            table = QStringLiteral("qrvCustomFieldValue_Text");
            break;
        case 3:
            alias = QStringLiteral("CH") + i;
            column = QStringLiteral(".Checked");
            table = QStringLiteral("qrvCustomFieldValue_Check");
            break;
        case 2:
            alias = QStringLiteral("C") + i;
            column = QStringLiteral(".ValueID");
            table = QStringLiteral("qrvCustomFieldValue_Combo");
            break;
        default:
            continue;
        }
        items.append(alias + column + QStringLiteral(" as FValue") + i);
        // The joins are outer, so a competitor with no value for a field is still listed, with a
        // null FValue column for that field.
        joins += QStringLiteral("left outer join ") + table + QStringLiteral(" as ") + alias
            + QStringLiteral(" on ") + alias + QStringLiteral(".EntryID=qrvCompetitor.ID and ") + alias
            + QStringLiteral(".FieldID=") + i + QLatin1Char(' ');
    }
    QString sql = QStringLiteral("select qrvCompetitor.*");
    // One column per stage from 1 to MaxStages, whatever the competition's number of stages. Each
    // takes the competitor's own CourseID<n>, or the class's CourseID<n> when the competitor's is
    // null.
    for (int stage = 1; stage <= MaxStages; ++stage) {
        const QString n = QString::number(stage);
        sql += QStringLiteral(", coalesce (qrvCompetitor.COURSEID") + n
            + QStringLiteral(", QRVCATEGORY.CourseID") + n + QStringLiteral(") as FinalCourseID") + n;
    }
    // The custom columns follow the course columns, so they need a leading comma. With no custom
    // fields nothing is added after the space.
    sql += QLatin1Char(' ');
    if (!items.isEmpty())
        sql += QLatin1Char(',') + items.join(QLatin1Char(','));
    // The joins come straight after qrvCompetitor so that their on clauses can refer to it. The
    // class is joined through the comma and the where clause, so a competitor whose CategoryID
    // matches no class, or is null, is not listed.
    sql += QStringLiteral(" from qrvCompetitor ") + joins
        + QStringLiteral(", qrvCategory where qrvCompetitor.CategoryID = QRVCATEGORY.ID");
    return sql;
}

std::vector<TCustomFieldForList> LoadCustomFieldsForList(const TFirebirdManager& aDatabase)
{
    auto query = TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase);
    return LoadCustomFieldsForList(*query);
}

std::vector<TCustomFieldForList> LoadCustomFieldsForList(TFbQuery& aQuery)
{
    aQuery.SetSQL(QStringLiteral("select * from qrvCustomField where Enabled=1"));
    std::vector<TCustomFieldForList> fields;
    // Each row gives its ID and FieldType as integers. The statement has no order by, so the order
    // is whatever the database returns.
    for (aQuery.Open(); !aQuery.Eof(); aQuery.Next())
        fields.push_back({ aQuery.FieldByName(QStringLiteral("ID")).AsInteger(),
            aQuery.FieldByName(QStringLiteral("FieldType")).AsInteger() });
    aQuery.Close();
    return fields;
}

namespace {

// An empty or unassigned value gives aDefault; any other value goes through toInt.
int IntegerOr(const Variant& aValue, int aDefault)
{
    return aValue.isEmpty() || aValue.isUnassigned() ? aDefault : aValue.toInt();
}

} // namespace

// The query created here is a temporary that lasts until the delegated constructor returns, so it
// is still open while that constructor reads the classes through it.
TCompetitorsStartFee::TCompetitorsStartFee(
    const TFirebirdManager& aDatabase, const qrvCompetition& aCompetition)
    : TCompetitorsStartFee(
        *TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase), aCompetition)
{
}

// Each class row is loaded into a qrvCategory of its own and marked IsLoaded. The list is not read
// again later, so classes changed after construction are not seen.
TCompetitorsStartFee::TCompetitorsStartFee(TFbQuery& aQuery, const qrvCompetition& aCompetition)
    : fSettings(FeeSettingsOf(aCompetition))
{
    aQuery.SetSQL(QStringLiteral("select * from qrvCategory"));
    for (aQuery.Open(); !aQuery.Eof(); aQuery.Next()) {
        auto category = std::make_unique<qrvCategory>();
        category->LoadFromQuery(aQuery);
        category->IsLoaded = true;
        fCategories.push_back(std::move(category));
    }
    aQuery.Close();
}

// Builds a fee calculator from classes and settings that are already at hand, with no database
// access.
TCompetitorsStartFee::TCompetitorsStartFee(
    std::vector<std::unique_ptr<qrvCategory>> aCategories, TFeeSettings aSettings)
    : fCategories(std::move(aCategories))
    , fSettings(std::move(aSettings))
{
}

// fFields is mutable, so this const method can refresh the cache. On a miss, the names are copied
// (which shares the rows' list, so the next check hits) and every index is looked up again.
// IsRunning gets one index per stage from 1 to the smaller of NumberOfStages and MaxStages; for
// example, with 3 stages it holds three indexes.
const TCompetitorsStartFee::TFieldIndexes& TCompetitorsStartFee::FieldIndexes(
    const TGridRowModel& aRows) const
{
    // The names are kept as a shared copy of the rows' own: while it is the same list, so are the
    // places. Rows loaded anew have a list of their own.
    const QStringList& names = aRows.FieldNames();
    // An empty name list never counts as a hit, so an empty cache is never taken as valid.
    if (!names.isEmpty() && fFields.Names.constData() == names.constData()
        && fFields.Names.size() == names.size())
        return fFields;
    fFields.Names = aRows.FieldNames();
    fFields.CategoryID = aRows.FieldIndex(QStringLiteral("CATEGORYID"));
    fFields.StartFeeType = aRows.FieldIndex(QStringLiteral("STARTFEETYPE"));
    fFields.EntryDate = aRows.FieldIndex(QStringLiteral("ENTRYDATE"));
    fFields.CustomStartFee = aRows.FieldIndex(QStringLiteral("CUSTOMSTARTFEE"));
    fFields.IsRunning.clear();
    for (int stage = 1; stage <= std::min(fSettings.NumberOfStages, MaxStages); ++stage)
        fFields.IsRunning.push_back(aRows.FieldIndex(StageColumn(QStringLiteral("ISRUNNING"), stage)));
    return fFields;
}

// The class is found by a linear search of fCategories on ID. An empty or unassigned class ID, or
// an ID with no loaded class, passes a null category to CalculateStartFee.
Variant TCompetitorsStartFee::operator()(const TGridRowModel& aRows, int aRow) const
{
    const TFieldIndexes& fields = FieldIndexes(aRows);
    const qrvCategory* category = nullptr;
    const Variant categoryID = aRows.FieldValue(aRow, fields.CategoryID);
    if (!categoryID.isEmpty() && !categoryID.isUnassigned()) {
        const int id = categoryID.toInt();
        for (const auto& item : fCategories)
            if (item->ID == id) {
                category = item.get();
                break;
            }
    }
    int running = 0;
    // A stage counts as running only when its value is exactly 1, and an empty value counts as 0.
    // For example, IsRunning values 1, null and 1 give running = 2.
    for (const int field : fields.IsRunning)
        if (IntegerOr(aRows.FieldValue(aRow, field), 0) == 1)
            ++running;
    return CalculateStartFee(IntegerOr(aRows.FieldValue(aRow, fields.StartFeeType), 0),
        aRows.FieldValue(aRow, fields.EntryDate), aRows.FieldValue(aRow, fields.CustomStartFee), running,
        category, fSettings);
}

// Variations is set only when CoursesType is exactly 2. The switches read through `on` treat empty
// or unassigned values as off and any other non-zero value as on. HandlingFees and
// ElectronicPunchingType are compared with 0 directly.
TCompetitorsInterface CompetitorsInterface(const qrvCompetition& aCompetition)
{
    const auto on = [](const Variant& aValue) { return IntegerOr(aValue, 0) != 0; };
    TCompetitorsInterface result;
    result.Variations = aCompetition.Set_CoursesType == 2;
    result.Blocks = on(aCompetition.Set_UsingBlocks);
    result.Fees = aCompetition.Set_HandlingFees != 0;
    result.StartTimeTypes = on(aCompetition.Set_UsingStartTimeTypes);
    result.Chips = aCompetition.ElectronicPunchingType != 0;
    result.CustomFields = on(aCompetition.Set_UsingCustomFields);
    return result;
}

// Field names are compared in upper case. The `is` check needs the base followed by a number above
// 0: "STARTTIMEBLOCK2" matches, but "STARTTIMEBLOCK" and "STARTTIMEBLOCK0" do not. Only the first
// matching branch applies, and a column matching none keeps its VisibleByFixingInterface.
void FixCompetitorsColumns(TTableView& aView, const TCompetitorsInterface& aInterface)
{
    for (const auto& column : aView.Columns) {
        const QString field = column->FieldName.toUpper();
        const auto is = [&](const char* aBase) {
            return field.startsWith(QLatin1String(aBase)) && field.size() > int(qstrlen(aBase))
                && field.mid(int(qstrlen(aBase))).toInt() > 0;
        };
        if (is("STARTTIMEBLOCK"))
            column->VisibleByFixingInterface = aInterface.Blocks;
        else if (field == QLatin1String("PAIDAMOUNT") || field == QLatin1String("STARTFEEFIELD"))
            column->VisibleByFixingInterface = aInterface.Fees;
        else if (is("STARTTIMETYPE"))
            column->VisibleByFixingInterface = aInterface.StartTimeTypes;
        else if (field == QLatin1String("CHIPRENTED") || field == QLatin1String("CHIPRETURNED")
            || is("CHIPNUMBER"))
            column->VisibleByFixingInterface = aInterface.Chips;
        else if (column->IsCustomField)
            column->VisibleByFixingInterface = aInterface.CustomFields;
    }
}

// The list is built once, on the first call, and the same object is returned on every later call.
// Entries with IsGroup true name a column group; CUSTOM_FIELDS_GROUP_IDENTIFIER is translated to
// CustomFieldsGroupIdentifier in ItemColumns.
const std::vector<TColumnMenuItem>& CompetitorsColumnMenu()
{
    static const std::vector<TColumnMenuItem> items = {
        { "DatabaseIDPopUpCheckBox", "Database ID", "ID", false },
        { "StartNumberPopUpCheckBox", "Start number", "STARTNUMBER", false },
        { "LastNamePopUpCheckBox", "Last name", "LASTNAME", false },
        { "FirstNamePopUpCheckBox", "First name", "FIRSTNAME", false },
        { "YearOfBirthPopUpCheckBox", "Year of birth", "YEAROFBIRTH", false },
        { "ClubPopUpCheckBox", "Club", "CLUBID", false },
        { "CategoryPopUpCheckBox", "Class", "CATEGORYID", false },
        { "IsRunningPopUpCheckBox", "Is running?", "ISRUNNING", true },
        { "NationalIDPopUpCheckBox", "National ID", "NATIONALID", false },
        { "WREIDPopUpCheckBox", "WRE ID", "WREID", false },
        { "IsVacantPopUpCheckBox", "Vacant", "ISVACANT", false },
        { "ChipNumberPopUpCheckBox", "Chip numbers", "CHIPNUMBER", true },
        { "ChipRentedPopUpCheckBox", "Chip rented", "CHIPRENTED", false },
        { "ChipReturnedPopUpCheckBox", "Chip returned", "CHIPRETURNED", false },
        { "AmountPaidPopUpCheckBox", "Paid", "PAIDAMOUNT", false },
        { "StartFeePopUpCheckBox", "Start fee", "StartFeeField", false },
        { "CoursePopUpCheckBox", "Course", "FinalCourseID", true },
        { "StartTimePopUpCheckBox", "Start times", "STARTTIME", true },
        { "NotClassifiedPopUpCheckBox", "Not classified", "NOTCLASSIFIED", true },
        { "StartTimeTypePopUpCheckBox", "Start time type", "STARTTIMETYPE", true },
        { "StartBlockPopUpCheckBox", "Start block", "STARTTIMEBLOCK", true },
        { "CustomFieldsPopUpCheckBox", "Custom fields", "CUSTOM_FIELDS_GROUP_IDENTIFIER", true },
    };
    return items;
}

namespace {

// The columns an item governs: a group's columns of stages 1..aNumberOfStages (all of the
// custom-fields group), or the single column.
std::vector<TTableColumnProperties*> ItemColumns(const TTableView& aView, const TColumnMenuItem& aItem,
    int aNumberOfStages, bool* aIsCustomFields = nullptr)
{
    std::vector<TTableColumnProperties*> columns;
    const QString target = QString::fromLatin1(aItem.Target);
    // A single column that the view lacks gives an empty list.
    if (!aItem.IsGroup) {
        if (TTableColumnProperties* column = aView.GetByFieldName(target))
            columns.push_back(column);
        return columns;
    }
    const TColumnOrder* group = target == QLatin1String("CUSTOM_FIELDS_GROUP_IDENTIFIER")
        ? aView.GetColumnOrderByGroupIdentifier(CustomFieldsGroupIdentifier)
        : aView.GetColumnOrderByGroupIdentifier(target);
    // When the group is missing, the list is empty and *aIsCustomFields is left as the caller set
    // it.
    if (!group)
        return columns;
    if (aIsCustomFields)
        *aIsCustomFields = group->IsCustomFields;
    // For example, with 2 stages a per-stage group yields only its stage 1 and 2 columns, while
    // the custom-fields group yields all of its columns.
    for (TTableColumnProperties* column : group->ListOfColumnProperties)
        if (group->IsCustomFields || column->Stage <= aNumberOfStages)
            columns.push_back(column);
    return columns;
}

} // namespace

Qt::CheckState ColumnMenuState(const TTableView& aView, const TColumnMenuItem& aItem, int aNumberOfStages)
{
    const std::vector<TTableColumnProperties*> columns = ItemColumns(aView, aItem, aNumberOfStages);
    const auto visible
        = std::count_if(columns.begin(), columns.end(), [](auto* aColumn) { return aColumn->Visible; });
    // An empty list has visible == size == 0 and so returns Checked. A single-column item can only
    // be Checked or Unchecked. For example, a group with 3 columns of which 1 is visible is
    // PartiallyChecked.
    if (std::size_t(visible) == columns.size())
        return Qt::Checked;
    return visible == 0 ? Qt::Unchecked : Qt::PartiallyChecked;
}

void SetColumnMenuItem(TTableView& aView, const TColumnMenuItem& aItem, bool aVisible, int aNumberOfStages)
{
    bool customFields = false;
    for (TTableColumnProperties* column : ItemColumns(aView, aItem, aNumberOfStages, &customFields))
        column->Visible = aVisible;
    // customFields becomes true only through a custom-fields group that was found.
    // ShowCustomFieldsGroup is set only when the view really is a TCompetitorsTableView.
    if (customFields)
        if (auto* competitors = dynamic_cast<TCompetitorsTableView*>(&aView))
            competitors->ShowCustomFieldsGroup = aVisible;
}

bool IsCompetitorsCheckBoxField(const QString& aFieldName)
{
    const QString field = aFieldName.toUpper();
    // For the per-stage bases, toInt of an empty rest gives 0, so "ISRUNNING" alone does not match
    // but "ISRUNNING3" does.
    for (const char* base : { "ISRUNNING", "NOTCLASSIFIED" })
        if (field.startsWith(QLatin1String(base)) && field.mid(int(qstrlen(base))).toInt() > 0)
            return true;
    return field == QLatin1String("ISVACANT") || field == QLatin1String("CHIPRENTED")
        || field == QLatin1String("CHIPRETURNED");
}

void MakeCheckBoxFilterList(std::vector<TGridFilterListItem>& aList)
{
    using TKind = TGridFilterListItem::TKind;
    // Only the All entries are kept, so the blank and non-blank entries are removed as well,
    // leaving exactly Checked (1) and Unchecked (0) after it.
    std::erase_if(aList, [](const TGridFilterListItem& aItem) { return aItem.Kind != TKind::All; });
    aList.push_back(
        { TKind::Value, Tr(QStringLiteral("STR_CHECKED"), QStringLiteral("Checked")), Variant(1) });
    aList.push_back(
        { TKind::Value, Tr(QStringLiteral("STR_UNCHECKED"), QStringLiteral("Unchecked")), Variant(0) });
}

void MakeComboFilterList(std::vector<TGridFilterListItem>& aList, const TGridLookup& aItems)
{
    using TKind = TGridFilterListItem::TKind;
    // Only Value entries are removed, so calling this again replaces the field's items instead of
    // adding them twice. The other entries stay in front of the items.
    std::erase_if(aList, [](const TGridFilterListItem& aItem) { return aItem.Kind == TKind::Value; });
    for (const TGridLookup::Item& item : aItems.Items())
        aList.push_back({ TKind::Value, item.Text, item.Key });
}

std::shared_ptr<TGridLookup> LoadCustomFieldItems(const TFirebirdManager& aDatabase, int aFieldID)
{
    auto query = TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase);
    return LoadCustomFieldItems(*query, aFieldID);
}

std::shared_ptr<TGridLookup> LoadCustomFieldItems(TFbQuery& aQuery, int aFieldID)
{
    aQuery.SetSQL(
        QStringLiteral("select * from qrvCustomFieldItem_Combo where FieldID=:FieldID order by OrderID"));
    aQuery.ParamByName(QStringLiteral("FieldID")).SetValue(aFieldID);
    aQuery.Open();
    // The lookup is built while the query is still open, with ID as the key and DISPLAYTEXT as the
    // text, in OrderID order.
    auto items = TGridLookup::FromQuery(aQuery, QStringLiteral("ID"), QStringLiteral("DISPLAYTEXT"));
    aQuery.Close();
    return items;
}

TEditOutcome DeleteCompetitor(const TFirebirdManager& aDatabase, int aCompetitorID)
{
    // The lambda returns RowsAffected so that DeleteRows can tell when no row was deleted. The
    // empty message means a database-engine error is logged and not shown.
    return DeleteRows(aDatabase, QStringLiteral("TEditCompetitorsForm.DeleteButtonClick"), QString(),
        [aCompetitorID](TFbQuery& aQuery) {
            aQuery.SetSQL(QStringLiteral("delete from qrvCompetitor where ID=:ID"));
            aQuery.ParamByName(QStringLiteral("ID")).SetValue(aCompetitorID);
            aQuery.ExecSQL();
            return aQuery.RowsAffected();
        });
}
