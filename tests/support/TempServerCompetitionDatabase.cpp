/*
 * Creates a competition database on the test server by restoring a backup of the local template,
 * and drops it through the server when the fixture goes. The backup is made once per process from
 * an empty embedded competition database and is kept in memory. Each fixture restores it under a
 * fresh UUID-based file name in the server's data folder. Without a test server the constructor
 * leaves the name empty, so the destructor drops nothing.
 */
#include "support/TempServerCompetitionDatabase.h"

#include "core/db/FirebirdDBHelper.h"
#include "core/fb/FbService.h"
#include "support/TempCompetitionDatabase.h"
#include "support/TempDatabase.h"

#include <QBuffer>
#include <QUuid>
#include <mutex>

namespace {

// A backup of the template, made once: restoring it on the server is much quicker than running the
// schema script there statement by statement.
const QByteArray& TemplateBackup()
{
    // Function-local statics guarded by std::call_once make the backup exactly once, even if
    // fixtures are built on several threads; every later call returns the same bytes.
    static QByteArray backup;
    static std::once_flag once;
    std::call_once(once, [] {
        const TempCompetitionDatabase empty(false);
        QBuffer buffer(&backup);
        buffer.open(QIODevice::WriteOnly);
        TFbService(QString(), QStringLiteral("SYSDBA"), DatabaseAdminPassword())
            .Backup(empty.FileName(), buffer);
    });
    return backup;
}

} // namespace

TempServerCompetitionDatabase::TempServerCompetitionDatabase()
{
    const QString server = TempDatabase::testServer();
    if (server.isEmpty())
        return;
    fName = server + u':' + ServerDataFolder() + QStringLiteral("/quorva-test-")
        + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".gdb");
    QBuffer input;
    input.setData(TemplateBackup());
    input.open(QIODevice::ReadOnly);
    TFbService(server, QStringLiteral("SYSDBA"), DatabaseAdminPassword()).Restore(input, Path(), false);
}

TempServerCompetitionDatabase::~TempServerCompetitionDatabase()
{
    if (!fName.isEmpty())
        Drop(fName);
}

QString TempServerCompetitionDatabase::Path() const
{
    return fName.mid(fName.indexOf(u':') + 1);
}

QString TempServerCompetitionDatabase::ServerDataFolder()
{
    return QStringLiteral("/var/lib/firebird/3.0/data");
}

void TempServerCompetitionDatabase::Drop(const QString& aName)
{
    try {
        TFbConnection connection;
        connection.SetDatabase(aName);
        connection.SetPassword(DatabaseAdminPassword());
        connection.Connect();
        connection.DropDatabase();
    } catch (const EFirebirdError&) {
        // Gone already, or still in use: the server's folder keeps it.
    }
}
