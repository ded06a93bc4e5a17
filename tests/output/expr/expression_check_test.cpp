/*
 * Checks CheckExpression and the identifier sets that decide which names each kind of expression
 * may use. The Check helper turns any outcome into one string, "accepted" or the exception's kind
 * and message, so a table row can hold the whole expected result. The tables cover examples per
 * expression type and vocabulary, every name of each set passing a check of its own context,
 * case-blind lookup and the order of names within a set, and ReportIdentifierSet's choice of set
 * by vocabulary, band and grouping. The last test shows that the competition's check context is
 * cleared after a failing parse.
 */
#include "core/base/Exceptions.h"
#include "core/model/Competition.h"
#include "output/expr/ExpressionCheck.h"
#include "output/expr/ExpressionIdentifiers.h"
#include "output/expr/IdentifierSets.h"

#include <gtest/gtest.h>

namespace {

// Short aliases for the two vocabularies, used in the tables.
constexpr auto Competitor = TExpressionVocabulary::Competitor;
constexpr auto Club = TExpressionVocabulary::Club;

// What a check says: "accepted", or the message it raised, prefixed by its kind.
std::string Check(const QString& aText, TExpressionType aType, TExpressionVocabulary aVocabulary)
{
    try {
        CheckExpression(aText, aType, aVocabulary);
        return "accepted";
    } catch (const QRVBasicException& e) {
        return "QRVBasicException " + std::to_string(e.ErrorNumber()) + ": " + e.what();
    } catch (const EExpression& e) {
        return std::string("EExpression: ") + e.what();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
}

// Two forms of refusal show up in this table. A name outside the set of a checked context gives
// the bare "Unknown identifier X". A name that no vocabulary knows gives the parser's
// "EExpression: Unknown Identifier X", for example FOO even for a club export. Argument errors
// carry their QRVBasicException number: 7 for no list and 8 for a wrong count.
TEST(ExpressionCheck, EditorExamples)
{
    struct TCase
    {
        const char* text;
        TExpressionType type;
        TExpressionVocabulary vocabulary;
        const char* result;
    };
    const TCase cases[] = {
        { "COMPETITOR_LAST_NAME", etLabels, Club, "Unknown identifier COMPETITOR_LAST_NAME" },
        { "CLUB_LONG_NAME", etLabels, Competitor, "Unknown identifier CLUB_LONG_NAME" },
        { "COMPETITION_NAME + ' ' + CLUB_LONG_NAME", etLabels, Club, "accepted" },
        { "COMPETITOR_START_FEE", etLabels, Competitor, "Unknown identifier COMPETITOR_START_FEE" },
        { "PAGE_NUMBER", etExport, Competitor, "Unknown identifier PAGE_NUMBER" },
        { "PAGE_NUMBER", etReports, Competitor, "accepted" },
        // Never evaluated: a type error passes.
        { "SQRT('a')", etExport, Competitor, "accepted" },
        { "COMPETITOR_LAST_NAME * 2", etLabels, Competitor, "accepted" },
        // STAGE is 0 in a check; any stage passes there.
        { "COMPETITOR_START_TIME(STAGE)", etExport, Competitor, "accepted" },
        { "COMPETITOR_START_TIME(STAGE) + COMPETITOR_FINISH_TIME2(99)", etExport, Competitor, "accepted" },
        { "COMPETITOR_OVERALL_POSITION(STAGE) + COMPETITOR_OVERALL_TIME(0)", etReports, Competitor,
            "accepted" },
        // Labels take their stage from the box, not from STAGE.
        { "COMPETITOR_START_TIME(STAGE)", etLabels, Competitor, "Unknown identifier STAGE" },
        { "if(COMPETITOR_CHIP_NUMBER(STAGE)<>-1, COMPETITOR_CHIP_NUMBER(STAGE), '')", etExport, Competitor,
            "accepted" },
        { "COMPETITOR_CHIP_NUMBER", etLabels, Competitor, "QRVBasicException 7: No parameters." },
        { "COMPETITOR_CHIP_NUMBER(1, 2)", etExport, Competitor,
            "QRVBasicException 8: Invalid number of parameters." },
        { "COMPETITOR_START_TIME(1.5)", etLabels, Competitor, "EExpression: Cannot read Float as prInteger" },
        { "FOO", etReports, Competitor, "EExpression: Unknown Identifier FOO" },
        { "FOO", etExport, Club, "EExpression: Unknown Identifier FOO" },
        { "COMPETITOR_LAST_NAME +", etReports, Competitor, "EExpression: Unexpected end of factor" },
    };
    // On a failure, the row's expression text is streamed, so the row can be identified.
    for (const TCase& test : cases)
        EXPECT_EQ(Check(test.text, test.type, test.vocabulary), test.result) << test.text;
}

// Every name of a set resolves in a check of its context, alone or with a stage argument: the sets
// hold only names the vocabularies know.
TEST(ExpressionCheck, EveryAllowedNamePassesItsOwnCheck)
{
    // names is a reference to the set each function returns, and the table never copies it. count
    // pins the size of each set, so adding or dropping a name fails here first.
    struct TCase
    {
        const char* set;
        const TIdentifierSet& names;
        TExpressionType type;
        TExpressionVocabulary vocabulary;
        int count;
    };
    const TCase cases[] = {
        { "competitor labels", CompetitorLabelIdentifiers(), etLabels, Competitor, 26 },
        { "club labels", ClubLabelIdentifiers(), etLabels, Club, 10 },
        { "exports", ExportIdentifiers(), etExport, Competitor, 28 },
        { "competitor data band", ReportCompetitorDataIdentifiers(), etReports, Competitor, 32 },
        { "club data band", ReportClubDataIdentifiers(), etReports, Club, 11 },
        { "club group", ReportClubGroupIdentifiers(), etReports, Competitor, 21 },
        { "class group", ReportClassGroupIdentifiers(), etReports, Competitor, 15 },
        { "country group", ReportCountryGroupIdentifiers(), etReports, Club, 9 },
        { "page bands (competitors)", ReportPageIdentifiers(), etReports, Competitor, 5 },
        { "page bands (clubs)", ReportPageIdentifiers(), etReports, Club, 5 },
    };
    for (const TCase& test : cases) {
        EXPECT_EQ(test.names.Count(), test.count) << test.set;
        for (const QString& name : test.names.Names()) {
            std::string result = Check(name, test.type, test.vocabulary);
            // A name that needs a stage argument raises error 7 when it stands alone. It is then
            // retried with stage 1, which a check accepts for any stage value.
            if (result == "QRVBasicException 7: No parameters.")
                result = Check(name + "(1)", test.type, test.vocabulary);
            EXPECT_EQ(result, "accepted") << test.set << ": " << name.toStdString();
        }
    }
}

// Contains ignores case, so a lowercase name is found. A fee name is still absent from the
// competitor label set.
TEST(ExpressionCheck, SetsCompareWithoutCaseAndKeepTheirOrder)
{
    EXPECT_TRUE(CompetitorLabelIdentifiers().Contains("competitor_overall_position"));
    EXPECT_FALSE(CompetitorLabelIdentifiers().Contains("COMPETITOR_START_FEE"));
    // Own names first, then the shared ones in their order.
    const QStringList club = ReportClubDataIdentifiers().Names();
    EXPECT_EQ(club.mid(0, 4),
        (QStringList { "CLUB_LONG_NAME", "CLUB_SHORT_NAME", "CLUB_DATABASE_ID", "COMPETITION_NAME" }));
    // The shared names end with the current time.
    EXPECT_EQ(club.last(), "CURRENT_TIME_STR");
}

// A case with a set pointer compares addresses, so ReportIdentifierSet must return that very
// object and not an equal copy. A null case only requires an empty set, whatever object it is.
TEST(ExpressionCheck, ReportBandSets)
{
    struct TCase
    {
        TExpressionVocabulary vocabulary;
        TUserDefinedReportBand band;
        TUserDefinedReportGroupBy groupBy;
        const TIdentifierSet* set; // null: the empty set
    };
    const TCase cases[] = {
        { Competitor, udrbData, udgbClubs, &ReportCompetitorDataIdentifiers() },
        { Club, udrbData, udgbCountries, &ReportClubDataIdentifiers() },
        { Competitor, udrbFirstPageHeader, udgbNone, &ReportPageIdentifiers() },
        { Club, udrbLastPageFooter, udgbNone, &ReportPageIdentifiers() },
        { Competitor, udrbEveryPageHeader, udgbClubs, &ReportPageIdentifiers() },
        { Competitor, udrbEveryPageFooter, udgbNone, &ReportPageIdentifiers() },
        { Competitor, udrbGroupHeader, udgbClubs, &ReportClubGroupIdentifiers() },
        { Competitor, udrbGroupFooter, udgbCategories, &ReportClassGroupIdentifiers() },
        { Club, udrbGroupHeader, udgbCountries, &ReportCountryGroupIdentifiers() },
        { Competitor, udrbGroupHeader, udgbNone, nullptr },
        { Competitor, udrbGroupHeader, udgbCountries, nullptr },
        { Club, udrbGroupFooter, udgbClubs, nullptr },
    };
    for (const TCase& test : cases) {
        // A combination with no matching group gives the empty set. Examples are a group band
        // without grouping, competitors grouped by countries, and clubs grouped by clubs.
        const TIdentifierSet& set = ReportIdentifierSet(test.vocabulary, test.band, test.groupBy);
        if (test.set)
            EXPECT_EQ(&set, test.set) << int(test.band) << " " << int(test.groupBy);
        else
            EXPECT_EQ(set.Count(), 0) << int(test.band) << " " << int(test.groupBy);
    }
    // A club report grouped by countries: the country ID in the group bands, not in the data band.
    EXPECT_TRUE(
        ReportIdentifierSet(Club, udrbGroupHeader, udgbCountries).Contains("GROUPED_BY_COUNTRY_DB_ID"));
    EXPECT_FALSE(ReportIdentifierSet(Club, udrbData, udgbCountries).Contains("GROUPED_BY_COUNTRY_DB_ID"));
    // A competitor data-band name on a page band.
    EXPECT_FALSE(
        ReportIdentifierSet(Competitor, udrbEveryPageHeader, udgbNone).Contains("COMPETITOR_LAST_NAME"));
}

// Preparing for an export check sets all three context objects. The parse then fails on
// PAGE_NUMBER, which is not an export name. Unpreparing afterwards must still clear all three
// pointers and the prepared flag, so a failed check leaves nothing behind.
TEST(ExpressionCheck, ContextIsEmptyAgainAfterAFailedCheck)
{
    TCompetition competition;
    competition.PrepareForCheckingExpression(etExport);
    EXPECT_TRUE(competition.IsPreparedForCheckingExpression());
    EXPECT_TRUE(competition.CompetitorForExpression && competition.ClubForExpression
        && competition.CategoryForExpression);
    EXPECT_THROW(CreateExpression("COMPETITOR_LAST_NAME + PAGE_NUMBER",
                     ExpressionIdentifierFunction(competition, Competitor)),
        std::runtime_error);
    competition.UnprepareForCheckingExpression();
    EXPECT_FALSE(competition.IsPreparedForCheckingExpression());
    EXPECT_EQ(competition.CompetitorForExpression, nullptr);
    EXPECT_EQ(competition.ClubForExpression, nullptr);
    EXPECT_EQ(competition.CategoryForExpression, nullptr);
    // Outside a check a stage is checked again (ten stages without a competition row).
    competition.CompetitorForExpression = nullptr;
    // Outside a check, STAGE yields the fresh competition's stage, which lies outside the ten
    // stages allowed without a competition row, so the stage argument is refused with EExpression.
    EXPECT_THROW(CreateExpression(
                     "COMPETITOR_START_TIME(STAGE)", ExpressionIdentifierFunction(competition, Competitor)),
        EExpression);
}

} // namespace
