#pragma once

#include "core/base/Variant.h"

#include <array>

// The competition values the fee rules read: the entry-date limits that close fee periods 1 to 5
// (Null when not set), the number of stages and the two chip rent fees (Null counts as 0).
struct TFeeSettings
{
    std::array<Variant, 5> EntryDates { Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(),
        Variant::Null() };
    int NumberOfStages = 1;
    Variant OneDayChipRentFee = Variant::Null();
    Variant AllDaysChipRentFee = Variant::Null();
};

// The entry-date period (0 to 5) of an entry date. Limits are calendar days and inclusive: an
// entry made at any time on a limit's day belongs to that limit's period, whatever the time of
// day stored with the entry or the limit. After the last defined limit: the last defined period.
// 0 when no first limit is set; a Null entry date falls in period 1.
int GetEntryDateIndex(const Variant& aEntryDate, const TFeeSettings& aSettings);

// The all-days fee when every stage is run, else the one-day fee per running stage; Null fees
// count as 0.
double FeeByRunningStages(
    int aRunningStages, int aNumberOfStages, const Variant& aAllDaysFee, const Variant& aOneDayFee);

// A money Variant as a number: Null and unassigned count as 0.
double FeeValue(const Variant& aFee);

// 0 unless aChipRented is 1; the all-days fee when every stage is run, else the one-day fee per
// running stage.
double CalculateChipRentFee(const Variant& aChipRented, int aRunningStages, const TFeeSettings& aSettings);

class qrvCategory;
class qrvCompetition;

// The fee settings of a competition row (unset entry dates count as not set).
TFeeSettings FeeSettingsOf(const qrvCompetition& aCompetition);

// The start fee: the custom fee for a custom fee type (Null as 0); else, with an entry date and a
// class, the class's fee of the entry-date period by running stages; else 0.
double CalculateStartFee(int aStartFeeType, const Variant& aEntryDate, const Variant& aCustomStartFee,
    int aRunningStages, const qrvCategory* aCategory, const TFeeSettings& aSettings);
