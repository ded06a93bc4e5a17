// Vacants and course variations on a real competition database.
#include "core/db/FirebirdDBHelper.h"
#include "entries/CourseVariations.h"
#include "entries/Vacants.h"
#include "support/TempCompetitionDatabase.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh temporary competition database with one stage, classes H21 (ID 1) and D21
// (ID 2), and four H21 rows: two with IsVacant 0, one with 1 and one with 2. The tests below
// expect class 1 to show 2 competitors and 1 vacant, so the IsVacant 2 row counts as neither.
class VacantsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* sql : {
                 "insert into qrvCompetition (ID, CompetitionName, NumberOfStages, DBVersion) values (1, "
                 "'Cup', 1, 406)",
                 "insert into qrvCategory (ID, CategoryName) values (1, 'H21')",
                 "insert into qrvCategory (ID, CategoryName) values (2, 'D21')",
                 "insert into qrvCompetitor (FirstName, CategoryID, IsVacant) values ('A', 1, 0)",
                 "insert into qrvCompetitor (FirstName, CategoryID, IsVacant) values ('B', 1, 0)",
                 "insert into qrvCompetitor (FirstName, CategoryID, IsVacant) values ('V', 1, 1)",
                 "insert into qrvCompetitor (FirstName, CategoryID, IsVacant) values ('Odd', 1, 2)",
             })
            fDb.Exec(QString::fromLatin1(sql));
    }

    // Reloads every class's row through CompetitionDatabase on each call, so it reflects writes
    // made since the last call. A missing class throws, which fails the test instead of yielding a
    // default row.
    TVacantsRow Row(int aClassID)
    {
        for (const TVacantsRow& row : LoadVacantsRows(*CompetitionDatabase))
            if (row.ClassID == aClassID)
                return row;
        throw std::runtime_error("no class");
    }

    // Owns the temporary database file. The tests read it both through fDb directly and through
    // CompetitionDatabase, and expect the two to agree.
    TempCompetitionDatabase fDb;
};

// Each case takes one rounding path: 10% of 25 is 2.5 and 10% of 15 is 1.5, and both give 2
// because halves go to the even neighbour. 10% of 35 is 3.5 and gives 4. 10% of 4 is 0.4 and 50%
// of 0 is 0, and both are raised to the minimum of 1.
TEST(VacantsPlan, PercentageRoundsHalvesToEvenAndGivesAtLeastOne)
{
    struct TCase
    {
        int Percent, Competitors, Expected;
    };
    for (const TCase& c : { TCase { 10, 25, 2 }, TCase { 10, 15, 2 }, TCase { 10, 4, 1 }, TCase { 100, 7, 7 },
             TCase { 50, 0, 1 }, TCase { 10, 35, 4 } })
        EXPECT_EQ(PercentageVacants(c.Percent, c.Competitors), c.Expected)
            << c.Percent << "% of " << c.Competitors;

    // Row 0 keeps default counts; row 1 already has 7 competitors and 2 vacants.
    std::vector<TVacantsRow> rows(2);
    rows[1].Competitors = 7;
    rows[1].CurrentVacants = 2;
    // The same number goes to every row whatever its size, so row 0, with no competitors, gets 3
    // and a new total of 0 + 3.
    PlanSameNumber(rows, 3);
    EXPECT_EQ(rows[0].AddVacants, 3);
    EXPECT_EQ(rows[0].NewTotalVacants(), 3);
    // A second plan replaces the first rather than adding to it. Row 0 gets the minimum 1 instead
    // of 3 + 1, and row 1 gets 100% of 7, for a total of 2 + 7 = 9.
    PlanPercentage(rows, 100);
    EXPECT_EQ(rows[0].AddVacants, 1);
    EXPECT_EQ(rows[1].AddVacants, 7);
    EXPECT_EQ(rows[1].NewTotalVacants(), 9);
}

TEST_F(VacantsTest, GenerateAddsUpAndDeleteAllRemovesThem)
{
    EXPECT_EQ(Row(1).Competitors, 2);
    EXPECT_EQ(Row(1).CurrentVacants, 1);

    // An empty plan stores nothing and commits.
    GenerateVacants(*CompetitionDatabase, LoadVacantsRows(*CompetitionDatabase), QStringLiteral("Vacant"));
    EXPECT_EQ(Row(1).CurrentVacants, 1);

    // Each run reloads the rows, so the second plan adds two more on top of the first: class 1
    // goes 1 → 3 → 5 and class 2 goes 0 → 2 → 4.
    for (int run = 0; run < 2; ++run) {
        std::vector<TVacantsRow> rows = LoadVacantsRows(*CompetitionDatabase);
        PlanSameNumber(rows, 2);
        GenerateVacants(*CompetitionDatabase, rows, QStringLiteral("Prosto"));
    }
    EXPECT_EQ(Row(1).CurrentVacants, 5);
    EXPECT_EQ(Row(2).CurrentVacants, 4);
    // Generated vacants do not count as competitors, so D21 still has none.
    EXPECT_EQ(Row(2).Competitors, 0);
    // The generated rows carry the given first name and the vacant flag, with no start number and
    // no start time.
    EXPECT_EQ(fDb.Scalar(QStringLiteral(
                             "select count(*) from qrvCompetitor where FirstName='Prosto' and IsVacant=1 "
                             "and StartNumber is null and StartTime1 is null and CategoryID=2"))
                  .toInt(),
        4);

    // Afterwards 3 of the 12 rows remain: A, B and the IsVacant 2 row. So only rows flagged 1 are
    // deleted, whether generated or seeded.
    DeleteAllVacants(*CompetitionDatabase);
    for (const TVacantsRow& row : LoadVacantsRows(*CompetitionDatabase))
        EXPECT_EQ(row.CurrentVacants, 0);
    EXPECT_EQ(fDb.Scalar(QStringLiteral("select count(*) from qrvCompetitor")).toInt(), 3);
}

TEST_F(VacantsTest, AFailedRunStoresNoneOfItsVacants)
{
    std::vector<TVacantsRow> rows = LoadVacantsRows(*CompetitionDatabase);
    PlanSameNumber(rows, 2);
    // A class deleted since the plan was read.
    fDb.Exec(QStringLiteral("delete from qrvCategory where ID=2"));
    // The plan still names class 2, so generating fails.
    EXPECT_ANY_THROW(GenerateVacants(*CompetitionDatabase, rows, QStringLiteral("Vacant")));
    // Class 1 still has just its seeded vacant, so the vacants planned for the surviving class are
    // not kept either.
    EXPECT_EQ(Row(1).CurrentVacants, 1);
}

// The expected text pins the exact statement. For stage 2 the course comes from the competitor's
// CourseID2, then the class's, else -1, and rows without a matching course are kept through the
// "stage is null" test.
TEST(CourseVariationsLogic, StatementSelectionAndStage)
{
    const QString common = QStringLiteral(
        "select qrvCompetitor.ID, qrvClub.LongName as ClubName, qrvCountry.LongName as CountryName, coalesce "
        "(qrvCompetitor.COURSEID2, qrvCategory.COURSEID2, -1) as CourseID, FirstName, LastName, "
        "CategoryName, "
        "CourseName from qrvCompetitor left outer join qrvCategory on qrvCompetitor.CategoryID = "
        "qrvCategory.ID "
        "left outer join qrvCourse  on coalesce (qrvCompetitor.CourseID2, qrvCategory.CourseID2 , -1) = "
        "qrvCourse.ID left outer join qrvClub on qrvCompetitor.ClubID = qrvClub.ID left outer join "
        "qrvCountry on "
        "qrvClub.CountryID = qrvCountry.ID where (QRVCOURSE.Stage=2  or qrvcourse.stage is null)and "
        "CategoryID=:CategoryID ");
    EXPECT_EQ(CourseVariationsSQL(2, true), common);
    // Hiding vacants only appends a filter to the same text.
    EXPECT_EQ(CourseVariationsSQL(2, false), common + QStringLiteral(" and IsVacant=0 "));
    EXPECT_ANY_THROW(CourseVariationsSQL(11, true));

    // The results sit one below the positions 2, 5 and 8 of a list of 10; the next step would be
    // past the end. Start 1 with step 1 takes all 10, and a start past the end gives nothing.
    EXPECT_EQ(SelectEveryKth(10, 2, 3), (std::vector<int> { 1, 4, 7 }));
    EXPECT_EQ(SelectEveryKth(10, 1, 1).size(), 10u);
    EXPECT_TRUE(SelectEveryKth(10, 11, 3).empty());
    // The stage is clamped into 1 to the second argument: 7 becomes 5, 0 becomes 1, and 3 stays.
    EXPECT_EQ(CorrectVariationStage(7, 5), 5);
    EXPECT_EQ(CorrectVariationStage(0, 5), 1);
    EXPECT_EQ(CorrectVariationStage(3, 5), 3);
}

// Stage 1: D21 runs the loop of B and C; H21 runs A. A vacant and two competitors in D21.
class CourseVariationsTest : public ::testing::Test
{
protected:
    // Set_CoursesType 2 with two stages. Only stage 1 has a course group; D21 points at that group
    // through GroupID1, while H21 has a fixed course through CourseID1.
    void SetUp() override
    {
        for (const char* sql : {
                 "insert into qrvCompetition (ID, CompetitionName, NumberOfStages, Set_CoursesType, "
                 "DBVersion) "
                 "values (1, 'Cup', 2, 2, 406)",
                 "insert into qrvCourseGroup (ID, GroupName, Stage) values (1, 'Loop', 1)",
                 "insert into qrvCourse (ID, CourseName, Stage) values (1, 'A', 1)",
                 "insert into qrvCourse (ID, CourseName, Stage, GroupID) values (2, 'B', 1, 1)",
                 "insert into qrvCourse (ID, CourseName, Stage, GroupID) values (3, 'C', 1, 1)",
                 "insert into qrvCategory (ID, CategoryName, CourseID1) values (1, 'H21', 1)",
                 "insert into qrvCategory (ID, CategoryName, GroupID1) values (2, 'D21', 1)",
                 "insert into qrvCompetitor (ID, FirstName, CategoryID, IsVacant) values (1, 'Ana', 2, 0)",
                 "insert into qrvCompetitor (ID, FirstName, CategoryID, IsVacant) values (2, 'Bea', 2, 0)",
                 "insert into qrvCompetitor (ID, FirstName, CategoryID, IsVacant) values (3, 'Vacant', 2, 1)",
                 "insert into qrvCompetitor (ID, FirstName, CategoryID, IsVacant) values (4, 'Hans', 1, 0)",
             })
            fDb.Exec(QString::fromLatin1(sql));
    }

    // ID -> course name of the list's rows.
    std::map<int, QString> List(int aStage, int aClassID, bool aShowVacants)
    {
        // Runs the list statement in its own transaction on the fixture's file.
        auto query
            = TIBCQueryWithTransaction::CreateWithTransaction(false, fDb.FileName(), *CompetitionDatabase);
        query->SetSQL(CourseVariationsSQL(aStage, aShowVacants));
        query->ParamByName(QStringLiteral("CategoryID")).SetValue(aClassID);
        std::map<int, QString> rows;
        // Rows are keyed by competitor ID. A competitor whose course resolves to nothing reads
        // back as an empty string, which the test below relies on.
        for (query->Open(); !query->Eof(); query->Next())
            rows[query->FieldByName(QStringLiteral("ID")).AsInteger()]
                = query->FieldByName(QStringLiteral("CourseName")).AsString();
        return rows;
    }

    TempCompetitionDatabase fDb;
};

TEST_F(CourseVariationsTest, SetAndUnlinkTheChosenCourse)
{
    // Only D21 uses a group on stage 1, so it is the one class offered.
    const std::vector<TVariationItem> classes = LoadVariationClasses(*CompetitionDatabase, 1);
    ASSERT_EQ(classes.size(), 1u);
    EXPECT_EQ(classes[0].Name, QStringLiteral("D21"));
    // The group's courses for class 2 come back with B first; class 1 uses a single course and
    // gets none.
    const std::vector<TVariationItem> courses = LoadVariationCourses(*CompetitionDatabase, 1, 2);
    ASSERT_EQ(courses.size(), 2u);
    EXPECT_EQ(courses[0].Name, QStringLiteral("B"));
    EXPECT_TRUE(LoadVariationCourses(*CompetitionDatabase, 1, 1).empty());
    // A stage without groups: no classes, and class -1 lists nobody.
    EXPECT_TRUE(LoadVariationClasses(*CompetitionDatabase, 2).empty());
    // No class has ID -1, so nothing passes the CategoryID filter.
    EXPECT_TRUE(List(2, -1, true).empty());

    // With vacants shown, all three D21 rows appear; without them, two do.
    EXPECT_EQ(List(1, 2, true).size(), 3u);
    std::map<int, QString> shown = List(1, 2, false);
    ASSERT_EQ(shown.size(), 2u);
    // Ana has no course of her own and her class has only a group, so the coalesce gives -1, which
    // matches no course, and the left join leaves the name null.
    EXPECT_EQ(shown[1], QString());

    // The shown (non-vacant) competitors get course C; the hidden vacant keeps none.
    SetCompetitorsCourse(*CompetitionDatabase, 1, 3, { 1, 2 });
    shown = List(1, 2, true);
    EXPECT_EQ(shown[1], QStringLiteral("C"));
    EXPECT_EQ(shown[2], QStringLiteral("C"));
    EXPECT_EQ(shown[3], QString());

    // Unlinking clears Bea's CourseID1 to null, so she again resolves to no course while Ana keeps
    // C.
    UnlinkCompetitorsCourse(*CompetitionDatabase, 1, { 2 });
    shown = List(1, 2, true);
    EXPECT_EQ(shown[1], QStringLiteral("C"));
    EXPECT_EQ(shown[2], QString());
    EXPECT_TRUE(fDb.Scalar(QStringLiteral("select CourseID1 from qrvCompetitor where ID=2")).isEmpty());
    // Hans, in H21, still shows the class's own course A, untouched by the changes to D21.
    EXPECT_EQ(List(1, 1, true)[4], QStringLiteral("A"));
}

} // namespace
