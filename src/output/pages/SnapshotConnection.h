#pragma once

// A connection for loading a snapshot off the GUI thread: the own connection of a pooled query,
// given back to the pool with its read transaction ended.

#include "core/db/FirebirdDBHelper.h"

class TSnapshotConnection
{
public:
    explicit TSnapshotConnection(TFirebirdManager& aDatabase);
    ~TSnapshotConnection();
    TSnapshotConnection(const TSnapshotConnection&) = delete;
    TSnapshotConnection& operator=(const TSnapshotConnection&) = delete;

    TFbConnection& Connection() const { return *fConnection; }

private:
    TPooledQuery fQuery;
    TFbConnection* fConnection;
};
