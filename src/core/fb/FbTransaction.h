#pragma once

#include <QString>
#include <vector>

namespace Firebird {
class ITransaction;
}

class TFbConnection;
class TFbQuery;

// A transaction on one connection: read committed, record version, wait with a lock timeout.
// Queries start it on first use when it is not active. Freeing an active transaction rolls it back
// (so does disconnecting its connection): uncommitted work is never committed implicitly.
// Commit and rollback close the open cursors of the queries working in it; the retaining forms keep
// them open.
class TFbTransaction
{
public:
    static constexpr int DefaultLockTimeout = 10; // seconds a statement waits for a locked row

    TFbTransaction();
    ~TFbTransaction();
    TFbTransaction(const TFbTransaction&) = delete;
    TFbTransaction& operator=(const TFbTransaction&) = delete;

    // Not owned; the connection keeps track of this transaction until either is freed.
    void SetDefaultConnection(TFbConnection* aConnection);
    TFbConnection* DefaultConnection() const { return fConnection; }

    // Seconds to wait for a lock held by another transaction (0: fail at once); used at the next start.
    void SetLockTimeout(int aSeconds) { fLockTimeout = aSeconds; }
    int LockTimeout() const { return fLockTimeout; }
    // A read-only transaction writes nothing and, read committed, costs the database no bookkeeping
    // at its start and commit (no forced write): for work that only reads, many times a second.
    // Used at the next start.
    void SetReadOnly(bool aReadOnly) { fReadOnly = aReadOnly; }
    bool ReadOnly() const { return fReadOnly; }

    void StartTransaction();
    void Commit();
    void CommitRetaining();
    void Rollback();
    void RollbackRetaining();
    bool Active() const { return fTransaction != nullptr; }

    // The Firebird handle while active, for the layer's own classes.
    Firebird::ITransaction* Handle() const { return fTransaction; }

private:
    friend class TFbConnection;
    friend class TFbQuery;
    void EndAll(bool aCommit);
    void ConnectionGone();
    void CloseCursors();
    void AddQuery(TFbQuery* aQuery);
    void RemoveQuery(TFbQuery* aQuery);

    TFbConnection* fConnection = nullptr;
    Firebird::ITransaction* fTransaction = nullptr;
    int fLockTimeout = DefaultLockTimeout;
    bool fReadOnly = false;
    std::vector<TFbQuery*> fQueries;
};
