#pragma once

#include <QObject>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

class QElapsedTimer;
class TFbQuery;
class TFirebirdManager;

// The re-check of the error buffer ("Reevaluate errors in SI buffer"): a worker thread that checks
// every buffered readout of a stage again and rewrites its problem code, so that the organiser sees
// which readouts can now be reassigned. It reads and writes on pooled queries of its own (never
// the window's connection or the competition record) and asks no question about unsynchronised
// controls: that is asked when a readout is reassigned.
//
// The window hears of it only through queued calls on the GUI thread, each dropped when the
// window (aContext) is gone or the re-check was stopped. A process-wide flag is set while a
// re-check runs; the finish-times window refuses to close meanwhile.
//
// The caller owns the thread: destroying it stops the re-check between two readouts and waits for
// the thread, so it never outlives the window or the database it reads.
class TErrorsBufferThread : public QThread
{
    Q_OBJECT
public:
    // What the window does on the GUI thread.
    struct TTarget
    {
        std::function<void()> ShowProgressBar; // the re-check turned out slow
        std::function<void(int aPosition)> UpdateProgressBar; // 0..100
        std::function<void()> FillBufferGrid; // the codes were rewritten
        std::function<void()> Finished; // hide the bar, enable the command again
    };

    // The bar is shown only when the re-check has run longer than this and is at most half done:
    // row aIndex (from 0) of aCount at aElapsedMs after the start.
    static constexpr int ShowProgressAfterMs = 200;
    static bool ShowsProgressBar(qint64 aElapsedMs, int aIndex, int aCount);

    // Sets the running flag and starts a re-check of aStage on aDatabase. Must be called on the
    // GUI thread.
    static std::unique_ptr<TErrorsBufferThread> Start(
        TFirebirdManager& aDatabase, int aStage, QObject* aContext, TTarget aTarget);
    // Stops the re-check (the readouts checked so far keep their new codes) and waits for the
    // thread; nothing it had posted reaches the window any more.
    ~TErrorsBufferThread() override;
    void Stop();

    int Stage() const { return fStage; }

protected:
    void run() override;

private:
    TErrorsBufferThread(TFirebirdManager& aDatabase, int aStage, QObject* aContext, TTarget aTarget);
    void Post(std::function<void()> aCall) const;
    void Recheck() const;
    void RecheckOn(TFbQuery& aQuery, TFbQuery& aUpdate, const QElapsedTimer& aStarted) const;

    TFirebirdManager& fDatabase;
    const int fStage;
    const QPointer<QObject> fContext;
    const TTarget fTarget;
    // Set by Stop; read by the calls already posted, which may run after the thread is gone.
    const std::shared_ptr<std::atomic<bool>> fStopped = std::make_shared<std::atomic<bool>>(false);
};

// The process-wide flag: set while a re-check runs.
bool IsErrorsBufferThreadRunning();
// Opening the finish-times window clears it.
void ClearErrorsBufferThreadRunning();
