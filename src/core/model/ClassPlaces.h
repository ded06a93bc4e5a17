#pragma once

#include "core/db/DBSchema.h"

#include <QHash>
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// Places of a whole list of competitors (the snapshot's, or the rows of a list), counted once per
// class (or course) and stage instead of once per competitor: the counts of TBaseCompetitor's
// ranking operations, answered by a binary search in the sorted valid times of the group. Ranking
// 10,000 competitors one by one walks the list 10,000 times; here each stage's times are sorted
// once.
//
// Every count equals the entity operation's over the same list (those stay the reference):
//   CompetitorsInFrontInClass        GetNumberOfCompetitorsInFrontInClass
//   CompetitorsInFrontInCourse       GetNumberOfCompetitorsInFrontInCourse
//   CompetitorsInFrontOverallInClass GetNumberOfCompetitorsInFrontOverallInClass
//   ...WithTimeBehind                GetNumberOfCompetitorsInFrontOverallInClassWithTimeBehind
// A stage's tables are made from the competitors' values at the first question about the stage;
// the competitor asked about is always taken with its current values, so a caller may change one
// competitor in memory (the prize-giving check lets a runner finish "now") and ask about it while
// the others stay as they were (ask about the stage once before changing it, so that the tables are
// made first). The list must outlive the object and its order stay as it was. Competitor IDs are
// unique in the list. One thread uses an object.
class TClassPlaces
{
public:
    // aCompetitors: any range of (owning or plain) pointers to competitors; aCategories: the
    // classes whose courses the course counts use (the first class with an ID counts).
    template <class Competitors> explicit TClassPlaces(const Competitors& aCompetitors)
    {
        fCompetitors.reserve(std::size(aCompetitors));
        for (const auto& competitor : aCompetitors)
            fCompetitors.push_back(&*competitor);
    }
    template <class Competitors, class Categories>
    TClassPlaces(const Competitors& aCompetitors, const Categories& aCategories)
        : TClassPlaces(aCompetitors)
    {
        for (const auto& category : aCategories)
            if (!fCategories.contains(category->ID))
                fCategories.insert(category->ID, &*category);
    }
    ~TClassPlaces();
    TClassPlaces(const TClassPlaces&) = delete;
    TClassPlaces& operator=(const TClassPlaces&) = delete;

    // Competitors of aCompetitor's class ahead in aStage (finish type 1, classified, a strictly
    // smaller time); 0 when its own finish type is not 1 or it has no time. Place = count + 1.
    int CompetitorsInFrontInClass(const TBaseCompetitor& aCompetitor, int aStage) const;
    // The same over the competitors on aCompetitor's course of aStage (own course, else the
    // class's); 0 when its course is not known.
    int CompetitorsInFrontInCourse(const TBaseCompetitor& aCompetitor, int aStage) const;
    // Class mates (other IDs) OK in every stage 1..aStage with a strictly smaller overall time.
    int CompetitorsInFrontOverallInClass(const TBaseCompetitor& aCompetitor, int aStage) const;
    // As above; aNumRanked is the number of class mates (other IDs) OK overall, aTimeBehind the
    // overall time of the aPositionForTimeBehind-th of them in list order minus aCompetitor's (0
    // when there are fewer).
    int CompetitorsInFrontOverallInClassWithTimeBehind(const TBaseCompetitor& aCompetitor, int aStage,
        int aPositionForTimeBehind, std::int64_t& aTimeBehind, int& aNumRanked) const;

    // aCompetitor's course of aStage as the course counts find it; Null when none.
    Variant CourseOfStage(const TBaseCompetitor& aCompetitor, int aStage) const;

private:
    // Valid times of one group, sorted, and where each member's own entry is.
    struct TStageGroups
    {
        std::unordered_map<std::int64_t, std::vector<std::int64_t>> Times;
        QHash<const TBaseCompetitor*, std::int64_t> Own;
    };
    struct TOverallClass
    {
        std::vector<std::int64_t> Sorted;
        std::vector<std::pair<int, std::int64_t>> InListOrder; // competitor ID, overall time
        QHash<int, std::int64_t> ByID;
    };
    using TOverallClasses = std::unordered_map<int, TOverallClass>;

    const TStageGroups& ClassTable(int aStage) const;
    const TStageGroups& CourseTable(int aStage) const;
    const TOverallClasses& OverallTable(int aStage) const;
    static int CountAhead(
        const TStageGroups& aGroups, std::int64_t aGroup, const TBaseCompetitor& aCompetitor, int aStage);

    std::vector<const TBaseCompetitor*> fCompetitors;
    QHash<int, const qrvCategory*> fCategories;
    // Made on first use: stages 1..10, and overall also after "stage 0" (everyone OK, time 0).
    mutable std::array<std::unique_ptr<TStageGroups>, MaxStages> fClassTables;
    mutable std::array<std::unique_ptr<TStageGroups>, MaxStages> fCourseTables;
    mutable std::array<std::unique_ptr<TOverallClasses>, MaxStages + 1> fOverallTables;
};
