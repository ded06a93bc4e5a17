/*
 * Checks the fee helpers. GetEntryDateIndex maps an entry time to a fee period using the limit
 * dates in TFeeSettings.EntryDates. FeeByRunningStages picks between per-stage and all-stages
 * fees, and CalculateChipRentFee prices chip rent from the stage count. The rules are read from
 * the expected values of the cases.
 */
#include "core/model/Fees.h"

#include <gtest/gtest.h>

namespace {

// Builds a date-time Variant in a fixed year, and the time defaults to midnight.
Variant Day(int month, int day, int hour = 0, int minute = 0)
{
    return Variant(QDateTime(QDate(2026, month, day), QTime(hour, minute)));
}

// Fills EntryDates from index 0 in the order given. The "no first limit" case shows that slots
// left unset count as no limit.
TFeeSettings Limits(std::initializer_list<Variant> dates)
{
    TFeeSettings settings;
    int k = 0;
    for (const Variant& date : dates)
        settings.EntryDates[k++] = date;
    return settings;
}

} // namespace

TEST(Fees, EntryDatePeriods)
{
    const TFeeSettings twoLimits = Limits({ Day(3, 1), Day(3, 15) });
    const TFeeSettings threeLimits = Limits({ Day(3, 1), Day(3, 15), Day(3, 31) });
    const TFeeSettings allFive = Limits({ Day(3, 1), Day(3, 2), Day(3, 3), Day(3, 4), Day(3, 5) });
    const TFeeSettings fourSet = Limits({ Day(3, 1), Day(3, 2), Day(3, 3), Day(3, 4) });
    // A Null second limit: 3/10 is after the first limit, yet it stays in period 1 because
    // counting stops at the gap.
    const TFeeSettings gap = Limits({ Day(3, 1), Variant::Null(), Day(3, 20) });
    struct Case
    {
        const char* name;
        const TFeeSettings& settings;
        Variant entry;
        int period;
    };
    // An entry falls in the first period whose limit day it does not pass, at any time of that
    // day. The result never exceeds the number of defined limits, so two limits cap at 2 and five
    // at 5. Without a first limit the result is 0.
    const Case cases[] = {
        { "before the first limit", twoLimits, Day(2, 10), 1 },
        { "on the first limit", twoLimits, Day(3, 1), 1 },
        { "on the second limit at midnight", twoLimits, Day(3, 15), 2 },
        { "after the last defined limit", twoLimits, Day(3, 20), 2 },
        // A time of day on the limit's day stays in that limit's period.
        { "on the second limit in the evening", threeLimits, Day(3, 15, 18, 30), 2 },
        { "on the first limit just before midnight", threeLimits, Day(3, 1, 23, 59), 1 },
        { "the day after the second limit", threeLimits, Day(3, 16, 0, 0), 3 },
        { "after the third limit", threeLimits, Day(4, 2), 3 },
        { "after all five limits", allFive, Day(4, 1), 5 },
        { "on the fifth limit", allFive, Day(3, 5, 12), 5 },
        { "on the fourth limit", allFive, Day(3, 4, 12), 4 },
        { "after four limits", fourSet, Day(4, 1), 4 },
        { "a missing second limit ends the periods", gap, Day(3, 10), 1 },
        { "no first limit", Limits({}), Day(3, 1), 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetEntryDateIndex(c.entry, c.settings), c.period) << c.name;
}

TEST(Fees, LimitWithATimeOfDayStillCoversItsWholeDay)
{
    // Limits come from date boxes, but a limit stored with a time must not split its own day.
    const TFeeSettings settings = Limits({ Day(3, 1, 12), Day(3, 15, 8) });
    EXPECT_EQ(GetEntryDateIndex(Day(3, 1, 18), settings), 1);
    EXPECT_EQ(GetEntryDateIndex(Day(3, 15, 23, 59), settings), 2);
    EXPECT_EQ(GetEntryDateIndex(Day(3, 2, 0, 0), settings), 2);
}

TEST(Fees, ByRunningStagesAndChipRent)
{
    // Three stages: one-day fee 10, all-days fee 25.
    EXPECT_DOUBLE_EQ(FeeByRunningStages(2, 3, Variant(25.0), Variant(10.0)), 20.0);
    EXPECT_DOUBLE_EQ(FeeByRunningStages(3, 3, Variant(25.0), Variant(10.0)), 25.0);
    EXPECT_DOUBLE_EQ(FeeByRunningStages(1, 1, Variant(25.0), Variant(10.0)), 25.0);
    EXPECT_DOUBLE_EQ(FeeByRunningStages(0, 3, Variant(25.0), Variant(10.0)), 0.0);
    EXPECT_DOUBLE_EQ(FeeByRunningStages(3, 3, Variant::Null(), Variant(10.0)), 0.0);
    EXPECT_DOUBLE_EQ(FeeByRunningStages(2, 3, Variant(25.0), Variant::Null()), 0.0);

    TFeeSettings settings;
    settings.NumberOfStages = 3;
    settings.OneDayChipRentFee = Variant(2.5);
    settings.AllDaysChipRentFee = Variant(6.0);
    // The same rule applies to chip rent: 2 × 2.5 gives 5.0, and all 3 stages give the all-days
    // 6.0. Among the shown first arguments, only 1 charges anything; 0, Null and 2 all give 0.
    EXPECT_DOUBLE_EQ(CalculateChipRentFee(Variant(1), 2, settings), 5.0);
    EXPECT_DOUBLE_EQ(CalculateChipRentFee(Variant(1), 3, settings), 6.0);
    EXPECT_DOUBLE_EQ(CalculateChipRentFee(Variant(0), 3, settings), 0.0);
    EXPECT_DOUBLE_EQ(CalculateChipRentFee(Variant::Null(), 3, settings), 0.0);
    EXPECT_DOUBLE_EQ(CalculateChipRentFee(Variant(2), 3, settings), 0.0);
    // With a Null one-day fee, a partial run of 2 stages costs nothing.
    settings.OneDayChipRentFee = Variant::Null();
    EXPECT_DOUBLE_EQ(CalculateChipRentFee(Variant(1), 2, settings), 0.0);
}
