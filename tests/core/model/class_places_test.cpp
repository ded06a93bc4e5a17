#include "core/model/Competition.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// Three classes, three stages, results drawn from few distinct times so that ties are common, and
// every kind of stage result: normal, the other finish types with and without a time, a normal finish
// type without a time, not classified.
void FillRandomly(TCompetition& aCompetition, unsigned aSeed, int aCount)
{
    std::mt19937 random(aSeed);
    const auto pick = [&](int aBelow) { return int(random() % unsigned(aBelow)); };
    aCompetition.ListOfCompetitors.clear();
    for (int id = 1; id <= aCount; ++id) {
        auto competitor = std::make_unique<TCompetitorForLoad>();
        competitor->ID = id;
        competitor->CategoryID = 1 + pick(3);
        for (int stage = 1; stage <= 3; ++stage) {
            const int kind = pick(10);
            competitor->SetFinishType(
                stage, kind < 7 ? Variant(1) : (kind == 7 ? Variant::Null() : Variant(kind - 5)));
            if (pick(12) != 0)
                competitor->SetCompetitionTime(stage, Variant(100 * (3000 + 10 * pick(40))));
            competitor->SetNotClassified(
                stage, pick(15) == 0 ? Variant(1) : (pick(2) ? Variant(0) : Variant::Null()));
        }
        aCompetition.ListOfCompetitors.push_back(std::move(competitor));
    }
}

// The places agree with 1 + the quadratic counts for every competitor the callers rank.
void ExpectPlacesAsQuadraticRanking(const TCompetition& aCompetition)
{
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
    competition.ResetPlacesInClass();
    ExpectPlacesAsQuadraticRanking(competition);
}

} // namespace
