#include "timing/StoredReadouts.h"

#include "core/base/biLogger.h"
#include "core/db/DBSchema.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/db/LiteORM.h"

#include <QDateTime>
#include <algorithm>
#include <stdexcept>

namespace {

int CardNumberAsInteger(const QString& aCardNumber)
{
    bool ok = false;
    const int number = aCardNumber.toInt(&ok);
    if (!ok)
        throw std::invalid_argument("card number is not a number: " + aCardNumber.toStdString());
    return number;
}

} // namespace

int SaveCardData(const TSICardData& aCard)
{
    TPooledQuery query(*CompetitionDatabase, false);
    try {
        query->SetSQL(QStringLiteral(
            "insert into qrvSICardReadout (CardNumber, ReadoutTime, StartTime, FinishTime, "
            "CheckTime, ClearTime, CardType) values (:pCardNumber, :pReadoutTime, :pStartTime, "
            ":pFinishTime, :pCheckTime, :pClearTime, :pCardType) returning ID"));
        int clearTime = SINoTime;
        if (auto card6 = dynamic_cast<const TSICard6Data*>(&aCard);
            card6 && card6->ClearTimeSeconds != SINoTime)
            clearTime = card6->ClearTimeSeconds;
        query->ParamByName(QStringLiteral("pCardNumber"))
            .SetValue(Variant(CardNumberAsInteger(aCard.CardNumber)));
        query->ParamByName(QStringLiteral("pReadoutTime")).SetValue(Variant(QDateTime::currentDateTime()));
        query->ParamByName(QStringLiteral("pStartTime")).SetValue(Variant(aCard.StartTimeSeconds));
        query->ParamByName(QStringLiteral("pFinishTime")).SetValue(Variant(aCard.FinishTimeSeconds));
        query->ParamByName(QStringLiteral("pCheckTime")).SetValue(Variant(aCard.CheckTimeSeconds));
        query->ParamByName(QStringLiteral("pClearTime")).SetValue(Variant(clearTime));
        query->ParamByName(QStringLiteral("pCardType")).SetValue(Variant(aCard.CardType()));
        query->ExecSQL();
        const int readoutID = query->ParamByName(QStringLiteral("RET_ID")).AsInteger();

        query->Clear();
        query->SetSQL(QStringLiteral("insert into qrvSIPunches (ReadoutID, Code, PunchTime) values "
                                     "(:pReadoutTime, :pCode, :pPunchTime)"));
        query->Prepare();
        // Slots beyond the card data's capacity do not exist, whatever the count says.
        const int punches = std::min(aCard.NumberOfPunchedControls, SIMaxPunches);
        for (int n = 1; n <= punches; ++n) {
            query->ParamByName(QStringLiteral("pReadoutTime")).SetValue(Variant(readoutID));
            query->ParamByName(QStringLiteral("pCode")).SetValue(Variant(aCard.PunchedControl[n]));
            query->ParamByName(QStringLiteral("pPunchTime")).SetValue(Variant(aCard.PunchedSeconds[n]));
            query->ExecSQL();
        }
        query->Transaction()->Commit();
        return readoutID;
    } catch (const std::exception& e) {
        if (ProgramLogger)
            ProgramLogger->Error(QStringLiteral("Error in SaveCardData: ") + QString::fromUtf8(e.what()));
        if (TFbTransaction* transaction = query->Transaction(); transaction && transaction->Active())
            transaction->Rollback();
        throw;
    }
}

int CopyCardReadout(int aID, TFbQuery& aQuery, int aPunchID, int& aNewPunchID)
{
    aNewPunchID = -1;
    // Read in the caller's transaction, so that a copy made earlier in it can be copied again.
    const std::unique_ptr<TFbQuery> reader
        = CompetitionDatabase->GetFirebirdQueryObject(*aQuery.Transaction());
    const TPersistentObjectLoader loader(aQuery.Connection(), CompetitionDatabase);
    const std::unique_ptr<qrvSICardReadout> source = loader.LoadByID<qrvSICardReadout>(aID, {}, reader.get());
    if (!source)
        return -1;
    qrvSICardReadout copy(CompetitionDatabase, &aQuery);
    copy.Assign(*source);
    copy.OriginalReadoutID = Variant(source->ID);
    copy.Save();

    const auto punches
        = loader.LoadCollection<qrvSIPunches>(QStringLiteral("select * from qrvSIPunches where ReadoutID=")
                + QString::number(source->ID) + QStringLiteral(" order by ID"),
            reader.get());
    for (const auto& punch : punches) {
        qrvSIPunches punchCopy(CompetitionDatabase, &aQuery);
        punchCopy.Assign(*punch);
        punchCopy.ReadoutID = copy.ID;
        punchCopy.Save();
        if (punch->ID == aPunchID)
            aNewPunchID = punchCopy.ID;
    }
    return copy.ID;
}

void AddUnsyncControl(int aControlCode, int aStage)
{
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
