/*
 * Borrows the own connection of a pooled query for loading a snapshot. The constructor throws when
 * the query has no connection of its own, and the destructor rolls back any transaction the query
 * left open.
 */
#include "output/pages/SnapshotConnection.h"

#include "timing/QueryTransaction.h"

#include <stdexcept>

TSnapshotConnection::TSnapshotConnection(TFirebirdManager& aDatabase)
    : fQuery(aDatabase, false)
{
    auto* own = dynamic_cast<TIBCQueryWithTransaction*>(fQuery.get());
    if (!own)
        throw std::logic_error("a pooled query owns its connection");
    fConnection = &own->OwnConnection();
}

TSnapshotConnection::~TSnapshotConnection()
{
    RollbackIfActive(*fQuery);
}
