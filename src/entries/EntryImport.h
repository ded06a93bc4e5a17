#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <functional>
#include <optional>

class TFirebirdManager;

// Import of entries from a delimited text file: one competitor a line, no header line. Fields (from
// 0): first name, last name, country long and short name, club long and short name, class, chip
// number, start number, national ID, then per stage 1..S the classified flag, the start-time block
// and the running flag (S = the competition's number of stages). Countries, clubs and classes the
// competition lacks are created. The whole import is one transaction on a connection of its own:
// stored completely or not at all, whatever the rest of the program commits meanwhile.

struct TEntryImportOptions
{
    bool DeleteExistingRunners = false;
    // All clubs and all club payments.
    bool DeleteExistingClubs = false;
    QChar Delimiter = QLatin1Char(';');
};

struct TEntryImportResult
{
    enum class TStatus { Success, Canceled, Failed };
    TStatus Status = TStatus::Failed;
    int ImportedCompetitors = 0;
    int NewClubs = 0;
    // 13..22 for the file's own faults, 0 for any other error.
    int ErrorNumber = 0;
    // The line that failed (1-based), 0 when the failure has none.
    int Line = 0;
    // What the organiser is told: the success or cancel text, or the error naming its line.
    QString Message;
};

// Asked before every line with its number (1-based); false cancels the import before that line.
using TEntryImportProgress = std::function<bool(int aLine)>;

// Imports aFileBytes (UTF-8 with or without byte-order mark when valid, else the system's ANSI code
// page, SystemAnsiCodePage). A file with bytes that are not text (FirstUndecodedLine: not UTF-8
// after a UTF-8 byte-order mark, or undefined in the code page) fails before anything is done, its
// message naming the first such line, or saying that the C library lacks the code page. Commits
// only after the last line; rolls back on a cancel or any error (logged when it is no fault of the
// file).
TEntryImportResult ImportEntries(TFirebirdManager& aDatabase, const QByteArray& aFileBytes,
    const TEntryImportOptions& aOptions, const TEntryImportProgress& aProgress = {});

// The error number's message with the line: "Empty first name in line 3" (13..22 only).
QString EntryImportErrorMessage(int aErrorNumber, int aLine);

// A whole number: an optional sign and digits, within 32 bits; nothing for anything else (blanks
// included).
std::optional<int> ParseWholeNumber(const QString& aText);
