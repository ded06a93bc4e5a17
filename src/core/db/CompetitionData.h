#pragma once

#include "core/db/DBSchema.h"

#include <memory>

class TFbQuery;

// The live copy of the open competition's qrvCompetition row, read everywhere for the number of
// stages, first starts and switches. Readers go through the global each time and never keep the
// instance: it is replaced whenever the row may have changed.
class TCompetitionData : public qrvCompetition
{
    LITE_PERSISTENT_CLASS(TCompetitionData, qrvCompetition)
public:
    TCompetitionData();
    void InitializeFields() override;

    // Frees CompetitionData and loads the row anew ("select * from qrvCompetition") on the shared
    // competition connection, or through aQuery (so that it sees that query's uncommitted
    // transaction). CompetitionData is null afterwards when the table has no row; a data-access
    // error passes on, also leaving it null.
    static void ReloadCompetitionData(TFbQuery* aQuery = nullptr);
};

// Null while no competition is open, or when the open database has no competition row.
extern std::unique_ptr<TCompetitionData> CompetitionData;

// Readers that treat a missing CompetitionData as "no competition open".
bool IsCompetitionOpen();
QString GetCompetitionName();
// 0 without a competition.
int GetNumberOfStages();
// The stage's zero time in seconds after midnight; unassigned without a competition.
Variant GetCompetitionFirstStart(int aStage);
