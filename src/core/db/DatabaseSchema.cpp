/*
 * Reads SQL schema scripts bundled as Qt resources, builds new Firebird databases from them, and
 * names the template and user archive database files. CreateDatabaseFromScript creates the file,
 * runs the whole script in one transaction, commits and disconnects. OpenUserArchiveDatabase
 * creates the archive on first use, then opens it.
 */
#include "core/db/DatabaseSchema.h"

#include "core/base/ProgramFolders.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/fb/FbScript.h"

#include <QDir>
#include <QFile>

namespace {

// Gives empty text when the resource cannot be opened; CreateDatabaseFromScript turns that into an
// error.
QString ReadScript(const QString& aResource)
{
    QFile file(aResource);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

QString CompetitionSchemaScript()
{
    return ReadScript(QStringLiteral(":/sql/competition.sql"));
}

QString ArchiveSchemaScript()
{
    return ReadScript(QStringLiteral(":/sql/archive.sql"));
}

QString CompetitionUpgradeScript(int aVersion)
{
    // Only versions 402..CurrentDBVersion have a script: 401 gives empty text, 402 gives
    // ":/sql/upgrade/402.sql".
    if (aVersion < 402 || aVersion > CurrentDBVersion)
        return {};
    return ReadScript(QStringLiteral(":/sql/upgrade/%1.sql").arg(aVersion));
}

void CreateDatabaseFromScript(const QString& aFileName, const QString& aScript)
{
    if (aScript.isEmpty())
        throw EFirebirdError(
            QStringLiteral("The schema script of %1 is missing from the program.").arg(aFileName));
    // Set only after CreateDatabase succeeds, so a failure there leaves any file already at that
    // name alone. A failure later removes the half-built file.
    bool created = false;
    try {
        TFbConnection connection;
        connection.SetDatabase(aFileName);
        connection.SetPassword(DatabaseAdminPassword());
        TFbTransaction transaction;
        transaction.SetDefaultConnection(&connection);
        connection.SetDefaultTransaction(&transaction);
        // The page size the competition databases have always had.
        TFbCreateOptions options;
        options.PageSize = 4096;
        connection.CreateDatabase(options);
        created = true;
        TFbScript script(connection, &transaction);
        script.SetSQL(aScript);
        script.Execute();
        if (transaction.Active())
            transaction.Commit();
        connection.Disconnect();
    } catch (...) {
        if (created)
            QFile::remove(aFileName);
        throw;
    }
}

void CreateCompetitionDatabase(const QString& aFileName)
{
    CreateDatabaseFromScript(aFileName, CompetitionSchemaScript());
}

void CreateArchiveDatabase(const QString& aFileName)
{
    CreateDatabaseFromScript(aFileName, ArchiveSchemaScript());
}

QString TemplateDatabaseFileName()
{
    return GetProgramFolder() + QStringLiteral("/DefaultDatabase/DEFAULTDATABASE.GDB");
}

QString ArchiveDatabaseFileName()
{
    return GetUserDataFolder() + QStringLiteral("/Archive.GDB");
}

bool CreateArchiveDatabaseIfMissing(const QString& aFileName)
{
    // An existing file is kept whatever it holds, and false tells the caller nothing was created.
    if (QFile::exists(aFileName))
        return false;
    CreateArchiveDatabase(aFileName);
    return true;
}

void OpenUserArchiveDatabase()
{
    const QString fileName = ArchiveDatabaseFileName();
    CreateArchiveDatabaseIfMissing(fileName);
    OpenArchiveDatabase(fileName);
}
