#pragma once

#include <QString>
#include <utility>
#include <vector>

class TFbQuery;
class TFirebirdManager;

// A competitor's values of the enabled custom entry fields, as the competitor dialog shows and
// stores them.
enum class TCustomFieldType { Text = 1, DropDown = 2, CheckBox = 3 };

struct TCustomFieldValue
{
    int FieldID = 0;
    QString FieldName;
    TCustomFieldType FieldType = TCustomFieldType::Text;
    QString Text; // text fields
    bool Checked = false; // check-box fields
    int ValueID = -1; // drop-down fields: the chosen item's ID, -1 none
    std::vector<std::pair<int, QString>> Items; // drop-down fields: item ID and text, in item order
};

// The enabled fields in ascending OrderID, each with the competitor's stored value (aCompetitorID
// > 0; a field without a stored value shows nothing) or, for a new competitor (aCompetitorID 0),
// the field's default. Reads on a connection of its own.
std::vector<TCustomFieldValue> LoadCustomFieldValues(const TFirebirdManager& aDatabase, int aCompetitorID);
// The same on aQuery's transaction, which is left open.
std::vector<TCustomFieldValue> LoadCustomFieldValues(TFbQuery& aQuery, int aCompetitorID);

// Writes the values for competitor aCompetitorID on aQuery's transaction ("update or insert … matching"
// the field and the competitor), for the fields among aValues that are still enabled; a drop-down
// without a chosen item writes nothing, so a stored value stays.
void WriteCustomFieldValues(
    TFbQuery& aQuery, int aCompetitorID, const std::vector<TCustomFieldValue>& aValues);
