#pragma once

#include "core/base/Variant.h"
#include "core/fb/FbConnection.h"
#include "core/fb/FbError.h"
#include "core/fb/FbQuery.h"
#include "core/fb/FbTransaction.h"

#include <QString>
#include <memory>
#include <mutex>
#include <vector>

class TFirebirdManager;

// The database administrator's password used for every new connection: DefaultDatabaseAdminPassword
// until the program installs its setting (TSettings::DatabaseAdminPassword) at start-up and
// wherever the organiser changes it. It is never logged. Thread-safe.
QString DatabaseAdminPassword();
void SetDatabaseAdminPassword(const QString& aPassword);

// A query that owns a connection and a transaction made for it alone, connected and started at
// creation. It may be used on any one thread. Freeing it rolls back what is not committed, then
// closes its connection.
class TIBCQueryWithTransaction : public TFbQuery
{
public:
    static std::unique_ptr<TIBCQueryWithTransaction> CreateWithTransaction(
        bool aAutoCommit, const QString& aDBName, const TFirebirdManager& aFirebirdManager);
    ~TIBCQueryWithTransaction() override;

    TFbConnection& OwnConnection() { return *fOwnConnection; }
    TFbTransaction& OwnTransaction() { return *fOwnTransaction; }

private:
    TIBCQueryWithTransaction() = default;
    std::unique_ptr<TFbConnection> fOwnConnection;
    std::unique_ptr<TFbTransaction> fOwnTransaction;
};

struct TQueryInPool
{
    std::unique_ptr<TIBCQueryWithTransaction> Query;
    bool IsInUse = false;
    bool AutoCommit = false;
};

// Makes connections, transactions and queries for one database (a file path, or "host:path" on a
// server) and keeps a pool of connected queries for paths that run often (card readout).
class TFirebirdManager
{
public:
    explicit TFirebirdManager(const QString& aDBName);
    // Frees the pool; queries handed out by GetFirebirdQueryObject are the callers'.
    ~TFirebirdManager();
    TFirebirdManager(const TFirebirdManager&) = delete;
    TFirebirdManager& operator=(const TFirebirdManager&) = delete;

    const QString& DBName() const { return FDBName; }

    // A new, unconnected connection: user SYSDBA, the administrator password, UTF8. The database
    // name is set when it is opened.
    std::unique_ptr<TFbConnection> GetFirebirdConnection(bool aAutoCommit) const;
    // A new transaction with no connection.
    std::unique_ptr<TFbTransaction> GetFirebirdTransaction() const;
    // Nothing when already connected; else sets the database name, connects and starts the transaction.
    void OpenConnection(TFbConnection& Connection, TFbTransaction& IBTransaction) const;

    // With aCreateNewTransaction a TIBCQueryWithTransaction (aConnection is not used); else a plain
    // query on aConnection and its default transaction. The query's auto-commit is aAutoCommit.
    std::unique_ptr<TFbQuery> GetFirebirdQueryObject(
        TFbConnection* aConnection, bool aAutoCommit, bool aCreateNewTransaction) const;
    // A query on the transaction and its connection, auto-commit off.
    std::unique_ptr<TFbQuery> GetFirebirdQueryObject(TFbTransaction& aIBTransaction) const;

    // A free pooled query (own connection and transaction, the given auto-commit) with empty SQL
    // and no parameters; give it back with ReleaseQueryIntoPool, never free it. Thread-safe.
    TFbQuery* GetQueryFromPool(bool aAutoCommit);
    void ReleaseQueryIntoPool(TFbQuery* aQuery);
    // Takes a query handed out by GetQueryFromPool out of the pool and frees it with its connection:
    // for a connection that failed and must not serve the next user. Thread-safe.
    void RemoveQueryFromPool(TFbQuery* aQuery);
    int PoolSize() const;

private:
    QString FDBName;
    std::vector<std::unique_ptr<TQueryInPool>> fListOfQueriesInPool;
    mutable std::mutex fCriticalSection;
};

// Takes a query from the pool and gives it back when it goes out of scope, also on an exception.
class TPooledQuery
{
public:
    TPooledQuery(TFirebirdManager& aManager, bool aAutoCommit)
        : fManager(aManager)
        , fQuery(aManager.GetQueryFromPool(aAutoCommit))
    {
    }
    ~TPooledQuery()
    {
        if (fQuery)
            fManager.ReleaseQueryIntoPool(fQuery);
    }
    TPooledQuery(const TPooledQuery&) = delete;
    TPooledQuery& operator=(const TPooledQuery&) = delete;

    // Frees the query and its connection instead of giving them back: a broken connection leaves
    // the pool. The object holds no query afterwards.
    void Discard()
    {
        if (fQuery)
            fManager.RemoveQueryFromPool(fQuery);
        fQuery = nullptr;
    }

    TFbQuery& operator*() const { return *fQuery; }
    TFbQuery* operator->() const { return fQuery; }
    TFbQuery* get() const { return fQuery; }

private:
    TFirebirdManager& fManager;
    TFbQuery* fQuery;
};

// The open databases' global objects: set by the open routines, freed and cleared by the close
// routines (the objects are owned inside FirebirdDBHelper.cpp; these names only read them). The
// shared connections, their transactions and default queries belong to the thread that opened
// them, the GUI thread: used from any other thread they raise EFirebirdError (TFbConnection::
// BindToThread), so workers take pooled queries or connections of their own. A shared transaction
// ends when its unit of work is over (TFbTransaction::SetEndsWhenIdle): read committed, it shows
// the same rows, and it holds back no other transaction's garbage for the rest of the day.
extern TFirebirdManager* const& CompetitionDatabase;
extern TFbConnection* const& CompetitionConnection;
extern TFbTransaction* const& CompetitionTransaction;
extern TFbQuery* const& CompetitionQuery;
extern TFirebirdManager* const& ArchiveDatabase;
extern TFbConnection* const& ArchiveConnection;
extern TFbTransaction* const& ArchiveTransaction;
extern TFbQuery* const& ArchiveQuery;

// Each open routine closes its open database first. When connecting fails, everything is closed
// again (the names are all null) and the error passes to the caller; for the archive the caller
// then ends the program.
void OpenCompetitionDatabase(const QString& aFileName);
void CloseCompetitionDatabase();
void OpenArchiveDatabase(const QString& aFileName);
void CloseArchiveDatabase();

// Conversions of values read from query fields; Null (or unassigned) gives the default.
bool VarToBooleanOrDefault(const Variant& aValue, bool aDefault);
bool IntegerToBoolean(int aValue);
int BooleanToInteger(bool aValue);
QString VarToTextOrDefault(const Variant& aValue, const QString& aDefault);
QString VarToIntTextOrDefault(const Variant& aValue, const QString& aDefault);
double VarToFloatOrDefault(const Variant& aValue, double aDefault);
int VarToIntDef(const Variant& aValue, int aDefault);
