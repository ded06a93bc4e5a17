// Entry dates, chip renting fees and class fees on a real competition database.
#include "core/db/FirebirdDBHelper.h"
#include "entries/EntryDatesAndFees.h"
#include "support/TempCompetitionDatabase.h"

#include <gtest/gtest.h>

namespace {

class EntryDatesAndFees : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // All four entry dates are stored and lie before the first stage date. The class carries a
        // fee for the third date, so clearing dates can be checked against class fees.
        fDb.Exec("insert into qrvCompetition (ID, CompetitionName, NumberOfStages, Date1, EntryDate1, "
                 "EntryDate2, EntryDate3, EntryDate4, DBVersion) values (1, 'Cup', 2, '2025-04-12', "
                 "'2025-03-01', '2025-03-08', '2025-03-15', '2025-03-22', 406)");
        fDb.Exec("insert into qrvCategory (ID, CategoryName, Date3OneDayFee) values (1, 'H21', 9)");
    }

    // Gives a date column as ISO text, or "null", so stored dates compare as plain strings.
    QString Stored(const char* aColumn) const
    {
        const Variant value = fDb.Scalar(QString("select %1 from qrvCompetition").arg(aColumn));
        return value.isNull() ? "null" : value.toDateTime().date().toString(Qt::ISODate);
    }

    TempCompetitionDatabase fDb;
    TFirebirdManager fManager { fDb.FileName() };
};

QDate Day(int aMonth, int aDay)
{
    // Every test date falls in the same year, so cases differ only by month and day.
    return QDate(2025, aMonth, aDay);
}

} // namespace

TEST(EntryDateChecks, EachDateIsSetAscendingAndBeforeTheStart)
{
    const QDate start = Day(4, 12);
    struct Case
    {
        TEntryDates Dates;
        int Count;
        QString Message; // empty: accepted
        QString Field;
    };
    // Checks go from date 1 upward, and the first fault found is reported with its field. The
    // second date is refused both when it equals the first and when it equals the stage date.
    const Case cases[] = {
        { { Day(3, 1), Day(3, 8) }, 2, {}, {} },
        { { QDate(), Day(3, 8) }, 2, "Please input date.", "EntryDate1" },
        { { Day(3, 1), QDate() }, 2, "Please input date.", "EntryDate2" },
        // Equal dates are not ascending.
        { { Day(3, 1), Day(3, 1) }, 2, "Entry dates must be in ascending order.", "EntryDate2" },
        { { Day(3, 8), Day(3, 1) }, 2, "Entry dates must be in ascending order.", "EntryDate2" },
        { { Day(3, 1), Day(4, 12) }, 2, "Entry date must be before competition start date.", "EntryDate2" },
        // Dates beyond the chosen number are not looked at; nothing chosen still checks date 1.
        { { Day(3, 1), Day(2, 1) }, 1, {}, {} },
        { { QDate() }, 0, "Please input date.", "EntryDate1" },
    };
    for (const Case& c : cases) {
        // An accepted set of dates gives an empty message and field.
        const TEditOutcome outcome = CheckEntryDates(c.Dates, c.Count, start);
        EXPECT_EQ(outcome.Message, c.Message) << c.Count << " " << c.Field.toStdString();
        EXPECT_EQ(outcome.Field, c.Field);
    }
    // Without a first stage date only the order counts.
    EXPECT_TRUE(CheckEntryDates({ Day(5, 1) }, 1, QDate()));
}

TEST_F(EntryDatesAndFees, FewerDatesClearTheLaterOnesButKeepTheirClassFees)
{
    // Three dates are passed but two are used. Dates 3 and 4 are stored as null, while the class
    // fee column for date 3 still holds 9.
    ASSERT_TRUE(SaveEntryDates(fManager, { Day(3, 2), Day(3, 9), Day(3, 16) }, 2));
    EXPECT_EQ(Stored("EntryDate1"), "2025-03-02");
    EXPECT_EQ(Stored("EntryDate2"), "2025-03-09");
    EXPECT_EQ(Stored("EntryDate3"), "null");
    EXPECT_EQ(Stored("EntryDate4"), "null");
    EXPECT_EQ(fDb.Scalar("select Date3OneDayFee from qrvCategory"), Variant(9.0));

    // A refused date writes nothing.
    const TEditOutcome refused = SaveEntryDates(fManager, { Day(3, 2), Day(4, 12) }, 2);
    // The refused date is named, and the second date stored by the earlier save stays.
    EXPECT_EQ(refused.Field, "EntryDate2");
    EXPECT_EQ(Stored("EntryDate2"), "2025-03-09");
}

TEST_F(EntryDatesAndFees, ChipFeesStoreZeroForEmptyAndTouchNothingElse)
{
    // A null one-day fee is stored as 0, and the other fee as given. The entry dates are not
    // touched.
    ASSERT_TRUE(SaveChipRentingFees(fManager, Variant::Null(), 12.5));
    EXPECT_EQ(fDb.Scalar("select OneDayChipRentFee from qrvCompetition"), Variant(0.0));
    EXPECT_EQ(fDb.Scalar("select AllDaysChipRentFee from qrvCompetition"), Variant(12.5));
    EXPECT_EQ(Stored("EntryDate4"), "2025-03-22");
    // The first space-separated word is the amount without trailing zeros; the rest of the text is
    // not checked. A null fee gives empty text.
    EXPECT_EQ(ChipFeeText(12.5).section(' ', 0, 0), "12.5");
    EXPECT_EQ(ChipFeeText(3.0).section(' ', 0, 0), "3");
    EXPECT_TRUE(ChipFeeText(Variant::Null()).isEmpty());
}

TEST_F(EntryDatesAndFees, AClassFeeIsStoredAtOnceAndAGoneClassIsReported)
{
    // Class 1, date 2, all days writes Date2AllDaysFee. Class 1, date 3, one day with a null fee
    // empties Date3OneDayFee. Class 2 does not exist, so its save fails. Date number 6 has no
    // column and throws.
    ASSERT_TRUE(SaveClassFee(fManager, 1, 2, true, 30.0));
    EXPECT_EQ(fDb.Scalar("select Date2AllDaysFee from qrvCategory"), Variant(30.0));
    ASSERT_TRUE(SaveClassFee(fManager, 1, 3, false, Variant::Null()));
    EXPECT_TRUE(fDb.Scalar("select Date3OneDayFee from qrvCategory").isNull());
    EXPECT_FALSE(SaveClassFee(fManager, 2, 1, false, 5.0));
    EXPECT_THROW(ClassFeeColumn(6, false), std::invalid_argument);
}

TEST_F(EntryDatesAndFees, SavesWithoutTheCompetitionRowFailInsteadOfReportingSuccess)
{
    // With no competition row the updates change nothing, and both saves must report that as a
    // failure.
    fDb.Exec("delete from qrvCompetition");
    EXPECT_FALSE(SaveChipRentingFees(fManager, 1.0, 2.0));
    EXPECT_FALSE(SaveEntryDates(fManager, { Day(3, 2) }, 1));
}
