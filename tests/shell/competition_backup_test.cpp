// Backup and restore of the open competition through the program's path, embedded in a temporary
// per-user folder and on the test server.

#include "core/db/CompetitionData.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/fb/FbService.h"
#include "shell/CompetitionBackup.h"
#include "shell/CompetitionFiles.h"
#include "shell/CompetitionNotifier.h"
#include "shell/CompetitionRow.h"
#include "support/MessageCapture.h"
#include "support/QuestionAnswerer.h"
#include "support/TempCompetitionDatabase.h"
#include "support/TempServerCompetitionDatabase.h"
#include "support/TempUserDataFolder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString Overwrite
    = "Restoring database will overwrite current competition. Do you really want to do that?";
const QString RestoreFailed
    = "Restore failed. Please make sure that no other clients are connected to the database.";

// Keeps what a job reported, and whether the calling thread's events were served meanwhile.
class TRecordingRunner : public TTaskRunner
{
public:
    QStringList Lines;
    QStringList Captions;

protected:
    void Started(const QString& aCaption) override { Captions << aCaption; }
    void ShowLine(const QString& aLine) override { Lines << aLine; }
};

TCompetitionRow SampleRow()
{
    TCompetitionRow row;
    row.CompetitionName = "Spring Cup";
    row.NumberOfStages = 1;
    row.Dates[0] = QDate(2026, 4, 18);
    row.FirstStarts[0] = "10:00";
    return row;
}

void Exec(const QString& aDatabase, const QString& aSql)
{
    TFirebirdManager manager(aDatabase);
    auto query = manager.GetFirebirdQueryObject(nullptr, false, true);
    query->SetSQL(aSql);
    query->ExecSQL();
    query->Transaction()->Commit();
}

// A class and three competitors, one with a name beyond ASCII.
void AddCompetitors(const QString& aDatabase)
{
    Exec(aDatabase, "insert into qrvCategory (CategoryName) values ('H21')");
    for (const char* name : { "Novák", "Svensson", "Ó Briain" })
        Exec(aDatabase,
            QString("insert into qrvCompetitor (LastName, CategoryID) values ('%1', 1)").arg(name));
}

// The rows that must come back, as the open competition's connection sees them.
QString OpenContents()
{
    TFbQuery query;
    query.SetConnection(CompetitionConnection);
    query.SetSQL("select (select list(LastName, ',') from (select LastName from qrvCompetitor order by ID)) "
                 "|| '|' || CompetitionName from qrvCompetition");
    query.Open();
    const QString contents = query.Field(0).AsString();
    query.Close();
    CompetitionTransaction->Commit();
    return contents;
}

// Changes after the backup that a restore must undo.
void ChangeCompetition()
{
    Exec(CompetitionDatabase->DBName(), "delete from qrvCompetitor where LastName = 'Svensson'");
    Exec(CompetitionDatabase->DBName(), "update qrvCompetition set CompetitionName = 'Changed'");
    TCompetitionData::ReloadCompetitionData();
}

class CompetitionBackupTest : public ::testing::Test
{
protected:
    ~CompetitionBackupTest() override { CloseCompetition(); }

    QString CreateOpen()
    {
        const QString path = CreateCompetition(SampleRow(), CompetitionsFolder(), fTemplate.FileName());
        EXPECT_FALSE(path.isEmpty());
        AddCompetitors(path);
        return path;
    }

    // A backup file in a folder and under a name with blanks, quotes and a letter beyond ASCII.
    QString BackupName() const
    {
        QDir(fOut.path()).mkpath("my backups");
        return fOut.filePath("my backups/race \"final\" é.gdb");
    }

    // The open competition is the same database and shows aContents.
    void ExpectOpen(const QString& aPath, const QString& aContents)
    {
        ASSERT_NE(CompetitionDatabase, nullptr);
        EXPECT_EQ(CompetitionDatabase->DBName(), aPath);
        EXPECT_EQ(CurrentSettings()->LastCompetitionFileName, aPath);
        EXPECT_EQ(OpenContents(), aContents);
        ASSERT_NE(CompetitionData, nullptr);
        EXPECT_EQ(CompetitionData->CompetitionName, aContents.section('|', 1));
    }

    TempUserDataFolder fHome;
    TempCompetitionDatabase fTemplate { false };
    TCompetitionNotifier fNotifier;
    QTemporaryDir fOut;
};

} // namespace

TEST_F(CompetitionBackupTest, BackupThenRestoreTheOpenCompetition)
{
    const QString path = CreateOpen();
    const QString original = "Novák,Svensson,Ó Briain|Spring Cup";
    TRecordingRunner runner;
    TMessageCapture messages;
    bool eventsServed = false;
    QTimer::singleShot(0, [&] { eventsServed = true; });
    EXPECT_EQ(BackupCompetition(BackupName(), runner), TCompetitionCommandResult::Done);
    EXPECT_TRUE(eventsServed); // the GUI thread's events ran while the backup worked
    EXPECT_EQ(messages.Others, QStringList { "Database has been successfully backed up." });
    EXPECT_EQ(runner.Captions, QStringList { "Backup competition" });
    EXPECT_GT(QFileInfo(BackupName()).size(), 10000);
    EXPECT_EQ(QDir(fOut.filePath("my backups")).entryList(QDir::Files | QDir::Hidden).size(), 1);
    ExpectOpen(path, original);

    ChangeCompetition();
    ExpectOpen(path, "Novák,Ó Briain|Changed");
    {
        // Not answered Yes: nothing happens.
        TQuestionAnswerer answers(TModalResult::mrCancel);
        EXPECT_EQ(RestoreCompetition(BackupName(), runner), TCompetitionCommandResult::Cancelled);
        EXPECT_EQ(answers.Questions, QStringList { Overwrite });
        ExpectOpen(path, "Novák,Ó Briain|Changed");
    }

    QSignalSpy closing(&fNotifier, &TCompetitionNotifier::CompetitionClosing);
    QSignalSpy opened(&fNotifier, &TCompetitionNotifier::CompetitionOpened);
    TQuestionAnswerer answers(TModalResult::mrYes);
    messages.Others.clear();
    EXPECT_EQ(RestoreCompetition(BackupName(), runner), TCompetitionCommandResult::Done);
    EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join('\n').toStdString();
    EXPECT_EQ(messages.Others, QStringList { "Restore has been successfull." });
    // The rows of the backup, and CompetitionData read anew.
    ExpectOpen(path, original);
    EXPECT_EQ(closing.count(), 1);
    EXPECT_EQ(opened.count(), 1);
    EXPECT_TRUE(runner.Lines.join('\n').contains("restoring data for table QRVCOMPETITOR"));
    EXPECT_EQ(
        QDir(CompetitionsFolder()).entryList(QDir::Files | QDir::Hidden), QStringList { "Competition1.gdb" });
}

TEST_F(CompetitionBackupTest, ABadBackupFailsAndKeepsTheCompetitionOpen)
{
    const QString path = CreateOpen();
    TRecordingRunner runner;
    ASSERT_EQ(BackupCompetition(BackupName(), runner), TCompetitionCommandResult::Done);
    QFile backup(BackupName());
    backup.open(QIODevice::ReadOnly);
    const QByteArray good = backup.readAll();
    ChangeCompetition();
    const QString changed = "Novák,Ó Briain|Changed";

    // A backup of a database that holds no competition: it restores, but is no competition.
    const QString empty = fOut.filePath("empty.gdb");
    BackupDatabase(fTemplate.FileName(), empty, {});
    const QString text = fOut.filePath("notes.gdb");
    QFile notes(text);
    notes.open(QIODevice::WriteOnly);
    notes.write(QByteArray("Start list, not a backup\n").repeated(200));
    notes.close();
    const QString cut = fOut.filePath("cut.gdb");
    QFile half(cut);
    half.open(QIODevice::WriteOnly);
    half.write(good.left(good.size() * 2 / 3));
    half.close();

    QSignalSpy closing(&fNotifier, &TCompetitionNotifier::CompetitionClosing);
    TQuestionAnswerer answers(TModalResult::mrYes);
    for (const QString& file : { text, cut, empty, fOut.filePath("missing.gdb") }) {
        TMessageCapture messages;
        EXPECT_EQ(RestoreCompetition(file, runner), TCompetitionCommandResult::Failed) << file.toStdString();
        ASSERT_EQ(messages.Errors.size(), 1) << file.toStdString();
        EXPECT_TRUE(messages.Errors[0].startsWith(RestoreFailed)) << messages.Errors[0].toStdString();
        ExpectOpen(path, changed);
        EXPECT_EQ(QDir(CompetitionsFolder()).entryList(QDir::Files | QDir::Hidden),
            QStringList { "Competition1.gdb" });
    }
    EXPECT_EQ(closing.count(), 0); // the competition was never closed
}

TEST_F(CompetitionBackupTest, AFailingBackupKeepsTheEarlierFile)
{
    const QString path = CreateOpen();
    {
        QFile earlier(BackupName());
        earlier.open(QIODevice::WriteOnly);
        earlier.write("the backup of yesterday");
    }
    // The competition the settings name is gone from under the program.
    CloseCompetition();
    QFile::remove(path);
    ChangeProgramSettings([&](TSettings& aSettings) { aSettings.LastCompetitionFileName = path; });

    TRecordingRunner runner;
    TMessageCapture messages;
    EXPECT_EQ(BackupCompetition(BackupName(), runner), TCompetitionCommandResult::Failed);
    ASSERT_EQ(messages.Errors.size(), 1);
    EXPECT_TRUE(messages.Errors[0].startsWith("Backup failed.")) << messages.Errors[0].toStdString();
    QFile earlier(BackupName());
    earlier.open(QIODevice::ReadOnly);
    EXPECT_EQ(earlier.readAll(), "the backup of yesterday");
    EXPECT_EQ(QDir(fOut.filePath("my backups")).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(CompetitionBackupTest, BackupAndRestoreOnAServer)
{
    TempServerCompetitionDatabase db;
    if (db.Name().isEmpty())
        GTEST_SKIP() << "No Firebird test server (QUORVA_TEST_FB_SERVER is not set)";
    {
        TFirebirdManager manager(db.Name());
        auto query = manager.GetFirebirdQueryObject(nullptr, false, true);
        SampleRow().Insert(*query);
        query->Transaction()->Commit();
    }
    AddCompetitors(db.Name());
    ASSERT_EQ(SelectCompetition(db.Name(), false).Result, TSelectResult::Opened);
    const QString original = "Novák,Svensson,Ó Briain|Spring Cup";

    TRecordingRunner runner;
    TMessageCapture messages;
    TQuestionAnswerer answers(TModalResult::mrYes);
    ASSERT_EQ(BackupCompetition(BackupName(), runner), TCompetitionCommandResult::Done);
    ChangeCompetition();
    EXPECT_EQ(RestoreCompetition(BackupName(), runner), TCompetitionCommandResult::Done);
    EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join('\n').toStdString();
    ExpectOpen(db.Name(), original);
    EXPECT_FALSE(CurrentSettings()->IsLastCompetitionLocal);

    // A cut backup fails on its own database first: the competition is untouched and open.
    QFile backup(BackupName());
    backup.open(QIODevice::ReadOnly);
    const QString cut = fOut.filePath("cut.gdb");
    QFile half(cut);
    half.open(QIODevice::WriteOnly);
    half.write(backup.readAll().left(20000));
    half.close();
    ChangeCompetition();
    messages.Errors.clear();
    EXPECT_EQ(RestoreCompetition(cut, runner), TCompetitionCommandResult::Failed);
    ASSERT_EQ(messages.Errors.size(), 1);
    EXPECT_TRUE(messages.Errors[0].startsWith(RestoreFailed));
    ExpectOpen(db.Name(), "Novák,Ó Briain|Changed");

    // Another station attached: the replace fails, the competition stays as it was and open.
    {
        TFbConnection station;
        station.SetDatabase(db.Name());
        station.SetPassword(DatabaseAdminPassword());
        station.Connect();
        messages.Errors.clear();
        EXPECT_EQ(RestoreCompetition(BackupName(), runner), TCompetitionCommandResult::Failed);
        ASSERT_EQ(messages.Errors.size(), 1);
        EXPECT_TRUE(messages.Errors[0].startsWith(RestoreFailed)) << messages.Errors[0].toStdString();
        ExpectOpen(db.Name(), "Novák,Ó Briain|Changed");
    }

    // No database of a restore is left behind on the server.
    const QString base = QFileInfo(db.Path()).fileName();
    const QStringList left
        = QDir(TempServerCompetitionDatabase::ServerDataFolder())
              .entryList({ "*.restoring-*" + base, ".restoring-*" + base }, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
    CloseCompetition();
}

namespace {

// Where the neighbour below is told to stop: the file exists.
const char* const NeighbourStopVariable = "QUORVA_ENGINE_NEIGHBOUR_STOP";

class CompetitionRestoreRounds : public CompetitionBackupTest
{
};

} // namespace

// Not run by itself: the process that works with the embedded engine beside the restores below,
// in the same lock folder, until the file its environment names exists. Each round makes a
// database from the template, reads from it, takes a monitoring snapshot, backs it up through the
// service manager and deletes it, so files come and go as a station's would, and their inodes are
// used again.
TEST(DISABLED_EngineNeighbour, WorksUntilToldToStop)
{
    const QString stop = qEnvironmentVariable(NeighbourStopVariable);
    ASSERT_FALSE(stop.isEmpty());
    TempCompetitionDatabase source(false);
    const QDeadlineTimer limit(std::chrono::minutes(10));
    int rounds = 0;
    for (; !QFile::exists(stop) && !limit.hasExpired(); ++rounds) {
        const QString file = source.Folder() + QStringLiteral("/neighbour-%1.gdb").arg(rounds);
        ASSERT_TRUE(QFile::copy(source.FileName(), file));
        {
            TFbConnection connection;
            connection.SetDatabase(file);
            connection.SetPassword(DatabaseAdminPassword());
            TFbTransaction transaction;
            connection.SetDefaultTransaction(&transaction);
            connection.Connect();
            TFbQuery query;
            query.SetConnection(&connection);
            query.SetSQL(
                "select (select count(*) from mon$attachments) + (select count(*) from qrvCompetitor) "
                "from rdb$database");
            query.Open();
            EXPECT_GE(query.Field(0).AsInteger(), 1);
            query.Close();
            transaction.Commit();
            QBuffer backup;
            backup.open(QIODevice::WriteOnly);
            TFbService(QString(), "SYSDBA", DatabaseAdminPassword()).Backup(file, backup);
        }
        ASSERT_TRUE(QFile::remove(file));
        if (rounds == 0) {
            std::printf("neighbour working\n");
            std::fflush(stdout);
        }
    }
    std::printf("neighbour rounds: %d\n", rounds);
    std::fflush(stdout);
}

// Restoring closes the open competition, puts the restored file in its place and opens it again.
// Many times in a row, while another process makes and drops databases with the engine in the same
// lock folder, every restore must finish, bring the backup's rows back and leave no file behind.
// Ten rounds in the test run (a round takes one to four seconds under the sanitizers on a busy
// machine); QUORVA_RESTORE_ROUNDS asks for more, fifty or so to hunt a hang in the engine's detach.
TEST_F(CompetitionRestoreRounds, RepeatedRestoresWhileAnotherProcessUsesTheEngine)
{
    bool given = false;
    const int rounds = qEnvironmentVariableIntValue("QUORVA_RESTORE_ROUNDS", &given);
    const int total = given && rounds > 0 ? rounds : 10;
    const QString path = CreateOpen();
    const QString original = "Novák,Svensson,Ó Briain|Spring Cup";
    TRecordingRunner runner;
    TMessageCapture messages;
    ASSERT_EQ(BackupCompetition(BackupName(), runner), TCompetitionCommandResult::Done);

    const QString stop = fOut.filePath("neighbour.stop");
    QProcess neighbour;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(NeighbourStopVariable, stop);
    neighbour.setProcessEnvironment(environment);
    neighbour.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    neighbour.start(QCoreApplication::applicationFilePath(),
        { "--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_EngineNeighbour.*" });
    ASSERT_TRUE(neighbour.waitForStarted(30000));
    QByteArray said;
    const QDeadlineTimer started(std::chrono::minutes(2));
    while (!said.contains("neighbour working") && !started.hasExpired()
        && neighbour.state() == QProcess::Running) {
        neighbour.waitForReadyRead(1000);
        said += neighbour.readAllStandardOutput();
    }
    ASSERT_TRUE(said.contains("neighbour working")) << said.toStdString();

    TQuestionAnswerer answers(TModalResult::mrYes);
    for (int round = 1; round <= total; ++round) {
        ChangeCompetition();
        messages.Others.clear();
        ASSERT_EQ(RestoreCompetition(BackupName(), runner), TCompetitionCommandResult::Done)
            << "round " << round;
        ASSERT_TRUE(messages.Errors.isEmpty())
            << "round " << round << ": " << messages.Errors.join('\n').toStdString();
        ExpectOpen(path, original);
        ASSERT_EQ(QDir(CompetitionsFolder()).entryList(QDir::Files | QDir::Hidden),
            QStringList { "Competition1.gdb" })
            << "round " << round;
    }

    QFile(stop).open(QIODevice::WriteOnly);
    if (!neighbour.waitForFinished(60000)) {
        neighbour.kill();
        neighbour.waitForFinished(5000);
        FAIL() << "the neighbour process did not stop";
    }
    said += neighbour.readAllStandardOutput();
    EXPECT_EQ(neighbour.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(neighbour.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains("neighbour rounds:")) << said.toStdString();
}
