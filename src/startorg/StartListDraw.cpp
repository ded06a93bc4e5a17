/*
 * Runs the start-list draw against the competition database, for one item or for a run of items.
 * SetTimes reads an item's running competitors with the SQL from StartItemJoins,
 * StartItemCondition and BindStartItem (LoadDrawMembers). It refuses the item when any competitor
 * has finish data, hands the rest to TStartListDrawEngine with the settings from SettingsFor, and
 * writes the returned times with one prepared update. The read and write queries are made on first
 * use and then kept. DrawAll sets fInRun, so each SetTimes works under a savepoint of one shared
 * transaction and its messages wait in fHeldMessages until that transaction has ended.
 */
#include "startorg/StartListDraw.h"

#include "core/base/Functions.h"
#include "core/base/Translations.h"
#include "core/base/biLogger.h"
#include "core/db/FirebirdDBHelper.h"
#include "startorg/StartOrganizationData.h"
#include "startorg/StartTimeBlocks.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

// A missing or non-numeric setting counts as 0, so an item with no interval gives every competitor
// its first start.
std::int64_t NumberOr0(const Variant& aValue)
{
    return aValue.isNumber() ? aValue.toInt64() : 0;
}

} // namespace

// With duplicate IDs the first club in aClubs wins. The index holds raw pointers to objects owned
// by aClubs, so it is valid only while those objects live.
TClubIndex IndexClubsByID(const TClubs& aClubs)
{
    TClubIndex index;
    index.reserve(qsizetype(aClubs.size()));
    for (const auto& club : aClubs)
        if (!index.contains(club->ID))
            index.insert(club->ID, club.get());
    return index;
}

Variant GetClubBlock(const TClubIndex& aClubs, const Variant& aClubID, int aStage)
{
    if (!aClubID.isNumber())
        return Variant::Null();
    const qrvClub* club = aClubs.value(aClubID.toInt(), nullptr);
    return club ? club->GetStartTimeBlock(aStage) : Variant::Null();
}

// A null club leaves the competitor unchanged. Where the club has no block for a stage, its empty
// value is copied and the stage stays empty.
void FillEmptyBlocksFromClub(TCompetitorHelper& aCompetitor, const qrvClub* aClub)
{
    if (!aClub)
        return;
    for (int stage = 1; stage <= MaxStages; ++stage)
        if (aCompetitor.GetStartTimeBlock(stage).isEmpty())
            SetStageValue(aCompetitor.StartTimeBlock, stage, aClub->GetStartTimeBlock(stage));
}

// The competitor is inner-joined with its class, so a competitor without a class row is never
// selected. The club is outer-joined, so a missing club drops no one.
QString StartItemJoins(int aStage)
{
    return QStringLiteral(" from qrvCompetitor c join qrvCategory cat on c.CategoryID = cat.ID"
                          " left outer join qrvClub cl on c.ClubID = cl.ID"
                          " left outer join qrvCourse co on co.ID = coalesce(c.")
        + StageColumn(QStringLiteral("CourseID"), aStage) + QStringLiteral(", cat.")
        + StageColumn(QStringLiteral("CourseID"), aStage) + QStringLiteral(")");
}

// Only competitors with IsRunning = 1 in the item's stage are picked. A first control, and any
// kind the switch does not return for, falls through to matching the trimmed Control1.
QString StartItemCondition(const TStartItem& aItem)
{
    QString condition = QStringLiteral(" where c.") + StageColumn(QStringLiteral("IsRunning"), aItem.Stage)
        + QStringLiteral(" = 1 and ");
    switch (aItem.Kind) {
    case TStartItemKind::Category:
        return condition + QStringLiteral("cat.ID = :ItemID");
    case TStartItemKind::Course:
        return condition + QStringLiteral("co.ID = :ItemID");
    case TStartItemKind::FirstControl:
        break;
    }
    return condition + QStringLiteral("trim(co.Control1) = :Code");
}

// Must agree with StartItemCondition: a first control binds its code as :Code, and every other
// kind binds its ID as :ItemID.
void BindStartItem(TFbQuery& aQuery, const TStartItem& aItem)
{
    if (aItem.Kind == TStartItemKind::FirstControl)
        aQuery.ParamByName(QStringLiteral("Code")).SetValue(aItem.Code());
    else
        aQuery.ParamByName(QStringLiteral("ItemID")).SetValue(aItem.ID);
}

TCompetitorHelpers LoadDrawMembers(TFbQuery& aQuery, const TStartItem& aItem, const TClubIndex& aClubs)
{
    const int stage = aItem.Stage;
    // Field positions 0 to 7 read below follow this select list. The stage columns are aliased, so
    // the reads are the same for every stage.
    aQuery.SetSQL(QStringLiteral("select c.ID, c.ClubID, c.FirstName, c.LastName, c.")
        + StageColumn(QStringLiteral("StartTime"), stage) + QStringLiteral(" as StartTime, c.")
        + StageColumn(QStringLiteral("StartTimeType"), stage) + QStringLiteral(" as StartTimeType, c.")
        + StageColumn(QStringLiteral("StartTimeBlock"), stage) + QStringLiteral(" as StartTimeBlock, c.")
        + StageColumn(QStringLiteral("FinishType"), stage) + QStringLiteral(" as FinishType")
        + StartItemJoins(stage) + StartItemCondition(aItem));
    BindStartItem(aQuery, aItem);
    TCompetitorHelpers members;
    members.reserve(256);
    for (aQuery.Open(); !aQuery.Eof(); aQuery.Next()) {
        TCompetitorHelper member;
        member.ID = aQuery.Field(0).AsInteger();
        member.ClubID = aQuery.Field(1).AsVariant();
        member.Name = BuildFullName(aQuery.Field(2).AsVariant(), aQuery.Field(3).AsVariant());
        SetStageValue(member.StartTime, stage, aQuery.Field(4).AsVariant());
        SetStageValue(member.StartTimeType, stage, aQuery.Field(5).AsVariant());
        SetStageValue(member.StartTimeBlock, stage, aQuery.Field(6).AsVariant());
        SetStageValue(member.FinishType, stage, aQuery.Field(7).AsVariant());
        // A member with a club takes the club's block for each stage where it has none, so the
        // engine treats club blocks as the member's own.
        if (member.ClubID.isNumber())
            FillEmptyBlocksFromClub(member, aClubs.value(member.ClubID.toInt(), nullptr));
        members.push_back(std::move(member));
    }
    aQuery.Close();
    // By ID, so that one seed gives one draw; sorted here rather than by the engine, which would
    // take and give back a sort buffer for every item.
    const auto byID = [](const TCompetitorHelper& a, const TCompetitorHelper& b) { return a.ID < b.ID; };
    if (std::is_sorted(members.begin(), members.end(), byID))
        return members;
    // The sort works on indexes, and each member is then moved once into the new vector, so no
    // whole competitor record is swapped during the sort.
    std::vector<std::size_t> order(members.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::sort(order.begin(), order.end(),
        [&](std::size_t a, std::size_t b) { return byID(members[a], members[b]); });
    TCompetitorHelpers sorted;
    sorted.reserve(members.size());
    for (const std::size_t at : order)
        sorted.push_back(std::move(members[at]));
    return sorted;
}

// The kind only picks the wording; every %s in the translated text becomes the item's name.
QString FinishDataExistsText(const TStartItem& aItem)
{
    QString text;
    switch (aItem.Kind) {
    case TStartItemKind::Category:
        text = Tr(QStringLiteral("STR_FINISH_TIMES_EXIST_CLASS"),
            QStringLiteral("Finish data already exists for class '%s'. Start times will not be set."));
        break;
    case TStartItemKind::Course:
        text = Tr(QStringLiteral("STR_FINISH_TIMES_EXIST_COURSE"),
            QStringLiteral("Finish data already exists for course '%s'. Start times will not be set."));
        break;
    case TStartItemKind::FirstControl:
        text = Tr(QStringLiteral("STR_FINISH_TIMES_EXIST_FIRST_CONTROL"),
            QStringLiteral(
                "Finish data already exists for first control '%s'. Start times will not be set."));
        break;
    }
    return text.replace(QStringLiteral("%s"), aItem.Name);
}

// Returns an empty text for TDrawRefusal::None. SetTimes calls this only after a refusal.
QString DrawRefusalText(const TStartItem& aItem, const TDrawResult& aResult)
{
    switch (aResult.Refusal) {
    case TDrawRefusal::None:
        break;
    case TDrawRefusal::BlockLengthNotPositive:
        return BlockLengthIsZeroText();
    case TDrawRefusal::BlockBelowOne:
        return Tr(QStringLiteral("STR_BLOCK_BELOW_ONE"),
            QStringLiteral("Competitor '%s' has start block %d, but blocks are numbered from 1. Start times "
                           "will not be set."))
            .replace(QStringLiteral("%s"), aResult.CompetitorName)
            .replace(QStringLiteral("%d"), aResult.Block.toString());
    case TDrawRefusal::TimeOutOfRange:
        return Tr(QStringLiteral("STR_START_TIME_OUT_OF_RANGE"),
            QStringLiteral("Start times of '%s' would run past the latest start time that can be stored. "
                           "Start times will not be set."))
            .replace(QStringLiteral("%s"), aItem.Name);
    }
    return {};
}

// Only references to the competition and the random source are kept, and fClubs points into
// aClubs, so all three must outlive the draw.
TStartListDraw::TStartListDraw(
    const qrvCompetition& aCompetition, const TClubs& aClubs, TRandomSource& aRandom)
    : fCompetition(aCompetition)
    , fClubs(IndexClubsByID(aClubs))
    , fRandom(aRandom)
{
}

TStartListDraw::~TStartListDraw() = default;

// Any Set_UsingBlocks other than exactly 1 turns blocks off. Even with blocks on, the engine draws
// by blocks only when there is a block length and a positive interval.
TItemDrawSettings TStartListDraw::SettingsFor(const TStartItem& aItem) const
{
    TItemDrawSettings settings;
    settings.Stage = aItem.Stage;
    settings.FirstStart = NumberOr0(aItem.FirstStart);
    settings.StartInterval = NumberOr0(aItem.StartInterval);
    settings.BlockLength = fCompetition.GetStartTimeBlockLength(aItem.Stage);
    settings.UsingBlocks = fCompetition.Set_UsingBlocks == Variant(1);
    return settings;
}

// Items that are not organised, or whose stage lies outside 1..MaxStages, are skipped without
// touching the database.
TItemDrawOutcome TStartListDraw::SetTimes(const TStartItem& aItem)
{
    if (!aItem.IsOrganized() || aItem.Stage < 1 || aItem.Stage > MaxStages)
        return TItemDrawOutcome::NothingToDraw;
    try {
        if (!fReadQuery)
            fReadQuery = NewCompetitionQuery(true);
        const TCompetitorHelpers members = LoadDrawMembers(*fReadQuery, aItem, fClubs);
        if (members.empty())
            return TItemDrawOutcome::NothingToDraw;
        // A single competitor with finish data refuses the whole item before any drawing, so none
        // of its times change.
        if (std::any_of(members.begin(), members.end(),
                [&](const TCompetitorHelper& aMember) { return HasFinishData(aMember, aItem.Stage); })) {
            Tell(FinishDataExistsText(aItem));
            return TItemDrawOutcome::Refused;
        }

        TStartListDrawEngine engine(SettingsFor(aItem), fRandom);
        const TDrawResult result = engine.Draw(members);
        if (result.Refusal != TDrawRefusal::None) {
            Tell(DrawRefusalText(aItem, result));
            return TItemDrawOutcome::Refused;
        }

        if (!fWriteQuery)
            fWriteQuery = NewCompetitionQuery(false);
        TFbQuery& update = *fWriteQuery;
        try {
            // Inside a run, the item goes under its own savepoint of the run's transaction. Drawn
            // alone, its updates are committed at the end of the item.
            if (fInRun)
                RunOnWriteTransaction(QStringLiteral("savepoint DRAW_ITEM"));
            update.SetSQL(QStringLiteral("update qrvCompetitor set ")
                + StageColumn(QStringLiteral("StartTime"), aItem.Stage)
                + QStringLiteral("=:StartTimeParam where ID=:IDParam"));
            update.Prepare();
            // Written in ID order, which is close to the order of the rows in the table.
            std::vector<TDrawnStartTime> byID = result.Times;
            std::sort(byID.begin(), byID.end(), [](const TDrawnStartTime& a, const TDrawnStartTime& b) {
                return a.CompetitorID < b.CompetitorID;
            });
            for (const TDrawnStartTime& drawn : byID) {
                // The engine refuses any time that does not fit in 32 bits, so this cast keeps the
                // value.
                update.ParamByName(QStringLiteral("StartTimeParam")).SetValue(int(drawn.StartTime));
                update.ParamByName(QStringLiteral("IDParam")).SetValue(drawn.CompetitorID);
                update.ExecSQL();
            }
            if (fInRun)
                RunOnWriteTransaction(QStringLiteral("release savepoint DRAW_ITEM"));
            else
                update.Transaction()->Commit();
        } catch (...) {
            // The item keeps its former times; under "Draw all" the items before it stay drawn.
            bool undone = false;
            // If the rollback to the savepoint works, the run's transaction stays open with the
            // earlier items. Otherwise, and always outside a run, the whole transaction is rolled
            // back.
            if (fInRun) {
                try {
                    RunOnWriteTransaction(QStringLiteral("rollback to savepoint DRAW_ITEM"));
                    undone = true;
                } catch (const std::exception&) {
                    // Nothing of the item may be stored: the whole run goes instead.
                }
            }
            if (!undone && update.Transaction() && update.Transaction()->Active())
                update.Transaction()->Rollback();
            // Rethrown so the outer handler can log it. A std::exception ends as Failed; any other
            // exception leaves SetTimes.
            throw;
        }
        return TItemDrawOutcome::Drawn;
    } catch (const std::exception& e) {
        Tell(LogSavingError(
            QStringLiteral("Drawing start times of '") + aItem.Name + QStringLiteral("' failed"), e));
        return TItemDrawOutcome::Failed;
    }
}

bool TStartListDraw::DrawAll(const std::vector<TStartItem>& aItems)
{
    // One transaction for the run, each item under a savepoint of its own: an item that fails is
    // undone alone, and the pages the run changes are written once, not once per item. A message
    // shown inside it would hold the rows of the items drawn so far for as long as the organiser
    // reads it, and a station saving one of those competitors would wait and fail.
    bool failed = false;
    fHeldMessages.clear();
    fInRun = true;
    try {
        for (const TStartItem& item : aItems) {
            // Refused and NothingToDraw items do not stop the run. Only Failed does, and its
            // message stays held with the others.
            if (SetTimes(item) == TItemDrawOutcome::Failed) {
                failed = true;
                break;
            }
        }
    } catch (...) {
        // Here an exception that is not a std::exception has come out of SetTimes. The whole run
        // is rolled back, and the held messages are shown before the exception passes on.
        fInRun = false;
        RollBackRun();
        ShowHeldMessages();
        throw;
    }
    fInRun = false;
    try {
        // After a failure whose savepoint was undone, or after refusals, the transaction is still
        // active, so the items drawn so far are committed here. After a full rollback there is
        // nothing left to commit.
        if (fWriteQuery && fWriteQuery->Transaction()->Active())
            fWriteQuery->Transaction()->Commit();
    } catch (const std::exception& e) {
        RollBackRun();
        fHeldMessages.append(LogSavingError(QStringLiteral("Storing the drawn start times failed"), e));
        failed = true;
    }
    ShowHeldMessages();
    return !failed;
}

void TStartListDraw::Tell(const QString& aText)
{
    if (fInRun)
        fHeldMessages.append(aText);
    else
        ShowErrorMessage(aText);
}

// Rollback errors are swallowed, so the caller can still show its messages and rethrow.
void TStartListDraw::RollBackRun()
{
    try {
        if (fWriteQuery && fWriteQuery->Transaction() && fWriteQuery->Transaction()->Active())
            fWriteQuery->Transaction()->Rollback();
    } catch (const std::exception&) {
        // Freeing the connection rolls back as well.
    }
}

void TStartListDraw::ShowHeldMessages()
{
    // The list is emptied before anything is shown, so the next run starts with no old messages.
    const QStringList messages = std::exchange(fHeldMessages, {});
    for (const QString& message : messages)
        ShowErrorMessage(message);
}

// Needs fWriteQuery, which SetTimes creates before its first savepoint. Statements are keyed by
// their SQL text and bound to that query's connection and transaction, so savepoint, release and
// rollback all act on the run's transaction.
void TStartListDraw::RunOnWriteTransaction(const QString& aSql)
{
    // Each of the few texts is prepared once per run.
    std::unique_ptr<TFbQuery>& statement = fSavepointStatements[aSql];
    if (!statement) {
        statement = std::make_unique<TFbQuery>();
        statement->SetConnection(fWriteQuery->Connection());
        statement->SetTransaction(fWriteQuery->Transaction());
        statement->SetSQL(aSql);
    }
    statement->ExecSQL();
}
