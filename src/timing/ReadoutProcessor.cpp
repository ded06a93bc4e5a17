/*
 * Turns card readouts into competitors' stage results, one readout at a time. ReceiveCard stores
 * and acknowledges a station or remote card, queues a copy, and WorkOffQueue drains the queue
 * while the processor is neither busy nor held. ProcessReadout picks the transaction (a pooled
 * query of its own for station and remote readouts, the caller's for errors-buffer rows) and
 * retries Run on a write conflict. Run checks the chip and puts questions to the window, applies
 * the start control, and then either writes the result or hands the readout to PutIntoBuffer.
 * ReassignBufferItems sends buffer rows down the same path and sets fBusy meanwhile, so queued
 * cards wait for it.
 */
#include "timing/ReadoutProcessor.h"

#include "core/base/Functions.h"
#include "core/base/Globals.h"
#include "core/base/TimeFormatting.h"
#include "core/base/Translations.h"
#include "core/base/biLogger.h"
#include "core/db/DBSchema.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/evaluation/CardEvaluationData.h"
#include "core/evaluation/SICardData.h"
#include "timing/AutoCreate.h"
#include "timing/QueryTransaction.h"
#include "timing/ReadoutBuffer.h"
#include "timing/ReadoutLine.h"
#include "timing/ReadoutProblems.h"
#include "timing/ReadoutProcessorRegistry.h"
#include "timing/SIStationReader.h"
#include "timing/StoredReadouts.h"

#include <QPointer>
#include <optional>
#include <stdexcept>

namespace {

// A queued readout outlives the caller's card reference, so the queue keeps a copy of the card's
// concrete type; card kinds other than the two tested here raise std::invalid_argument.
std::unique_ptr<TSICardData> CopyCard(const TSICardData& aCard)
{
    if (const auto* card5 = dynamic_cast<const TSICard5Data*>(&aCard))
        return std::make_unique<TSICard5Data>(*card5);
    if (const auto* card6 = dynamic_cast<const TSICard6Data*>(&aCard))
        return std::make_unique<TSICard6Data>(*card6);
    throw std::invalid_argument("unknown kind of card data");
}

// The competition record as the card's own transaction sees it.
std::unique_ptr<qrvCompetition> LoadCompetitionRecord(TFbQuery& aQuery)
{
    // Loading through aQuery reads the competition inside the card's own transaction, so a retry
    // sees what is committed by then.
    const TPersistentObjectLoader loader(aQuery.Connection(), CompetitionDatabase);
    auto rows
        = loader.LoadCollection<qrvCompetition>(QStringLiteral("select * from qrvCompetition"), &aQuery);
    // An empty table yields a default-constructed record rather than null, so callers dereference
    // Competition without a check.
    if (rows.empty())
        return std::make_unique<qrvCompetition>();
    return std::move(rows.front());
}

// The same question is used by both overwrite prompts in Run.
QString OverwriteQuestion()
{
    return Tr(QStringLiteral("STR_RUNNERS_HAS_FINISH_TIME"),
        QStringLiteral(
            "Finish data for this competitor has already been input. Do you want to overwrite it?"));
}

// Times are formatted in the settings' OtherTimeFormat relative to aOffset, which is usually the
// stage's first start.
QString FormatOther(const Variant& aTime, int aOffset)
{
    return FormatTimeHundredths(aTime, CurrentSettings()->OtherTimeFormat, aOffset);
}

// Station and remote readouts open, commit and roll back their own transaction; errors-buffer
// readouts run on the caller's.
bool OwnsTransaction(TInputTypeEnum aInputType)
{
    return aInputType == itReadout || aInputType == itRemote;
}

// A write to a row another transaction changed and committed meanwhile (or a wait for one that
// ended in a deadlock): worth another try once the other work is in. A wait that timed out is not:
// the row is still held.
constexpr int MaxWriteConflictAttempts = 3;

// A lock timeout rules the error out even when it also carries a conflict or deadlock code: an
// error with both fbErrUpdateConflict and fbErrLockTimeout gives false.
bool IsWriteConflict(const EFirebirdError& aError)
{
    return (aError.HasGdsCode(fbErrUpdateConflict) || aError.HasGdsCode(fbErrDeadlock))
        && !aError.HasGdsCode(fbErrLockTimeout);
}

} // namespace

// One readout on its way: what every step reads and changes.
struct TReadoutProcessor::TRun
{
    // Card is only a reference, valid during one ProcessReadout call; a queued readout is
    // processed from the queue's copy.
    const TSICardData& Card;
    TInputTypeEnum InputType;
    TFbQuery& Query;
    int ReadoutID;
    int BufferRowID; // the buffer row being reassigned, -1 otherwise
    int Stage;
    // Set by ParseCardNumber at the start of each attempt; it stays 0 if parsing throws.
    int CardNumber = 0;
    // Context is reloaded at the start of each Run, and CheckUnsynchedControls may update it in
    // the middle of a readout.
    TCardEvaluationContext Context;
    std::unique_ptr<qrvCompetition> Competition;
    TReadoutToggles Toggles;
    // Each retry builds a new TRun, so the unsynchronised-controls question can be asked again on
    // a later attempt.
    bool UnsyncAsked = false;
    bool ResultCommitted = false; // from here on the readout's result is in the database

    // A reassigned buffer row commits inside Run even though it runs on the caller's query, so its
    // result and its buffer delete go in together.
    bool CommitsHere() const { return OwnsTransaction(InputType) || BufferRowID >= 0; }
    // Without a first start for the stage the offset is 0.
    int FirstStart() const { return Context.FirstStart(Stage).value_or(0); }
};

TReadoutProcessor::TReadoutProcessor(TReadoutProcessorWindow& aWindow, QObject* aParent)
    : QObject(aParent)
    , fWindow(aWindow)
{
    // The destructor unregisters, so the registry only holds live processors.
    RegisterReadoutProcessor(*this);
}

TReadoutProcessor::~TReadoutProcessor()
{
    UnregisterReadoutProcessor(*this);
}

void TReadoutProcessor::ConnectReader(TSIStationReader& aReader)
{
    connect(
        &aReader, &TSIStationReader::OnCardRead, this, [this, reader = &aReader](const TSICardData& aCard) {
            // The acknowledgement closure captures only the reader pointer and is called by
            // ReceiveCard once the card is stored.
            ReceiveCard(aCard, itReadout, [reader] { reader->SendACK(); });
        });
}

void TReadoutProcessor::ReceiveCard(
    const TSICardData& aCard, TInputTypeEnum aInputType, const std::function<void()>& aAcknowledge)
{
    // Errors-buffer readouts need the caller's query and its open transaction, which this path
    // cannot provide.
    if (!OwnsTransaction(aInputType))
        throw std::invalid_argument("only station and remote readouts are received");
    // Committed before the station hears of it: a card it has let go of is never lost.
    const int readoutID = SaveCardData(aCard);
    // Without an acknowledgement function the card is stored and processed all the same.
    if (aAcknowledge)
        aAcknowledge();
    fQueue.push_back({ CopyCard(aCard), aInputType, readoutID });
    // Passing the new readout ID lets WorkOffQueue tell this card's failure apart from a waiting
    // card's. While the processor is busy or held, the call returns at once and the card waits in
    // the queue.
    WorkOffQueue(readoutID);
}

void TReadoutProcessor::WorkOffQueue(int aCallersReadoutID)
{
    // Window dialogs run an event loop, so a card can arrive in the middle of a Run; the guard
    // only queues it, and the outer loop picks it up.
    if (fBusy || IsHeld())
        return;
    // The processor may be destroyed during a dialog's event loop; the QPointer is checked after
    // each item before any member is touched.
    const QPointer<TReadoutProcessor> self(this);
    fBusy = true;
    std::exception_ptr callersFailure;
    // IsHeld is checked on every pass, so a Hold taken while a readout is processed stops the
    // drain after that readout.
    while (!fQueue.empty() && !IsHeld()) {
        TQueued item = std::move(fQueue.front());
        fQueue.pop_front();
        try {
            // The readout is already stored, so its ID is passed and ProcessReadout does not save
            // it again; -1 means no buffer row.
            ProcessReadout(*item.Card, item.InputType, nullptr, item.ReadoutID, -1);
        } catch (const std::exception& e) {
            const QString message = QString::fromUtf8(e.what());
            if (ProgramLogger)
                ProgramLogger->Error(QStringLiteral("Card %1 stored as readout %2 but not processed: %3")
                                         .arg(item.Card->CardNumber)
                                         .arg(item.ReadoutID)
                                         .arg(message));
            // The caller's own card is reported by the caller (the station reader names it); a
            // card that had waited is reported here.
            if (item.ReadoutID == aCallersReadoutID)
                callersFailure = std::current_exception();
            else if (self)
                emit OnCardFailed(item.Card->CardNumber, message);
        }
        // The object is gone, so fBusy is left alone and nothing is rethrown.
        if (!self)
            return;
    }
    fBusy = false;
    // The caller's failure is rethrown only after the queue is drained: if card 10 fails while
    // card 11 waits, card 11 is processed first and card 10's exception follows.
    if (callersFailure)
        std::rethrow_exception(callersFailure);
}

void TReadoutProcessor::Hold()
{
    ++fHolds;
}

void TReadoutProcessor::Release()
{
    // An unmatched Release at zero is ignored. With two holds the first Release only decrements;
    // the second schedules the drain.
    if (fHolds == 0 || --fHolds > 0)
        return;
    // The drain is queued on the event loop, so it runs after the releasing code has returned, not
    // inside it.
    QMetaObject::invokeMethod(
        this, [this] { WorkOffQueue(-1); }, Qt::QueuedConnection);
}

bool TReadoutProcessor::ProcessSICardReadout(
    const TSICardData& aCardData, TInputTypeEnum aInputType, TFbQuery* aQuery, int aSIReadoutID)
{
    // For station and remote readouts the given ID is dropped, so ProcessReadout stores the card
    // itself.
    const int readoutID = OwnsTransaction(aInputType) ? -1 : aSIReadoutID;
    // Declined and Cancelled count as true, because only Buffered leaves the readout in the error
    // buffer.
    return ProcessReadout(aCardData, aInputType, aQuery, readoutID, -1).Outcome != TReadoutOutcome::Buffered;
}

TReadoutProcessor::TResult TReadoutProcessor::ProcessReadout(const TSICardData& aCardData,
    TInputTypeEnum aInputType, TFbQuery* aQuery, int aSIReadoutID, int aBufferRowID)
{
    if (aInputType == itManual)
        throw std::invalid_argument("manual input is not a readout");
    const bool own = OwnsTransaction(aInputType);
    // The card is stored before anything else, so a failure later in processing leaves it stored.
    if (own && aSIReadoutID < 0)
        aSIReadoutID = SaveCardData(aCardData);
    if (own && !CompetitionDatabase)
        throw EFirebirdError(QStringLiteral("No competition database is open."));
    std::optional<TPooledQuery> pooled;
    if (own)
        pooled.emplace(*CompetitionDatabase, false);
    TFbQuery* query = own ? pooled->get() : aQuery;
    // Only errors-buffer readouts reach this point without a pooled query.
    if (!query)
        throw std::invalid_argument("a readout from the errors buffer needs the caller's query");

    // Each attempt builds a fresh TRun, so no state from a failed attempt carries over; at most
    // MaxWriteConflictAttempts tries are made.
    for (int attempt = 1;; ++attempt) {
        TRun run { aCardData, aInputType, *query, aSIReadoutID, aBufferRowID, CheckedStage(fStage) };
        try {
            // A malformed card number raises std::invalid_argument, which the last handler rolls
            // back and passes on.
            run.CardNumber = ParseCardNumber(aCardData.CardNumber);
            TResult result = Run(run);
            // Nothing is pending after a commit; a pooled query goes back without an open transaction.
            if (own)
                RollbackIfActive(*query);
            return result;
        } catch (const EFirebirdError& e) {
            if (own)
                RollbackIfActive(*query);
            // Another station saved this competitor while the desk waited to write it: that save is
            // committed now, so the readout is worked through again on what is stored, rather than
            // leaving a read card without its result.
            if (own && !run.ResultCommitted && attempt < MaxWriteConflictAttempts && IsWriteConflict(e))
                continue;
            throw;
        } catch (...) {
            // The readout stays stored; whatever this readout changed besides is undone. The caller of
            // a buffered readout rolls back its own transaction.
            if (own)
                RollbackIfActive(*query);
            throw;
        }
    }
}

int TReadoutProcessor::Check(
    TRun& aRun, TChipCheck& aChipCheck, int aCompetitorID, QStringList* aControls, bool aAsk)
{
    // The question about unsynchronised controls is asked once per readout, at the first check that
    // gets as far as the competitor's start.
    std::function<void(int)> checkUnsynchronised;
    // When aAsk is false or the question was already asked, an empty function is passed and
    // nothing is asked.
    if (aAsk && !aRun.UnsyncAsked)
        checkUnsynchronised = [&](int aStartSeconds) {
            aRun.UnsyncAsked = true;
            CheckUnsynchedControls(aRun.Card, aStartSeconds, aRun.Stage, aRun.Query, aRun.Context);
        };
    return ::CheckControlCard(aRun.Card, aRun.Stage, aChipCheck, aCompetitorID, aControls, aRun.Query,
        aRun.Context, checkUnsynchronised);
}

TReadoutProcessor::TResult TReadoutProcessor::Run(TRun& aRun)
{
    // Reloaded on every attempt, so a retry evaluates against what other stations committed
    // meanwhile.
    aRun.Context = LoadCardEvaluationContext(aRun.Query);
    aRun.Competition = LoadCompetitionRecord(aRun.Query);
    // The window's toggles are taken once, so the whole readout uses one set even if the organiser
    // changes them during a dialog.
    aRun.Toggles = fWindow.Toggles();
    const bool silent = aRun.Toggles.SilentRead;
    const int stage = aRun.Stage;

    TChipCheck check;
    QStringList controls;
    // A competitor ID of -1 makes the check find the competitor by the stage's chip number.
    int code = Check(aRun, check, -1, &controls, true);

    bool autoCreated = false;
    // Auto-creation is tried only for an unknown chip with Set_AutoCreateCompetitors equal to 1.
    // The check is repeated even when nothing was created, without the unsynchronised question;
    // later checks with aAsk true may still ask it.
    if (code == rpUnknownChipNumber && aRun.Competition->Set_AutoCreateCompetitors == 1) {
        if (const std::optional<int> created
            = AutoCreateData(aRun.Card, stage, *aRun.Competition, aRun.Context)) {
            autoCreated = true;
            fWindow.CompetitorChanged(*created);
        }
        code = Check(aRun, check, -1, &controls, false);
    }

    // The organiser resolves what the check could not.
    int chosenID = -1;
    bool answeredYes = false;
    bool saveToBuffer = false;
    // Each dialog for choosing a competitor is preceded by the error beep, if that is enabled.
    const auto askForCompetitor = [&](bool aDuplicated) {
        MakeSound();
        return fWindow.AskUnknownChip(stage, aRun.CardNumber, aDuplicated);
    };
    if (!silent) {
        if (code == rpUnknownChipNumber || code == rpDuplicatedChipNumber) {
            const bool duplicated = code == rpDuplicatedChipNumber;
            const TUnknownChipAnswer answer = askForCompetitor(duplicated);
            // Closed without a choice, the chip still belongs to nobody (or to several): the
            // readout waits in the errors buffer, where it is seen and can be reassigned.
            if (answer.Choice != TUnknownChipChoice::Ok) {
                saveToBuffer = true;
            } else {
                // For a duplicated chip the chosen competitor is pinned for every later check. For
                // an unknown chip chosenID stays -1, and the check looks the chip up again.
                if (duplicated)
                    chosenID = answer.CompetitorID;
                code = Check(aRun, check, chosenID, &controls, true);
                fWindow.CompetitorChanged(answer.CompetitorID);
            }
        } else if (check.HasOldData && !check.CurrentResultIsRemote) {
            if (fWindow.AskOverwrite(OverwriteQuestion())) {
                answeredYes = true;
            } else {
                // The readout may belong to somebody else.
                const TUnknownChipAnswer answer = askForCompetitor(false);
                // Cancel writes nothing and buffers nothing; the stored readout stays as it is.
                if (answer.Choice == TUnknownChipChoice::Cancel)
                    return { TReadoutOutcome::Cancelled, -1 };
                if (answer.Choice == TUnknownChipChoice::SaveToBuffer) {
                    saveToBuffer = true;
                } else {
                    chosenID = answer.CompetitorID;
                    fWindow.CompetitorChanged(chosenID);
                    code = Check(aRun, check, chosenID, &controls, true);
                }
            }
        }
    }

    bool startSetByControl = false;
    // The start control is skipped for a readout bound for the buffer. Its write changes the
    // competitor's start, so the check is repeated on it.
    if (!saveToBuffer
        && ProcessStartControl(aRun.Card, stage, aRun.Query, check, *aRun.Competition, aRun.Context)) {
        startSetByControl = true;
        code = Check(aRun, check, chosenID, &controls, true);
    }

    // Any nonzero problem code, or a choice made in a dialog, sends the readout to the buffer.
    if (code != rpNone || saveToBuffer)
        return PutIntoBuffer(aRun, code);

    // Reached when the first overwrite question was not asked, for example after a competitor
    // chosen for an unknown chip turns out to have a result; answeredYes prevents asking twice.
    if (check.HasOldData && !check.CurrentResultIsRemote && !silent && !answeredYes) {
        // Nobody's row is held while a person decides: the start the start control wrote is undone
        // before the question, so another station can save this competitor meanwhile, and written
        // again after Yes.
        if (startSetByControl)
            RollbackIfActive(aRun.Query);
        MakeSound();
        if (!fWindow.AskOverwrite(OverwriteQuestion())) {
            // Nothing is written, not even a start the start control set.
            RollbackIfActive(aRun.Query);
            // For a buffer row, a decline still deletes the row and commits, so the row leaves the
            // buffer and ReassignBufferItems counts it as reassigned.
            if (aRun.BufferRowID >= 0) {
                DeleteReadoutBufferRow(aRun.Query, aRun.BufferRowID);
                aRun.Query.Transaction()->Commit();
            }
            return { TReadoutOutcome::Declined, check.CompetitorID };
        }
        if (startSetByControl) {
            // Checked again on what is stored now: another station may have saved meanwhile.
            startSetByControl
                = ProcessStartControl(aRun.Card, stage, aRun.Query, check, *aRun.Competition, aRun.Context);
            code = Check(aRun, check, chosenID, &controls, true);
            if (code != rpNone)
                return PutIntoBuffer(aRun, code);
        }
    }

    const TCardEvaluation evaluation
        = EvaluateCardData(aRun.Card, check.RelativeStartTime, controls, stage, aRun.Context);
    // A readout that passed every check is expected to evaluate; if it does not, the logic_error
    // rolls back whatever this readout wrote.
    if (!evaluation.IsEvaluated())
        throw std::logic_error("a checked card could not be evaluated");
    TReadoutLine line;
    line.Name = check.FullName;
    if (evaluation.FinishTime.isEmpty())
        line.AddNote(Tr(
            QStringLiteral("STR_MISSING_FINISH_CONTROL"), QStringLiteral("Missing 'Finish' control punch.")));
    if (!evaluation.MissingControls.isEmpty())
        line.AddNote(Tr(QStringLiteral("STR_MISSING_CONTROLS"), QStringLiteral("Missing controls"))
            + QLatin1Char(':') + evaluation.MissingControls);

    // Column names carry the stage number: for stage 3 the update sets FinishTime3,
    // CompetitionTime3, PunchID3, ResultIsRemote3 and FinishType3.
    const QString s = QString::number(stage);
    TFbQuery& query = aRun.Query;
    query.SetSQL(QStringLiteral("update qrvCompetitor set FinishTime") + s
        + QStringLiteral(" = :FinishTime, ") + QStringLiteral("CompetitionTime") + s
        + QStringLiteral(" = :CompetitionTime, ") + QStringLiteral("PunchID") + s
        + QStringLiteral("= :CardReadoutID, ") + QStringLiteral("ResultIsRemote") + s
        + QStringLiteral("= :ResultIsRemote, ") + QStringLiteral("FinishType") + s
        + QStringLiteral(" =:FinishType where ID=:ID"));
    query.ParamByName(QStringLiteral("FinishTime")).SetValue(evaluation.FinishTime);
    query.ParamByName(QStringLiteral("CompetitionTime")).SetValue(evaluation.CompetitionTime);
    // The PunchID column of the stage points to the stored readout.
    query.ParamByName(QStringLiteral("CardReadoutID")).SetValue(aRun.ReadoutID);
    query.ParamByName(QStringLiteral("ResultIsRemote")).SetValue(aRun.InputType == itRemote ? 1 : 0);
    query.ParamByName(QStringLiteral("FinishType")).SetValue(evaluation.FinishType);
    query.ParamByName(QStringLiteral("ID")).SetValue(check.CompetitorID);
    query.ExecSQL();
    // The buffer delete runs in the same transaction as the update, so both commit together or
    // neither does.
    if (aRun.BufferRowID >= 0)
        DeleteReadoutBufferRow(query, aRun.BufferRowID);
    // For an errors-buffer readout without a buffer row nothing is committed here; the caller
    // commits.
    if (aRun.CommitsHere())
        query.Transaction()->Commit();
    // From here on no write conflict leads to a retry, because the result must not be worked
    // through a second time.
    aRun.ResultCommitted = true;
    fWindow.CompetitorChanged(check.CompetitorID);

    const int firstStart = aRun.FirstStart();
    const auto settings = CurrentSettings();
    // OldFinishTime is compared as an integer; the note appears only when an earlier finish
    // existed and differs.
    if (!check.OldFinishTime.isEmpty() && check.OldFinishTime.toInt() != check.FinishTime)
        line.AddNote(Tr(QStringLiteral("STR_PREVIOUS_FINISH_TIME"), QStringLiteral("Previous finish time"))
            + QStringLiteral(": ") + FormatOther(check.OldFinishTime, firstStart));
    // Finish type 0 means there was no earlier type to mention.
    if (check.OldFinishType != 0 && check.OldFinishType != evaluation.FinishType)
        line.AddNote(Tr(QStringLiteral("STR_PREVIOUS_FINISH_TYPE"), QStringLiteral("Previous finish type"))
            + QStringLiteral(": ") + GetFinishTypeText(check.OldFinishType));
    if (check.IsVacant)
        line.AddNote(Tr(QStringLiteral("STR_COMPETITOR_IS_MARKED_AS_VACANT"),
            QStringLiteral("Competitor is marked as Vacant. Please fix it.")));
    // The start time in this note is formatted with offset 0, unlike the line's start and finish,
    // which use the first start.
    if (startSetByControl)
        line.AddNote(Tr(QStringLiteral("STR_START_TIME_SET_BY_START_CONTROL"),
                         QStringLiteral("Start time set according to start control"))
            + QStringLiteral(": ") + FormatOther(check.RelativeStartTime, 0));
    if (check.ChipRented)
        line.AddNote(GetChipRentedReturnedString(check.ChipReturned));

    line.CompetitorID = check.CompetitorID;
    line.InputTime = ReadoutInputTimeText(QTime::currentTime(), aRun.Context.FirstStart(stage));
    // The line is marked as having notes when its name contains ReadoutLineBreak; otherwise its
    // status is null.
    line.Status = line.Name.contains(ReadoutLineBreak) ? Variant(int(rlsNotes)) : Variant::Null();
    switch (aRun.InputType) {
    case itReadoutErrorsPanel:
        line.InputType = rlitErrorsBuffer;
        break;
    case itRemote:
        line.InputType = rlitRemote;
        break;
    default:
        // Only itReadout reaches this branch here, since manual input is rejected at the start of
        // ProcessReadout.
        line.InputType = autoCreated ? rlitAutoCreated : rlitStation;
        break;
    }
    line.StartNumber = check.StartNumber;
    line.ClassName = check.CategoryName;
    line.ChipNumber = QString::number(aRun.CardNumber);
    line.ReadoutID = aRun.ReadoutID;
    line.StartTime = FormatOther(check.RelativeStartTime, firstStart);
    line.FinishTime = FormatOther(evaluation.FinishTime, firstStart);
    // Only finish type 1 shows a competition time; any other type shows its text instead.
    line.TotalTime = evaluation.FinishType == 1
        ? FormatTimeHundredths(evaluation.CompetitionTime, settings->ResultsTimeFormat, firstStart)
        : GetFinishTypeText(evaluation.FinishType);
    fWindow.AddReadoutLine(line, aRun.Toggles.AutoScroll);
    fWindow.SetStatusText(QString());

    // Each input type has its own toggle for printing a result sheet.
    const bool resultSheet = (aRun.InputType == itReadout && aRun.Toggles.PrintFromChipReadout)
        || (aRun.InputType == itReadoutErrorsPanel && aRun.Toggles.PrintFromErrorsBuffer)
        || (aRun.InputType == itRemote && aRun.Toggles.PrintFromRemote);
    if (resultSheet)
        fWindow.ProcessResultSheet(check.CompetitorID);
    return { TReadoutOutcome::Written, check.CompetitorID };
}

TReadoutProcessor::TResult TReadoutProcessor::PutIntoBuffer(TRun& aRun, int aProblem)
{
    // Undoes a start the start control wrote.
    RollbackIfActive(aRun.Query);
    TChipCheck check;
    // The check is repeated only to get the name, category and start for the buffer line. It looks
    // the competitor up by chip, not the one chosen in a dialog, and it asks nothing.
    Check(aRun, check, -1, nullptr, false);
    // An errors-buffer readout already has its row, so no new row and no line are added for it.
    if (OwnsTransaction(aRun.InputType)) {
        MakeSound();
        const int firstStart = aRun.FirstStart();
        AddSICardReadoutToBuffer(aRun.InputType, aRun.ReadoutID, check.CompetitorID, aRun.Card, aProblem,
            check.FullName, check.CategoryName, FormatOther(check.RelativeStartTime, firstStart),
            aRun.Context.FirstStart(aRun.Stage));
    }
    return { TReadoutOutcome::Buffered, check.CompetitorID };
}

void TReadoutProcessor::AddSICardReadoutToBuffer(TInputTypeEnum aInputType, int aCardID, int aCompetitorID,
    const TSICardData& aCardData, int aProblemType, const QString& aCompetitorName, const QString& aCategory,
    const QString& aStartTime, std::optional<int> aFirstStart)
{
    InsertReadoutBufferRow(aCardID, fStage, aProblemType);

    TReadoutLine line;
    line.CompetitorID = aCompetitorID;
    line.InputTime = ReadoutInputTimeText(QTime::currentTime(), aFirstStart);
    line.Name = aCompetitorName;
    // The line break is added only after a name, so an unknown chip shows just the problem text.
    if (!aCompetitorName.isEmpty())
        line.Name += ReadoutLineBreak;
    line.Name += GetReadoutProblemText(aProblemType);
    line.ClassName = aCategory;
    // The number is parsed again and printed, so "0123" is shown as 123.
    line.ChipNumber = QString::number(ParseCardNumber(aCardData.CardNumber));
    line.ReadoutID = aCardID;
    line.StartTime = aStartTime;
    line.Status = int(rlsBuffered);
    line.InputType = aInputType == itRemote ? rlitRemote : rlitStation;
    fWindow.AddReadoutLine(line, fWindow.Toggles().AutoScroll);
    fWindow.SetStatusText(Tr(QStringLiteral("STR_PROBLEM_WITH_SI_CARD"),
        QStringLiteral("Problem with SI card. SI card was added to errors buffer.")));
    fWindow.ErrorsBufferChanged();
}

TReassignResult TReadoutProcessor::ReassignBufferItems(const std::vector<int>& aBufferIDs)
{
    TReassignResult result;
    // An empty list changes nothing, not even the status text.
    if (aBufferIDs.empty())
        return result;
    // Refused while readouts are processed or held, so buffer rows never interleave with a queued
    // readout's dialogs.
    if (fBusy || IsHeld()) {
        fWindow.SetStatusText(Tr(QStringLiteral("STR_READOUTS_BEING_PROCESSED"),
            QStringLiteral("Readouts are being processed. Please try again when they are done.")));
        return result;
    }
    if (!CompetitionDatabase)
        throw EFirebirdError(QStringLiteral("No competition database is open."));
    const int stage = CheckedStage(fStage);
    // One query serves every row; each row's transaction ends before the next row starts.
    const std::unique_ptr<TFbQuery> query = CompetitionDatabase->GetFirebirdQueryObject(nullptr, false, true);
    // Readouts that arrived during this call's dialogs are queued; their drain is scheduled on the
    // event loop, not run here.
    const auto finish = [this] {
        fBusy = false;
        fWindow.ErrorsBufferChanged();
        if (!fQueue.empty())
            QMetaObject::invokeMethod(
                this, [this] { WorkOffQueue(-1); }, Qt::QueuedConnection);
    };
    fBusy = true;
    try {
        for (const int bufferID : aBufferIDs) {
            int readoutID = -1;
            const std::unique_ptr<TSICardData> card
                = LoadCardDataFromSIBufferItem(*query, bufferID, stage, &readoutID);
            // A row whose card cannot be loaded is skipped without being counted.
            if (card) {
                // Each row in a transaction of its own: its result and its buffer delete go together.
                switch (
                    ProcessReadout(*card, itReadoutErrorsPanel, query.get(), readoutID, bufferID).Outcome) {
                case TReadoutOutcome::Written:
                case TReadoutOutcome::Declined:
                    ++result.Reassigned;
                    break;
                case TReadoutOutcome::Buffered:
                    ++result.Stayed;
                    break;
                case TReadoutOutcome::Cancelled:
                    ++result.Kept;
                    break;
                }
            }
            // Cancelled and Buffered outcomes leave the transaction open; rolling it back here
            // gives the next row a fresh one.
            RollbackIfActive(*query);
        }
    } catch (...) {
        RollbackIfActive(*query);
        finish();
        throw;
    }
    if (result.Stayed > 0)
        fWindow.SetStatusText(Tr(QStringLiteral("STR_CANT_USE_THIS_SI_BUFFER_ITEM"),
            QStringLiteral("Can not use one or more items from buffer. Please fix all errors first.")));
    finish();
    return result;
}

// Unlike the private Check, this asks about unsynchronised controls on every call where the flag
// is set; there is no once-per-readout guard.
int TReadoutProcessor::CheckControlCard(const TSICardData& aCardData, int aStage, TChipCheck& aChipCheck,
    int aCompetitorID, QStringList* aListOfCourseControls, TFbQuery& aQuery, TCardEvaluationContext& aContext,
    bool aAskForUnsyncControls)
{
    std::function<void(int)> checkUnsynchronised;
    if (aAskForUnsyncControls)
        checkUnsynchronised = [&](int aStartSeconds) {
            CheckUnsynchedControls(aCardData, aStartSeconds, aStage, aQuery, aContext);
        };
    return ::CheckControlCard(aCardData, aStage, aChipCheck, aCompetitorID, aListOfCourseControls, aQuery,
        aContext, checkUnsynchronised);
}

bool TReadoutProcessor::ProcessStartControl(const TSICardData& aCardData, int aStage, TFbQuery& aQuery,
    const TChipCheck& aChipCheck, const qrvCompetition& aCompetition, const TCardEvaluationContext& aContext)
{
    // Nothing is written without the start control setting, without a start punch on the card, or
    // without a competitor; a negative start from GetCardStartTime likewise writes nothing.
    if (aCompetition.Set_UsingStartControl != 1 || aCardData.StartTimeSeconds == SINoTime
        || aChipCheck.CompetitorID < 0)
        return false;
    const int start = GetCardStartTime(aCardData, aStage, aContext);
    if (start < 0)
        return false;
    aQuery.SetSQL(QStringLiteral("update qrvCompetitor set StartTime") + QString::number(CheckedStage(aStage))
        + QStringLiteral(" = :StartTime where ID=:ID"));
    // Seconds are stored as hundredths: a start at 36000 s is written as 3600000.
    aQuery.ParamByName(QStringLiteral("StartTime")).SetValue(start * 100);
    aQuery.ParamByName(QStringLiteral("ID")).SetValue(aChipCheck.CompetitorID);
    aQuery.ExecSQL();
    return true;
}

void TReadoutProcessor::CheckUnsynchedControls(const TSICardData& aCardData, int aStartTimeInSeconds,
    int aStage, TFbQuery& aQuery, TCardEvaluationContext& aContext)
{
    const std::unique_ptr<TPunchRecordFixer> fixer
        = CreatePunchFixerForCard(aCardData, aStartTimeInSeconds, aStage, aContext);
    // Without a fixer there are no legs to ask about.
    if (!fixer)
        return;
    for (std::size_t i = 0; i < fixer->ListOfPunches.size(); ++i) {
        // Settings are read again for each leg, so "don't ask again" on one leg ends the questions
        // for the rest of the card.
        const auto settings = CurrentSettings();
        if (!settings->CheckForUnsyncControls || fWindow.Toggles().SilentRead)
            return;
        const TPunchRecord& punch = fixer->ListOfPunches[i];
        // A leg exactly at the maximum is not asked about.
        if (punch.LegTime <= settings->MaxLegTimeForUnsyncControls)
            continue;
        const int code = punch.Code;
        const TUnsyncControlAnswer answer = fWindow.AskUnsyncControl(code);
        if (answer.DontAskAgain)
            ChangeProgramSettings([](TSettings& aSettings) { aSettings.CheckForUnsyncControls = false; });
        if (answer.MarkAsUnsynchronized) {
            AddUnsyncControl(code, aStage);
            // The following legs are judged with this control unsynchronised.
            aContext.UnsyncControls = LoadUnsyncControls(aQuery);
            aContext.VoidedLegs = LoadVoidedLegs(aQuery);
            fixer->ProcessPunches(aStartTimeInSeconds, aContext.UnsyncControls, aContext.VoidedLegs, aStage);
        }
    }
}

void TReadoutProcessor::MakeSound()
{
    if (CurrentSettings()->BeepOnErrorInFinishTimes)
        fWindow.Beep();
}
