// Entity classes in memory: initial values, per-stage accessors, conversions and derived values.

#include "core/db/CompetitionData.h"
#include "core/db/DBSchema.h"

#include <gtest/gtest.h>
#include <stdexcept>

TEST(Entities, NewCompetitorHasItsInitialValues)
{
    const qrvCompetitor c;
    for (int stage = 1; stage <= MaxStages; ++stage) {
        SCOPED_TRACE(stage);
        // The per-stage arrays are zero-based: stage n sits at index n - 1.
        EXPECT_EQ(c.StartTimeType[stage - 1], Variant(1));
        EXPECT_EQ(c.GetFinishType(stage), Variant(0));
        EXPECT_EQ(c.GetNotClassified(stage), Variant(0));
        EXPECT_EQ(c.GetIsRunning(stage), Variant(1));
        EXPECT_EQ(c.GetResultIsRemote(stage), Variant(0));
        EXPECT_TRUE(c.GetChipNumber(stage).isNull());
        EXPECT_TRUE(c.GetStartTime(stage).isNull());
        EXPECT_TRUE(c.GetFinishTime(stage).isNull());
        EXPECT_TRUE(c.GetCourseID(stage).isNull());
        // CompetitionTime and PunchID start unassigned, which is a different state from the Null
        // of the other per-stage values.
        EXPECT_TRUE(c.GetCompetitionTime(stage).isUnassigned());
        EXPECT_TRUE(c.GetPunchID(stage).isUnassigned());
        EXPECT_TRUE(c.ListOfPunchRecords[stage - 1].empty());
    }
    EXPECT_TRUE(c.ClubID.isNull());
    EXPECT_TRUE(c.StartNumber.isNull());
    EXPECT_TRUE(c.YearOfBirth.isNull());
    EXPECT_TRUE(c.VeskoProfileID.isNull());
    EXPECT_EQ(c.ChipRented, Variant(0));
    EXPECT_EQ(c.ChipReturned, Variant(0));
    EXPECT_EQ(c.IsVacant, 0);
    EXPECT_EQ(c.StartFeeType, 0);
    EXPECT_TRUE(c.WREID.isEmpty());
    // FinishControlTime starts at -1, not 0 or Null.
    EXPECT_EQ(c.FinishControlTime, -1);
    EXPECT_TRUE(c.Position.isNull());
    EXPECT_EQ(c.CourseNumControls, 0);
    EXPECT_FALSE(c.IsLoaded);

    const TCompetitorForLoad loaded;
    EXPECT_EQ(loaded.StartTimeType[3], Variant(1));
    EXPECT_EQ(loaded.Club, nullptr);
    EXPECT_FALSE(loaded.ShowThisCompetitor);

    const qrvListsView row;
    EXPECT_EQ(row.GetIsRunning(10), Variant(1));
    EXPECT_EQ(row.GetResultIsRemote(1), Variant(0));
    EXPECT_TRUE(row.Position.isNull());
    EXPECT_EQ(row.TimeForPrizeGivingCeremony, 0);
}

TEST(Entities, StageAccessorsOutsideOneToTenChangeNothing)
{
    qrvCompetitor c;
    // Stages 0, 11 and -1 lie outside 1 to 10; these setters do nothing with them.
    c.SetStartTime(0, 5);
    c.SetStartTime(11, 5);
    c.SetFinishType(-1, 1);
    c.SetChipNumber(11, 123);
    for (int stage = 1; stage <= MaxStages; ++stage) {
        EXPECT_TRUE(c.GetStartTime(stage).isNull());
        EXPECT_EQ(c.GetFinishType(stage), Variant(0));
        EXPECT_TRUE(c.GetChipNumber(stage).isNull());
    }
    // Out-of-range getters return unassigned rather than Null.
    for (int stage : { 0, 11, -3 }) {
        EXPECT_TRUE(c.GetStartTime(stage).isUnassigned());
        EXPECT_TRUE(c.GetChipNumber(stage).isUnassigned());
        EXPECT_TRUE(c.GetStartBlock(stage).isUnassigned());
    }

    // Stage 10 writes index 9, the last array slot.
    c.SetStartTime(10, 360000);
    c.SetCourseID(3, Variant::Null());
    c.SetBlock(2, 4);
    EXPECT_EQ(c.StartTime[9], Variant(360000));
    EXPECT_EQ(c.GetStartBlock(2), Variant(4));
    EXPECT_TRUE(c.GetCourseID(3).isNull());

    const qrvCompetition competition;
    EXPECT_TRUE(competition.GetFirstStart(11).isUnassigned());
    EXPECT_TRUE(competition.GetStageName(1).isNull());
}

TEST(Entities, StartOrganisationTimesInSecondsRoundHalvesToEven)
{
    struct Case
    {
        Variant Hundredths;
        Variant Seconds;
    };
    // Hundredths become seconds rounded half to even: 250 is 2.5, giving 2; 350 is 3.5, giving 4;
    // 251 gives 3; 150 gives 2; 49 gives 0.
    const Case cases[] = {
        { 250, std::int64_t(2) },
        { 350, std::int64_t(4) },
        { 251, std::int64_t(3) },
        { 150, std::int64_t(2) },
        { 6000, std::int64_t(60) },
        { 49, std::int64_t(0) },
        { Variant::Null(), Variant::Null() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Hundredths.toString().toStdString());
        qrvCategory category;
        category.SetFirstStart(3, c.Hundredths);
        category.SetStartInterval(3, c.Hundredths);
        EXPECT_EQ(category.GetFirstStartInSeconds(3), c.Seconds);
        EXPECT_EQ(category.GetStartIntervalInSeconds(3), c.Seconds);
        // The seconds come back as a 64-bit integer.
        EXPECT_EQ(category.GetFirstStartInSeconds(3).type(), c.Seconds.type());

        qrvCourse course;
        course.SetFirstStart(3, c.Hundredths);
        EXPECT_EQ(course.GetFirstStartInSeconds(3), c.Seconds);
    }

    qrvFirstControl first;
    EXPECT_TRUE(first.GetFirstStartInSeconds(1).isUnassigned()); // Null gives nothing at all here
    first.FirstStart = 250;
    // 6050 is 60.5 seconds, which rounds to the even 60.
    first.StartInterval = 6050;
    // The first control gives its single value whatever the stage.
    EXPECT_EQ(first.GetFirstStartInSeconds(7), Variant(2));
    EXPECT_EQ(first.GetStartIntervalInSeconds(7), Variant(60));
}

TEST(Entities, CourseControls)
{
    qrvCourse course;
    EXPECT_EQ(course.GetNumberOfControls(), 0);
    EXPECT_EQ(course.GetFirstControl(), "");
    // Position i gets code 30 + i, so position 12 holds "42".
    for (int i = 1; i <= 12; ++i)
        course.SetControl(i, 30 + i);
    EXPECT_EQ(course.GetNumberOfControls(), 12);
    EXPECT_EQ(course.GetFirstControl(), "31");
    EXPECT_EQ(course.GetControl(12), Variant("42"));
    // Position 13 is within range but empty, so it reads Null; positions 0 and 71 lie outside 1 to
    // 70 and read unassigned.
    EXPECT_TRUE(course.GetControl(13).isNull());
    EXPECT_TRUE(course.GetControl(71).isUnassigned());
    EXPECT_TRUE(course.GetControl(0).isUnassigned());

    // An empty text is a position; the first Null ends the course.
    qrvCourse loops;
    loops.Control[0] = Variant("31");
    loops.Control[1] = Variant("");
    EXPECT_EQ(loops.GetNumberOfControls(), 2);

    // This fills the course up to the last position, 70.
    for (int i = 13; i <= 70; ++i)
        course.SetControl(i, 100 + i);
    EXPECT_EQ(course.GetNumberOfControls(), 70);

    // A 71st punch of a card cannot become a control: refused, nothing changes.
    const auto before = course.Control;
    EXPECT_THROW(course.SetControl(71, 200), std::out_of_range);
    EXPECT_THROW(course.SetControl(0, 200), std::out_of_range);
    // The copy taken before the refused calls shows that no position changed.
    EXPECT_EQ(course.Control, before);
    EXPECT_EQ(course.GetNumberOfControls(), 70);
}

TEST(Entities, ListsViewFullName)
{
    struct Case
    {
        Variant LastName;
        Variant FirstName;
        QString Expected;
    };
    // Null and empty last names both leave no leading blank; a missing first name leaves no
    // trailing one.
    const Case cases[] = {
        { "Novak", "Jan", "Novak Jan" },
        { Variant::Null(), "Jan", "Jan" },
        { "", "Jan", "Jan" },
        { "Novak", Variant::Null(), "Novak" },
        { Variant::Null(), Variant::Null(), "" },
    };
    for (const Case& c : cases) {
        qrvListsView row;
        row.LastName = c.LastName;
        row.FirstName = c.FirstName;
        EXPECT_EQ(row.GetFullName(), c.Expected);
    }
}

TEST(Entities, CompetitionSearchOrderAndEntryDates)
{
    qrvCompetition competition;
    EXPECT_EQ(competition.GetNumberOfEntryDates(), 0);
    competition.EntryDate[0] = QDateTime(QDate(2026, 5, 1), QTime());
    competition.EntryDate[2] = QDateTime(QDate(2026, 6, 1), QTime());
    // 3: the count runs to the last date set, here index 2, even though index 1 is empty.
    EXPECT_EQ(competition.GetNumberOfEntryDates(), 3);

    competition.Set_AutoCreateDataOrder1 = 1;
    competition.Set_AutoCreateDataOrder2 = 0;
    competition.Set_AutoCreateDataEnabled1 = 1;
    competition.Set_AutoCreateDataEnabled2 = 0;
    // The asserts give true only for 1 while only Order1 is 1 and Enabled1 is 1; once Order2 is
    // also 1, 1 gives false, and 0 gives false throughout.
    EXPECT_TRUE(competition.IsSearchOrderEnabled(1));
    EXPECT_FALSE(competition.IsSearchOrderEnabled(0));
    competition.Set_AutoCreateDataOrder2 = 1; // the second position wins
    EXPECT_FALSE(competition.IsSearchOrderEnabled(1));
    EXPECT_FALSE(competition.IsSearchOrderEnabled(0));

    const TCompetitionData data;
    // TCompetitionData starts with orders 0 and 1.
    EXPECT_EQ(data.Set_AutoCreateDataOrder1, 0);
    EXPECT_EQ(data.Set_AutoCreateDataOrder2, 1);
}

TEST(Entities, CategoryFeesAndCourse)
{
    qrvCategory category;
    category.Date2AllDaysFee = 12.5;
    category.Date5OneDayFee = Variant::Null();
    EXPECT_EQ(category.GetAllDaysFeeByDateIndex(2), Variant(12.5));
    EXPECT_TRUE(category.GetOneDayFeeByDateIndex(5).isNull());
    // Indexes outside the date range, 0 and 6 here, give 0 rather than Null.
    EXPECT_EQ(category.GetAllDaysFeeByDateIndex(6), Variant(0));
    EXPECT_EQ(category.GetOneDayFeeByDateIndex(0), Variant(0));

    category.SetCourseID(2, 7);
    // The stage may come as text that converts to a number; text that does not convert throws
    // EVariantError.
    EXPECT_EQ(category.GetCourseID(Variant("2")), Variant(7));
    EXPECT_TRUE(category.GetCourseID(1).isNull());
    EXPECT_THROW(category.GetCourseID(Variant("second")), EVariantError);

    TCategoryForLoad loadedCategory;
    loadedCategory.SetCourseID(2, 9);
    TCompetitorForLoad competitor;
    // With no class set and no course of its own, the competitor has no course.
    EXPECT_TRUE(competitor.GetActualCourseID(2).isNull());
    competitor.Category = &loadedCategory;
    // The class's course 9 applies until the competitor's own course 4 overrides it.
    EXPECT_EQ(competitor.GetActualCourseID(2), Variant(9));
    competitor.SetCourseID(2, 4);
    EXPECT_EQ(competitor.GetActualCourseID(2), Variant(4));
}

TEST(Entities, AssignCopiesEverythingButID)
{
    qrvSICardReadout original;
    original.ID = 7;
    original.CardNumber = 123456;
    original.ReadoutTime = QDateTime(QDate(2026, 5, 1), QTime(10, 0));
    original.ClearTime = 100;
    original.CheckTime = 110;
    original.StartTime = 61166;
    original.FinishTime = 900;
    original.CardType = 2;
    original.OriginalReadoutID = 3;
    qrvSICardReadout copy;
    copy.ID = 9;
    copy.Assign(original);
    // Assign keeps the target's own ID, 9, and copies the other fields.
    EXPECT_EQ(copy.ID, 9);
    EXPECT_EQ(copy.CardNumber, 123456);
    EXPECT_EQ(copy.ReadoutTime, original.ReadoutTime);
    EXPECT_EQ(copy.StartTime, Variant(61166));
    EXPECT_EQ(copy.FinishTime, Variant(900));
    EXPECT_EQ(copy.CardType, 2);
    EXPECT_EQ(copy.OriginalReadoutID, Variant(3));

    qrvSIPunches punch;
    punch.ID = 1;
    punch.ReadoutID = 7;
    punch.Code = 31;
    punch.PunchTime = Variant::Null();
    qrvSIPunches punchCopy;
    punchCopy.Assign(punch);
    // The copy keeps its initial ID, 0, instead of the source's 1.
    EXPECT_EQ(punchCopy.ID, 0);
    EXPECT_EQ(punchCopy.ReadoutID, 7);
    EXPECT_EQ(punchCopy.Code, 31);
    EXPECT_TRUE(punchCopy.PunchTime.isNull());
}

TEST(Entities, FieldTablesFollowTheColumns)
{
    const auto names = [](const TPersistentClass& aClass) {
        QStringList result;
        for (const TPersistentField& field : aClass.Fields())
            result << field.Name;
        return result;
    };
    const QStringList competitor = names(qrvCompetitor::StaticClass());
    // 138 fields in all; the groups match the column layout, such as the 4 leading fields followed
    // by the 10 chip numbers.
    EXPECT_EQ(competitor.size(), 4 + 10 + 3 + 30 + 10 + 1 + 80);
    EXPECT_EQ(competitor.first(), "ID");
    // Index 13 is the tenth chip number, after the 4 leading fields at 0 to 3.
    EXPECT_EQ(competitor.indexOf("ChipNumber10"), 13);
    EXPECT_EQ(competitor.indexOf("WREID"), competitor.indexOf("CategoryID") - 1);
    EXPECT_EQ(competitor.last(), "ResultIsRemote10");
    EXPECT_EQ(qrvCompetitor::StaticClass().FindField("WREID")->MaxChars, 20);
    EXPECT_TRUE(qrvCompetitor::StaticClass().FindField("ID")->IsAutoGenerate);

    const QStringList course = names(qrvCourse::StaticClass());
    EXPECT_TRUE(course.contains("Control70"));
    EXPECT_FALSE(course.contains("isOneManRelay"));
    // NumRunners is not part of TCourseForStartTimes's field table, so its field list equals the
    // course's.
    EXPECT_EQ(names(TCourseForStartTimes::StaticClass()), course); // NumRunners is no column

    EXPECT_TRUE(names(TCategoryForStartTimes::StaticClass()).contains("NumRunners"));
    EXPECT_EQ(TFirstControlForStartTimes().GetTableName(), "qrvFirstControl");
    // 79 fields in all, summed from the column groups of the competition table.
    EXPECT_EQ(names(qrvCompetition::StaticClass()).size(), 1 + 3 + 5 + 1 + 40 + 5 + 2 + 9 + 2 + 10 + 1);
}
