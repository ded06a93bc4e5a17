#pragma once

#include <QString>
#include <memory>
#include <vector>

namespace Firebird {
class ITransaction;
}

class QObject;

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

    // For a transaction many use now and then, all day (the open database's shared one): instead of
    // staying open from one use to the next, which holds back the database's oldest active and
    // oldest snapshot transactions (and so its garbage collection) for as long as it lives, it ends
    // as soon as its unit of work is over. Once control is back in the event loop of the thread
    // that turned this on (the owner's), an active transaction with no open cursor and no statement
    // that wrote since it started or last committed is committed; the next statement starts a
    // fresh one. An auto-commit statement commits it outright rather than retaining it, unless a
    // cursor is open in it. Work that wrote and waits for its Commit or Rollback is left alone.
    void SetEndsWhenIdle(bool aEndsWhenIdle);
    bool EndsWhenIdle() const { return fEndsWhenIdle; }
    // A query has rows still to read in this transaction.
    bool HasOpenCursors() const;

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
    // A statement that may have written ran in it; an auto-commit one then ends it (or retains it).
    void StatementWrote(bool aAutoCommit);
    // A unit of work may be over: a look once the owner's event loop runs again.
    void WorkMayBeOver();
    void EndIfIdle();

    TFbConnection* fConnection = nullptr;
    Firebird::ITransaction* fTransaction = nullptr;
    int fLockTimeout = DefaultLockTimeout;
    bool fReadOnly = false;
    bool fEndsWhenIdle = false;
    bool fWritten = false; // since the start or the last commit
    bool fLookPending = false;
    std::unique_ptr<QObject> fOwnerContext; // on the owner's thread; a pending look dies with it
    std::vector<TFbQuery*> fQueries;
};
