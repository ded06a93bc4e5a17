// Course groups of a stage on a real competition database.
#include "core/db/FirebirdDBHelper.h"
#include "entries/CourseGroups.h"
#include "entries/EditOutcome.h"
#include "support/CourseGroupsCompetition.h"
#include "support/MessageCapture.h"
#include "support/TempCompetitionDatabase.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

// The exact error text PutCoursesIntoGroup reports when it refuses a move. The tests compare the
// captured errors against it word for word.
const QString CantMove = QStringLiteral("Can not move course(s) to the group because one of the courses is "
                                        "already linked to a competitor or to a class.");

// Each test gets a fresh temporary competition database, which SetUp fills with the course-groups
// data. fManager connects to that database's file and fMessages collects the errors the code under
// test reports. Members are built in declaration order, so fDb exists before fManager asks for its
// file name.
class CourseGroups : public ::testing::Test
{
protected:
    void SetUp() override { FillCourseGroupsCompetition(fDb); }

    // Returns the course's GroupID as a Variant. An ungrouped course gives a null value, which is
    // why the tests compare against Variant::Null() or call isNull().
    Variant GroupOf(int aCourseID) const
    {
        return fDb.Scalar(QStringLiteral("select GroupID from qrvCourse where ID=%1").arg(aCourseID));
    }
    // Runs a single-value query and converts the result to int, for example a count(*).
    int Count(const QString& aSql) const { return fDb.Scalar(aSql).toInt(); }

    TempCompetitionDatabase fDb;
    TFirebirdManager fManager { fDb.FileName() };
    TMessageCapture fMessages;
};

// Keeps the vector's order, so comparing the resulting list checks the order of the courses as
// well as their names.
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
    // In stage 1, courses A to D are in no group, and groups 1 and 2 hold E and F. The first group
    // in Groups is the one named Loop.
    const TStageCourseGroups stage = LoadStageCourseGroups(fManager, 1);
    EXPECT_EQ(Names(stage.UngroupedCourses()), QStringList({ "A", "B", "C", "D" }));
    ASSERT_EQ(stage.Groups.size(), 2u);
    EXPECT_EQ(stage.Groups[0]->GroupName, "Loop");
    EXPECT_EQ(Names(stage.CoursesOfGroup(1)), QStringList({ "E" }));
    EXPECT_EQ(Names(stage.CoursesOfGroup(2)), QStringList({ "F" }));
    // Loading stage 2 shows none of stage 1's courses. Every course of stage 2 is in group 3.
    const TStageCourseGroups later = LoadStageCourseGroups(fManager, 2);
    EXPECT_TRUE(later.UngroupedCourses().empty());
    EXPECT_EQ(Names(later.CoursesOfGroup(3)), QStringList({ "G" }));
}

TEST_F(CourseGroups, CoursesUsedDirectlyInTheStageCannotMoveIntoAGroup)
{
    // Courses lists the course IDs moved in one call. Moves is the expected result of the whole
    // call.
    struct TCase
    {
        const char* Name;
        std::vector<int> Courses;
        bool Moves;
    };
    // In the first case, course 4 on its own could move but course 1 cannot. Because both must
    // stay ungrouped, the move is all or nothing.
    const TCase cases[] = {
        { "a class runs A in this stage", { 4, 1 }, false },
        { "a competitor chose C", { 3 }, false },
        { "B is a class's course in another stage only", { 2, 4 }, true },
    };
    for (const TCase& test : cases) {
        // The captured errors are cleared so that each case sees only its own message.
        fMessages.Errors.clear();
        // The cases share one database because SetUp runs once per test. A refused case leaves
        // nothing behind, and only the last case actually puts courses 2 and 4 into group 1.
        EXPECT_EQ(PutCoursesIntoGroup(fManager, 1, test.Courses, 1), test.Moves) << test.Name;
        for (const int course : test.Courses)
            EXPECT_EQ(GroupOf(course), test.Moves ? Variant(1) : Variant::Null())
                << test.Name << " " << course;
        EXPECT_EQ(fMessages.Errors, test.Moves ? QStringList() : QStringList({ CantMove })) << test.Name;
    }
}

TEST_F(CourseGroups, TakingOutKeepsTheGroupAndDeletingKeepsTheCourses)
{
    ASSERT_TRUE(PutCoursesIntoGroup(fManager, 1, { 4 }, 1));
    // Course 5 was in group 1 by itself. Taking it out leaves course 4, moved in just before,
    // still in the group.
    ASSERT_TRUE(TakeCourseOutOfGroup(fManager, 5));
    EXPECT_TRUE(GroupOf(5).isNull());
    EXPECT_EQ(GroupOf(4), Variant(1));

    // This call takes the group ID and empties the whole group, but the group row itself stays.
    ASSERT_TRUE(TakeCoursesOutOfGroup(fManager, 1));
    EXPECT_TRUE(GroupOf(4).isNull());
    EXPECT_EQ(Count("select count(*) from qrvCourseGroup where ID=1"), 1);

    // Deleting a group that still holds course 4 removes the group row. The course survives, now
    // ungrouped.
    ASSERT_TRUE(PutCoursesIntoGroup(fManager, 1, { 4 }, 1));
    EXPECT_TRUE(DeleteCourseGroup(fManager, 1));
    EXPECT_EQ(Count("select count(*) from qrvCourseGroup where ID=1"), 0);
    EXPECT_TRUE(GroupOf(4).isNull());
    EXPECT_EQ(Count("select count(*) from qrvCourse where ID=4"), 1);
    EXPECT_TRUE(fMessages.Errors.isEmpty());
}

TEST_F(CourseGroups, GroupThatAClassRunsCannotBeDeleted)
{
    // A class is linked to group 2, so the deletion is refused with this message.
    EXPECT_FALSE(DeleteCourseGroup(fManager, 2));
    EXPECT_EQ(fMessages.Errors,
        QStringList({ "You can not delete this course group because there are classes linked to it." }));
    // Nothing of the deletion is stored: the course is still in the group.
    EXPECT_EQ(GroupOf(6), Variant(2));
    EXPECT_EQ(Count("select count(*) from qrvCourseGroup where ID=2"), 1);
}

TEST_F(CourseGroups, GroupDialogSavesNewAndRenamedGroups)
{
    // With no ID, a new group is inserted and its new ID is returned. The stage passed in, 2, is
    // stored with it.
    const int id = SaveCourseGroup(fManager, std::nullopt, QStringLiteral("Butterfly"), 2);
    EXPECT_GT(id, 100);
    EXPECT_EQ(Count(QStringLiteral("select Stage from qrvCourseGroup where ID=%1").arg(id)), 2);
    EXPECT_EQ(LoadCourseGroupName(fManager, id), QStringLiteral("Butterfly"));

    EXPECT_EQ(SaveCourseGroup(fManager, 1, QStringLiteral("Loop 'A'"), 2), 1);
    EXPECT_EQ(LoadCourseGroupName(fManager, 1), QStringLiteral("Loop 'A'"));
    EXPECT_EQ(Count("select Stage from qrvCourseGroup where ID=1"), 1);
    // An ID with no group row gives nullopt, not an empty name.
    EXPECT_EQ(LoadCourseGroupName(fManager, 999), std::nullopt);

    // A rename of a group another station deleted meanwhile says so and brings nothing back.
    fDb.Exec(QStringLiteral("delete from qrvCourseGroup where ID=%1").arg(id));
    // Renaming a row that no longer exists must throw EFirebirdError carrying
    // CantUpdateDataText(). ADD_FAILURE catches the case where nothing is thrown, and any other
    // exception type escapes and fails the test.
    try {
        SaveCourseGroup(fManager, id, QStringLiteral("Butterfly 2"), 2);
        ADD_FAILURE() << "the rename of a deleted group succeeded";
    } catch (const EFirebirdError& e) {
        EXPECT_EQ(e.Message(), CantUpdateDataText());
    }
    // The failed rename must not insert the group again.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from qrvCourseGroup where ID=%1").arg(id)), 0);
}
