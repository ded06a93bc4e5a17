/*
 * Stores card readouts and their punches, copies a stored readout for editing, and adds
 * unsynchronised controls and voided legs. SaveCardData takes a pooled query and has InsertReadout
 * write the readout row, then its punch rows, then commit. On any failure it rolls back before the
 * query goes back to the pool. CopyCardReadout reads the source through a second query on the
 * caller's transaction and writes the copies through the caller's query, leaving the commit to the
 * caller.
 */
#include "timing/StoredReadouts.h"

#include "core/base/biLogger.h"
#include "core/db/DBSchema.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/db/LiteORM.h"
#include "timing/ReadoutProblems.h"

#include <QDateTime>
#include <algorithm>

namespace {

// The readout row and its punch rows on aQuery, committed; returns the readout's ID.
int InsertReadout(TFbQuery& aQuery, const TSICardData& aCard)
{
    aQuery.SetSQL(
        QStringLiteral("insert into qrvSICardReadout (CardNumber, ReadoutTime, StartTime, FinishTime, "
                       "CheckTime, ClearTime, CardType) values (:pCardNumber, :pReadoutTime, :pStartTime, "
                       ":pFinishTime, :pCheckTime, :pClearTime, :pCardType) returning ID"));
    // Only an SI-Card 6 can carry a clear time; any other card stores SINoTime.
    int clearTime = SINoTime;
    if (auto card6 = dynamic_cast<const TSICard6Data*>(&aCard); card6 && card6->ClearTimeSeconds != SINoTime)
        clearTime = card6->ClearTimeSeconds;
    aQuery.ParamByName(QStringLiteral("pCardNumber")).SetValue(Variant(ParseCardNumber(aCard.CardNumber)));
    aQuery.ParamByName(QStringLiteral("pReadoutTime")).SetValue(Variant(QDateTime::currentDateTime()));
    aQuery.ParamByName(QStringLiteral("pStartTime")).SetValue(Variant(aCard.StartTimeSeconds));
    aQuery.ParamByName(QStringLiteral("pFinishTime")).SetValue(Variant(aCard.FinishTimeSeconds));
    aQuery.ParamByName(QStringLiteral("pCheckTime")).SetValue(Variant(aCard.CheckTimeSeconds));
    aQuery.ParamByName(QStringLiteral("pClearTime")).SetValue(Variant(clearTime));
    aQuery.ParamByName(QStringLiteral("pCardType")).SetValue(Variant(aCard.CardType()));
    aQuery.ExecSQL();
    // The new ID comes back through the returning clause as the output parameter RET_ID.
    const int readoutID = aQuery.ParamByName(QStringLiteral("RET_ID")).AsInteger();

    aQuery.Clear();
    // The readout's ID is bound to the parameter named pReadoutTime. The statement is prepared
    // once and run again for each punch.
    aQuery.SetSQL(QStringLiteral("insert into qrvSIPunches (ReadoutID, Code, PunchTime) values "
                                 "(:pReadoutTime, :pCode, :pPunchTime)"));
    aQuery.Prepare();
    // Slots beyond the card data's capacity do not exist, whatever the count says.
    const int punches = std::min(aCard.NumberOfPunchedControls, SIMaxPunches);
    // Punch slots count from 1. With NumberOfPunchedControls 5, slots 1 to 5 are stored; a count
    // of zero or below stores no punch rows.
    for (int n = 1; n <= punches; ++n) {
        aQuery.ParamByName(QStringLiteral("pReadoutTime")).SetValue(Variant(readoutID));
        aQuery.ParamByName(QStringLiteral("pCode")).SetValue(Variant(aCard.PunchedControl[n]));
        aQuery.ParamByName(QStringLiteral("pPunchTime")).SetValue(Variant(aCard.PunchedSeconds[n]));
        aQuery.ExecSQL();
    }
    // One commit covers the readout and all its punches, so a failure part way leaves nothing
    // committed once the caller rolls back.
    aQuery.Transaction()->Commit();
    return readoutID;
}

} // namespace

int SaveCardData(const TSICardData& aCard)
{
    try {
        if (!CompetitionDatabase)
            throw EFirebirdError(QStringLiteral("No competition database is open."));
        TPooledQuery query(*CompetitionDatabase, false);
        try {
            return InsertReadout(*query, aCard);
        } catch (...) {
            // Rolled back before the query goes back to the pool.
            if (TFbTransaction* transaction = query->Transaction(); transaction && transaction->Active())
                transaction->Rollback();
            throw;
        }
    } catch (const std::exception& e) {
        if (ProgramLogger)
            ProgramLogger->Error(QStringLiteral("Error in SaveCardData: ") + QString::fromUtf8(e.what()));
        // Only std::exception is logged; an exception of any other type passes on unlogged.
        throw;
    }
}

int CopyCardReadout(int aID, TFbQuery& aQuery, int aPunchID, int& aNewPunchID)
{
    // Set first, so the caller gets -1 even when the source is missing.
    aNewPunchID = -1;
    // Read in the caller's transaction, so that a copy made earlier in it can be copied again.
    const std::unique_ptr<TFbQuery> reader
        = CompetitionDatabase->GetFirebirdQueryObject(*aQuery.Transaction());
    const TPersistentObjectLoader loader(aQuery.Connection(), CompetitionDatabase);
    const std::unique_ptr<qrvSICardReadout> source = loader.LoadByID<qrvSICardReadout>(aID, {}, reader.get());
    // A missing source returns before anything is written.
    if (!source)
        return -1;
    qrvSICardReadout copy(CompetitionDatabase, &aQuery);
    copy.Assign(*source);
    copy.OriginalReadoutID = Variant(source->ID);
    copy.Save();

    // The punches are read in ID order, so the copies are written in the source's order.
    const auto punches
        = loader.LoadCollection<qrvSIPunches>(QStringLiteral("select * from qrvSIPunches where ReadoutID=")
                + QString::number(source->ID) + QStringLiteral(" order by ID"),
            reader.get());
    for (const auto& punch : punches) {
        qrvSIPunches punchCopy(CompetitionDatabase, &aQuery);
        punchCopy.Assign(*punch);
        punchCopy.ReadoutID = copy.ID;
        punchCopy.Save();
        // Matching is on the source punch's ID; when no punch matches, aNewPunchID stays -1.
        if (punch->ID == aPunchID)
            aNewPunchID = punchCopy.ID;
    }
    return copy.ID;
}

void AddUnsyncControl(int aControlCode, int aStage)
{
    // Saved through the shared CompetitionConnection, not through a query of the caller.
    qrvUnsyncControl control;
    control.SetConnection(CompetitionConnection);
    control.SetFirebirdManager(CompetitionDatabase);
    control.Stage = aStage;
    control.ControlCode = aControlCode;
    control.Save();
}

void AddVoidedLeg(int aFromControl, int aToControl, int aStage)
{
    qrvVoidedLegs leg;
    leg.SetConnection(CompetitionConnection);
    leg.SetFirebirdManager(CompetitionDatabase);
    leg.Stage = aStage;
    leg.FromControl = aFromControl;
    leg.ToControl = aToControl;
    leg.Save();
}
