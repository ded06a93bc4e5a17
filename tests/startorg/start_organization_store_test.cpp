// The start organisation window's data on a real competition database: loading with runner counts,
// storing what the details dialog gives (and a failing store), and copying a stage's organisation.

#include "StartOrgTestData.h"
#include "core/db/FirebirdDBHelper.h"
#include "startorg/CopyStartTimesOrganization.h"
#include "startorg/StartOrganizationDetails.h"
#include "startorg/StartTimesOrganization.h"
#include "support/MessageCapture.h"

#include <stdexcept>

namespace {

class StartOrganizationStore : public TStartOrgCompetition
{
protected:
    // Two stages, both with their zero time at 10:00:00.
    void SetUp() override { MakeCompetition(2, { "FirstStart1=36000", "FirstStart2=36000" }); }

    void Load(int aStage = 1) { fData.ReloadData(aStage, *CompetitionData); }

    // Makes every insert into aTable fail.
    void FailInserts(const QString& aTable)
    {
        db.Exec(QStringLiteral("create exception E_INJECTED_INSERT 'injected insert failure'"));
        db.Exec(QStringLiteral("create trigger T_INJECTED_INSERT for %1 before insert as begin exception "
                               "E_INJECTED_INSERT; end")
                    .arg(aTable));
    }

    static TDetailsAnswers Answers(int aBox, const QString& aFirstStart, const QString& aInterval)
    {
        TDetailsAnswers answers;
        answers.Box = aBox;
        answers.FirstStart = aFirstStart;
        answers.Interval = aInterval;
        return answers;
    }

    QString Settings(const QString& aTable, int aID, int aStage = 1) const
    {
        return Value(
            QStringLiteral("select coalesce(StartBox%1, 'null') || '/' || coalesce(FirstStart%1, 'null') || "
                           "'/' || coalesce(StartInterval%1, 'null') from %2 where ID=%3")
                .arg(aStage)
                .arg(aTable)
                .arg(aID))
            .toString();
    }
    QString FirstControls(int aStage) const
    {
        return Value(
            QStringLiteral("select list(Code || ':' || coalesce(StartBox, 'null'), ',') from (select * "
                           "from qrvFirstControl where Stage=%1 order by Code)")
                .arg(aStage))
            .toString();
    }

    TStartTimesOrganization fData;
    TMessageCapture fMessages;
};

} // namespace

TEST_F(StartOrganizationStore, RunnersAreCountedPerCourseOfTheStageAndPerFirstControl)
{
    db.Exec("insert into qrvCourseGroup (ID, GroupName, Stage) values (1, 'Loops', 1)");
    AddCourse(1, 1, QStringLiteral("31"), QStringLiteral("StartBox1=2"));
    AddCourse(2, 1, QStringLiteral(" 31")); // the same first control, with a blank
    AddCourse(3, 2, QStringLiteral("31"));
    AddCourse(4, 1, QStringLiteral("45"), QStringLiteral("GroupID=1"));
    AddClass(1, QStringLiteral("M21"), QStringLiteral("CourseID1=1;StartBox1=1"));
    AddClass(2, QStringLiteral("W21"), QStringLiteral("CourseID1=2"));
    AddCompetitor(1, 1); // the class's course
    AddCompetitor(2, 1, QStringLiteral("null"), QStringLiteral("CourseID1=2")); // its own course first
    AddCompetitor(3, 1, QStringLiteral("null"), QStringLiteral("CourseID1=3")); // a course of stage 2: none
    AddCompetitor(4, 2, QStringLiteral("null"), QStringLiteral("IsRunning1=0"));
    AddCompetitor(5, 2);
    AddCompetitor(6, 1, QStringLiteral("null"), QStringLiteral("CourseID1=4"));
    Load();

    EXPECT_EQ(fData.FindCategory(1)->NumRunners, 4);
    EXPECT_EQ(fData.FindCategory(2)->NumRunners, 1);
    EXPECT_EQ(fData.FindCourse(1)->NumRunners, 1);
    EXPECT_EQ(fData.FindCourse(2)->NumRunners, 2);
    EXPECT_EQ(fData.FindCourse(3)->NumRunners, 0);
    EXPECT_EQ(fData.FindCourse(4)->NumRunners, 1);
    // The ungrouped courses of the stage that begin at the code, blanks or not.
    EXPECT_EQ(fData.FirstControlOf(QStringLiteral("31"))->NumRunners, 3);
    EXPECT_EQ(fData.FirstControlOf(QStringLiteral("45"))->NumRunners, 0);
    // The class and its own course were both organised: both lost their settings at the load.
    EXPECT_EQ(Settings("qrvCategory", 1), "null/null/null");
    EXPECT_EQ(Settings("qrvCourse", 1), "null/null/null");
    EXPECT_EQ(fData.GetLastUsedBox(), 0);
    EXPECT_THROW(fData.ReloadData(11, *CompetitionData), std::invalid_argument);
    // Stage 3 of a two-stage competition never reaches a statement.
    EXPECT_THROW(fData.ReloadData(3, *CompetitionData), std::invalid_argument);
}

TEST_F(StartOrganizationStore, ADropStoresTheItemsSettingsAtOnce)
{
    AddCourse(1, 1, QStringLiteral("31"));
    AddCourse(2, 1, QStringLiteral("45"));
    AddClass(1, QStringLiteral("M21"), QStringLiteral("CourseID1=1"));
    Load();
    TCategoryForStartTimes* m21 = fData.FindCategory(1);
    TCourseForStartTimes* course = fData.FindCourse(2);
    TFirstControlForStartTimes* control = fData.FirstControlOf(QStringLiteral("31"));
    ASSERT_FALSE(control->IsLoaded);

    // A class on lane 3 at 10:15:00 every minute.
    EXPECT_TRUE(ProcessDragDrop(fData, m21, Answers(3, "10:15:00", "01:00")));
    EXPECT_EQ(Settings("qrvCategory", 1), "3/90000/6000");
    // A course; an interval of 90 minutes.
    EXPECT_TRUE(ProcessDragDrop(fData, course, Answers(2, "10:20:00", "90")));
    EXPECT_EQ(Settings("qrvCourse", 2), "2/120000/540000");
    // A first control without a row gets one and keeps its ID; a second store updates that row.
    EXPECT_TRUE(ProcessDragDrop(fData, control, Answers(4, "10:00:00", "00:00")));
    ASSERT_TRUE(control->IsLoaded);
    const int id = control->ID;
    EXPECT_EQ(Value(QStringLiteral("select StartBox || '/' || FirstStart || '/' || StartInterval from "
                                   "qrvFirstControl where ID=%1 and Stage=1 and Code='31'")
                        .arg(id)),
        Variant("4/0/0"));
    EXPECT_TRUE(ProcessDragDrop(fData, control, Answers(5, "10:01:00", "1:75")));
    EXPECT_EQ(control->ID, id);
    EXPECT_EQ(FirstControls(1), "31:5");
    EXPECT_EQ(Value(QStringLiteral("select StartInterval from qrvFirstControl where ID=%1").arg(id)),
        Variant(13500));
    // Remove empties all three.
    TDetailsAnswers remove;
    remove.Remove = true;
    remove.FirstStart = QStringLiteral("never read");
    EXPECT_TRUE(ProcessDragDrop(fData, m21, remove));
    EXPECT_EQ(Settings("qrvCategory", 1), "null/null/null");
    EXPECT_TRUE(m21->GetStartBox(1).isNull());
    EXPECT_TRUE(fMessages.Errors.isEmpty());

    // A bad time never reaches the store.
    EXPECT_FALSE(ProcessDragDrop(fData, m21, Answers(1, "09:59:00", "01:00")));
    EXPECT_FALSE(ProcessDragDrop(fData, m21, Answers(1, "10:00:00", "1:2:3")));
    EXPECT_EQ(fMessages.Errors,
        QStringList({ "First start of class before first start of stage.", "Wrong time format." }));
    EXPECT_EQ(Settings("qrvCategory", 1), "null/null/null");
    EXPECT_TRUE(m21->GetStartBox(1).isNull());
}

// A failed store once left the new values in memory, so the grid and the tree showed what the
// database did not hold (and the draw window read the database).
TEST_F(StartOrganizationStore, AFailingStoreRollsBackSaysWhyAndGivesTheItemItsValuesBack)
{
    AddCourse(1, 1, QStringLiteral("31"));
    AddClass(1, QStringLiteral("M21"),
        QStringLiteral("CourseID1=1;StartBox1=2;FirstStart1=60000;StartInterval1=6000"));
    FailUpdates(QStringLiteral("qrvCategory"), QStringLiteral("new.StartBox1 = 3"));
    FailInserts(QStringLiteral("qrvFirstControl"));
    Load();
    TCategoryForStartTimes* m21 = fData.FindCategory(1);
    TFirstControlForStartTimes* control = fData.FirstControlOf(QStringLiteral("31"));

    EXPECT_FALSE(ProcessDragDrop(fData, m21, Answers(3, "10:30:00", "02:00")));
    ASSERT_EQ(fMessages.Errors.size(), 1);
    EXPECT_TRUE(fMessages.Errors[0].startsWith("Error occured while saving saving data."))
        << fMessages.Errors[0].toStdString();
    EXPECT_TRUE(fMessages.Errors[0].contains("E_INJECTED")) << fMessages.Errors[0].toStdString();
    EXPECT_EQ(Settings("qrvCategory", 1), "2/60000/6000");
    EXPECT_EQ(m21->GetStartBox(1), Variant(2));
    EXPECT_EQ(m21->GetFirstStart(1), Variant(60000));
    EXPECT_EQ(m21->GetStartInterval(1), Variant(6000));
    EXPECT_FALSE(CompetitionTransaction->Active());

    EXPECT_FALSE(ProcessDragDrop(fData, control, Answers(1, "10:00:00", "01:00")));
    EXPECT_EQ(fMessages.Errors.size(), 2);
    EXPECT_FALSE(control->IsLoaded);
    EXPECT_EQ(control->ID, 0);
    EXPECT_TRUE(control->StartBox.isEmpty());
    EXPECT_EQ(FirstControls(1), QString());

    // The shared transaction goes on working.
    EXPECT_TRUE(ProcessDragDrop(fData, m21, Answers(4, "10:30:00", "02:00")));
    EXPECT_EQ(Settings("qrvCategory", 1), "4/180000/12000");
}

class StartOrganizationCopy : public StartOrganizationStore
{
protected:
    void SetUp() override
    {
        StartOrganizationStore::SetUp();
        AddCourse(
            1, 1, QStringLiteral("31"), QStringLiteral("StartBox1=2;FirstStart1=0;StartInterval1=12000"));
        AddCourse(2, 1, QStringLiteral("45"), QStringLiteral("StartBox1=4"));
        db.Exec("update qrvCourse set CourseName='Long' where ID=1");
        AddCourse(3, 2, QStringLiteral("31"), QStringLiteral("StartBox2=9"));
        db.Exec("update qrvCourse set CourseName='Long' where ID=3");
        AddCourse(4, 2, QStringLiteral("45"), QStringLiteral("StartBox2=5;FirstStart2=6000"));
        AddClass(
            1, QStringLiteral("M21"), QStringLiteral("StartBox1=1;FirstStart1=30000;StartInterval1=6000"));
        AddClass(2, QStringLiteral("W21"), QStringLiteral("StartBox2=7;FirstStart2=0;StartInterval2=6000"));
        db.Exec("insert into qrvFirstControl (Code, Stage, StartBox) values ('31', 1, 3)");
        db.Exec("insert into qrvFirstControl (Code, Stage, StartBox) values ('45', 2, 6)");
    }

    // Stage 2's organisation as text.
    QString StageTwo() const
    {
        return QStringList({ Settings("qrvCategory", 1, 2), Settings("qrvCategory", 2, 2),
                               Settings("qrvCourse", 3, 2), Settings("qrvCourse", 4, 2), FirstControls(2) })
            .join(QStringLiteral(" | "));
    }
    QString StageOne() const
    {
        return QStringList({ Settings("qrvCategory", 1), Settings("qrvCategory", 2), Settings("qrvCourse", 1),
                               Settings("qrvCourse", 2), FirstControls(1) })
            .join(QStringLiteral(" | "));
    }
};

TEST_F(StartOrganizationCopy, ReplacesTheTargetStagesOrganisation)
{
    const QString before = StageOne();
    ASSERT_TRUE(CopyStartTimesOrganization(1, 2, 2)) << fMessages.Errors.join("\n").toStdString();
    // Classes take stage 1's settings; the course Long by its name; course 4 has no namesake in
    // stage 1 and keeps none; the first controls of stage 1 replace those of stage 2.
    EXPECT_EQ(StageTwo(), "1/30000/6000 | null/null/null | 2/0/12000 | null/null/null | 31:3");
    EXPECT_EQ(StageOne(), before);
    EXPECT_TRUE(fMessages.Errors.isEmpty());
}

// Copying a stage onto itself once erased its whole organisation.
TEST_F(StartOrganizationCopy, OntoItselfIsRefusedAndChangesNothing)
{
    const QString one = StageOne();
    const QString two = StageTwo();
    EXPECT_FALSE(CopyStartTimesOrganization(1, 1, 2));
    EXPECT_FALSE(CopyStartTimesOrganization(2, 2, 2));
    EXPECT_EQ(StageOne(), one);
    EXPECT_EQ(StageTwo(), two);
    EXPECT_THROW(CopyStartTimesOrganization(1, 3, 2), std::invalid_argument);
    EXPECT_THROW(CopyStartTimesOrganization(0, 2, 2), std::invalid_argument);
    EXPECT_EQ(StageTwo(), two);
}

// A failed copy once rolled back without a word and closed as if it had worked.
TEST_F(StartOrganizationCopy, AFailureLeavesTheTargetAsItWasAndSaysWhy)
{
    const QString two = StageTwo();
    FailInserts(QStringLiteral("qrvFirstControl")); // the last step: everything before it ran
    EXPECT_FALSE(CopyStartTimesOrganization(1, 2, 2));
    EXPECT_EQ(StageTwo(), two);
    ASSERT_EQ(fMessages.Errors.size(), 1);
    EXPECT_TRUE(fMessages.Errors[0].startsWith("Error occured while saving saving data."));
    EXPECT_TRUE(fMessages.Errors[0].contains("E_INJECTED_INSERT")) << fMessages.Errors[0].toStdString();
}

TEST_F(StartOrganizationStore, DetailsChecksOfTheTypedTimes)
{
    struct TCase
    {
        const char* FirstStart;
        const char* Interval;
        TStartTimeDisplayFormat Format;
        TDetailsError Error;
        int FirstStartSeconds, IntervalSeconds;
    };
    const TCase cases[] = {
        { "10:30:00", "02:00", stdfAbsoluteHHMMSS, TDetailsError::None, 1800, 120 },
        { "10:30:00", "90", stdfAbsoluteHHMMSS, TDetailsError::None, 1800, 5400 },
        { "10:30:00", "1:75", stdfAbsoluteHHMMSS, TDetailsError::None, 1800, 135 },
        { "10:00:00", "00:00", stdfAbsoluteHHMMSS, TDetailsError::None, 0, 0 },
        { "09:59:59", "02:00", stdfAbsoluteHHMMSS, TDetailsError::TimeBeforeFirstStart, 0, 0 },
        { "25:00:00", "02:00", stdfAbsoluteHHMMSS, TDetailsError::WrongFirstStartFormat, 0, 0 },
        { "30", "02:00", stdfAbsoluteHHMMSS, TDetailsError::WrongFirstStartFormat, 0, 0 },
        { "10:30:00", "2:00:00", stdfAbsoluteHHMMSS, TDetailsError::WrongIntervalFormat, 0, 0 },
        { "10:30:00", "", stdfAbsoluteHHMMSS, TDetailsError::WrongIntervalFormat, 0, 0 },
        { "30:00", "02:00", stdfRelativeMMMSS, TDetailsError::None, 1800, 120 },
        { "00:30:00", "02:00", stdfRelativeHHMMSS, TDetailsError::None, 1800, 120 },
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(std::string(test.FirstStart) + " / " + test.Interval);
        const TDetailsCheck check = CheckStartTimeOrganizationDetails(
            QString::fromLatin1(test.FirstStart), QString::fromLatin1(test.Interval), 1, test.Format);
        EXPECT_EQ(check.Error, test.Error);
        if (test.Error == TDetailsError::None) {
            EXPECT_EQ(check.FirstStartSeconds, test.FirstStartSeconds);
            EXPECT_EQ(check.IntervalSeconds, test.IntervalSeconds);
        }
    }
    // A stage outside the competition is no valid time.
    EXPECT_EQ(CheckStartTimeOrganizationDetails("10:30:00", "02:00", 3, stdfAbsoluteHHMMSS).Error,
        TDetailsError::WrongFirstStartFormat);
}
