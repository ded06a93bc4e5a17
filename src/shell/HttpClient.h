#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>

// A small blocking HTTP client over libcurl, for worker threads (never the GUI thread): one
// request at a time, the whole body in memory. Certificates are always checked; by default only
// https is spoken, so a plain-http address fails rather than sending anything in the clear.

struct THttpOptions
{
    // The whole transfer, connecting included: a server that stalls fails after this.
    std::chrono::milliseconds Timeout { 60000 };
    std::chrono::milliseconds ConnectTimeout { 15000 };
    // A larger body ends the transfer with an error.
    qint64 MaxBodyBytes = 8 * 1024 * 1024;
    bool HttpsOnly = true;
    bool FollowRedirects = false;
    // A PEM file of certificate authorities trusted besides the system's (a private server, a
    // test server); empty for none.
    QString ExtraCaFile;
};

struct THttpResponse
{
    // A complete response arrived (whatever its status); otherwise Error says why not.
    bool Completed = false;
    long Status = 0;
    QByteArray Body;
    QString Error;
    bool Cancelled = false;
};

class THttpClient
{
public:
    explicit THttpClient(THttpOptions aOptions = {});

    THttpResponse Get(const QString& aUrl);
    THttpResponse Post(const QString& aUrl, const QByteArray& aBody, const QString& aContentType);

    // Ends the transfer in progress (or the next one) as cancelled; safe from any thread.
    void Cancel() { fCancelled = true; }
    bool IsCancelled() const { return fCancelled; }

    const THttpOptions& Options() const { return fOptions; }

private:
    THttpResponse Perform(const QString& aUrl, const QByteArray* aPostBody, const QString& aContentType);

    THttpOptions fOptions;
    std::atomic_bool fCancelled = false;
};
