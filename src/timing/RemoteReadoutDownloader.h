#pragma once

#include <QByteArray>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class THttpClient;

// Limits of one remote-readout download.
struct TRemoteReadoutOptions
{
    std::chrono::milliseconds ConnectTimeout { 10000 };
    // The whole request, answer included.
    std::chrono::milliseconds TotalTimeout { 30000 };
    std::int64_t MaxBytes = 16 * 1024 * 1024;
    // A PEM file of certificate authorities trusted besides the system's (tests use their own).
    QString ExtraCaFile;
};

// One HTTP GET of remote readouts on a thread of its own: only the request runs there; the answer
// is handed to the GUI thread, where it is parsed and processed. Downloads are independent: each
// press of "Read from server now" and each timer tick starts one. The stage is fixed when the
// download is made.
//
// A failed request (no network, a certificate that is not trusted, a status other than 200, an
// answer over the size cap, a stall, the total timeout) ends without a message: it is logged with
// the address's host and path only, and the next tick tries again. The download is a child of
// aContext (the window): destroying the window aborts it, waits for its thread and drops its
// answer. Otherwise it deletes itself once its answer was handed over.
class TRemoteReadoutDownloader : public QThread
{
    Q_OBJECT
public:
    using TDone = std::function<void(int aStage, const QByteArray& aXml)>;

    // Starts the download of aUrl for aStage; aDone runs on the GUI thread with the answer.
    static TRemoteReadoutDownloader* Start(
        const QUrl& aUrl, int aStage, const TRemoteReadoutOptions& aOptions, QObject* aContext, TDone aDone);
    ~TRemoteReadoutDownloader() override;

    int Stage() const { return fStage; }
    // Aborts the request (its answer is dropped) and waits until the thread has ended. GUI thread.
    void CancelAndWait();
    bool IsCancelled() const { return fCancelled; }

protected:
    void run() override;

private:
    TRemoteReadoutDownloader(
        const QUrl& aUrl, int aStage, const TRemoteReadoutOptions& aOptions, QObject* aContext, TDone aDone);
    void Deliver();

    const QUrl fUrl;
    const int fStage;
    const std::int64_t fMaxBytes;
    std::unique_ptr<THttpClient> fClient;
    TDone fDone;
    QTimer fTotalTimer;
    std::atomic<bool> fCancelled { false };
    // Written by the thread before it ends, read on the GUI thread after.
    QByteArray Xml;
    bool fAnswered = false;
};
