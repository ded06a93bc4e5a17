/*
 * Unwraps one card's clock readings into continuous times. AddPunch collects punches in card
 * order, then ProcessPunches walks them once, carrying a running count of clock periods and the
 * last timed punch, so each timed punch, and then the finish, lands at or after that reference.
 * The constructor sets the check, clear, start and finish times to SINoTime, so HasFinish stays
 * false until the caller stores a finish.
 */
#include "core/evaluation/PunchRecordFixer.h"

#include "core/evaluation/SICardData.h"

#include <cstdint>

bool IsControlUnsynchronised(std::span<const TUnsyncControl> aList, int aStage, int aCode)
{
    for (const TUnsyncControl& control : aList)
        if (control.ControlCode == aCode && control.Stage == aStage)
            return true;
    return false;
}

bool IsLegVoided(std::span<const TVoidedLeg> aList, int aFromCode, int aToCode, int aStage)
{
    for (const TVoidedLeg& leg : aList)
        if (leg.FromControl == aFromCode && leg.ToControl == aToCode && leg.Stage == aStage)
            return true;
    return false;
}

TPunchRecordFixer::TPunchRecordFixer(int aCardType)
    : CheckControlTimeAbsolute(SINoTime)
    , ClearControlTimeAbsolute(SINoTime)
    , StartControlTimeAbsolute(SINoTime)
    , FinishControlTimeAbsolute(SINoTime)
    , CardType(aCardType)
{
}

// Only the code, raw time and ID are set; the fixed times and flags are left for ProcessPunches.
void TPunchRecordFixer::AddPunch(int aCode, int aAbsoluteTime, int aID)
{
    TPunchRecord& record = ListOfPunches.emplace_back();
    record.Code = aCode;
    record.AbsoluteTime = aAbsoluteTime;
    record.ID = aID;
}

bool TPunchRecordFixer::HasFinish() const
{
    return FinishControlTimeAbsolute != -1 && FinishControlTimeAbsolute != SINoTime;
}

namespace {

// The number of whole clock periods to add so that aTime + periods x aStep is not before aLast,
// never fewer than the periods already added: periods only grow along a card.
std::int64_t PeriodsToReach(std::int64_t aTime, std::int64_t aLast, std::int64_t aStep, std::int64_t aPeriods)
{
    // Example with the 12-hour step of 43200: last 36000, time 3600 and periods 0 give missing
    // 32400, so one period is added and the punch lands at 46800 with a leg of 10800; a missing of
    // 0 or less keeps the periods.
    const std::int64_t missing = aLast - (aTime + aPeriods * aStep);
    if (missing > 0)
        aPeriods += (missing + aStep - 1) / aStep;
    return aPeriods;
}

} // namespace

void TPunchRecordFixer::ProcessPunches(int aAbsoluteStartTime,
    std::span<const TUnsyncControl> aUnsyncControls, std::span<const TVoidedLeg> aVoidedLegs, int aStage)
{
    AbsoluteStartTime = aAbsoluteStartTime;
    const std::int64_t step = ClockStep();
    std::int64_t periods = 0;
    // The start is the first reference, so a first punch whose clock reading is before the start
    // is moved into the next period.
    std::int64_t last = aAbsoluteStartTime;
    int lastRelative = 0;

    for (TPunchRecord& record : ListOfPunches) {
        const bool unsynched = IsControlUnsynchronised(aUnsyncControls, aStage, record.Code);
        // An untimed punch (slots 31-36 of an SI-Card 5) carries no clock reading: it must not move
        // the reference the following punches and the finish are unwrapped against.
        if (unsynched || record.AbsoluteTime == SINoTime) {
            record.LegTime = 0;
            record.FixedAbsoluteTime = int(last);
            record.FixedRelativeTime = lastRelative;
            record.IsControlUnsynched = unsynched;
            if (!unsynched)
                record.IsTimeValid = false;
            continue;
        }
        periods = PeriodsToReach(record.AbsoluteTime, last, step, periods);
        const std::int64_t fixed = record.AbsoluteTime + periods * step;
        record.LegTime = int(fixed - last);
        record.FixedAbsoluteTime = int(fixed);
        record.FixedRelativeTime = int(fixed - aAbsoluteStartTime);
        record.IsControlUnsynched = false;
        lastRelative = record.FixedRelativeTime;
        last = fixed;
    }

    // Runs after the time pass and compares the codes of neighbouring punches, untimed and
    // unsynchronised ones included; the flag goes on the later punch.
    for (std::size_t i = 0; i + 1 < ListOfPunches.size(); ++i)
        if (IsLegVoided(aVoidedLegs, ListOfPunches[i].Code, ListOfPunches[i + 1].Code, aStage))
            ListOfPunches[i + 1].IsLegVoided = true;

    // Without a finish, the fixed finish fields keep the values they had.
    if (!HasFinish())
        return;
    // The finish uses the same running periods, so it never lands before the last timed punch, and
    // its leg is measured from that punch.
    periods = PeriodsToReach(FinishControlTimeAbsolute, last, step, periods);
    const std::int64_t fixedFinish = FinishControlTimeAbsolute + periods * step;
    FixedFinishControlTimeAbsolute = int(fixedFinish);
    FixedFinishControlTimeRelative = int(fixedFinish - aAbsoluteStartTime);
    FinishControlLegTime = int(fixedFinish - last);
}
