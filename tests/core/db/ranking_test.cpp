// Places and overall times counted from competitors in memory.

#include "core/db/DBSchema.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// NotClassified defaults to 0, so a case that gives only a finish type and a time is classified.
struct StageResult
{
    Variant FinishType;
    Variant Time;
    Variant NotClassified = 0;
};

// Stage n takes aStages[n - 1]. Stages past the vector's size are never set, and the overall-time
// cases rely on this for a stage without a result.
std::unique_ptr<qrvCompetitor> Make(int aID, int aCategory, std::vector<StageResult> aStages)
{
    auto c = std::make_unique<qrvCompetitor>();
    c->ID = aID;
    c->CategoryID = aCategory;
    for (int stage = 1; stage <= int(aStages.size()); ++stage) {
        c->SetFinishType(stage, aStages[stage - 1].FinishType);
        c->SetCompetitionTime(stage, aStages[stage - 1].Time);
        c->SetNotClassified(stage, aStages[stage - 1].NotClassified);
    }
    return c;
}

const Variant Null = Variant::Null();

} // namespace

TEST(Ranking, AheadInClassInOneStage)
{
    // Own is the competitor being ranked, at index 0, and Other is the single other entry.
    // Expected is how many competitors are ahead of Own in stage 1.
    struct Case
    {
        const char* Name;
        StageResult Other;
        int OtherCategory;
        StageResult Own;
        int Expected;
    };
    // Taken together, these cases show that another competitor is ahead only when it is in the
    // same class, strictly faster, not marked not classified, and has finish type 1 with a time. A
    // Null mark counts as classified. Own must itself have finish type 1, or nothing is counted at
    // all.
    const Case cases[] = {
        { "faster", { 1, 800 }, 1, { 1, 900 }, 1 },
        { "equal time shares the place", { 1, 900 }, 1, { 1, 900 }, 0 },
        { "slower", { 1, 950 }, 1, { 1, 900 }, 0 },
        { "other class", { 1, 800 }, 2, { 1, 900 }, 0 },
        { "faster but not classified", { 1, 800, 1 }, 1, { 1, 900 }, 0 },
        { "faster but disqualified", { 2, 800 }, 1, { 1, 900 }, 0 },
        { "finish type 1 without a time", { 1, Null }, 1, { 1, 900 }, 0 },
        { "finish type 1 time never set", { 1, Variant() }, 1, { 1, 900 }, 0 },
        { "own finish type not 1", { 1, 800 }, 1, { 3, 900 }, 0 },
        { "own finish type Null", { 1, 800 }, 1, { Null, 900 }, 0 },
        { "not-classified flag Null still counts", { 1, 800, Null }, 1, { 1, 900 }, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::unique_ptr<qrvCompetitor>> list;
        list.push_back(Make(1, 1, { c.Own }));
        list.push_back(Make(2, c.OtherCategory, { c.Other }));
        EXPECT_EQ(list[0]->GetNumberOfCompetitorsInFrontInClass(list, 1), c.Expected);
    }
}

TEST(Ranking, PlacesOfAClassWithATie)
{
    std::vector<std::unique_ptr<qrvCompetitor>> list;
    list.push_back(Make(1, 1, { { 1, 900 } }));
    list.push_back(Make(2, 1, { { 1, 950 } }));
    list.push_back(Make(3, 1, { { 1, 900 } }));
    list.push_back(Make(4, 1, { { 1, 700, 1 } })); // not classified: no place, not ahead
    list.push_back(Make(5, 2, { { 1, 100 } }));
    // A place is the number of competitors ahead plus one. Equal times therefore share a place and
    // the next place is skipped: times of 900, 900 and 950 give places 1, 1 and 3.
    const auto place
        = [&](int aIndex) { return list[aIndex]->GetNumberOfCompetitorsInFrontInClass(list, 1) + 1; };
    EXPECT_EQ(place(0), 1);
    EXPECT_EQ(place(2), 1);
    EXPECT_EQ(place(1), 3);
    EXPECT_FALSE(list[3]->IsCompetitionTimeOK(1));

    // The list need not hold the competitor itself.
    std::vector<qrvCompetitor*> others { list[0].get(), list[2].get(), list[3].get() };
    // Without list[1] itself the count is still 2, from the two 900 times. list[3] is faster but
    // not classified.
    EXPECT_EQ(list[1]->GetNumberOfCompetitorsInFrontInClass(others, 1), 2);
}

TEST(Ranking, CompetitionTimeOK)
{
    struct Case
    {
        StageResult Result;
        bool Expected;
    };
    // Finish type 1 with a time and a not-classified mark of 0 or Null is OK. A Null time, a mark
    // of 1, finish type 5 or a Null finish type is not.
    const Case cases[] = {
        { { 1, 900 }, true },
        { { 1, Null }, false },
        { { 1, 900, 1 }, false },
        { { 1, 900, Null }, true },
        { { 5, 900 }, false },
        { { Null, 900 }, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Make(1, 1, { c.Result })->IsCompetitionTimeOK(1), c.Expected);
    // A stage past the ones that were set is never OK.
    EXPECT_FALSE(Make(1, 1, { { 1, 900 } })->IsCompetitionTimeOK(11));
}

TEST(Ranking, AheadOnTheCourse)
{
    std::vector<std::unique_ptr<qrvCategory>> categories;
    for (int id : { 1, 2 }) {
        auto category = std::make_unique<qrvCategory>();
        category->ID = id;
        categories.push_back(std::move(category));
    }
    // Only class 1 has a course, course 5, and only for stage 1.
    categories[0]->SetCourseID(1, 5);

    std::vector<std::unique_ptr<qrvCompetitor>> list;
    list.push_back(Make(1, 1, { { 1, 900 } })); // class 1 -> course 5
    list.push_back(Make(2, 2, { { 1, 800 } })); // own course 5, another class
    list[1]->SetCourseID(1, 5);
    list.push_back(Make(3, 2, { { 1, 700 } })); // class 2 has no course: never compared
    list.push_back(Make(4, 9, { { 1, 600 } })); // class missing from the list, no own course
    list.push_back(Make(5, 1, { { 1, 650 } })); // course 5 through its class, but its own is 6
    list[4]->SetCourseID(1, 6);
    list.push_back(Make(6, 2, { { 1, Null } })); // course 5, finish type 1, no time
    list[5]->SetCourseID(1, 5);

    // Competitor 1 is on course 5 through its class, and only competitor 2 counts: it is faster
    // and has course 5 of its own. Competitors 3 and 4 have no course. Competitor 5's own course 6
    // goes before its class's course 5. Competitor 6 has no time.
    EXPECT_EQ(list[0]->GetNumberOfCompetitorsInFrontInCourse(list, 1, categories), 1);
    // Nobody else on course 5 beats competitor 2's 800.
    EXPECT_EQ(list[1]->GetNumberOfCompetitorsInFrontInCourse(list, 1, categories), 0);
    // A competitor with no course, neither its own nor its class's, gets 0.
    EXPECT_EQ(list[2]->GetNumberOfCompetitorsInFrontInCourse(list, 1, categories), 0);
    EXPECT_EQ(list[3]->GetNumberOfCompetitorsInFrontInCourse(list, 1, categories), 0);
    // Finding the others' courses leaves the competitor's own untouched.
    EXPECT_TRUE(list[0]->GetCourseID(1).isNull());
}

TEST(Ranking, OverallTimeStopsAtTheFirstStageNotOK)
{
    struct Case
    {
        std::vector<StageResult> Stages;
        int Expected;
        bool OK;
    };
    // The overall time adds stage times from stage 1 on and stops before the first stage with
    // another finish type or no time. All three stages give 100 + 200 + 300 = 600. A finish type 3
    // in stage 2 leaves 100. Stage 1 without a time gives 0. A not-classified stage still adds its
    // time but makes the overall result not OK.
    const Case cases[] = {
        { { { 1, 100 }, { 1, 200 }, { 1, 300 } }, 600, true },
        { { { 1, 100 }, { 3, 200 }, { 1, 300 } }, 100, false },
        { { { 1, Null }, { 1, 200 }, { 1, 300 } }, 0, false },
        { { { 1, 100 }, { 1, 200, 1 }, { 1, 300 } }, 600, false }, // NC counts in the time
        { { { 1, 100 }, { 1, 200 } }, 300, false }, // stage 3 has no result yet
    };
    for (const Case& c : cases) {
        const auto competitor = Make(1, 1, c.Stages);
        EXPECT_EQ(competitor->GetTimeOverall(3), c.Expected);
        EXPECT_EQ(competitor->IsCompetitionTimeOKOverall(3), c.OK);
    }
    const auto competitor = Make(1, 1, { { 1, 100 }, { 1, 200, 1 } });
    EXPECT_FALSE(competitor->IsCompetitionTimeOKOverall(2));
    EXPECT_EQ(competitor->GetTimeOverall(2), 300);
    // Up to stage 0 nothing is summed, so the time is 0 and the result is OK.
    EXPECT_TRUE(competitor->IsCompetitionTimeOKOverall(0));
    EXPECT_EQ(competitor->GetTimeOverall(0), 0);
}

TEST(Ranking, AheadOverallInClass)
{
    std::vector<std::unique_ptr<qrvCompetitor>> list;
    list.push_back(Make(1, 1, { { 1, 100 }, { 1, 200 } })); // 300
    list.push_back(Make(2, 1, { { 1, 150 }, { 1, 100 } })); // 250
    list.push_back(Make(3, 1, { { 1, 100 }, { 1, 200 } })); // 300, tie
    list.push_back(Make(4, 1, { { 1, 50 }, { 4, Null } })); // 50 but not OK overall
    list.push_back(Make(5, 2, { { 1, 10 }, { 1, 10 } })); // another class
    list.push_back(Make(6, 1, { { 1, 10 }, { 1, 10, 1 } })); // NC in stage 2
    // At stage 2, competitor 1 (300) has only competitor 2 (250) ahead. Competitor 3 ties, 4 is
    // not OK overall, 5 is in another class, and 6 is not classified in stage 2.
    EXPECT_EQ(list[0]->GetNumberOfCompetitorsInFrontOverallInClass(list, 2), 1);
    EXPECT_EQ(list[2]->GetNumberOfCompetitorsInFrontOverallInClass(list, 2), 1);
    EXPECT_EQ(list[1]->GetNumberOfCompetitorsInFrontOverallInClass(list, 2), 0);
    // After stage 1 only: 4 (50) and 6 (10) are ahead, 3 ties.
    EXPECT_EQ(list[0]->GetNumberOfCompetitorsInFrontOverallInClass(list, 1), 2);

    // The competitor is recognised by its ID: a copy of itself in the list is not ahead.
    auto copy = Make(2, 1, { { 1, 1 }, { 1, 1 } });
    std::vector<qrvCompetitor*> withCopy { list[1].get(), copy.get() };
    // The copy has ID 2 and is faster, but it is not counted because its ID makes it the
    // competitor itself.
    EXPECT_EQ(list[1]->GetNumberOfCompetitorsInFrontOverallInClass(withCopy, 2), 0);
}

TEST(Ranking, TimeBehindTheHolderOfAPlace)
{
    std::vector<std::unique_ptr<qrvCompetitor>> list; // sorted by overall time
    list.push_back(Make(1, 1, { { 1, 200 } }));
    list.push_back(Make(2, 1, { { 1, 250 } }));
    list.push_back(Make(3, 1, { { 1, 300 } }));
    list.push_back(Make(4, 1, { { 1, 400 } }));

    std::int64_t behind = -1;
    int ranked = -1;
    EXPECT_EQ(
        list[3]->GetNumberOfCompetitorsInFrontOverallInClassWithTimeBehind(list, 1, 3, behind, ranked), 3);
    EXPECT_EQ(ranked, 3);
    EXPECT_EQ(behind, 300 - 400);

    // Only two others OK: no third place to be behind.
    std::vector<qrvCompetitor*> few { list[0].get(), list[1].get(), list[3].get() };
    EXPECT_EQ(
        list[3]->GetNumberOfCompetitorsInFrontOverallInClassWithTimeBehind(few, 1, 3, behind, ranked), 2);
    EXPECT_EQ(ranked, 2);
    // behind held -100 before this call and is set to 0 here, because no other competitor reaches
    // the third rank.
    EXPECT_EQ(behind, 0);
}

TEST(Ranking, ListsViewRowsRankAlike)
{
    std::vector<std::unique_ptr<qrvListsView>> rows;
    for (int id : { 1, 2 }) {
        auto row = std::make_unique<qrvListsView>();
        row->CompetitorID = id;
        row->CategoryID = 3;
        row->SetFinishType(1, 1);
        row->SetNotClassified(1, 0);
        // Row 1 gets 999 and row 2 gets 998, so row 2 is ahead of row 1 in class 3.
        row->SetCompetitionTime(1, 1000 - id);
        rows.push_back(std::move(row));
    }
    EXPECT_EQ(rows[0]->GetNumberOfCompetitorsInFrontInClass(rows, 1), 1);
    EXPECT_EQ(rows[0]->GetNumberOfCompetitorsInFrontOverallInClass(rows, 1), 1);
    // A row's ID is its CompetitorID.
    EXPECT_EQ(rows[1]->GetID(), 2);
}
