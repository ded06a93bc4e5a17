#include "core/model/ClassPlaces.h"

#include <algorithm>

namespace {

bool IsOne(const Variant& aValue)
{
    return aValue.type() == Variant::Type::Integer ? aValue.toInt64() == 1 : aValue == Variant(1);
}

void SortEach(std::unordered_map<int, std::vector<std::int64_t>>& aTable)
{
    for (auto& [category, times] : aTable)
        std::sort(times.begin(), times.end());
}

} // namespace

int TClassPlaces::StagePlace(const TCompetitors& aCompetitors, const TBaseCompetitor& aCompetitor, int aStage)
{
    if (aStage < 1 || aStage > MaxStages)
        return 1;
    auto& table = fStages[size_t(aStage - 1)];
    if (!table)
        table = BuildStage(aCompetitors, aStage);
    const Variant time = aCompetitor.GetCompetitionTime(aStage);
    if (time.isEmpty())
        return 1;
    return PlaceAmong(*table, aCompetitor.CategoryID, time.toInt64());
}

int TClassPlaces::OverallPlace(
    const TCompetitors& aCompetitors, const TBaseCompetitor& aCompetitor, int aStage)
{
    if (aStage < 1 || aStage > MaxStages)
        return 1;
    auto& table = fOverall[size_t(aStage - 1)];
    if (!table)
        table = BuildOverall(aCompetitors, aStage);
    return PlaceAmong(*table, aCompetitor.CategoryID, aCompetitor.GetTimeOverall(aStage));
}

void TClassPlaces::Reset()
{
    fStages = {};
    fOverall = {};
}

TClassPlaces::TTimesByClass TClassPlaces::BuildStage(const TCompetitors& aCompetitors, int aStage)
{
    // The members that count ahead of a slower class mate: finish type 1, classified, a time.
    TTimesByClass table;
    for (const auto& competitor : aCompetitors) {
        const Variant time = competitor->GetCompetitionTime(aStage);
        if (IsOne(competitor->GetFinishType(aStage)) && !IsOne(competitor->GetNotClassified(aStage))
            && !time.isEmpty())
            table[competitor->CategoryID].push_back(time.toInt64());
    }
    SortEach(table);
    return table;
}

TClassPlaces::TTimesByClass TClassPlaces::BuildOverall(const TCompetitors& aCompetitors, int aStage)
{
    TTimesByClass table;
    for (const auto& competitor : aCompetitors)
        if (competitor->IsCompetitionTimeOKOverall(aStage))
            table[competitor->CategoryID].push_back(competitor->GetTimeOverall(aStage));
    SortEach(table);
    return table;
}

int TClassPlaces::PlaceAmong(const TTimesByClass& aTable, int aCategoryID, std::int64_t aTime)
{
    // Equal times are not ahead: the competitor itself and its ties share the place.
    const auto found = aTable.find(aCategoryID);
    if (found == aTable.end())
        return 1;
    const auto& times = found->second;
    return 1 + int(std::lower_bound(times.begin(), times.end(), aTime) - times.begin());
}
