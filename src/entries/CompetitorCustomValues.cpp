/*
 * Loads a competitor's custom field values and writes them back. Loading first reads every enabled
 * field into memory and closes that result set. It then reuses the same query for the lookups of
 * each field, which is possible because every SetSQL replaces the statement. A competitor ID of 0
 * or below gets the fields' defaults; a stored competitor gets the rows of the value tables.
 * Writing checks each value against the fields' current enabled state and type before it upserts
 * the value.
 */
#include "entries/CompetitorCustomValues.h"

#include "core/db/FirebirdDBHelper.h"

#include <QHash>
#include <algorithm>

namespace {

// The stored value of one field for one competitor: the value column of its row, or Null.
Variant StoredValue(
    TFbQuery& aQuery, const QString& aTable, const QString& aColumn, int aFieldID, int aEntryID)
{
    // The table and column names are placed directly into the SQL text, so only names known to the
    // schema may be passed here.
    aQuery.SetSQL(
        QStringLiteral("select %1 from %2 where FieldID=:FieldID and EntryID=:EntryID").arg(aColumn, aTable));
    aQuery.ParamByName(QStringLiteral("FieldID")).SetValue(aFieldID);
    aQuery.ParamByName(QStringLiteral("EntryID")).SetValue(aEntryID);
    aQuery.Open();
    // A missing row gives Null, and the query is closed so the caller can set a new statement on
    // it.
    const Variant value = aQuery.Eof() ? Variant::Null() : aQuery.Field(0).AsVariant();
    aQuery.Close();
    return value;
}

} // namespace

std::vector<TCustomFieldValue> LoadCustomFieldValues(const TFirebirdManager& aDatabase, int aCompetitorID)
{
    auto query = TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase);
    std::vector<TCustomFieldValue> values = LoadCustomFieldValues(*query, aCompetitorID);
    // The commit ends the read transaction that this overload created for itself.
    query->OwnTransaction().Commit();
    return values;
}

std::vector<TCustomFieldValue> LoadCustomFieldValues(TFbQuery& aQuery, int aCompetitorID)
{
    std::vector<TCustomFieldValue> values;
    TFbQuery* query = &aQuery;
    query->SetSQL(
        QStringLiteral("select ID, FieldName, FieldType, DefaultTextValue, DefaultCheckValue, "
                       "DefaultComboValueID from qrvCustomField where Enabled = 1 order by OrderID, ID"));
    std::vector<Variant> defaults;
    for (query->Open(); !query->Eof(); query->Next()) {
        const int type = query->Field(2).AsInteger();
        // Only types 1 to 3 are loaded, so the cast below only ever receives a valid
        // TCustomFieldType.
        if (type < 1 || type > 3)
            continue;
        TCustomFieldValue value;
        value.FieldID = query->Field(0).AsInteger();
        value.FieldName = query->Field(1).AsString();
        value.FieldType = TCustomFieldType(type);
        // A new competitor has no stored values, so the field's defaults are taken from this row.
        // A null check default means unchecked.
        const bool isNew = aCompetitorID <= 0;
        switch (value.FieldType) {
        case TCustomFieldType::Text:
            if (isNew)
                value.Text = query->Field(3).AsString();
            break;
        case TCustomFieldType::CheckBox:
            if (isNew)
                value.Checked = !query->Field(4).IsNull() && query->Field(4).AsInteger() != 0;
            break;
        case TCustomFieldType::DropDown:
            if (isNew && !query->Field(5).IsNull())
                value.ValueID = query->Field(5).AsInteger();
            break;
        }
        values.push_back(std::move(value));
    }
    query->Close();

    for (TCustomFieldValue& value : values) {
        switch (value.FieldType) {
        case TCustomFieldType::Text:
            // A competitor with no row for the field keeps the value read here: a missing check
            // row means unchecked, and a missing choice gives -1.
            if (aCompetitorID > 0)
                value.Text = StoredValue(*query, QStringLiteral("qrvCustomFieldValue_Text"),
                    QStringLiteral("FieldValue"), value.FieldID, aCompetitorID)
                                 .toString();
            break;
        case TCustomFieldType::CheckBox:
            if (aCompetitorID > 0) {
                const Variant checked = StoredValue(*query, QStringLiteral("qrvCustomFieldValue_Check"),
                    QStringLiteral("Checked"), value.FieldID, aCompetitorID);
                value.Checked = !checked.isEmpty() && checked.toInt64() != 0;
            }
            break;
        case TCustomFieldType::DropDown: {
            if (aCompetitorID > 0) {
                const Variant chosen = StoredValue(*query, QStringLiteral("qrvCustomFieldValue_Combo"),
                    QStringLiteral("ValueID"), value.FieldID, aCompetitorID);
                value.ValueID = chosen.isEmpty() ? -1 : chosen.toInt();
            }
            // The items are loaded for new and stored competitors alike, in OrderID order, because
            // the check below needs them in both cases.
            query->SetSQL(QStringLiteral("select ID, DisplayText from qrvCustomFieldItem_Combo where "
                                         "FieldID=:FieldID order by OrderID"));
            query->ParamByName(QStringLiteral("FieldID")).SetValue(value.FieldID);
            for (query->Open(); !query->Eof(); query->Next())
                value.Items.emplace_back(query->Field(0).AsInteger(), query->Field(1).AsString());
            query->Close();
            // An ID that is no item of the field chooses nothing.
            if (std::none_of(value.Items.begin(), value.Items.end(),
                    [&](const auto& aItem) { return aItem.first == value.ValueID; }))
                value.ValueID = -1;
            break;
        }
        }
    }
    return values;
}

void WriteCustomFieldValues(
    TFbQuery& aQuery, int aCompetitorID, const std::vector<TCustomFieldValue>& aValues)
{
    // Only fields still enabled, with their current type.
    QHash<int, int> enabled;
    // The field types are read again at write time, so a field that was disabled or whose type
    // changed after loading is skipped. For example, a value loaded as text is not written to a
    // field that is now a check box.
    aQuery.SetSQL(QStringLiteral("select ID, FieldType from qrvCustomField where Enabled=1"));
    for (aQuery.Open(); !aQuery.Eof(); aQuery.Next())
        enabled.insert(aQuery.Field(0).AsInteger(), aQuery.Field(1).AsInteger());
    aQuery.Close();
    for (const TCustomFieldValue& value : aValues) {
        const auto type = enabled.constFind(value.FieldID);
        if (type == enabled.constEnd() || *type != int(value.FieldType))
            continue;
        switch (value.FieldType) {
        case TCustomFieldType::Text:
            // "update or insert … matching (FieldID, EntryID)" keeps at most one row per
            // competitor and field.
            aQuery.SetSQL(QStringLiteral(
                "update or insert into qrvCustomFieldValue_Text (FieldID, EntryID, FieldValue) "
                "values (:FieldID, :EntryID, :FieldValue) matching (FieldID, EntryID)"));
            // An empty text is stored as such: the competitor's value is "nothing", not unknown.
            aQuery.ParamByName(QStringLiteral("FieldValue")).SetValue(Variant(value.Text));
            break;
        case TCustomFieldType::CheckBox:
            aQuery.SetSQL(
                QStringLiteral("update or insert into qrvCustomFieldValue_Check (FieldID, EntryID, Checked) "
                               "values (:FieldID, :EntryID, :Checked) matching (FieldID, EntryID)"));
            aQuery.ParamByName(QStringLiteral("Checked")).SetValue(value.Checked ? 1 : 0);
            break;
        case TCustomFieldType::DropDown:
            // When nothing is chosen, the loop moves on without writing, and any stored choice for
            // this field is left as it is.
            if (value.ValueID < 0)
                continue;
            aQuery.SetSQL(
                QStringLiteral("update or insert into qrvCustomFieldValue_Combo (FieldID, EntryID, ValueID) "
                               "values (:FieldID, :EntryID, :ValueID) matching (FieldID, EntryID)"));
            aQuery.ParamByName(QStringLiteral("ValueID")).SetValue(value.ValueID);
            break;
        }
        // FieldID and EntryID are set after SetSQL, because each SetSQL brings in a new statement
        // with its own parameters.
        aQuery.ParamByName(QStringLiteral("FieldID")).SetValue(value.FieldID);
        aQuery.ParamByName(QStringLiteral("EntryID")).SetValue(aCompetitorID);
        aQuery.ExecSQL();
    }
}
