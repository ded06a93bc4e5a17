/*
 * Loads, checks, saves, reorders and deletes custom field definitions (qrvCustomField) and the
 * items of drop-down fields (qrvCustomFieldItem_Combo). Saves run inside SaveInOwnTransaction
 * through a lambda that receives the query. SaveCustomField handles text and check-box fields, and
 * SaveDropDownField stores a field together with its whole item list. Both write new IDs back into
 * the caller's data only when the outcome succeeds. New fields are inserted by InsertField after
 * the current highest OrderID, and SwapCustomFieldOrder exchanges the OrderID values of two
 * fields.
 */
#include "entries/CustomFields.h"

#include "core/base/Translations.h"
#include "core/db/CompetitorStatements.h"
#include "core/db/FirebirdDBHelper.h"
#include "entries/OwnTransaction.h"

#include <QUuid>
#include <algorithm>

namespace {

// A money value as stored: Null stays Null.
Variant FeeParam(const Variant& aFee)
{
    // An unset fee becomes a database NULL; any other value is bound as a double.
    return aFee.isEmpty() ? Variant::Null() : Variant(aFee.toDouble());
}

Variant FieldValue(const TFbQuery& aQuery, const char* aName)
{
    // The column is read as a variant, so a NULL fee stays distinguishable from 0.
    return aQuery.FieldByName(QString::fromLatin1(aName)).AsVariant();
}

} // namespace

QString CustomFieldTypeText(int aFieldType)
{
    switch (aFieldType) {
    case CustomFieldType::Text:
        return Tr(QStringLiteral("STR_TEXT_FIELD"), QStringLiteral("Text field"));
    case CustomFieldType::DropDown:
        return Tr(QStringLiteral("STR_DROP_DOWN_FIELD"), QStringLiteral("Drop down field"));
    case CustomFieldType::CheckBox:
        return Tr(QStringLiteral("STR_CHECK_BOX_FIELD"), QStringLiteral("Check box field"));
    default:
        // An unknown field type gives an empty text.
        return {};
    }
}

int NextCustomFieldOrderID(TFbQuery& aQuery)
{
    // The next position is one past the largest existing OrderID, so gaps are not reused: a
    // maximum of 4 gives 5.
    aQuery.SetSQL(QStringLiteral("select max(orderid) as maxorderid from qrvCustomField"));
    aQuery.Open();
    const int maximum = aQuery.Field(0).AsInteger();
    // The query is closed so the caller can give it a new statement; InsertField does this right
    // after.
    aQuery.Close();
    return maximum + 1;
}

std::optional<TCustomFieldData> LoadCustomField(const TFirebirdManager& aDatabase, int aFieldID)
{
    auto query = TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase);
    query->SetSQL(QStringLiteral("select * from qrvCustomField where ID=:ID"));
    query->ParamByName(QStringLiteral("ID")).SetValue(aFieldID);
    query->Open();
    // std::nullopt means no field has that ID.
    if (query->Eof())
        return std::nullopt;
    TCustomFieldData field;
    field.FieldID = aFieldID;
    field.FieldType = query->FieldByName(QStringLiteral("FieldType")).AsInteger();
    field.FieldName = query->FieldByName(QStringLiteral("FieldName")).AsString();
    field.Description = query->FieldByName(QStringLiteral("Description")).AsString();
    field.DefaultTextValue = query->FieldByName(QStringLiteral("DefaultTextValue")).AsString();
    field.DefaultChecked = query->FieldByName(QStringLiteral("DefaultCheckValue")).AsInteger() != 0;
    field.ApplyFee = query->FieldByName(QStringLiteral("ApplyFee")).AsInteger() != 0;
    field.FeeChecked = FieldValue(*query, "FeeChecked");
    field.FeeUnchecked = FieldValue(*query, "FeeUnchecked");
    const TFbField defaultID = query->FieldByName(QStringLiteral("DefaultComboValueID"));
    // A NULL default item is turned into -1, which stands for no default.
    field.DefaultComboValueID = defaultID.IsNull() ? -1 : defaultID.AsInteger();
    return field;
}

TDropDownValues LoadDropDownValues(const TFirebirdManager& aDatabase, int aFieldID, int aDefaultComboValueID)
{
    auto query = TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase);
    query->SetSQL(
        QStringLiteral("select * from qrvCustomFieldItem_Combo where FieldID=:FieldID order by OrderID"));
    query->ParamByName(QStringLiteral("FieldID")).SetValue(aFieldID);
    TDropDownValues values;
    for (query->Open(); !query->Eof(); query->Next()) {
        TDropDownValue value;
        value.ID = query->FieldByName(QStringLiteral("ID")).AsInteger();
        value.DisplayText = query->FieldByName(QStringLiteral("DisplayText")).AsString();
        value.OrderID = query->FieldByName(QStringLiteral("OrderID")).AsInteger();
        value.Fee = FieldValue(*query, "Fee");
        value.MaxCompetitors = query->FieldByName(QStringLiteral("MaxNumCompetitors")).AsInteger();
        // IsDefault is derived only by comparing the item ID with the ID passed in; pass -1 when
        // there is no default.
        value.IsDefault = value.ID == aDefaultComboValueID;
        values.push_back(std::move(value));
    }
    return values;
}

TEditOutcome CheckCustomField(const TCustomFieldData& aField)
{
    // A name made only of whitespace fails as well, and focus goes to the FieldName input.
    if (aField.FieldName.trimmed().isEmpty())
        return TEditOutcome::Failed(
            Tr(QStringLiteral("STR_NO_FIELD_NAME"), QStringLiteral("You must input field name.")),
            QStringLiteral("FieldName"));
    return TEditOutcome::Done();
}

namespace {

// Inserts a new field of aField's type at the next position with a new GUID; gives its ID.
int InsertField(TFbQuery& aQuery, const TCustomFieldData& aField, bool aApplyFee)
{
    // The order number is read first because the same query object then receives the insert
    // statement.
    const int orderID = NextCustomFieldOrderID(aQuery);
    aQuery.SetSQL(QStringLiteral(
        "insert into qrvCustomField (FieldName, FieldType, DefaultTextValue, DefaultCheckValue, "
        "Description, OrderID, Enabled, ApplyFee, FeeChecked, FeeUnchecked, GUID) values (:FieldName, "
        ":FieldType, :DefaultTextValue, :DefaultCheckValue, :Description, :OrderID, 1, :ApplyFee, "
        ":FeeChecked, :FeeUnchecked, :GUID) returning ID"));
    // Columns that do not belong to the type are stored as NULL: the default text only for text
    // fields, and the default check and both fees only for check boxes.
    const bool text = aField.FieldType == CustomFieldType::Text;
    const bool checkBox = aField.FieldType == CustomFieldType::CheckBox;
    aQuery.ParamByName(QStringLiteral("FieldName")).SetValue(aField.FieldName);
    aQuery.ParamByName(QStringLiteral("FieldType")).SetValue(aField.FieldType);
    aQuery.ParamByName(QStringLiteral("DefaultTextValue"))
        .SetValue(text ? Variant(aField.DefaultTextValue) : Variant::Null());
    aQuery.ParamByName(QStringLiteral("DefaultCheckValue"))
        .SetValue(checkBox ? Variant(aField.DefaultChecked ? 1 : 0) : Variant::Null());
    aQuery.ParamByName(QStringLiteral("Description")).SetValue(aField.Description);
    aQuery.ParamByName(QStringLiteral("OrderID")).SetValue(orderID);
    // The caller decides ApplyFee: SaveCustomField passes it only for check boxes, and
    // SaveDropDownField passes the field's flag.
    aQuery.ParamByName(QStringLiteral("ApplyFee")).SetValue(aApplyFee ? 1 : 0);
    aQuery.ParamByName(QStringLiteral("FeeChecked"))
        .SetValue(checkBox ? FeeParam(aField.FeeChecked) : Variant::Null());
    aQuery.ParamByName(QStringLiteral("FeeUnchecked"))
        .SetValue(checkBox ? FeeParam(aField.FeeUnchecked) : Variant::Null());
    aQuery.ParamByName(QStringLiteral("GUID")).SetValue(QUuid::createUuid().toString(QUuid::WithBraces));
    aQuery.ExecSQL();
    // The value from "returning ID" is read back through the RET_ID parameter.
    return aQuery.ParamByName(QStringLiteral("RET_ID")).AsInteger();
}

} // namespace

TEditOutcome SaveCustomField(const TFirebirdManager& aDatabase, TCustomFieldData& aField)
{
    if (TEditOutcome check = CheckCustomField(aField); !check)
        return check;
    int newID = 0;
    const TEditOutcome outcome = SaveInOwnTransaction(
        aDatabase, QStringLiteral("TNewCustomFieldForm.OKButtonClick"),
        [&](TFbQuery& aQuery) {
            const bool checkBox = aField.FieldType == CustomFieldType::CheckBox;
            // A FieldID of 0 or below means the field is new and gets inserted.
            if (aField.FieldID <= 0) {
                newID = InsertField(aQuery, aField, checkBox && aField.ApplyFee);
                return TEditOutcome::Done();
            }
            // FieldType itself is never updated. Check boxes update the check default and fees;
            // every other type updates only the default text.
            if (checkBox) {
                aQuery.SetSQL(QStringLiteral(
                    "update qrvCustomField set FieldName=:FieldName, DefaultCheckValue=:DefaultCheckValue, "
                    "Description=:Description, ApplyFee = :ApplyFee, FeeChecked =:FeeChecked, "
                    "FeeUnchecked=:FeeUnchecked where ID=:ID"));
                aQuery.ParamByName(QStringLiteral("DefaultCheckValue"))
                    .SetValue(aField.DefaultChecked ? 1 : 0);
                aQuery.ParamByName(QStringLiteral("ApplyFee")).SetValue(aField.ApplyFee ? 1 : 0);
                aQuery.ParamByName(QStringLiteral("FeeChecked")).SetValue(FeeParam(aField.FeeChecked));
                aQuery.ParamByName(QStringLiteral("FeeUnchecked")).SetValue(FeeParam(aField.FeeUnchecked));
            } else {
                aQuery.SetSQL(QStringLiteral(
                    "update qrvCustomField set FieldName=:FieldName, DefaultTextValue =:DefaultTextValue, "
                    "Description=:Description where ID=:ID"));
                aQuery.ParamByName(QStringLiteral("DefaultTextValue")).SetValue(aField.DefaultTextValue);
            }
            aQuery.ParamByName(QStringLiteral("FieldName")).SetValue(aField.FieldName);
            aQuery.ParamByName(QStringLiteral("Description")).SetValue(aField.Description);
            aQuery.ParamByName(QStringLiteral("ID")).SetValue(aField.FieldID);
            aQuery.ExecSQL();
            // If no row has that ID, the update changes nothing and the save fails with
            // CantUpdateDataText.
            return aQuery.RowsAffected() == 0 ? TEditOutcome::Failed(CantUpdateDataText())
                                              : TEditOutcome::Done();
        },
        ErrorSavingDataText());
    // The new ID is written back only on success, so after a failed insert FieldID stays at 0 or
    // below and the next save inserts again.
    if (outcome && newID > 0)
        aField.FieldID = newID;
    return outcome;
}

TEditOutcome SaveDropDownField(
    const TFirebirdManager& aDatabase, TCustomFieldData& aField, TDropDownValues& aValues)
{
    if (TEditOutcome check = CheckCustomField(aField); !check)
        return check;
    // The type is forced to DropDown before any insert, so InsertField stores a drop-down field
    // whatever the caller set.
    aField.FieldType = CustomFieldType::DropDown;
    int fieldID = aField.FieldID;
    std::vector<int> ids;
    int defaultID = -1;
    const TEditOutcome outcome = SaveInOwnTransaction(
        aDatabase, QStringLiteral("TNewDropDownCustomFieldForm.OKButtonClick"),
        [&](TFbQuery& aQuery) {
            // These captured results are reset on entry, so each run of the lambda starts from the
            // caller's data and not from a previous attempt.
            fieldID = aField.FieldID;
            ids.clear();
            defaultID = -1;
            if (fieldID <= 0) {
                fieldID = InsertField(aQuery, aField, aField.ApplyFee);
            } else {
                aQuery.SetSQL(QStringLiteral("update qrvCustomField set FieldName=:FieldName, "
                                             "Description=:Description, ApplyFee=:ApplyFee where ID=:ID"));
                aQuery.ParamByName(QStringLiteral("FieldName")).SetValue(aField.FieldName);
                aQuery.ParamByName(QStringLiteral("Description")).SetValue(aField.Description);
                aQuery.ParamByName(QStringLiteral("ApplyFee")).SetValue(aField.ApplyFee ? 1 : 0);
                aQuery.ParamByName(QStringLiteral("ID")).SetValue(fieldID);
                aQuery.ExecSQL();
                if (aQuery.RowsAffected() == 0)
                    return TEditOutcome::Failed(CantUpdateDataText());
            }
            // Items are numbered 1..n in list order, and that number replaces each item's stored
            // OrderID.
            int order = 0;
            for (const TDropDownValue& value : aValues) {
                ++order;
                // An item with an ID above 0 is updated, limited to this field through the FieldID
                // condition; any other item is inserted.
                if (value.ID > 0) {
                    aQuery.SetSQL(
                        QStringLiteral("update qrvCustomFieldItem_Combo set DisplayText=:DisplayText, "
                                       "OrderID=:OrderID, Fee=:Fee where ID=:ID and FieldID=:FieldID"));
                    aQuery.ParamByName(QStringLiteral("ID")).SetValue(value.ID);
                } else {
                    aQuery.SetSQL(QStringLiteral(
                        "insert into qrvCustomFieldItem_Combo (FieldID, DisplayText, OrderID, Fee) values "
                        "(:FieldID, :DisplayText, :OrderID, :Fee) returning ID"));
                }
                aQuery.ParamByName(QStringLiteral("FieldID")).SetValue(fieldID);
                aQuery.ParamByName(QStringLiteral("DisplayText")).SetValue(value.DisplayText);
                aQuery.ParamByName(QStringLiteral("OrderID")).SetValue(order);
                aQuery.ParamByName(QStringLiteral("Fee")).SetValue(FeeParam(value.Fee));
                aQuery.ExecSQL();
                const int id
                    = value.ID > 0 ? value.ID : aQuery.ParamByName(QStringLiteral("RET_ID")).AsInteger();
                // An item deleted meanwhile at another station is not brought back.
                if (value.ID > 0 && aQuery.RowsAffected() == 0)
                    return TEditOutcome::Failed(CantUpdateDataText());
                ids.push_back(id);
                if (value.IsDefault)
                    defaultID = id;
            }
            // The list starts with 0 so that "not in" never gets an empty list. With no items
            // left, every item of the field is deleted. Keeping items 7 and 9 deletes all others
            // except IDs 0, 7 and 9.
            std::vector<int> keep { 0 };
            keep.insert(keep.end(), ids.begin(), ids.end());
            aQuery.SetSQL(QStringLiteral(
                "delete from qrvCustomFieldItem_Combo where ID not in (%1) and FieldID=:FieldID")
                              .arg(FormatIDList(std::span<const int>(keep))));
            aQuery.ParamByName(QStringLiteral("FieldID")).SetValue(fieldID);
            aQuery.ExecSQL();
            aQuery.SetSQL(QStringLiteral(
                "update qrvCustomField set DefaultComboValueID = :DefaultComboValueID where ID = :ID"));
            // If no item is marked default, -1 is stored as the default item ID.
            aQuery.ParamByName(QStringLiteral("DefaultComboValueID")).SetValue(defaultID);
            aQuery.ParamByName(QStringLiteral("ID")).SetValue(fieldID);
            aQuery.ExecSQL();
            return TEditOutcome::Done();
        },
        ErrorSavingDataText());
    // Every pass of the loop either pushed an ID or returned a failure, so on success ids holds
    // one entry per value and can be copied back by index.
    if (outcome) {
        aField.FieldID = fieldID;
        aField.DefaultComboValueID = defaultID;
        for (std::size_t i = 0; i < aValues.size(); ++i) {
            aValues[i].ID = ids[i];
            aValues[i].OrderID = int(i) + 1;
        }
    }
    return outcome;
}

TEditOutcome CheckDropDownValue(const TDropDownValue& aValue)
{
    if (aValue.DisplayText.trimmed().isEmpty())
        return TEditOutcome::Failed(
            Tr(QStringLiteral("STR_DISPLAY_NAME_EMPTY"), QStringLiteral("You must input display text.")),
            QStringLiteral("DisplayText"));
    return TEditOutcome::Done();
}

int PutDropDownValue(TDropDownValues& aValues, int aIndex, TDropDownValue aValue)
{
    // Only one item stays default: a new default clears the flag on all others, including the item
    // it is about to replace.
    if (aValue.IsDefault) {
        for (TDropDownValue& other : aValues)
            other.IsDefault = false;
    }
    // An index outside the list appends the value and returns its new position.
    if (aIndex < 0 || aIndex >= int(aValues.size())) {
        aValues.push_back(std::move(aValue));
        return int(aValues.size()) - 1;
    }
    aValues[std::size_t(aIndex)] = std::move(aValue);
    return aIndex;
}

bool SwapCustomFieldOrder(const TFirebirdManager& aDatabase, int aFieldID, int aOtherFieldID)
{
    auto query = TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase);
    try {
        // Gives the field's OrderID, or nothing when no row has that ID. It closes the query each
        // time so the next SetSQL can reuse it.
        const auto orderOf = [&](int aID) -> std::optional<Variant> {
            query->SetSQL(QStringLiteral("select OrderID from qrvCustomField where ID = :ID"));
            query->ParamByName(QStringLiteral("ID")).SetValue(aID);
            query->Open();
            std::optional<Variant> order;
            if (!query->Eof())
                order = query->Field(0).AsVariant();
            query->Close();
            return order;
        };
        const std::optional<Variant> first = orderOf(aFieldID);
        const std::optional<Variant> second = orderOf(aOtherFieldID);
        // If either field is missing, the transaction is rolled back and nothing changes.
        if (!first || !second) {
            query->OwnTransaction().Rollback();
            return false;
        }
        // Each field takes the other's order: with orders 3 and 4, the first field gets 4 and the
        // other gets 3. Both updates share one transaction.
        query->SetSQL(QStringLiteral("update qrvCustomField set OrderID=:OrderID where ID=:ID"));
        query->ParamByName(QStringLiteral("OrderID")).SetValue(*second);
        query->ParamByName(QStringLiteral("ID")).SetValue(aFieldID);
        query->ExecSQL();
        query->ParamByName(QStringLiteral("OrderID")).SetValue(*first);
        query->ParamByName(QStringLiteral("ID")).SetValue(aOtherFieldID);
        query->ExecSQL();
        query->OwnTransaction().Commit();
        return true;
    } catch (const std::exception& error) {
        try {
            query->OwnTransaction().Rollback();
        } catch (const std::exception&) {
        }
        LogEntriesError(QStringLiteral("TCustomFieldsForm.MoveUpButtonClick"), error);
        throw;
    }
}

TEditOutcome DeleteCustomField(const TFirebirdManager& aDatabase, int aFieldID)
{
    // The lambda's affected-row count is what DeleteRows receives from the delete.
    return DeleteRows(
        aDatabase, QStringLiteral("TCustomFieldsForm.DeleteButtonClick"), ErrorDeletingDataText(),
        [aFieldID](TFbQuery& aQuery) {
            aQuery.SetSQL(QStringLiteral("delete from qrvCustomField where ID=:ID"));
            aQuery.ParamByName(QStringLiteral("ID")).SetValue(aFieldID);
            aQuery.ExecSQL();
            return aQuery.RowsAffected();
        },
        TEngineErrors::Shown);
}
