#pragma once

#include <QString>
#include <memory>
#include <span>
#include <vector>

class TFbQuery;
class TSICardData;

// The readout error buffer: readouts that could not become a result wait in qrvSIReadoutBuffer
// (the stored readout, the stage, one problem code) until they are reassigned or deleted. Rows are
// listed in the order they arrived; a readout may be buffered more than once. The stored readouts
// themselves are never deleted here.
//
// Every routine runs on the query it is given (its connection and transaction) and commits
// nothing unless it says so; database errors pass to the caller.

// Inserts a buffer row on a pooled query with a transaction of its own and commits it.
void InsertReadoutBufferRow(int aReadoutID, int aStage, int aProblemType);
// The same on aQuery, not committed.
void InsertReadoutBufferRow(TFbQuery& aQuery, int aReadoutID, int aStage, int aProblemType);

// One row of the buffer panel. A row whose stored readout is gone is not listed.
struct TReadoutBufferRow
{
    int ProblemID = 0; // the buffer row's ID
    int CardNumber = 0;
    int ProblemType = 0;
    QString Reason; // the text of the lowest set bit of ProblemType
};
std::vector<TReadoutBufferRow> LoadReadoutBufferRows(TFbQuery& aQuery, int aStage);

// The buffer row IDs of a stage in the order of arrival (rows whose readout is gone included).
std::vector<int> LoadReadoutBufferIDs(TFbQuery& aQuery, int aStage);

// The card of buffer row aSIBufferID of aStage, rebuilt from its stored readout: card type,
// number, start, finish and check times and the punches in their stored order (the clear time and
// a card 6's owner data are not kept). Null when the row does not exist for that stage or its
// readout is gone. aReadoutID (when given) receives the stored readout's ID.
std::unique_ptr<TSICardData> LoadCardDataFromSIBufferItem(
    TFbQuery& aQuery, int aSIBufferID, int aStage, int* aReadoutID = nullptr);

// Deletes one buffer row on aQuery.
void DeleteReadoutBufferRow(TFbQuery& aQuery, int aSIBufferID);
// Deletes the rows in one transaction of its own, committed; on an error nothing is deleted and
// the error passes on.
void DeleteReadoutBufferRows(std::span<const int> aSIBufferIDs);
