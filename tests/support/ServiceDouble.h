#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}

// A local stand-in for the online services (entry service, Eventor, SOAP): an HTTP or HTTPS server on
// 127.0.0.1 at a free port that answers each path with what the test set for it (404 for any other)
// and records every request. Its TLS certificates come from a test certificate authority that
// `openssl` makes once per process.
class TServiceDouble
{
public:
    enum class TTls {
        None, // plain http
        Trusted, // a certificate for 127.0.0.1 and localhost from the test authority
        WrongHost, // a certificate of the test authority for another host name
    };

    enum class TMode {
        Normal, // the body with its length
        DelayHeaders, // waits DelayMs before the answer's headers
        StallMidBody, // sends half the body, waits DelayMs, then the rest
        DropMidBody, // announces the length, sends half the body and closes the connection
        Chunked, // the body in chunks, no length
        Huge, // HugeBytes of filler with their length
        HugeChunked, // HugeBytes of filler in chunks, no length
        DropMidChunked, // half the body in chunks, then closes the connection without the last chunk
    };

    struct TAnswer
    {
        int Status = 200;
        QByteArray Body;
        QByteArray ContentType = "text/xml; charset=utf-8";
        TMode Mode = TMode::Normal;
        int DelayMs = 0;
        std::int64_t HugeBytes = 0;
        QByteArray Location; // a redirect's target
    };

    struct TRequest
    {
        QByteArray Method;
        QByteArray Path; // decoded
        QByteArray Target; // as sent: path and query, still encoded
        QMap<QString, QString> Params; // the query, decoded as UTF-8
        QMap<QByteArray, QByteArray> Headers; // names in lower case
        QByteArray Body;
    };

    explicit TServiceDouble(TTls aTls = TTls::None);
    ~TServiceDouble();
    TServiceDouble(const TServiceDouble&) = delete;
    TServiceDouble& operator=(const TServiceDouble&) = delete;

    // "http://127.0.0.1:<port>" or "https://127.0.0.1:<port>".
    QString Address() const;
    int Port() const { return fPort; }
    // The test authority's certificate (PEM), for a client's extra CA file.
    static QString CaFile();

    // The answer to aPath (any method, any query).
    void SetAnswer(const QByteArray& aPath, const TAnswer& aAnswer);
    void SetAnswer(const QByteArray& aPath, const QByteArray& aBody);

    std::vector<TRequest> Requests() const;
    // Waits until at least aCount requests arrived (their handlers have started); false on timeout.
    bool WaitForRequests(int aCount, int aTimeoutMs = 5000) const;

private:
    void Handle(const httplib::Request& aRequest, httplib::Response& aResponse);
    void Pause(int aMs) const;

    std::unique_ptr<httplib::Server> fServer;
    std::thread fThread;
    int fPort = 0;
    bool fTls = false;
    std::atomic<bool> fStopping { false };
    mutable std::mutex fLock;
    std::map<QByteArray, TAnswer> fAnswers;
    std::vector<TRequest> fRequests;
};
