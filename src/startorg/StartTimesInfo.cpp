/*
 * Builds the rows of the draw window for one start item and turns them into display text and
 * colours. TStartTimesInfoManager reads the item's running competitors in start-time order, then
 * fills the gaps with free slots at first start plus k times the interval. It clears the error
 * mark of one row per slot. The manager owns every row in fRows, while fListOfData holds the same
 * rows as raw pointers kept in Compare order, so both must be cleared together. Drag and drop
 * checks a pair of rows, then writes the swapped start times to the database in one transaction.
 */
#include "startorg/StartTimesInfo.h"

#include "core/base/Functions.h"
#include "core/base/TimeFormatting.h"
#include "core/base/Translations.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/db/LiteORM.h"
#include "entries/EditOutcome.h"
#include "startorg/StartListDrawEngine.h"
#include "startorg/StartOrganizationData.h"

// Looks at start times only, so a probe row holding just a time can find a row with that time. A
// row without a time sorts before one with a time, e.g. (Null, 3000) gives -1 and (Null, Null)
// gives 0; equal times give 0 whatever else differs.
int TStartTimesInfoList::Compare(const TStartTimeInfo* aItem1, const TStartTimeInfo* aItem2) const
{
    const bool has1 = aItem1->HasStartTime();
    const bool has2 = aItem2->HasStartTime();
    if (!has1 || !has2)
        return has1 == has2 ? 0 : (has1 ? 1 : -1);
    const std::int64_t time1 = aItem1->StartTimeInMiliSeconds.toInt64();
    const std::int64_t time2 = aItem2->StartTimeInMiliSeconds.toInt64();
    return time1 < time2 ? -1 : (time1 > time2 ? 1 : 0);
}

// Collects the per-stage values that the display and slot code need, so those functions do not go
// back to the competition object.
TStartTimesStageContext StageContextOf(const qrvCompetition& aCompetition, int aStage)
{
    TStartTimesStageContext context;
    context.Stage = aStage;
    context.BlockLength = aCompetition.GetStartTimeBlockLength(aStage);
    context.LastStartTime = aCompetition.GetLastStartTime(aStage);
    // Any value other than 1, including an empty setting, means blocks are not used.
    context.UsingBlocks = aCompetition.Set_UsingBlocks == Variant(1);
    const Variant zero = aCompetition.GetFirstStart(aStage);
    // A non-numeric first start counts as 0 seconds, so times are formatted from midnight.
    context.ZeroTimeSeconds = zero.isNumber() ? zero.toInt() : 0;
    return context;
}

void TStartTimesInfoManager::ClearData()
{
    fListOfData.Clear();
    fRows.clear();
}

// The raw pointer stays valid after the move, because the vector now owns the object and never
// copies it. The same pointer goes into the sorted list, which places it by Compare.
TStartTimeInfo* TStartTimesInfoManager::AddRow(std::unique_ptr<TStartTimeInfo> aRow)
{
    TStartTimeInfo* row = aRow.get();
    fRows.push_back(std::move(aRow));
    fListOfData.Add(row);
    return row;
}

// Aliases each stage-specific column to a fixed name, so FillManagerWithData reads the same field
// names for every stage. The parameters in StartItemCondition are filled by BindStartItem after
// SetSQL.
QString GetOnlyCompetitorsQuery(const TStartItem& aItem)
{
    const int stage = aItem.Stage;
    return QStringLiteral("select c.ID, c.") + StageColumn(QStringLiteral("StartTimeBlock"), stage)
        + QStringLiteral(
            " as StartTimeBlock, c.ClubID, c.FirstName, c.LastName, c.StartNumber, cat.CategoryName, "
            "co.CourseName, cl.LongName, co.Control1, c.")
        + StageColumn(QStringLiteral("StartTime"), stage) + QStringLiteral(" as StartTime, c.")
        + StageColumn(QStringLiteral("StartTimeType"), stage) + QStringLiteral(" as StartTimeType")
        + StartItemJoins(stage) + StartItemCondition(aItem) + QStringLiteral(" order by c.")
        + StageColumn(QStringLiteral("StartTime"), stage);
}

void TStartTimesInfoManager::FillManagerWithData(
    const TStartItem& aItem, const TStartTimesStageContext& aContext, const TClubIndex& aClubs)
{
    // Clearing first means a refill replaces the rows instead of adding to them.
    ClearData();
    auto query = NewCompetitionQuery(true);
    query->SetSQL(GetOnlyCompetitorsQuery(aItem));
    BindStartItem(*query, aItem);
    for (query->Open(); !query->Eof(); query->Next()) {
        auto row = std::make_unique<TStartTimeInfo>();
        row->Name = GetFullNameFromQuery(*query);
        row->ClubName = query->FieldByName(QStringLiteral("LongName")).AsString();
        row->CategoryName = query->FieldByName(QStringLiteral("CategoryName")).AsString();
        row->CourseName = query->FieldByName(QStringLiteral("CourseName")).AsString();
        row->StartNumber = query->FieldByName(QStringLiteral("StartNumber")).AsVariant();
        row->StartTimeInMiliSeconds = query->FieldByName(QStringLiteral("StartTime")).AsVariant();
        row->StartTimeType = query->FieldByName(QStringLiteral("StartTimeType")).AsInteger();
        row->CompetitorsBlock = query->FieldByName(QStringLiteral("StartTimeBlock")).AsVariant();
        row->ClubID = query->FieldByName(QStringLiteral("ClubID")).AsVariant();
        row->ClubBlock = GetClubBlock(aClubs, row->ClubID, aItem.Stage);
        row->CompetitorID = query->FieldByName(QStringLiteral("ID")).AsInteger();
        // An empty own block falls back to the club's block for the stage. The display code marks
        // that case with a '*'.
        row->FinalBlock = row->CompetitorsBlock.isEmpty() ? row->ClubBlock : row->CompetitorsBlock;
        AddRow(std::move(row));
    }
    // Runs only after every competitor row is in, because the slot bound uses the row count and
    // the last row's time.
    AddFreeSlots(aItem, aContext);
}

// The list is sorted with timeless rows first, so the last row holds the largest time if any row
// has one. If the last row has no time, then no row has one. Example: first 0, interval 1000, five
// rows, last at 8000. The bound is max(8000, 0 + 4 x 1000) = 8000, so the times 0, 1000, ..., 8000
// are probed. Rows sitting on those nine times lose their error mark, and each free time gets a
// new free-slot row.
void TStartTimesInfoManager::AddFreeSlots(const TStartItem& aItem, const TStartTimesStageContext& aContext)
{
    const int rows = fListOfData.Count();
    if (rows == 0)
        return;
    const std::int64_t first = aItem.FirstStart.isNumber() ? aItem.FirstStart.toInt64() : 0;
    const std::int64_t interval = aItem.StartInterval.isNumber() ? aItem.StartInterval.toInt64() : 0;
    const TStartTimeInfo* last = fListOfData[rows - 1];
    std::int64_t bound = last->HasStartTime() ? last->StartTimeInMiliSeconds.toInt64() : -1;
    // Reserves one slot per row, including rows that have no time yet.
    bound = std::max(bound, first + std::int64_t(rows - 1) * interval);
    if (aContext.UsingBlocks && !aContext.BlockLength.isEmpty() && aContext.LastStartTime.isNumber())
        bound = std::max(bound, aContext.LastStartTime.toInt64());
    // Without a positive interval the item has one slot only, and a negative one would never end.
    if (interval <= 0)
        return;
    // New slots go into the sorted list during the loop. The row count was taken beforehand, so it
    // does not change the bound.
    for (std::int64_t time = first; time <= bound; time += interval) {
        TStartTimeInfo probe;
        probe.StartTimeInMiliSeconds = Variant(time);
        const int found = fListOfData.FindObject(&probe);
        // Only the row returned here is cleared. A second row on the same time keeps IsErrorTime
        // true, and so does a row whose time is off the slot grid.
        if (found >= 0) {
            fListOfData[found]->IsErrorTime = false;
            continue;
        }
        auto slot = std::make_unique<TStartTimeInfo>();
        slot->StartTimeInMiliSeconds = Variant(time);
        slot->IsErrorTime = false;
        AddRow(std::move(slot));
    }
}

// A linear search over all rows. Free slots carry -1, so passing -1 returns the first free slot in
// list order.
TStartTimeInfo* TStartTimesInfoManager::FindStartTimeInfoWithCompetitorID(int aID) const
{
    for (TStartTimeInfo* row : fListOfData)
        if (row->CompetitorID == aID)
            return row;
    return nullptr;
}

// Example with a block length of 6000: block 2 holds 6001 to 12000, and block 1 holds 0 to 6000. A
// time of 6000 is therefore in block 1, not in block 2.
bool IsTimeInBlock(std::int64_t aTime, std::int64_t aBlock, std::int64_t aBlockLength)
{
    const bool afterLow = aTime > aBlockLength * (aBlock - 1) || (aBlock == 1 && aTime == 0);
    return afterLow && aTime <= aBlockLength * aBlock;
}

TStartTimeInfoDisplay DisplayStartTimeInfo(
    const TStartTimeInfo& aRow, const TStartTimesStageContext& aContext, TStartTimeDisplayFormat aTimeFormat)
{
    TStartTimeInfoDisplay display;
    if (aRow.HasStartTime())
        display.StartTime
            = FormatTimeHundredths(aRow.StartTimeInMiliSeconds, aTimeFormat, aContext.ZeroTimeSeconds)
            + QLatin1Char(' ');
    if (!aRow.IsFreeSlot()) {
        display.ID = QString::number(aRow.CompetitorID);
        display.StartType = GetStartTimeTypeText(aRow.StartTimeType);
    }
    if (!aRow.StartNumber.isEmpty())
        display.StartNumber = aRow.StartNumber.toString();
    display.Name = aRow.Name;
    display.CategoryName = aRow.CategoryName;
    display.CourseName = aRow.CourseName;
    display.ClubName = aRow.ClubName;
    if (!aRow.CompetitorsBlock.isEmpty())
        display.Block = aRow.CompetitorsBlock.toString();
    else if (!aRow.FinalBlock.isEmpty())
        display.Block = aRow.FinalBlock.toString() + QLatin1Char('*');

    // The no-time colour takes priority over the error colour. A row without a time keeps
    // IsErrorTime true, because no slot ever matches it.
    if (!aRow.HasStartTime())
        display.RowBackground = QColor(0xFF, 0xFF, 0xDD);
    else if (aRow.IsErrorTime)
        display.RowBackground = QColor(0xFF, 0xCC, 0xCC);
    if (!aRow.IsFreeSlot()) {
        if (aRow.StartTimeType == StartTypeEarly)
            display.StartTypeBackground = QColor(0xE1, 0xFF, 0xE1);
        else if (aRow.StartTimeType == StartTypeLate)
            display.StartTypeBackground = QColor(0xCC, 0xD2, 0xFD);
        else if (aRow.StartTimeType == StartTypeFixed)
            display.StartTypeBackground = QColor(0xFF, 0xEA, 0xD5);
    }
    // Checked only when the block length, the time and the final block are all numeric. For
    // example, a time of 13000 in block 2 with length 6000 fails the check and gets the block
    // colour.
    if (aContext.BlockLength.isNumber() && aRow.HasStartTime() && aRow.FinalBlock.isNumber()
        && !IsTimeInBlock(
            aRow.StartTimeInMiliSeconds.toInt64(), aRow.FinalBlock.toInt64(), aContext.BlockLength.toInt64()))
        display.BlockBackground = QColor(0xFF, 0xCC, 0xCC);
    return display;
}

bool CanDragStartTimeInfo(const TStartTimeInfo& aRow)
{
    return !aRow.IsFreeSlot();
}

// A dragged row without a time may land only on a free slot. Dropping it on a competitor would
// leave that competitor without a time.
bool CanDropStartTimeInfo(const TStartTimeInfo& aDragged, const TStartTimeInfo& aTarget)
{
    return CanDragStartTimeInfo(aDragged) && &aDragged != &aTarget && aTarget.HasStartTime()
        && (aDragged.HasStartTime() || aTarget.IsFreeSlot());
}

bool SwapStartTimes(int aStage, const TStartTimeInfo& aDragged, const TStartTimeInfo& aTarget)
{
    if (!CanDropStartTimeInfo(aDragged, aTarget))
        return false;
    try {
        const QString column = StageColumn(QStringLiteral("StartTime"), aStage);
        const TPersistentObjectLoader loader(nullptr, CompetitionDatabase);
        // A competitor that cannot be loaded counts as having no finish data. Its update then
        // affects no row, which leads to the rollback below.
        const auto hasFinishData = [&](int aID) {
            const std::unique_ptr<qrvCompetitor> competitor = loader.LoadByID<qrvCompetitor>(aID);
            return competitor && competitor->GetFinishType(aStage) != Variant(0);
        };
        if (hasFinishData(aDragged.CompetitorID)
            || (!aTarget.IsFreeSlot() && hasFinishData(aTarget.CompetitorID))) {
            ShowErrorMessage(Tr(QStringLiteral("STR_CANT_DO_THE_SWAP"),
                QStringLiteral("Can't move competitor(s), because one or both already have finish data.")));
            return false;
        }
        // The updates below stay uncommitted until the Commit or Rollback in this function, so a
        // failed second update also undoes the first.
        auto query = NewCompetitionQuery(false);
        query->SetSQL(QStringLiteral("update qrvCompetitor set ") + column
            + QStringLiteral(" = :StartTime where ID=:ID"));
        const auto setStartTime = [&](int aID, const Variant& aTime) {
            query->ParamByName(QStringLiteral("StartTime")).SetValue(aTime);
            query->ParamByName(QStringLiteral("ID")).SetValue(aID);
            query->ExecSQL();
            // Each update must touch exactly one row to count as done.
            return query->RowsAffected() == 1;
        };
        // A competitor deleted at another station meanwhile: nothing of the swap is kept.
        if (!setStartTime(aDragged.CompetitorID, aTarget.StartTimeInMiliSeconds)
            || (!aTarget.IsFreeSlot()
                && !setStartTime(aTarget.CompetitorID, aDragged.StartTimeInMiliSeconds))) {
            query->Transaction()->Rollback();
            ShowErrorMessage(CantUpdateDataText());
            return false;
        }
        // For a free-slot target only the dragged competitor changes. Its former time shows as a
        // free slot at the next fill.
        query->Transaction()->Commit();
        return true;
    } catch (const std::exception& e) {
        ShowSavingError(QStringLiteral("Swapping start times failed"), e);
        return false;
    }
}
