#pragma once

#include <QDateTime>
#include <QString>
#include <span>
#include <vector>

// Punch processing: the punches of one SportIdent card, in punching order, turned into unwrapped
// absolute times, times relative to the competitor's start and leg times. A card clock counts 12
// hours (card type 1, SI-Card 5) or 24 hours (any other type); the fixer moves every punch to the
// earliest clock period at or after the previous timed punch, so times never run backwards along
// the card. Controls whose clocks the organiser marked as unsynchronised keep the previous time;
// legs that the organiser voided are flagged on the punch that ends them.
//
// All times are whole seconds.

// One punch, or one course control without a punch (card evaluation builds those).
struct TPunchRecord
{
    bool IsTimeValid = true; // false for a missed course control, an untimed punch, a missing finish
    bool IsControlUnsynched = false;
    bool IsLegVoided = false; // the leg that ends at this punch is voided for the stage
    QString WholeControlCode; // course entry matched (may list alternatives); "F" for the finish
    int Code = 0;
    int AbsoluteTime = 0; // as read from the card's clock
    int FixedAbsoluteTime = 0; // unwrapped, may exceed one day
    int FixedRelativeTime = 0; // since the competitor's start
    int LegTime = 0;
    int LegTimePosition = 0; // written by the split-time lists
    int LegTotalTimePosition = 0; // written by the split-time lists
    bool PrevSplitIsOK = true;
    bool OneOfPreviousControlsMispunched = false;
    int SplitTimeFromLastCorrectControl = 0;
    int ID = -1; // the stored punch's ID; -1 when not from a stored readout
};

// A control of a stage whose clock is not synchronised (a qrvUnsyncControl row).
struct TUnsyncControl
{
    int Stage = 0;
    int ControlCode = 0;
};

// A leg voided for a stage (a qrvVoidedLegs row): its time does not count.
struct TVoidedLeg
{
    int Stage = 0;
    int FromControl = 0;
    int ToControl = 0;
};

bool IsControlUnsynchronised(std::span<const TUnsyncControl> aList, int aStage, int aCode);
bool IsLegVoided(std::span<const TVoidedLeg> aList, int aFromCode, int aToCode, int aStage);

constexpr int PunchClockStep12h = 43200;
constexpr int PunchClockStep24h = 86400;

class TPunchRecordFixer
{
public:
    // A fixer always belongs to one card type; there is no card-less fixer.
    explicit TPunchRecordFixer(int aCardType);

    std::vector<TPunchRecord> ListOfPunches; // card order
    int CheckControlTimeAbsolute;
    int ClearControlTimeAbsolute;
    int StartControlTimeAbsolute;
    int FinishControlTimeAbsolute; // 61166 or -1 when the card has no finish punch
    int FixedFinishControlTimeAbsolute = 0; // 0 while there is no processed finish
    int FixedFinishControlTimeRelative = 0;
    int FinishControlLegTime = 0;
    int CardType; // 1 = 12-hour clock, anything else 24-hour
    QDateTime ReadoutTime; // only for a stored readout
    int AbsoluteStartTime = 0; // seconds since midnight, as given to ProcessPunches

    void AddPunch(int aCode, int aAbsoluteTime, int aID);

    // The caller sets FinishControlTimeAbsolute first. Raises nothing; any code is an ordinary punch.
    void ProcessPunches(int aAbsoluteStartTime, std::span<const TUnsyncControl> aUnsyncControls,
        std::span<const TVoidedLeg> aVoidedLegs, int aStage);

    // The card had a finish punch (its time is neither -1 nor 61166).
    bool HasFinish() const;
    int ClockStep() const { return CardType == 1 ? PunchClockStep12h : PunchClockStep24h; }
};
