/*
 * Runs an embedded httplib server on a background thread that answers each request from a table of
 * set answers, keyed by decoded path, and records every request for the test to inspect. The
 * constructor builds a plain or TLS server, routes every GET and POST to Handle, binds a free
 * loopback port and only then starts listening on its own thread. The destructor raises fStopping,
 * stops the server and joins that thread. SetAnswer, Requests and WaitForRequests run on the
 * test's thread while Handle runs on the server's, so fAnswers and fRequests are touched only
 * under fLock. The TLS certificates are made once per process by running openssl in a static
 * temporary folder.
 */
#include "support/ServiceDouble.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <httplib.h>
#include <stdexcept>

namespace {

// Absolute paths of the generated PEM files: the authority's certificate, plus a certificate and
// key for each of the two server identities.
struct TCertificates
{
    QString Ca;
    QString TrustedCert, TrustedKey;
    QString WrongHostCert, WrongHostKey;
};

// Runs openssl synchronously in aFolder, so relative file names in aArguments resolve there. A
// crash, a non-zero exit code or more than 60 seconds throws with openssl's error output.
void RunOpenssl(const QStringList& aArguments, const QString& aFolder)
{
    QProcess openssl;
    openssl.setWorkingDirectory(aFolder);
    openssl.start(QStringLiteral("openssl"), aArguments);
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit
        || openssl.exitCode() != 0)
        throw std::runtime_error("openssl failed: " + openssl.readAllStandardError().toStdString());
}

// A short write counts as a failure just like a failed open, so a half-written file always throws.
void WriteText(const QString& aFileName, const QByteArray& aText)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(aText) != aText.size())
        throw std::runtime_error("cannot write " + aFileName.toStdString());
}

// A server certificate signed by the test authority for aAltNames.
void MakeServerCertificate(const QString& aFolder, const QString& aName, const QByteArray& aAltNames)
{
    // Options for a fresh unencrypted P-256 key, the same kind the authority uses.
    const QStringList key { QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes") };
    // First step: a key and a signing request named after aName, written into aFolder. The host
    // names a client checks go into subjectAltName below, not into this common name.
    RunOpenssl(QStringList { QStringLiteral("req") } + key
            + QStringList { QStringLiteral("-keyout"), aName + QStringLiteral(".key"), QStringLiteral("-out"),
                aName + QStringLiteral(".csr"), QStringLiteral("-subj"), QStringLiteral("/CN=") + aName },
        aFolder);
    WriteText(aFolder + QLatin1Char('/') + aName + QStringLiteral(".ext"),
        "subjectAltName=" + aAltNames
            + "\nbasicConstraints=CA:FALSE\nkeyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n");
    // Second step: the authority signs the request with those extensions. This needs ca.pem and
    // ca.key to exist in aFolder already, and -CAcreateserial makes the serial file on the first
    // signing.
    RunOpenssl(
        { QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
            aName + QStringLiteral(".csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
            QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
            QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-out"),
            aName + QStringLiteral(".pem"), QStringLiteral("-extfile"), aName + QStringLiteral(".ext") },
        aFolder);
}

// Builds the authority and both server certificates on the first call and returns the same paths
// on every later call; std::call_once makes concurrent first calls wait for one build. If the
// build throws, call_once leaves the flag unset, so a later call tries again.
const TCertificates& Certificates()
{
    static QTemporaryDir folder;
    static TCertificates certificates;
    static std::once_flag once;
    std::call_once(once, [] {
        // Without a valid folder there is no path to write to, so this fails before any openssl
        // run.
        if (!folder.isValid())
            throw std::runtime_error("no temporary folder for the test certificates");
        const QString path = folder.path();
        // The self-signed authority: its CA and keyCertSign extensions let it sign the two server
        // certificates below.
        RunOpenssl(
            { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                QStringLiteral("-nodes"), QStringLiteral("-keyout"), QStringLiteral("ca.key"),
                QStringLiteral("-out"), QStringLiteral("ca.pem"), QStringLiteral("-days"),
                QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=Quorva Test Authority"),
                QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign") },
            path);
        // Valid for the exact address the server binds, so a client that trusts CaFile() accepts
        // it.
        MakeServerCertificate(path, QStringLiteral("trusted"), "IP:127.0.0.1,DNS:localhost");
        MakeServerCertificate(path, QStringLiteral("wronghost"), "DNS:elsewhere.invalid");
        // The paths are filled only after every openssl step has succeeded, so a failed build
        // leaves them empty.
        certificates.Ca = path + QStringLiteral("/ca.pem");
        certificates.TrustedCert = path + QStringLiteral("/trusted.pem");
        certificates.TrustedKey = path + QStringLiteral("/trusted.key");
        certificates.WrongHostCert = path + QStringLiteral("/wronghost.pem");
        certificates.WrongHostKey = path + QStringLiteral("/wronghost.key");
    });
    return certificates;
}

// Size of the one filler buffer the Huge modes send from. Each provider call writes at most this
// many bytes.
constexpr std::size_t FillerBlock = 64 * 1024;

} // namespace

TServiceDouble::TServiceDouble(TTls aTls)
    : fTls(aTls != TTls::None)
{
    if (aTls == TTls::None) {
        fServer = std::make_unique<httplib::Server>();
    } else {
        // The first TLS double in the process pays for generating the certificates.
        const TCertificates& certificates = Certificates();
        const bool trusted = aTls == TTls::Trusted;
        // The byte arrays hold narrow file paths and live until after the SSLServer constructor
        // has read them.
        const QByteArray cert
            = (trusted ? certificates.TrustedCert : certificates.WrongHostCert).toLocal8Bit();
        const QByteArray key = (trusted ? certificates.TrustedKey : certificates.WrongHostKey).toLocal8Bit();
        auto server = std::make_unique<httplib::SSLServer>(cert.constData(), key.constData());
        // A certificate or key that fails to load leaves the server invalid instead of throwing,
        // so this check turns it into an exception.
        if (!server->is_valid())
            throw std::runtime_error("the test TLS server could not load its certificate");
        fServer = std::move(server);
    }
    // A single handler for all paths: the ".*" patterns send every GET and POST to Handle, which
    // chooses between a set answer and a 404.
    const auto handler = [this](const httplib::Request& aRequest, httplib::Response& aResponse) {
        Handle(aRequest, aResponse);
    };
    fServer->Get(".*", handler);
    fServer->Post(".*", handler);
    // Binding here, and not in the thread, means fPort is known before the constructor returns.
    fPort = fServer->bind_to_any_port("127.0.0.1");
    // A port of zero or less means no loopback port could be bound.
    if (fPort <= 0)
        throw std::runtime_error("the service double found no free port");
    // listen_after_bind blocks in the server loop until the destructor calls stop().
    fThread = std::thread([this] { fServer->listen_after_bind(); });
}

TServiceDouble::~TServiceDouble()
{
    // Set before stop() so that a handler sleeping in Pause returns early, instead of keeping the
    // server's threads busy for the rest of DelayMs.
    fStopping = true;
    fServer->stop();
    if (fThread.joinable())
        fThread.join();
}

QString TServiceDouble::Address() const
{
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(fTls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(fPort);
}

QString TServiceDouble::CaFile()
{
    // Static, so a client can be given the CA file before any double exists; the call generates
    // the certificates if they are not there yet.
    return Certificates().Ca;
}

void TServiceDouble::SetAnswer(const QByteArray& aPath, const TAnswer& aAnswer)
{
    std::lock_guard lock(fLock);
    // Replaces any earlier answer for the same path. The key is the decoded path without its
    // query, which is how Handle looks it up.
    fAnswers[aPath] = aAnswer;
}

void TServiceDouble::SetAnswer(const QByteArray& aPath, const QByteArray& aBody)
{
    // Every other field keeps its default: status 200, the XML content type and Normal mode.
    TAnswer answer;
    answer.Body = aBody;
    SetAnswer(aPath, answer);
}

std::vector<TServiceDouble::TRequest> TServiceDouble::Requests() const
{
    std::lock_guard lock(fLock);
    // Returns a copy taken under the lock, so the test can iterate over it while the server keeps
    // appending.
    return fRequests;
}

bool TServiceDouble::WaitForRequests(int aCount, int aTimeoutMs) const
{
    // Polls every 5 ms. A request counts as soon as Handle has recorded it, before its answer is
    // written. A timeout of zero or less returns false without checking even once.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(aTimeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        {
            std::lock_guard lock(fLock);
            if (int(fRequests.size()) >= aCount)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

void TServiceDouble::Pause(int aMs) const
{
    // Sleeps in 10 ms steps rather than all at once, so fStopping ends the wait within about one
    // step. A value of aMs of zero or less returns at once.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(aMs);
    while (!fStopping && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void TServiceDouble::Handle(const httplib::Request& aRequest, httplib::Response& aResponse)
{
    // Copies everything out of httplib's request, so the recorded entry does not depend on
    // httplib's objects once the handler returns.
    TRequest request;
    request.Method = QByteArray::fromStdString(aRequest.method);
    request.Path = QByteArray::fromStdString(aRequest.path);
    request.Target = QByteArray::fromStdString(aRequest.target);
    // QMap::insert keeps only the last value of a repeated query name or header. Header names are
    // lower-cased, so "Content-Type" and "content-type" become one key.
    for (const auto& [name, value] : aRequest.params)
        request.Params.insert(QString::fromStdString(name), QString::fromStdString(value));
    for (const auto& [name, value] : aRequest.headers)
        request.Headers.insert(QByteArray::fromStdString(name).toLower(), QByteArray::fromStdString(value));
    request.Body = QByteArray::fromStdString(aRequest.body);
    TAnswer answer;
    bool known = false;
    {
        // Recording and lookup happen under one lock hold, so a request shows up in Requests() by
        // the time its answer is chosen, and a concurrent SetAnswer is seen either whole or not at
        // all.
        std::lock_guard lock(fLock);
        fRequests.push_back(request);
        const auto found = fAnswers.find(request.Path);
        known = found != fAnswers.end();
        if (known)
            answer = found->second;
    }
    // Unknown paths are still recorded, but they get status 404 and no content is set here.
    if (!known) {
        aResponse.status = 404;
        return;
    }

    aResponse.status = answer.Status;
    // Location is sent only when it is set; together with a 3xx Status it makes a redirect.
    if (!answer.Location.isEmpty())
        aResponse.set_header("Location", answer.Location.toStdString());
    const std::string type = answer.ContentType.toStdString();
    // Shared ownership, because httplib calls the content providers below after Handle has
    // returned; the lambdas keep the body alive.
    const auto body = std::make_shared<std::string>(answer.Body.toStdString());
    // The split point for the mid-body modes. For an 11-byte body, half is 5, so 5 bytes go out
    // first and 6 later.
    const std::size_t half = body->size() / 2;
    switch (answer.Mode) {
    case TMode::Normal:
        aResponse.set_content(*body, type);
        break;
    case TMode::DelayHeaders:
        // Sleeping before the content is set delays the status line and the headers too, because
        // the response is written only after the handler returns.
        Pause(answer.DelayMs);
        aResponse.set_content(*body, type);
        break;
    case TMode::StallMidBody:
        // A provider for a body of known length: httplib calls it with the offset sent so far
        // until the announced size has gone out.
        aResponse.set_content_provider(body->size(), type,
            [this, body, half, delay = answer.DelayMs](
                std::size_t aOffset, std::size_t, httplib::DataSink& aSink) {
                // The first call sends the first half. The next call comes at offset half, pauses,
                // then sends the rest. Pause needs this, so the destructor's join has to come
                // after the last such call.
                if (aOffset == 0)
                    return aSink.write(body->data(), half);
                Pause(delay);
                return aSink.write(body->data() + aOffset, body->size() - aOffset);
            });
        break;
    case TMode::DropMidBody:
        aResponse.set_content_provider(
            body->size(), type, [body, half](std::size_t aOffset, std::size_t, httplib::DataSink& aSink) {
                // Returning false after the first half aborts the response, so the client gets
                // fewer bytes than its Content-Length.
                if (aOffset == 0)
                    return aSink.write(body->data(), half);
                return false; // the connection closes with the rest missing
            });
        break;
    case TMode::Chunked:
        aResponse.set_chunked_content_provider(type, [body](std::size_t aOffset, httplib::DataSink& aSink) {
            // Pieces of a third of the body and at least one byte: a 10-byte body goes out as 3,
            // 3, 3 and 1, and then done() ends the chunked stream. An empty body goes straight to
            // done().
            const std::size_t piece = std::max<std::size_t>(1, body->size() / 3);
            if (aOffset < body->size())
                return aSink.write(body->data() + aOffset, std::min(piece, body->size() - aOffset));
            aSink.done();
            return true;
        });
        break;
    case TMode::DropMidChunked:
        aResponse.set_chunked_content_provider(
            type, [body, half](std::size_t aOffset, httplib::DataSink& aSink) {
                // No length is announced here, so only the missing terminating chunk tells the
                // client that the body is incomplete.
                if (aOffset == 0)
                    return aSink.write(body->data(), half);
                return false; // the connection closes without the terminating chunk
            });
        break;
    case TMode::Huge:
    case TMode::HugeChunked: {
        // One 64 KiB block of 'x' is reused for every write, so HugeBytes is not limited by
        // memory.
        const auto filler = std::make_shared<std::string>(FillerBlock, 'x');
        const auto total = std::size_t(answer.HugeBytes);
        if (answer.Mode == TMode::Huge) {
            aResponse.set_content_provider(
                total, type, [filler, total](std::size_t aOffset, std::size_t, httplib::DataSink& aSink) {
                    // Each call writes the smaller of 64 KiB and what remains: for 150000 bytes
                    // the writes are 65536, 65536 and 18928.
                    return aSink.write(filler->data(), std::min(FillerBlock, total - aOffset));
                });
        } else {
            aResponse.set_chunked_content_provider(
                type, [filler, total](std::size_t aOffset, httplib::DataSink& aSink) {
                    // Once total bytes are out, done() sends the final chunk; each chunk before it
                    // is sized as in the Huge case.
                    if (aOffset >= total) {
                        aSink.done();
                        return true;
                    }
                    return aSink.write(filler->data(), std::min(FillerBlock, total - aOffset));
                });
        }
        break;
    }
    }
}
