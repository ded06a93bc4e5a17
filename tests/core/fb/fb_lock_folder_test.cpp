// The engine's lock folder of a process: its own unless the environment names one, and never a way
// around the engine's lock on a database file that another process holds open.

#include "core/fb/FbConnection.h"
#include "core/fb/FbError.h"
#include "core/fb/FbLockFolder.h"
#include "core/fb/FbQuery.h"
#include "core/fb/FbTransaction.h"
#include "support/TempDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const char* const DatabaseVariable = "QUORVA_LOCK_FOLDER_DATABASE";

// Runs the helper below in a new process with aLockFolder as FIREBIRD_LOCK (none when empty) and
// returns what it printed.
QString RunHelper(const QString& aDatabase, const QString& aLockFolder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("FIREBIRD_LOCK");
    if (!aLockFolder.isEmpty())
        environment.insert("FIREBIRD_LOCK", aLockFolder);
    environment.insert(DatabaseVariable, aDatabase);
    QProcess helper;
    helper.setProcessEnvironment(environment);
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start(QCoreApplication::applicationFilePath(),
        { "--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_LockFolderHelper.*" });
    if (!helper.waitForFinished(120000)) {
        helper.kill();
        helper.waitForFinished(5000);
        ADD_FAILURE() << "the helper process did not end";
    }
    EXPECT_EQ(helper.exitCode(), 0);
    return QString::fromUtf8(helper.readAllStandardOutput());
}

QString Line(const QString& aOutput, const QString& aKey)
{
    for (const QString& line : aOutput.split('\n'))
        if (line.startsWith(aKey + ": "))
            return line.mid(aKey.size() + 2);
    return {};
}

} // namespace

// Run by the tests below in a process of its own: opens the database it is given, says which lock
// folder its engine used and whether the engine's files were there, then ends as the program does.
TEST(DISABLED_LockFolderHelper, OpensTheGivenDatabase)
{
    TFbConnection connection;
    connection.SetDatabase(qEnvironmentVariable(DatabaseVariable));
    connection.SetPassword("masterkey");
    TFbTransaction transaction;
    connection.SetDefaultTransaction(&transaction);
    try {
        connection.Connect();
        TFbQuery query;
        query.SetConnection(&connection);
        query.SetSQL("select count(*) from rdb$relations");
        query.Open();
        std::printf("opened: %d\n", query.Field(0).AsInteger() > 0 ? 1 : 0);
        query.Close();
        transaction.Commit();
    } catch (const EFirebirdError& e) {
        std::printf("refused: %s\n", e.what());
    }
    const QString folder = EngineLockFolder();
    std::printf("folder: %s\n", qPrintable(folder));
    std::printf("engine files there: %d\n", QFileInfo::exists(folder + "/fb_init") ? 1 : 0);
    connection.Disconnect();
    ShutdownFirebirdClient();
    std::fflush(stdout);
}

TEST(EngineLockFolder, AProcessWithoutOneNamedMakesItsOwnAndRemovesIt)
{
    TempDatabase db;
    const QString path = db.path();
    db.connection().Disconnect();

    const QString output = RunHelper(path, QString());
    EXPECT_EQ(Line(output, "opened"), "1") << output.toStdString();
    const QString folder = Line(output, "folder");
    EXPECT_TRUE(QFileInfo(folder).fileName().startsWith("quorva-firebird-")) << output.toStdString();
    EXPECT_NE(folder, "/tmp/firebird");
    EXPECT_EQ(Line(output, "engine files there"), "1") << output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder)) << "left behind: " << folder.toStdString();
}

TEST(EngineLockFolder, AFolderTheEnvironmentNamesIsUsedAndKept)
{
    TempDatabase db;
    const QString path = db.path();
    db.connection().Disconnect();
    QTemporaryDir named;

    const QString output = RunHelper(path, named.path());
    EXPECT_EQ(Line(output, "opened"), "1") << output.toStdString();
    EXPECT_EQ(Line(output, "folder"), named.path());
    EXPECT_EQ(Line(output, "engine files there"), "1");
    EXPECT_TRUE(QFileInfo::exists(named.path() + "/fb_init"));
}

// A folder of its own must not let a second engine into a database this process has open: the
// engine locks the file itself, so the other process is refused and the rows stay whole.
TEST(EngineLockFolder, AnotherProcessWithItsOwnFolderCannotOpenADatabaseHeldHere)
{
    TempDatabase db;
    db.exec("create table T (I integer)");
    db.exec("insert into T values (1)");

    const QString output = RunHelper(db.path(), QString());
    EXPECT_TRUE(Line(output, "opened").isEmpty()) << output.toStdString();
    EXPECT_FALSE(Line(output, "refused").isEmpty()) << output.toStdString();
    TFbQuery query;
    query.SetConnection(&db.connection());
    query.SetSQL("select count(*) from T");
    query.Open();
    EXPECT_EQ(query.Field(0).AsInteger(), 1);
}
