#include "core/model/CompetitorsStatement.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

TEST(CompetitorsStatement, GoldenStatements)
{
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
    for (const Case& c : cases)
        EXPECT_EQ(BuildCompetitorsStatement(c.filter, c.feesSQL), c.expected) << c.name;
}

TEST(CompetitorsStatement, BothIDFiltersAreRefused)
{
    TCompetitorsFilter filter;
    filter.IDsToLoad = { 1 };
    filter.ClubIDsToLoad = { 2 };
    EXPECT_THROW(BuildCompetitorsStatement(filter, std::nullopt), std::logic_error);
}
