// Course groups of a stage on a real competition database.
#include "core/db/FirebirdDBHelper.h"
#include "entries/CourseGroups.h"
#include "support/TestPrinters.h"
#include "support/MessageCapture.h"
#include "support/TempCompetitionDatabase.h"

#include <gtest/gtest.h>

namespace {

const QString CantMove = QStringLiteral(
    "Can not move course(s) to the group because one of the courses is already linked to a competitor or to a class.");

// Stage 1: A (1), B (2), C (3), D (4) ungrouped; E (5) in Loop (1); F (6) in Linked (2), which the
// class W21 runs. H21 runs A in stage 1; M35 runs B in stage 2 only; a competitor chose C himself.
class CourseGroups : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* sql : {
                 "set generator QRVCOURSEGROUP_ID_GEN to 100",
                 "insert into qrvCompetition (ID, CompetitionName, NumberOfStages, Set_CoursesType, DBVersion) "
                 "values (1, 'Loops', 2, 2, 406)",
                 "insert into qrvCourseGroup (ID, GroupName, Stage) values (1, 'Loop', 1)",
                 "insert into qrvCourseGroup (ID, GroupName, Stage) values (2, 'Linked', 1)",
                 "insert into qrvCourseGroup (ID, GroupName, Stage) values (3, 'Later', 2)",
                 "insert into qrvCourse (ID, CourseName, Stage) values (1, 'A', 1)",
                 "insert into qrvCourse (ID, CourseName, Stage) values (2, 'B', 1)",
                 "insert into qrvCourse (ID, CourseName, Stage) values (3, 'C', 1)",
                 "insert into qrvCourse (ID, CourseName, Stage) values (4, 'D', 1)",
                 "insert into qrvCourse (ID, CourseName, Stage, GroupID) values (5, 'E', 1, 1)",
                 "insert into qrvCourse (ID, CourseName, Stage, GroupID) values (6, 'F', 1, 2)",
                 "insert into qrvCourse (ID, CourseName, Stage) values (7, 'G', 2)",
                 "insert into qrvCategory (ID, CategoryName, CourseID1) values (1, 'H21', 1)",
                 "insert into qrvCategory (ID, CategoryName, CourseID2) values (2, 'M35', 2)",
                 "insert into qrvCategory (ID, CategoryName, GroupID1) values (3, 'W21', 2)",
                 "insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, CourseID1) "
                 "values (1, 'Ana', 'Novak', 1, 3)",
             })
            fDb.Exec(QString::fromUtf8(sql));
    }

    Variant GroupOf(int aCourseID) const
    {
        return fDb.Scalar(QStringLiteral("select GroupID from qrvCourse where ID=%1").arg(aCourseID));
    }
    int Count(const QString& aSql) const { return fDb.Scalar(aSql).toInt(); }

    TempCompetitionDatabase fDb;
    TFirebirdManager fManager { fDb.FileName() };
    TMessageCapture fMessages;
};

QStringList Names(const std::vector<const qrvCourse*>& aCourses)
{
    QStringList names;
    for (const qrvCourse* course : aCourses)
        names.append(course->CourseName);
    return names;
}

} // namespace

TEST_F(CourseGroups, StageLoadsItsCoursesAndGroups)
{
    const TStageCourseGroups stage = LoadStageCourseGroups(fManager, 1);
    EXPECT_EQ(Names(stage.UngroupedCourses()), QStringList({ "A", "B", "C", "D" }));
    ASSERT_EQ(stage.Groups.size(), 2u);
    EXPECT_EQ(stage.Groups[0]->GroupName, "Loop");
    EXPECT_EQ(Names(stage.CoursesOfGroup(1)), QStringList({ "E" }));
    EXPECT_EQ(Names(stage.CoursesOfGroup(2)), QStringList({ "F" }));
    EXPECT_EQ(Names(LoadStageCourseGroups(fManager, 2).UngroupedCourses()), QStringList({ "G" }));
}

TEST_F(CourseGroups, CoursesUsedDirectlyInTheStageCannotMoveIntoAGroup)
{
    struct TCase
    {
        const char* Name;
        std::vector<int> Courses;
        bool Moves;
    };
    const TCase cases[] = {
        { "a class runs A in this stage", { 4, 1 }, false },
        { "a competitor chose C", { 3 }, false },
        { "B is a class's course in another stage only", { 2, 4 }, true },
    };
    for (const TCase& test : cases) {
        fMessages.Errors.clear();
        EXPECT_EQ(PutCoursesIntoGroup(fManager, 1, test.Courses, 1), test.Moves) << test.Name;
        for (const int course : test.Courses)
            EXPECT_EQ(GroupOf(course), test.Moves ? Variant(1) : Variant::Null()) << test.Name << " " << course;
        EXPECT_EQ(fMessages.Errors, test.Moves ? QStringList() : QStringList({ CantMove })) << test.Name;
    }
}

TEST_F(CourseGroups, TakingOutKeepsTheGroupAndDeletingKeepsTheCourses)
{
    ASSERT_TRUE(PutCoursesIntoGroup(fManager, 1, { 4 }, 1));
    ASSERT_TRUE(TakeCourseOutOfGroup(fManager, 5));
    EXPECT_TRUE(GroupOf(5).isNull());
    EXPECT_EQ(GroupOf(4), Variant(1));

    ASSERT_TRUE(TakeCoursesOutOfGroup(fManager, 1));
    EXPECT_TRUE(GroupOf(4).isNull());
    EXPECT_EQ(Count("select count(*) from qrvCourseGroup where ID=1"), 1);

    ASSERT_TRUE(PutCoursesIntoGroup(fManager, 1, { 4 }, 1));
    EXPECT_TRUE(DeleteCourseGroup(fManager, 1));
    EXPECT_EQ(Count("select count(*) from qrvCourseGroup where ID=1"), 0);
    EXPECT_TRUE(GroupOf(4).isNull());
    EXPECT_EQ(Count("select count(*) from qrvCourse where ID=4"), 1);
    EXPECT_TRUE(fMessages.Errors.isEmpty());
}

TEST_F(CourseGroups, GroupThatAClassRunsCannotBeDeleted)
{
    EXPECT_FALSE(DeleteCourseGroup(fManager, 2));
    EXPECT_EQ(fMessages.Errors,
        QStringList({ "You can not delete this course group because there are classes linked to it." }));
    // Nothing of the deletion is stored: the course is still in the group.
    EXPECT_EQ(GroupOf(6), Variant(2));
    EXPECT_EQ(Count("select count(*) from qrvCourseGroup where ID=2"), 1);
}

TEST_F(CourseGroups, GroupDialogSavesNewAndRenamedGroups)
{
    const int id = SaveCourseGroup(fManager, std::nullopt, QStringLiteral("Butterfly"), 2);
    EXPECT_GT(id, 100);
    EXPECT_EQ(Count(QStringLiteral("select Stage from qrvCourseGroup where ID=%1").arg(id)), 2);
    EXPECT_EQ(LoadCourseGroupName(fManager, id), QStringLiteral("Butterfly"));

    EXPECT_EQ(SaveCourseGroup(fManager, 1, QStringLiteral("Loop 'A'"), 2), 1);
    EXPECT_EQ(LoadCourseGroupName(fManager, 1), QStringLiteral("Loop 'A'"));
    EXPECT_EQ(Count("select Stage from qrvCourseGroup where ID=1"), 1);
    EXPECT_EQ(LoadCourseGroupName(fManager, 999), std::nullopt);
}
