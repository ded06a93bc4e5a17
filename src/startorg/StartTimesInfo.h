#pragma once

#include "core/base/Globals.h"
#include "core/base/ListSorted.h"
#include "core/base/Variant.h"
#include "startorg/StartItem.h"
#include "startorg/StartListDraw.h"

#include <QColor>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class TFbQuery;

// The rows of the draw window: an item's running competitors in start-time order, with the item's
// free start slots between them.

// One row: a competitor, or a free slot (CompetitorID -1).
struct TStartTimeInfo
{
    Variant StartNumber;
    Variant StartTimeInMiliSeconds; // hundredths; Null: no start time
    QString Name; // last name, a blank and first name
    QString ClubName;
    QString CourseName;
    QString CategoryName;
    bool IsErrorTime = true; // not on a slot of the item, or a second row on one slot
    int StartTimeType = -1; // -1 for a free slot
    int CompetitorID = -1; // -1 for a free slot
    Variant CompetitorsBlock = Variant::Null();
    Variant ClubBlock = Variant::Null();
    Variant FinalBlock = Variant::Null(); // the competitor's own block, else its club's
    Variant ClubID;

    bool IsFreeSlot() const { return CompetitorID == -1; }
    bool HasStartTime() const { return StartTimeInMiliSeconds.isNumber(); }
};

// Rows by start time: a row without one first, then the smaller time first.
class TStartTimesInfoList : public TListSorted<TStartTimeInfo>
{
public:
    int Compare(const TStartTimeInfo* aItem1, const TStartTimeInfo* aItem2) const override;
};

// What the rows of a stage are shown with.
struct TStartTimesStageContext
{
    int Stage = 1;
    Variant BlockLength; // the stage's block length (hundredths); empty: no blocks
    Variant LastStartTime; // the stage's last start (hundredths)
    bool UsingBlocks = false; // Set_UsingBlocks is 1
    int ZeroTimeSeconds = 0; // the stage's first start of the competition, seconds after midnight
};
TStartTimesStageContext StageContextOf(const qrvCompetition& aCompetition, int aStage);

// Owns the rows of one item.
class TStartTimesInfoManager
{
public:
    TStartTimesInfoManager() = default;
    TStartTimesInfoManager(const TStartTimesInfoManager&) = delete;
    TStartTimesInfoManager& operator=(const TStartTimesInfoManager&) = delete;

    // Frees every row and empties the list.
    void ClearData();
    // Takes a row and puts it in its place; returns it.
    TStartTimeInfo* AddRow(std::unique_ptr<TStartTimeInfo> aRow);

    // The item's running competitors (read on a connection of its own, in start-time order), then the
    // free slots F + k x I (I > 0) from F up to the last slot needed: the last row's time, F plus a
    // slot for every row, and with blocks in use the stage's last start. A row on a slot is marked not
    // in error, one per slot.
    void FillManagerWithData(
        const TStartItem& aItem, const TStartTimesStageContext& aContext, const TClubIndex& aClubs);
    // The free slots and error marks of the rows present (the second half of the above).
    void AddFreeSlots(const TStartItem& aItem, const TStartTimesStageContext& aContext);

    TStartTimeInfo* FindStartTimeInfoWithCompetitorID(int aID) const;

    const TStartTimesInfoList& ListOfData() const { return fListOfData; }

private:
    TStartTimesInfoList fListOfData;
    std::vector<std::unique_ptr<TStartTimeInfo>> fRows;
};

// The rows statement of an item (GetOnlyCompetitorsQuery): its running competitors, by start time.
QString GetOnlyCompetitorsQuery(const TStartItem& aItem);

// ---- Display.

// Block b holds the times after L x (b - 1) up to L x b; block 1 also holds 0.
bool IsTimeInBlock(std::int64_t aTime, std::int64_t aBlock, std::int64_t aBlockLength);

struct TStartTimeInfoDisplay
{
    QString StartTime; // the time in the settings' OtherTimeFormat and a blank; empty without a time
    QString ID; // empty for a free slot
    QString StartNumber;
    QString Name, CategoryName, CourseName, ClubName;
    QString StartType; // empty for a free slot
    QString Block; // the own block, else the final block followed by "*"
    std::optional<QColor> RowBackground; // #FFFFDD without a start time, #FFCCCC for an error time
    std::optional<QColor> StartTypeBackground; // early #E1FFE1, late #CCD2FD, fixed #FFEAD5
    std::optional<QColor> BlockBackground; // #FFCCCC when the time lies outside the row's block
};
TStartTimeInfoDisplay DisplayStartTimeInfo(
    const TStartTimeInfo& aRow, const TStartTimesStageContext& aContext, TStartTimeDisplayFormat aTimeFormat);

// ---- Swapping two rows by drag and drop.

// A drag starts on a competitor's row only.
bool CanDragStartTimeInfo(const TStartTimeInfo& aRow);
// The target has a start time and either the dragged row has one or the target is a free slot.
bool CanDropStartTimeInfo(const TStartTimeInfo& aDragged, const TStartTimeInfo& aTarget);
// Gives the dragged competitor the target's time and a target competitor the dragged one's former
// time, in one transaction of its own. Refused with STR_CANT_DO_THE_SWAP when either competitor has
// finish data in the stage, and with STR_CANT_UPDATE_DATA when either was deleted meanwhile; a
// database failure shows its cause. True when stored.
bool SwapStartTimes(int aStage, const TStartTimeInfo& aDragged, const TStartTimeInfo& aTarget);
