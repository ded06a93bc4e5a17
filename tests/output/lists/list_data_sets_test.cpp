// The statements behind the predefined lists: their texts, and what they select on a fixture.

#include "ListsFixture.h"
#include "core/base/Translations.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace lists_fixture;

namespace {

// Each test gets the predefined reports built in SetUp and freed in TearDown, so PredefinedReports
// is read only inside a test body.
struct Catalogue : ::testing::Test
{
    void SetUp() override { CreatePredefinedReports(); }
    void TearDown() override { FreePredefinedReports(); }
    // Copy returns a working copy of the predefined report of the type for the stage, with the
    // third WorkingCopy argument false; the tests change options on the returned value.
    static TReport Copy(TReportType aType, int aStage)
    {
        return TReport::WorkingCopy(*PredefinedReports[aType], aStage, false);
    }
};

// The head of each competitor statement for stage 1: the list view joined to the course table
// through the stage's course column, which is renamed CourseID. The stage number picks the column,
// as CourseID2 in the stage-2 case below shows.
const QString Select1 = QStringLiteral(
    "select qrvListsView.*, CourseName, CourseID1 as CourseID from qrvListsView left outer join qrvCourse on "
    "qrvListsView.CourseID1= qrvCourse.ID");

} // namespace

// Traces GetCompetitorsDataSetSQL through the vacancy, settled-stage, finish-type, not-classified
// and running filters and through the group and sort keys of several list types.
TEST_F(Catalogue, CompetitorStatements)
{
    // Vacant places shown and nothing else to filter: no where clause; no grouping and the ID sort:
    // two blanks between "by" and the key.
    TReport plain = Copy(rtCompetitorsByName, 1);
    // Showing vacants drops the IsVacant=0 term, which for this list's options leaves no condition
    // at all.
    plain.ShowVacantsValue = true;
    // sbID sorts by CompetitorID alone.
    plain.SortBy = sbID;
    EXPECT_EQ(GetCompetitorsDataSetSQL(plain, 1), Select1 + " order by  CompetitorID");

    // Unofficial overall results after stage 1.
    EXPECT_EQ(GetCompetitorsDataSetSQL(Copy(rtAllStagesResultsUnofficial, 1), 1),
        Select1
            + " where  IsVacant=0  and  (FinishType1<> 0 or NotClassified1=1 or IsRunning1=0)  and (  "
              "FinishType1<>0 )"
              " order by  upper(CategoryName), CategoryID ,  case when (finishtype1 = 1 ) then 0 else 1 end "
              "asc,  "
              "case when (NotClassified1 = 1) then 1 else 0 end asc,  + CompetitionTime1 nulls last");
    // ... after stage 3: three settled stages, and a finish type in one of them.
    const QString third = GetCompetitorsDataSetSQL(Copy(rtAllStagesResultsUnofficial, 3), 3);
    // For stage N the settled-stage condition is repeated for each stage 1 to N and joined with
    // and, while the finish-type tests of those stages are joined with or, so a competitor passes
    // with a finish in any one of them.
    EXPECT_TRUE(
        third.contains(" IsVacant=0  and  (FinishType1<> 0 or NotClassified1=1 or IsRunning1=0)  and "
                       " (FinishType2<> 0 or NotClassified2=1 or IsRunning2=0)  and  (FinishType3<> 0 or "
                       "NotClassified3=1 or IsRunning3=0)  and (  FinishType1<>0 or  FinishType2<>0 or  "
                       "FinishType3<>0 ) order by"))
        << third.toStdString();
    // The sort key adds up the stage times, here 1 to 3, so it is the overall time; in SQL a null
    // in any stage makes the sum null, and nulls last puts such rows at the end.
    EXPECT_TRUE(third.endsWith("asc,  + CompetitionTime1 + CompetitionTime2 + CompetitionTime3 nulls last"));
    // The official ones have no such filter.
    EXPECT_FALSE(GetCompetitorsDataSetSQL(Copy(rtAllStagesResultsOfficial, 3), 3).contains("FinishType"));

    // One-stage results of stage 2 without the not classified, only runners; the time sorts Nulls last.
    TReport results = Copy(rtOneStageResults, 2);
    // Only running adds IsRunning2=1; every column of the statement is the stage-2 one, and the
    // one-stage sort uses the single stage time without the leading plus.
    results.ShowOnlyRunning = true;
    EXPECT_EQ(GetCompetitorsDataSetSQL(results, 2),
        "select qrvListsView.*, CourseName, CourseID2 as CourseID from qrvListsView left outer join "
        "qrvCourse on "
        "qrvListsView.CourseID2= qrvCourse.ID where  IsVacant=0  and  (FinishType2<> 0 or NotClassified2=1)  "
        "and  "
        "NotClassified2=0  and  IsRunning2=1  order by  upper(CategoryName), CategoryID ,  case when "
        "(finishtype2 = "
        "1 ) then 0 else 1 end asc,  case when (NotClassified2 = 1) then 1 else 0 end asc, CompetitionTime2 "
        "nulls "
        "last");

    // Split times: neither no result nor did not start.
    EXPECT_EQ(GetCompetitorsDataSetSQL(Copy(rtSplitTimesByCourses, 1), 1),
        Select1
            + " where  IsVacant=0  and  (FinishType1<> 0 and FinishType1<>4) and  NotClassified1=0  order by "
              " "
              "upper(CourseName), CourseID ,  case when (finishtype1 = 1 ) then 0 else 1 end asc,  case when "
              "(NotClassified1 = 1) then 1 else 0 end asc, CompetitionTime1 nulls last");

    // Missing competitors: the vacancy filter stays whatever the option says.
    TReport missing = Copy(rtMissingRunners, 1);
    // The order puts IsVacant ascending ahead of the last and first names.
    missing.ShowVacantsValue = true;
    EXPECT_EQ(GetCompetitorsDataSetSQL(missing, 1),
        Select1
            + " where  IsVacant=0 and IsRunning1=1 and FinishType1=0 order by  IsVacant asc, "
              "upper(LastName), "
              "Upper(FirstName)");

    // Groups and the other sorts.
    TReport clubs = Copy(rtStartListByClubs, 1);
    // Grouping by club puts the club name and ID ahead of the sort key; this list's own sort key
    // is the stage's start time.
    EXPECT_TRUE(
        GetCompetitorsDataSetSQL(clubs, 1).endsWith(" order by  upper(ClubLongName), ClubID ,  StartTime1"));
    // Null start numbers are sorted as 1000000, so competitors without one come after every
    // smaller number.
    clubs.SortBy = sbStartNumber;
    EXPECT_TRUE(GetCompetitorsDataSetSQL(clubs, 1).endsWith(
        " ,  case when (StartNumber is NULL) then 1000000 else StartNumber end asc"));
    // With sbCategory the key after the club group is the category name, then its ID.
    clubs.SortBy = sbCategory;
    EXPECT_TRUE(GetCompetitorsDataSetSQL(clubs, 1).endsWith(", ClubID ,  upper(CategoryName), CategoryID"));
}

// The counting statements put the filters inside the sub-selects and left outer join them to the
// category, course or club table, so a group with no matching competitor still gets a row, with
// null counts.
TEST_F(Catalogue, CountStatements)
{
    TReport classes = Copy(rtNumberOfCompetitorsInCategories, 2);
    // Not classified hidden adds NotClassified2=0 to both sub-selects; IsRunning2=1 comes with the
    // predefined copy as it stands, since the test leaves that option alone.
    classes.ShowNC = false;
    EXPECT_EQ(GetNumberOfCompetitorsInCategoriesDataSetSQL(classes, 2),
        "select CategoryName as ObjectName, NumCompetitors, NumVacants from qrvCategory left outer join "
        "(select "
        "CategoryID, Count(*) as NumCompetitors from qrvCompetitor where IsVacant=0 \r\n and IsRunning2=1 "
        "\r\n and "
        "NotClassified2=0\r\ngroup by CategoryID) as AAA on AAA.CategoryID=qrvCategory.ID left outer join "
        "(select "
        "CategoryID, Count(*) as NumVacants from qrvCompetitor where IsVacant=1 \r\n and IsRunning2=1 \r\n "
        "and "
        "NotClassified2=0\r\ngroup by CategoryID) as BBB on BBB.CategoryID=qrvCategory.ID order by "
        "ObjectName");

    TReport courses = Copy(rtNumberOfCompetitorsInCourses, 1);
    // With only running off there is no IsRunning term; coalesce takes the competitor's own
    // stage-1 course before its category's, and the outer select lists only courses with Stage=1.
    courses.ShowOnlyRunning = false;
    EXPECT_EQ(GetNumberOfCompetitorsInCoursesDataSetSQL(courses, 1),
        "select CourseName as ObjectName, NumRunners as NumCompetitors, NumVacants from (select CourseName, "
        "qrvCourse.ID as FinalCourseID, NumRunners from qrvCourse left outer join (select count(*) "
        "NumRunners, "
        "coalesce (qrvCompetitor.COURSEID1, QRVCATEGORY.CourseID1) as FinalCourseID1 from qrvCompetitor, "
        "qrvCategory where qrvCompetitor.CategoryID=QRVCATEGORY.ID \r\nand IsVacant=0 group by "
        "FinalCourseID1) on "
        "FinalCourseID1=qrvCourse.ID where Stage=1) left outer JOIN (select count(*) NumVacants, coalesce "
        "(qrvCompetitor.COURSEID1, QRVCATEGORY.CourseID1) as FinalCourseID2 from qrvCompetitor, qrvCategory "
        "where "
        "qrvCompetitor.CategoryID=QRVCATEGORY.ID \r\nand IsVacant=1 group by FinalCourseID2) on "
        "FinalCourseID2=FinalCourseID order by ObjectName");

    // Clubs: one where clause for both conditions.
    const QString clubsStart = QStringLiteral(
        "select case when AAA.ClubID=-1 then null else AAA.ClubID end as ClubID ,LongName as ObjectName, "
        "ShortName, NumCompetitors, NumVacants from qrvClubsIncludingNoClub, (select case when ClubID is "
        "null then "
        "-1 else ClubID end as ClubID , Sum(IsVacant) as NumVacants, Sum(case when IsVacant=0 then 1 else 0 "
        "end) as "
        "NumCompetitors from qrvCompetitor ");
    // Null club IDs are counted under -1 in the sub-select and turned back into null outside, so
    // competitors without a club meet the view's row whose ClubID is -1.
    const QString clubsEnd = QStringLiteral(
        "\r\ngroup by ClubID) as AAA Where AAA.ClubID = qrvClubsIncludingNoClub.ClubID order by "
        "ObjectName");
    // Both filters give one where with the terms joined by and; showing the not classified leaves
    // the running term alone; both off leave no where, and the group by follows the from clause.
    TReport clubs = Copy(rtNumberOfCompetitorsInClubs, 3);
    clubs.ShowNC = false;
    clubs.ShowOnlyRunning = true;
    EXPECT_EQ(GetNumberOfCompetitorsInClubsDataSetSQL(clubs, 3),
        clubsStart + "\r\n where NotClassified3 =0 \r\n and IsRunning3 =1 " + clubsEnd);
    clubs.ShowNC = true;
    EXPECT_EQ(GetNumberOfCompetitorsInClubsDataSetSQL(clubs, 3),
        clubsStart + "\r\n where IsRunning3 =1 " + clubsEnd);
    clubs.ShowOnlyRunning = false;
    EXPECT_EQ(GetNumberOfCompetitorsInClubsDataSetSQL(clubs, 3), clubsStart + clubsEnd);
}

// Labels come from the translation file; one with an apostrophe must not end the SQL literal.
TEST_F(Catalogue, StatisticsStatementQuotesItsLabels)
{
    // Each union branch carries its own order number, so the outer order by keeps the listed
    // order; all stage columns are those of stage 2, and each label ends in a blank.
    const QString english = GetRunnersStatisticsDataSetSQL(Copy(rtCompetitorsStatistics, 2), 2);
    EXPECT_EQ(english,
        "select * from (select 1 as OrderNumber, 'All ' as CompetitorsType, count(*) as NumCompetitors from "
        "qrvListsView where IsVacant!=1 union select 2, 'Should start ', count(*) from QRVLISTSVIEW where "
        "IsRunning2=1 and IsVacant!=1 union select 3, 'Not starting ', count(*) from QRVLISTSVIEW where "
        "IsRunning2=0 and IsVacant!=1 union select 4, 'Wrong contol ', COUNT(*) from QRVLISTSVIEW where "
        "FinishType2=5 union select 5, 'Did not start ', COUNT(*) from QRVLISTSVIEW where FinishType2=4 "
        "union "
        "select 6, 'Did not finish ', COUNT(*) from QRVLISTSVIEW where FinishType2=3 union select 7, "
        "'Disqualified ', COUNT(*) from QRVLISTSVIEW where FinishType2=2 union select 8, 'Not classified ', "
        "COUNT(*) from QRVLISTSVIEW where NotClassified2=1 union select 9, 'Waiting to finish ', count(*) "
        "from "
        "QRVLISTSVIEW where FinishType2=0 and IsRunning2=1 and IsVacant!=1 union select 10, 'Finished ', "
        "count(*) "
        "from QRVLISTSVIEW where FinishType2=1) order by OrderNumber");

    // A local store replaces the global one for one call; the pointer is cleared before the store
    // goes out of scope, so no later test sees a dangling pointer.
    TTranslationStore store;
    store.SetText(TTranslationStore::EnglishLanguage, ListsFormScope, "STR_ALL", "Everyone's");
    // This label tries to close the literal and add a union branch of its own.
    store.SetText(TTranslationStore::EnglishLanguage, ListsFormScope, "STR_NC", "x') union select 99, 'y");
    MainTranslationStore = &store;
    const QString translated = GetRunnersStatisticsDataSetSQL(Copy(rtCompetitorsStatistics, 2), 2);
    MainTranslationStore = nullptr;
    // A single quote inside a label is doubled, the SQL way of writing a quote within a literal,
    // so the label stays text.
    EXPECT_TRUE(translated.contains("select 1 as OrderNumber, 'Everyone''s ' as CompetitorsType"));
    EXPECT_TRUE(translated.contains("select 8, 'x'') union select 99, ''y ', COUNT(*)"));
    QString withoutLabels = translated;
    // Putting the default labels back must give the English statement exactly, which proves the
    // labels changed nothing else.
    withoutLabels.replace("Everyone''s", "All").replace("x'') union select 99, ''y", "Not classified");
    EXPECT_EQ(withoutLabels, english);
}

// Lists grouped by club, category or course get a statement for the selection panel; lists without
// such groups get nullopt.
TEST_F(Catalogue, SelectionStatements)
{
    // The union adds one row with an empty name for competitors whose club is null; group by
    // collapses them to a single row.
    EXPECT_EQ(GetSelectionListSQL(Copy(rtCompetitorsByClubs, 1), 1),
        "select LongName as ObjectName, ID from qrvClub union select '', ClubID from qrvCompetitor where "
        "ClubID is "
        "null group by ClubID");
    // All these category lists share one statement with no extra row for a missing category.
    for (const TReportType type :
        { rtStartListByClasses, rtOneStageResults, rtStartListByTime, rtPrizeGivingCeremony })
        EXPECT_EQ(GetSelectionListSQL(Copy(type, 1), 1),
            "select ID, qrvCategory.CategoryName as ObjectName from qrvCategory");
    // Courses are limited to the given stage, and the union adds one row for competitors with a
    // null course of that stage.
    EXPECT_EQ(GetSelectionListSQL(Copy(rtStartListByCourses, 3), 3),
        "select ID, qrvCourse.CourseName as ObjectName from qrvCourse where Stage=3 union select CourseID3, "
        "'' from "
        "qrvListsView where CourseID3 is null group by CourseID3");
    for (const TReportType type :
        { rtCompetitorsByName, rtMissingRunners, rtNumberOfCompetitorsInClubs, rtCompetitorsStatistics })
        EXPECT_EQ(GetSelectionListSQL(Copy(type, 1), 1), std::nullopt);
}

// For every list type, stages 0, 11 and -1 make both calls throw std::out_of_range, while 10 is
// accepted.
TEST_F(Catalogue, StageOutsideOneToTenRaises)
{
    // The report types are taken as 0 to rtNumReports - 1.
    for (int type = 0; type < rtNumReports; ++type)
        for (const int stage : { 0, 11, -1 }) {
            // The copy is made for stage 1, so only the stage argument of the calls is out of
            // range.
            const TReport copy = Copy(TReportType(type), 1);
            EXPECT_THROW(GetDataSetSQL(copy, stage), std::out_of_range);
            EXPECT_THROW(GetSelectionListSQL(copy, stage), std::out_of_range);
        }
    EXPECT_NO_THROW(GetDataSetSQL(Copy(rtAllStagesResultsUnofficial, 10), 10));
}

namespace {

// Each test gets its own database filled with the three-stage competition.
struct ThreeStages : ::testing::Test
{
    void SetUp() override { FillThreeStages(db); }

    // ID (0 for Null) and name of every row of a selection statement, sorted by name.
    QStringList SelectionRows(TReportType aType, int aStage)
    {
        TFbQuery& query = db.Query();
        // Dereferencing the optional requires a type that has a selection statement;
        // GetSelectionListSQL gives nullopt for the others.
        query.SetSQL(
            *GetSelectionListSQL(TReport::WorkingCopy(*PredefinedReports[aType], aStage, false), aStage));
        query.Open();
        QStringList rows;
        // A null ID reads as 0, so "(null)" is appended to tell it from a real 0; a null row thus
        // reads "=0(null)" with its empty name.
        for (; !query.Eof(); query.Next())
            rows << query.FieldByName("ObjectName").AsString() + u'='
                    + QString::number(query.FieldByName("ID").AsInteger())
                    + (query.FieldByName("ID").IsNull() ? QStringLiteral("(null)") : QString());
        query.Close();
        // Sorting the whole strings makes the result independent of the SQL's row order; the empty
        // name of the null row sorts first.
        rows.sort();
        return rows;
    }

    TListsDatabase db;
};

} // namespace

// The panel offers a row for the competitors without a club, and for those without a course of the
// stage, which the course lists select by the ID 0.
TEST_F(ThreeStages, SelectionRowsIncludeTheGroupOfNone)
{
    // The club list has the null row, since the fixture has competitors without a club.
    EXPECT_EQ(SelectionRows(rtCompetitorsByClubs, 1),
        QStringList({ "=0(null)", "Alpha OK=1", "Beta IF=2", "Gamma SK=3" }));
    // The category lists have no such row.
    EXPECT_EQ(SelectionRows(rtStartListByTime, 1), QStringList({ "D21=2", "H21=1", "H50=3", "Open=4" }));
    // The course rows change with the stage: stage 1 has A, B and C, stage 2 has A2 and B2.
    EXPECT_EQ(SelectionRows(rtCompetitorsByCourses, 1), QStringList({ "=0(null)", "A=11", "B=12", "C=13" }));
    EXPECT_EQ(SelectionRows(rtCompetitorsByCourses, 2), QStringList({ "=0(null)", "A2=21", "B2=22" }));
    // Giving category 4 a stage-2 course removes the null row: the competitors without a stage-2
    // course were all in that category, and the view's CourseID2 then takes the category's course.
    db.Exec("update qrvCategory set CourseID2 = 21 where ID = 4");
    EXPECT_EQ(SelectionRows(rtCompetitorsByCourses, 2), QStringList({ "A2=21", "B2=22" }));
}

// Every statement runs on the database at the highest stage of the fixture with every filter on,
// and with every filter off.
TEST_F(ThreeStages, EveryStatementRunsWithEveryFilter)
{
    // Filters on means vacants and not classified hidden and only running; filters off means the
    // reverse, with the third WorkingCopy argument following the same flag.
    for (const bool on : { true, false })
        for (int type = 0; type < rtNumReports; ++type) {
            // The trace names the list type and filter state in any failure inside this iteration.
            SCOPED_TRACE(QStringLiteral("list %1, filters %2").arg(type).arg(on).toStdString());
            TReport copy = TReport::WorkingCopy(*PredefinedReports[type], 3, on);
            copy.ShowVacantsValue = !on;
            // Both enabled flags are set true for every list type, so each statement is built with
            // these options switched on.
            copy.ShowNCEnabled = true;
            copy.ShowNC = !on;
            copy.ShowOnlyRunningEnabled = true;
            copy.ShowOnlyRunning = on;
            TFbQuery& query = db.Query();
            // Reading every row to Eof runs the whole statement, not just its opening.
            EXPECT_NO_THROW({
                GetDataSet(query, copy, 3);
                while (!query.Eof())
                    query.Next();
                query.Close();
            });
        }
}

// Rows of the course count come through LoadFromQuery; a course with no vacants gets a null count
// from the outer join, and the row must hold 0 for it.
TEST_F(ThreeStages, CountRowsReadNullAsZero)
{
    TFbQuery& query = db.Query();
    GetDataSet(query, TReport::WorkingCopy(*PredefinedReports[rtNumberOfCompetitorsInCourses], 1, false), 1);
    QStringList rows;
    for (; !query.Eof(); query.Next()) {
        TCompetitorsInCategoryOrCourse row;
        row.LoadFromQuery(query);
        rows << QStringLiteral("%1 %2 %3")
                    .arg(row.CategoryOrCourseName)
                    .arg(row.NumCompetitors)
                    .arg(row.NumVacants);
    }
    query.Close();
    // Course C has one competitor and no vacants, so its null vacancy count appears as 0.
    EXPECT_EQ(rows, QStringList({ "A 7 1", "B 4 0", "C 1 0" }));
}
