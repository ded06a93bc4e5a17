/*
 * Checks the exact SQL text that BuildCompetitorsStatements produces from a TCompetitorsFilter and
 * an optional fee-column select. The golden cases cover IDs, clubs, a top-N limit, vacant
 * exclusion and a caller's own statement, and each one expects a single statement. A second test
 * shows long lists split into several statements. In that test, classes and listed competitors are
 * combined while they fit, and BuildClassesOfCompetitorsStatements keeps the caller's order. A
 * third test shows that setting both IDs and clubs throws std::logic_error.
 */
#include "core/model/CompetitorsStatement.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

TEST(CompetitorsStatement, GoldenStatements)
{
    // The expected texts keep the builder's spacing exactly. This select ends in a space, and the
    // where clause follows two more spaces. The vacant condition always has two spaces after
    // "and".
    const QString fees = QStringLiteral(
        "select qrvCompetitor.* ,CH4.Checked as FValue4, case when CH4.Checked = 1 then "
        "CField4.FeeChecked else CField4.FeeUnchecked end as Fee4 from qrvCompetitor "
        "left outer join qrvCustomFieldValue_Check as CH4 on CH4.EntryID=qrvCompetitor.ID and "
        "CH4.FieldID=4 left outer join qrvCustomField as CField4 on CField4.ID=4 ");
    struct Case
    {
        const char* name;
        TCompetitorsFilter filter;
        std::optional<QString> feesSQL;
        QString expected;
    };
    // A CompetitorsQueryString wins over every other field, including IDs, vacant flag and fee
    // SQL. In the top-N case, fees.mid(7) drops the seven characters "select " so "first 3" can go
    // right after select. With no where clause, a trailing space is left.
    const Case cases[] = {
        { "everything", {}, std::nullopt, "select * from qrvCompetitor" },
        { "top 20 without vacants", { .TopCompetitorsToLoad = 20, .LoadVacants = false }, std::nullopt,
            "select first 20 * from qrvCompetitor where  IsVacant=0" },
        { "IDs without vacants", { .IDsToLoad = { 5, 7 }, .LoadVacants = false }, std::nullopt,
            "select * from qrvCompetitor where ID in (5,7) and  IsVacant=0" },
        { "clubs", { .ClubIDsToLoad = { 12 } }, std::nullopt,
            "select * from qrvCompetitor where ClubID in (12)" },
        { "clubs with custom-field fees", { .ClubIDsToLoad = { 3, 1 }, .LoadVacants = false }, fees,
            fees + "  where ClubID in (3,1) and  IsVacant=0" },
        // The joined tables have ID columns of their own.
        { "IDs with custom-field fees", { .IDsToLoad = { 9 } }, fees,
            fees + "  where qrvCompetitor.ID in (9)" },
        { "top N keeps the fee columns", { .TopCompetitorsToLoad = 3 }, fees,
            "select first 3 " + fees.mid(7) + " " },
        { "own statement is verbatim",
            { .IDsToLoad = { 1 },
                .LoadVacants = false,
                .CompetitorsQueryString = "select * from qrvCompetitor where CategoryID=4" },
            fees, "select * from qrvCompetitor where CategoryID=4" },
    };
    // The whole vector is compared, so a case that yields an extra statement fails as well. The
    // case name is streamed to identify it.
    for (const Case& c : cases)
        EXPECT_EQ(BuildCompetitorsStatements(c.filter, c.feesSQL), std::vector<QString> { c.expected }) << c.name;
}

// Firebird refuses an "in" list of more than 1,500 values: longer lists go in pieces, in ascending
// order, each ID once; classes and listed competitors share one statement while both fit.
TEST(CompetitorsStatement, LongListsGoInPiecesOfAThousand)
{
    // 2500 distinct IDs in descending order, plus a repeated 7, make 2501 entries.
    QList<int> ids;
    for (int id = 2500; id >= 1; --id)
        ids << id;
    ids << 7; // listed twice
    // Holds "1,2,...,1000", the exact text expected for the first piece after sorting.
    QString first = QStringLiteral("1");
    for (int id = 2; id <= 1000; ++id)
        first += u',' + QString::number(id);

    // 2500 distinct IDs in pieces of 1000 give 1000, 1000 and 500, hence three statements.
    const std::vector<QString> byID = BuildCompetitorsStatements({ .IDsToLoad = ids }, std::nullopt);
    ASSERT_EQ(byID.size(), 3u);
    EXPECT_EQ(byID[0], "select * from qrvCompetitor where ID in (" + first + ")");
    EXPECT_TRUE(byID[1].startsWith("select * from qrvCompetitor where ID in (1001,1002,"));
    EXPECT_TRUE(byID[2].endsWith(",2499,2500)"));

    // Club lists are split the same way, and the vacant condition is appended to the piece that is
    // checked.
    const std::vector<QString> clubs
        = BuildCompetitorsStatements({ .ClubIDsToLoad = ids, .LoadVacants = false }, std::nullopt);
    ASSERT_EQ(clubs.size(), 3u);
    EXPECT_TRUE(clubs[2].startsWith("select * from qrvCompetitor where ClubID in (2001,"));
    EXPECT_TRUE(clubs[2].endsWith(",2500) and  IsVacant=0"));

    // When both lists fit, the class and ID conditions share one statement, joined by "or" inside
    // parentheses.
    EXPECT_EQ(BuildCompetitorsStatements({ .IDsToLoad = { 9 }, .CategoryIDsToLoad = { 3, 4 } }, std::nullopt),
        std::vector<QString> { "select * from qrvCompetitor where (CategoryID in (3,4) or ID in (9))" });
    EXPECT_EQ(BuildCompetitorsStatements({ .CategoryIDsToLoad = { 3 }, .LoadVacants = false }, std::nullopt),
        std::vector<QString> { "select * from qrvCompetitor where CategoryID in (3) and  IsVacant=0" });
    // When the IDs do not fit, the class statement stands alone first and the three ID pieces
    // follow, making four.
    const std::vector<QString> classesAndMany
        = BuildCompetitorsStatements({ .IDsToLoad = ids, .CategoryIDsToLoad = { 3 } }, std::nullopt);
    ASSERT_EQ(classesAndMany.size(), 4u);
    EXPECT_EQ(classesAndMany[0], "select * from qrvCompetitor where CategoryID in (3)");
    EXPECT_EQ(classesAndMany[1], byID[0]);

    const std::vector<int> listed(ids.cbegin(), ids.cend());
    const std::vector<QString> classesOf = BuildClassesOfCompetitorsStatements(listed);
    // Here the 2501 entries are not sorted or deduplicated. They go in pieces of 1000, 1000 and
    // 501, so the last ends with the repeated 7.
    ASSERT_EQ(classesOf.size(), 3u); // as given: the caller's list
    EXPECT_TRUE(classesOf[0].startsWith("select ID, CategoryID from qrvCompetitor where ID in (2500,2499,"));
    EXPECT_TRUE(classesOf[2].endsWith(",1,7)"));
}

TEST(CompetitorsStatement, BothIDFiltersAreRefused)
{
    TCompetitorsFilter filter;
    filter.IDsToLoad = { 1 };
    filter.ClubIDsToLoad = { 2 };
    EXPECT_THROW(BuildCompetitorsStatements(filter, std::nullopt), std::logic_error);
}
