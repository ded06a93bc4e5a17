/*
 * Backs up and restores the open competition's Firebird database through the server's service
 * calls, passing progress lines to the task runner. A restore is first made under a hidden name
 * beside the competition, and its version is checked while the competition stays open. Only then
 * is the competition closed, replaced and opened again: by a file rename when local, or by a
 * second restore over it on a server. Failures are logged and shown with their cause, and an
 * unwanted copy is dropped.
 */
#include "shell/CompetitionBackup.h"

#include "core/base/Globals.h"
#include "core/base/Translations.h"
#include "core/base/biLogger.h"
#include "core/db/DatabaseSchema.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/fb/FbService.h"
#include "shell/CompetitionFiles.h"
#include "shell/CompetitionNotifier.h"
#include "shell/DatabaseUpgrade.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const QString AdminUser = QStringLiteral("SYSDBA");

// Service calls log in as the administrator with the program's admin password.
TFbService ServiceFor(const TFbDatabaseLocation& aLocation)
{
    return TFbService(aLocation.Server, AdminUser, DatabaseAdminPassword());
}

// Puts a location back into one name: the path alone for a local file, server:path otherwise.
QString Joined(const TFbDatabaseLocation& aLocation)
{
    return aLocation.Server.isEmpty() ? aLocation.Path : aLocation.Server + QLatin1Char(':') + aLocation.Path;
}

// A new name beside aDatabase, in the same folder (so the server can write it and a rename stays on
// the same file system), that the competition listing never shows.
QString NameBeside(const QString& aDatabase)
{
    // For example, /data/race.fdb becomes /data/.restoring-<32 hex digits>-race.fdb, and any
    // server prefix is kept.
    TFbDatabaseLocation location = SplitDatabaseName(aDatabase);
    const QFileInfo file(location.Path);
    location.Path = file.path()
        + QStringLiteral("/.restoring-%1-%2")
              .arg(QUuid::createUuid().toString(QUuid::Id128), file.fileName());
    return Joined(location);
}

// Removes a database made by a restore that is not wanted (any more); quietly, it may be half made.
void Discard(const QString& aDatabase)
{
    const TFbDatabaseLocation location = SplitDatabaseName(aDatabase);
    // Without a server the database is a plain file and is simply deleted; a failed delete is
    // ignored.
    if (location.Server.isEmpty()) {
        QFile::remove(location.Path);
        return;
    }
    // On a server the copy can only be dropped through a connection; a failure is only logged, so
    // the caller's own error stays the one reported.
    try {
        TFbConnection connection;
        connection.SetDatabase(aDatabase);
        connection.SetPassword(DatabaseAdminPassword());
        connection.Connect();
        connection.DropDatabase();
    } catch (const EFirebirdError& e) {
        if (ProgramLogger)
            ProgramLogger->Warning(QStringLiteral("The temporary database %1 could not be dropped: %2")
                                       .arg(aDatabase, e.Message()));
    }
}

// A restored competition must open at the current version with its row.
void CheckRestoredCompetition(const QString& aDatabase)
{
    const int version = ReadDatabaseVersion(aDatabase);
    if (version == CurrentDBVersion)
        return;
    // An older version is refused too rather than upgraded, with its own message; any other
    // mismatch gets the general refusal.
    if (IsUpgradableVersion(version))
        throw EFirebirdError(Tr(QStringLiteral("STR_BACKUP_OF_OLDER_VERSION"),
            QStringLiteral("The backup holds a competition of an older version (database version %1).")
                .arg(version)));
    throw EFirebirdError(RefusedVersionMessage(version));
}

QString WithCause(const QString& aMessage, const std::exception& aError)
{
    return aMessage + QStringLiteral("\n\n") + QString::fromUtf8(aError.what());
}

void LogFailure(const QString& aWhat, const std::exception& aError)
{
    if (ProgramLogger)
        ProgramLogger->Error(aWhat + QStringLiteral(": ") + QString::fromUtf8(aError.what()));
}

QString RestoreFailedText()
{
    return Tr(QStringLiteral("STR_RESTORE_FAILED"),
        QStringLiteral(
            "Restore failed. Please make sure that no other clients are connected to the database."));
}

// rename() replaces the target in one step; QFile::rename would refuse an existing one.
void ReplaceFile(const QString& aFrom, const QString& aTo)
{
    if (::rename(QFile::encodeName(aFrom).constData(), QFile::encodeName(aTo).constData()) != 0)
        throw EFirebirdError(QStringLiteral("%1 could not replace %2: %3")
                                 .arg(aFrom, aTo, QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace

void BackupDatabase(
    const QString& aDatabase, const QString& aBackupFile, const TTaskRunner::TLineHandler& aReport)
{
    const TFbDatabaseLocation location = SplitDatabaseName(aDatabase);
    // QSaveFile writes to a temporary file and replaces aBackupFile only on commit, so a failed
    // backup leaves an earlier file of that name as it was.
    QSaveFile file(aBackupFile);
    if (!file.open(QIODevice::WriteOnly))
        throw EFirebirdError(
            QStringLiteral("The backup file %1 cannot be created: %2").arg(aBackupFile, file.errorString()));
    constexpr qint64 MiB = 1024 * 1024;
    qint64 reported = 0;
    ServiceFor(location).Backup(location.Path, file, [&](qint64 aBytes) {
        // Reports once per whole mebibyte reached: with 2 already reported, 3.5 MiB written
        // reports 3, and nothing more comes until 4.
        if (aReport && aBytes / MiB > reported) {
            reported = aBytes / MiB;
            aReport(Tr(QStringLiteral("STR_BACKUP_PROGRESS"), QStringLiteral("%1 MB written")).arg(reported));
        }
    });
    // A write error found only after the service has finished still fails the backup.
    if (!file.flush() || !file.commit())
        throw EFirebirdError(QStringLiteral("The backup file %1 could not be written: %2")
                                 .arg(aBackupFile, file.errorString()));
}

void RestoreDatabase(const QString& aBackupFile, const QString& aDatabase, bool aReplace,
    const TTaskRunner::TLineHandler& aReport)
{
    QFile file(aBackupFile);
    if (!file.open(QIODevice::ReadOnly))
        throw EFirebirdError(
            QStringLiteral("The backup file %1 cannot be opened: %2").arg(aBackupFile, file.errorString()));
    const TFbDatabaseLocation location = SplitDatabaseName(aDatabase);
    ServiceFor(location).Restore(file, location.Path, aReplace, aReport);
}

TCompetitionCommandResult BackupCompetition(const QString& aBackupFile, TTaskRunner& aRunner)
{
    const QString database = CurrentSettings()->LastCompetitionFileName;
    // No open competition or no chosen file counts as cancelled, with no message.
    if (database.isEmpty() || aBackupFile.isEmpty())
        return TCompetitionCommandResult::Cancelled;
    try {
        aRunner.Run(Tr(QStringLiteral("STR_BACKUP_CAPTION"), QStringLiteral("Backup competition")),
            [&](const TTaskRunner::TLineHandler& aReport) {
                BackupDatabase(database, aBackupFile, aReport);
            });
    } catch (const std::exception& e) {
        LogFailure(QStringLiteral("Backup of %1 to %2").arg(database, aBackupFile), e);
        ShowErrorMessage(
            WithCause(Tr(QStringLiteral("STR_BACKUP_FAILED"), QStringLiteral("Backup failed.")), e));
        return TCompetitionCommandResult::Failed;
    }
    ShowMessage(TMsgDlgType::mtInformation,
        Tr(QStringLiteral("STR_BACKUP_SUCCESSFULL"),
            QStringLiteral("Database has been successfully backed up.")));
    return TCompetitionCommandResult::Done;
}

TCompetitionCommandResult RestoreCompetition(const QString& aBackupFile, TTaskRunner& aRunner)
{
    const auto settings = CurrentSettings();
    const QString target = settings->LastCompetitionFileName;
    const bool isLocal = settings->IsLastCompetitionLocal;
    if (target.isEmpty() || aBackupFile.isEmpty())
        return TCompetitionCommandResult::Cancelled;
    // Any answer but Yes, including Cancel, leaves the competition untouched.
    if (MessageDlg(Tr(QStringLiteral("STR_RESTORE_WILL_OVERWRITE_THIS_COMPETITION"),
                       QStringLiteral("Restoring database will overwrite current competition. Do you really "
                                      "want to do that?")),
            TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNoCancel)
        != TModalResult::mrYes)
        return TCompetitionCommandResult::Cancelled;

    const QString caption = Tr(QStringLiteral("STR_RESTORE_CAPTION"), QStringLiteral("Restore competition"));
    const QString beside = NameBeside(target);
    // The backup is restored and checked while the competition stays open.
    try {
        aRunner.Run(caption, [&](const TTaskRunner::TLineHandler& aReport) {
            // No replace: the hidden name is new, so nothing there can be overwritten.
            RestoreDatabase(aBackupFile, beside, false, aReport);
            CheckRestoredCompetition(beside);
        });
    } catch (const std::exception& e) {
        // On any failure the hidden copy is dropped; the open competition was never touched.
        Discard(beside);
        LogFailure(QStringLiteral("Restore of %1 into %2").arg(aBackupFile, target), e);
        ShowErrorMessage(WithCause(RestoreFailedText(), e));
        return TCompetitionCommandResult::Failed;
    }

    // Now the competition is replaced: closed, the checked copy put in place, opened again.
    NotifyCompetitionClosing();
    CloseCompetitionDatabase();
    // A replace error is kept rather than returned at once, so the competition is always reopened
    // first, still the old one if the replace failed.
    std::exception_ptr replaceError;
    if (SplitDatabaseName(target).Server.isEmpty()) {
        try {
            ReplaceFile(beside, target);
        } catch (...) {
            replaceError = std::current_exception();
            Discard(beside);
        }
    } else {
        // A server offers no rename: the backup, known good by now, is restored over the database.
        try {
            // The backup is restored a second time, this time straight over the target.
            aRunner.Run(caption, [&](const TTaskRunner::TLineHandler& aReport) {
                RestoreDatabase(aBackupFile, target, true, aReport);
            });
        } catch (...) {
            replaceError = std::current_exception();
        }
        // Here the hidden copy served only as a check, so it is dropped whether or not the second
        // restore worked.
        Discard(beside);
    }

    try {
        // A failure to reopen is reported on its own and ends the restore as Failed.
        OpenCompetition(target, isLocal);
    } catch (const std::exception& e) {
        LogFailure(QStringLiteral("Reopening %1 after a restore").arg(target), e);
        ShowErrorMessage(WithCause(Tr(QStringLiteral("STR_FAILED_TO_OPEN_COMPETITION"),
                                       QStringLiteral("Failed to open competition.")),
            e));
        return TCompetitionCommandResult::Failed;
    }
    if (replaceError) {
        try {
            // Rethrown only to get at the std::exception for its message; any other exception type
            // is not shown but still gives Failed.
            std::rethrow_exception(replaceError);
        } catch (const std::exception& e) {
            LogFailure(QStringLiteral("Restore of %1 into %2").arg(aBackupFile, target), e);
            ShowErrorMessage(WithCause(RestoreFailedText(), e));
        }
        return TCompetitionCommandResult::Failed;
    }
    ShowMessage(TMsgDlgType::mtInformation,
        Tr(QStringLiteral("STR_RESTORE_SUCCESSFULL"), QStringLiteral("Restore has been successfull.")));
    return TCompetitionCommandResult::Done;
}
