/*
 * Keeps the competition and archive databases' shared objects (manager, connection, transaction,
 * default query) open for the program, publishes them through read-only global names, and holds
 * the administrator password that every new connection reads. TFirebirdManager makes connections,
 * transactions and queries for one database name and pools connected queries that each own their
 * connection and transaction. Opening a database builds the manager first, then its transaction,
 * connection and query, and connects last. Closing frees them again and clears the names. The file
 * ends with small conversions that turn a Null field value into a caller's default.
 */
#include "core/db/FirebirdDBHelper.h"

#include "core/base/Globals.h"

#include <algorithm>
#include <thread>

namespace {

// Guards AdminPassword, which the getter and setter below may use from different threads.
std::mutex PasswordLock;
QString AdminPassword = DefaultDatabaseAdminPassword;

// The open databases' objects, owned here for the whole time a database is open.
struct TOpenDatabase
{
    // Each member stays null while its database is closed; CloseDatabase frees them and
    // OpenDatabase rebuilds them.
    std::unique_ptr<TFirebirdManager> Manager;
    std::unique_ptr<TFbConnection> Connection;
    std::unique_ptr<TFbTransaction> Transaction;
    std::unique_ptr<TFbQuery> Query;
};

TOpenDatabase Competition;
TOpenDatabase Archive;

// What the global names read; kept equal to the owners above.
TFirebirdManager* CompetitionDatabasePtr = nullptr;
TFbConnection* CompetitionConnectionPtr = nullptr;
TFbTransaction* CompetitionTransactionPtr = nullptr;
TFbQuery* CompetitionQueryPtr = nullptr;
TFirebirdManager* ArchiveDatabasePtr = nullptr;
TFbConnection* ArchiveConnectionPtr = nullptr;
TFbTransaction* ArchiveTransactionPtr = nullptr;
TFbQuery* ArchiveQueryPtr = nullptr;

// References to one database's four global pointers, so a single open and close routine serves
// both the competition and the archive database.
struct TGlobalNames
{
    TFirebirdManager*& Manager;
    TFbConnection*& Connection;
    TFbTransaction*& Transaction;
    TFbQuery*& Query;
};

void CloseDatabase(TOpenDatabase& aDatabase, const TGlobalNames& aNames)
{
    // Each global name is cleared just before its owner is freed, so no name ever points at a
    // freed object, even for a moment.
    aNames.Transaction = nullptr;
    aDatabase.Transaction.reset();
    aNames.Connection = nullptr;
    aDatabase.Connection.reset();
    aNames.Query = nullptr;
    aDatabase.Query.reset();
    aNames.Manager = nullptr;
    aDatabase.Manager.reset();
}

void OpenDatabase(TOpenDatabase& aDatabase, const TGlobalNames& aNames, const QString& aFileName)
{
    // Each name is set as soon as its object exists, so after a failure part-way CloseDatabase in
    // the caller finds and clears exactly what was made.
    aDatabase.Manager = std::make_unique<TFirebirdManager>(aFileName);
    aNames.Manager = aDatabase.Manager.get();
    aDatabase.Transaction = aDatabase.Manager->GetFirebirdTransaction();
    // Used now and then all day by every window: a fresh transaction per unit of work, not one
    // kept open (and with it the database's oldest active transaction) from open to close.
    aDatabase.Transaction->SetEndsWhenIdle(true);
    aNames.Transaction = aDatabase.Transaction.get();
    aDatabase.Connection = aDatabase.Manager->GetFirebirdConnection(false);
    // The shared connection serves the GUI thread (the one that opens databases) only.
    aDatabase.Connection->BindToThread(std::this_thread::get_id());
    aNames.Connection = aDatabase.Connection.get();
    // The two cross-links must come before the query is built:
    // GetFirebirdQueryObject(TFbTransaction&) takes its connection from the transaction's
    // DefaultConnection, which is only set at the next line.
    aDatabase.Connection->SetDefaultTransaction(aDatabase.Transaction.get());
    aDatabase.Transaction->SetDefaultConnection(aDatabase.Connection.get());
    aDatabase.Query = aDatabase.Manager->GetFirebirdQueryObject(*aDatabase.Transaction);
    aNames.Query = aDatabase.Query.get();
    // Connecting comes last, after every object is in place. Its transaction already has a default
    // connection, so OpenConnection keeps it and only starts the transaction.
    aDatabase.Manager->OpenConnection(*aDatabase.Connection, *aDatabase.Transaction);
}

// The open database is closed first; a failure closes everything again, so the names are either
// all set to a connected database or all clear.
void OpenDatabaseClosedOnFailure(
    TOpenDatabase& aDatabase, const TGlobalNames& aNames, const QString& aFileName)
{
    CloseDatabase(aDatabase, aNames);
    try {
        OpenDatabase(aDatabase, aNames, aFileName);
    } catch (...) {
        // The partly built objects are freed and the names cleared before the original error is
        // rethrown unchanged.
        CloseDatabase(aDatabase, aNames);
        throw;
    }
}

const TGlobalNames CompetitionNames { CompetitionDatabasePtr, CompetitionConnectionPtr,
    CompetitionTransactionPtr, CompetitionQueryPtr };
const TGlobalNames ArchiveNames { ArchiveDatabasePtr, ArchiveConnectionPtr, ArchiveTransactionPtr,
    ArchiveQueryPtr };

} // namespace

// References to the pointers above, so they always read the current value; other files can read a
// pointer through them but cannot reseat it.
TFirebirdManager* const& CompetitionDatabase = CompetitionDatabasePtr;
TFbConnection* const& CompetitionConnection = CompetitionConnectionPtr;
TFbTransaction* const& CompetitionTransaction = CompetitionTransactionPtr;
TFbQuery* const& CompetitionQuery = CompetitionQueryPtr;
TFirebirdManager* const& ArchiveDatabase = ArchiveDatabasePtr;
TFbConnection* const& ArchiveConnection = ArchiveConnectionPtr;
TFbTransaction* const& ArchiveTransaction = ArchiveTransactionPtr;
TFbQuery* const& ArchiveQuery = ArchiveQueryPtr;

QString DatabaseAdminPassword()
{
    // The copy is taken under the lock, so a reader never sees a string that a concurrent
    // SetDatabaseAdminPassword is halfway through assigning.
    std::lock_guard lock(PasswordLock);
    return AdminPassword;
}

void SetDatabaseAdminPassword(const QString& aPassword)
{
    std::lock_guard lock(PasswordLock);
    AdminPassword = aPassword;
}

// ---- TIBCQueryWithTransaction ----

std::unique_ptr<TIBCQueryWithTransaction> TIBCQueryWithTransaction::CreateWithTransaction(
    bool aAutoCommit, const QString& aDBName, const TFirebirdManager& aFirebirdManager)
{
    // The constructor is private, so make_unique cannot reach it and plain new is used.
    std::unique_ptr<TIBCQueryWithTransaction> query(new TIBCQueryWithTransaction());
    query->fOwnTransaction = aFirebirdManager.GetFirebirdTransaction();
    query->fOwnConnection = aFirebirdManager.GetFirebirdConnection(aAutoCommit);
    query->fOwnConnection->SetDefaultTransaction(query->fOwnTransaction.get());
    query->fOwnTransaction->SetDefaultConnection(query->fOwnConnection.get());
    query->fOwnConnection->SetDatabase(aDBName);
    query->SetConnection(query->fOwnConnection.get());
    query->SetTransaction(query->fOwnTransaction.get());
    // Auto-commit is set on both the query and its connection (GetFirebirdConnection), so the two
    // agree.
    query->SetAutoCommit(aAutoCommit);
    // The connection is made before the transaction starts, because starting needs the default
    // connection linked above.
    query->fOwnConnection->Connect();
    query->fOwnTransaction->StartTransaction();
    return query;
}

TIBCQueryWithTransaction::~TIBCQueryWithTransaction()
{
    // The statement goes before the connection it was prepared on; the connection rolls back.
    SetConnection(nullptr);
    SetTransaction(nullptr);
    fOwnConnection.reset();
    fOwnTransaction.reset();
}

// ---- TFirebirdManager ----

TFirebirdManager::TFirebirdManager(const QString& aDBName)
    : FDBName(aDBName)
{
}

TFirebirdManager::~TFirebirdManager() = default;

std::unique_ptr<TFbConnection> TFirebirdManager::GetFirebirdConnection(bool aAutoCommit) const
{
    auto connection = std::make_unique<TFbConnection>();
    connection->SetUserName(QStringLiteral("sysdba"));
    // The password is read each time a connection is made, so a changed password applies only to
    // connections created after the change.
    connection->SetPassword(DatabaseAdminPassword());
    connection->SetCharSet(QStringLiteral("UTF8"));
    connection->SetAutoCommit(aAutoCommit);
    return connection;
}

std::unique_ptr<TFbTransaction> TFirebirdManager::GetFirebirdTransaction() const
{
    return std::make_unique<TFbTransaction>();
}

void TFirebirdManager::OpenConnection(TFbConnection& Connection, TFbTransaction& IBTransaction) const
{
    // The early return means a second call neither renames the database nor starts a further
    // transaction.
    if (Connection.Connected())
        return;
    Connection.SetDatabase(FDBName);
    Connection.Connect();
    // A transaction that already has a default connection keeps it; only an unlinked one is tied
    // to this connection.
    if (!IBTransaction.DefaultConnection())
        IBTransaction.SetDefaultConnection(&Connection);
    IBTransaction.StartTransaction();
}

std::unique_ptr<TFbQuery> TFirebirdManager::GetFirebirdQueryObject(
    TFbConnection* aConnection, bool aAutoCommit, bool aCreateNewTransaction) const
{
    if (aCreateNewTransaction) {
        // The derived query converts to unique_ptr<TFbQuery>; its destructor is virtual
        // (override), so freeing it through the base pointer still rolls back and closes its own
        // connection.
        auto query = TIBCQueryWithTransaction::CreateWithTransaction(aAutoCommit, FDBName, *this);
        return query;
    }
    auto query = std::make_unique<TFbQuery>();
    query->SetConnection(aConnection);
    // With a null connection the query gets neither a connection nor a transaction.
    if (aConnection)
        query->SetTransaction(aConnection->DefaultTransaction());
    query->SetAutoCommit(aAutoCommit);
    return query;
}

std::unique_ptr<TFbQuery> TFirebirdManager::GetFirebirdQueryObject(TFbTransaction& aIBTransaction) const
{
    auto query = std::make_unique<TFbQuery>();
    query->SetConnection(aIBTransaction.DefaultConnection());
    query->SetTransaction(&aIBTransaction);
    query->SetAutoCommit(false);
    return query;
}

TFbQuery* TFirebirdManager::GetQueryFromPool(bool aAutoCommit)
{
    std::lock_guard lock(fCriticalSection);
    // The first free entry with the same auto-commit setting is reused. Clear empties the SQL and
    // parameters left by its last user.
    for (const auto& entry : fListOfQueriesInPool) {
        if (!entry->IsInUse && entry->AutoCommit == aAutoCommit) {
            entry->IsInUse = true;
            entry->Query->Clear();
            return entry->Query.get();
        }
    }
    // No free entry matched, so the pool grows by one connected query, made inside the lock.
    // Example: two auto-commit queries are in use and a third is asked for, so the pool goes from
    // 2 to 3. The pool keeps ownership; the returned pointer stays valid until RemoveQueryFromPool
    // or the manager's destruction.
    auto entry = std::make_unique<TQueryInPool>();
    entry->Query = TIBCQueryWithTransaction::CreateWithTransaction(aAutoCommit, FDBName, *this);
    entry->AutoCommit = aAutoCommit;
    entry->IsInUse = true;
    TFbQuery* query = entry->Query.get();
    fListOfQueriesInPool.push_back(std::move(entry));
    return query;
}

void TFirebirdManager::ReleaseQueryIntoPool(TFbQuery* aQuery)
{
    std::lock_guard lock(fCriticalSection);
    // A pointer the pool does not hold is ignored, and releasing a query twice just leaves it
    // free.
    for (const auto& entry : fListOfQueriesInPool) {
        if (entry->Query.get() == aQuery) {
            entry->IsInUse = false;
            return;
        }
    }
}

void TFirebirdManager::RemoveQueryFromPool(TFbQuery* aQuery)
{
    // Declared outside the locked block, so the entry is destroyed only after the lock is
    // released.
    std::unique_ptr<TQueryInPool> removed;
    {
        std::lock_guard lock(fCriticalSection);
        const auto it = std::find_if(fListOfQueriesInPool.begin(), fListOfQueriesInPool.end(),
            [aQuery](const auto& aEntry) { return aEntry->Query.get() == aQuery; });
        if (it == fListOfQueriesInPool.end())
            return;
        removed = std::move(*it);
        fListOfQueriesInPool.erase(it);
    }
    // Freed outside the lock: closing a broken attachment may take a while.
    removed.reset();
}

int TFirebirdManager::PoolSize() const
{
    // Counts entries both in use and free.
    std::lock_guard lock(fCriticalSection);
    return int(fListOfQueriesInPool.size());
}

// ---- open and close ----

void OpenCompetitionDatabase(const QString& aFileName)
{
    OpenDatabaseClosedOnFailure(Competition, CompetitionNames, aFileName);
}

void CloseCompetitionDatabase()
{
    CloseDatabase(Competition, CompetitionNames);
}

void OpenArchiveDatabase(const QString& aFileName)
{
    OpenDatabaseClosedOnFailure(Archive, ArchiveNames, aFileName);
}

void CloseArchiveDatabase()
{
    CloseDatabase(Archive, ArchiveNames);
}

// ---- conversions ----

bool VarToBooleanOrDefault(const Variant& aValue, bool aDefault)
{
    // Null or unassigned gives aDefault; any other number gives true unless it is zero, e.g. 2
    // gives true.
    return aValue.isEmpty() ? aDefault : aValue.toInt64() != 0;
}

bool IntegerToBoolean(int aValue)
{
    return aValue != 0;
}

int BooleanToInteger(bool aValue)
{
    return aValue ? 1 : 0;
}

QString VarToTextOrDefault(const Variant& aValue, const QString& aDefault)
{
    return aValue.isEmpty() ? aDefault : aValue.toString();
}

QString VarToIntTextOrDefault(const Variant& aValue, const QString& aDefault)
{
    // The value goes through toInt64 before formatting, so the text is an integer's decimal form.
    return aValue.isEmpty() ? aDefault : QString::number(aValue.toInt64());
}

double VarToFloatOrDefault(const Variant& aValue, double aDefault)
{
    return aValue.isEmpty() ? aDefault : aValue.toDouble();
}

int VarToIntDef(const Variant& aValue, int aDefault)
{
    return aValue.isEmpty() ? aDefault : aValue.toInt();
}
