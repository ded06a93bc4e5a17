#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>

// How an HTTP call failed.
enum class THttpFailure {
    Refused, // no connection: refused, unknown host, unusable address
    Timeout, // no connection within the connect timeout, or no byte for the stall timeout
    Tls, // certificate not trusted, wrong host name, handshake failed
    Status, // the server answered with a status other than 200
    TooLarge, // the announced length or the bytes received pass the size cap
    CutOff, // the connection ended before the whole answer arrived
    Cancelled, // Cancel() was called
};

// A failed call. The message names only the host and the path of the address, never its query
// (which may carry an account's e-mail and password).
class EHttpError : public std::runtime_error
{
public:
    EHttpError(THttpFailure aKind, const QString& aMessage, int aStatus = 0, QByteArray aBody = {});

    THttpFailure Kind() const { return fKind; }
    // The HTTP status for a Status failure, else 0.
    int Status() const { return fStatus; }
    // For a Status failure of a request with KeepErrorBody: the answer's body (within the cap).
    const QByteArray& Body() const { return fBody; }
    QString Message() const { return QString::fromUtf8(what()); }

private:
    THttpFailure fKind;
    int fStatus;
    QByteArray fBody;
};

// Fixed for the life of a client.
struct THttpOptions
{
    std::chrono::milliseconds ConnectTimeout { 15000 };
    // The call ends when no byte has been sent or received for this long (also while waiting for
    // the answer's headers).
    std::chrono::milliseconds StallTimeout { 60000 };
    // A PEM file of certificate authorities trusted besides the system's (tests use their own).
    QString ExtraCaFile;
};

// One request.
struct THttpRequest
{
    QUrl Url;
    bool Post = false;
    QByteArray Body; // sent as it is with Post
    QByteArray ContentType; // of the body
    QList<QPair<QByteArray, QByteArray>> Headers;
    // Cap on both the announced length and the bytes received.
    std::int64_t MaxBytes = 4 * 1024 * 1024;
    // Keep the body of an answer with another status than 200 in the EHttpError (SOAP faults).
    bool KeepErrorBody = false;
};

// The program's HTTP(S) client, on libcurl. One call at a time per client, on any one thread; the
// call blocks until the whole answer is there or it fails. Addresses are http or https only; TLS
// checks the certificate and the host name; redirects are not followed; only status 200 counts as
// an answer.
//
// Cancel() may be called from any thread, also before the call starts or while it waits for the
// headers; the call then fails with THttpFailure::Cancelled within a fraction of a second. A
// cancelled client stays cancelled: every later call fails the same way.
class THttpClient
{
public:
    // Announced is the length the server announced, -1 when it announced none. Called on the
    // calling thread as bytes arrive.
    using TProgress = std::function<void(std::int64_t aReceived, std::int64_t aAnnounced)>;

    explicit THttpClient(THttpOptions aOptions = {});
    ~THttpClient();
    THttpClient(const THttpClient&) = delete;
    THttpClient& operator=(const THttpClient&) = delete;

    void SetProgress(TProgress aProgress) { fProgress = std::move(aProgress); }

    // The answer's body. Raises EHttpError.
    QByteArray Execute(const THttpRequest& aRequest);
    QByteArray Get(const QUrl& aUrl, std::int64_t aMaxBytes);
    QByteArray Post(
        const QUrl& aUrl, const QByteArray& aBody, const QByteArray& aContentType, std::int64_t aMaxBytes);

    void Cancel();
    bool Cancelled() const { return fCancelled.load(); }

    // An address without its user, query and fragment (scheme, host, port and path): what messages
    // and the log may show of it.
    static QString HostAndPath(const QUrl& aUrl);

private:
    struct TTransfer;

    THttpOptions fOptions;
    TProgress fProgress;
    std::atomic<bool> fCancelled { false };
    std::mutex fWakeLock; // guards fMulti against a Cancel while it is made or freed
    void* fMulti = nullptr; // CURLM*
};
