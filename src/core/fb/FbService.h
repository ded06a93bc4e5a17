#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

class QIODevice;

// A database name split the way the client library reads it: "host:path" (the host may carry
// "/port") names a file on a server, anything else a local file for the embedded engine.
struct TFbDatabaseLocation
{
    QString Server; // empty for a local file
    QString Path; // the file as the engine that opens it sees it
};
TFbDatabaseLocation SplitDatabaseName(const QString& aDatabaseName);

// Backup and restore through the service manager of the embedded engine (no server) or of a
// Firebird server, inside this process: an outside gbak cannot open a file the embedded engine
// holds, and the service works while the program keeps its own attachment.
//
// The backup always lives on this computer: the service streams it to us (backup) or reads it from
// us (restore), so a server never needs a path of ours and we never need one of its. The user name
// and password travel only in the service's parameter block. Every call attaches to the service
// manager for its own action and detaches before it returns, also on an error; a failure of the
// service, and a read or write error of the stream, raise EFirebirdError. The calls block: run
// them on a worker thread, one service object per thread.
class TFbService
{
public:
    using TLineHandler = std::function<void(const QString& aLine)>;
    using TBytesHandler = std::function<void(qint64 aBytesSoFar)>;

    // aServer: a host name or address (with "/port" when not the default), or empty for the
    // embedded engine.
    TFbService(QString aServer, QString aUserName, QString aPassword);

    // Backs up aDatabasePath (transportable form) into aOutput, which is open for writing; aProgress
    // gets the number of bytes written after each piece.
    void Backup(const QString& aDatabasePath, QIODevice& aOutput, const TBytesHandler& aProgress = {});

    // Restores the backup read from aInput (open for reading) into aDatabasePath, which must not
    // exist unless aReplace is set. The service's report comes line by line to aVerbose as it is
    // written. A stream that ends early or holds no backup fails.
    void Restore(
        QIODevice& aInput, const QString& aDatabasePath, bool aReplace, const TLineHandler& aVerbose = {});

private:
    QString fServer;
    QString fUserName;
    QString fPassword;
};
