#pragma once

#include <QObject>
#include <QPointer>
#include <QThread>
#include <functional>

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
// window (aContext) is gone. A process-wide flag is set while a re-check runs; the finish-times
// window refuses to close meanwhile.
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

    // Sets the running flag and starts a re-check of aStage on aDatabase; the thread frees itself
    // when it ends. Must be called on the GUI thread.
    static TErrorsBufferThread* Start(
        TFirebirdManager& aDatabase, int aStage, QObject* aContext, TTarget aTarget);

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
};

// The process-wide flag: set while a re-check runs.
bool IsErrorsBufferThreadRunning();
// Opening the finish-times window clears it.
void ClearErrorsBufferThreadRunning();
