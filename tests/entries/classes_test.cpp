// Classes, their links to courses and course groups, and deletes, on a real competition database.
#include "core/db/FirebirdDBHelper.h"
#include "entries/ClassLinks.h"
#include "entries/Classes.h"
#include "entries/EditRecord.h"
#include "support/TempCompetitionDatabase.h"

#include <gtest/gtest.h>

namespace {

// Two stages. Stage 1: courses "H21, D21; H35" (1), D21 (2) and Short (5) in no group; Loop A (3)
// and H21 (4) in the group Loops (1). Stage 2: H21 (6). Classes H21 (1), D21 (2), h35 (3), H 21 (4)
// and W10 (5, runs Short); Ana runs H21 with her own courses 5 and 6, Bor runs D21.
class Classes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* sql :
            {
                "insert into qrvCompetition (ID, CompetitionName, NumberOfStages, Set_CoursesType, "
                "DBVersion) "
                "values (1, 'Cup', 2, 0, 406)",
                "insert into qrvCourseGroup (ID, GroupName, Stage) values (1, 'Loops', 1)",
                "insert into qrvCourse (ID, CourseName, Stage) values (1, 'H21, D21; H35', 1)",
                "insert into qrvCourse (ID, CourseName, Stage) values (2, 'D21', 1)",
                "insert into qrvCourse (ID, CourseName, Stage, GroupID) values (3, 'Loop A', 1, 1)",
                "insert into qrvCourse (ID, CourseName, Stage, GroupID) values (4, 'H21', 1, 1)",
                "insert into qrvCourse (ID, CourseName, Stage) values (5, 'Short', 1)",
                "insert into qrvCourse (ID, CourseName, Stage) values (6, 'H21', 2)",
                "insert into qrvCategory (ID, CategoryName) values (1, 'H21')",
                "insert into qrvCategory (ID, CategoryName) values (2, 'D21')",
                "insert into qrvCategory (ID, CategoryName) values (3, 'h35')",
                "insert into qrvCategory (ID, CategoryName) values (4, 'H 21')",
                "insert into qrvCategory (ID, CategoryName, CourseID1) values (5, 'W10', 5)",
                "insert into qrvCompetitor (ID, FirstName, LastName, CategoryID, CourseID1, CourseID2) "
                "values (1, 'Ana', 'Novak', 1, 5, 6)",
                "insert into qrvCompetitor (ID, FirstName, LastName, CategoryID) values (2, 'Bor', 'Kos', 2)",
                "set generator QRVCATEGORY_ID_GEN to 100",
                "set generator QRVCOURSE_ID_GEN to 100",
            })
            fDb.Exec(QString::fromUtf8(sql));
    }

    // "CourseID<stage>/GroupID<stage>" of a class, "-" for Null.
    QString Link(int aClassID, int aStage) const
    {
        const auto value = [&](const char* aColumn) {
            const Variant v = fDb.Scalar(QStringLiteral("select %1%2 from qrvCategory where ID=%3")
                                             .arg(aColumn)
                                             .arg(aStage)
                                             .arg(aClassID));
            return v.isEmpty() ? QStringLiteral("-") : v.toString();
        };
        return value("CourseID") + "/" + value("GroupID");
    }
    Variant Scalar(const QString& aSql) const { return fDb.Scalar(aSql); }

    TempCompetitionDatabase fDb;
    TFirebirdManager fManager { fDb.FileName() };
};

using TKind = TCourseRowChoice::TKind;

} // namespace

TEST(CoursesTypeRules, WhatTheClassesWindowOffers)
{
    const TCoursesTypeRules normal = CoursesTypeRules(0);
    EXPECT_TRUE(normal.LinkCommands && normal.CourseColumn);
    EXPECT_FALSE(normal.GroupCommand || normal.GroupColumn || normal.GroupCourses);
    const TCoursesTypeRules colourCoded = CoursesTypeRules(1);
    EXPECT_FALSE(colourCoded.LinkCommands || colourCoded.CourseColumn || colourCoded.GroupCommand
        || colourCoded.GroupColumn || colourCoded.GroupCourses);
    const TCoursesTypeRules loops = CoursesTypeRules(2);
    EXPECT_TRUE(loops.LinkCommands && loops.CourseColumn && loops.GroupCommand && loops.GroupColumn
        && loops.GroupCourses);
}

TEST(LinkingWizardMatch, ClassNamesArePartsOfCourseNames)
{
    EXPECT_EQ(CourseNameParts("H21, D21; H35"), QStringList({ "H21", "D21", "H35" }));
    // Semicolons become commas before the split, so a quoted part keeps one as a comma.
    EXPECT_EQ(CourseNameParts("\"H21;E\", D21"), QStringList({ "H21,E", "D21" }));
    EXPECT_EQ(CourseNameParts("Open Long"), QStringList({ "Open Long" }));
    EXPECT_TRUE(SameClassName("h35", "H35"));
    EXPECT_FALSE(SameClassName("H 21", "H21"));
    // Only the letters A to Z are compared without case.
    EXPECT_FALSE(SameClassName(QString::fromUtf8("ž21"), QString::fromUtf8("Ž21")));

    const std::vector<TNamedID> classes = { { "H21", 1 }, { "D21", 2 }, { "h35", 3 }, { "H 21", 4 } };
    const std::vector<TNamedID> courses = { { "H21, D21; H35", 10 }, { "D21", 11 } };
    EXPECT_EQ(MatchClassesToCourses(classes, courses),
        (std::vector<std::pair<int, int>> { { 1, 10 }, { 2, 11 }, { 3, 10 } }));
}

TEST_F(Classes, TheWizardLinksByNameAndNeverUsesGroupedCourses)
{
    fDb.Exec("update qrvCategory set GroupID1=1 where ID=1");
    ASSERT_TRUE(LinkClassesAndCoursesByWizard(fManager, 1));
    EXPECT_EQ(Link(1, 1), "1/-"); // not the grouped course H21 (4), and out of its group
    EXPECT_EQ(Link(2, 1), "2/-"); // the last of its two courses
    EXPECT_EQ(Link(3, 1), "1/-");
    EXPECT_EQ(Link(4, 1), "-/-");
    EXPECT_EQ(Link(5, 1), "5/-"); // matches nothing: keeps its course
    EXPECT_EQ(Link(1, 2), "-/-"); // other stages are left alone

    ASSERT_TRUE(LinkClassesAndCoursesByWizard(fManager, 2));
    EXPECT_EQ(Link(1, 2), "6/-");
}

TEST_F(Classes, AFailingWizardStoresNothing)
{
    // The second class's update fails after the first one's was written.
    fDb.Exec("create exception E_REFUSED 'refused'");
    fDb.Exec("create trigger TEST_REFUSE for qrvCategory before update as begin if (new.ID = 2) then "
             "exception E_REFUSED; end");
    const TEditOutcome outcome = LinkClassesAndCoursesByWizard(fManager, 1);
    EXPECT_FALSE(outcome);
    EXPECT_EQ(outcome.Message, "Error occured while linking classes and courses.");
    EXPECT_EQ(Link(1, 1), "-/-");
}

TEST_F(Classes, LinksWriteTheCourseOrTheGroupNeverBoth)
{
    const std::optional<int> d21 = 2;
    // A course in a group is reached only through its group.
    const TEditOutcome grouped = LinkClassAndCourse(fManager, 1, d21, { TKind::Course, 3 });
    EXPECT_EQ(grouped.Message,
        "You can not link class to a course which is in the group. In this case you can only link class to "
        "course's group.");
    EXPECT_EQ(Link(2, 1), "-/-");

    ASSERT_TRUE(LinkClassAndCourse(fManager, 1, d21, { TKind::Course, 2 }));
    EXPECT_EQ(Link(2, 1), "2/-");
    ASSERT_TRUE(LinkClassAndCourse(fManager, 1, d21, { TKind::Group, 1 }));
    EXPECT_EQ(Link(2, 1), "-/1");
    ASSERT_TRUE(LinkClassAndCourse(fManager, 1, d21, { TKind::Course, 2 }));
    EXPECT_EQ(Link(2, 1), "2/-");

    // The "Not in group" row does nothing, without a word.
    const TEditOutcome notInGroup = LinkClassAndCourse(fManager, 1, d21, { TKind::NotInGroup, 0 });
    EXPECT_FALSE(notInGroup);
    EXPECT_TRUE(notInGroup.Message.isEmpty());
    EXPECT_EQ(Link(2, 1), "2/-");

    EXPECT_EQ(LinkClassAndCourse(fManager, 1, std::nullopt, { TKind::Course, 2 }).Message,
        "In order to link class and course you must seelct one class and one course (or course group).");
    EXPECT_EQ(LinkClassAndCourse(fManager, 1, d21, {}).Message,
        "In order to link class and course you must seelct one class and one course (or course group).");

    ASSERT_TRUE(UnlinkClass(fManager, 1, d21));
    EXPECT_EQ(Link(2, 1), "-/-");
    EXPECT_EQ(UnlinkClass(fManager, 1, std::nullopt).Message, "Please select class first.");
    EXPECT_THROW(StageColumn("CourseID", 11), std::invalid_argument);
}

TEST_F(Classes, SavingAClassClearsTheCourseChoicesItsCoursesTypeForbids)
{
    struct Case
    {
        int CoursesType;
        // Ana's own courses of stages 1 and 2, and the class's group of stage 1 afterwards.
        const char* AnasCourses;
        const char* Group1;
    };
    for (const Case c : { Case { 0, "-,-", "-" }, Case { 1, "5,6", "1" }, Case { 2, "5,-", "1" } }) {
        fDb.Exec("update qrvCompetitor set CourseID1=5, CourseID2=6 where ID=1");
        fDb.Exec("update qrvCategory set GroupID1=1, CourseID2=6 where ID=1");
        TEditRecord category(fManager, "qrvCategory", TEditRecord::OpenTypeEdit, 1);
        ASSERT_TRUE(SaveClass(category, c.CoursesType));
        const auto own = [&](int aStage) {
            const Variant v
                = Scalar(QStringLiteral("select CourseID%1 from qrvCompetitor where ID=1").arg(aStage));
            return v.isEmpty() ? QStringLiteral("-") : v.toString();
        };
        EXPECT_EQ(own(1) + "," + own(2), c.AnasCourses) << c.CoursesType;
        const Variant group = Scalar("select GroupID1 from qrvCategory where ID=1");
        EXPECT_EQ(group.isEmpty() ? QStringLiteral("-") : group.toString(), c.Group1) << c.CoursesType;
        // The class's own course links stay.
        EXPECT_EQ(Scalar("select CourseID2 from qrvCategory where ID=1"), Variant(6)) << c.CoursesType;
    }

    // A new class, and one without a name.
    TEditRecord added(fManager, "qrvCategory", TEditRecord::OpenTypeNew);
    EXPECT_EQ(SaveClass(added, 0).Message, "Please input class name.");
    added.SetText("CategoryName", "M45");
    ASSERT_TRUE(SaveClass(added, 0));
    EXPECT_EQ(
        Scalar(QStringLiteral("select CategoryName from qrvCategory where ID=%1").arg(added.RecordID())),
        Variant("M45"));
}

TEST_F(Classes, DeletingAClassMovesItsCompetitorsInTheSameTransaction)
{
    EXPECT_TRUE(ClassHasCompetitors(fManager, 1));
    EXPECT_FALSE(ClassHasCompetitors(fManager, 3));
    const std::vector<TClassChoice> choices = ClassesForMovingCompetitors(fManager, 1);
    ASSERT_EQ(choices.size(), 4u);
    EXPECT_EQ(choices.front().ID, 2);
    EXPECT_EQ(choices.front().Name, "D21");

    // Without a class to move them to, the competitors keep the class.
    EXPECT_EQ(DeleteClass(fManager, 1, std::nullopt).Message,
        "Can not delete this class, since you have runners in this class.");
    // The chosen class was deleted meanwhile: all stays as it was.
    fDb.Exec("delete from qrvCategory where ID=4");
    EXPECT_FALSE(DeleteClass(fManager, 1, 4));
    EXPECT_EQ(Scalar("select CategoryID from qrvCompetitor where ID=1"), Variant(1));
    EXPECT_EQ(Scalar("select count(*) from qrvCategory where ID=1"), Variant(1));

    ASSERT_TRUE(DeleteClass(fManager, 1, 3));
    EXPECT_EQ(Scalar("select CategoryID from qrvCompetitor where ID=1"), Variant(3));
    EXPECT_EQ(Scalar("select count(*) from qrvCategory where ID=1"), Variant(0));
    ASSERT_TRUE(DeleteClass(fManager, 5, std::nullopt));
}

TEST_F(Classes, ACourseInUseIsNotDeleted)
{
    const QString inUse = "Can not delete this course, since you have classes/runners linked to this course.";
    EXPECT_EQ(DeleteCourse(fManager, 5).Message, inUse); // W10's course and Ana's own
    fDb.Exec("update qrvCategory set CourseID1=null where ID=5");
    EXPECT_EQ(DeleteCourse(fManager, 5).Message, inUse); // still Ana's own
    fDb.Exec("update qrvCompetitor set CourseID1=null where ID=1");
    EXPECT_TRUE(DeleteCourse(fManager, 5));
    EXPECT_EQ(Scalar("select count(*) from qrvCourse where ID=5"), Variant(0));
    EXPECT_TRUE(StageHasCourseGroups(fManager, 1));
    EXPECT_FALSE(StageHasCourseGroups(fManager, 2));
}
