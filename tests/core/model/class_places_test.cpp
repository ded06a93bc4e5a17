/*
 * Checks that the place tables give the same numbers as the per-competitor counts, which compare
 * one competitor against the whole list. The first part asks TCompetition for stage and overall
 * places on seeded random competitions, then again after results change and ResetPlacesInClass is
 * called. The second part builds TClassPlaces over list-window rows and classes, then compares
 * every count, including the time-behind count, for each row and for stages 0 through Stages + 1.
 * Every random input comes from a seeded std::mt19937, so the values drawn are the same on each
 * run.
 */
#include "core/model/ClassPlaces.h"
#include "core/model/Competition.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

namespace {

// Three classes, three stages, results drawn from few distinct times so that ties are common, and
// every kind of stage result: normal, the other finish types with and without a time, a normal finish
// type without a time, not classified.
void FillRandomly(TCompetition& aCompetition, unsigned aSeed, int aCount)
{
    // pick(n) returns 0 to n-1. Each call takes the next number from the seeded engine, so the
    // order of the calls below fixes the data.
    std::mt19937 random(aSeed);
    const auto pick = [&](int aBelow) { return int(random() % unsigned(aBelow)); };
    aCompetition.ListOfCompetitors.clear();
    for (int id = 1; id <= aCount; ++id) {
        auto competitor = std::make_unique<TCompetitorForLoad>();
        competitor->ID = id;
        competitor->CategoryID = 1 + pick(3);
        for (int stage = 1; stage <= 3; ++stage) {
            // Kinds 0 to 6 give finish type 1, kind 7 gives Null, and kinds 8 and 9 give types 3
            // and 4.
            const int kind = pick(10);
            competitor->SetFinishType(
                stage, kind < 7 ? Variant(1) : (kind == 7 ? Variant::Null() : Variant(kind - 5)));
            // About one stage in twelve gets no time. The others take one of 40 times, e.g. pick 5
            // gives 100 * 3050 = 305000.
            if (pick(12) != 0)
                competitor->SetCompetitionTime(stage, Variant(100 * (3000 + 10 * pick(40))));
            // Not classified is 1 one time in fifteen; otherwise 0 or Null at even odds. The
            // second pick is drawn only when the first is not 0.
            competitor->SetNotClassified(
                stage, pick(15) == 0 ? Variant(1) : (pick(2) ? Variant(0) : Variant::Null()));
        }
        aCompetition.ListOfCompetitors.push_back(std::move(competitor));
    }
}

// The places agree with 1 + the quadratic counts for every competitor the callers rank.
void ExpectPlacesAsQuadraticRanking(const TCompetition& aCompetition)
{
    // Only stages with a valid time, or a valid overall time, are compared. ASSERT here returns
    // from this helper at the first mismatch and leaves the calling test running.
    const auto& list = aCompetition.ListOfCompetitors;
    int ranked = 0;
    for (const auto& competitor : list) {
        for (int stage = 1; stage <= 3; ++stage) {
            if (competitor->IsCompetitionTimeOK(stage)) {
                ++ranked;
                ASSERT_EQ(aCompetition.GetStagePlaceInClass(*competitor, stage),
                    1 + competitor->GetNumberOfCompetitorsInFrontInClass(list, stage))
                    << "competitor " << competitor->ID << " stage " << stage;
            }
            if (competitor->IsCompetitionTimeOKOverall(stage))
                ASSERT_EQ(aCompetition.GetOverallPlaceInClass(*competitor, stage),
                    1 + competitor->GetNumberOfCompetitorsInFrontOverallInClass(list, stage))
                    << "competitor " << competitor->ID << " overall after " << stage;
        }
    }
    // Guards against data so sparse that almost nothing was compared.
    EXPECT_GT(ranked, 100);
}

TEST(ClassPlaces, AgreeWithTheQuadraticRankingOnRandomCompetitions)
{
    for (unsigned seed : { 1u, 2u, 3u }) {
        TCompetition competition;
        FillRandomly(competition, seed, 400);
        ExpectPlacesAsQuadraticRanking(competition);
    }
}

TEST(ClassPlaces, TiesShareAPlaceAndTheNextPlaceIsSkipped)
{
    TCompetition competition;
    // The two 3600s each have one competitor ahead, so both get place 2. 4000 has three ahead and
    // gets place 4, so no one gets place 3.
    for (int time : { 3600, 3000, 3600, 4000 }) {
        auto competitor = std::make_unique<TCompetitorForLoad>();
        competitor->ID = int(competition.ListOfCompetitors.size()) + 1;
        competitor->CategoryID = 1;
        competitor->SetFinishType(1, Variant(1));
        competitor->SetCompetitionTime(1, Variant(time));
        competition.ListOfCompetitors.push_back(std::move(competitor));
    }
    QList<int> places;
    for (const auto& competitor : competition.ListOfCompetitors)
        places << competition.GetStagePlaceInClass(*competitor, 1);
    EXPECT_EQ(places, (QList<int> { 2, 1, 2, 4 }));
}

TEST(ClassPlaces, TablesAreKeptUntilReset)
{
    TCompetition competition;
    FillRandomly(competition, 7, 200);
    ExpectPlacesAsQuadraticRanking(competition);
    // Results change in place: the kept tables still hold the old times until they are reset.
    for (const auto& competitor : competition.ListOfCompetitors)
        for (int stage = 1; stage <= 3; ++stage)
            if (competitor->ID % 3 == 0)
                competitor->SetCompetitionTime(stage, Variant(100 * (3000 + competitor->ID)));
    // Competitors whose ID divides by 3 got new times, e.g. ID 6 gets 300600. The reset must come
    // before the check, so that the tables are rebuilt from these times.
    competition.ResetPlacesInClass();
    ExpectPlacesAsQuadraticRanking(competition);
}

} // namespace

// --- The tables over any list (the rows of the lists window), every count of the entity ranking.

namespace {

// Five stages, so the loops below also cover stages 0 and 6, which lie outside 1..Stages.
constexpr int Stages = 5;

// Owns the rows and the classes; TClassPlaces and the entity counts both read them from here.
struct RandomListsRows
{
    std::vector<std::unique_ptr<qrvListsView>> Rows;
    std::vector<std::unique_ptr<qrvCategory>> Categories;
};

// Few distinct times (ties), Nulls in every column, every finish type, not-classified flags, own
// courses, classes without a course of a stage, competitors of classes that do not exist, and a
// class listed twice (the first one counts for its course).
RandomListsRows MakeListsRows(unsigned aSeed, int aCompetitors)
{
    std::mt19937 random(aSeed);
    const auto roll = [&](int aBelow) { return int(random() % unsigned(aBelow)); };
    RandomListsRows c;
    // Classes 1 to 8. Each stage has no course one time in five, else one of courses 100 to 103.
    for (int id = 1; id <= 8; ++id) {
        auto category = std::make_unique<qrvCategory>();
        category->ID = id;
        for (int stage = 1; stage <= Stages; ++stage)
            category->SetCourseID(stage, roll(5) == 0 ? Variant::Null() : Variant(100 + roll(4)));
        c.Categories.push_back(std::move(category));
    }
    // A second class with ID 3 sits at the end of the list with course 999 on every stage.
    auto repeated = std::make_unique<qrvCategory>();
    repeated->ID = 3;
    for (int stage = 1; stage <= Stages; ++stage)
        repeated->SetCourseID(stage, 999);
    c.Categories.push_back(std::move(repeated));

    for (int id = 1; id <= aCompetitors; ++id) {
        auto row = std::make_unique<qrvListsView>();
        row->CompetitorID = id;
        // roll(9) gives 0 to 8, so CategoryID runs from 1 to 9.
        row->CategoryID = 1 + roll(9); // class 9 does not exist
        for (int stage = 1; stage <= Stages; ++stage) {
            const int kind = roll(20);
            // Kind 0 gives Null, kinds 1 to 11 give type 1, and kinds 12 to 19 give kind % 6, so
            // 12 gives 0, 15 gives 3 and 17 gives 5. Times are Null one time in ten; otherwise one
            // of twelve values from 3000 to 4100.
            row->SetFinishType(stage, kind == 0 ? Variant::Null() : Variant(kind < 12 ? 1 : kind % 6));
            row->SetCompetitionTime(stage, roll(10) == 0 ? Variant::Null() : Variant(100 * (30 + roll(12))));
            row->SetNotClassified(
                stage, roll(12) == 0 ? Variant(1) : (roll(15) == 0 ? Variant::Null() : Variant(0)));
            // One row in four has its own course, 100 to 104; course 104 belongs to no class.
            row->SetCourseID(stage, roll(4) == 0 ? Variant(100 + roll(5)) : Variant::Null());
        }
        c.Rows.push_back(std::move(row));
    }
    // Shuffled so that list order does not follow ID. std::shuffle's steps are left to the
    // standard library, so the order can differ between libraries.
    std::shuffle(c.Rows.begin(), c.Rows.end(), random);
    return c;
}

} // namespace

TEST(ClassPlaces, EveryCountEqualsTheEntityOperations)
{
    for (unsigned seed : { 1u, 2u, 3u, 4u, 5u }) {
        SCOPED_TRACE(seed);
        const RandomListsRows c = MakeListsRows(seed, 300);
        const TClassPlaces tables(c.Rows, c.Categories);
        int places = 0;
        for (const auto& row : c.Rows) {
            // Stages 0 and Stages + 1 are included so that both sides must also agree outside the
            // stage range.
            for (int stage = 0; stage <= Stages + 1; ++stage) {
                const int inClass = row->GetNumberOfCompetitorsInFrontInClass(c.Rows, stage);
                const int inCourse = row->GetNumberOfCompetitorsInFrontInCourse(c.Rows, stage, c.Categories);
                const int overall = row->GetNumberOfCompetitorsInFrontOverallInClass(c.Rows, stage);
                ASSERT_EQ(tables.CompetitorsInFrontInClass(*row, stage), inClass) << row->CompetitorID;
                ASSERT_EQ(tables.CompetitorsInFrontInCourse(*row, stage), inCourse) << row->CompetitorID;
                ASSERT_EQ(tables.CompetitorsInFrontOverallInClass(*row, stage), overall) << row->CompetitorID;

                // The two sides start from different values, so if either call leaves an output
                // unwritten, the ASSERTs below fail.
                std::int64_t behind = -1, tableBehind = -2;
                int ranked = -1, tableRanked = -2;
                row->GetNumberOfCompetitorsInFrontOverallInClassWithTimeBehind(
                    c.Rows, stage, 3, behind, ranked);
                tables.CompetitorsInFrontOverallInClassWithTimeBehind(
                    *row, stage, 3, tableBehind, tableRanked);
                ASSERT_EQ(tableRanked, ranked);
                ASSERT_EQ(tableBehind, behind);

                // The first-N decision of the result lists, N = 3.
                const bool firstN = row->IsCompetitionTimeOK(stage) && inClass + 1 <= 3;
                // Repeats the result lists' top-3 test with the table count in place of the entity
                // count.
                ASSERT_EQ(
                    row->IsCompetitionTimeOK(stage) && tables.CompetitorsInFrontInClass(*row, stage) + 1 <= 3,
                    firstN);
                // Counts (row, stage) pairs with a valid time, out of 300 rows × 7 stages.
                places += row->IsCompetitionTimeOK(stage) ? 1 : 0;
            }
        }
        EXPECT_GT(places, 300); // the competitions do rank people
    }
}

// The prize-giving check lets one runner finish "now" in memory and asks about it while the tables
// hold everybody's values from before.
TEST(ClassPlaces, OneCompetitorChangedAfterTheTablesWereMade)
{
    // The tables are made once from the unchanged rows. The loop below fills them all before any
    // row is altered.
    RandomListsRows c = MakeListsRows(7, 200);
    const TClassPlaces tables(c.Rows, c.Categories);
    // Make every table first.
    for (const auto& row : c.Rows)
        for (int stage = 1; stage <= Stages; ++stage) {
            tables.CompetitorsInFrontInClass(*row, stage);
            tables.CompetitorsInFrontInCourse(*row, stage);
            tables.CompetitorsInFrontOverallInClass(*row, stage);
        }
    int checked = 0;
    // Each row in turn is given a normal, classified last-stage finish at 3100, 3600 or 5000. 5000
    // is beyond the largest random time of 4100, so it puts the row behind every valid time.
    for (const auto& row : c.Rows) {
        const Variant type = row->GetFinishType(Stages), time = row->GetCompetitionTime(Stages),
                      nc = row->GetNotClassified(Stages);
        for (const int finish : { 100 * 31, 100 * 36, 100 * 50 }) {
            row->SetFinishType(Stages, 1);
            row->SetNotClassified(Stages, 0);
            row->SetCompetitionTime(Stages, finish);
            std::int64_t behind = -1, tableBehind = -2;
            int ranked = -1, tableRanked = -2;
            const int ahead = row->GetNumberOfCompetitorsInFrontOverallInClassWithTimeBehind(
                c.Rows, Stages, 3, behind, ranked);
            ASSERT_EQ(tables.CompetitorsInFrontOverallInClassWithTimeBehind(
                          *row, Stages, 3, tableBehind, tableRanked),
                ahead);
            ASSERT_EQ(tableRanked, ranked);
            ASSERT_EQ(tableBehind, behind);
            ASSERT_EQ(tables.CompetitorsInFrontInClass(*row, Stages),
                row->GetNumberOfCompetitorsInFrontInClass(c.Rows, Stages));
            ASSERT_EQ(tables.CompetitorsInFrontInCourse(*row, Stages),
                row->GetNumberOfCompetitorsInFrontInCourse(c.Rows, Stages, c.Categories));
            ++checked;
        }
        // The saved values are put back, so the next row is checked against the data the tables
        // were made from.
        row->SetFinishType(Stages, type);
        row->SetCompetitionTime(Stages, time);
        row->SetNotClassified(Stages, nc);
    }
    // 200 rows × 3 finish times.
    EXPECT_EQ(checked, 600);
}

TEST(ClassPlaces, TiesShareAPlaceAndTheNextCountsThemAll)
{
    std::vector<std::unique_ptr<qrvListsView>> rows;
    // 800 is first with nobody ahead. Each 900 has only the 800 ahead, and 950 has three ahead.
    for (const int time : { 900, 900, 950, 800 }) {
        auto row = std::make_unique<qrvListsView>();
        row->CompetitorID = int(rows.size()) + 1;
        row->CategoryID = 1;
        row->SetFinishType(1, 1);
        row->SetNotClassified(1, 0);
        row->SetCompetitionTime(1, time);
        rows.push_back(std::move(row));
    }
    // Built from the rows alone, with no class list.
    const TClassPlaces tables(rows);
    EXPECT_EQ(tables.CompetitorsInFrontInClass(*rows[0], 1), 1);
    EXPECT_EQ(tables.CompetitorsInFrontInClass(*rows[1], 1), 1);
    EXPECT_EQ(tables.CompetitorsInFrontInClass(*rows[2], 1), 3);
    EXPECT_EQ(tables.CompetitorsInFrontInClass(*rows[3], 1), 0);
    // No classes given: nobody's course is known except by an own course.
    EXPECT_EQ(tables.CompetitorsInFrontInCourse(*rows[2], 1), 0);
}
