/*
 * Computes the money values that label and report expressions read. Per-competitor fees come from
 * the competition row's fee settings, the competitor's class and the number of stages it runs.
 * Club totals sum those fees over ClubForExpression's competitor list, or over
 * ListOfCompetitorsWithNoClub when no club is set, so the caller must set ClubForExpression before
 * asking for a total.
 */
#include "core/db/Lookups.h"
#include "core/model/Competition.h"

TFeeSettings TCompetition::FeeSettings() const
{
    // Without a loaded competition row, default fee settings are used instead.
    return CompetitionRecord ? FeeSettingsOf(*CompetitionRecord) : TFeeSettings();
}

double TCompetition::GetStartFee(const TCompetitorForLoad* aCompetitor) const
{
    const TFeeSettings settings = FeeSettings();
    // The linked class; before linking (or without it) the class of the same ID.
    const qrvCategory* category = aCompetitor->Category;
    if (!category)
        category = CategoryIDsDictionary.value(aCompetitor->CategoryID, nullptr);
    return CalculateStartFee(aCompetitor->StartFeeType, aCompetitor->EntryDate, aCompetitor->CustomStartFee,
        CountRunningStages(*aCompetitor, settings.NumberOfStages), category, settings);
}

double TCompetition::GetChipRentFee(const TCompetitorForLoad* aCompetitor) const
{
    const TFeeSettings settings = FeeSettings();
    return CalculateChipRentFee(
        aCompetitor->ChipRented, CountRunningStages(*aCompetitor, settings.NumberOfStages), settings);
}

double TCompetition::GetCustomFieldFee(const TCompetitorForLoad* aCompetitor, int aFieldID) const
{
    const auto found = aCompetitor->CustomFieldFees.constFind(aFieldID);
    // A field the competitor has no fee for adds nothing rather than failing.
    if (found == aCompetitor->CustomFieldFees.constEnd())
        return 0.0;
    return FeeValue(*found);
}

const std::vector<TCompetitorForLoad*>& TCompetition::CompetitorsOfClubForExpression() const
{
    return ClubForExpression ? ClubForExpression->ListOfCompetitors : ListOfCompetitorsWithNoClub;
}

double TCompetition::GetStartFeeForClub() const
{
    // A club with a nonzero StartFeeType pays its own custom fee in place of the sum. For example,
    // a custom fee of 500 with three shown competitors at 200 each gives 500, not 600.
    if (ClubForExpression && ClubForExpression->StartFeeType != 0)
        return FeeValue(ClubForExpression->CustomStartFee);
    double total = 0;
    for (const TCompetitorForLoad* competitor : CompetitorsOfClubForExpression())
        if (competitor->ShowThisCompetitor)
            total += GetStartFee(competitor);
    return total;
}

double TCompetition::GetChipRentFeeForClub() const
{
    double total = 0;
    for (const TCompetitorForLoad* competitor : CompetitorsOfClubForExpression())
        if (competitor->ShowThisCompetitor)
            total += GetChipRentFee(competitor);
    return total;
}

double TCompetition::GetAllCustomFieldsFeeForClub() const
{
    double total = 0;
    for (const TCompetitorForLoad* competitor : CompetitorsOfClubForExpression()) {
        if (!competitor->ShowThisCompetitor)
            continue;
        // Every custom field fee stored on the competitor counts, not only selected fields.
        for (const Variant& fee : competitor->CustomFieldFees)
            total += FeeValue(fee);
    }
    return total;
}

double TCompetition::GetTotalClubPaymentsForClub() const
{
    // Club payments belong to a club record, so the no-club group always totals 0.
    if (!ClubForExpression)
        return 0.0;
    double total = 0;
    for (const qrvPayment* payment : ClubForExpression->ListOfPayments)
        total += payment->Amount;
    return total;
}

double TCompetition::GetTotalIndividualPaymentsForClub() const
{
    // Every competitor's payment counts, shown or not.
    double total = 0;
    for (const TCompetitorForLoad* competitor : CompetitorsOfClubForExpression())
        total += FeeValue(competitor->PaidAmount);
    return total;
}
