#include "timing/RemoteReadoutDownloader.h"

#include "core/base/biLogger.h"
#include "shell/HttpClient.h"

TRemoteReadoutDownloader::TRemoteReadoutDownloader(
    const QUrl& aUrl, int aStage, const TRemoteReadoutOptions& aOptions, QObject* aContext, TDone aDone)
    : QThread(aContext)
    , fUrl(aUrl)
    , fStage(aStage)
    , fMaxBytes(aOptions.MaxBytes)
    , fDone(std::move(aDone))
{
    THttpOptions options;
    options.ConnectTimeout = aOptions.ConnectTimeout;
    options.StallTimeout = aOptions.TotalTimeout;
    options.ExtraCaFile = aOptions.ExtraCaFile;
    fClient = std::make_unique<THttpClient>(options);
    fTotalTimer.setSingleShot(true);
    fTotalTimer.setInterval(int(aOptions.TotalTimeout.count()));
    connect(&fTotalTimer, &QTimer::timeout, this, [this] { fClient->Cancel(); });
    // Emitted by the ending thread, delivered on the GUI thread where this object lives.
    connect(this, &QThread::finished, this, &TRemoteReadoutDownloader::Deliver, Qt::QueuedConnection);
}

TRemoteReadoutDownloader::~TRemoteReadoutDownloader()
{
    CancelAndWait();
}

TRemoteReadoutDownloader* TRemoteReadoutDownloader::Start(
    const QUrl& aUrl, int aStage, const TRemoteReadoutOptions& aOptions, QObject* aContext, TDone aDone)
{
    auto* downloader = new TRemoteReadoutDownloader(aUrl, aStage, aOptions, aContext, std::move(aDone));
    downloader->fTotalTimer.start();
    downloader->start();
    return downloader;
}

void TRemoteReadoutDownloader::CancelAndWait()
{
    fCancelled = true;
    fClient->Cancel();
    wait();
}

void TRemoteReadoutDownloader::run()
{
    try {
        Xml = fClient->Get(fUrl, fMaxBytes);
        fAnswered = true;
    } catch (const std::exception& e) {
        // The client's messages name the host and path of the address only.
        if (ProgramLogger && !fCancelled)
            ProgramLogger->Error(QStringLiteral("Remote readouts of stage %1 from %2 not read: %3")
                                     .arg(fStage)
                                     .arg(THttpClient::HostAndPath(fUrl), QString::fromUtf8(e.what())));
    }
}

void TRemoteReadoutDownloader::Deliver()
{
    fTotalTimer.stop();
    deleteLater();
    if (!fAnswered || fCancelled || !fDone)
        return;
    // Processing the answer may open dialogs whose event loops outlive this object: nothing of it
    // is touched after the hand-over.
    const TDone done = std::move(fDone);
    const int stage = fStage;
    const QByteArray xml = std::move(Xml);
    done(stage, xml);
}
