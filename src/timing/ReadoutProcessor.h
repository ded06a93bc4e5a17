#pragma once

#include "core/evaluation/CardEvaluation.h"
#include "timing/ChipCheck.h"
#include "timing/ReadoutProcessorWindow.h"

#include <QObject>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class TFbQuery;
class TSICardData;
class TSIStationReader;
class qrvCompetition;

// Where a readout comes from.
enum TInputTypeEnum : int {
    itReadoutErrorsPanel = 0, // taken from the error buffer
    itReadout = 1, // the station
    itRemote = 2, // a remote readout
    itManual = 3, // manual input (not processed here)
};

// What became of one readout.
enum class TReadoutOutcome {
    Written, // the competitor's result of the stage
    Declined, // the organiser did not want the existing result overwritten: nothing written
    // The organiser declined the overwrite and closed the unknown-chip dialog offered instead:
    // nothing more happens to it (the chip is somebody's, who keeps the result)
    Cancelled,
    Buffered, // it went (or stays) in the error buffer
};

struct TReassignResult
{
    int Reassigned = 0; // left the buffer
    int Stayed = 0; // still have a problem
    int Kept = 0; // the organiser declined the overwrite and cancelled the dialog: left in the buffer
};

// Turns card readouts into competitors' results for the finish desk's stage: stores the readout,
// finds the competitor by the stage's chip number, lets the organiser resolve unknown or duplicated
// chips and existing results, applies the start control, asks about unsynchronised controls,
// evaluates the punches against the course, writes the result and hands the window a line for its
// list of readouts. A readout that cannot become a result goes to the error buffer.
//
// Runs on the GUI thread. Processing is never re-entered: a readout that arrives while another is
// being processed (its questions run an event loop) or while the processor is held is stored at
// once and waits in order; the queue is worked off as soon as the processor is free.
//
// No row is held while a person decides: a start the start control wrote is rolled back before the
// question whether to overwrite an existing result (on the caller's transaction too, for a readout
// from the errors buffer) and written again after Yes.
//
// Acknowledged means stored: a station card is acknowledged only after its readout is committed,
// so a card the station has let go of is never lost.
class TReadoutProcessor : public QObject
{
    Q_OBJECT
public:
    // Registered in ReadoutProcessorRegistry while it lives, so a re-evaluation can hold it.
    explicit TReadoutProcessor(TReadoutProcessorWindow& aWindow, QObject* aParent = nullptr);
    ~TReadoutProcessor() override;

    // The window's stage (1..10).
    void SetStage(int aStage) { fStage = aStage; }
    int Stage() const { return fStage; }

    // Every card the reader hands on goes through ReceiveCard, acknowledged by the reader once
    // stored. A card whose processing fails is reported by the reader's OnCardFailed (when it was
    // processed at once) or by OnCardFailed here (when it had waited).
    void ConnectReader(TSIStationReader& aReader);

    // A card from the station (itReadout) or a remote readout (itRemote): stores it (SaveCardData),
    // then calls aAcknowledge, then processes it, or queues it while the processor is busy or held.
    // A failure to store passes to the caller (nothing acknowledged); so does a failure processing
    // this card at once (the readout stays stored).
    void ReceiveCard(
        const TSICardData& aCard, TInputTypeEnum aInputType, const std::function<void()>& aAcknowledge = {});

    // One readout, every step in order. For itReadout and itRemote aQuery and aSIReadoutID are not
    // used (null and -1): the card is stored first and processed on a pooled query of its own. For
    // itReadoutErrorsPanel aQuery is the caller's query with its transaction open and aSIReadoutID
    // the stored readout; the caller commits. False when the readout went (or stays) in the error
    // buffer; true otherwise, also when the organiser declined to overwrite a result or cancelled.
    bool ProcessSICardReadout(
        const TSICardData& aCardData, TInputTypeEnum aInputType, TFbQuery* aQuery, int aSIReadoutID);

    // The buffer rows aBufferIDs of the stage, in that order: each processed with its own
    // transaction, in which its result and its buffer delete are committed together. A row that
    // still has a problem stays (the status bar says so); a database error stops the loop with the
    // row it failed on and every later one still in the buffer, and passes on. Refused (nothing
    // done, the status bar says why) while the processor is busy or held.
    TReassignResult ReassignBufferItems(const std::vector<int>& aBufferIDs);

    // While held (a re-evaluation, a correction of readouts), readouts are stored at once and wait
    // in order; the last Release works the queue off on the event loop.
    void Hold();
    void Release();
    bool IsHeld() const { return fHolds > 0; }
    bool IsBusy() const { return fBusy; }
    int QueuedReadouts() const { return int(fQueue.size()); }

    // The readout's problem code for the window's stage; see the free CheckControlCard. With
    // aAskForUnsyncControls the organiser is asked about controls whose legs look too long.
    int CheckControlCard(const TSICardData& aCardData, int aStage, TChipCheck& aChipCheck, int aCompetitorID,
        QStringList* aListOfCourseControls, TFbQuery& aQuery, TCardEvaluationContext& aContext,
        bool aAskForUnsyncControls);
    // With the start control in use and a start punch on the card: the competitor's start of the
    // stage becomes that punch (on aQuery, not committed). True when it wrote a start.
    bool ProcessStartControl(const TSICardData& aCardData, int aStage, TFbQuery& aQuery,
        const TChipCheck& aChipCheck, const qrvCompetition& aCompetition,
        const TCardEvaluationContext& aContext);
    // Asks about every leg longer than the settings' MaxLegTimeForUnsyncControls while
    // CheckForUnsyncControls is on and "Silent read" is off; a control marked unsynchronised is
    // stored at once and counts for the following legs (aContext is updated from aQuery).
    void CheckUnsynchedControls(const TSICardData& aCardData, int aStartTimeInSeconds, int aStage,
        TFbQuery& aQuery, TCardEvaluationContext& aContext);
    // A beep when the setting BeepOnErrorInFinishTimes is on.
    void MakeSound();
    // Stores a buffer row for a station or remote readout of the stage (its own transaction,
    // committed) and hands the window its line (status 3), the status text and the reload of the
    // buffer panel. aFirstStart: the stage's, for the input time.
    void AddSICardReadoutToBuffer(TInputTypeEnum aInputType, int aCardID, int aCompetitorID,
        const TSICardData& aCardData, int aProblemType, const QString& aCompetitorName,
        const QString& aCategory, const QString& aStartTime, std::optional<int> aFirstStart);

signals:
    // A readout that had waited could not be processed; it stays stored.
    void OnCardFailed(const QString& aCardNumber, const QString& aMessage);

private:
    struct TQueued
    {
        std::unique_ptr<TSICardData> Card;
        TInputTypeEnum InputType = itReadout;
        int ReadoutID = -1;
    };
    struct TRun;
    struct TResult
    {
        TReadoutOutcome Outcome = TReadoutOutcome::Written;
        int CompetitorID = -1;
    };

    TResult ProcessReadout(const TSICardData& aCardData, TInputTypeEnum aInputType, TFbQuery* aQuery,
        int aSIReadoutID, int aBufferRowID);
    TResult Run(TRun& aRun);
    int Check(TRun& aRun, TChipCheck& aChipCheck, int aCompetitorID, QStringList* aControls, bool aAsk);
    TResult PutIntoBuffer(TRun& aRun, int aProblem);
    // Processes the waiting readouts in order; a failure of aCallersReadoutID passes to the caller.
    void WorkOffQueue(int aCallersReadoutID);

    TReadoutProcessorWindow& fWindow;
    int fStage = 1;
    int fHolds = 0;
    bool fBusy = false;
    std::deque<TQueued> fQueue;
};
