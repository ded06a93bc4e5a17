/*
 * Checks the first start and interval typed in the details dialog and stores one item's start
 * settings. CheckStartTimeOrganizationDetails turns both texts into seconds, and ProcessDragDrop
 * turns those into hundredths and puts them into the item's object. It then writes them through
 * SaveItem on the shared competition query and commits. On any exception it rolls back and gives
 * back the values that TItemSettings captured before the change.
 */
#include "startorg/StartOrganizationDetails.h"

#include "core/base/TimeFormatting.h"
#include "core/base/Translations.h"
#include "core/db/FirebirdDBHelper.h"
#include "startorg/StartOrganizationData.h"
#include "startorg/StartTimesOrganization.h"

TDetailsCheck CheckStartTimeOrganizationDetails(
    const QString& aFirstStart, const QString& aInterval, int aStage, TStartTimeDisplayFormat aInputFormat)
{
    TDetailsCheck check;
    // The before-first-start result is tested first so that it gets its own message; any other
    // negative result counts as a format error.
    const int firstStart = TimeTextToSeconds(aFirstStart, aInputFormat, aStage, 0, false);
    if (firstStart == TimeTextBeforeFirstStart) {
        check.Error = TDetailsError::TimeBeforeFirstStart;
        return check;
    }
    if (firstStart < 0) {
        check.Error = TDetailsError::WrongFirstStartFormat;
        return check;
    }
    // The interval is always read as relative minutes and seconds, whatever input format the first
    // start uses.
    const int interval = TimeTextToSeconds(aInterval, stdfRelativeMMMSS, aStage, 0, false);
    if (interval < 0) {
        check.Error = TDetailsError::WrongIntervalFormat;
        return check;
    }
    check.FirstStartSeconds = firstStart;
    check.IntervalSeconds = interval;
    return check;
}

// Both format errors share one message, and None gives an empty string.
QString DetailsErrorMessage(TDetailsError aError)
{
    switch (aError) {
    case TDetailsError::TimeBeforeFirstStart:
        return Tr(QStringLiteral("STR_TIME_BEFORE_FIRST_START"),
            QStringLiteral("First start of class before first start of stage."));
    case TDetailsError::WrongFirstStartFormat:
    case TDetailsError::WrongIntervalFormat:
        return Tr(QStringLiteral("STR_WRONG_TIME_FORMAT"), QStringLiteral("Wrong time format."));
    case TDetailsError::None:
        break;
    }
    return {};
}

namespace {

// What an item holds before a store, to give back when the store fails.
struct TItemSettings
{
    // A first control's ID and loaded flag are kept too, because SaveFirstControlStartSettings may
    // give the object the ID of a new row and mark it loaded.
    explicit TItemSettings(const TOrganizationItem& aItem, int aStage)
        : StartBox(aItem.StartBox(aStage))
        , FirstStart(aItem.FirstStart(aStage))
        , StartInterval(aItem.StartInterval(aStage))
    {
        if (const auto* control = aItem.FirstControl()) {
            ID = control->ID;
            IsLoaded = control->IsLoaded;
        }
    }

    // SetSettings writes through the item's Category(), Course() or FirstControl() pointer, so the
    // by-value item still restores the objects the grid and tree read.
    void PutBack(TOrganizationItem aItem, int aStage) const
    {
        aItem.SetSettings(aStage, StartBox, FirstStart, StartInterval);
        if (auto* control = aItem.FirstControl()) {
            control->ID = ID;
            control->IsLoaded = IsLoaded;
        }
    }

    Variant StartBox, FirstStart, StartInterval;
    int ID = 0;
    bool IsLoaded = false;
};

// The first matching kind is written; an item that is none of the three writes nothing.
void SaveItem(const TOrganizationItem& aItem, TFbQuery& aQuery, int aStage)
{
    if (const auto* category = aItem.Category())
        SaveCategoryStartSettings(*category, aQuery, aStage);
    else if (const auto* course = aItem.Course())
        SaveCourseStartSettings(*course, aQuery, aStage);
    else if (auto* control = aItem.FirstControl())
        SaveFirstControlStartSettings(*control, aQuery, aStage);
}

} // namespace

bool ProcessDragDrop(
    TStartTimesOrganization& aData, const TOrganizationItem& aItem, const TDetailsAnswers& aAnswers)
{
    // Items that are not start items are refused with false and no message.
    if (!aItem.IsStartItem())
        return false;
    const int stage = aData.Stage();
    // The Remove answer keeps all three Null, which takes the item out of the stage's
    // organisation.
    Variant box = Variant::Null();
    Variant firstStart = Variant::Null();
    Variant interval = Variant::Null();
    if (!aAnswers.Remove) {
        const TDetailsCheck check = CheckStartTimeOrganizationDetails(
            aAnswers.FirstStart, aAnswers.Interval, stage, CurrentSettings()->InputTimeFormat);
        if (check.Error != TDetailsError::None) {
            ShowErrorMessage(DetailsErrorMessage(check.Error));
            return false;
        }
        box = aAnswers.Box;
        // Seconds are widened to 64 bits and turned into hundredths, e.g. a first start of 3600 s
        // is stored as 360000.
        firstStart = std::int64_t(check.FirstStartSeconds) * 100;
        interval = std::int64_t(check.IntervalSeconds) * 100;
    }

    // Captured before SetSettings changes the objects, so a failed store can undo it.
    const TItemSettings stored(aItem, stage);
    TOrganizationItem item = aItem;
    // The new values go into the objects first because the Save functions read them from there.
    item.SetSettings(stage, box, firstStart, interval);
    try {
        // Throwing here sends the missing-database case through the same restore and message as a
        // database error.
        if (!CompetitionQuery || !CompetitionTransaction)
            throw EFirebirdError(QStringLiteral("No competition database is open."));
        SaveItem(item, *CompetitionQuery, stage);
        CompetitionTransaction->Commit();
        return true;
    } catch (const std::exception& e) {
        // A failing rollback is swallowed so that the values are still restored and the error is
        // still shown.
        try {
            if (CompetitionTransaction && CompetitionTransaction->Active())
                CompetitionTransaction->Rollback();
        } catch (const std::exception&) {
            // The connection is gone; the transaction went with it.
        }
        stored.PutBack(item, stage);
        ShowSavingError(
            QStringLiteral("Storing the start organization of ") + item.Name() + QStringLiteral(" failed"),
            e);
        return false;
    }
}
