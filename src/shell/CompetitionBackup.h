#pragma once

#include "shell/CompetitionCommandResult.h"
#include "shell/TaskRunner.h"

#include <QString>

// Backup and restore of the open competition through the database's backup service, in this
// process (an outside gbak cannot open a file the embedded engine holds). The backup file is always
// on this computer, also for a competition on a server.

// The work itself, for a worker thread (no messages, no shared connection); errors raise.
// Writes a backup of aDatabase (a file, or "host:path") to aBackupFile under a temporary name, put
// in place only when complete: a failure keeps an earlier file of that name as it was.
void BackupDatabase(
    const QString& aDatabase, const QString& aBackupFile, const TTaskRunner::TLineHandler& aReport);
// Restores aBackupFile into aDatabase, which is created (aReplace false) or replaced.
void RestoreDatabase(const QString& aBackupFile, const QString& aDatabase, bool aReplace,
    const TTaskRunner::TLineHandler& aReport);

// The commands, on the GUI thread; the long work runs through aRunner.
//
// Backs up the open competition to aBackupFile; shows "Database has been successfully backed up."
// or "Backup failed." with the cause. The competition stays open. Cancelled without a competition
// or a file.
TCompetitionCommandResult BackupCompetition(const QString& aBackupFile, TTaskRunner& aRunner);

// Restores aBackupFile over the open competition after the question "Restoring database will
// overwrite current competition. …" (only Yes goes on). The backup is first restored beside the
// competition (a file of its own, or a database of its own on the server) and checked to open at
// the current version with its row; only then is the competition closed and replaced (the file
// renamed over it; on a server restored again over it), reopened, CompetitionData reloaded and
// windows told. A failure shows "Restore failed. …" with the cause and leaves the previous
// competition in place and open. Cancelled when the question is not answered Yes.
TCompetitionCommandResult RestoreCompetition(const QString& aBackupFile, TTaskRunner& aRunner);
