#pragma once

#include "shell/HttpClient.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

// Updated translations from the program's web site: GET
// <site>/GetTranslations.aspx?version=4422 over https with the certificate checked, a time limit
// and a size limit. Only a complete answer with status 200 whose body parses as a whole translation
// file replaces Translations.sil (atomically); anything else changes nothing and says why.

inline const QString DefaultTranslationsSite = QStringLiteral("https://www.quorva.org");
// A larger answer is refused.
constexpr std::int64_t MaxTranslationsFileBytes = 8 * 1024 * 1024;

struct TTranslationsDownloadOptions
{
    QString Site = DefaultTranslationsSite; // scheme and host, no trailing slash
    THttpOptions Http;
};

QString TranslationsDownloadUrl(const QString& aSite);

struct TTranslationsFetch
{
    QByteArray Body; // a complete translation file when Error is empty
    QString Error;
    bool Cancelled = false;
};

// The download and its checks; blocking, for a worker thread.
TTranslationsFetch FetchTranslations(THttpClient& aClient, const QString& aSite);

// Writes aBody as aFileName through a temporary file put in place only after a checked flush, so a
// failed write keeps the old file. The cause of a failure, or nothing.
std::optional<QString> SaveTranslationsFile(const QString& aFileName, const QByteArray& aBody);

// Runs one download at a time on a worker thread and reports on the thread the object lives on
// (the GUI thread), which it never blocks; destroying it cancels a running download and waits
// for its thread to end.
class TTranslationsDownloader : public QObject
{
    Q_OBJECT
public:
    explicit TTranslationsDownloader(TTranslationsDownloadOptions aOptions, QObject* aParent = nullptr);
    ~TTranslationsDownloader() override;

    bool IsRunning() const { return fClient != nullptr; }
    // Starts downloading into aFileName; false (nothing started) while one runs.
    bool Start(const QString& aFileName);

    const TTranslationsDownloadOptions& Options() const { return fOptions; }
    void SetOptions(TTranslationsDownloadOptions aOptions) { fOptions = std::move(aOptions); }

signals:
    // The file was replaced (aError empty), or it was left as it was because of aError.
    void Finished(const QString& aError);

private:
    void Complete(const QString& aFileName, const TTranslationsFetch& aFetch);
    void JoinWorker();

    TTranslationsDownloadOptions fOptions;
    std::unique_ptr<THttpClient> fClient;
    std::thread fWorker;
};
