#include "shell/TranslationsDownload.h"

#include "shell/ProgramVersion.h"
#include "shell/TranslationsFile.h"

#include <QSaveFile>
#include <QUrl>

QString TranslationsDownloadUrl(const QString& aSite)
{
    return aSite + QStringLiteral("/GetTranslations.aspx?version=") + QString::number(ProgramBuildNumber);
}

TTranslationsFetch FetchTranslations(THttpClient& aClient, const QString& aSite)
{
    TTranslationsFetch fetch;
    const QUrl url(TranslationsDownloadUrl(aSite));
    // Texts shown in every window never travel in the clear.
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
        fetch.Error = QStringLiteral("only https addresses are used: %1").arg(THttpClient::HostAndPath(url));
        return fetch;
    }
    QByteArray body;
    try {
        body = aClient.Get(url, MaxTranslationsFileBytes);
    } catch (const EHttpError& e) {
        fetch.Cancelled = e.Kind() == THttpFailure::Cancelled;
        fetch.Error = e.Message();
        return fetch;
    }
    // The whole file is checked before anything is replaced.
    TTranslationStore parsed;
    if (const auto fault = ParseTranslations(body, parsed)) {
        fetch.Error = *fault;
        return fetch;
    }
    fetch.Body = std::move(body);
    return fetch;
}

std::optional<QString> SaveTranslationsFile(const QString& aFileName, const QByteArray& aBody)
{
    QSaveFile file(aFileName);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // The body is stored as received: UTF-8 XML, one line end added when it lacks one.
    QByteArray text = aBody;
    if (!text.endsWith('\n'))
        text.append('\n');
    // commit() does not notice a failing last flush: flush first and check.
    if (file.write(text) != text.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

TTranslationsDownloader::TTranslationsDownloader(TTranslationsDownloadOptions aOptions, QObject* aParent)
    : QObject(aParent)
    , fOptions(std::move(aOptions))
{
}

TTranslationsDownloader::~TTranslationsDownloader()
{
    if (fClient)
        fClient->Cancel();
    JoinWorker();
}

void TTranslationsDownloader::JoinWorker()
{
    if (fWorker.joinable())
        fWorker.join();
}

bool TTranslationsDownloader::Start(const QString& aFileName)
{
    if (fClient)
        return false;
    JoinWorker(); // the previous worker has already handed its result over
    fClient = std::make_unique<THttpClient>(fOptions.Http);
    THttpClient* client = fClient.get();
    const QString site = fOptions.Site;
    fWorker = std::thread([this, client, site, aFileName] {
        TTranslationsFetch fetch = FetchTranslations(*client, site);
        // Handed to the owner's thread; dropped there if the owner is gone by then (it cannot be
        // gone before this thread ends: its destructor waits).
        QMetaObject::invokeMethod(
            this, [this, aFileName, fetch = std::move(fetch)] { Complete(aFileName, fetch); },
            Qt::QueuedConnection);
    });
    return true;
}

void TTranslationsDownloader::Complete(const QString& aFileName, const TTranslationsFetch& aFetch)
{
    JoinWorker();
    fClient.reset();
    QString error = aFetch.Error;
    if (error.isEmpty()) {
        if (const auto fault = SaveTranslationsFile(aFileName, aFetch.Body))
            error = *fault;
    }
    emit Finished(error);
}
