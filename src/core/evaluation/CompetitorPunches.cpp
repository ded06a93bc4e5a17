#include "core/evaluation/CompetitorPunches.h"

#include "core/db/CompetitorStatements.h"
#include "core/db/DBSchema.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/evaluation/SICardData.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <thread>

namespace {

// Firebird takes at most 1500 values in one "in" list.
constexpr std::size_t kIDsPerStatement = 1000;

// A few readouts are asked for in one "in" list.
constexpr std::size_t kReadoutsByID = 20;

// Evaluating cards is spread over threads from this many cards a thread.
constexpr std::size_t kCardsPerThread = 1024;

// Beyond a few, readouts are asked for one by one (a prepared statement run for each: Firebird
// tests a long "in" list value by value on every row it reads) while they are less than this share
// of the table; a larger share reads the readout table's range and the whole punch table, one pass
// in stored order, cheaper than the readout index when most of it is wanted.
constexpr std::size_t kWholeTableShareDivisor = 2;

QString InList(const QString& aColumn, std::span<const int> aSortedIDs)
{
    return QStringLiteral(" where ") + aColumn + QStringLiteral(" in (") + FormatIDList(aSortedIDs) + u')';
}

std::size_t CountReadouts(TFbQuery& aQuery)
{
    aQuery.SetSQL(QStringLiteral("select count(*) from qrvSICardReadout"));
    aQuery.Open();
    const std::int64_t count = aQuery.Eof() ? 0 : aQuery.Field(0).AsLargeInt();
    aQuery.Close();
    return std::size_t(std::max<std::int64_t>(count, 0));
}

// The readout rows of aQuery's open statement into aReadouts; the query is closed after.
void ReadReadoutRows(TFbQuery& aQuery, TStoredReadouts& aReadouts)
{
    for (; !aQuery.Eof(); aQuery.Next()) {
        const int id = aQuery.Field(0).AsInteger();
        const auto found = std::lower_bound(aReadouts.IDs.begin(), aReadouts.IDs.end(), id);
        if (found == aReadouts.IDs.end() || *found != id)
            continue;
        TStoredReadout& readout = aReadouts.Readouts[std::size_t(found - aReadouts.IDs.begin())];
        readout.FinishTime = aQuery.Field(1).AsVariant();
        readout.CardType = aQuery.Field(2).AsVariant();
    }
    aQuery.Close();
}

// Runs aSql on aQuery once, or, when it takes an ID, once for each of aIDs; aRead reads the rows of
// each run.
template <class Read>
void RunForEach(TFbQuery& aQuery, const QString& aSql, std::span<const int> aIDs, const Read& aRead)
{
    aQuery.SetSQL(aSql);
    if (aQuery.ParamCount() == 0) {
        aQuery.Open();
        aRead(aQuery);
        return;
    }
    for (const int id : aIDs) {
        aQuery.Param(0).SetValue(id);
        aQuery.Open();
        aRead(aQuery);
    }
}

// Collects the wanted punches of the rows of one or more statements: each punch with the index of its
// readout, and whether they came grouped by readout in readout and punch-ID order (as they are
// stored when each readout is written with its punches). The readout of the punches is kept once
// for each run of rows of one readout, not once for each punch.
class TPunchCollector
{
public:
    explicit TPunchCollector(TStoredReadouts& aReadouts)
        : fReadouts(aReadouts)
    {
    }

    // The rows of aQuery's open statement; the query is closed after.
    void Read(TFbQuery& aQuery)
    {
        const std::vector<int>& ids = fReadouts.IDs;
        std::vector<TStoredPunch>& punches = fReadouts.Punches;
        for (; !aQuery.Eof(); aQuery.Next()) {
            const int readoutID = aQuery.Field(0).AsInteger();
            // Rows come grouped by readout: a readout is looked up once for its run of rows.
            if (!fLooked || readoutID != fLastID) {
                fLooked = true;
                fLastID = readoutID;
                const auto found = std::lower_bound(ids.begin(), ids.end(), readoutID);
                fLastIndex = found != ids.end() && *found == readoutID ? int(found - ids.begin()) : -1;
            }
            if (fLastIndex < 0)
                continue;
            TStoredPunch punch;
            punch.ID = aQuery.Field(1).AsInteger();
            punch.Code = aQuery.Field(2).AsInteger();
            const TFbField time = aQuery.Field(3);
            punch.PunchTime = time.IsNull() ? SINoTime : time.AsInteger();
            if (fRuns.empty() || fRuns.back().Owner != fLastIndex) {
                if (!fRuns.empty() && fLastIndex < fRuns.back().Owner)
                    fInOrder = false;
                fRuns.push_back({ fLastIndex, punches.size() });
            } else if (punch.ID < fLastPunchID) {
                fInOrder = false;
            }
            fLastPunchID = punch.ID;
            punches.push_back(punch);
        }
        aQuery.Close();
    }

    // Puts the punches in readout and punch-ID order and gives each readout its range; the IDs go.
    void Finish()
    {
        std::vector<TStoredPunch>& punches = fReadouts.Punches;
        if (!fInOrder)
            SortByOwner();
        for (std::size_t r = 0; r < fRuns.size(); ++r) {
            TStoredReadout& readout = fReadouts.Readouts[std::size_t(fRuns[r].Owner)];
            const std::size_t end = r + 1 < fRuns.size() ? fRuns[r + 1].First : punches.size();
            if (readout.PunchCount == 0)
                readout.FirstPunch = fRuns[r].First;
            readout.PunchCount += end - fRuns[r].First;
        }
        for (TStoredPunch& punch : punches)
            punch.ID = -1;
        fRuns = {};
    }

private:
    // Punches from index First on belong to the readout of index Owner, up to the next run.
    struct TRun
    {
        int Owner = 0;
        std::size_t First = 0;
    };

    // Sorts the punches by readout, then punch ID, and leaves one run per readout.
    void SortByOwner()
    {
        std::vector<TStoredPunch>& punches = fReadouts.Punches;
        std::vector<int> owners;
        owners.reserve(punches.size());
        for (std::size_t r = 0; r < fRuns.size(); ++r) {
            const std::size_t end = r + 1 < fRuns.size() ? fRuns[r + 1].First : punches.size();
            owners.insert(owners.end(), end - fRuns[r].First, fRuns[r].Owner);
        }
        std::vector<std::size_t> order(punches.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](std::size_t aFirst, std::size_t aSecond) {
            if (owners[aFirst] != owners[aSecond])
                return owners[aFirst] < owners[aSecond];
            return punches[aFirst].ID < punches[aSecond].ID;
        });
        std::vector<TStoredPunch> sorted;
        sorted.reserve(punches.size());
        fRuns.clear();
        for (const std::size_t i : order) {
            if (fRuns.empty() || fRuns.back().Owner != owners[i])
                fRuns.push_back({ owners[i], sorted.size() });
            sorted.push_back(punches[i]);
        }
        punches = std::move(sorted);
    }

    TStoredReadouts& fReadouts;
    std::vector<TRun> fRuns; // in the order the punches came
    bool fLooked = false;
    int fLastID = 0;
    int fLastIndex = -1;
    int fLastPunchID = 0;
    bool fInOrder = true;
};

} // namespace

const TStoredReadout* TStoredReadouts::Find(int aID) const
{
    const auto found = std::lower_bound(IDs.begin(), IDs.end(), aID);
    if (found == IDs.end() || *found != aID)
        return nullptr;
    return &Readouts[std::size_t(found - IDs.begin())];
}

TStoredReadouts ReadStoredReadouts(TFbQuery& aQuery, std::span<const TStageCardToLoad> aCards)
{
    TStoredReadouts readouts;
    for (const TStageCardToLoad& card : aCards)
        if (card.ReadoutID.isNumber())
            readouts.IDs.push_back(card.ReadoutID.toInt());
    std::sort(readouts.IDs.begin(), readouts.IDs.end());
    readouts.IDs.erase(std::unique(readouts.IDs.begin(), readouts.IDs.end()), readouts.IDs.end());
    if (readouts.IDs.empty())
        return readouts;
    readouts.Readouts.resize(readouts.IDs.size());
    const std::span<const int> ids = readouts.IDs;

    const QString readoutSql = QStringLiteral("select ID, FinishTime, CardType from qrvSICardReadout");
    const QString punchSql = QStringLiteral("select ReadoutID, ID, Code, PunchTime from qrvSIPunches");
    QString readoutFilter;
    QString punchFilter;
    if (ids.size() <= kReadoutsByID) {
        readoutFilter = InList(QStringLiteral("ID"), ids);
        punchFilter = InList(QStringLiteral("ReadoutID"), ids);
    } else if (ids.size() * kWholeTableShareDivisor >= CountReadouts(aQuery)) {
        readoutFilter = QStringLiteral(" where ID between ") + QString::number(ids.front()) + QStringLiteral(" and ")
            + QString::number(ids.back());
    } else {
        readoutFilter = QStringLiteral(" where ID = :ID");
        punchFilter = QStringLiteral(" where ReadoutID = :ID");
    }
    RunForEach(aQuery, readoutSql + readoutFilter, ids,
        [&](TFbQuery& aOpen) { ReadReadoutRows(aOpen, readouts); });
    TPunchCollector punches(readouts);
    RunForEach(aQuery, punchSql + punchFilter, ids, [&](TFbQuery& aOpen) { punches.Read(aOpen); });
    punches.Finish();
    return readouts;
}

void FillStagePunchRecords(std::span<const TStageCardToLoad> aCards, const TStoredReadouts& aReadouts,
    bool aProcessPunchesToResembleCourse, const TCardEvaluationContext& aContext)
{
    const auto fill = [&](std::span<const TStageCardToLoad> aShare) {
        const Variant none = Variant::Null();
        for (const TStageCardToLoad& card : aShare) {
            if (!card.Competitor || card.Stage < 1 || card.Stage > MaxStages)
                continue;
            if (aProcessPunchesToResembleCourse && !card.Course)
                continue;
            // Without a stored readout the card is empty, on a 24-hour clock.
            const TStoredReadout* readout
                = card.ReadoutID.isNumber() ? aReadouts.Find(card.ReadoutID.toInt()) : nullptr;
            std::optional<TStagePunchRecords> records = EvaluateStoredCard(
                ProcessStoredCard(readout ? readout->CardType : none, readout ? readout->FinishTime : none,
                    readout ? aReadouts.PunchesOf(*readout) : std::span<const TStoredPunch>(),
                    card.StartTime, card.Stage, aContext),
                aProcessPunchesToResembleCourse, card.Course);
            if (!records)
                continue;
            SetStagePunchRecords(*card.Competitor, card.Stage, std::move(records->Records));
            if (records->CourseNumControls)
                card.Competitor->CourseNumControls = *records->CourseNumControls;
        }
    };

    // The cards are evaluated on several threads, each competitor's cards on one of them and in
    // their order, so that every competitor ends as one pass would leave it.
    const std::size_t threads = std::clamp<std::size_t>(
        aCards.size() / kCardsPerThread, 1, std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    if (threads == 1) {
        fill(aCards);
        return;
    }
    std::vector<std::span<const TStageCardToLoad>> shares;
    std::size_t from = 0;
    for (std::size_t t = 1; t <= threads && from < aCards.size(); ++t) {
        std::size_t to = t == threads ? aCards.size() : std::max(from, aCards.size() * t / threads);
        while (to < aCards.size() && to > from && aCards[to].Competitor == aCards[to - 1].Competitor)
            ++to;
        if (to > from)
            shares.push_back(aCards.subspan(from, to - from));
        from = to;
    }
    std::vector<std::exception_ptr> errors(shares.size());
    {
        std::vector<std::jthread> workers;
        for (std::size_t t = 1; t < shares.size(); ++t)
            workers.emplace_back([&fill, share = shares[t], &error = errors[t]] {
                try {
                    fill(share);
                } catch (...) {
                    error = std::current_exception();
                }
            });
        try {
            fill(shares.front());
        } catch (...) {
            errors.front() = std::current_exception();
        }
    }
    for (const std::exception_ptr& error : errors)
        if (error)
            std::rethrow_exception(error);
}

void SetStagePunchRecords(TBaseCompetitor& aCompetitor, int aStage, std::vector<TPunchRecord>&& aRecords)
{
    auto& list = aCompetitor.ListOfPunchRecords[std::size_t(aStage - 1)];
    list.clear();
    if (aRecords.empty())
        return;
    // One allocation for the stage instead of one per record: a split-time load makes millions.
    const auto block = std::make_shared<std::vector<TPunchRecord>>(std::move(aRecords));
    list.reserve(block->size());
    for (TPunchRecord& record : *block)
        list.emplace_back(block, &record);
}

void ReadCompetitorStageColumns(TFbQuery& aQuery, int aFirstStage, int aLastStage, std::span<const int> aIDs,
    const std::function<void(const TCompetitorStageColumns&)>& aForEachRow)
{
    QString select = QStringLiteral("select ID, CategoryID");
    for (int stage = aFirstStage; stage <= aLastStage; ++stage)
        select += QStringLiteral(", StartTime%1, CourseID%1, PunchID%1").arg(stage);
    select += QStringLiteral(" from qrvCompetitor");
    const QString order = QStringLiteral(" order by ID");
    // One row object for all rows: its Variants keep their room.
    TCompetitorStageColumns row;
    const auto read = [&](const QString& aSql) {
        aQuery.SetSQL(aSql);
        aQuery.Open();
        for (; !aQuery.Eof(); aQuery.Next()) {
            row.ID = aQuery.Field(0).AsInteger();
            row.CategoryID = aQuery.Field(1).AsVariant();
            int column = 2;
            for (int stage = aFirstStage; stage <= aLastStage; ++stage) {
                row.StartTime[std::size_t(stage - 1)] = aQuery.Field(column++).AsVariant();
                row.CourseID[std::size_t(stage - 1)] = aQuery.Field(column++).AsVariant();
                row.PunchID[std::size_t(stage - 1)] = aQuery.Field(column++).AsVariant();
            }
            aForEachRow(row);
        }
        aQuery.Close();
    };
    if (aIDs.empty()) {
        read(select + order);
        return;
    }
    for (std::size_t from = 0; from < aIDs.size(); from += kIDsPerStatement) {
        const auto chunk = aIDs.subspan(from, std::min(kIDsPerStatement, aIDs.size() - from));
        read(select + QStringLiteral(" where ID in (") + FormatIDList(chunk) + QLatin1Char(')') + order);
    }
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
    SetStagePunchRecords(*aCompetitor, aStage, std::move(match.Records));
    aCompetitor->CourseNumControls = match.CourseNumControls;
}
