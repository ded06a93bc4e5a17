/*
 * Re-checks the error buffer on a worker thread and reports to the window only through queued
 * calls. Start sets the process-wide flag and starts run. Run calls Recheck, which goes through
 * the stage's buffered readouts on two pooled queries and writes each readout's new problem code.
 * Run then posts the grid refill and Finished, and clears the flag. Stop, also called by the
 * destructor, marks the shared stopped flag, interrupts the loop and waits. Any call still queued
 * after that is dropped.
 */
#include "timing/ErrorsBufferThread.h"

#include "core/base/Translations.h"
#include "core/base/Variant.h"
#include "core/base/biLogger.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/evaluation/CardEvaluationData.h"
#include "core/evaluation/SICardData.h"
#include "timing/ChipCheck.h"
#include "timing/QueryTransaction.h"
#include "timing/ReadoutBuffer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>

namespace {

// Shared by every instance; true from Start until run ends or the finish-times window clears it.
std::atomic<bool> ErrorsBufferThreadRunning { false };

} // namespace

bool IsErrorsBufferThreadRunning()
{
    return ErrorsBufferThreadRunning.load();
}

void ClearErrorsBufferThreadRunning()
{
    ErrorsBufferThreadRunning.store(false);
}

TErrorsBufferThread::TErrorsBufferThread(
    TFirebirdManager& aDatabase, int aStage, QObject* aContext, TTarget aTarget)
    : fDatabase(aDatabase)
    , fStage(aStage)
    , fContext(aContext)
    , fTarget(std::move(aTarget))
{
}

TErrorsBufferThread::~TErrorsBufferThread()
{
    Stop();
}

std::unique_ptr<TErrorsBufferThread> TErrorsBufferThread::Start(
    TFirebirdManager& aDatabase, int aStage, QObject* aContext, TTarget aTarget)
{
    std::unique_ptr<TErrorsBufferThread> thread(
        new TErrorsBufferThread(aDatabase, aStage, aContext, std::move(aTarget)));
    // The flag is set before the thread starts, so a check made right after Start already sees it.
    ErrorsBufferThreadRunning.store(true);
    thread->start();
    return thread;
}

void TErrorsBufferThread::Stop()
{
    // The shared flag is set first, so calls already queued are dropped even if they run after
    // wait returns and the object is gone.
    fStopped->store(true);
    requestInterruption();
    wait();
}

bool TErrorsBufferThread::ShowsProgressBar(qint64 aElapsedMs, int aIndex, int aCount)
{
    // Both conditions must hold. For example, with 5 readouts the half mark RoundHalfEven(2.5) is
    // 2, so only rows 0 to 2 can show the bar, and only after 200 ms.
    return aElapsedMs > ShowProgressAfterMs && aIndex <= RoundHalfEven(aCount / 2.0);
}

// Read on the GUI thread only: the window may be gone by the time the call runs.
void TErrorsBufferThread::Post(std::function<void()> aCall) const
{
    if (!aCall)
        return;
    // The call is queued on the application object, not on the context. It captures the QPointer
    // and the shared stopped flag, not this, so it can run after the thread object has been
    // destroyed.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [context = fContext, stopped = fStopped, call = std::move(aCall)] {
            if (context && !stopped->load())
                call();
        },
        Qt::QueuedConnection);
}

void TErrorsBufferThread::run()
{
    try {
        Recheck();
    } catch (const std::exception& e) {
        const QString message = QString::fromUtf8(e.what());
        if (ProgramLogger)
            ProgramLogger->Error(QStringLiteral("Re-check of the errors buffer failed: ") + message);
        // Over the window that started it (it outlives the thread).
        ShowErrorMessage(message, fContext.data());
    }
    // These are posted whether the re-check failed, was interrupted or finished, so the window
    // always refills the grid and enables the command again. The flag is cleared last.
    Post(fTarget.FillBufferGrid);
    Post(fTarget.Finished);
    ErrorsBufferThreadRunning.store(false);
}

void TErrorsBufferThread::Recheck() const
{
    QElapsedTimer started;
    started.start();
    TPooledQuery query(fDatabase, false);
    TPooledQuery update(fDatabase, true);
    try {
        RecheckOn(*query, *update, started);
    } catch (...) {
        // The reading transaction is rolled back before the error goes on to run.
        RollbackIfActive(*query);
        throw;
    }
    // The reading transaction goes back to the pool closed.
    RollbackIfActive(*query);
}

void TErrorsBufferThread::RecheckOn(TFbQuery& aQuery, TFbQuery& aUpdate, const QElapsedTimer& aStarted) const
{
    TCardEvaluationContext context = LoadCardEvaluationContext(aQuery);
    const std::vector<int> ids = LoadReadoutBufferIDs(aQuery, fStage);
    aUpdate.SetSQL(QStringLiteral("update qrvSIReadoutBuffer set ProblemType = :ProblemType where ID = :ID"));
    aUpdate.Prepare();

    const int n = int(ids.size());
    bool barShown = false;
    // Interruption is checked only between readouts, so the readout being checked still gets its
    // code written.
    for (int i = 0; i < n && !isInterruptionRequested(); ++i) {
        if (!barShown && ShowsProgressBar(aStarted.elapsed(), i, n)) {
            barShown = true;
            Post(fTarget.ShowProgressBar);
        }
        // A buffer item with no card data is skipped without an update, but the progress still
        // advances.
        if (const auto card = LoadCardDataFromSIBufferItem(aQuery, ids[std::size_t(i)], fStage)) {
            TChipCheck check;
            const int code = CheckControlCard(*card, fStage, check, -1, nullptr, aQuery, context);
            aUpdate.ParamByName(QStringLiteral("ProblemType")).SetValue(code);
            aUpdate.ParamByName(QStringLiteral("ID")).SetValue(ids[std::size_t(i)]);
            aUpdate.ExecSQL();
        }
        if (fTarget.UpdateProgressBar) {
            // This is the share done before row i. For example, with n = 4 it is 0, 25, 50 and 75;
            // 100 is posted only after an uninterrupted loop.
            const int position = int(RoundHalfEven(double(i) / n * 100));
            Post([target = fTarget.UpdateProgressBar, position] { target(position); });
        }
    }
    if (fTarget.UpdateProgressBar && !isInterruptionRequested())
        Post([target = fTarget.UpdateProgressBar] { target(100); });
}
