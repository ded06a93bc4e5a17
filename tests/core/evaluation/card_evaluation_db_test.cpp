/*
 * Runs the card-evaluation loaders and matchers against a temporary competition database. The
 * EvaluationDatabase fixture inserts rows through one query on the shared competition connection
 * and reads each new ID back from the returning clause. Its helpers build courses, classes,
 * readouts with punches and competitors for stage 1. The tests then load a TCardEvaluationContext
 * and check readouts prepared for display, competitors' punch records matched to a course or left
 * as punched, and the statements for running stages, class courses and fee fields. TearDown closes
 * the query and commits the shared transaction.
 */
#include "core/db/CompetitorStatements.h"
#include "core/db/DBSchema.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/db/Lookups.h"
#include "core/evaluation/CardEvaluationData.h"
#include "core/evaluation/CompetitorPunches.h"
#include "core/evaluation/SICardData.h"
#include "core/evaluation/StoredReadout.h"
#include "support/TempCompetitionDatabase.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A competition with stage 1 at 10:00 and a second stage without a first start, filled through the
// shared competition connection.
class EvaluationDatabase : public ::testing::Test
{
protected:
    // The competition row has two stages and a first start for stage 1 only; tests that need more
    // stages update it.
    void SetUp() override
    {
        query.SetConnection(CompetitionConnection);
        Run(QStringLiteral("insert into qrvCompetition (ID, CompetitionName, NumberOfStages, FirstStart1) "
                           "values (1, 'Test', 2, 36000)"));
    }
    void TearDown() override
    {
        query.Close();
        CompetitionTransaction->Commit();
    }

    // Values are bound to the statement's parameters in the order given. After execution, a RET_ID
    // parameter, which exists when the statement ends in a returning ID clause, gives the new
    // row's ID; otherwise the result is 0.
    int Run(const QString& aSql, std::initializer_list<Variant> aValues = {})
    {
        query.SetSQL(aSql);
        int i = 0;
        for (const Variant& value : aValues)
            query.Param(i++).SetValue(value);
        query.ExecSQL();
        TFbParam* id = query.FindParam(QStringLiteral("RET_ID"));
        return id ? id->AsInteger() : 0;
    }

    // The course row is inserted first to get its ID, then control k + 1 is set from aControls[k].
    // For example, {"31", "32;33"} fills Control1 and Control2.
    int AddCourse(const QStringList& aControls)
    {
        const int id
            = Run(QStringLiteral("insert into qrvCourse (CourseName, Stage) values ('C', 1) returning ID"));
        for (int k = 0; k < aControls.size(); ++k)
            Run(QStringLiteral("update qrvCourse set Control%1 = :c where ID = :id").arg(k + 1),
                { aControls[k], id });
        return id;
    }
    int AddCategory(const Variant& aCourse1)
    {
        return Run(QStringLiteral(
                       "insert into qrvCategory (CategoryName, CourseID1) values ('H21', :c) returning ID"),
            { aCourse1 });
    }
    // Every readout has card number 1234 and the same clear, check and start values. aPunches are
    // (code, time) pairs stored under the new readout's ID, and aOriginal links an edited copy to
    // its original readout.
    int AddReadout(int aCardType, const Variant& aFinish, const std::vector<std::pair<int, int>>& aPunches,
        const Variant& aOriginal = Variant::Null())
    {
        const int id = Run(
            QStringLiteral("insert into qrvSICardReadout (CardNumber, ReadoutTime, ClearTime, CheckTime, "
                           "StartTime, FinishTime, CardType, OriginalReadoutID) values (1234, "
                           "'2026-06-01 12:00:00', 35000, 35100, 61166, :f, :t, :o) returning ID"),
            { aFinish, aCardType, aOriginal });
        for (const auto& [code, time] : aPunches)
            Run(QStringLiteral("insert into qrvSIPunches (ReadoutID, Code, PunchTime) values (:r, :c, :t)"),
                { id, code, time });
        return id;
    }
    // The competitor runs stage 1 with start aStart1 and readout aReadout1. aCourse1 is its own
    // course for that stage, and Null leaves the class's course in use.
    int AddCompetitor(const Variant& aCategory, const Variant& aStart1, const Variant& aReadout1,
        const Variant& aCourse1 = Variant::Null())
    {
        return Run(QStringLiteral(
                       "insert into qrvCompetitor (FirstName, LastName, CategoryID, StartTime1, PunchID1, "
                       "CourseID1) values ('A', 'B', :cat, :st, :p, :c) returning ID"),
            { aCategory, aStart1, aReadout1, aCourse1 });
    }

    // Every competitor with its punches loaded for aStage (Null: every stage), matched to the
    // courses or not.
    std::vector<std::unique_ptr<qrvCompetitor>> CompetitorsWithPunches(bool aMatch, const Variant& aStage)
    {
        // The collections are loaded afresh here, so they include every row the test inserted
        // before the call.
        TPersistentObjectLoader loader(CompetitionConnection, CompetitionDatabase);
        auto competitors = loader.LoadCollection<qrvCompetitor>();
        const auto categories = loader.LoadCollection<qrvCategory>();
        const auto courses = loader.LoadCollection<qrvCourse>();
        LoadCompetitorsPunches(
            query, LoadCardEvaluationContext(query), competitors, categories, courses, aMatch, aStage);
        return competitors;
    }

    TempCompetitionDatabase db;
    TFbQuery query;
};

// Gives one line per displayed control: the course code, then the punch code, with "-" for either
// when absent. So "32;33:33" is the course entry 32;33 with a 33 punch, and "-:99" is a punch on
// no course entry.
QStringList Lines(const TReadoutForDisplay& aReadout)
{
    QStringList lines;
    for (const TControlPreparedForDisplay& line : aReadout.Controls)
        lines << (line.CourseCode.isEmpty() ? QStringLiteral("-") : line.CourseCode) + QLatin1Char(':')
                + (line.PunchRecord ? QString::number(line.PunchRecord->Code) : QStringLiteral("-"));
    return lines;
}

} // namespace

TEST_F(EvaluationDatabase, ContextHoldsStageSettings)
{
    Run(QStringLiteral("insert into qrvUnsyncControl (Stage, ControlCode) values (1, 45)"));
    Run(QStringLiteral("insert into qrvVoidedLegs (Stage, FromControl, ToControl) values (2, 31, 32)"));
    // The context holds the stage count, first starts, unsynced controls and voided legs as
    // stored. FirstStart(2) is nullopt because FirstStart2 was never set.
    const TCardEvaluationContext context = LoadCardEvaluationContext(query);
    EXPECT_EQ(context.NumberOfStages, 2);
    EXPECT_EQ(context.FirstStart(1), 36000);
    EXPECT_EQ(context.FirstStart(2), std::nullopt);
    ASSERT_EQ(context.UnsyncControls.size(), 1u);
    EXPECT_EQ(context.UnsyncControls[0].ControlCode, 45);
    ASSERT_EQ(context.VoidedLegs.size(), 1u);
    EXPECT_EQ(context.VoidedLegs[0].Stage, 2);
    EXPECT_EQ(context.VoidedLegs[0].ToControl, 32);
    // The same lists through the shared connection, once committed.
    CompetitionTransaction->CommitRetaining();
    EXPECT_EQ(LoadUnsyncControls().size(), 1u);
    EXPECT_EQ(LoadVoidedLegs().size(), 1u);
    EXPECT_EQ(LoadCardEvaluationContext().FirstStart(1), 36000);

    // A card of stage 2 cannot be evaluated: the stage has no first start.
    const auto card = CreateCardData(2);
    card->FinishTimeSeconds = 37000;
    EXPECT_EQ(
        EvaluateCardData(*card, 0, QStringList(), 2, context).Status, TCardEvaluationStatus::NoFirstStart);
}

TEST_F(EvaluationDatabase, ReadoutForDisplay)
{
    Run(QStringLiteral("insert into qrvUnsyncControl (Stage, ControlCode) values (1, 45)"));
    // The course has the entries 31, 32;33 and 34. The readout's 99 matches no entry, and 45 is an
    // unsynced control in stage 1.
    const int course = AddCourse({ "31", "32;33", "34" });
    const int otherCourse = AddCourse({ "40" });
    const int category = AddCategory(course);
    // 12-hour card: the 34 punch after noon reads 600 on the card's clock; 45's clock is off.
    const int readout
        = AddReadout(1, 1200, { { 31, 37000 }, { 99, 38000 }, { 33, 40000 }, { 45, 100 }, { 34, 600 } });
    const TCardEvaluationContext context = LoadCardEvaluationContext(query);

    const TReadoutForDisplay shown
        = LoadReadoutForDisplay(query, 6000, 1, readout, Variant::Null(), category, context);
    EXPECT_EQ(shown.Status, TCardEvaluationStatus::Evaluated);
    EXPECT_TRUE(shown.IsOriginal);
    ASSERT_NE(shown.Fixer, nullptr);
    const TPunchRecordFixer& fixer = *shown.Fixer;
    EXPECT_EQ(fixer.CardType, 1);
    EXPECT_EQ(fixer.ClearControlTimeAbsolute, 35000);
    EXPECT_EQ(fixer.CheckControlTimeAbsolute, 35100);
    EXPECT_EQ(fixer.StartControlTimeAbsolute, SINoTime);
    EXPECT_EQ(fixer.ReadoutTime.date(), QDate(2026, 6, 1));
    EXPECT_EQ(fixer.AbsoluteStartTime, 36060);
    ASSERT_EQ(fixer.ListOfPunches.size(), 5u);
    // ListOfPunches keeps the five punches in punch order, each with its stored ID.
    EXPECT_GT(fixer.ListOfPunches[0].ID, 0);
    EXPECT_TRUE(fixer.ListOfPunches[3].IsControlUnsynched);
    // The 600 punch of card type 1 is moved by 43200 to 43800, after the earlier punches, and the
    // finish 1200 likewise becomes 44400.
    EXPECT_EQ(fixer.ListOfPunches[4].FixedAbsoluteTime, 43800);
    EXPECT_EQ(fixer.FixedFinishControlTimeAbsolute, 44400);
    EXPECT_EQ(Lines(shown), (QStringList { "31:31", "-:99", "32;33:33", "-:45", "34:34" }));

    // The competitor's own course goes before the class's.
    const TReadoutForDisplay own
        = LoadReadoutForDisplay(query, 0, 1, readout, otherCourse, category, context);
    EXPECT_EQ(Lines(own).first(), "40:-");

    // An edited copy names its original.
    const int copy = AddReadout(2, 37000, {}, readout);
    EXPECT_FALSE(LoadReadoutForDisplay(query, 0, 1, copy, course, category, context).IsOriginal);

    // No start: nothing is loaded.
    const TReadoutForDisplay noStart
        = LoadReadoutForDisplay(query, Variant::Null(), 1, readout, course, category, context);
    EXPECT_EQ(noStart.Status, TCardEvaluationStatus::NoStartTime);
    EXPECT_EQ(noStart.Fixer, nullptr);
    EXPECT_EQ(LoadReadoutForDisplay(query, 0, 2, readout, course, category, context).Status,
        TCardEvaluationStatus::NoFirstStart);
}

TEST_F(EvaluationDatabase, ReadoutThatDoesNotExistShowsTheCourseAlone)
{
    const int course = AddCourse({ "31", "32" });
    const TReadoutForDisplay shown
        = LoadReadoutForDisplay(query, 0, 1, 987654, course, 0, LoadCardEvaluationContext(query));
    EXPECT_TRUE(shown.IsOriginal);
    ASSERT_NE(shown.Fixer, nullptr);
    EXPECT_EQ(shown.Fixer->CardType, 1);
    EXPECT_TRUE(shown.Fixer->ListOfPunches.empty());
    EXPECT_FALSE(shown.Fixer->HasFinish());
    EXPECT_EQ(Lines(shown), (QStringList { "31:-", "32:-" }));

    // A readout without punches still has its finish; a competitor without any course shows punches only.
    const int empty = AddReadout(2, 37000, {});
    const TReadoutForDisplay noPunches
        = LoadReadoutForDisplay(query, 0, 1, empty, Variant::Null(), 0, LoadCardEvaluationContext(query));
    EXPECT_EQ(noPunches.Fixer->CardType, 2);
    // 37000 minus the first start 36000 gives a relative finish of 1000 with start 0.
    EXPECT_EQ(noPunches.Fixer->FixedFinishControlTimeRelative, 1000);
    EXPECT_TRUE(noPunches.Controls.empty());
}

TEST_F(EvaluationDatabase, CompetitorsPunchesLoadedAndMatched)
{
    const QStringList controls { "31", "32", "33" };
    const int course = AddCourse(controls);
    const int ownCourse = AddCourse({ "33" });
    const int category = AddCategory(course);
    const int noCourseCategory = AddCategory(Variant::Null());

    // Each of the 1600 readouts has its finish at 36400 + i % 7 and punch 32 at 36200 + i % 50.
    // The times vary with i, so a punch that lands on the wrong competitor shows up.
    constexpr int kMany = 1600;
    std::vector<int> ids;
    for (int i = 0; i < kMany; ++i) {
        const int readout
            = AddReadout(2, 36000 + 400 + i % 7, { { 31, 36100 }, { 32, 36200 + i % 50 }, { 33, 36300 } });
        ids.push_back(AddCompetitor(category, 0, readout));
    }
    // This readout has no punch for control 32.
    const int mispunch = AddCompetitor(category, 0, AddReadout(1, 36500, { { 31, 36100 }, { 33, 36300 } }));
    // A readout without punches: its finish and card type must still come through.
    const int noPunches = AddCompetitor(category, 0, AddReadout(2, 37000, {}));
    // These competitors cover the edge cases: noReadout has no readout, noStart has no start time,
    // ownCourseCompetitor has its own course "33", and withoutCourse belongs to a class without a
    // course.
    const int noReadout = AddCompetitor(category, 0, Variant::Null());
    const int noStart = AddCompetitor(category, Variant::Null(), AddReadout(2, 37000, { { 31, 36100 } }));
    const int ownCourseCompetitor
        = AddCompetitor(category, 0, AddReadout(2, 37000, { { 31, 36100 }, { 33, 36300 } }), ownCourse);
    const int withoutCourse = AddCompetitor(noCourseCategory, 0, AddReadout(2, 37000, { { 31, 36100 } }));
    // The rows are committed so the loader below reads them.
    CompetitionTransaction->CommitRetaining();

    TPersistentObjectLoader loader(CompetitionConnection, CompetitionDatabase);
    auto competitors
        = loader.LoadCollection<qrvCompetitor>(QStringLiteral("select * from qrvCompetitor order by ID"));
    auto categories = loader.LoadCollection<qrvCategory>();
    auto courses = loader.LoadCollection<qrvCourse>();
    const auto competitorByID = [&](int aID) -> qrvCompetitor& {
        for (auto& competitor : competitors)
            if (competitor->ID == aID)
                return *competitor;
        throw std::logic_error("no such competitor");
    };

    // Every ID listed: more than one "in" list can hold.
    std::vector<int> allIDs;
    for (const auto& competitor : competitors)
        allIDs.push_back(competitor->ID);
    const TCardEvaluationContext context = LoadCardEvaluationContext(query);
    // Matching is on, every stage is loaded, and every competitor's ID is passed.
    LoadCompetitorsPunches(query, context, competitors, categories, courses, true, Variant::Null(), allIDs);

    // Every 97th competitor is checked. Three controls plus the finish make 4 records. The leg to
    // 32 is 36200 + i % 50 minus 31's 36100, and the finish is 36400 + i % 7 minus the first start
    // 36000.
    for (int i = 0; i < kMany; i += 97) {
        const auto& records = competitorByID(ids[std::size_t(i)]).ListOfPunchRecords[0];
        ASSERT_EQ(records.size(), 4u) << i;
        EXPECT_EQ(records[1]->WholeControlCode, "32");
        EXPECT_EQ(records[1]->LegTime, 100 + i % 50);
        EXPECT_EQ(records[3]->WholeControlCode, "F");
        EXPECT_EQ(records[3]->FixedRelativeTime, 400 + i % 7);
    }
    EXPECT_EQ(competitorByID(ids[0]).CourseNumControls, 3);

    const auto& missed = competitorByID(mispunch).ListOfPunchRecords[0];
    ASSERT_EQ(missed.size(), 4u);
    // Control 32 was not punched, so its record has no valid time, and the record for 33 is
    // flagged for a mispunched control before it.
    EXPECT_FALSE(missed[1]->IsTimeValid);
    EXPECT_TRUE(missed[2]->OneOfPreviousControlsMispunched);

    const auto& finishOnly = competitorByID(noPunches).ListOfPunchRecords[0];
    ASSERT_EQ(finishOnly.size(), 4u);
    // The finish record is valid at 37000 - 36000 = 1000.
    EXPECT_TRUE(finishOnly[3]->IsTimeValid);
    EXPECT_EQ(finishOnly[3]->FixedRelativeTime, 1000);

    const auto& none = competitorByID(noReadout).ListOfPunchRecords[0];
    // Without a readout, every course record, the finish included, is still present but has no
    // valid time.
    ASSERT_EQ(none.size(), 4u);
    for (const auto& record : none)
        EXPECT_FALSE(record->IsTimeValid);

    // With no start time nothing is loaded, and with no course the matching leaves the list empty.
    EXPECT_TRUE(competitorByID(noStart).ListOfPunchRecords[0].empty());
    EXPECT_TRUE(competitorByID(withoutCourse).ListOfPunchRecords[0].empty());
    const auto& own = competitorByID(ownCourseCompetitor).ListOfPunchRecords[0];
    // The competitor's own course "33" and the finish give 2 records; the class's three controls
    // are not used.
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0]->WholeControlCode, "33");
    // The competitor-level matching gives the same records.
    qrvCompetitor& again = competitorByID(ids[5]);
    // The fixer has card type 2, punch 31 and finish 36200, and is processed from the first start
    // 36000 for stage 1.
    TPunchRecordFixer fixer(2);
    fixer.AddPunch(31, 36100, -1);
    fixer.FinishControlTimeAbsolute = 36200;
    fixer.ProcessPunches(36000, {}, {}, 1);
    // Matching to course "33" replaces the records of ids[5]. The 33 record has no valid time
    // because only 31 was punched, and CourseNumControls becomes 1.
    MatchPunchesToCourse(&again, fixer, FindCourseByID(ownCourse, courses), 1);
    ASSERT_EQ(again.ListOfPunchRecords[0].size(), 2u);
    EXPECT_FALSE(again.ListOfPunchRecords[0][0]->IsTimeValid);
    EXPECT_EQ(again.CourseNumControls, 1);
    MatchPunchesToCourse(&again, fixer, nullptr, 1); // no course: nothing changes
    EXPECT_EQ(again.ListOfPunchRecords[0].size(), 2u);

    // Stage 2 has no first start: nothing, and no exception.
    for (const auto& competitor : competitors)
        EXPECT_TRUE(competitor->ListOfPunchRecords[1].empty());
}

TEST_F(EvaluationDatabase, CompetitorsPunchesFilteredByID)
{
    const int course = AddCourse({ "31" });
    const int category = AddCategory(course);
    std::vector<int> ids;
    for (int i = 0; i < 5; ++i)
        ids.push_back(AddCompetitor(category, 0, AddReadout(2, 36500, { { 31, 36100 } })));
    TPersistentObjectLoader loader(CompetitionConnection, CompetitionDatabase);
    auto competitors = loader.LoadCollection<qrvCompetitor>();
    auto categories = loader.LoadCollection<qrvCategory>();
    auto courses = loader.LoadCollection<qrvCourse>();
    const std::vector<int> wanted { ids[1], ids[3] };
    // Matching is off and only stage 1 is loaded. Competitors not in wanted keep an empty list.
    LoadCompetitorsPunches(
        query, LoadCardEvaluationContext(query), competitors, categories, courses, false, 1, wanted);
    for (const auto& competitor : competitors) {
        const bool isWanted = competitor->ID == ids[1] || competitor->ID == ids[3];
        // Without matching, every punch as it is.
        EXPECT_EQ(competitor->ListOfPunchRecords[0].size(), isWanted ? 1u : 0u) << competitor->ID;
    }
}

TEST_F(EvaluationDatabase, CompetitorsPunchesOfAReadoutSharedByStagesAndLoadedAgain)
{
    // Stage 2 gets a first start so that the readout it shares with stage 1 can be evaluated
    // there.
    Run(QStringLiteral("update qrvCompetition set FirstStart2 = 36000"));
    const int category = AddCategory(Variant::Null());
    const int readout = AddReadout(2, 36500, { { 31, 36100 }, { 32, 36200 } });
    const int shared = AddCompetitor(category, 0, readout);
    // The competitor's stage 1 readout is set for stage 2 as well, with start 0.
    Run(QStringLiteral("update qrvCompetitor set PunchID2 = :p, StartTime2 = 0 where ID = :id"),
        { readout, shared });
    const int other = AddCompetitor(category, 0, AddReadout(2, 36500, { { 33, 36300 } }));
    TPersistentObjectLoader loader(CompetitionConnection, CompetitionDatabase);
    auto competitors = loader.LoadCollection<qrvCompetitor>();
    auto categories = loader.LoadCollection<qrvCategory>();
    auto courses = loader.LoadCollection<qrvCourse>();
    const TCardEvaluationContext context = LoadCardEvaluationContext(query);
    // Two rounds of loading run on the same competitor objects, and the second round must leave
    // the same counts.
    for (int round = 0; round < 2; ++round) {
        LoadCompetitorsPunches(query, context, competitors, categories, courses, false, Variant::Null());
        for (const auto& competitor : competitors) {
            // Both stages get the shared readout's punches; a second load replaces, never adds.
            if (competitor->ID == shared) {
                for (int stage = 0; stage < 2; ++stage) {
                    const auto& records = competitor->ListOfPunchRecords[std::size_t(stage)];
                    ASSERT_EQ(records.size(), 2u) << round << stage;
                    EXPECT_EQ(records[0]->Code, 31);
                    // The second punch, 36200, minus the first start 36000 with start 0 gives 200.
                    EXPECT_EQ(records[1]->FixedRelativeTime, 200);
                }
            } else {
                ASSERT_EQ(competitor->ID, other);
                EXPECT_EQ(competitor->ListOfPunchRecords[0].size(), 1u) << round;
                // The other competitor runs stage 1 only.
                EXPECT_TRUE(competitor->ListOfPunchRecords[1].empty()) << round;
            }
        }
    }
}

TEST_F(EvaluationDatabase, RunningStagesAndCourseStatement)
{
    const int course = AddCourse({ "31", "32" });
    const int category = AddCategory(course);
    const int competitor = AddCompetitor(category, 0, Variant::Null());
    // With IsRunning2 set to 0, the count over three stages comes to 2.
    Run(QStringLiteral("update qrvCompetitor set IsRunning2 = 0 where ID = :id"), { competitor });
    query.SetSQL(QStringLiteral("select * from qrvCompetitor"));
    query.Open();
    EXPECT_EQ(GetNumberOfRunningStages(query, 3), 2);
    query.Close();
    // A row without the other IsRunning columns makes the count throw.
    query.SetSQL(QStringLiteral("select ID, IsRunning1 from qrvCompetitor"));
    query.Open();
    EXPECT_ANY_THROW(GetNumberOfRunningStages(query, 3));
    query.Close();

    // In stage 1, with no own course, the class's course is used and its control entries come back
    // in order.
    PrepareCompetitorCourseQuery(query, 1, Variant::Null(), category);
    query.Open();
    EXPECT_EQ(ReadCourseEntries(query), (QStringList { "31", "32" }));
    query.Close();
    PrepareCompetitorCourseQuery(query, 2, Variant::Null(), category);
    query.Open();
    EXPECT_TRUE(query.Eof()); // no class course in stage 2
    query.Close();

    // Only the field with ApplyFee 1 is counted; the one with 0 is not.
    Run(QStringLiteral("insert into qrvCustomField (FieldName, FieldType, ApplyFee) values ('a', 3, 1)"));
    Run(QStringLiteral("insert into qrvCustomField (FieldName, FieldType, ApplyFee) values ('b', 2, 0)"));
    EXPECT_EQ(GetNumberOfFeeCustomFields(query), 1);
}

// One stage of three, as a split-time list reads it: a third of the readouts, so they are read one
// by one; punches stored apart from their readout's others come in order.
TEST_F(EvaluationDatabase, OneStageOfManyReadoutsReadByTheirIDs)
{
    Run(QStringLiteral("update qrvCompetition set NumberOfStages = 3, FirstStart2 = 36000, FirstStart3 = 36000"));
    const int course = AddCourse({ "31", "32" });
    const int category = AddCategory(course);
    constexpr int kRunners = 1100;
    std::vector<int> ids;
    std::vector<int> stageOne;
    // Each runner gets three readouts, stored in the order before, own, after. Its stage 1 readout
    // then gets a second punch, stored after the after readout's punch.
    for (int i = 0; i < kRunners; ++i) {
        // Stage 1's readout is stored between the other two, its second punch after the third
        // readout's.
        const int before = AddReadout(2, 37000, { { 31, 36100 } });
        const int readout = AddReadout(2, 36600 + i % 100, { { 31, 36050 } });
        const int after = AddReadout(2, 37000, { { 32, 36100 } });
        Run(QStringLiteral("insert into qrvSIPunches (ReadoutID, Code, PunchTime) values (:r, 32, :t)"),
            { readout, 36200 + i % 60 });
        const int id = AddCompetitor(category, 0, readout);
        // The before readout goes to stage 2 and the after readout to stage 3, both with start 0.
        Run(QStringLiteral("update qrvCompetitor set PunchID2 = :b, StartTime2 = 0, PunchID3 = :a, StartTime3 "
                           "= 0 where ID = :id"),
            { before, after, id });
        ids.push_back(id);
        stageOne.push_back(readout);
    }
    CompetitionTransaction->CommitRetaining();

    // Only stage 1 is loaded, so the stage 2 and 3 lists stay empty although those stages have
    // first starts and readouts.
    const auto competitors = CompetitorsWithPunches(true, Variant(1));
    ASSERT_EQ(competitors.size(), std::size_t(kRunners));
    for (const auto& competitor : competitors) {
        // at is the runner's index in ids, which fixes its expected times; the loaded order is not
        // assumed.
        const auto at = std::find(ids.begin(), ids.end(), competitor->ID) - ids.begin();
        const auto& records = competitor->ListOfPunchRecords[0];
        // Two course controls plus the finish give 3 records: 36050 - 36000 = 50, the late-stored
        // 32 punch at 200 + at % 60, and the finish at 600 + at % 100.
        ASSERT_EQ(records.size(), 3u) << competitor->ID;
        EXPECT_EQ(records[0]->FixedRelativeTime, 50);
        EXPECT_EQ(records[1]->FixedRelativeTime, 200 + at % 60) << competitor->ID;
        EXPECT_EQ(records[2]->FixedRelativeTime, 600 + at % 100) << competitor->ID;
        EXPECT_TRUE(competitor->ListOfPunchRecords[1].empty());
        EXPECT_TRUE(competitor->ListOfPunchRecords[2].empty());
    }
}

// Most readouts of the table, so the whole punch table is read in stored order: punches added to
// earlier readouts later (a corrected readout) come after other readouts' punches and must still
// join their own readout, in punch order.
TEST_F(EvaluationDatabase, PunchesStoredAfterOtherReadoutsJoinTheirReadout)
{
    const int category = AddCategory(Variant::Null());
    constexpr int kRunners = 30;
    std::vector<int> ids;
    std::vector<int> readouts;
    for (int i = 0; i < kRunners; ++i) {
        // Readout i has punch 31 at 36100 + i.
        readouts.push_back(AddReadout(2, 37000, { { 31, 36100 + i } }));
        ids.push_back(AddCompetitor(category, 0, readouts.back()));
    }
    const auto addPunch = [&](int aReadout, int aCode, int aTime) {
        Run(QStringLiteral("insert into qrvSIPunches (ReadoutID, Code, PunchTime) values (:r, :c, :t)"),
            { readouts[std::size_t(aReadout)], aCode, aTime });
    };
    // Later punches are added to readouts 10 and 0, interleaved between them, so each readout's
    // punches are not stored together.
    addPunch(10, 32, 36200);
    addPunch(0, 32, 36200);
    addPunch(10, 33, 36300);
    CompetitionTransaction->CommitRetaining();

    // Without matching, the records are the punches alone, so the codes list exactly the punched
    // codes in order.
    const auto competitors = CompetitorsWithPunches(false, Variant::Null());
    ASSERT_EQ(competitors.size(), std::size_t(kRunners));
    for (const auto& competitor : competitors) {
        const auto at = std::find(ids.begin(), ids.end(), competitor->ID) - ids.begin();
        QList<int> codes;
        for (const auto& record : competitor->ListOfPunchRecords[0])
            codes << record->Code;
        QList<int> expected { 31 };
        if (at == 0)
            expected << 32;
        if (at == 10)
            expected << 32 << 33;
        EXPECT_EQ(codes, expected) << at;
        // 36100 + at minus the first start 36000 gives 100 + at.
        EXPECT_EQ(competitor->ListOfPunchRecords[0][0]->FixedRelativeTime, 100 + at) << at;
    }
}
