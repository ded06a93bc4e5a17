#pragma once

#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <httplib.h>
#include <memory>
#include <thread>

// An https server on 127.0.0.1 (a free port) with a self-signed certificate for 127.0.0.1, serving
// on its own thread for the fixture's life. Register handlers on Server() before Start(); a
// client trusts CaFile() to talk to it. A handler that waits should end when Stopping() turns true.
class TLocalTlsServer
{
public:
    TLocalTlsServer();
    ~TLocalTlsServer();
    TLocalTlsServer(const TLocalTlsServer&) = delete;
    TLocalTlsServer& operator=(const TLocalTlsServer&) = delete;

    httplib::Server& Server() { return *fServer; }
    void Start();

    int Port() const { return fPort; }
    // "https://127.0.0.1:<port>"
    QString BaseUrl() const;
    // The server's certificate as a PEM file (it is its own authority).
    QString CaFile() const { return fCertificateFile; }
    bool Stopping() const { return fStopping; }

private:
    QTemporaryDir fDir;
    QString fCertificateFile;
    QString fKeyFile;
    std::unique_ptr<httplib::SSLServer> fServer;
    std::thread fThread;
    std::atomic_bool fStopping = false;
    int fPort = 0;
};
