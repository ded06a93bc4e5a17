#pragma once

#include "core/fb/FbQuery.h"
#include "core/fb/FbTransaction.h"

// Rolls back what is pending on the query's transaction; nothing when it is not active. For the
// error paths of routines that own a query's transaction.
inline void RollbackIfActive(TFbQuery& aQuery) noexcept
{
    try {
        if (TFbTransaction* transaction = aQuery.Transaction(); transaction && transaction->Active())
            transaction->Rollback();
    } catch (...) {
        // A rollback that fails leaves the transaction to be rolled back when it is freed.
    }
}

// Runs aWork in the query's transaction (started when not active) and commits; on any failure rolls
// back and passes the failure on.
template <class Work> void RunInTransaction(TFbQuery& aQuery, Work aWork)
{
    try {
        if (!aQuery.Transaction()->Active())
            aQuery.Transaction()->StartTransaction();
        aWork();
        aQuery.Transaction()->Commit();
    } catch (...) {
        RollbackIfActive(aQuery);
        throw;
    }
}
