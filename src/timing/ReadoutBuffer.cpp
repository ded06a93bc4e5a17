/*
 * Writes, lists and deletes rows of qrvSIReadoutBuffer, and rebuilds a card from a buffered
 * readout's stored record and punches. Routines taking a query only set SQL, bind and execute on
 * it, leaving the commit to the caller. The two taking no query use a pooled query on the open
 * competition database, commit once, and on any exception roll back and rethrow. Every stage
 * passes CheckedStage before use.
 */
#include "timing/ReadoutBuffer.h"

#include "core/db/FirebirdDBHelper.h"
#include "core/evaluation/SICardData.h"
#include "timing/ChipCheck.h"
#include "timing/QueryTransaction.h"
#include "timing/ReadoutProblems.h"

#include <algorithm>

namespace {

// A Null column becomes SINoTime, the same convention used for punch times below.
int CardTimeOrNone(const TFbQuery& aQuery, const QString& aColumn)
{
    const TFbField field = aQuery.FieldByName(aColumn);
    return field.IsNull() ? SINoTime : field.AsInteger();
}

// Throws when no competition database is open, so the pooled routines fail before creating a
// query.
TFirebirdManager& Competition()
{
    if (!CompetitionDatabase)
        throw EFirebirdError(QStringLiteral("No competition database is open."));
    return *CompetitionDatabase;
}

} // namespace

void InsertReadoutBufferRow(TFbQuery& aQuery, int aReadoutID, int aStage, int aProblemType)
{
    aQuery.SetSQL(QStringLiteral("insert into qrvSIReadoutBuffer (ReadoutID, Stage, ProblemType) values "
                                 "(:ReadoutID, :Stage, :ProblemType)"));
    aQuery.ParamByName(QStringLiteral("ReadoutID")).SetValue(aReadoutID);
    aQuery.ParamByName(QStringLiteral("Stage")).SetValue(CheckedStage(aStage));
    aQuery.ParamByName(QStringLiteral("ProblemType")).SetValue(aProblemType);
    aQuery.ExecSQL();
}

void InsertReadoutBufferRow(int aReadoutID, int aStage, int aProblemType)
{
    // Each insert gets a transaction of its own, committed immediately.
    TPooledQuery query(Competition(), false);
    try {
        InsertReadoutBufferRow(*query, aReadoutID, aStage, aProblemType);
        query->Transaction()->Commit();
    } catch (...) {
        RollbackIfActive(*query);
        throw;
    }
}

std::vector<TReadoutBufferRow> LoadReadoutBufferRows(TFbQuery& aQuery, int aStage)
{
    // The join in the where clause drops buffer rows whose stored readout is gone.
    aQuery.SetSQL(QStringLiteral("select ProblemType, CardNumber, QRVSIReadoutBuffer.ID as ProblemID from "
                                 "QRVSICardReadout, QRVSIReadoutBuffer where stage = ")
        + QString::number(CheckedStage(aStage))
        + QStringLiteral(" and QRVSICardReadout.ID = readoutid order by QRVSIReadoutBuffer.id asc"));
    std::vector<TReadoutBufferRow> rows;
    for (aQuery.Open(); !aQuery.Eof(); aQuery.Next()) {
        TReadoutBufferRow& row = rows.emplace_back();
        row.ProblemID = aQuery.FieldByName(QStringLiteral("ProblemID")).AsInteger();
        row.CardNumber = aQuery.FieldByName(QStringLiteral("CardNumber")).AsInteger();
        row.ProblemType = aQuery.FieldByName(QStringLiteral("ProblemType")).AsInteger();
        // The reason names only the lowest known problem bit of ProblemType.
        row.Reason = GetReadoutBufferReasonText(row.ProblemType);
    }
    aQuery.Close();
    return rows;
}

std::vector<int> LoadReadoutBufferIDs(TFbQuery& aQuery, int aStage)
{
    // There is no join here, so rows whose readout is gone are included.
    aQuery.SetSQL(QStringLiteral("select QRVSIReadoutBuffer.ID from QRVSIReadoutBuffer where stage = ")
        + QString::number(CheckedStage(aStage)) + QStringLiteral(" order by QRVSIReadoutBuffer.id asc"));
    std::vector<int> ids;
    for (aQuery.Open(); !aQuery.Eof(); aQuery.Next())
        ids.push_back(aQuery.Field(0).AsInteger());
    aQuery.Close();
    return ids;
}

std::unique_ptr<TSICardData> LoadCardDataFromSIBufferItem(
    TFbQuery& aQuery, int aSIBufferID, int aStage, int* aReadoutID)
{
    // Matching both the buffer ID and the stage means a row of another stage is not found.
    aQuery.SetSQL(QStringLiteral("select CardType, ReadoutID, FinishTime, CheckTime, StartTime, ProblemType, "
                                 "CardNumber, QRVSIReadoutBuffer.ID as ProblemID from QRVSICardReadout, "
                                 "QRVSIReadoutBuffer where stage = ")
        + QString::number(CheckedStage(aStage))
        + QStringLiteral(" and QRVSICardReadout.ID = readoutid and QRVSIReadoutBuffer.ID = :ID order by "
                         "QRVSIReadoutBuffer.id asc"));
    aQuery.ParamByName(QStringLiteral("ID")).SetValue(aSIBufferID);
    aQuery.Open();
    // No row means the ID is absent, belongs to another stage, or its readout is gone.
    if (aQuery.Eof()) {
        aQuery.Close();
        return nullptr;
    }
    std::unique_ptr<TSICardData> card
        = CreateCardData(aQuery.FieldByName(QStringLiteral("CardType")).AsInteger());
    // The readout ID is read before closing because the same query is reused for the punches.
    const int readoutID = aQuery.FieldByName(QStringLiteral("ReadoutID")).AsInteger();
    card->CardNumber = QString::number(aQuery.FieldByName(QStringLiteral("CardNumber")).AsInteger());
    card->StartTimeSeconds = CardTimeOrNone(aQuery, QStringLiteral("StartTime"));
    card->FinishTimeSeconds = CardTimeOrNone(aQuery, QStringLiteral("FinishTime"));
    card->CheckTimeSeconds = CardTimeOrNone(aQuery, QStringLiteral("CheckTime"));
    aQuery.Close();

    aQuery.SetSQL(QStringLiteral(
        "select Code, PunchTime from qrvSIPunches where readoutID=:ReadoutID order by id asc"));
    aQuery.ParamByName(QStringLiteral("ReadoutID")).SetValue(readoutID);
    int count = 0;
    // Punches fill from index 1: the first punch goes to index 1, and index 0 is not written.
    for (aQuery.Open(); !aQuery.Eof(); aQuery.Next()) {
        // A card holds at most SIMaxPunches; a stored readout never has more.
        if (count == SIMaxPunches)
            break;
        ++count;
        card->PunchedControl[std::size_t(count)] = aQuery.Field(0).AsInteger();
        const TFbField time = aQuery.Field(1);
        card->PunchedSeconds[std::size_t(count)] = time.IsNull() ? SINoTime : time.AsInteger();
    }
    aQuery.Close();
    // The count equals the last index written.
    card->NumberOfPunchedControls = count;
    // aReadoutID is optional; a null pointer skips it.
    if (aReadoutID)
        *aReadoutID = readoutID;
    return card;
}

void DeleteReadoutBufferRow(TFbQuery& aQuery, int aSIBufferID)
{
    aQuery.SetSQL(QStringLiteral("delete from qrvSIReadoutBuffer where ID = :ID"));
    aQuery.ParamByName(QStringLiteral("ID")).SetValue(aSIBufferID);
    aQuery.ExecSQL();
}

void DeleteReadoutBufferRows(std::span<const int> aSIBufferIDs)
{
    TPooledQuery query(Competition(), false);
    try {
        // Every delete runs in one transaction, with a single commit after the last one.
        for (const int id : aSIBufferIDs)
            DeleteReadoutBufferRow(*query, id);
        query->Transaction()->Commit();
    } catch (...) {
        RollbackIfActive(*query);
        throw;
    }
}
