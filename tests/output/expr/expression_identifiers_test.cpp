/*
 * Builds a three-stage Firebird competition from SQL rows, loads it into a TCompetition as a
 * report with no band (so every name is allowed), then evaluates expressions through
 * CreateExpression with ExpressionIdentifierFunction and compares each result's type and text.
 * Before an evaluation the tests set the context fields: the competitor, club, category, stage,
 * page and data counters, and group size. RunCases sets the competitor row by row. SetUp fixes the
 * locale and the program settings, and TearDown resets them. The last test loads a second snapshot
 * on a worker thread over its own connection and expects the same texts.
 */
#include "core/base/Exceptions.h"
#include "core/base/Globals.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/model/Competition.h"
#include "output/expr/ExpressionIdentifiers.h"
#include "support/TempCompetitionDatabase.h"
#include "support/TestPrinters.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <gtest/gtest.h>
#include <thread>

namespace {

// A three-stage competition (first starts 10:00, 10:30 and 9:00): one country, a club with two
// payments and one without a country, three courses, two classes, two custom fields with a
// fee, and six entries of H21 and D21 with results chosen for ties, a not-classified fastest time,
// a disqualification, a did-not-finish and a did-not-start.
class ExpressionIdentifiers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fixes the default locale, and TearDown restores the C locale, so locale-dependent texts
        // do not vary with the machine running the tests.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Starts from fresh settings and sets only the currency, which appears in the payment
        // amount texts such as "50.50 EUR".
        SetProgramSettings(nullptr);
        ChangeProgramSettings([](TSettings& s) { s.Currency = QStringLiteral("EUR"); });
        // The first starts are in seconds from midnight: 36000 → 10:00, 37800 → 10:30, 32400 →
        // 9:00. Competitor times are in hundredths of a second: 6000 → 1:00, 360000 → 60:00,
        // 300000 → 50:00. So Jan's overall time after three stages is 360000 + 300000 + 200000 =
        // 860000, which is 143:20, and Eva's is 770000, which is 128:20.
        const QStringList rows = {
            "insert into qrvCompetition (ID, CompetitionName, CompetitionPlace, Organizer, NumberOfStages, "
            "FirstStart1, FirstStart2, FirstStart3, EntryDate1, OneDayChipRentFee, AllDaysChipRentFee, "
            "DBVersion) values (1, 'Spring Cup', 'Brno', 'OK Brno', 3, 36000, 37800, 32400, '2026-03-01', 2, "
            "5, 406)",
            "insert into qrvCountry (ID, LongName, ShortName) values (1, 'Czechia', 'CZE')",
            "insert into qrvClub (ID, LongName, ShortName, CountryID, StartFeeType, PaymentNote) values "
            "(10, 'OK Žižkov', 'ZIZ', 1, 0, 'Paid in cash')",
            "insert into qrvClub (ID, LongName, ShortName, StartFeeType) values (11, 'Lost Club', 'LC', 0)",
            "insert into qrvPayment (ID, ClubID, PaymentDate, Amount) values (1, 10, '2026-03-05', 100)",
            "insert into qrvPayment (ID, ClubID, PaymentDate, Amount) values (2, 10, '2026-03-01', 50.5)",
            "insert into qrvCourse (ID, CourseName, Stage, Length, Climb) values (20, 'A', 1, 4500, 120)",
            "insert into qrvCourse (ID, CourseName, Stage, Climb) values (21, 'B', 2, 80)",
            "insert into qrvCourse (ID, CourseName, Stage, Length) values (22, 'C', 3, 3000)",
            "insert into qrvCategory (ID, CategoryName, CourseID1, CourseID2, CourseID3, Date1OneDayFee, "
            "Date1AllDaysFee) values (1, 'H21', 20, 21, 22, 10, 25)",
            "insert into qrvCategory (ID, CategoryName, CourseID1) values (2, 'D21', 20)",
            "insert into qrvCustomField (ID, FieldName, FieldType, OrderID, Enabled, ApplyFee, FeeChecked, "
            "FeeUnchecked) values (1, 'Meal', 3, 1, 1, 1, 7, 0)",
            "insert into qrvCustomField (ID, FieldName, FieldType, OrderID, Enabled, ApplyFee, FeeChecked, "
            "FeeUnchecked) values (2, 'Shirt', 3, 2, 1, 1, 3, 0)",
            "insert into qrvCustomFieldValue_Check (FieldID, EntryID, Checked) values (1, 100, 1)",
            "insert into qrvCustomFieldValue_Check (FieldID, EntryID, Checked) values (2, 100, 1)",
            "insert into qrvCustomFieldValue_Check (FieldID, EntryID, Checked) values (1, 101, 1)",
            // Jan: all three stages, tied first in stage 1, first overall after stage 2.
            "insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, StartNumber, "
            "YearOfBirth, "
            "NationalID, WREID, ChipNumber1, StartTimeBlock1, StartTime1, FinishTime1, CompetitionTime1, "
            "FinishType1, FinishTime2, CompetitionTime2, FinishType2, CompetitionTime3, FinishType3, "
            "EntryDate, "
            "ChipRented, PaidAmount, StartFeeType, IsVacant) values (100, 'Jan', 'Novák', 10, 1, 5, 1990, "
            "'CZ123', 'W1', 500100, 2, 6000, 366000, 360000, 1, 270000, 300000, 1, 200000, 1, '2026-02-20', "
            "1, "
            "30, 0, 0)",
            // Eva: tied with Jan in stage 1, first overall after stage 3; her club has no country.
            "insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, CompetitionTime1, "
            "FinishType1, CompetitionTime2, FinishType2, CompetitionTime3, FinishType3, EntryDate, "
            "StartFeeType, "
            "IsVacant) values (101, 'Eva', '', 11, 1, 360000, 1, 310000, 1, 100000, 1, '2026-02-20', 0, 0)",
            // Petr: third in stage 1, did not finish stage 2 and was disqualified in stage 3.
            "insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, CompetitionTime1, FinishType1, "
            "CompetitionTime2, FinishType2, CompetitionTime3, FinishType3, StartFeeType, IsVacant) values "
            "(102, 'Petr', 'Dvořák', 1, 400000, 1, 290000, 3, 250000, 2, 0, 0)",
            // Anna: did not start stage 1.
            "insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, FinishType1, "
            "StartFeeType, "
            "IsVacant) values (103, '', 'Malá', 10, 1, 4, 0, 0)",
            // Karel: the fastest time of stage 1, not classified.
            "insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, CompetitionTime1, "
            "FinishType1, NotClassified1, StartFeeType, IsVacant) values (104, 'Karel', 'Rychlý', 10, 1, "
            "300000, 1, 1, 0, 0)",
            // Lucie: D21, her own course in stage 2, none in stage 3.
            "insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, CompetitionTime1, "
            "FinishType1, CourseID2, StartFeeType, IsVacant) values (105, 'Lucie', 'Nová', 11, 2, 500000, 1, "
            "20, 0, 0)",
        };
        for (const QString& row : rows)
            db.Exec(row);
        c.ExpressionType = etReports; // no report band: every name is allowed
        c.Load(*CompetitionDatabase, *CompetitionConnection, true, true, true, true, true, true, true, true,
            true, false);
        // Only Jan and Eva are shown. The class-group and club-group fee sums count only shown
        // competitors, while the grouped class and club counts include every entry.
        for (int id : { 100, 101 })
            c.GetCompetitorByID(id)->ShowThisCompetitor = true;
    }
    void TearDown() override
    {
        SetProgramSettings(nullptr);
        QLocale::setDefault(QLocale::c());
    }

    // Compares a result by both type and text through the defaulted ==. PrintTo makes gtest print
    // a mismatch as the type name and the quoted text.
    struct TValue
    {
        TExprType type;
        QString text;
        bool operator==(const TValue&) const = default;
    };
    friend void PrintTo(const TValue& aValue, std::ostream* aStream)
    {
        *aStream << ExprTypeName(aValue.type).toStdString() << " \"" << aValue.text.toStdString() << '"';
    }

    // Parses the text against the fixture's competition and returns the tree's type and text.
    // Parse and evaluation errors propagate to the tests that catch them.
    TValue Eval(const QString& aText, TExpressionVocabulary aVocabulary = TExpressionVocabulary::Competitor)
    {
        const TExpressionPtr tree = CreateExpression(aText, ExpressionIdentifierFunction(c, aVocabulary));
        return { tree->ExprType(), tree->AsString() };
    }

    TCompetitorForLoad* Competitor(int aID) { return c.GetCompetitorByID(aID); }

    struct TCase
    {
        int competitor;
        const char* expression;
        TExprType type;
        const char* text;
    };
    // Points the context at each row's competitor before evaluating. If an ID is missing,
    // ASSERT_NE leaves RunCases at once and the remaining rows of that call are skipped.
    void RunCases(std::initializer_list<TCase> aCases)
    {
        for (const TCase& test : aCases) {
            c.CompetitorForExpression = Competitor(test.competitor);
            ASSERT_NE(c.CompetitorForExpression, nullptr) << test.competitor;
            EXPECT_EQ(Eval(QString::fromUtf8(test.expression)),
                (TValue { test.type, QString::fromUtf8(test.text) }))
                << test.expression << " of " << test.competitor;
        }
    }

    // One-letter aliases of the result types, used in the case tables.
    static constexpr TExprType S = TExprType::ttString;
    static constexpr TExprType I = TExprType::ttInteger;
    static constexpr TExprType F = TExprType::ttFloat;
    static constexpr TExprType B = TExprType::ttBoolean;

    TempCompetitionDatabase db;
    TCompetition c;
};

TEST_F(ExpressionIdentifiers, NamesAndIDs)
{
    // STAGE reads this field, so it evaluates to 2.
    c.StageForExpression = 2;
    // Missing values read as -1 for integers and as an empty string for texts. A combined name
    // leaves out an empty part together with its space: Eva without a last name gives "Eva", not
    // "Eva ".
    RunCases({
        { 100, "STAGE", I, "2" },
        { 100, "COMPETITOR_FIRST_NAME", S, "Jan" },
        { 100, "COMPETITOR_LAST_NAME", S, "Novák" },
        { 100, "COMPETITOR_FIRST_NAME_LAST_NAME", S, "Jan Novák" },
        { 100, "COMPETITOR_LAST_NAME_FIRST_NAME", S, "Novák Jan" },
        { 101, "COMPETITOR_FIRST_NAME_LAST_NAME", S, "Eva" },
        { 103, "COMPETITOR_LAST_NAME_FIRST_NAME", S, "Malá" },
        { 100, "COMPETITOR_DB_ID", I, "100" },
        { 100, "COMPETITOR_YEAR_OF_BIRTH", I, "1990" },
        { 101, "COMPETITOR_YEAR_OF_BIRTH", I, "-1" },
        { 100, "COMPETITOR_NATIONAL_ID", S, "CZ123" },
        { 101, "COMPETITOR_NATIONAL_ID", S, "" },
        { 100, "COMPETITOR_WRE_ID", S, "W1" },
        { 100, "COMPETITOR_START_NUMBER", I, "5" },
        { 100, "COMPETITOR_START_NUMBER_STR", S, "5" },
        { 101, "COMPETITOR_START_NUMBER", I, "-1" },
        { 101, "COMPETITOR_START_NUMBER_STR", S, "" },
        { 100, "COMPETITOR_CHIP_NUMBER(1)", I, "500100" },
        { 100, "COMPETITOR_CHIP_NUMBER(2)", I, "-1" },
        { 100, "COMPETITOR_START_BLOCK(1)", I, "2" },
        { 101, "COMPETITOR_START_BLOCK(1)", I, "-1" },
        { 100, "COMPETITOR_CLASS", S, "H21" },
        { 100, "COMPETITOR_CLASS_ID", I, "1" },
        { 105, "COMPETITOR_CLASS", S, "D21" },
        // A name without argument ignores a list.
        { 100, "COMPETITOR_LAST_NAME(7)", S, "Novák" },
    });
}

TEST_F(ExpressionIdentifiers, ClassNotInTheSnapshot)
{
    // Changes only the loaded competitor in memory. ID 77 matches no loaded class, so the name is
    // empty and the ID is -1.
    c.CompetitorForExpression = Competitor(100);
    c.CompetitorForExpression->CategoryID = 77;
    EXPECT_EQ(Eval("COMPETITOR_CLASS"), (TValue { S, "" }));
    EXPECT_EQ(Eval("COMPETITOR_CLASS_ID"), (TValue { I, "-1" }));
}

TEST_F(ExpressionIdentifiers, ClubAndCountry)
{
    RunCases({
        { 100, "COMPETITOR_CLUB_SHORT_NAME", S, "ZIZ" },
        { 100, "COMPETITOR_CLUB_LONG_NAME", S, "OK Žižkov" },
        { 100, "COMPETITOR_CLUB_DB_ID", I, "10" },
        { 100, "COMPETITOR_CLUB_COUNTRY_LONG_NAME", S, "Czechia" },
        { 100, "COMPETITOR_CLUB_COUNTRY_SHORT_NAME", S, "CZE" },
        // A club without a country.
        { 101, "COMPETITOR_CLUB_LONG_NAME", S, "Lost Club" },
        { 101, "COMPETITOR_CLUB_COUNTRY_LONG_NAME", S, "" },
        { 101, "COMPETITOR_CLUB_COUNTRY_SHORT_NAME", S, "" },
        // No club at all.
        { 102, "COMPETITOR_CLUB_SHORT_NAME", S, "" },
        { 102, "COMPETITOR_CLUB_LONG_NAME", S, "" },
        { 102, "COMPETITOR_CLUB_DB_ID", I, "-1" },
        { 102, "COMPETITOR_CLUB_COUNTRY_LONG_NAME", S, "" },
    });
}

TEST_F(ExpressionIdentifiers, CompetitionAndCounters)
{
    // The four values feed PAGE_NUMBER, GROUP_NUMBER, DATA_NUMBER and DATA_NUMBER_IN_GROUP, in
    // that order.
    c.TempDataForExpression = { 3, 4, 5, 6 };
    c.NumberOfCompetitorsInGroup = 9;
    c.CategoryForExpression = c.GetCategoryByID(1);
    c.ClubForExpression = c.GetClubByID(10);
    // Both "_IN_..._GROUP" counts read NumberOfCompetitorsInGroup. The grouped class count is 5,
    // from the five H21 entries 100 to 104. The grouped club count is 3, from club 10's Jan, Anna
    // and Karel.
    RunCases({
        { 100, "COMPETITION_NAME", S, "Spring Cup" },
        { 100, "COMPETITION_PLACE", S, "Brno" },
        { 100, "COMPETITION_ORGANIZER", S, "OK Brno" },
        { 100, "PAGE_NUMBER", I, "3" },
        { 100, "GROUP_NUMBER", I, "4" },
        { 100, "DATA_NUMBER", I, "5" },
        { 100, "DATA_NUMBER_IN_GROUP", I, "6" },
        { 100, "NUMBER_OF_COMPETITORS_IN_CLASS_GROUP", I, "9" },
        { 100, "NUMBER_OF_COMPETITORS_IN_CLUB_GROUP", I, "9" },
        { 100, "NUMBER_OF_COMPETITORS_IN_GROUPED_CLASS", I, "5" },
        { 100, "NUMBER_OF_COMPETITORS_IN_GROUPED_CLUB", I, "3" },
        { 100, "GROUPED_BY_CLASS_NAME", S, "H21" },
    });

    // Read around the evaluation, in case midnight passes.
    const QString before = QDate::currentDate().toString(u"dd.MM.yyyy");
    const TValue date = Eval("CURRENT_DATE_STR");
    const QString after = QDate::currentDate().toString(u"dd.MM.yyyy");
    EXPECT_EQ(date.type, S);
    EXPECT_TRUE(date.text == before || date.text == after) << date.text.toStdString();
    const TValue time = Eval("CURRENT_TIME_STR");
    // The time must be a 24-hour HH:MM:SS clock.
    EXPECT_TRUE(QRegularExpression("^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$").match(time.text).hasMatch())
        << time.text.toStdString();

    // No groups: empty names and zero counts.
    c.CategoryForExpression = nullptr;
    c.ClubForExpression = nullptr;
    EXPECT_EQ(Eval("GROUPED_BY_CLASS_NAME"), (TValue { S, "" }));
    EXPECT_EQ(Eval("NUMBER_OF_COMPETITORS_IN_GROUPED_CLASS"), (TValue { I, "0" }));
    EXPECT_EQ(Eval("NUMBER_OF_COMPETITORS_IN_GROUPED_CLUB"), (TValue { I, "0" }));
}

TEST_F(ExpressionIdentifiers, WithoutCompetitionRowTheTextsAreEmptyAndTimesHaveNoOffset)
{
    // A competition without a loaded competition row has no first-start offset, so a start of 6000
    // hundredths reads as 00:01:00. Its names and texts are empty.
    TCompetition bare;
    auto competitor = std::make_unique<TCompetitorForLoad>();
    competitor->SetStartTime(1, Variant(6000));
    competitor->SetFinishTime(1, Variant(366000));
    bare.CompetitorForExpression = competitor.get();
    bare.ExpressionType = etReports;
    const auto eval = [&](const char* aText) {
        return CreateExpression(aText, ExpressionIdentifierFunction(bare, TExpressionVocabulary::Competitor))
            ->AsString();
    };
    EXPECT_EQ(eval("COMPETITION_NAME + COMPETITION_PLACE + COMPETITION_ORGANIZER"), "");
    EXPECT_EQ(eval("COMPETITOR_START_TIME(1)"), "00:01:00");
    EXPECT_EQ(eval("COMPETITOR_FINISH_TIME(1)"), "01:01:00");
    // A time without a finish type is no result yet, not a disqualification.
    competitor->SetCompetitionTime(1, Variant(360000));
    EXPECT_EQ(eval("COMPETITOR_COMPETITION_TIME(1) + COMPETITOR_OVERALL_TIME(1)"), "");
    // Without a row, any of the ten stages.
    EXPECT_EQ(eval("COMPETITOR_START_TIME(10)"), "");
    // Without a row the limit is ten stages, so stage 10 passes with an empty text and stage 11 is
    // refused.
    EXPECT_THROW(eval("COMPETITOR_START_TIME(11)"), EExpression);
}

TEST_F(ExpressionIdentifiers, FeesAndGroupSums)
{
    // Jan entered before the date-1 entry date and runs all three stages, so he gets H21's
    // all-days fee of 25 and the all-days chip rent of 5. His custom fields add Meal 7 and Shirt
    // 3, which makes 10. Eva has Meal only. Field 42 does not exist and counts 0.
    RunCases({
        { 100, "COMPETITOR_START_FEE", F, "25" },
        { 100, "COMPETITOR_CHIP_RENT_FEE", F, "5" },
        { 100, "COMPETITOR_CUSTOM_FIELD_FEE(1)", F, "7" },
        { 100, "COMPETITOR_CUSTOM_FIELD_FEE(2)", F, "3" },
        { 100, "COMPETITOR_CUSTOM_FIELD_FEE(42)", F, "0" }, // no such field
        { 100, "COMPETITOR_ALL_CUSTOM_FIELDS_FEE", F, "10" },
        { 101, "COMPETITOR_ALL_CUSTOM_FIELDS_FEE", F, "7" },
        { 100, "COMPETITOR_PAID_AMOUNT", F, "30" },
        { 101, "COMPETITOR_PAID_AMOUNT", F, "0" },
        { 100, "COMPETITOR_CHIP_RENTED", B, "TRUE" },
        { 101, "COMPETITOR_CHIP_RENTED", B, "FALSE" },
    });

    // The class group sums only the shown competitors (Jan and Eva).
    c.CategoryForExpression = c.GetCategoryByID(1);
    RunCases({
        { 100, "START_FEE_OF_COMPETITORS_IN_CLASS_GROUP", F, "50" },
        { 100, "CHIP_RENT_FEE_OF_COMPETITORS_IN_CLASS_GROUP", F, "5" },
        { 100, "CUSTOM_FIELD_FEE_OF_COMPETITORS_IN_CLASS_GROUP(1)", F, "14" },
        { 100, "CUSTOM_FIELD_FEE_OF_COMPETITORS_IN_CLASS_GROUP(2)", F, "3" },
    });

    // Club 10: Jan shown (25 + 5 + 10), two payments of 150.5, Jan paid 30 himself.
    c.ClubForExpression = c.GetClubByID(10);
    RunCases({
        { 100, "GROUPED_BY_CLUB_ID", I, "10" },
        { 100, "GROUPED_BY_CLUB_LONG_NAME", S, "OK Žižkov" },
        { 100, "GROUPED_BY_CLUB_SHORT_NAME", S, "ZIZ" },
        { 100, "GROUPED_BY_CLUB_PAYMENT_NOTE", S, "Paid in cash" },
        { 100, "GROUPED_BY_CLUB_PAYMENT_DATES", S, "01.03.2026\r05.03.2026" },
        { 100, "GROUPED_BY_CLUB_PAYMENT_AMOUNTS", S, "50.50 EUR\r100.00 EUR" },
        { 100, "GROUPED_BY_CLUB_TOTAL_CLUB_PAYMENTS", F, "150.5" },
        { 100, "GROUPED_BY_CLUB_TOTAL_PAID_INDIVIDUALS", F, "30" },
        { 100, "GROUPED_BY_CLUB_TOTAL_PAID_INDIVIDUALS_AND_CLUB", F, "180.5" },
        { 100, "GROUPED_BY_CLUB_OPEN_AMOUNT", F, "-140.5" },
        { 100, "START_FEE_OF_COMPETITORS_IN_CLUB_GROUP", F, "25" },
        { 100, "CHIP_RENT_FEE_OF_COMPETITORS_IN_CLUB_GROUP", F, "5" },
        { 100, "CUSTOM_FIELD_FEE_OF_COMPETITORS_IN_CLUB_GROUP(1)", F, "7" },
    });

    // A club without payments, and no club group: the competitors without a club (none shown).
    c.ClubForExpression = c.GetClubByID(11);
    RunCases({
        { 100, "GROUPED_BY_CLUB_PAYMENT_DATES", S, "" },
        { 100, "GROUPED_BY_CLUB_PAYMENT_NOTE", S, "" },
        { 100, "CUSTOM_FIELD_FEE_OF_COMPETITORS_IN_CLUB_GROUP(1)", F, "7" },
    });
    // With neither group set, the club names are -1 or empty and every sum is 0.
    c.ClubForExpression = nullptr;
    c.CategoryForExpression = nullptr;
    RunCases({
        { 100, "GROUPED_BY_CLUB_ID", I, "-1" },
        { 100, "GROUPED_BY_CLUB_LONG_NAME", S, "" },
        { 100, "GROUPED_BY_CLUB_PAYMENT_AMOUNTS", S, "" },
        { 100, "GROUPED_BY_CLUB_TOTAL_CLUB_PAYMENTS", F, "0" },
        { 100, "CUSTOM_FIELD_FEE_OF_COMPETITORS_IN_CLUB_GROUP(1)", F, "0" },
        { 100, "START_FEE_OF_COMPETITORS_IN_CLASS_GROUP", F, "0" },
        { 100, "CUSTOM_FIELD_FEE_OF_COMPETITORS_IN_CLASS_GROUP(1)", F, "0" },
    });
}

// The plain names put the finish type's text in place of a missing or invalid time. The "2" names
// give only the stored time: an empty text where there is none, and the time even for dnf or
// disqualified. The overall time after a stage with a non-normal finish shows the disqualification
// text. The sport-software codes follow this table: type 1 → 0, 4 → 1, 3 → 2 and 2 → 4.
TEST_F(ExpressionIdentifiers, TimesByFinishType)
{
    RunCases({
        // Start and finish times are clock times from the stage's first start (10:00, 10:30).
        { 100, "COMPETITOR_START_TIME(1)", S, "10:01:00" },
        { 100, "COMPETITOR_START_TIME(2)", S, "" },
        { 100, "COMPETITOR_FINISH_TIME(1)", S, "11:01:00" },
        { 100, "COMPETITOR_FINISH_TIME2(1)", S, "11:01:00" },
        { 100, "COMPETITOR_FINISH_TIME(2)", S, "11:15:00" },
        { 100, "COMPETITOR_COMPETITION_TIME(1)", S, "60:00" },
        { 100, "COMPETITOR_COMPETITION_TIME2(1)", S, "60:00" },
        { 100, "COMPETITOR_OVERALL_TIME(1)", S, "60:00" },
        { 100, "COMPETITOR_OVERALL_TIME(3)", S, "143:20" },
        { 101, "COMPETITOR_OVERALL_TIME(3)", S, "128:20" },
        // No finish time and a normal finish type: the finish type's text.
        { 100, "COMPETITOR_FINISH_TIME(3)", S, "Normal" },
        { 100, "COMPETITOR_FINISH_TIME2(3)", S, "" },
        // Did not finish (3) and disqualified (2) with a time.
        { 102, "COMPETITOR_COMPETITION_TIME(2)", S, "dnf" },
        { 102, "COMPETITOR_COMPETITION_TIME2(2)", S, "48:20" },
        { 102, "COMPETITOR_COMPETITION_TIME(3)", S, "disq" },
        { 102, "COMPETITOR_COMPETITION_TIME2(3)", S, "41:40" },
        { 102, "COMPETITOR_OVERALL_TIME(1)", S, "66:40" },
        { 102, "COMPETITOR_OVERALL_TIME(2)", S, "disq" },
        // Did not start: no times at all.
        { 103, "COMPETITOR_FINISH_TIME(1)", S, "dns" },
        { 103, "COMPETITOR_FINISH_TIME2(1)", S, "" },
        { 103, "COMPETITOR_COMPETITION_TIME(1)", S, "" },
        { 103, "COMPETITOR_OVERALL_TIME(1)", S, "" },
        // No result yet (finish type 0 or none).
        { 105, "COMPETITOR_FINISH_TIME(2)", S, "" },
        { 105, "COMPETITOR_OVERALL_TIME(2)", S, "" },
        // Finish types in the coding of the common event software.
        { 100, "COMPETITOR_FINISH_TYPE_SPORT_SOFTWARE_COMPATIBLE(1)", I, "0" },
        { 102, "COMPETITOR_FINISH_TYPE_SPORT_SOFTWARE_COMPATIBLE(2)", I, "2" },
        { 102, "COMPETITOR_FINISH_TYPE_SPORT_SOFTWARE_COMPATIBLE(3)", I, "4" },
        { 103, "COMPETITOR_FINISH_TYPE_SPORT_SOFTWARE_COMPATIBLE(1)", I, "1" },
    });

    // The settings' formats and words are read at each evaluation.
    ChangeProgramSettings([](TSettings& s) {
        s.OtherTimeFormat = stdfRelativeHHMMSS;
        s.ResultsTimeFormat = stdfRelativeHHMMSS;
        s.FinishTypeDISQ = QStringLiteral("DSQ");
    });
    RunCases({
        { 100, "COMPETITOR_FINISH_TIME(1)", S, "01:01:00" },
        { 100, "COMPETITOR_COMPETITION_TIME(1)", S, "01:00:00" },
        { 102, "COMPETITOR_OVERALL_TIME(2)", S, "DSQ" },
    });
}

TEST_F(ExpressionIdentifiers, PlacesAndClassified)
{
    // Tied competitors share a place and the next place skips a number (1, 1, 3). Not-classified,
    // did-not-start, did-not-finish and no-result entries get an empty place and are left out of
    // the ranking. After stage 2, Jan has 660000 and Eva 670000, so the order is 1 and 2. After
    // stage 3, Eva's 770000 beats Jan's 860000.
    RunCases({
        // Stage 1 of H21: Karel's 50:00 is not classified; Jan and Eva tie at 60:00, Petr is third.
        { 100, "COMPETITOR_ONE_STAGE_POSITION(1)", S, "1" },
        { 101, "COMPETITOR_ONE_STAGE_POSITION(1)", S, "1" },
        { 102, "COMPETITOR_ONE_STAGE_POSITION(1)", S, "3" },
        { 104, "COMPETITOR_ONE_STAGE_POSITION(1)", S, "" },
        { 103, "COMPETITOR_ONE_STAGE_POSITION(1)", S, "" },
        { 105, "COMPETITOR_ONE_STAGE_POSITION(1)", S, "1" }, // alone in D21
        { 102, "COMPETITOR_ONE_STAGE_POSITION(2)", S, "" },
        { 100, "COMPETITOR_OVERALL_POSITION(1)", S, "1" },
        { 101, "COMPETITOR_OVERALL_POSITION(1)", S, "1" },
        { 102, "COMPETITOR_OVERALL_POSITION(1)", S, "3" },
        { 100, "COMPETITOR_OVERALL_POSITION(2)", S, "1" },
        { 101, "COMPETITOR_OVERALL_POSITION(2)", S, "2" },
        { 102, "COMPETITOR_OVERALL_POSITION(2)", S, "" },
        { 100, "COMPETITOR_OVERALL_POSITION(3)", S, "2" },
        { 101, "COMPETITOR_OVERALL_POSITION(3)", S, "1" },
        { 104, "COMPETITOR_CLASSIFIED(1)", B, "FALSE" },
        { 100, "COMPETITOR_CLASSIFIED(1)", B, "TRUE" }, // Null
        { 101, "COMPETITOR_CLASSIFIED(2)", B, "TRUE" },
    });
}

TEST_F(ExpressionIdentifiers, ResultsPageCallsTheCallbackDirectly)
{
    // One integer literal (the stage) in a list, the node freed by the caller.
    c.ExpressionType = etLabels;
    c.CompetitorForExpression = Competitor(101);
    TParameterList stage;
    stage.Add(std::make_unique<TIntegerLiteral>(3));
    const TExpressionPtr position
        = GetCompetitorBoxTextFromExpression(c, "COMPETITOR_OVERALL_POSITION", &stage);
    const TExpressionPtr time = GetCompetitorBoxTextFromExpression(c, "COMPETITOR_OVERALL_TIME", &stage);
    ASSERT_TRUE(position && time);
    EXPECT_EQ(position->AsString(), "1");
    EXPECT_EQ(time->AsString(), "128:20");
    c.ExpressionType = etReports;
    // Under reports, a name the callback does not know returns null instead of raising.
    EXPECT_EQ(GetCompetitorBoxTextFromExpression(c, "COMPETITOR_SHOE_SIZE", &stage), nullptr);
}

TEST_F(ExpressionIdentifiers, Courses)
{
    // The competitor's course comes from the class's course for the stage, unless the competitor
    // has a course of her own. Lucie's own CourseID2 gives course A in stage 2, and D21 has no
    // stage-3 course, so she gets -1, an empty name and 0. A course missing its length or climb
    // reads 0.
    c.CategoryForExpression = c.GetCategoryByID(1);
    RunCases({
        { 100, "COMPETITOR_COURSE_ID(1)", I, "20" },
        { 100, "COMPETITOR_COURSE_NAME(1)", S, "A" },
        { 100, "COMPETITOR_COURSE_LENGTH(1)", I, "4500" },
        { 100, "COMPETITOR_COURSE_CLIMB(1)", I, "120" },
        { 100, "COMPETITOR_COURSE_LENGTH(2)", I, "0" }, // Null length
        { 100, "COMPETITOR_COURSE_CLIMB(2)", I, "80" },
        // Her own course in stage 2, none at all in stage 3.
        { 105, "COMPETITOR_COURSE_ID(2)", I, "20" },
        { 105, "COMPETITOR_COURSE_NAME(2)", S, "A" },
        { 105, "COMPETITOR_COURSE_ID(3)", I, "-1" },
        { 105, "COMPETITOR_COURSE_NAME(3)", S, "" },
        { 105, "COMPETITOR_COURSE_LENGTH(3)", I, "0" },
        { 100, "GROUPED_BY_CLASS_COURSE_NAME(3)", S, "C" },
        { 100, "GROUPED_BY_CLASS_COURSE_LENGTH(3)", I, "3000" },
        { 100, "GROUPED_BY_CLASS_COURSE_CLIMB(3)", I, "0" },
    });
    // The GROUPED_BY_CLASS names read the course of the group's class, not the competitor's. D21
    // has no stage-2 course, and with no class group the value is 0.
    c.CategoryForExpression = c.GetCategoryByID(2);
    RunCases({ { 100, "GROUPED_BY_CLASS_COURSE_NAME(2)", S, "" } });
    c.CategoryForExpression = nullptr;
    RunCases({ { 100, "GROUPED_BY_CLASS_COURSE_LENGTH(1)", I, "0" } });
}

TEST_F(ExpressionIdentifiers, InsideConditionalsAndTextExpressions)
{
    // An if takes the type of the branch it chose: an integer 5 for Jan, and an empty string where
    // the number is -1. Jan paid 30, which is less than 25 + 5 + 10 = 40, so the result is "0".
    // STAGE is 0 here, so STAGE + 2 asks for the place after stage 2, which is 1 for Jan. Names
    // match regardless of case.
    RunCases({
        { 100, "if(COMPETITOR_START_NUMBER<>-1, COMPETITOR_START_NUMBER, '')", I, "5" },
        { 101, "if(COMPETITOR_START_NUMBER<>-1, COMPETITOR_START_NUMBER, '')", S, "" },
        { 100, "if(COMPETITOR_CHIP_NUMBER(2)<>-1, COMPETITOR_CHIP_NUMBER(2), '')", S, "" },
        { 100, "if(COMPETITOR_CHIP_RENTED=true, 'X', '0')", S, "X" },
        { 100,
            "if(COMPETITOR_PAID_AMOUNT>=COMPETITOR_START_FEE+COMPETITOR_CHIP_RENT_FEE+COMPETITOR_ALL_CUSTOM_"
            "FIELDS_"
            "FEE, 'X', '0')",
            S, "0" },
        { 100, "UPPER(COMPETITOR_FIRST_NAME) + ', ' + COMPETITOR_CLUB_SHORT_NAME", S, "JAN, ZIZ" },
        { 100, "competitor_first_name + ' (' + STRING(COMPETITOR_YEAR_OF_BIRTH) + ')'", S, "Jan (1990)" },
        { 100, "COMPETITOR_OVERALL_POSITION(STAGE + 2)", S, "1" },
    });
}

TEST_F(ExpressionIdentifiers, ArgumentErrors)
{
    c.CompetitorForExpression = Competitor(100);
    struct TCase
    {
        const char* expression;
        int number; // QRVBasicException number, 0 for EExpression
        const char* message;
    };
    // The range 1 to 3 comes from the competition's three stages, and the message names the
    // identifier and the stage it received.
    const TCase cases[] = {
        { "COMPETITOR_CHIP_NUMBER", 7, "No parameters." },
        { "COMPETITOR_CHIP_NUMBER(1, 2)", 8, "Invalid number of parameters." },
        { "COMPETITOR_CUSTOM_FIELD_FEE", 7, "No parameters." },
        { "COMPETITOR_CHIP_NUMBER(1.0)", 0, "Cannot read Float as prInteger" },
        { "COMPETITOR_START_TIME('1')", 0, "Cannot read String as prInteger" },
        { "COMPETITOR_START_TIME(0)", 0, "COMPETITOR_START_TIME: stage 0 is not one of the stages 1 to 3" },
        { "COMPETITOR_START_TIME(4)", 0, "COMPETITOR_START_TIME: stage 4 is not one of the stages 1 to 3" },
        { "COMPETITOR_OVERALL_POSITION(11)", 0,
            "COMPETITOR_OVERALL_POSITION: stage 11 is not one of the stages 1 to 3" },
        { "GROUPED_BY_CLASS_COURSE_NAME(-1)", 0,
            "GROUPED_BY_CLASS_COURSE_NAME: stage -1 is not one of the stages 1 to 3" },
    };
    // Every case must throw. A QRVBasicException is compared by its number and message, and an
    // EExpression by its message with the expected number 0.
    for (const TCase& test : cases) {
        try {
            Eval(test.expression);
            ADD_FAILURE() << test.expression << " did not raise";
        } catch (const QRVBasicException& e) {
            EXPECT_EQ(e.ErrorNumber(), test.number) << test.expression;
            EXPECT_EQ(e.Message(), test.message) << test.expression;
        } catch (const EExpression& e) {
            EXPECT_EQ(test.number, 0) << test.expression;
            EXPECT_EQ(e.Message(), test.message) << test.expression;
        }
    }
    // Nothing changed in the context.
    EXPECT_EQ(c.CompetitorForExpression, Competitor(100));
    EXPECT_EQ(c.StageForExpression, 0);
}

TEST_F(ExpressionIdentifiers, ContextChecksRefuseNamesOutsideTheirSet)
{
    c.CompetitorForExpression = Competitor(100);
    c.ClubForExpression = c.GetClubByID(10);
    // Returns "accepted", the parser's EExpression message with a prefix, or the bare text of a
    // context refusal.
    const auto refusal = [&](const char* aText, TExpressionVocabulary aVocabulary) -> std::string {
        try {
            Eval(aText, aVocabulary);
        } catch (const EExpression& e) {
            return "EExpression: " + e.Message().toStdString();
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "accepted";
    };
    constexpr auto competitor = TExpressionVocabulary::Competitor;
    constexpr auto club = TExpressionVocabulary::Club;

    // Labels restrict both vocabularies to their own sets. Competition names and a stage name with
    // a literal argument still pass.
    c.ExpressionType = etLabels;
    EXPECT_EQ(refusal("COMPETITOR_START_FEE", competitor), "Unknown identifier COMPETITOR_START_FEE");
    EXPECT_EQ(refusal("CLUB_LONG_NAME", competitor), "Unknown identifier CLUB_LONG_NAME");
    EXPECT_EQ(refusal("FOO", competitor), "Unknown identifier FOO");
    EXPECT_EQ(refusal("COMPETITOR_LAST_NAME", club), "Unknown identifier COMPETITOR_LAST_NAME");
    EXPECT_EQ(refusal("COMPETITION_NAME + CLUB_LONG_NAME", club), "accepted");
    EXPECT_EQ(refusal("COMPETITION_NAME + COMPETITOR_OVERALL_POSITION(1)", competitor), "accepted");

    c.ExpressionType = etExport;
    EXPECT_EQ(refusal("PAGE_NUMBER", competitor), "Unknown identifier PAGE_NUMBER");
    // Export names pass with a stage argument computed from STAGE.
    EXPECT_EQ(refusal("COMPETITOR_FINISH_TIME2(STAGE + 1)", competitor), "accepted");
    EXPECT_EQ(refusal("CLUB_SHORT_NAME", club), "accepted"); // club exports are not checked

    // Reports without a band make no check: the parser's own message for a name nobody knows.
    c.ExpressionType = etReports;
    EXPECT_EQ(refusal("FOO", competitor), "EExpression: Unknown Identifier FOO");
    EXPECT_EQ(refusal("CLUB_LONG_NAME", competitor), "EExpression: Unknown Identifier CLUB_LONG_NAME");
    EXPECT_EQ(refusal("COMPETITOR_START_FEE", competitor), "accepted");
}

TEST_F(ExpressionIdentifiers, NamesWithoutTheirObjectRaiseInsteadOfReadingNothing)
{
    // With no competitor and no club, the names that read them raise an EExpression naming the
    // identifier, instead of yielding empty values.
    c.CompetitorForExpression = nullptr;
    c.ClubForExpression = nullptr;
    const auto message = [&](const char* aText, TExpressionVocabulary aVocabulary) -> QString {
        try {
            Eval(aText, aVocabulary);
        } catch (const EExpression& e) {
            return e.Message();
        }
        return QStringLiteral("accepted");
    };
    EXPECT_EQ(message("COMPETITOR_LAST_NAME", TExpressionVocabulary::Competitor),
        "COMPETITOR_LAST_NAME needs a competitor to read, and none is set");
    EXPECT_EQ(message("COMPETITOR_OVERALL_TIME(2)", TExpressionVocabulary::Competitor),
        "COMPETITOR_OVERALL_TIME needs a competitor to read, and none is set");
    EXPECT_EQ(message("CLUB_LONG_NAME", TExpressionVocabulary::Club),
        "CLUB_LONG_NAME needs a club to read, and none is set");
    // Names of the groups and the competition need neither.
    EXPECT_EQ(
        message("STAGE + PAGE_NUMBER + GROUPED_BY_CLUB_ID", TExpressionVocabulary::Competitor), "accepted");
    EXPECT_EQ(message("COMPETITION_NAME + CURRENT_DATE_STR", TExpressionVocabulary::Club), "accepted");
}

TEST_F(ExpressionIdentifiers, ClubVocabulary)
{
    // These fill PAGE, GROUP, DATA and DATA_IN_GROUP with 1, 2, 3 and 4. The sum in the table is 1
    // + 2·10 + 3·100 + 4·1000 = 4321.
    c.TempDataForExpression = { 1, 2, 3, 4 };
    struct TCase
    {
        int club;
        const char* expression;
        TExprType type;
        const char* text;
    };
    const TCase cases[] = {
        { 10, "CLUB_LONG_NAME", S, "OK Žižkov" }, { 10, "CLUB_SHORT_NAME", S, "ZIZ" },
        { 10, "CLUB_DATABASE_ID", I, "10" }, { 10, "CLUB_COUNTRY_LONG_NAME", S, "Czechia" },
        { 10, "CLUB_COUNTRY_SHORT_NAME", S, "CZE" }, { 10, "GROUPED_BY_COUNTRY_LONG_NAME", S, "Czechia" },
        { 10, "GROUPED_BY_COUNTRY_SHORT_NAME", S, "CZE" },
        { 10, "GROUPED_BY_COUNTRY_DB_ID", S, "1" }, // a text
        { 11, "CLUB_COUNTRY_LONG_NAME", S, "" }, { 11, "GROUPED_BY_COUNTRY_DB_ID", S, "" },
        { 11, "COMPETITION_NAME", S, "Spring Cup" }, { 11, "COMPETITION_ORGANIZER", S, "OK Brno" },
        { 11, "PAGE_NUMBER + GROUP_NUMBER * 10 + DATA_NUMBER * 100 + DATA_NUMBER_IN_GROUP * 1000", I,
            "4321" },
        { 11, "CLUB_SHORT_NAME(1, 2)", S, "LC" }, // a list is ignored
    };
    // Each row points the club context at its club. The club vocabulary reads the club's own
    // country, so club 11 with no country gives empty texts.
    for (const TCase& test : cases) {
        c.ClubForExpression = c.GetClubByID(test.club);
        EXPECT_EQ(Eval(test.expression, TExpressionVocabulary::Club), (TValue { test.type, test.text }))
            << test.expression << " of " << test.club;
    }
    // The club vocabulary knows no competitor names.
    EXPECT_THROW(Eval("COMPETITOR_LAST_NAME", TExpressionVocabulary::Club), EExpression);
}

TEST_F(ExpressionIdentifiers, WorkerThreadSnapshotGivesTheSameTexts)
{
    const QStringList expressions = { "COMPETITOR_LAST_NAME_FIRST_NAME", "COMPETITOR_CLUB_LONG_NAME",
        "COMPETITION_NAME", "COMPETITOR_START_TIME(1)", "COMPETITOR_FINISH_TIME(1)",
        "COMPETITOR_COMPETITION_TIME(2)", "COMPETITOR_OVERALL_TIME(3)", "COMPETITOR_ONE_STAGE_POSITION(1)",
        "COMPETITOR_OVERALL_POSITION(2)", "COMPETITOR_ALL_CUSTOM_FIELDS_FEE", "COMPETITOR_COURSE_NAME(2)" };
    // Evaluates every expression for every loaded competitor in list order and sets the context
    // competitor as it goes. The order of the result therefore depends on both loops.
    const auto texts = [&](TCompetition& aCompetition) {
        QStringList result;
        for (const auto& competitor : aCompetition.ListOfCompetitors) {
            aCompetition.CompetitorForExpression = competitor.get();
            for (const QString& expression : expressions)
                result << CreateExpression(
                    expression, ExpressionIdentifierFunction(aCompetition, TExpressionVocabulary::Competitor))
                              ->AsString();
        }
        return result;
    };
    const QStringList expected = texts(c);
    // Six loaded competitors times eleven expressions.
    ASSERT_EQ(expected.size(), 6 * expressions.size());

    QStringList onWorker;
    std::string failure;
    // The worker opens its own manager, transaction and connection, links the connection and the
    // transaction to each other before opening, and loads a separate snapshot, so it shares
    // nothing with the main thread's competition. Exceptions are caught into failure, because one
    // escaping the thread would end the program.
    std::thread worker([&] {
        try {
            TFirebirdManager manager(db.FileName());
            auto transaction = manager.GetFirebirdTransaction();
            auto connection = manager.GetFirebirdConnection(false);
            connection->SetDefaultTransaction(transaction.get());
            transaction->SetDefaultConnection(connection.get());
            manager.OpenConnection(*connection, *transaction);
            TCompetition snapshot;
            snapshot.ExpressionType = etReports;
            snapshot.Load(manager, *connection, true, true, true, true, true, true, true, true, false, false);
            onWorker = texts(snapshot);
            transaction->Commit();
        } catch (const std::exception& e) {
            failure = e.what();
        }
    });
    // Joined before either result is read, so both writes from the worker are complete.
    worker.join();
    EXPECT_EQ(failure, "");
    EXPECT_EQ(onWorker, expected);
}

} // namespace
