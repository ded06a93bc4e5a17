#pragma once

#include "core/base/Variant.h"

#include <QList>
#include <QString>
#include <iterator>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

// SQL texts shared by the competition snapshot, the fees and the card evaluation. Only integers
// are ever formatted into them; every other value goes in as a parameter.

// "1,2,3": the decimal texts of the IDs joined by ",".
QString FormatIDList(std::span<const int> aIDs);
inline QString FormatIDList(const QList<int>& aIDs)
{
    return FormatIDList(std::span<const int>(aIDs.constData(), std::size_t(aIDs.size())));
}
// The IDs of a text such as "1, 2,3"; none when an item is not a whole number (the text must never
// reach an SQL statement as it is). An empty text gives an empty list.
std::optional<std::vector<int>> ParseIDList(const QString& aText);

// One fee-carrying column pair per custom field whose fee applies: "FValue<ID>" (the competitor's
// stored value) and "Fee<ID>" (the fee it costs). Check-box fields (type 3) give the checked or the
// unchecked fee, drop-down fields (type 2) the chosen item's fee; other types add nothing.
struct TCustomFieldForFees
{
    int ID = 0;
    int FieldType = 0;
    int ApplyFee = 0;
};
QString GetCompetitorsWithCustomFieldFeesSQL(std::span<const TCustomFieldForFees> aCustomFields);

// The same over custom-field entities (ID, FieldType and ApplyFee, plain integers or Variants).
template <class List>
requires requires(const List& aList)
{
    (*std::begin(aList))->ApplyFee;
}
QString GetCompetitorsWithCustomFieldFeesSQL(const List& aCustomFields)
{
    const auto toInt = [](const auto& aValue) {
        if constexpr (std::is_same_v<std::decay_t<decltype(aValue)>, Variant>)
            return aValue.isEmpty() ? 0 : aValue.toInt();
        else
            return int(aValue);
    };
    std::vector<TCustomFieldForFees> fields;
    for (const auto& field : aCustomFields)
        fields.push_back({ toInt(field->ID), toInt(field->FieldType), toInt(field->ApplyFee) });
    return GetCompetitorsWithCustomFieldFeesSQL(std::span<const TCustomFieldForFees>(fields));
}

class TFbQuery;

// The number of stages 1..aNumberOfStages whose IsRunning<n> is 1 in the current row of aQuery; all
// ten running columns must be in the row (a missing one raises the data-access error).
int GetNumberOfRunningStages(const TFbQuery& aQuery, int aNumberOfStages);
// The number of custom fields whose fee applies (ApplyFee 1), read on aQuery.
int GetNumberOfFeeCustomFields(TFbQuery& aQuery);
// The same on the shared competition connection.
int GetNumberOfFeeCustomFields();
