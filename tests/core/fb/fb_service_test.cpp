// Backup and restore through the service manager, the backup streamed through this process, on the
// embedded engine and on the test server.

#include "core/fb/FbError.h"
#include "core/fb/FbService.h"
#include "support/TempDatabase.h"

#include <QBuffer>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

TFbService ServiceOf(const QString& aDatabase)
{
    return TFbService(SplitDatabaseName(aDatabase).Server, QStringLiteral("SYSDBA"), DatabaseAdminPassword());
}

QString PathOf(const QString& aDatabase)
{
    return SplitDatabaseName(aDatabase).Path;
}

QStringList Rows(const QString& aDatabase)
{
    TFirebirdManager manager(aDatabase);
    auto query = manager.GetFirebirdQueryObject(nullptr, false, true);
    query->SetSQL("select Name || '/' || Amount from Entry order by ID");
    QStringList rows;
    for (query->Open(); !query->Eof(); query->Next())
        rows << query->Field(0).AsString();
    return rows;
}

// A small table with texts beyond ASCII, backed up into memory.
QByteArray FilledBackup(TempDatabase& aDb)
{
    aDb.script("create table Entry (ID integer not null primary key, Name varchar(40), Amount integer);");
    aDb.exec("insert into Entry values (1, 'Dvořák', 12)");
    aDb.exec("insert into Entry values (2, 'Åsa Öberg', -3)");
    QBuffer backup;
    backup.open(QIODevice::WriteOnly);
    qint64 reported = 0;
    ServiceOf(aDb.path()).Backup(PathOf(aDb.path()), backup, [&](qint64 aBytes) { reported = aBytes; });
    EXPECT_EQ(reported, backup.size());
    EXPECT_GT(backup.size(), 1000);
    return backup.data();
}

// Restores aBackup as a new database aTarget; the service's lines are returned.
QStringList Restore(const QByteArray& aBackup, const QString& aTarget, bool aReplace = false)
{
    QBuffer input;
    input.setData(aBackup);
    input.open(QIODevice::ReadOnly);
    QStringList lines;
    ServiceOf(aTarget).Restore(
        input, PathOf(aTarget), aReplace, [&](const QString& aLine) { lines << aLine; });
    return lines;
}

void DropQuietly(const QString& aDatabase)
{
    try {
        TFbConnection connection;
        connection.SetDatabase(aDatabase);
        connection.SetPassword(DatabaseAdminPassword());
        connection.Connect();
        connection.DropDatabase();
    } catch (const EFirebirdError&) {
    }
}

void RoundTrip(const QString& aServer, const QString& aTarget)
{
    TempDatabase db(aServer);
    const QByteArray backup = FilledBackup(db);
    const QStringList lines = Restore(backup, aTarget);
    EXPECT_EQ(Rows(aTarget), QStringList({ "Dvořák/12", "Åsa Öberg/-3" }));
    EXPECT_GT(lines.size(), 10);
    EXPECT_TRUE(lines.join('\n').contains("restoring data for table ENTRY"))
        << lines.join('\n').toStdString();

    // An existing database is replaced only when asked to.
    EXPECT_THROW(Restore(backup, aTarget), EFirebirdError);
    Restore(backup, aTarget, true);
    EXPECT_EQ(Rows(aTarget).size(), 2);

    // Input that is no backup, and a backup cut short, fail instead of giving half a database.
    for (const QByteArray& bad : { QByteArray("this is a list of entries, not a backup\n").repeated(100),
             backup.left(backup.size() / 2) }) {
        const QString other = aTarget + ".bad";
        EXPECT_THROW(Restore(bad, other), EFirebirdError);
        // A failed restore may leave a half-made file behind; its caller removes it.
        DropQuietly(other);
    }

    // A stream that cannot take the backup stops it with the stream's error.
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    try {
        ServiceOf(db.path()).Backup(PathOf(db.path()), readOnly);
        ADD_FAILURE() << "a backup into a read-only stream succeeded";
    } catch (const EFirebirdError& e) {
        EXPECT_TRUE(e.Message().startsWith("The backup could not be written")) << e.what();
    }
}

} // namespace

TEST(FbService, SplitsDatabaseNamesAsTheClientReadsThem)
{
    const struct
    {
        const char* Name;
        const char* Server;
        const char* Path;
    } cases[] = {
        { "/home/ana/Data/Competition1.gdb", "", "/home/ana/Data/Competition1.gdb" },
        { "127.0.0.1:/var/lib/firebird/3.0/data/race.gdb", "127.0.0.1",
            "/var/lib/firebird/3.0/data/race.gdb" },
        { "raceserver/3051:/srv/race.gdb", "raceserver/3051", "/srv/race.gdb" },
        { "/data/odd:name.gdb", "", "/data/odd:name.gdb" },
        { "relative.gdb", "", "relative.gdb" },
    };
    for (const auto& c : cases) {
        const TFbDatabaseLocation location = SplitDatabaseName(c.Name);
        EXPECT_EQ(location.Server, c.Server) << c.Name;
        EXPECT_EQ(location.Path, c.Path) << c.Name;
    }
}

TEST(FbService, BacksUpAndRestoresThroughTheProgramEmbedded)
{
    QTemporaryDir dir;
    RoundTrip({}, dir.filePath("restored copy é.fdb"));
}

TEST(FbService, BacksUpAndRestoresThroughTheProgramOnAServer)
{
    const QString server = TempDatabase::testServer();
    if (server.isEmpty())
        GTEST_SKIP() << "No Firebird test server (QUORVA_TEST_FB_SERVER is not set)";
    const QString target = server + ":/var/lib/firebird/3.0/data/quorva-test-"
        + QUuid::createUuid().toString(QUuid::Id128) + ".fdb";
    RoundTrip(server, target);
    DropQuietly(target);
}
