/*
 * Runs one online call at a time on an owned thread; reports come back as queued calls on this
 * object, in order on the GUI thread, and only the terminal one clears the running flag.
 */
#include "online/OnlineWorker.h"

#include "core/base/Translations.h"

#include <QMetaObject>

TOnlineWorker::TOnlineWorker(QObject* aParent)
    : QObject(aParent)
{
}

TOnlineWorker::~TOnlineWorker()
{
    Cancel();
    Join();
    // Reports posted before the join are dropped with this object's posted events.
}

void TOnlineWorker::Cancel()
{
    if (!fState || !fRunning)
        return;
    // Set before the transfer is cancelled, so a body whose transfer fails already sees the
    // cancel.
    fState->Canceled.store(true);
    if (fState->CancelTransfer)
        fState->CancelTransfer();
}

bool TOnlineWorker::StartRun(std::shared_ptr<TRunState> aState, std::function<void(TRunState&)> aBody)
{
    if (fRunning)
        return false;
    // A finished run's thread may still be joinable, and assigning over a joinable std::thread
    // terminates the program.
    Join();
    fState = std::move(aState);
    fRunning = true;
    fThread = std::thread([state = fState, body = std::move(aBody)] { body(*state); });
    return true;
}

void TOnlineWorker::Report(std::function<void()> aReport, bool aTerminal)
{
    QMetaObject::invokeMethod(
        this,
        [this, report = std::move(aReport), aTerminal] {
            if (aTerminal)
                fRunning = false;
            report();
        },
        Qt::QueuedConnection);
}

QString TOnlineWorker::TransferErrorText(bool aCanceled)
{
    return aCanceled
        ? Tr(QStringLiteral("STR_USER_CANCELED_OPERATION"), QStringLiteral("Error. User canceled operation."))
        : Tr(QStringLiteral("STR_ERROR_DOWNLOADING_DATA"), QStringLiteral("Error downloading data."));
}

void TOnlineWorker::Join()
{
    if (fThread.joinable())
        fThread.join();
}
