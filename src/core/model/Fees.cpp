/*
 * Fee rules for entries. An entry date is mapped to one of the periods closed by up to five date
 * limits, and the class's fee of that period, or a custom fee, is chosen and scaled by the stages
 * run. Chip rent follows the same all-days-or-per-stage rule. FeeSettingsOf copies the competition
 * fields these rules need into TFeeSettings.
 */
#include "core/model/Fees.h"

#include "core/db/DBSchema.h"

namespace {

// Limits are entered as dates; an entry's time of day must not move it past its limit's day.
bool NotLaterThan(const QDate& aEntryDay, const Variant& aLimit)
{
    // Only the dates are compared, so an entry at 23:00 on the limit's day is still not later than
    // that limit.
    return aEntryDay <= aLimit.toDateTime().date();
}

} // namespace

int GetEntryDateIndex(const Variant& aEntryDate, const TFeeSettings& aSettings)
{
    const auto& limits = aSettings.EntryDates;
    if (limits[0].isEmpty())
        return 0;
    // A missing entry date is "not later" than anything.
    if (aEntryDate.isEmpty())
        return 1;
    const QDate day = aEntryDate.toDateTime().date();
    int index = 1;
    // Example: with limits D1 and D2 set and the rest Null, an entry on D1 returns 1. An entry
    // after D2 fails at 1 and 2, then meets the Null third limit and returns 2.
    for (; index <= 4; ++index) {
        if (limits[index - 1].isEmpty())
            return index - 1;
        if (NotLaterThan(day, limits[index - 1]))
            return index;
    }
    // index is 5: after the fourth limit.
    return limits[4].isEmpty() ? 4 : 5;
}

double FeeValue(const Variant& aFee)
{
    return aFee.isEmpty() ? 0.0 : aFee.toDouble();
}

double FeeByRunningStages(
    int aRunningStages, int aNumberOfStages, const Variant& aAllDaysFee, const Variant& aOneDayFee)
{
    // Running every stage costs the all-days fee once. Otherwise the one-day fee is multiplied: 2
    // of 3 stages at a one-day fee of 10 cost 20.
    if (aRunningStages == aNumberOfStages)
        return FeeValue(aAllDaysFee);
    return FeeValue(aOneDayFee) * aRunningStages;
}

double CalculateChipRentFee(const Variant& aChipRented, int aRunningStages, const TFeeSettings& aSettings)
{
    // Only a value equal to 1 counts as a rented chip.
    if (aChipRented != Variant(1))
        return 0.0;
    if (aRunningStages == aSettings.NumberOfStages)
        return FeeValue(aSettings.AllDaysChipRentFee);
    return aRunningStages * FeeValue(aSettings.OneDayChipRentFee);
}

double CalculateStartFee(int aStartFeeType, const Variant& aEntryDate, const Variant& aCustomStartFee,
    int aRunningStages, const qrvCategory* aCategory, const TFeeSettings& aSettings)
{
    if (aStartFeeType != 0)
        return FeeValue(aCustomStartFee);
    // The standard fee needs both an entry date and a class; without either it is 0.
    if (aEntryDate.isEmpty() || !aCategory)
        return 0.0;
    const int index = GetEntryDateIndex(aEntryDate, aSettings);
    return FeeByRunningStages(aRunningStages, aSettings.NumberOfStages,
        aCategory->GetAllDaysFeeByDateIndex(index), aCategory->GetOneDayFeeByDateIndex(index));
}

TFeeSettings FeeSettingsOf(const qrvCompetition& aCompetition)
{
    TFeeSettings settings;
    for (int k = 0; k < MaxEntryDates; ++k)
        settings.EntryDates[std::size_t(k)] = aCompetition.EntryDate[std::size_t(k)].isUnassigned()
            ? Variant::Null()
            : aCompetition.EntryDate[std::size_t(k)];
    settings.NumberOfStages = aCompetition.NumberOfStages;
    settings.OneDayChipRentFee = aCompetition.OneDayChipRentFee;
    settings.AllDaysChipRentFee = aCompetition.AllDaysChipRentFee;
    return settings;
}
