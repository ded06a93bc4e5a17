#pragma once

#include "core/base/Variant.h"
#include "entries/EditOutcome.h"

#include <QString>
#include <optional>
#include <vector>

class TFbQuery;
class TFirebirdManager;

// The competition's custom entry fields (qrvCustomField) and the items of drop-down fields
// (qrvCustomFieldItem_Combo), as the custom-field windows edit them. Every save runs in one
// transaction of its own and commits or rolls back as a whole; a failed save gives its message
// and leaves the values it was given as they were, so that the dialog can stay open.

namespace CustomFieldType {
constexpr int Text = 1;
constexpr int DropDown = 2;
constexpr int CheckBox = 3;
} // namespace CustomFieldType

// One field as its dialog shows it. FieldID 0: not stored yet.
struct TCustomFieldData
{
    int FieldID = 0;
    int FieldType = CustomFieldType::Text;
    QString FieldName;
    QString Description;
    QString DefaultTextValue;
    bool DefaultChecked = false;
    bool ApplyFee = false;
    Variant FeeChecked = Variant::Null();
    Variant FeeUnchecked = Variant::Null();
    // The default item of a drop-down field (-1: none).
    int DefaultComboValueID = -1;
};

// One item of a drop-down field while its dialog is open. ID -1: not stored yet.
struct TDropDownValue
{
    int ID = -1;
    QString DisplayText;
    int OrderID = 0;
    Variant Fee = Variant::Null();
    int MaxCompetitors = 0;
    bool IsDefault = false;
};
using TDropDownValues = std::vector<TDropDownValue>;

// The text shown for a field type (STR_TEXT_FIELD, STR_DROP_DOWN_FIELD, STR_CHECK_BOX_FIELD); empty
// for another number.
QString CustomFieldTypeText(int aFieldType);

// The position a new field gets: the largest OrderID of all fields plus 1 (1 when there is none).
int NextCustomFieldOrderID(TFbQuery& aQuery);

// The stored field, or nothing when it is gone.
std::optional<TCustomFieldData> LoadCustomField(const TFirebirdManager& aDatabase, int aFieldID);
// A drop-down field's items in their order, the one whose ID is aDefaultComboValueID marked default.
TDropDownValues LoadDropDownValues(const TFirebirdManager& aDatabase, int aFieldID, int aDefaultComboValueID);

// The field's name must not be empty (STR_NO_FIELD_NAME, FieldName).
TEditOutcome CheckCustomField(const TCustomFieldData& aField);

// Stores a text or check-box field: a new one at the next position with a new GUID (FieldID then
// holds its ID), an edited one by its ID. A text field never carries a fee: it is stored with
// ApplyFee 0 and an edit leaves ApplyFee alone. A field that is gone gives STR_CANT_UPDATE_DATA.
TEditOutcome SaveCustomField(const TFirebirdManager& aDatabase, TCustomFieldData& aField);

// Stores a drop-down field and its items as one: the field, each item in list order with OrderID
// 1, 2, … (updated by ID, or inserted), every other item of the field deleted, and the default
// item's ID (-1 for none) as the field's default. After success FieldID, the items' IDs and
// OrderIDs are those stored; after a failure nothing of the save remains and nothing is changed.
TEditOutcome SaveDropDownField(
    const TFirebirdManager& aDatabase, TCustomFieldData& aField, TDropDownValues& aValues);

// The drop-down value dialog's check: a display text (STR_DISPLAY_NAME_EMPTY, DisplayText).
TEditOutcome CheckDropDownValue(const TDropDownValue& aValue);
// Puts aValue at aIndex of the list (-1: appends it). A default value takes the default from every
// other one. Gives the value's index.
int PutDropDownValue(TDropDownValues& aValues, int aIndex, TDropDownValue aValue);

// Exchanges the positions (OrderID) of two fields in one transaction; nothing changes when either
// is gone (false). Errors are logged and passed on.
bool SwapCustomFieldOrder(const TFirebirdManager& aDatabase, int aFieldID, int aOtherFieldID);

// Deletes a field (its competitors' values go with it). A field gone meanwhile, or held by another
// station's change, fails with a message that says so.
TEditOutcome DeleteCustomField(const TFirebirdManager& aDatabase, int aFieldID);
