#pragma once

#include "core/db/DBSchema.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

// Places in the class, counted from sorted times instead of by walking the whole list for every
// competitor: exactly 1 + TBaseCompetitor::GetNumberOfCompetitorsInFrontInClass (stage) and
// GetNumberOfCompetitorsInFrontOverallInClass (overall) over the same list, in n log n per table
// instead of n squared for a whole list.
//
// The table of a stage (and the overall table after a stage) is built on its first use from the
// competitors' values at that moment and kept until Reset: a competitor whose result changes
// afterwards is not seen. The list is read, never kept.
class TClassPlaces
{
public:
    using TCompetitors = std::vector<std::unique_ptr<TCompetitorForLoad>>;

    // 1 + the class mates ahead in aStage (finish type 1, classified, a time strictly smaller).
    // Meant for a competitor whose time counts (IsCompetitionTimeOK); 1 outside stages 1..10.
    int StagePlace(const TCompetitors& aCompetitors, const TBaseCompetitor& aCompetitor, int aStage);
    // 1 + the class mates OK in every stage 1..aStage with a strictly smaller overall time. Meant for
    // a competitor OK overall (IsCompetitionTimeOKOverall); 1 outside stages 1..10.
    int OverallPlace(const TCompetitors& aCompetitors, const TBaseCompetitor& aCompetitor, int aStage);

    // Forgets every table; the next use builds it again.
    void Reset();

private:
    // Class ID -> the times that count, ascending.
    using TTimesByClass = std::unordered_map<int, std::vector<std::int64_t>>;

    static TTimesByClass BuildStage(const TCompetitors& aCompetitors, int aStage);
    static TTimesByClass BuildOverall(const TCompetitors& aCompetitors, int aStage);
    static int PlaceAmong(const TTimesByClass& aTable, int aCategoryID, std::int64_t aTime);

    std::array<std::optional<TTimesByClass>, MaxStages> fStages;
    std::array<std::optional<TTimesByClass>, MaxStages> fOverall;
};
