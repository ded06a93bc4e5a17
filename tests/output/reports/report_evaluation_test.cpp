/*
 * Tests how a report definition is evaluated against a loaded competition snapshot into an ordered
 * list of band instances, each carrying its row, counters, group size and box texts. The fixture
 * fills a temporary competition database with one small competition and fixes the locale and
 * currency, so formatted numbers in the expected strings stay stable. Each test builds a
 * TUserDefinedReport, loads a snapshot with Load, calls EvaluateUserDefinedReport, and then
 * compares Describe's lines or single texts. The tests cover band order and counters,
 * page-dependent texts, empty lists and reports without bands, error messages, and the receipt
 * report files.
 */
#include "core/base/Globals.h"
#include "core/db/FirebirdDBHelper.h"
#include "output/reports/ReceiptReports.h"
#include "output/reports/ReportDesignFile.h"
#include "output/reports/UserDefinedReportEvaluation.h"
#include "support/MessageCapture.h"
#include "support/TempCompetitionDatabase.h"

#include <QDate>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// gtest prints a TReportBoxText in failure messages through this overload, for example when a
// PageBandTexts vector differs: the text is shown quoted, with " (page)" appended when it reads
// the page number.
void PrintTo(const TReportBoxText& aText, std::ostream* aStream)
{
    *aStream << '"' << aText.Text.toStdString() << '"' << (aText.ReadsPageNumber ? " (page)" : "");
}

namespace {

// One stage. Four clubs (one without a country and without competitors), three classes, custom
// fields Meal and Bus with a fee and Shirt without, a club payment, and seven entries: one without
// a class, two without a club, and two vacant entries, of which one sorts first in its class.
//
// Sorted by class, then name: 0 Malý (no class, OK Brno), 1 vacant (D21), 2 Svobodová (D21,
// Bratislava OK), 3 Dvořák (H21, no club), 4 Novák (H21, OK Brno), 5 Vacant (H21, no club),
// 6 Nová (H35, Praha OB).
class ReportEvaluation : public ::testing::Test
{
protected:
    // Settings and locale are set before any row is inserted, and TearDown undoes both, so one
    // test's currency or locale never reaches the next.
    void SetUp() override
    {
        // With the US English locale, amounts come out as "7.00" in the receipt expectations, with
        // a dot as the decimal separator.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        SetProgramSettings(nullptr);
        // The "EUR" suffix in every receipt amount comes from this setting.
        ChangeProgramSettings([](TSettings& s) { s.Currency = QStringLiteral("EUR"); });
        // Worked data for the receipt test: Novák (100) rents a chip, has paid 10 and has Meal and
        // Bus checked, Malý (103) has only Meal, and club 10 has a payment of 20. The two vacant
        // entries are 104 and 106; 106 has empty names and so sorts first in D21.
        const QStringList rows = {
            "insert into qrvCompetition (ID, CompetitionName, CompetitionPlace, NumberOfStages, FirstStart1, "
            "EntryDate1, OneDayChipRentFee, AllDaysChipRentFee, DBVersion) values (1, 'Club Cup', 'Brno', 1, "
            "36000, '2026-03-01', 3, 3, 406)",
            "insert into qrvCountry (ID, LongName, ShortName) values (1, 'Czechia', 'CZE')",
            "insert into qrvCountry (ID, LongName, ShortName) values (2, 'Slovakia', 'SVK')",
            "insert into qrvClub (ID, LongName, ShortName, CountryID, StartFeeType) values (10, 'OK Brno', "
            "'OKB', "
            "1, 0)",
            "insert into qrvClub (ID, LongName, ShortName, CountryID, StartFeeType) values (11, 'Bratislava "
            "OK', "
            "'BOK', 2, 0)",
            "insert into qrvClub (ID, LongName, ShortName, CountryID, StartFeeType) values (12, 'Praha OB', "
            "'POB', "
            "1, 0)",
            "insert into qrvClub (ID, LongName, ShortName, StartFeeType) values (13, 'Nowhere', 'NOW', 0)",
            "insert into qrvPayment (ID, ClubID, PaymentDate, Amount) values (1, 10, '2026-03-05', 20)",
            "insert into qrvCategory (ID, CategoryName, Date1AllDaysFee) values (1, 'D21', 15)",
            "insert into qrvCategory (ID, CategoryName, Date1AllDaysFee) values (2, 'H21', 20)",
            "insert into qrvCategory (ID, CategoryName, Date1AllDaysFee) values (3, 'H35', 18)",
            "insert into qrvCustomField (ID, FieldName, FieldType, OrderID, Enabled, ApplyFee, FeeChecked, "
            "FeeUnchecked) values (1, 'Meal', 3, 1, 1, 1, 7, 0)",
            "insert into qrvCustomField (ID, FieldName, FieldType, OrderID, Enabled, ApplyFee, FeeChecked, "
            "FeeUnchecked) values (2, 'Shirt', 3, 2, 1, 0, 5, 0)",
            "insert into qrvCustomField (ID, FieldName, FieldType, OrderID, Enabled, ApplyFee, FeeChecked, "
            "FeeUnchecked) values (3, 'Bus', 3, 3, 1, 1, 4, 0)",
            "insert into qrvCustomFieldValue_Check (FieldID, EntryID, Checked) values (1, 100, 1)",
            "insert into qrvCustomFieldValue_Check (FieldID, EntryID, Checked) values (3, 100, 1)",
            "insert into qrvCustomFieldValue_Check (FieldID, EntryID, Checked) values (1, 103, 1)",
            Competitor(100, "Jan", "Novák", "10", "2", 0, 1, "10"),
            Competitor(101, "Eva", "Svobodová", "11", "1", 0, 0, "null"),
            Competitor(102, "Petr", "Dvořák", "null", "2", 0, 0, "null"),
            Competitor(103, "Karel", "Malý", "10", "null", 0, 0, "null"),
            Competitor(104, "", "Vacant", "null", "2", 1, 0, "null"),
            Competitor(105, "Lucie", "Nová", "12", "3", 0, 0, "null"),
            Competitor(106, "", "", "null", "1", 1, 0, "null"),
        };
        // Rows are executed in the listed order, one statement each.
        for (const QString& row : rows)
            fDatabase.Exec(row);
    }
    void TearDown() override
    {
        SetProgramSettings(nullptr);
        // The default locale is returned to C after the test.
        QLocale::setDefault(QLocale::c());
    }

    // The club, class and paid arguments are pasted unquoted into the SQL, so passing "null"
    // stores SQL NULL; names are quoted and read as UTF-8 to keep the diacritics. For example,
    // Competitor(102, ..., "null", "2", 0, 0, "null") inserts a competitor with no club in class 2
    // (H21), with no paid amount.
    static QString Competitor(int aID, const char* aFirst, const char* aLast, const char* aClub,
        const char* aClass, int aVacant, int aChipRented, const char* aPaid)
    {
        // Each arg call fills the lowest remaining %n: the first fills %1, the four-string call
        // fills %2 to %5, and the last three fill %6, %7 and %8.
        return QStringLiteral(
            "insert into qrvCompetitor (ID, FirstName, LastName, ClubID, CategoryID, IsVacant, "
            "EntryDate, IsRunning1, ChipRented, PaidAmount, StartFeeType) values (%1, '%2', '%3', "
            "%4, %5, %6, '2026-02-20', 1, %7, %8, 0)")
            .arg(aID)
            .arg(QString::fromUtf8(aFirst), QString::fromUtf8(aLast), QString::fromLatin1(aClub),
                QString::fromLatin1(aClass))
            .arg(aVacant)
            .arg(aChipRented)
            .arg(QString::fromLatin1(aPaid));
    }

    // Boxes are appended in list order, so a box's position here is the one error messages count
    // from 1 ("box 2").
    static void Expressions(TReportBand& aBand, std::initializer_list<const char*> aExpressions)
    {
        for (const char* expression : aExpressions) {
            TReportBox& box = aBand.AddBox();
            box.BoxType = udrbtAdvancedExpression;
            box.AdvancedExpression = QString::fromLatin1(expression);
        }
    }

    // One line per item: band, row, counters (page, group, data, data in group), group size and
    // the texts, "*" marking a text that reads the page.
    static QStringList Describe(const TUserDefinedReportEvaluation& aEvaluation)
    {
        QStringList lines;
        for (const TReportBandInstance& item : aEvaluation.Items) {
            // A page break item has only the row after which it falls, so it gets no counters or
            // texts.
            if (item.Kind == TReportItemKind::NewPage) {
                lines.append(QStringLiteral("new page after r%1").arg(item.Row));
                continue;
            }
            // The array is indexed by item.BandType, so its order has to follow the band type
            // values' order, or the labels in the expected lines shift.
            static const char* const names[] = { "FPH", "LPF", "EPH", "EPF", "GH", "GF", "D" };
            QStringList texts;
            for (const TReportBoxText& box : item.Boxes)
                texts.append(box.Text + (box.ReadsPageNumber ? QStringLiteral("*") : QString()));
            const TTempDataForExpression& c = item.Context.Counters;
            lines.append(QStringLiteral("%1 r%2 p%3 g%4 d%5 i%6 n%7: %8")
                             .arg(QLatin1String(names[item.BandType]))
                             .arg(item.Row)
                             .arg(c.PageNumber)
                             .arg(c.GroupNumber)
                             .arg(c.DataNumber)
                             .arg(c.DataNumberInGroup)
                             .arg(item.GroupSize)
                             .arg(texts.join(QLatin1Char('|'))));
        }
        return lines;
    }

    // The report's own settings, such as ListOfClubIDsToLoad, decide which rows the snapshot
    // holds; a malformed club list makes this throw.
    std::unique_ptr<TCompetition> Load(const TUserDefinedReport& aReport)
    {
        return LoadReportSnapshot(aReport, *CompetitionDatabase, *CompetitionConnection);
    }

    TempCompetitionDatabase fDatabase;
    // ClubReceipts checks that Errors stays empty after evaluating every receipt layout.
    TMessageCapture Messages;
};

// A report with a first-page and a last-page footer, grouped as asked, and the group and data
// bands the case gives.
struct TReportCase
{
    const char* name;
    TUserDefinedReportType type;
    TUserDefinedReportGroupBy groupBy;
    bool showVacants;
    // Copied into EveryGroupOnSepareatePage; a true value makes the evaluation emit page break
    // items between groups.
    bool everyGroupOnItsPage;
    // An empty list means the band is not added at all; see the size checks in the loop.
    std::initializer_list<const char*> groupHeader;
    std::initializer_list<const char*> data; // empty: no data band
    std::initializer_list<const char*> groupFooter;
    // Describe's lines for the case, in order.
    QStringList expected;
};

// Reading "GH r1 p1 g2 d1 i0 n2: D21|2": the D21 header sits at sorted row 1, on page 1, in group
// 2. The data counter is still 1 from Malý, none of the group has printed yet, and the group shows
// 2 entries. With vacants hidden, H21's footer is at r5, because the hidden Vacant is that group's
// last row.
TEST_F(ReportEvaluation, BandSequences)
{
    const TReportCase cases[] = {
        { "by classes, vacants hidden", udrtCompetitors, udgbCategories, false, false,
            { "GROUPED_BY_CLASS_NAME", "NUMBER_OF_COMPETITORS_IN_CLASS_GROUP" }, { "COMPETITOR_LAST_NAME" },
            { "GROUP_NUMBER" },
            {
                "FPH r-1 p1 g0 d0 i0 n0: Club Cup",
                "GH r0 p1 g1 d0 i0 n1: |1",
                "D r0 p1 g1 d1 i1 n1: Malý",
                "GF r0 p1 g1 d1 i1 n1: 1",
                // The hidden vacant entry starts its class and counts 1; the other is passed over.
                "GH r1 p1 g2 d1 i0 n2: D21|2",
                "D r2 p1 g2 d2 i1 n2: Svobodová",
                "GF r2 p1 g2 d2 i1 n2: 2",
                "GH r3 p1 g3 d2 i0 n2: H21|2",
                "D r3 p1 g3 d3 i1 n2: Dvořák",
                "D r4 p1 g3 d4 i2 n2: Novák",
                "GF r5 p1 g3 d4 i2 n2: 3",
                "GH r6 p1 g4 d4 i0 n1: H35|1",
                "D r6 p1 g4 d5 i1 n1: Nová",
                "GF r6 p1 g4 d5 i1 n1: 4",
                "LPF r6 p1 g4 d5 i1 n1: Brno",
            } },
        { "by classes, vacants shown", udrtCompetitors, udgbCategories, true, false,
            { "NUMBER_OF_COMPETITORS_IN_CLASS_GROUP" }, { "COMPETITOR_LAST_NAME" }, {},
            {
                "FPH r-1 p1 g0 d0 i0 n0: Club Cup",
                "GH r0 p1 g1 d0 i0 n1: 1",
                "D r0 p1 g1 d1 i1 n1: Malý",
                "GH r1 p1 g2 d1 i0 n2: 2",
                "D r1 p1 g2 d2 i1 n2: ",
                "D r2 p1 g2 d3 i2 n2: Svobodová",
                "GH r3 p1 g3 d3 i0 n3: 3",
                "D r3 p1 g3 d4 i1 n3: Dvořák",
                "D r4 p1 g3 d5 i2 n3: Novák",
                "D r5 p1 g3 d6 i3 n3: Vacant",
                "GH r6 p1 g4 d6 i0 n1: 1",
                "D r6 p1 g4 d7 i1 n1: Nová",
                "LPF r6 p1 g4 d7 i1 n1: Brno",
            } },
        { "by classes without a data band: the counters still count", udrtCompetitors, udgbCategories, false,
            false, {}, {}, { "GROUP_NUMBER" },
            {
                "FPH r-1 p1 g0 d0 i0 n0: Club Cup",
                "GF r0 p1 g1 d1 i1 n1: 1",
                "GF r2 p1 g2 d2 i1 n2: 2",
                "GF r5 p1 g3 d4 i2 n2: 3",
                "GF r6 p1 g4 d5 i1 n1: 4",
                "LPF r6 p1 g4 d5 i1 n1: Brno",
            } },
        // Sorted by club, then name: the competitors without a club first, as one group.
        { "by clubs, vacants hidden; fees count shown competitors", udrtCompetitors, udgbClubs, false, false,
            { "GROUPED_BY_CLUB_LONG_NAME", "NUMBER_OF_COMPETITORS_IN_CLUB_GROUP" },
            { "COMPETITOR_LAST_NAME" }, { "START_FEE_OF_COMPETITORS_IN_CLUB_GROUP" },
            {
                "FPH r-1 p1 g0 d0 i0 n0: Club Cup",
                "GH r0 p1 g1 d0 i0 n2: |2",
                "D r1 p1 g1 d1 i1 n2: Dvořák",
                "GF r2 p1 g1 d1 i1 n2: 20",
                "GH r3 p1 g2 d1 i0 n1: Bratislava OK|1",
                "D r3 p1 g2 d2 i1 n1: Svobodová",
                "GF r3 p1 g2 d2 i1 n1: 15",
                "GH r4 p1 g3 d2 i0 n2: OK Brno|2",
                "D r4 p1 g3 d3 i1 n2: Malý",
                "D r5 p1 g3 d4 i2 n2: Novák",
                "GF r5 p1 g3 d4 i2 n2: 20",
                "GH r6 p1 g4 d4 i0 n1: Praha OB|1",
                "D r6 p1 g4 d5 i1 n1: Nová",
                "GF r6 p1 g4 d5 i1 n1: 18",
                "LPF r6 p1 g4 d5 i1 n1: Brno",
            } },
        { "a club report by countries", udrtClubs, udgbCountries, false, false,
            { "GROUPED_BY_COUNTRY_LONG_NAME" }, { "CLUB_LONG_NAME" }, { "GROUP_NUMBER" },
            {
                "FPH r-1 p1 g0 d0 i0 n0: Club Cup",
                "GH r0 p1 g1 d0 i0 n1: ",
                "D r0 p1 g1 d1 i1 n1: Nowhere",
                "GF r0 p1 g1 d1 i1 n1: 1",
                "GH r1 p1 g2 d1 i0 n2: Czechia",
                "D r1 p1 g2 d2 i1 n2: OK Brno",
                "D r2 p1 g2 d3 i2 n2: Praha OB",
                "GF r2 p1 g2 d3 i2 n2: 2",
                "GH r3 p1 g3 d3 i0 n1: Slovakia",
                "D r3 p1 g3 d4 i1 n1: Bratislava OK",
                "GF r3 p1 g3 d4 i1 n1: 3",
                "LPF r3 p1 g3 d4 i1 n1: Brno",
            } },
        { "every group on its own page", udrtCompetitors, udgbCategories, false, true,
            { "GROUPED_BY_CLASS_NAME", "PAGE_NUMBER" }, {}, {},
            {
                "FPH r-1 p1 g0 d0 i0 n0: Club Cup",
                "GH r0 p1 g1 d0 i0 n1: |1*",
                "new page after r0",
                "GH r1 p2 g2 d1 i0 n2: D21|2*",
                "new page after r2",
                "GH r3 p3 g3 d2 i0 n2: H21|3*",
                "new page after r5",
                "GH r6 p4 g4 d4 i0 n1: H35|4*",
                "LPF r6 p4 g4 d5 i1 n1: Brno",
            } },
    };
    // Each case builds a fresh report, so the bands of one case never carry into the next.
    for (const TReportCase& test : cases) {
        TUserDefinedReport report;
        report.ReportType = test.type;
        report.GroupBy = test.groupBy;
        report.ShowVacants = test.showVacants;
        report.EveryGroupOnSepareatePage = test.everyGroupOnItsPage;
        // Club reports sort by country and then club name; competitor reports sort by the grouping
        // field and then by last and first name. This is the order the fixture comment lists.
        if (test.type == udrtClubs) {
            report.SortClubsGroupBy = clstCountryLongName;
            report.SortClubsBy = clstLongName;
        } else {
            report.SortCompetitorsGroupBy = test.groupBy == udgbClubs ? cstClubLongName : cstCategoryName;
            report.SortCompetitorsBy = cstLastNameFirstName;
        }
        // Every case has these two bands, which is why each expected list starts with an FPH line
        // at r-1 and ends with an LPF line.
        Expressions(report.AddBand(udrbFirstPageHeader), { "COMPETITION_NAME" });
        Expressions(report.AddBand(udrbLastPageFooter), { "COMPETITION_PLACE" });
        if (test.groupHeader.size())
            Expressions(report.AddBand(udrbGroupHeader), test.groupHeader);
        if (test.data.size())
            Expressions(report.AddBand(udrbData), test.data);
        if (test.groupFooter.size())
            Expressions(report.AddBand(udrbGroupFooter), test.groupFooter);
        std::unique_ptr<TCompetition> snapshot = Load(report);
        const TUserDefinedReportEvaluation evaluation = EvaluateUserDefinedReport(report, *snapshot);
        // The case name is streamed so a mismatch says which case failed.
        EXPECT_EQ(Describe(evaluation), test.expected) << test.name;
    }
}

TEST_F(ReportEvaluation, PageTextsOnRequestEmptyListsAndReportsWithoutBands)
{
    TUserDefinedReport report;
    report.GroupBy = udgbCategories;
    report.SortCompetitorsGroupBy = cstCategoryName;
    // The group header reads PAGE_NUMBER, so its text depends on which page the renderer places it
    // on.
    Expressions(report.AddBand(udrbGroupHeader), { "GROUPED_BY_CLASS_NAME", "PAGE_NUMBER" });
    TReportBand& pageHeader = report.AddBand(udrbEveryPageHeader);
    pageHeader.AddBox().Text = QStringLiteral("Page");
    // A simple expression box with nothing else set yields the page number, as the "2" below
    // shows.
    pageHeader.AddBox().BoxType = udrbtSimpleExpression; // the page number by default
    std::unique_ptr<TCompetition> snapshot = Load(report);
    const TUserDefinedReportEvaluation evaluation = EvaluateUserDefinedReport(report, *snapshot);
    // Only the four class group headers become items; every-page bands are not items and are asked
    // for per page through PageBandTexts.
    ASSERT_EQ(evaluation.Items.size(), 4u);
    // The renderer found that the second group begins page 2.
    const TReportBandInstance& second = evaluation.Items[1];
    // Groups sort as no class, D21, H21, H35, so item 1 is D21.
    EXPECT_EQ(second.Boxes[0].Text, "D21");
    // BoxTextOnPage recomputes box 1 of the item for page 2; box 0 does not read the page and
    // keeps "D21".
    EXPECT_EQ(evaluation.BoxTextOnPage(second, 1, 2), "2");
    EXPECT_EQ(evaluation.BoxTextOnPage(second, 0, 2), "D21");
    EXPECT_EQ(evaluation.PageBandTexts(udrbEveryPageHeader, 2),
        (std::vector<TReportBoxText> { { "Page", false }, { "2", true } }));
    // The report has no every-page footer band, so any page gets an empty list.
    EXPECT_TRUE(evaluation.PageBandTexts(udrbEveryPageFooter, 2).empty());

    // An empty list: the first-page header and the last-page footer alone.
    Expressions(report.AddBand(udrbFirstPageHeader), { "PAGE_NUMBER" });
    report.AddBand(udrbLastPageFooter).AddBox().Text = QStringLiteral("End");
    // Club 13 has no competitors, so the filter loads none.
    report.ListOfClubIDsToLoad = QStringLiteral("13");
    snapshot = Load(report);
    EXPECT_TRUE(snapshot->ListOfCompetitors.empty());
    // Both page bands still print, at row -1, and the first-page PAGE_NUMBER reads 1.
    EXPECT_EQ(Describe(EvaluateUserDefinedReport(report, *snapshot)),
        QStringList({ "FPH r-1 p1 g0 d0 i0 n0: 1*", "LPF r-1 p1 g0 d0 i0 n0: End" }));

    // No bands: nothing to print, whatever the rows.
    TUserDefinedReport bare;
    snapshot = Load(bare);
    // Without a filter all seven entries load, the vacant ones included.
    EXPECT_EQ(snapshot->ListOfCompetitors.size(), 7u);
    EXPECT_TRUE(EvaluateUserDefinedReport(bare, *snapshot).Items.empty());

    // A club filter that is not a list of IDs never reaches a statement.
    bare.ListOfClubIDsToLoad = QStringLiteral("10,1) or (1=1");
    // The filter is rejected inside Load with std::invalid_argument, before any statement runs.
    EXPECT_THROW(Load(bare), std::invalid_argument);
}

TEST_F(ReportEvaluation, ErrorsNameBandBoxAndRow)
{
    TUserDefinedReport report;
    report.SortCompetitorsGroupBy = cstCategoryName;
    report.SortCompetitorsBy = cstLastNameFirstName;
    report.ShowVacants = false;
    // With vacants hidden, Malý has DATA_NUMBER 1, giving 10 DIV -1, and the hidden vacant is
    // skipped. Svobodová then has DATA_NUMBER 2, which divides by zero; she is sorted index 2,
    // reported as row 3.
    Expressions(report.AddBand(udrbData), { "COMPETITOR_LAST_NAME", "10 DIV (DATA_NUMBER - 2)" });
    std::unique_ptr<TCompetition> snapshot = Load(report);
    try {
        EvaluateUserDefinedReport(report, *snapshot);
        FAIL() << "evaluated";
    } catch (const EUserDefinedReportError& e) {
        EXPECT_EQ(
            e.Message(), "Data, box 2 (10 DIV (DATA_NUMBER - 2)), row 3 (Svobodová Eva): Division by zero");
    }
    // A name its band does not allow stops the report before any row.
    Expressions(report.AddBand(udrbEveryPageFooter), { "COMPETITOR_CLASS" });
    try {
        EvaluateUserDefinedReport(report, *snapshot);
        FAIL() << "evaluated";
    } catch (const EUserDefinedReportError& e) {
        EXPECT_EQ(
            e.Message(), "Every page footer, box 1 (COMPETITOR_CLASS): Unknown identifier COMPETITOR_CLASS");
    }
    // So does a format that cannot be used.
    report.UnAssignBand(report.EveryPageFooterBand());
    // DATA_NUMBER no longer divides, so the division error cannot fire first.
    report.DataBand()->ListOfBoxes[1]->AdvancedExpression = QStringLiteral("DATA_NUMBER");
    report.DataBand()->ListOfBoxes[1]->FormatString = QStringLiteral("%999999999d");
    // The rejected format surfaces as EUserDefinedReportError, like the errors above.
    EXPECT_THROW(EvaluateUserDefinedReport(report, *snapshot), EUserDefinedReportError);
}

TEST_F(ReportEvaluation, ClubReceipts)
{
    QTemporaryDir program;
    QString error;
    // The receipt report files are written into a temporary program folder, under
    // Reports/Receipt/Receipt0 to Receipt4.
    ASSERT_TRUE(WriteReceiptReports(program.path(), error)) << error.toStdString();
    // The receipt header prints the current date as dd.MM.yyyy, so the expected text is built the
    // same way.
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    for (int layout = 0; layout <= 4; ++layout) {
        TUserDefinedReport receipt;
        const QString fileName
            = QDir(program.path()).filePath(QStringLiteral("Reports/Receipt/Receipt%1").arg(layout));
        ASSERT_TRUE(LoadUserDefinedReport(receipt, fileName, false)) << layout;
        // Each layout is evaluated for club 10 only (OK Brno: Malý and Novák); evaluation must not
        // throw for any of the five layouts.
        receipt.ListOfClubIDsToLoad = QStringLiteral("10");
        std::unique_ptr<TCompetition> snapshot = Load(receipt);
        const TUserDefinedReportEvaluation evaluation = EvaluateUserDefinedReport(receipt, *snapshot);
        // Only layout 2 is compared line by line.
        if (layout != 2)
            continue;
        // Two columns for the first and second custom field with a fee (Meal, Bus).
        EXPECT_EQ(Describe(evaluation),
            QStringList({
                "FPH r-1 p1 g0 d0 i0 n0: Receipt|" + today + "|Club Cup|Brno",
                "GH r0 p1 g1 d0 i0 n2: OK Brno|Name|Class|Start fee|Chip rent|Custom field 1|Custom field "
                "2|Total",
                "D r0 p1 g1 d1 i1 n2: Malý Karel||0.00 EUR|0.00 EUR|7.00 EUR|0.00 EUR|7.00 EUR",
                "D r1 p1 g1 d2 i2 n2: Novák Jan|H21|20.00 EUR|3.00 EUR|7.00 EUR|4.00 EUR|34.00 EUR",
                "GF r1 p1 g1 d2 i2 n2: Total|20.00 EUR|3.00 EUR|14.00 EUR|4.00 EUR|41.00 EUR|Paid|30.00 "
                "EUR|Open "
                "amount|11.00 EUR",
            }));
        // The every-page footer's page number is computed for whatever page is asked for, here
        // page 3.
        EXPECT_EQ(evaluation.PageBandTexts(udrbEveryPageFooter, 3),
            (std::vector<TReportBoxText> { { "Page", false }, { "3", true } }));
    }
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join('\n').toStdString();
}

} // namespace
