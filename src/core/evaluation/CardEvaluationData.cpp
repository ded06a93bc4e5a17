/*
 * Reads the card-evaluation settings from the competition database into plain lists and a context.
 * Each loader sets a statement on the caller's query, walks every row and closes the query. One
 * query can therefore serve several loaders in turn, and LoadCardEvaluationContext runs three
 * statements on the same query this way.
 */
#include "core/evaluation/CardEvaluationData.h"

#include "core/db/FirebirdDBHelper.h"

namespace {

// Maps a Null field to an empty optional, so a stage without a first start stays without one.
std::optional<int> OptionalInt(const TFbField& aField)
{
    if (aField.IsNull())
        return std::nullopt;
    return aField.AsInteger();
}

} // namespace

std::vector<TUnsyncControl> LoadUnsyncControls(TFbQuery& aQuery)
{
    std::vector<TUnsyncControl> list;
    aQuery.SetSQL(QStringLiteral("select * from qrvUnsyncControl"));
    for (aQuery.Open(); !aQuery.Eof(); aQuery.Next())
        list.push_back({ aQuery.FieldByName(QStringLiteral("Stage")).AsInteger(),
            aQuery.FieldByName(QStringLiteral("ControlCode")).AsInteger() });
    aQuery.Close();
    return list;
}

std::vector<TVoidedLeg> LoadVoidedLegs(TFbQuery& aQuery)
{
    std::vector<TVoidedLeg> list;
    aQuery.SetSQL(QStringLiteral("select * from qrvVoidedLegs"));
    for (aQuery.Open(); !aQuery.Eof(); aQuery.Next())
        list.push_back({ aQuery.FieldByName(QStringLiteral("Stage")).AsInteger(),
            aQuery.FieldByName(QStringLiteral("FromControl")).AsInteger(),
            aQuery.FieldByName(QStringLiteral("ToControl")).AsInteger() });
    aQuery.Close();
    return list;
}

std::vector<TUnsyncControl> LoadUnsyncControls()
{
    TFbQuery query;
    query.SetConnection(CompetitionConnection);
    return LoadUnsyncControls(query);
}

std::vector<TVoidedLeg> LoadVoidedLegs()
{
    TFbQuery query;
    query.SetConnection(CompetitionConnection);
    return LoadVoidedLegs(query);
}

TCardEvaluationContext LoadCardEvaluationContext(TFbQuery& aQuery)
{
    TCardEvaluationContext context;
    context.UnsyncControls = LoadUnsyncControls(aQuery);
    context.VoidedLegs = LoadVoidedLegs(aQuery);
    aQuery.SetSQL(QStringLiteral("select * from qrvCompetition"));
    aQuery.Open();
    // With no competition row, the context keeps one stage and no first starts.
    if (!aQuery.Eof()) {
        context.NumberOfStages = aQuery.FieldByName(QStringLiteral("NumberOfStages")).AsInteger();
        // All ten columns, FirstStart1 to FirstStart10, are read whatever NumberOfStages says.
        for (int stage = 1; stage <= 10; ++stage)
            context.SetFirstStart(
                stage, OptionalInt(aQuery.FieldByName(QStringLiteral("FirstStart%1").arg(stage))));
    }
    aQuery.Close();
    return context;
}

TCardEvaluationContext LoadCardEvaluationContext(TFbConnection* aConnection)
{
    TFbQuery query;
    // A null connection falls back to the shared competition connection.
    query.SetConnection(aConnection ? aConnection : CompetitionConnection);
    return LoadCardEvaluationContext(query);
}
