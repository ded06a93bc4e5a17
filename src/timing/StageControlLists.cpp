/*
 * Reads and deletes the rows of a stage's unsynchronised controls and voided legs. Every routine
 * goes through OwnQuery, which binds one integer to the parameter Value, so the loaders filter by
 * stage and the deleters by row ID.
 */
#include "timing/StageControlLists.h"

#include "core/db/FirebirdDBHelper.h"
#include "core/fb/FbError.h"
#include "core/fb/FbQuery.h"

#include <memory>

namespace {

// Throws before any query is made when no competition is open. Every statement passed in must name
// :Value, since that is the only parameter bound.
std::unique_ptr<TFbQuery> OwnQuery(const QString& aSql, int aValue)
{
    if (!CompetitionDatabase)
        throw EFirebirdError(QStringLiteral("No competition is open"));
    auto query = CompetitionDatabase->GetFirebirdQueryObject(nullptr, true, true);
    query->SetSQL(aSql);
    query->ParamByName(QStringLiteral("Value")).SetValue(aValue);
    return query;
}

} // namespace

std::vector<TUnsyncControlRow> LoadStageUnsyncControls(int aStage)
{
    const auto query
        = OwnQuery(QStringLiteral("select ID, ControlCode from qrvUnsyncControl where Stage=:Value"), aStage);
    std::vector<TUnsyncControlRow> rows;
    // The rows keep the order the database returns them in; a stage with no rows gives an empty
    // vector.
    for (query->Open(); !query->Eof(); query->Next())
        rows.push_back({ query->Field(0).AsInteger(), query->Field(1).AsInteger() });
    return rows;
}

std::vector<TVoidedLegRow> LoadStageVoidedLegs(int aStage)
{
    const auto query = OwnQuery(
        QStringLiteral("select ID, FromControl, ToControl from qrvVoidedLegs where Stage=:Value"), aStage);
    std::vector<TVoidedLegRow> rows;
    for (query->Open(); !query->Eof(); query->Next())
        rows.push_back(
            { query->Field(0).AsInteger(), query->Field(1).AsInteger(), query->Field(2).AsInteger() });
    return rows;
}

void DeleteUnsyncControl(int aID)
{
    OwnQuery(QStringLiteral("delete from qrvUnsyncControl where ID=:Value"), aID)->ExecSQL();
}

void DeleteVoidedLeg(int aID)
{
    OwnQuery(QStringLiteral("delete from qrvVoidedLegs where ID=:Value"), aID)->ExecSQL();
}
