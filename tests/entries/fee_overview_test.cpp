// The fee overview's rows and totals on a real competition database.
#include "core/db/FirebirdDBHelper.h"
#include "entries/FeeOverview.h"
#include "support/TempCompetitionDatabase.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh database filled by SetUp; fDb is declared before fManager, so members are
// built in that order and the database file exists when the manager opens it by name.
class FeeOverview : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Worked fees: competitors 1 to 3 run stages 1 and 3 of 3 in H21, so 2 x 10 = 20;
        // competitor 4 runs all three, so the all-days 25. Competitor 3 rents a chip for two
        // stages at 2, giving 4, and competitor 4 for all days, giving 5. Meal sorts before Lunch
        // by OrderID, so the fee columns are Fee11, then Fee10.
        for (const char* sql :
            {
                "insert into qrvCompetition (ID, CompetitionName, NumberOfStages, EntryDate1, "
                "OneDayChipRentFee, AllDaysChipRentFee, DBVersion) values (1, 'Cup', 3, '2025-03-01', 2, 5, "
                "406)",
                "insert into qrvCategory (ID, CategoryName, Date1OneDayFee, Date1AllDaysFee) "
                "values (1, 'H21', 10, 25)",
                "insert into qrvCategory (ID, CategoryName, Date1OneDayFee, Date1AllDaysFee) "
                "values (2, 'D21', 12.5, 12.5)",
                // A flat club fee, a flat mode without an amount, and a plain club.
                "insert into qrvClub (ID, LongName, StartFeeType, CustomStartFee) values (1, 'Flat', 1, 100)",
                "insert into qrvClub (ID, LongName, StartFeeType) values (2, 'NoAmount', 1)",
                "insert into qrvClub (ID, LongName, StartFeeType) values (3, 'Plain', 0)",
                // Three competitors at 20 each (stages 1 and 3 of 3, one-day fee 10) in the flat club.
                "insert into qrvCompetitor (ID, FirstName, ClubID, CategoryID, EntryDate, IsRunning1, "
                "IsRunning2, IsRunning3) values (1, 'A', 1, 1, '2025-02-01', 1, 0, 1)",
                "insert into qrvCompetitor (ID, FirstName, ClubID, CategoryID, EntryDate, IsRunning1, "
                "IsRunning2, IsRunning3) values (2, 'B', 1, 1, '2025-02-01', 1, 0, 1)",
                "insert into qrvCompetitor (ID, FirstName, ClubID, CategoryID, EntryDate, IsRunning1, "
                "IsRunning2, IsRunning3, ChipRented) values (3, 'C', 1, 1, '2025-02-01', 1, 0, 1, 1)",
                // All three stages: the all-days fee; a custom start fee; 12.50 in two clubs.
                "insert into qrvCompetitor (ID, FirstName, ClubID, CategoryID, EntryDate, IsRunning1, "
                "IsRunning2, IsRunning3, ChipRented) values (4, 'D', 2, 1, '2025-02-01', 1, 1, 1, 1)",
                "insert into qrvCompetitor (ID, FirstName, ClubID, StartFeeType, CustomStartFee) "
                "values (5, 'E', 2, 1, 7)",
                "insert into qrvCompetitor (ID, FirstName, ClubID, CategoryID, EntryDate, IsRunning1, "
                "IsRunning2, IsRunning3) values (6, 'F', 3, 2, '2025-02-01', 1, 1, 1)",
                "insert into qrvCompetitor (ID, FirstName, CategoryID, EntryDate, IsRunning1, "
                "IsRunning2, IsRunning3) values (7, 'G', 2, '2025-02-01', 1, 1, 1)",
                // Fee fields: a check box (3 ticked, 1 unticked), a drop-down, and a text field.
                "insert into qrvCustomField (ID, FieldName, FieldType, OrderID, ApplyFee, FeeChecked, "
                "FeeUnchecked) values (10, 'Lunch', 3, 2, 1, 8, 1)",
                "insert into qrvCustomField (ID, FieldName, FieldType, OrderID, ApplyFee) "
                "values (11, 'Meal', 2, 1, 1)",
                "insert into qrvCustomField (ID, FieldName, FieldType, OrderID, ApplyFee) "
                "values (12, 'Shirt', 1, 3, 1)",
                "insert into qrvCustomFieldItem_Combo (ID, FieldID, DisplayText, OrderID, Fee) "
                "values (1, 11, 'Fish', 1, 6)",
                "insert into qrvCustomFieldValue_Check (EntryID, FieldID, Checked) values (3, 10, 1)",
                "insert into qrvCustomFieldValue_Combo (EntryID, FieldID, ValueID) values (4, 11, 1)",
            })
            fDb.Exec(QString::fromUtf8(sql));
    }

    // Finds the row whose ID column equals aID by a linear scan. The reference points into
    // aOverview.Rows, so the overview must outlive it. An unknown ID throws, which gtest reports
    // as a failure of the test.
    const std::vector<Variant>& Row(const TFeeOverview& aOverview, int aID) const
    {
        for (const auto& row : aOverview.Rows)
            if (row[FeeOverviewColumn::ID] == Variant(aID))
                return row;
        throw std::runtime_error("no row");
    }

    TempCompetitionDatabase fDb;
    TFirebirdManager fManager { fDb.FileName() };
};

} // namespace

TEST_F(FeeOverview, RowsCarryEachCompetitorsFees)
{
    const TFeeOverview overview = LoadFeeOverview(fManager);
    // Fee fields in their order; a text field never gets a column.
    EXPECT_EQ(overview.FieldNames,
        QStringList(
            { "ID", "FirstName", "LastName", "ClubID", "StartFee", "ChipRentFee", "Fee11", "Fee10" }));
    // One row per competitor, including those without a club or a class.
    ASSERT_EQ(overview.Rows.size(), 7U);
    struct Expected
    {
        int ID;
        double StartFee;
        double ChipRent;
        Variant Meal;
        Variant Lunch;
    };
    // Competitors 2 and 6 are left out. Each listed value is traced from the SetUp data, and Meal
    // is null where no drop-down value is stored.
    const Expected expected[] = {
        { 1, 20, 0, Variant::Null(), 1.0 }, // no stored tick: the unchecked fee
        { 3, 20, 4, Variant::Null(), 8.0 }, // two stages of chip rent at 2
        { 4, 25, 5, 6.0, 1.0 }, // all stages
        { 5, 7, 0, Variant::Null(), 1.0 }, // custom start fee, no class
        { 7, 12.5, 0, Variant::Null(), 1.0 },
    };
    // Each failure is tagged with the competitor ID streamed after it.
    for (const Expected& e : expected) {
        const auto& row = Row(overview, e.ID);
        EXPECT_EQ(row[FeeOverviewColumn::StartFee], Variant(e.StartFee)) << e.ID;
        EXPECT_EQ(row[FeeOverviewColumn::ChipRentFee], Variant(e.ChipRent)) << e.ID;
        // FirstFeeField is the first column after the six fixed ones, here Meal, with Lunch right
        // after it, matching the order in FieldNames.
        EXPECT_EQ(row[FeeOverviewColumn::FirstFeeField], e.Meal) << e.ID;
        EXPECT_EQ(row[FeeOverviewColumn::FirstFeeField + 1], e.Lunch) << e.ID;
    }
}

TEST_F(FeeOverview, AFlatClubFeeReplacesItsCompetitorsStartFeesInTheGrandTotalToo)
{
    const TFeeOverview overview = LoadFeeOverview(fManager);
    // FlatStartFee takes a club ID; club 1 is in flat mode with an amount of 100.
    EXPECT_EQ(overview.FlatStartFee(1), std::optional<double>(100));
    EXPECT_EQ(overview.FlatStartFee(2), std::nullopt); // flat mode without an amount
    EXPECT_EQ(overview.FlatStartFee(Variant::Null()), std::nullopt);
    const TFeeOverviewTotals totals = FeeOverviewTotals(overview);
    EXPECT_EQ(totals.ClubStartFees.at(1), 100); // not 3 x 20
    EXPECT_EQ(totals.ClubStartFees.at(2), 32); // 25 + 7, the plain sum
    EXPECT_EQ(totals.ClubStartFees.at(3), 12.5);
    EXPECT_EQ(totals.ClubStartFees.at(-1), 12.5); // no club: one group
    // 100 + 32 + 12.5 + 12.5: the grand total uses the flat 100 for club 1, not its competitors' 3
    // x 20 = 60.
    EXPECT_EQ(totals.StartFee, 157);
}

TEST_F(FeeOverview, WithoutFeeFieldsOnlyTheSixColumnsRemain)
{
    // Removes all three fee fields, including the text field that had no column anyway.
    fDb.Exec("delete from qrvCustomField where ApplyFee=1");
    const TFeeOverview overview = LoadFeeOverview(fManager);
    // ID, FirstName, LastName, ClubID, StartFee and ChipRentFee.
    EXPECT_EQ(overview.FieldNames.size(), 6);
    EXPECT_TRUE(overview.FeeFields.empty());
    // front() needs a row; the seven competitors are still there, so each row is cut to the fixed
    // columns too.
    EXPECT_EQ(overview.Rows.front().size(), 6U);
}
