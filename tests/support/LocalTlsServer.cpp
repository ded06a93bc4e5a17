/*
 * Implements the test https server. The constructor copies the certificate and key out of Qt
 * resources into a private temporary folder, builds the httplib SSL server from them and throws on
 * any failure. Start binds a free port and serves on a thread of its own; the destructor stops the
 * server and joins that thread.
 */
#include "support/LocalTlsServer.h"

#include <QFile>
#include <stdexcept>

namespace {

QString CopyResource(const QString& aResource, const QString& aTarget)
{
    // QFile::copy does not overwrite an existing file, so any old copy goes first.
    QFile::remove(aTarget);
    if (!QFile::copy(aResource, aTarget))
        throw std::runtime_error("cannot write the test certificate");
    QFile::setPermissions(aTarget, QFile::ReadOwner | QFile::WriteOwner);
    return aTarget;
}

} // namespace

TLocalTlsServer::TLocalTlsServer()
{
    if (!fDir.isValid())
        throw std::runtime_error("no temporary folder for the test server");
    fCertificateFile = CopyResource(
        QStringLiteral(":/certs/localhost.crt"), fDir.filePath(QStringLiteral("localhost.crt")));
    fKeyFile = CopyResource(
        QStringLiteral(":/certs/localhost.key"), fDir.filePath(QStringLiteral("localhost.key")));
    fServer = std::make_unique<httplib::SSLServer>(
        QFile::encodeName(fCertificateFile).constData(), QFile::encodeName(fKeyFile).constData());
    if (!fServer->is_valid())
        throw std::runtime_error("the test server cannot use its certificate");
}

TLocalTlsServer::~TLocalTlsServer()
{
    // The flag is raised before stop() so that waiting handlers return and the listening thread
    // can end before join.
    fStopping = true;
    fServer->stop();
    if (fThread.joinable())
        fThread.join();
}

void TLocalTlsServer::Start()
{
    // bind_to_any_port returns the chosen port, or a value of 0 or less when binding fails.
    fPort = fServer->bind_to_any_port("127.0.0.1");
    if (fPort <= 0)
        throw std::runtime_error("the test server cannot listen on 127.0.0.1");
    // The socket already listens: a client may connect before the loop below accepts.
    fThread = std::thread([this] { fServer->listen_after_bind(); });
}

QString TLocalTlsServer::BaseUrl() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(fPort);
}
