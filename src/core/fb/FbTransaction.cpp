/*
 * Wraps one Firebird transaction handle (read committed with record version, either waiting up to
 * a lock timeout or not waiting) and keeps the list of queries that use it. Commit and Rollback
 * use this list to mark the queries' cursors lost before the server closes them. Queries call
 * StatementWrote after a write, and it performs auto-commit. With ends-when-idle on, WorkMayBeOver
 * posts one queued check to the event loop, and EndIfIdle then commits a transaction that wrote
 * nothing and has no query standing on a row. A failed end drops the handle, so the object is left
 * inactive.
 */
#include "core/fb/FbTransaction.h"

#include "core/fb/FbApi.h"
#include "core/fb/FbConnection.h"
#include "core/fb/FbQuery.h"

#include <QObject>
#include <algorithm>
#include <ibase.h>

TFbTransaction::TFbTransaction() = default;

TFbTransaction::~TFbTransaction()
{
    // Deleting the context object drops any check already queued for it, since that check captures
    // this and would otherwise run on a freed object.
    fOwnerContext.reset(); // no look after this
    EndAll(false);
    // A copy is walked, so the loop stays valid if a query changes the list during the call.
    for (TFbQuery* query : std::vector<TFbQuery*>(fQueries))
        query->TransactionGone(this);
    if (fConnection)
        fConnection->RemoveTransaction(this);
}

void TFbTransaction::SetDefaultConnection(TFbConnection* aConnection)
{
    if (aConnection == fConnection)
        return;
    if (Active())
        throw EFirebirdError(QStringLiteral("Cannot change the connection of an active transaction."));
    if (fConnection)
        fConnection->RemoveTransaction(this);
    fConnection = aConnection;
    if (fConnection) {
        fConnection->AddTransaction(this);
        // A connection that has no default transaction takes this one as its default.
        if (!fConnection->DefaultTransaction())
            fConnection->SetDefaultTransaction(this);
    }
}

void TFbTransaction::StartTransaction()
{
    if (Active())
        throw EFirebirdError(QStringLiteral("The transaction is already active."));
    if (!fConnection || !fConnection->Connected())
        throw EFirebirdError(QStringLiteral("The transaction has no connected connection."));
    fConnection->CheckThread();
    Firebird::IAttachment* attachment = fConnection->Handle();
    fTransaction = FbApi::Call([&](Firebird::ThrowStatusWrapper* status) {
        std::unique_ptr<Firebird::IXpbBuilder, FbApi::TDisposer> tpb(
            FbApi::Util()->getXpbBuilder(status, Firebird::IXpbBuilder::TPB, nullptr, 0));
        tpb->insertTag(status, fReadOnly ? isc_tpb_read : isc_tpb_write);
        tpb->insertTag(status, isc_tpb_read_committed);
        tpb->insertTag(status, isc_tpb_rec_version);
        // A positive timeout waits that long for a lock; zero or less makes a lock conflict fail
        // at once.
        if (fLockTimeout > 0) {
            tpb->insertTag(status, isc_tpb_wait);
            tpb->insertInt(status, isc_tpb_lock_timeout, fLockTimeout);
        } else {
            tpb->insertTag(status, isc_tpb_nowait);
        }
        return attachment->startTransaction(status, tpb->getBufferLength(status), tpb->getBuffer(status));
    });
    // A fresh transaction has written nothing, so an idle check may end it.
    fWritten = false;
    WorkMayBeOver();
}

void TFbTransaction::CloseCursors()
{
    for (TFbQuery* query : std::vector<TFbQuery*>(fQueries))
        if (query->fCursorTransaction == this)
            query->LoseCursor();
}

void TFbTransaction::Commit()
{
    if (!Active())
        return;
    if (fConnection)
        fConnection->CheckThread();
    // Commit ends the cursors on the server, so the queries reading through this transaction are
    // marked first; a later read then raises instead of ending quietly.
    CloseCursors();
    FbApi::Call([&](Firebird::ThrowStatusWrapper* status) { fTransaction->commit(status); });
    fTransaction = nullptr; // commit released the handle
    fWritten = false;
}

void TFbTransaction::CommitRetaining()
{
    if (!Active())
        return;
    if (fConnection)
        fConnection->CheckThread();
    // Retaining keeps the transaction and its cursors open, so no cursor is marked; a new idle
    // check is posted instead.
    FbApi::Call([&](Firebird::ThrowStatusWrapper* status) { fTransaction->commitRetaining(status); });
    fWritten = false;
    WorkMayBeOver();
}

void TFbTransaction::Rollback()
{
    if (!Active())
        return;
    if (fConnection)
        fConnection->CheckThread();
    CloseCursors();
    try {
        FbApi::Call([&](Firebird::ThrowStatusWrapper* status) { fTransaction->rollback(status); });
    } catch (...) {
        // The work is gone either way (a lost connection rolls back on the server): drop our handle.
        std::exchange(fTransaction, nullptr)->release();
        fWritten = false;
        throw;
    }
    fTransaction = nullptr;
    fWritten = false;
}

void TFbTransaction::RollbackRetaining()
{
    if (!Active())
        return;
    if (fConnection)
        fConnection->CheckThread();
    FbApi::Call([&](Firebird::ThrowStatusWrapper* status) { fTransaction->rollbackRetaining(status); });
    fWritten = false;
    WorkMayBeOver();
}

void TFbTransaction::SetEndsWhenIdle(bool aEndsWhenIdle)
{
    fEndsWhenIdle = aEndsWhenIdle;
    // Switching the mode drops any check queued with the old context; a new context is made for
    // checks from now on.
    fLookPending = false;
    fOwnerContext.reset();
    if (aEndsWhenIdle) {
        fOwnerContext = std::make_unique<QObject>();
        WorkMayBeOver();
    }
}

bool TFbTransaction::HasOpenCursors() const
{
    // A cursor read to its end holds nothing a commit could take away.
    return std::any_of(fQueries.begin(), fQueries.end(), [this](const TFbQuery* aQuery) {
        // Only queries whose cursor belongs to this transaction and still stands on a row count.
        return aQuery->fCursorTransaction == this && aQuery->fCursor && aQuery->fRowValid;
    });
}

void TFbTransaction::StatementWrote(bool aAutoCommit)
{
    fWritten = true;
    if (!aAutoCommit)
        return;
    // A full commit would close open cursors, so when a query stands on a row only a retaining
    // commit is made.
    if (fEndsWhenIdle && !HasOpenCursors())
        Commit();
    else
        CommitRetaining();
}

void TFbTransaction::WorkMayBeOver()
{
    // fLookPending turns several calls within one pass of the event loop into a single queued
    // check; with no context or no active transaction there is nothing to check.
    if (!fEndsWhenIdle || fLookPending || !fOwnerContext || !Active())
        return;
    fLookPending = true;
    QMetaObject::invokeMethod(
        fOwnerContext.get(),
        [this] {
            fLookPending = false;
            EndIfIdle();
        },
        Qt::QueuedConnection);
}

void TFbTransaction::EndIfIdle()
{
    // Written work is left for the caller to commit or roll back.
    if (!Active() || fWritten || HasOpenCursors())
        return;
    try {
        Commit();
    } catch (...) {
        // Nothing was written; a transaction that cannot commit (a lost connection) goes all the same.
        EndAll(false);
    }
}

void TFbTransaction::EndAll(bool aCommit)
{
    if (!Active())
        return;
    try {
        if (aCommit)
            Commit();
        else
            Rollback();
    } catch (...) {
        // Rollback already drops the handle when it fails, but a failed Commit leaves it set, so
        // it is released here and the transaction becomes inactive.
        if (fTransaction)
            std::exchange(fTransaction, nullptr)->release();
    }
}

void TFbTransaction::ConnectionGone()
{
    EndAll(false);
}

void TFbTransaction::AddQuery(TFbQuery* aQuery)
{
    // Adding a query twice keeps one entry.
    if (std::find(fQueries.begin(), fQueries.end(), aQuery) == fQueries.end())
        fQueries.push_back(aQuery);
}

void TFbTransaction::RemoveQuery(TFbQuery* aQuery)
{
    std::erase(fQueries, aQuery);
}
