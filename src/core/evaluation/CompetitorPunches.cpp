#include "core/evaluation/CompetitorPunches.h"

#include "core/db/CompetitorStatements.h"
#include "core/db/DBSchema.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/evaluation/SICardData.h"

#include <algorithm>

namespace {

// Firebird takes at most 1500 values in one "in" list.
constexpr std::size_t kIDsPerStatement = 1000;

// A few readouts are asked for by ID; any larger selection reads a range of readouts (and of their
// punches) and keeps those that are wanted.
constexpr std::size_t kReadoutsByID = 20;

QString ReadoutFilter(const QString& aColumn, std::span<const int> aSortedIDs)
{
    if (aSortedIDs.size() <= kReadoutsByID)
        return QStringLiteral(" where ") + aColumn + QStringLiteral(" in (") + FormatIDList(aSortedIDs)
            + u')';
    return QStringLiteral(" where ") + aColumn + QStringLiteral(" between ")
        + QString::number(aSortedIDs.front()) + QStringLiteral(" and ") + QString::number(aSortedIDs.back());
}

// The punches of the wanted readouts (aSortedIDs, the map's keys), stored with their IDs. Beyond a
// few readouts the whole table is read in its natural order: one pass, cheaper than its readout
// index when most of it is wanted.
void ReadPunches(TFbQuery& aQuery, std::span<const int> aSortedIDs, TStoredReadouts& aReadouts)
{
    QString sql = QStringLiteral("select ReadoutID, ID, Code, PunchTime from qrvSIPunches");
    if (aSortedIDs.size() <= kReadoutsByID)
        sql += ReadoutFilter(QStringLiteral("ReadoutID"), aSortedIDs);
    aQuery.SetSQL(sql);
    aQuery.Open();
    const int first = aSortedIDs.front();
    const int last = aSortedIDs.back();
    for (; !aQuery.Eof(); aQuery.Next()) {
        const int readoutID = aQuery.Field(0).AsInteger();
        if (readoutID < first || readoutID > last)
            continue;
        const auto found = aReadouts.find(readoutID);
        if (found == aReadouts.end())
            continue;
        TStoredPunch punch;
        punch.ID = aQuery.Field(1).AsInteger();
        punch.Code = aQuery.Field(2).AsInteger();
        const TFbField time = aQuery.Field(3);
        punch.PunchTime = time.IsNull() ? SINoTime : time.AsInteger();
        found->second.Punches.push_back(punch);
    }
    aQuery.Close();
}

} // namespace

TStoredReadouts ReadStoredReadouts(TFbQuery& aQuery, std::span<const TStageCardToLoad> aCards)
{
    TStoredReadouts readouts;
    for (const TStageCardToLoad& card : aCards)
        if (card.ReadoutID.isNumber())
            ++readouts[card.ReadoutID.toInt()].Uses;
    if (readouts.empty())
        return readouts;
    std::vector<int> ids;
    ids.reserve(readouts.size());
    for (const auto& [id, readout] : readouts)
        ids.push_back(id);
    std::sort(ids.begin(), ids.end());

    aQuery.SetSQL(QStringLiteral("select ID, FinishTime, CardType from qrvSICardReadout")
        + ReadoutFilter(QStringLiteral("ID"), ids));
    aQuery.Open();
    for (; !aQuery.Eof(); aQuery.Next()) {
        const auto found = readouts.find(aQuery.Field(0).AsInteger());
        if (found == readouts.end())
            continue;
        found->second.FinishTime = aQuery.Field(1).AsVariant();
        found->second.CardType = aQuery.Field(2).AsVariant();
    }
    aQuery.Close();

    ReadPunches(aQuery, ids, readouts);

    for (auto& [id, readout] : readouts) {
        // A readout's punches in the order they were stored, whatever order the rows came in.
        std::sort(readout.Punches.begin(), readout.Punches.end(),
            [](const TStoredPunch& aPunch1, const TStoredPunch& aPunch2) { return aPunch1.ID < aPunch2.ID; });
        for (TStoredPunch& punch : readout.Punches)
            punch.ID = -1;
    }
    return readouts;
}

void FillStagePunchRecords(std::span<const TStageCardToLoad> aCards, TStoredReadouts& aReadouts,
    bool aProcessPunchesToResembleCourse, const TCardEvaluationContext& aContext)
{
    for (const TStageCardToLoad& card : aCards) {
        if (!card.Competitor || card.Stage < 1 || card.Stage > MaxStages)
            continue;
        TCompetitorStoredCard stored;
        stored.CompetitorID = card.Competitor->GetID();
        stored.StartTime = card.StartTime;
        stored.CourseID = card.CourseID;
        stored.CategoryID = card.CategoryID;
        if (card.ReadoutID.isNumber()) {
            const auto found = aReadouts.find(card.ReadoutID.toInt());
            // Without a stored readout the card is empty, on a 24-hour clock. A readout's punches go
            // with its last use, so that they are not held twice while the records are made.
            if (found != aReadouts.end()) {
                TStoredReadout& readout = found->second;
                stored.Card.CardType = readout.CardType;
                stored.Card.FinishTime = readout.FinishTime;
                if (--readout.Uses == 0)
                    stored.Card.Punches = std::move(readout.Punches);
                else
                    stored.Card.Punches = readout.Punches;
            }
        }
        std::optional<TStagePunchRecords> records
            = EvaluateStoredCard(stored, card.Stage, aProcessPunchesToResembleCourse, card.Course, aContext);
        if (!records)
            continue;
        auto& list = card.Competitor->ListOfPunchRecords[std::size_t(card.Stage - 1)];
        list.clear();
        list.reserve(records->Records.size());
        for (TPunchRecord& record : records->Records)
            list.push_back(std::make_shared<TPunchRecord>(std::move(record)));
        if (records->CourseNumControls)
            card.Competitor->CourseNumControls = *records->CourseNumControls;
    }
}

std::vector<TCompetitorStageColumns> LoadCompetitorStageColumns(
    TFbQuery& aQuery, int aFirstStage, int aLastStage, std::span<const int> aIDs)
{
    QString select = QStringLiteral("select ID, CategoryID");
    for (int stage = aFirstStage; stage <= aLastStage; ++stage)
        select += QStringLiteral(", StartTime%1, CourseID%1, PunchID%1").arg(stage);
    select += QStringLiteral(" from qrvCompetitor");
    const QString order = QStringLiteral(" order by ID");
    std::vector<TCompetitorStageColumns> rows;
    const auto read = [&](const QString& aSql) {
        aQuery.SetSQL(aSql);
        aQuery.Open();
        for (; !aQuery.Eof(); aQuery.Next()) {
            TCompetitorStageColumns& row = rows.emplace_back();
            row.ID = aQuery.Field(0).AsInteger();
            row.CategoryID = aQuery.Field(1).AsVariant();
            int column = 2;
            for (int stage = aFirstStage; stage <= aLastStage; ++stage) {
                row.StartTime[std::size_t(stage - 1)] = aQuery.Field(column++).AsVariant();
                row.CourseID[std::size_t(stage - 1)] = aQuery.Field(column++).AsVariant();
                row.PunchID[std::size_t(stage - 1)] = aQuery.Field(column++).AsVariant();
            }
        }
        aQuery.Close();
    };
    if (aIDs.empty()) {
        read(select + order);
        return rows;
    }
    for (std::size_t from = 0; from < aIDs.size(); from += kIDsPerStatement) {
        const auto chunk = aIDs.subspan(from, std::min(kIDsPerStatement, aIDs.size() - from));
        read(select + QStringLiteral(" where ID in (") + FormatIDList(chunk) + QLatin1Char(')') + order);
    }
    return rows;
}

TCourseEntries GetCourseEntries(const qrvCourse& aCourse)
{
    QStringList entries;
    for (int k = 1; k <= MaxCourseControls; ++k) {
        const Variant control = aCourse.GetControl(k);
        if (control.isEmpty())
            break;
        entries << control.toString();
    }
    return TCourseEntries(entries);
}

void MatchPunchesToCourse(
    TBaseCompetitor* aCompetitor, const TPunchRecordFixer& aFixer, const qrvCourse* aCourse, int aStage)
{
    if (!aCompetitor || !aCourse || aStage < 1 || aStage > MaxStages)
        return;
    TCourseMatch match = MatchPunchesToCourse(aFixer, GetCourseEntries(*aCourse));
    auto& list = aCompetitor->ListOfPunchRecords[std::size_t(aStage - 1)];
    list.clear();
    for (TPunchRecord& record : match.Records)
        list.push_back(std::make_shared<TPunchRecord>(std::move(record)));
    aCompetitor->CourseNumControls = match.CourseNumControls;
}
