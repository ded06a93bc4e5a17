/*
 * Tests two SQL helpers. ParseNamedParameters turns each :name outside string literals, quoted
 * identifiers and comments into a ?, lists each name once in order of first use, and gives every ?
 * the index of its name in that list. SplitSqlScript cuts a script into statements at the current
 * terminator, which SET TERM changes. The parameter cases run as one parameterised suite over a
 * table of ParamCase rows.
 */
#include "core/fb/FbSql.h"

#include <cctype>
#include <gtest/gtest.h>
#include <string>

namespace {

// One row of the table: the input statement, the statement expected back, the names in order of
// first use, and for each ? in turn the index into Names that it binds.
struct ParamCase
{
    const char* Sql;
    const char* Expected;
    QStringList Names;
    std::vector<int> Positions;
};

// Test names: the statement's first characters, letters and digits only.
void PrintTo(const ParamCase& aCase, std::ostream* aStream)
{
    // Each byte that is not a letter or digit becomes '_', so "select :Ä from T" gives
    // "select_____from_T", with both UTF-8 bytes of Ä replaced. The cast to unsigned char keeps
    // std::isalnum defined for bytes above 127.
    std::string label(aCase.Sql);
    for (char& c : label)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    *aStream << label.substr(0, 48);
}

class NamedParameters : public testing::TestWithParam<ParamCase>
{
};

// The rewritten text, the name list and the positions are compared separately, so a failure shows
// which of the three went wrong.
TEST_P(NamedParameters, AreRewrittenOnlyOutsideLiteralsIdentifiersAndComments)
{
    const ParamCase& c = GetParam();
    const TFbParsedSql parsed = ParseNamedParameters(QString::fromUtf8(c.Sql));
    EXPECT_EQ(parsed.Sql, QString::fromUtf8(c.Expected));
    EXPECT_EQ(parsed.ParamNames, c.Names);
    EXPECT_EQ(parsed.Positions, c.Positions);
}

// The cases pin down the edges. "A::B", "1 : 2" and ":3" stay as they are, so a name must follow
// the colon at once and must not begin with a digit. Names may hold _, $ and letters beyond ASCII.
// After an unterminated literal the rest of the text is left alone.
INSTANTIATE_TEST_SUITE_P(Table, NamedParameters,
    testing::Values(ParamCase { "select * from T where A=:A and B=:b2", "select * from T where A=? and B=?",
                        { "A", "b2" }, { 0, 1 } },
        // a repeated name (any case) binds one value
        ParamCase { "update T set X=:Val where Y=:val or Z=:VAL", "update T set X=? where Y=? or Z=?",
            { "Val" }, { 0, 0, 0 } },
        ParamCase { "select ':A', 'it''s :B' from T where C=:C", "select ':A', 'it''s :B' from T where C=?",
            { "C" }, { 0 } },
        ParamCase { R"(select "weird:Name" from T where "a""b:c"=:P)",
            R"(select "weird:Name" from T where "a""b:c"=?)", { "P" }, { 0 } },
        ParamCase {
            "select 1 -- :Gone\nfrom T where A=:A", "select 1 -- :Gone\nfrom T where A=?", { "A" }, { 0 } },
        ParamCase { "select /* :Gone\n :Too */ A from T where A = :A_1$x",
            "select /* :Gone\n :Too */ A from T where A = ?", { "A_1$x" }, { 0 } },
        ParamCase { "select A::B, 1 : 2, :3 from T", "select A::B, 1 : 2, :3 from T", {}, {} },
        ParamCase { "insert into T (A,B) values (:Param1,:Param2) returning ID",
            "insert into T (A,B) values (?,?) returning ID", { "Param1", "Param2" }, { 0, 1 } },
        ParamCase { "select 'unterminated :X", "select 'unterminated :X", {}, {} },
        ParamCase { "select :Ä from T", "select ? from T", { "Ä" }, { 0 } }));

// Eleven lines give five statements. The header comment, the SET TERM lines and the empty
// statement between ";;" yield nothing. The last "commit" is kept without a terminator. Comments
// are stripped, and so are the terminators that end statements.
TEST(SqlScript, SplitsOnTerminatorAndHonoursSetTerm)
{
    const QString script
        = QStringLiteral("/* header; with a semicolon */\n"
                         "SET SQL DIALECT 3;\n"
                         "create table T (A varchar(10) default ';', \"B;\" integer); -- trailing; comment\n"
                         "SET TERM ^ ;\n"
                         "create trigger TR for T before insert as\n"
                         "begin\n"
                         "  new.A = 'x;y'; -- inside\n"
                         "end^\n"
                         "SET TERM ; ^\n"
                         "insert into T (A) values ('a');;\n"
                         "commit");
    const QStringList statements = SplitSqlScript(script);
    // ASSERT rather than EXPECT, so the indexing below never reads past the end of the list.
    ASSERT_EQ(statements.size(), 5);
    EXPECT_EQ(statements[0], "SET SQL DIALECT 3");
    EXPECT_EQ(statements[1], "create table T (A varchar(10) default ';', \"B;\" integer)");
    EXPECT_TRUE(statements[2].startsWith("create trigger TR for T before insert as"));
    EXPECT_TRUE(statements[2].contains("new.A = 'x;y';"));
    EXPECT_FALSE(statements[2].contains("inside"));
    EXPECT_TRUE(statements[2].endsWith("end"));
    EXPECT_EQ(statements[3], "insert into T (A) values ('a')");
    EXPECT_EQ(statements[4], "commit");
}

} // namespace
