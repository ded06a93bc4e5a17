#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// The base of the online-service workers: a QObject of the GUI thread that runs one call at a time
// on a thread it owns. The thread never waits on the GUI thread: it posts its reports to this object,
// and they run on the GUI thread in order. Each run ends with exactly one terminal report.
//
// Destroying the worker cancels a running call, joins the thread and drops every report not yet
// delivered, so a window can free its worker at any time and never hears from it again. Delete a
// worker from a slot of its own signal with deleteLater(), not delete.
class TOnlineWorker : public QObject
{
    Q_OBJECT
public:
    explicit TOnlineWorker(QObject* aParent = nullptr);
    ~TOnlineWorker() override;

    // From Start until the terminal report has been delivered.
    bool IsRunning() const { return fRunning; }
    // Cancels the running call: the flag first, then the transfer; a call waiting for the server
    // ends within a fraction of a second. Nothing when none runs.
    void Cancel();

protected:
    // What the thread of one run shares with the GUI thread.
    struct TRunState
    {
        std::atomic<bool> Canceled { false };
        std::function<void()> CancelTransfer; // set before the thread starts, called on the GUI thread
    };

    // Starts aBody on a new thread (the previous run's thread is joined first); false, nothing
    // started, while a run is going on. aBody gets the run's state and must capture nothing of
    // this object but what it passes to Report.
    bool StartRun(std::shared_ptr<TRunState> aState, std::function<void(TRunState&)> aBody);
    // From the run's thread: aReport runs on the GUI thread unless the worker is gone by then.
    // aTerminal marks the run's last report.
    void Report(std::function<void()> aReport, bool aTerminal = false);
    // The text of a failed transfer: "Error. User canceled operation." after a cancel, else
    // "Error downloading data.".
    static QString TransferErrorText(bool aCanceled);

private:
    void Join();

    std::thread fThread;
    std::shared_ptr<TRunState> fState;
    bool fRunning = false;
};
