#pragma once

#include <QByteArray>
#include <atomic>
#include <functional>

class TFirebirdManager;

// The archive of known competitors (table Competitor of Archive.GDB), replaced as a whole by the
// online entry service's archive answer.

// Called with the number of records written so far and the number in the answer: once before the
// first record (0) and after every hundredth.
using TArchiveImportProgress = std::function<void(int aImported, int aTotal)>;

// Replaces every row of the archive's Competitor table with the records of aAnswer, on a connection
// and transaction of its own: "delete from Competitor", then one prepared insert per record, then
// one commit. Until that commit, readers (the readout's look-up on the shared connection) see the old
// rows; on any failure or cancel everything is rolled back and the archive is as it was. Returns the
// number of records written.
//
// Raises QRVBasicException 6 (the service's error number as parameter) for an `error` answer, after
// the INFO line "ParseArchiveData: Error returned from Vesko API..."; QRVBasicException 4 for an
// answer that is not a whole XML document or has no `competitors`, after the FATAL ERROR line
// "ParseArchiveData: Exception = " and the cause. A record that lacks one of its nine elements or
// holds a number that is not an integer raises EVeskoFormat, a database error EFirebirdError, and
// aCanceled set before a record a std::runtime_error "User canceled operation.".
int ParseArchiveData(const QByteArray& aAnswer, const TFirebirdManager& aArchive,
    const std::atomic<bool>* aCanceled = nullptr, const TArchiveImportProgress& aProgress = {});
