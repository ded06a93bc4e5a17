#pragma once

#include "core/base/Variant.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

class TFirebirdManager;

// What every competitor owes, read at once for the fee overview: per competitor the start fee, the
// chip rent and the fee of each custom field that carries one, with the clubs the rows are grouped
// by. The club of a flat club fee (StartFeeType 1 and a CustomStartFee) owes that fee as its start
// fee, however many competitors it has.

struct TFeeOverviewField
{
    int ID = 0;
    QString FieldName;
};

struct TFeeOverviewClub
{
    int ID = 0;
    QString LongName;
    // The flat start fee of the club, or Null when its start fee is the sum of its competitors'.
    Variant FlatStartFee = Variant::Null();
};

struct TFeeOverview
{
    // The fee-carrying custom fields in their order: one column each, "Fee<ID>".
    std::vector<TFeeOverviewField> FeeFields;
    // ID, FirstName, LastName, ClubID, StartFee, ChipRentFee, then Fee<ID> of each fee field.
    QStringList FieldNames;
    // One row per competitor; a fee field without a value the fee applies to is Null.
    std::vector<std::vector<Variant>> Rows;
    std::map<int, TFeeOverviewClub> Clubs;

    // The flat start fee of the club aClubID (the grouping key: Null for no club), if it has one.
    std::optional<double> FlatStartFee(const Variant& aClubID) const;
};

// Column indexes of TFeeOverview rows.
namespace FeeOverviewColumn {
constexpr int ID = 0;
constexpr int FirstName = 1;
constexpr int LastName = 2;
constexpr int ClubID = 3;
constexpr int StartFee = 4;
constexpr int ChipRentFee = 5;
constexpr int FirstFeeField = 6;
} // namespace FeeOverviewColumn

// Reads the competition row, the classes, the custom fields, the clubs and the competitors, each on
// a connection of its own.
TFeeOverview LoadFeeOverview(const TFirebirdManager& aDatabase);

// The start-fee totals: per club (key: the club's ID, -1 for the competitors without a club) the
// flat fee or else the sum of its competitors' start fees, and the grand total as the sum of them.
struct TFeeOverviewTotals
{
    std::map<int, double> ClubStartFees;
    double StartFee = 0;
};
TFeeOverviewTotals FeeOverviewTotals(const TFeeOverview& aOverview);
