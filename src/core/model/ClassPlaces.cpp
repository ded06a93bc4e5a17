/*
 * Counts how many competitors of a fixed list are ahead of one. For each stage, on first use, it
 * builds tables of the sorted valid times per class, per course and per class overall, then
 * binary-searches them. Each table also remembers the time every member had when the table was
 * made, so the asked competitor's own entry is taken out of the count even after its time changed
 * in memory. Stage tables are indexed by stage-1 and overall ones by stage, so the public methods
 * check the range before any table is touched.
 */
#include "core/model/ClassPlaces.h"

#include <algorithm>

namespace {

// lower_bound stops at the first time not below aTime, so its index counts the strictly smaller
// ones: {100, 200, 200, 300} with 200 gives 1, so equal times are never ahead.
int CountBelow(const std::vector<std::int64_t>& aSorted, std::int64_t aTime)
{
    return int(std::lower_bound(aSorted.begin(), aSorted.end(), aTime) - aSorted.begin());
}

// Course IDs are integers; anything else finds no course.
bool CourseKey(const Variant& aCourse, std::int64_t& aKey)
{
    if (aCourse.type() != Variant::Type::Integer)
        return false;
    aKey = aCourse.toInt64();
    return true;
}

} // namespace

TClassPlaces::~TClassPlaces() = default;

Variant TClassPlaces::CourseOfStage(const TBaseCompetitor& aCompetitor, int aStage) const
{
    // The competitor's own course wins; only an empty one falls back to its class's course, among
    // the classes given at construction.
    const Variant own = aCompetitor.GetCourseID(aStage);
    if (!own.isEmpty())
        return own;
    if (const qrvCategory* category = fCategories.value(aCompetitor.CategoryID))
        return category->GetCourseID(aStage);
    return Variant::Null();
}

const TClassPlaces::TStageGroups& TClassPlaces::ClassTable(int aStage) const
{
    auto& table = fClassTables[std::size_t(aStage - 1)];
    if (!table) {
        table = std::make_unique<TStageGroups>();
        for (const TBaseCompetitor* competitor : fCompetitors) {
            // Competitors without a valid time are neither counted nor given an own entry.
            if (!competitor->IsCompetitionTimeOK(aStage))
                continue;
            const std::int64_t time = competitor->GetCompetitionTime(aStage).toInt64();
            table->Times[competitor->CategoryID].push_back(time);
            // Stores the time as it is now, so that CountAhead can find and remove this entry
            // later.
            table->Own.insert(competitor, time);
        }
        for (auto& [group, times] : table->Times)
            std::sort(times.begin(), times.end());
    }
    return *table;
}

const TClassPlaces::TStageGroups& TClassPlaces::CourseTable(int aStage) const
{
    auto& table = fCourseTables[std::size_t(aStage - 1)];
    if (!table) {
        table = std::make_unique<TStageGroups>();
        for (const TBaseCompetitor* competitor : fCompetitors) {
            std::int64_t course = 0;
            // A competitor without an integer course for the stage is in no course group.
            if (!competitor->IsCompetitionTimeOK(aStage)
                || !CourseKey(CourseOfStage(*competitor, aStage), course))
                continue;
            const std::int64_t time = competitor->GetCompetitionTime(aStage).toInt64();
            table->Times[course].push_back(time);
            table->Own.insert(competitor, time);
        }
        for (auto& [group, times] : table->Times)
            std::sort(times.begin(), times.end());
    }
    return *table;
}

const TClassPlaces::TOverallClasses& TClassPlaces::OverallTable(int aStage) const
{
    // Slot 0 holds the table before stage 1, in which everybody is OK with time 0.
    auto& table = fOverallTables[std::size_t(aStage)];
    if (!table) {
        table = std::make_unique<TOverallClasses>();
        for (const TBaseCompetitor* competitor : fCompetitors) {
            if (!competitor->IsCompetitionTimeOKOverall(aStage))
                continue;
            const std::int64_t time = competitor->GetTimeOverall(aStage);
            TOverallClass& group = (*table)[competitor->CategoryID];
            group.Sorted.push_back(time);
            // InListOrder keeps the list's order, in which the time-behind position is counted.
            group.InListOrder.emplace_back(competitor->GetID(), time);
            if (!group.ByID.contains(competitor->GetID()))
                group.ByID.insert(competitor->GetID(), time);
        }
        for (auto& [category, group] : *table)
            std::sort(group.Sorted.begin(), group.Sorted.end());
    }
    return *table;
}

int TClassPlaces::CountAhead(
    const TStageGroups& aGroups, std::int64_t aGroup, const TBaseCompetitor& aCompetitor, int aStage)
{
    const Variant own = aCompetitor.GetCompetitionTime(aStage);
    if (own.isEmpty())
        return 0; // no time is ahead of nobody
    const auto found = aGroups.Times.find(aGroup);
    if (found == aGroups.Times.end())
        return 0;
    const std::int64_t time = own.toInt64();
    // Example: the table was made with the competitor at 250 and others at 200 and 300, and it is
    // asked about now with 280. The search gives 2, and its own 250 is below 280, so 1 is ahead.
    int count = CountBelow(found->second, time);
    // The competitor itself is never ahead of itself, whatever its time was when the table was made.
    const auto self = aGroups.Own.constFind(&aCompetitor);
    if (self != aGroups.Own.cend() && *self < time)
        --count;
    return count;
}

int TClassPlaces::CompetitorsInFrontInClass(const TBaseCompetitor& aCompetitor, int aStage) const
{
    // This range check keeps the stage inside the table arrays; a finish type that is not OK gives
    // 0.
    if (aStage < 1 || aStage > MaxStages || !aCompetitor.HasFinishTypeOK(aStage))
        return 0;
    return CountAhead(ClassTable(aStage), aCompetitor.CategoryID, aCompetitor, aStage);
}

int TClassPlaces::CompetitorsInFrontInCourse(const TBaseCompetitor& aCompetitor, int aStage) const
{
    if (aStage < 1 || aStage > MaxStages || !aCompetitor.HasFinishTypeOK(aStage))
        return 0;
    std::int64_t course = 0;
    if (!CourseKey(CourseOfStage(aCompetitor, aStage), course))
        return 0;
    return CountAhead(CourseTable(aStage), course, aCompetitor, aStage);
}

int TClassPlaces::CompetitorsInFrontOverallInClass(const TBaseCompetitor& aCompetitor, int aStage) const
{
    std::int64_t behind = 0;
    int ranked = 0;
    return CompetitorsInFrontOverallInClassWithTimeBehind(aCompetitor, aStage, 0, behind, ranked);
}

int TClassPlaces::CompetitorsInFrontOverallInClassWithTimeBehind(const TBaseCompetitor& aCompetitor,
    int aStage, int aPositionForTimeBehind, std::int64_t& aTimeBehind, int& aNumRanked) const
{
    aTimeBehind = 0;
    aNumRanked = 0;
    // Nobody is OK after a stage above 10; before stage 1 everybody is, with time 0.
    if (aStage > MaxStages)
        return 0;
    // Negative stages count as stage 0, where all times are 0 and nobody is ahead.
    const int stage = std::max(aStage, 0);
    const TOverallClasses& table = OverallTable(stage);
    const auto found = table.find(aCompetitor.CategoryID);
    if (found == table.end())
        return 0;
    const TOverallClass& group = found->second;
    const std::int64_t time = aCompetitor.GetTimeOverall(stage);
    const int id = aCompetitor.GetID();
    const auto self = group.ByID.constFind(id);
    const bool selfInTable = self != group.ByID.cend();

    // The competitor's own entry is not a class mate: three entries including its own give 2.
    aNumRanked = int(group.InListOrder.size()) - (selfInTable ? 1 : 0);
    if (aPositionForTimeBehind >= 1 && aPositionForTimeBehind <= aNumRanked) {
        int position = 0;
        // Example: entries (5, 100), (7, 120) and (9, 150), asking about ID 7 with time 120 and
        // position 2. ID 7 is skipped and ID 9 is second, so aTimeBehind is 30; a faster mate
        // gives a negative value.
        for (const auto& [otherID, otherTime] : group.InListOrder) {
            if (otherID == id)
                continue;
            if (++position == aPositionForTimeBehind) {
                aTimeBehind = otherTime - time;
                break;
            }
        }
    }
    int count = CountBelow(group.Sorted, time);
    if (selfInTable && *self < time)
        --count;
    return count;
}
