// Start-organisation data access on a real competition database: runner counts, the save routines,
// the first controls made from the courses, and the clearing of settings two levels hold at once.

#include "StartOrgTestData.h"
#include "core/db/FirebirdDBHelper.h"
#include "startorg/StartOrganizationData.h"
#include "support/MessageCapture.h"

namespace {

class StartOrganizationData : public TStartOrgCompetition
{
protected:
    void SetUp() override { MakeCompetition(2); }

    // Linear search by ID over a list of owning pointers, returning the raw pointer or null. The
    // static_cast gives the null return the same pointer type as item.get(), which auto* needs to
    // deduce one type; decltype does not evaluate front(), so an empty list is fine.
    template <class List> static auto* ByID(const List& aList, int aID)
    {
        for (const auto& item : aList)
            if (item->ID == aID)
                return item.get();
        return static_cast<decltype(aList.front().get())>(nullptr);
    }
};

} // namespace

TEST_F(StartOrganizationData, RunnerCountsPerStage)
{
    AddClass(1, QStringLiteral("M21"));
    AddClass(2, QStringLiteral("W21"));
    AddCompetitor(1, 1);
    // Competitor 2 does not run stage 2, so class 1 counts 2 there but 3 in stage 1; class 2, with
    // no competitors, still appears with 0.
    AddCompetitor(2, 1, QStringLiteral("null"), QStringLiteral("IsRunning2=0"));
    AddCompetitor(3, 1);
    const TCategoriesForStartTimes categories = LoadCategoriesWithRunnerCount(2);
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(ByID(categories, 1)->NumRunners, 2);
    EXPECT_EQ(ByID(categories, 2)->NumRunners, 0);
    EXPECT_EQ(ByID(LoadCategoriesWithRunnerCount(1), 1)->NumRunners, 3);
    // Stage 11 throws invalid_argument, matching the 1 to 10 range StageColumn enforces.
    EXPECT_THROW(LoadCategoriesWithRunnerCount(11), std::invalid_argument);
}

TEST_F(StartOrganizationData, SavingANewFirstControlInsertsThenUpdatesItsRow)
{
    qrvFirstControl control;
    control.Code = QStringLiteral("31");
    control.StartBox = 2;
    control.FirstStart = 60000;
    control.StartInterval = 6000;
    auto query = NewCompetitionQuery(false);
    // The control is not loaded, so the first save inserts a row and gives the object its ID and
    // IsLoaded; the caller commits the transaction.
    SaveFirstControlStartSettings(control, *query, 1);
    query->Transaction()->Commit();
    ASSERT_TRUE(control.IsLoaded);
    ASSERT_GT(control.ID, 0);
    control.StartInterval = 12000;
    // Now loaded, the second save updates the same row: the count stays 1 and the interval becomes
    // 12000.
    SaveFirstControlStartSettings(control, *query, 1);
    query->Transaction()->Commit();
    EXPECT_EQ(Value("select count(*) from qrvFirstControl").toInt(), 1);
    EXPECT_EQ(Value(QStringLiteral("select StartInterval from qrvFirstControl where ID=%1").arg(control.ID)),
        Variant(12000));
    // The row takes stage 1 from the call and the code as given.
    EXPECT_EQ(Value("select Stage || ':' || Code from qrvFirstControl"), Variant("1:31"));
}

TEST_F(StartOrganizationData, AFirstControlInsertedMeanwhileAtAnotherStationIsTheRowUpdated)
{
    qrvFirstControl control;
    control.Code = QStringLiteral("31");
    control.StartBox = 2;
    control.FirstStart = 60000;
    control.StartInterval = 6000;
    // Row 7 for code 31 in stage 1 already exists, as if saved from another station; the save
    // finds it by code and stage and updates it instead of adding a second row, and the object
    // adopts ID 7.
    db.Exec("insert into qrvFirstControl (ID, Code, Stage, StartBox) values (7, '31', 1, 3)");
    auto query = NewCompetitionQuery(false);
    SaveFirstControlStartSettings(control, *query, 1);
    query->Transaction()->Commit();
    EXPECT_EQ(Value("select count(*) from qrvFirstControl").toInt(), 1);
    EXPECT_EQ(Value("select StartBox || ':' || FirstStart || ':' || StartInterval from qrvFirstControl where "
                    "ID=7"),
        Variant("2:60000:6000"));
    EXPECT_EQ(control.ID, 7);
    EXPECT_TRUE(control.IsLoaded);
}

TEST_F(StartOrganizationData, FirstControlsComeFromTheCoursesOnePerCodeAndStage)
{
    // Courses 1 and 2 (stage 1) start at 31 once trimmed and give one control; course 3 gives 31
    // for stage 2; course 4 matches stored row 7; course 5 gives none.
    AddCourse(1, 1, QStringLiteral("31"));
    AddCourse(2, 1, QStringLiteral(" 31 ")); // the same control, blanks around it
    AddCourse(3, 2, QStringLiteral("31"));
    AddCourse(4, 1, QStringLiteral("45"));
    AddCourse(5, 1, {}); // no controls: no first control
    db.Exec("insert into qrvFirstControl (ID, Code, Stage, StartBox) values (7, '45', 1, 3)");
    db.Exec("insert into qrvFirstControl (ID, Code, Stage, StartBox) values (8, '99', 1, 1)"); // unused now
    const TCoursesForStartTimes courses = LoadCategoriesAndCourses(1).Courses;
    auto query = NewCompetitionQuery(true);
    const TFirstControlsForStartTimes controls = LoadFirstControlsForStartTimes(courses, query.get());
    ASSERT_EQ(controls.size(), 3u);
    EXPECT_EQ(controls[0]->Code, "31");
    EXPECT_EQ(controls[0]->Stage, 1);
    // Made from the courses with no stored row behind it, so not loaded.
    EXPECT_FALSE(controls[0]->IsLoaded);
    EXPECT_EQ(controls[1]->Code, "31");
    EXPECT_EQ(controls[1]->Stage, 2);
    EXPECT_EQ(controls[2]->ID, 7); // the stored row, with its settings
    EXPECT_EQ(controls[2]->StartBox, Variant(3));
    // Row 8, whose code no course begins with, was deleted by loading the controls.
    EXPECT_EQ(Value("select count(*) from qrvFirstControl where ID=8").toInt(), 0);
    EXPECT_EQ(FindFirstControl(controls, QStringLiteral("31"), 2), controls[1].get());
    // Lookup is by code and stage; the same code in stage 3 gives nullptr.
    EXPECT_EQ(FindFirstControl(controls, QStringLiteral("31"), 3), nullptr);
}

// Each pair below holds settings at two levels for the same stage; the clear must pick which level
// keeps them and write both the database and the objects.
TEST_F(StartOrganizationData, ClearingResolvesTheLevelsInEveryStage)
{
    db.Exec("insert into qrvCourseGroup (ID, GroupName, Stage) values (1, 'Loops', 2)");
    AddCourse(1, 1, QStringLiteral("31"), QStringLiteral("StartBox1=2;FirstStart1=0;StartInterval1=6000"));
    // Course 2 is in group 1, which class 2 uses in stage 2.
    AddCourse(2, 2, QStringLiteral("32"), QStringLiteral("GroupID=1;StartBox2=1"));
    // The course's first control is stored with blanks around it; the class still finds it.
    AddCourse(3, 2, QStringLiteral(" 33"));
    AddCourse(4, 1, QStringLiteral("34"), QStringLiteral("StartBox1=4"));
    AddCourse(5, 1, QStringLiteral("35"));
    AddClass(1, QStringLiteral("M21"),
        QStringLiteral("CourseID1=1;StartBox1=1;FirstStart1=0;StartInterval1=6000"));
    AddClass(2, QStringLiteral("W21"), QStringLiteral("GroupID2=1;StartBox2=3"));
    AddClass(3, QStringLiteral("M35"), QStringLiteral("CourseID2=3;StartBox2=5"));
    AddClass(4, QStringLiteral("M40"), QStringLiteral("CourseID1=5;StartBox1=6")); // nothing else: kept
    // Row 1 matches course 3's trimmed first control in stage 2, row 2 matches course 4 in stage
    // 1; both hold a start box.
    db.Exec("insert into qrvFirstControl (ID, Code, Stage, StartBox) values (1, '33', 2, 7)");
    db.Exec("insert into qrvFirstControl (ID, Code, Stage, StartBox) values (2, '34', 1, 8)");

    TCategoriesAndCourses data = LoadCategoriesAndCourses(1);
    auto query = NewCompetitionQuery(true);
    TFirstControlsForStartTimes controls = LoadFirstControlsForStartTimes(data.Courses, query.get());
    TMessageCapture messages;
    ASSERT_TRUE(ClearConflictingStartSettings(data.Categories, data.Courses, controls, *CompetitionData));
    EXPECT_TRUE(messages.Errors.isEmpty());

    const auto box = [&](const QString& aSql) { return Value(aSql); };
    // A class and its own course organised together: both lose their settings.
    EXPECT_TRUE(box("select StartBox1 from qrvCategory where ID=1").isNull());
    EXPECT_TRUE(box("select FirstStart1 from qrvCategory where ID=1").isNull());
    EXPECT_TRUE(box("select StartBox1 from qrvCourse where ID=1").isNull());
    // The in-memory class is cleared as well as its row.
    EXPECT_TRUE(ByID(data.Categories, 1)->GetStartBox(1).isNull());
    // A class organised directly clears the courses of its group, and keeps its own setting.
    EXPECT_TRUE(box("select StartBox2 from qrvCourse where ID=2").isNull());
    EXPECT_EQ(box("select StartBox2 from qrvCategory where ID=2"), Variant(3));
    // A class and its course's first control.
    EXPECT_TRUE(box("select StartBox2 from qrvCategory where ID=3").isNull());
    EXPECT_TRUE(box("select StartBox from qrvFirstControl where ID=1").isNull());
    // A course and its first control.
    EXPECT_TRUE(box("select StartBox1 from qrvCourse where ID=4").isNull());
    EXPECT_TRUE(box("select StartBox from qrvFirstControl where ID=2").isNull());
    EXPECT_EQ(box("select StartBox1 from qrvCategory where ID=4"), Variant(6));

    // In a colour-coded event only courses and first controls keep settings.
    SetCompetition(QStringLiteral("Set_CoursesType=1"));
    TCategoriesAndCourses again = LoadCategoriesAndCourses(1);
    TFirstControlsForStartTimes none;
    ASSERT_TRUE(ClearConflictingStartSettings(again.Categories, again.Courses, none, *CompetitionData));
    EXPECT_EQ(Value("select count(*) from qrvCategory where StartBox1 is not null or StartBox2 is not null")
                  .toInt(),
        0);
}

// Clearing once failed silently: memory was cleared but not the database.
TEST_F(StartOrganizationData, AFailingClearChangesNothingAndSaysWhy)
{
    AddCourse(1, 1, QStringLiteral("31"), QStringLiteral("StartBox1=2"));
    AddCourse(2, 1, QStringLiteral("32"), QStringLiteral("StartBox1=4"));
    AddClass(1, QStringLiteral("M21"), QStringLiteral("CourseID1=1;StartBox1=1;FirstStart1=0"));
    AddClass(2, QStringLiteral("W21"), QStringLiteral("CourseID1=2;StartBox1=3;FirstStart1=60000"));
    // Only course 2's row fails to update; the earlier clears of class 1 and course 1 are what the
    // checks below must find undone.
    FailUpdates(QStringLiteral("qrvCourse"), QStringLiteral("new.ID = 2"));

    TCategoriesAndCourses data = LoadCategoriesAndCourses(1);
    TFirstControlsForStartTimes controls;
    TMessageCapture messages;
    // A false return with exactly one error that carries the database's message.
    EXPECT_FALSE(ClearConflictingStartSettings(data.Categories, data.Courses, controls, *CompetitionData));
    ASSERT_EQ(messages.Errors.size(), 1);
    EXPECT_TRUE(messages.Errors[0].contains("E_INJECTED")) << messages.Errors[0].toStdString();
    // Class 1 and course 1 were cleared before the failure: rolled back, and put back in memory.
    EXPECT_EQ(Value("select StartBox1 from qrvCategory where ID=1"), Variant(1));
    EXPECT_EQ(Value("select StartBox1 from qrvCourse where ID=1"), Variant(2));
    EXPECT_EQ(ByID(data.Categories, 1)->GetStartBox(1), Variant(1));
    EXPECT_EQ(ByID(data.Categories, 1)->GetFirstStart(1), Variant(0));
    EXPECT_EQ(ByID(data.Courses, 1)->GetStartBox(1), Variant(2));
    // Class 2, whose clear failed, keeps its value in memory.
    EXPECT_EQ(ByID(data.Categories, 2)->GetFirstStart(1), Variant(60000));
}

TEST(StageColumn, OnlyStagesOneToTenReachTheText)
{
    // The stage number is appended to the column name; 0 and 11 fall outside 1 to 10 and throw.
    EXPECT_EQ(StageColumn(QStringLiteral("StartTime"), 10), "StartTime10");
    EXPECT_THROW(StageColumn(QStringLiteral("StartTime"), 0), std::invalid_argument);
    EXPECT_THROW(StageColumn(QStringLiteral("StartTime"), 11), std::invalid_argument);
}
