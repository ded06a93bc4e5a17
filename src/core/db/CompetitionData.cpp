/*
 * Holds the global live copy of the competition row and the readers over it. ReloadCompetitionData
 * replaces the object, so readers fetch it through the global each time and treat null as no
 * competition. OpenCompetitionStages gives one shared TCompetitionStages that forwards to those
 * readers.
 */
#include "core/db/CompetitionData.h"

#include "core/base/TimeFormatting.h"
#include "core/db/FirebirdDBHelper.h"

std::unique_ptr<TCompetitionData> CompetitionData;

const TPersistentClass& TCompetitionData::StaticClass()
{
    // The competition row itself: saving the live copy writes qrvCompetition.
    static const TPersistentClass cls
        = TPersistentClassBuilder<TCompetitionData>(QStringLiteral("qrvCompetition")).Build();
    return cls;
}

TCompetitionData::TCompetitionData()
{
    TCompetitionData::InitializeFields();
}

void TCompetitionData::InitializeFields()
{
    qrvCompetition::InitializeFields();
    // Distinct defaults for the two search orders; IsSearchOrderEnabled matches a type against
    // each of them.
    Set_AutoCreateDataOrder1 = 0;
    Set_AutoCreateDataOrder2 = 1;
}

void TCompetitionData::ReloadCompetitionData(TFbQuery* aQuery)
{
    // Freed first, so a load that throws leaves the global null rather than holding the old row.
    CompetitionData.reset();
    const TPersistentObjectLoader loader(CompetitionConnection, CompetitionDatabase);
    // The row with ID 1 is the one loaded.
    CompetitionData
        = loader.LoadByID<TCompetitionData>(1, QStringLiteral("select * from qrvCompetition"), aQuery);
}

bool IsCompetitionOpen()
{
    return CompetitionData != nullptr;
}

QString GetCompetitionName()
{
    return CompetitionData ? CompetitionData->CompetitionName : QString();
}

int GetNumberOfStages()
{
    return CompetitionData ? CompetitionData->NumberOfStages : 0;
}

Variant GetCompetitionFirstStart(int aStage)
{
    return CompetitionData ? CompetitionData->GetFirstStart(aStage) : Variant();
}

namespace {
// Goes through the readers each time: CompetitionData is replaced at every reload.
class TOpenCompetitionStages final : public TCompetitionStages
{
public:
    int NumberOfStages() const override { return GetNumberOfStages(); }
    Variant GetFirstStart(int aStage) const override { return GetCompetitionFirstStart(aStage); }
};
} // namespace

const TCompetitionStages& OpenCompetitionStages()
{
    // One stateless instance for the whole run, built on first use.
    static const TOpenCompetitionStages stages;
    return stages;
}
