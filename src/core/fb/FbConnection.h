#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Firebird {
class IAttachment;
}

class TFbTransaction;
class TFbQuery;

// Options for a new database file.
struct TFbCreateOptions
{
    int PageSize = 16384;
    QString DefaultCharSet = QStringLiteral("UTF8");
};

// One attachment to a Firebird database: a local file (the embedded engine) or "host:path" on a
// server. Text goes over the wire as UTF8 (lc_ctype). The password is kept only to attach and is
// never logged or shown in an error message.
//
// The connection tracks the transactions and queries that use it: disconnecting (or freeing it)
// rolls back its active transactions and releases the queries' statements and cursors, so freeing
// things in any order is safe.
class TFbConnection
{
public:
    TFbConnection();
    ~TFbConnection();
    TFbConnection(const TFbConnection&) = delete;
    TFbConnection& operator=(const TFbConnection&) = delete;

    void SetDatabase(const QString& aDatabase) { fDatabase = aDatabase; }
    const QString& Database() const { return fDatabase; }
    void SetUserName(const QString& aUserName) { fUserName = aUserName; }
    const QString& UserName() const { return fUserName; }
    void SetPassword(const QString& aPassword) { fPassword = aPassword; }
    void SetCharSet(const QString& aCharSet) { fCharSet = aCharSet; }

    // The auto-commit mode the connection was made with, for its owner to read; whether a statement
    // commits is decided by the query's own auto-commit.
    void SetAutoCommit(bool aAutoCommit) { fAutoCommit = aAutoCommit; }
    bool AutoCommit() const { return fAutoCommit; }

    // Not owned; used by queries that are given no transaction of their own. A transaction that has
    // no connection yet gets this one.
    void SetDefaultTransaction(TFbTransaction* aTransaction);
    TFbTransaction* DefaultTransaction() const { return fDefaultTransaction; }

    // Attaches to Database(); nothing when already connected.
    void Connect();
    void Disconnect();
    bool Connected() const { return fAttachment != nullptr; }

    // Creates Database() (dialect 3) and stays connected to it.
    void CreateDatabase(const TFbCreateOptions& aOptions = {});
    // Drops the connected database file; the connection is closed afterwards.
    void DropDatabase();

    // A connection shared by many objects (the open competition's, the archive's) belongs to the
    // thread that opened it: a query, transaction or connect on it from any other thread raises
    // EFirebirdError instead of racing with that thread. Work on other threads takes a pooled query
    // or a connection of its own. Unbound connections may be used on any one thread at a time.
    void BindToThread(std::thread::id aThread) { fOwnerThread = aThread; }
    // Raises when the connection is bound to a thread other than the calling one.
    void CheckThread() const;

    // The Firebird handle while connected, for the layer's own classes.
    Firebird::IAttachment* Handle() const { return fAttachment; }

    // Statements that run again and again with other parameter values (a row loaded by its ID) are
    // kept prepared on the connection, so that the engine prepares each text once. TakeKeptQuery
    // hands out the kept query for aSql (prepared, parameters as last set), or a new query on this
    // connection; it is the caller's until given back with KeepQuery, which closes it and keeps one
    // query per text, the most recent few texts. Disconnecting, and any DDL run on the connection,
    // free the kept statements first: a prepared statement holds its tables.
    std::unique_ptr<TFbQuery> TakeKeptQuery(const QString& aSql);
    void KeepQuery(std::unique_ptr<TFbQuery> aQuery);
    void ReleaseKeptQueries();

private:
    friend class TFbTransaction;
    friend class TFbQuery;
    void Attach(bool aCreate, const TFbCreateOptions& aOptions);
    void ReleaseDependents();
    void AddTransaction(TFbTransaction* aTransaction);
    void RemoveTransaction(TFbTransaction* aTransaction);
    void AddQuery(TFbQuery* aQuery);
    void RemoveQuery(TFbQuery* aQuery);

    QString fDatabase;
    QString fUserName = QStringLiteral("SYSDBA");
    QString fPassword;
    QString fCharSet = QStringLiteral("UTF8");
    bool fAutoCommit = false;
    TFbTransaction* fDefaultTransaction = nullptr;
    Firebird::IAttachment* fAttachment = nullptr;
    std::vector<TFbTransaction*> fTransactions;
    std::vector<TFbQuery*> fQueries;
    std::vector<std::unique_ptr<TFbQuery>> fKeptQueries;
    std::thread::id fOwnerThread; // none: any thread
};

// Closes every attachment the process still has and stops the client's and the embedded engine's
// threads, waiting up to aTimeoutMs. For the very end of the program: pages still in the engine's
// cache are written before the process goes, and no engine thread is still ending while the process
// exits. Connections used after this fail with a Firebird error.
void ShutdownFirebirdClient(unsigned aTimeoutMs = 10000);

// The Firebird client stops the embedded engine by itself when the process gets SIGINT or SIGTERM,
// under a program that goes on running with dead connections. From this call on, for the rest of
// the process, the client asks first and is told no: a program that handles these signals closes
// its databases along its own path and ends the engine with ShutdownFirebirdClient. Raises
// EFirebirdError when the client refuses the request.
void DeclineFirebirdSignalShutdown();
